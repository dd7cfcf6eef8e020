// The wireless unit base and its channels, blocks and their expiry event,
// and scenes with their vectors, commands and live groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QVA_WirelessUnitStatus.h"
#include "WirelessTestSupport.h"

namespace {

// Checks a wireless unit's radio settings, value conversions, channels and blocks, and the way
// scenes drive group levels. The model tests set values on objects held by the fixture, then read
// them back through getters, attributes or the shown text that this helper fetches. The key test
// counts change notices, and the live vector test follows a level from a scene command to its
// group's target level. The status reading test needs no model and calls its functions directly.
std::string Text(TCustomFlashObject* Object) { return Object->InternalGetDefaultRepresentation(); }

}  // namespace

// ---------------------------------------------------------------------------
// Unit base and channels

TEST_F(WirelessModel, RadioSettingsAreAttributesInTheirOrderAndTheLockShowsItsState) {
  const std::vector<std::string> names = {"HouseCode",          "PropagateCollisions",    "UseSecurity",
                                          "RepeatSALTransmission", "RepeaterKind",       "MaxTransmitAttempts",
                                          "MaxAvoidanceCollisions", "MaxPacketCollisions", "LockFlag"};
  TAttributeManager* am = Unit->GetAttributeManager();
  // Positions are taken relative to HouseCode, so other attributes may come before this run, but
  // none may be slipped inside it.
  const int first = am->IndexOfObject(am->AttributeByName("HouseCode"));
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(am->IndexOfObject(am->AttributeByName(names[i])), first + static_cast<int>(i)) << names[i];
  EXPECT_EQ(Unit->GetLockFlagDisplay(), "DISABLED");
  Unit->SetLockFlag(true);
  EXPECT_EQ(Unit->GetLockFlagDisplay(), "ENABLED");
  EXPECT_TRUE(Unit->LockFlag->Edited);
  Unit->SetHouseCode("04030201");
  Unit->SetRepeaterKind(wrkAutomaticType1);
  Unit->SetMaxPacketCollisions(7);
  EXPECT_EQ(Unit->GetHouseCode(), "04030201");
  EXPECT_EQ(Unit->GetRepeaterKind(), wrkAutomaticType1);
  EXPECT_EQ(Unit->GetMaxPacketCollisions(), 7);
  EXPECT_TRUE(Unit->GetRepeatSALTransmissionEnabled());
}

TEST_F(WirelessModel, ValueConversionsOfTheRadioAndChannelSettings) {
  // Two different numbers, 3 and -1, give the same curve, so this conversion falls back where the
  // repeater kind and application type conversions below throw EAssertionFailed.
  EXPECT_EQ(IntegerAsWirelessChannelDimmingCurve(3), wdcIncandescent);
  EXPECT_EQ(IntegerAsWirelessChannelDimmingCurve(-1), wdcIncandescent);
  EXPECT_EQ(IntegerAsWirelessChannelDimmingCurve(2), wdcFanControl);
  EXPECT_EQ(WirelessChannelDimmingCurveAsInteger(wdcNone), 0);
  EXPECT_EQ(IntegerAsWirelessRepeaterKind(1), wrkAutomaticType1);
  EXPECT_EQ(WirelessRepeaterKindAsInteger(wrkAutomaticType1), 1);
  EXPECT_EQ(IntegerAsWirelessUnitApplicationType(1), uapSecondary);
  EXPECT_THROW(IntegerAsWirelessRepeaterKind(2), EAssertionFailed);
  EXPECT_THROW(IntegerAsWirelessUnitApplicationType(-1), EAssertionFailed);
}

TEST_F(WirelessModel, ChannelsAreMadeAndDeletedByCountAndShownByPosition) {
  auto* channels = new TWirelessChannelCollection(Unit->GetCollectionManager(), "Channels");
  channels->SetCount(2);
  ASSERT_EQ(channels->GetCount(), 2);
  EXPECT_EQ(Text(channels->GetItem(0)), "1");
  EXPECT_EQ(Text(channels->GetItem(1)), "2");
  TWirelessChannel* channel = channels->GetItem(1);
  channel->SetOutputType(wotLatchingRelay);
  channel->SetDimmingCurve(wdcFanControl);
  channel->SetGroup(Group(56, 3));
  // Group finds or creates by address, so the second call returns the same group object that was
  // set above.
  EXPECT_EQ(channel->GetGroup(), Group(56, 3));
  // Only the dimmer and the relay have a text of their own.
  EXPECT_EQ(channel->OutputType->GetAsString(), "wotLatchingRelay");
  channel->SetOutputType(wotRelay);
  EXPECT_EQ(channel->OutputType->GetAsString(), "Relay");
  EXPECT_EQ(channel->DimmingCurve->GetAsString(), "Fan Control");
  // SetCount makes and deletes the items itself, so the channel pointer must not be used after
  // this call.
  channels->SetCount(0);
  EXPECT_EQ(channels->GetCount(), 0);
}

// ---------------------------------------------------------------------------
// Blocks

TEST_F(WirelessModel, BlocksKeepTheirValuesAndTheirExpiryEventFromConstruction) {
  TWirelessInputBlock* block = Block(3);
  EXPECT_EQ(Text(block), "3");
  ASSERT_NE(block->GetExpiryEvent(), nullptr);
  EXPECT_EQ(block->GetExpiryEvent()->GetEventType(), ketTimerExpiry);
  // SetMemory1 writes the attribute called Memory2, and GetMemory1 reads it from there, so callers
  // get their 10 back. Uncrossing just the setters or just the getters would return 10 and 20
  // swapped.
  block->SetMemory1(10);
  block->SetMemory2(20);
  // The attribute names are crossed over, as stored units have them.
  EXPECT_EQ(block->Memory2->AsInteger(), 10);
  EXPECT_EQ(block->Memory1->AsInteger(), 20);
  EXPECT_EQ(block->GetMemory1(), 10);
  EXPECT_EQ(block->GetMemory2(), 20);
  Blocks->SetCount(8);
  EXPECT_EQ(Blocks->GetCount(), 8);
}

TEST_F(WirelessModel, AKeysBlockListCountsAppendsAndExtractsAsChangesButNotRepeats) {
  TWirelessInputKey* key = Key(1);
  TWirelessInputBlockReferenceCollection* blocks = key->GetAssociatedBlocks();
  EXPECT_FALSE(blocks->Modified);
  int changes = 0;
  key->OnChange = [&](TObject*) { ++changes; };
  key->AddBlock(Block(1));
  EXPECT_TRUE(blocks->Modified);
  // Growth is checked rather than an exact number, so an append may announce itself more than
  // once.
  EXPECT_GT(changes, 0);
  const int afterFirst = changes;
  // Cleared so that the next two calls can show they leave it alone: block 1 is already in the
  // list, and block 2 is not there to be removed.
  blocks->Modified = false;
  key->AddBlock(Block(1));
  key->RemoveBlock(Block(2));
  EXPECT_EQ(changes, afterFirst);
  EXPECT_FALSE(blocks->Modified);
  key->AddBlock(Block(2));
  EXPECT_TRUE(key->GetHasMultipleKeyBlocks());
  const int afterSecond = changes;
  EXPECT_GT(afterSecond, afterFirst);
  key->RemoveBlock(Block(1));
  EXPECT_GT(changes, afterSecond);
  EXPECT_TRUE(key->HasBlock(Block(2)));
  EXPECT_FALSE(key->HasAssociatedBlock(Block(1)));
  // The copy runs from the argument to the key it is called on. Block 1 was removed before, so
  // exactly one block, number 2, arrives.
  Key(2)->CopyBlocks(key);
  EXPECT_EQ(Key(2)->GetAssociatedBlocks()->GetCount(), 1);
  EXPECT_TRUE(Key(2)->HasBlock(Block(2)));
  // The handler refers to a local counter while the key lives on until teardown, so it is detached
  // before the counter goes out of scope.
  key->OnChange = nullptr;
}

// ---------------------------------------------------------------------------
// Scenes

TEST_F(WirelessModel, ASceneIsRemoteUntilItsVectorHasACommand) {
  TOrvinScene* first = Scenes->Scenes->Add();
  TOrvinScene* second = Scenes->Scenes->Add();
  EXPECT_EQ(Text(first), "Remote Scene 1");
  TOrvinSceneVector* vector = Scenes->Vectors->Add();
  EXPECT_EQ(Text(vector), "Scene 1");
  second->SetVector(vector);
  EXPECT_EQ(Text(second), "Remote Scene 2");
  // The command goes to the vector, not to the scene, yet the scene's text changes. The text
  // therefore cannot be fixed at the moment the vector is set.
  TOrvinSceneCommand* command = vector->Commands->Add();
  EXPECT_EQ(command->GetParentOrvinSceneVector(), vector);
  EXPECT_EQ(Text(second), "Scene 2");
  // Index counts from 0 and the shown number from 1, so index 1 reads "Scene 2".
  EXPECT_EQ(second->Index, 1);
}

TEST_F(WirelessModel, ALiveVectorShowsItsLevelsOnItsGroups) {
  TOrvinSceneVector* vector = Scenes->Vectors->Add();
  TOrvinSceneCommand* kitchen = vector->Commands->Add();
  TOrvinSceneCommand* hall = vector->Commands->Add();
  kitchen->SetGroup(Group(56, 1));
  kitchen->SetLevel(128);
  hall->SetGroup(Group(56, 2));
  hall->SetLevel(64);
  // Not live: the groups are left alone.
  EXPECT_EQ(Group(56, 1)->GetTargetLevel()->GetValue(), 0);
  // Going live pushes the levels the commands already hold, 128 and 64, without a new SetLevel.
  vector->SetLiveGroups(true);
  EXPECT_EQ(Group(56, 1)->GetTargetLevel()->GetValue(), 128);
  EXPECT_EQ(Group(56, 2)->GetTargetLevel()->GetValue(), 64);
  // While live, a change reaches the group of that command; the other group keeps its 128.
  hall->SetLevel(200);
  EXPECT_EQ(Group(56, 2)->GetTargetLevel()->GetValue(), 200);
  EXPECT_EQ(Group(56, 1)->GetTargetLevel()->GetValue(), 128);
  // Leaving live mode restores nothing: the group stays at 200, and the 10 set next remains in the
  // command.
  vector->SetLiveGroups(false);
  hall->SetLevel(10);
  EXPECT_EQ(Group(56, 2)->GetTargetLevel()->GetValue(), 200);
}

// The status page's readings: red outside the safe range, a value's number
// read from its digits and point alone, truncated.
TEST(WirelessStatusReadings, OutOfRangeReadingsAndTheirShownText) {
  struct Case {
    std::string Name, Value, Shown;
    bool Red;
  };
  // Both voltage limits are themselves in range: 2800 and 3300 pass, 2799 and 3301 do not.
  // Truncation decides the temperature edge, as 75.9 counts as 75 and passes while 76 is red. The
  // shown text keeps the fraction and changes just the unit's letters, mv to mV and c to C, with
  // dbm left as it is.
  for (const Case& c : std::vector<Case>{{"UnitSupplyVoltage", "2799mv", "2799mV", true},
                                         {"UnitSupplyVoltage", "2800mv", "2800mV", false},
                                         {"UnitSupplyVoltage", "3300mv", "3300mV", false},
                                         {"UnitSupplyVoltage", "3301mv", "3301mV", true},
                                         {"UnitTemperature", "76c", "76C", true},
                                         {"UnitTemperature", "75c", "75C", false},
                                         {"UnitTemperature", "75.9c", "75.9C", false},
                                         {"UnitTemperature", "-80c", "-80C", false},
                                         {"BackgroundSignalPower", "-99dbm", "-99dbm", false}}) {
    const TWirelessStatusReading r = WirelessStatusReading(c.Name, c.Value);
    EXPECT_EQ(r.Value, c.Shown) << c.Value;
    EXPECT_EQ(r.OutOfRange, c.Red) << c.Value;
  }
  EXPECT_EQ(WirelessStatusReading("BackgroundSignalPower", "1").Caption, "Background Signal Power");
  // The letters around the number are dropped but the minus sign counts, and truncation goes
  // toward zero: -7.9 gives -7, not -8.
  EXPECT_EQ(WirelessStatusNumber("a-7.9b"), -7);
}
