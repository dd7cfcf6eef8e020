// The DMX dimmer's model without a server: the output channel unit's
// clamps and list texts, fade times, the models the type code makes, and
// what a channel's move between groups does to the scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BusModelTestSupport.h"
#include "OutputModule.h"
#include "QVA_DialogService.h"
#include "QVA_Dialogs.h"
#include "QVA_KelvoConversions.h"
#include "QVA_THaldenUnit.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TUnitTypeFactory.h"

namespace {

// Exercises the output unit model in memory, with groups, applications and units made by hand on
// one network. Make fetches a unit from the type registry, appends it and runs init, after which
// its channels, scenes and, for the newer firmware, a logic group can be used. Group supplies the
// group objects that channels are moved between. SetGroup is the step with side effects: it can
// rewrite the entries that scenes hold for the channel, so the tests put channels in groups before
// they fill in entries. A scripted dialog service answers the questions that an application change
// raises.
class DMXDimmerModel : public busmodel::BusModel {
protected:
  void SetUp() override {
    RegisterOutputModel();
    busmodel::BusModel::SetUp();
    Network = AddNetwork(254);
    // A remembered answer lives in the error manager, outside the fixture. Left over from an
    // earlier test, it would suppress a dialog that a later test counts.
    ErrorManager().ForgetRememberedAnswersInMemory();
  }
  // A dimmer as the unit-type registry makes it for that firmware, on the
  // network, built as a load builds it.
  THaldenUnit* Make(const std::string& Firmware = "1.9.03") {
    TKELVOUnit* unit = UnitTypeFactory().GetUnit("FDRPR12", Firmware);
    Network->Units->Append(unit);
    unit->SetUnitType("FDRPR12");
    auto* dimmer = dynamic_cast<THaldenUnit*>(unit);
    EXPECT_NE(dimmer, nullptr);
    dimmer->init();
    for (int i = 0; i < dimmer->Channels->GetCount(); ++i) dimmer->GetChannel(i)->SetOwnerUnit(dimmer);
    return dimmer;
  }
  // Group 255 is created along with the requested one, so an application touched through this
  // helper has at least that group. Asking for 255 itself gives a single group.
  TKelvoGroup* Group(int32_t Application, int32_t Address) {
    TKELVOApplication* application = Network->Applications->CheckAndCreate(Application);
    application->Groups->FindOrCreateGroupByAddress(255);
    return application->Groups->FindOrCreateGroupByAddress(Address);
  }

  TKelvoNetwork* Network = nullptr;
  // Declared before Scope, which takes a reference to it: members are built in this order and
  // destroyed in reverse, so the service outlives the scope that uses it.
  TScriptedDialogService Dialogs;
  TDialogServiceScope Scope{Dialogs};
};

}  // namespace

// The ordinal is masked before the lookup: 135 is 128 + 7 and gives the 60 seconds of ordinal 7.
// Ordinals past 15 give 0, and so does -1, whose low seven bits are 127.
TEST(DMXDimmerFadeTimes, SecondsLookOnlyAtTheLowSevenBits) {
  const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 0},   {1, 4},    {3, 12},  {8, 90},
                                                          {15, 1020}, {16, 0}, {135, 60}, {-1, 0}};
  for (const auto& [ordinal, seconds] : cases) EXPECT_EQ(FadeTimesToSeconds(ordinal), seconds) << ordinal;
}

// The even element takes the low digit: 1 and 3 become $31. An odd count leaves the last high
// digit 0, so a lone 10 is $0A. Reading also takes decimal items: 26 is hexadecimal 1A, hence 10
// and then 1. An item that is no number, or an index past the end, reads as 0.
TEST(DMXDimmerFourBitArrays, TwoChannelsShareAnItemTheSecondInTheHighDigit) {
  EXPECT_EQ(FourBitArrayText({hdcLite2, hdcNonDim, 15, 0, 10}), "$31 $0F $0A ");
  const std::string text = "$31 $0F 26 x";
  const std::vector<int32_t> expected = {1, 3, 15, 0, 10, 1, 0, 0, 0};
  for (int i = 0; i < static_cast<int>(expected.size()); ++i)
    EXPECT_EQ(FourBitArrayElement(text, i), expected[static_cast<size_t>(i)]) << i;
}

// One type code gives two classes, split between firmware 1.9.02 and 1.9.03. Only the newer has
// logic groups, and callers must expect null from the older. Scene indexes run from 0 to 32, which
// makes 33 scenes.
TEST_F(DMXDimmerModel, FirmwareChoosesTheModelAndEachBuildsItsChannelsScenesAndLogicGroups) {
  THaldenUnit* old = Make("1.9.02");
  THaldenUnit* logic = Make("1.9.03");
  EXPECT_EQ(old->ClassName(), "TFDRPR12");
  EXPECT_EQ(logic->ClassName(), "TFDRPR12L1");
  for (THaldenUnit* unit : {old, logic}) {
    EXPECT_EQ(unit->Channels->GetCount(), 12);
    EXPECT_EQ(unit->Scenes->GetCount(), 33);
    EXPECT_EQ(unit->GetScene(32)->GetSceneIndex(), 32);
    EXPECT_EQ(unit->GetScene(5)->SceneOnOffChannels->GetCount(), 12);
  }
  EXPECT_EQ(old->GetLogicGroups(), nullptr);
  ASSERT_NE(logic->GetLogicGroups(), nullptr);
  ASSERT_EQ(logic->GetLogicGroups()->GetCount(), 1);
  EXPECT_EQ(logic->GetLogicGroups()->GetItem(0)->LogicAttributes->GetCount(), 12);
  // Every scene offers the trigger control application's groups.
  Group(202, 30);
  // The scene's list of groups is filled by init, so it runs again after group 30 is added. The
  // two groups are 30 and the 255 that the helper made with it.
  logic->init();
  EXPECT_EQ(logic->GetScene(1)->KelvoRecallGroups->GetCount(), 2);
}

// The model has an address of its own beside the one in TKELVOUnit, and the static type of the
// pointer decides which is set. The casts below are therefore needed to reach the base's.
TEST_F(DMXDimmerModel, SettersClampAndTheOwnAddressAndBurdenAreNotTheUnitBases) {
  THaldenUnit* unit = Make();
  unit->SetUnitAddress(300);
  EXPECT_EQ(unit->GetOwnUnitAddress(), 255);
  unit->SetUnitAddress(-5);
  EXPECT_EQ(unit->GetOwnUnitAddress(), 0);
  unit->SetNetworkAddress(300);
  EXPECT_EQ(unit->GetNetworkAddress(), 255);
  unit->SetNetworkAddress(-5);
  EXPECT_EQ(unit->GetNetworkAddress(), 0);
  THaldenChannel* channel = unit->GetChannel(0);
  channel->SetLightLevelOnPowerUp(300);
  EXPECT_EQ(channel->GetLightLevelOnPowerUp(), 255);
  channel->SetLightLevelOnPowerUp(-5);
  EXPECT_EQ(channel->GetLightLevelOnPowerUp(), 0);
  // Zero is not kept as a voltage: it turns into 255, the same value a unit's 0 gives when it is
  // loaded.
  channel->SetMaxChannelVoltage(0);
  EXPECT_EQ(channel->GetMaxChannelVoltage(), 255);

  // The bus address and burden stay the base's; init resets only the model's own.
  static_cast<TKELVOUnit*>(unit)->SetUnitAddress(20);
  unit->SetHasBurden(true);
  unit->init();
  EXPECT_EQ(static_cast<TKELVOUnit*>(unit)->GetUnitAddress(), 20);
  EXPECT_TRUE(unit->GetHasBurden());
  EXPECT_EQ(unit->GetOwnUnitAddress(), 255);
  EXPECT_FALSE(unit->OwnBurden->AsBoolean());
  EXPECT_EQ(unit->ElementByName("UnitAddress"), static_cast<TKELVOUnit*>(unit)->UnitAddress);
  EXPECT_EQ(unit->ElementByName("Burden"), static_cast<TKELVOUnit*>(unit)->Burden);
}

// Code that compares or splits these texts must allow for the trailing blank. The logic list has
// four places although the unit has one logic group: a group not yet chosen prints 255, a place
// without a logic group prints 0.
TEST_F(DMXDimmerModel, ListTextsEndEachNumberWithABlank) {
  auto* unit = dynamic_cast<TFDRPR12L1*>(Make());
  ASSERT_NE(unit, nullptr);
  unit->GetChannel(1)->SetGroup(Group(56, 7));
  EXPECT_EQ(unit->Channels->GetAllGroupsAsString(), "255 7 255 255 255 255 255 255 255 255 255 255 ");
  unit->GetChannel(0)->SetLightLevelOnPowerUp(9);
  EXPECT_EQ(unit->Channels->GetAllLightLevelOnPowerUpAsString(), "9 0 0 0 0 0 0 0 0 0 0 0 ");
  TGOCLogicGroupCollection* logic = unit->LogicGroups;
  EXPECT_EQ(logic->GetAllLogicGroupAddressesAsString(), "255 0 0 0 ");
  logic->GetItem(0)->SetGroup(Group(56, 12));
  EXPECT_EQ(logic->GetAllLogicGroupAddressesAsString(), "12 0 0 0 ");
  logic->Clear();
  EXPECT_EQ(logic->GetAllLogicGroupAddressesAsString(), "0 0 0 0 ");
}

namespace {
// Scene S's entry for channel C: on include, on level, off include, off level.
struct TEntry {
  bool On;
  int32_t OnLevel;
  bool Off;
  int32_t OffLevel;
  // Compares the four members in order, so one EXPECT_EQ covers a whole entry. TEntry{} is the
  // untouched entry: both includes false and both levels 0.
  bool operator==(const TEntry&) const = default;
};
TEntry EntryOf(THaldenUnit* Unit, int Scene, int Channel) {
  THaldenSceneOnOffChannel* e = Unit->GetScene(Scene)->GetOnOffChannel(Channel);
  return {e->GetPresetOnChannel(), e->GetPresetOnChannelLevel(), e->GetPresetOffChannel(), e->GetPresetOffChannelLevel()};
}
void SetEntry(THaldenUnit* Unit, int Scene, int Channel, const TEntry& Value) {
  THaldenSceneOnOffChannel* e = Unit->GetScene(Scene)->GetOnOffChannel(Channel);
  e->SetPresetOnChannel(Value.On);
  e->SetPresetOnChannelLevel(Value.OnLevel);
  e->SetPresetOffChannel(Value.Off);
  e->SetPresetOffChannelLevel(Value.OffLevel);
}
}  // namespace

// Channel 1 is the one that moves, and its entries win over those of channels 3 and 5, which were
// already in group 7. The copy runs through all scenes, also those where channel 1 has nothing
// set.
TEST_F(DMXDimmerModel, AChannelMovedIntoAGroupGivesItsSceneEntriesToTheGroupsChannels) {
  THaldenUnit* unit = Make();
  TKelvoGroup* seven = Group(56, 7);
  unit->GetChannel(1)->SetGroup(Group(56, 2));
  unit->GetChannel(3)->SetGroup(seven);
  unit->GetChannel(5)->SetGroup(seven);
  unit->GetChannel(6)->SetGroup(Group(56, 8));
  SetEntry(unit, 1, 1, {true, 200, false, 10});
  SetEntry(unit, 3, 1, {false, 0, true, 99});
  SetEntry(unit, 3, 6, {true, 5, true, 5});

  unit->GetChannel(1)->SetGroup(seven);

  for (int scene = 0; scene < unit->Scenes->GetCount(); ++scene)
    for (int channel : {3, 5}) EXPECT_EQ(EntryOf(unit, scene, channel), EntryOf(unit, scene, 1)) << scene;
  EXPECT_EQ(EntryOf(unit, 3, 3), (TEntry{false, 0, true, 99}));
  EXPECT_EQ(EntryOf(unit, 3, 6), (TEntry{true, 5, true, 5}));  // another group keeps its own

  // A level chosen on a scene-on row (50 %) goes to the group's other channels.
  THaldenScene* scene = unit->GetScene(2);
  // 50 % becomes level 127. The two sync calls take the index of the edited channel and pass on
  // its level and its include; the off half of the other channels' entries stays at its default.
  scene->GetOnOffChannel(1)->SetPresetOnChannelLevel(PercentToLevel(50));
  scene->GetOnOffChannel(1)->SetPresetOnChannel(true);
  scene->SyncPresetOnChannelLevel(1);
  scene->SyncPresetOnChannel(1);
  for (int channel : {1, 3, 5}) EXPECT_EQ(EntryOf(unit, 2, channel), (TEntry{true, 127, false, 0})) << channel;
  EXPECT_EQ(EntryOf(unit, 2, 6), (TEntry{}));
}

// Each include is judged by its own level: in scene 3 the on level is 0, so only the off include
// turns true. Going back to 255 clears includes but keeps levels, so a later move out can bring
// them back.
TEST_F(DMXDimmerModel, LeavingGroup255IncludesTheChannelWhereAScenesLevelIsSetAndGoingThereTakesItOut) {
  THaldenUnit* unit = Make();
  THaldenChannel* channel = unit->GetChannel(0);
  channel->SetGroup(Group(56, 255));
  unit->GetScene(3)->SetScenePresetMode(true);
  SetEntry(unit, 3, 0, {false, 0, false, 100});  // advanced: the off include follows its level
  SetEntry(unit, 4, 0, {false, 50, false, 100});  // basic: only the on include does
  SetEntry(unit, 5, 0, {true, 0, false, 0});      // no level: stays as it was

  channel->SetGroup(Group(56, 5));
  EXPECT_EQ(EntryOf(unit, 3, 0), (TEntry{false, 0, true, 100}));
  EXPECT_EQ(EntryOf(unit, 4, 0), (TEntry{true, 50, false, 100}));
  EXPECT_EQ(EntryOf(unit, 5, 0), (TEntry{true, 0, false, 0}));

  SetEntry(unit, 4, 0, {true, 50, true, 100});
  channel->SetGroup(Group(56, 255));
  EXPECT_EQ(EntryOf(unit, 3, 0), (TEntry{false, 0, false, 100}));
  EXPECT_EQ(EntryOf(unit, 4, 0), (TEntry{false, 50, true, 100}));  // basic: the off include stays
}

TEST_F(DMXDimmerModel, AnApplicationChangeMovesChannelsAndTheLogicGroupAndAsksOnlyForMissingGroups) {
  auto* unit = dynamic_cast<TFDRPR12L1*>(Make());
  ASSERT_NE(unit, nullptr);
  unit->GetChannel(0)->SetGroup(Group(56, 3));
  unit->LogicGroups->GetItem(0)->SetGroup(Group(56, 4));
  unit->SetApplicationObject(Network->Applications->CheckAndCreate(56));
  ASSERT_TRUE(Dialogs.ErrorDialogs().empty());
  // Gives -1 for a null group, which keeps "no group" apart from group 255.
  auto addresses = [&] {
    std::vector<int32_t> out;
    for (TKelvoGroup* g : {unit->GetChannel(0)->GetGroup(), unit->GetChannel(1)->GetGroup(),
                           unit->LogicGroups->GetItem(0)->GetGroup()})
      out.push_back(g ? g->GetAddressAsInteger() : -1);
    return out;
  };

  // With "No" the missing groups are not made, and both channels and the logic group end up
  // without a group.
  Dialogs.AnswerNextErrorDialog(2);  // No
  unit->SetApplicationObject(Network->Applications->CheckAndCreate(57));
  ASSERT_EQ(Dialogs.ErrorDialogs().size(), 1u);
  EXPECT_EQ(addresses(), (std::vector<int32_t>{-1, -1, -1}));

  // "No" was not remembered, so the next change asks again. With "Yes", channel 0 keeps address 3
  // in the new application, while the channel and the logic group that had no group go to 255.
  Dialogs.AnswerNextErrorDialog(1);  // Yes
  unit->GetChannel(0)->SetGroup(Group(57, 3));
  unit->SetApplicationObject(Network->Applications->CheckAndCreate(58));
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 2u);
  EXPECT_EQ(addresses(), (std::vector<int32_t>{3, 255, 255}));
  unit->SetApplicationObject(Network->Applications->CheckAndCreate(59));
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 2u);  // the "Yes" holds until the next init

  // Application 255 raises no question and puts all three on group 255, including channel 0, which
  // had address 3.
  unit->SetApplicationObject(Network->Applications->CheckAndCreate(255));
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 2u);
  EXPECT_EQ(addresses(), (std::vector<int32_t>{255, 255, 255}));
}
