// Learn and input units and the core key input unit: the learn settings,
// status report texts, the area group, indicator brightness and infrared
// conversions, capability answers, and the cascade that moves keys and
// blocks with the unit's applications.
#include <string>
#include <vector>

#include "KeyUnitTestSupport.h"
#include "QVA_Exception.h"
#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TKeyMacroFunction.h"

using namespace busmodel;

namespace {

// A four-key model, the shape of the plain key units.
class TFourKeyUnit : public TCoreKeyInputUnit {
  QVA_CLASS(TFourKeyUnit, TCoreKeyInputUnit)
public:
  using TCoreKeyInputUnit::TCoreKeyInputUnit;
  // Tests built on this model number keys and blocks from 1 to 4, so both counts have to stay at
  // four or more for their loops to find every object.
  int MaximumKeyCount() override { return 4; }
  int MaximumBlockCount() override { return 4; }
};

// Overrides neither count. Building one is expected to raise EAssertionFailed, which
// IsBuiltWithTheModelsKeysAndBlocks checks.
class TUndefinedKeyUnit : public TCoreKeyInputUnit {
  QVA_CLASS(TUndefinedKeyUnit, TCoreKeyInputUnit)
public:
  using TCoreKeyInputUnit::TCoreKeyInputUnit;
};

// Hands back the registry's own template, so the tests can compare a key's template with it by
// pointer.
TKeyMacroFunctionTemplate* Template(TKeyMacroFunctionType Type) { return KeyMacroFunctionFactory().GetTemplate(Type); }

// In these tests Group() is used where a group has to exist, and FindGroup() where its absence
// must stay visible; swapping them would make the "not created" checks meaningless.
class KeyInputUnit : public TKeyUnitTest<TFourKeyUnit> {
protected:
  // Key n on block n with group Groups[n-1] of the application.
  void AllocateLinear(int32_t Application, const std::vector<int32_t>& Groups) {
    // The application comes first because changing it later would move the block groups by number,
    // which is the very cascade the tests want to start themselves.
    Unit->SetApplicationObject(App(Application));
    // The list counts from 0 and keys and blocks from 1: {7, 8} puts group 7 on block 1 and group
    // 8 on block 2. Keys beyond the list get no block here.
    for (size_t i = 0; i < Groups.size(); ++i) {
      Block(int(i) + 1)->SetGroup(Group(Application, Groups[i]));
      Key(int(i) + 1)->AddBlock(Block(int(i) + 1));
    }
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Learn settings and status reports

TEST_F(BusModel, LearningFromAnyApplicationImpliesLearnMode) {
  // One row is one change: the two flags are brought to the start state, a single setter is called
  // with Value, and both flags are compared, so a side effect on the flag that was not set shows
  // up too.
  struct TCase {
    bool Mode, Any;   // start
    bool SetMode;     // true: set learn mode, false: set learn-any
    bool Value;
    bool WantMode, WantAny;
  };
  const TCase cases[] = {
      {false, false, false, true, true, true},    // any on switches learn mode on
      {true, true, false, false, true, false},    // any off leaves learn mode on
      {true, true, true, false, false, false},    // learn mode off switches any off
      {false, false, true, true, true, false},    // learn mode on changes nothing else
  };
  for (const TCase& c : cases) {
    // A new unit for each row keeps the coupling of the two flags from carrying over into the next
    // row.
    auto* unit = NewFlash<TKelvoLearnUnit>(WorkSpace.get());
    unit->SetLearnMode(c.Mode);
    unit->SetLearnAnyApplication(c.Any);
    // Setting learn-any can itself alter learn mode, so the start state is confirmed before the
    // change under test is made.
    ASSERT_EQ(unit->GetLearnMode(), c.Mode);
    if (c.SetMode)
      unit->SetLearnMode(c.Value);
    else
      unit->SetLearnAnyApplication(c.Value);
    EXPECT_EQ(unit->GetLearnMode(), c.WantMode) << c.Mode << c.Any << c.SetMode << c.Value;
    EXPECT_EQ(unit->GetLearnAnyApplication(), c.WantAny) << c.Mode << c.Any << c.SetMode << c.Value;
    // For this unit class the answer is false in each row, whatever the flags say. The key input
    // unit further down makes it depend on its firmware version instead.
    EXPECT_FALSE(unit->LearnModePropertiesEnabled());
    unit->Free();
  }
}

TEST(StatusReportInterval, TextsAndTheirInverse) {
  // The conversion loses information at the low end: 1, 2 and 3 seconds all show as "3 secs".
  const std::pair<int32_t, const char*> shown[] = {
      {0, "<Never>"}, {1, "3 secs"}, {2, "3 secs"}, {3, "3 secs"}, {30, "30 secs"}, {255, "255 secs"}};
  for (auto [seconds, text] : shown) {
    EXPECT_EQ(StatusReportIntegerToString(seconds), text) << seconds;
    // Reading the text back cannot recover 1 or 2, so 1 becomes "3 secs" and then 3. The other
    // values return unchanged.
    EXPECT_EQ(StatusReportStringToInteger(text), seconds == 1 || seconds == 2 ? 3 : seconds) << text;
  }
  // The number has to be the first word and stand by itself. Leading blanks are skipped and the
  // unit may be missing, but "7secs" and "secs 12" give 0, the same value as never.
  const std::pair<const char*, int32_t> read[] = {
      {"<never>", 0}, {"  45 secs", 45}, {"12", 12}, {"secs 12", 0}, {"", 0}, {"   ", 0}, {"7secs", 0}};
  for (auto [text, seconds] : read) EXPECT_EQ(StatusReportStringToInteger(text), seconds) << "'" << text << "'";
}

TEST_F(BusModel, AreaGroupKeepsItsNumberInTheNewApplication) {
  TKelvoNetwork* network = AddNetwork(254);
  TKELVOApplication* lighting = network->Applications->CheckAndCreate(56);
  TKELVOApplication* other = network->Applications->CheckAndCreate(202);
  auto* withArea = NewFlash<TKelvoInputUnit>(WorkSpace.get());
  auto* without = NewFlash<TKelvoInputUnit>(WorkSpace.get());
  network->Units->Append(withArea);
  network->Units->Append(without);
  withArea->SetApplicationObject(lighting);
  withArea->SetAreaGroup(lighting->Groups->FindOrCreateGroupByAddress(12));
  // Group 12 must be absent from the second application beforehand; otherwise finding it later
  // would not show that the change of application created it.
  ASSERT_EQ(other->Groups->FindGroupByAddress(12, false), nullptr);

  withArea->SetApplicationObject(other);
  TKelvoGroup* moved = other->Groups->FindGroupByAddress(12, false);
  ASSERT_NE(moved, nullptr);
  // The area group is now the group numbered 12 of the new application, not the group object of
  // the old one.
  EXPECT_EQ(withArea->GetAreaGroup(), moved);

  without->SetApplicationObject(other);
  // A unit that never had an area group chosen does not end up with null: it gets group 255 of the
  // new application.
  ASSERT_NE(without->GetAreaGroup(), nullptr);
  EXPECT_EQ(without->GetAreaGroup(), other->Groups->FindGroupByAddress(255, false));

  // Losing the application leaves the area group where it was.
  withArea->SetApplicationObject(nullptr);
  EXPECT_EQ(withArea->GetAreaGroup(), moved);
}

// ---------------------------------------------------------------------------
// Conversions

TEST(IndicatorBrightness, ConversionTables) {
  // The levels are tenths of 255 rounded down, so 3 tenths is 76 and 5 tenths is 127. The lowest
  // is the exception, with 4 in place of 0.
  const int32_t levels[] = {4, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  // Tenths of 15 rounded down: 5 tenths is 7.5 and becomes 7.
  const int32_t halfBytes[] = {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15};
  for (int n = 0; n <= 10; ++n) {
    const auto level = static_cast<TIndicatorBrightnessLevel>(n);
    EXPECT_EQ(IndicatorBrightnessLevelToLevel(level), levels[n]) << n;
    EXPECT_EQ(LevelToIndicatorBrightnessLevel(levels[n]), level) << n;
    EXPECT_EQ(IndicatorBrightnessLevelToHalfByte(level), halfBytes[n]) << n;
  }
  // Sixteen half bytes share eleven levels. The values no level produces, 2, 5, 8, 11 and 14, take
  // the level of the value just below them: 8 gives 5 tenths, as 7 does.
  const int fromHalfByte[] = {0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 9, 9, 10};
  for (int h = 0; h <= 15; ++h) EXPECT_EQ(HalfByteToIndicatorBrightnessLevel(h), fromHalfByte[h]) << h;
  // The edges of the bus-level bands.
  const std::pair<int32_t, int> bands[] = {{0, 0}, {4, 0}, {10, 0}, {11, 1}, {36, 1}, {37, 2}, {240, 9}, {241, 10}};
  // A bus level need not be one of the table's values. Everything from 11 to 36 counts as 1 tenth,
  // whose own level is 25, and 37 already belongs to 2 tenths.
  for (auto [bus, tenths] : bands) EXPECT_EQ(LevelToIndicatorBrightnessLevel(bus), tenths) << bus;
  // Both values lie one past the end of their range. They raise an assertion and are not clamped
  // to the last entry.
  EXPECT_THROW(HalfByteToIndicatorBrightnessLevel(16), EAssertionFailed);
  EXPECT_THROW(IndicatorBrightnessLevelToLevel(static_cast<TIndicatorBrightnessLevel>(11)), EAssertionFailed);
}

TEST(InfraredBank, IntegersAndBanks) {
  // Reading is lenient: a number outside 1 to 3, negative ones included, gives irNone. The
  // opposite direction below raises an exception for an enumerator it does not know.
  const std::pair<int32_t, TKelvoInfraredBank> banks[] = {{0, irNone}, {1, irBankA}, {2, irBankB}, {3, irBankC},
                                                          {4, irNone}, {-1, irNone}, {255, irNone}};
  for (auto [value, bank] : banks) EXPECT_EQ(IntegerToInfraredBank(value), bank) << value;
  // The cast relies on the enumerators being numbered 0 to 3 in the order none, A, B, C.
  for (int32_t n = 0; n <= 3; ++n) EXPECT_EQ(InfraredBankToInteger(static_cast<TKelvoInfraredBank>(n)), n);
  // Caught by hand because the message text is compared as well; without ADD_FAILURE a call that
  // raises nothing would pass unnoticed.
  try {
    InfraredBankToInteger(static_cast<TKelvoInfraredBank>(4));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Invalid TKelvoInfraredBank value");
  }
  EXPECT_EQ(GetDescriptionFromEnumeratedValueOrdinalValue(KelvoInfraredBankTypeInfo(), irNone), "Disabled");
  EXPECT_EQ(GetDescriptionFromEnumeratedValueOrdinalValue(IndicatorBrightnessLevelTypeInfo(), ibl_70Percent), "70");
}

// ---------------------------------------------------------------------------
// The unit's own answers

TEST_F(KeyInputUnit, IsBuiltWithTheModelsKeysAndBlocks) {
  // These two are assertions that stop the test, since the loop reads keys and blocks 1 to 4.
  ASSERT_EQ(Unit->InputKeys->GetCount(), 4);
  ASSERT_EQ(Unit->Blocks->GetCount(), 4);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(Key(n)->GetOwnerUnit(), Unit);
    // The linear block of key n is block n even though no block has been added to a key yet.
    // AllocateLinear lays out keys and blocks the same way.
    EXPECT_EQ(Key(n)->CalcLinearBlock(), Block(n));
    EXPECT_EQ(Block(n)->GetOwnerUnit(), Unit);
  }
  EXPECT_EQ(Unit->MaximumIndicatorCount(), 4);
  EXPECT_EQ(Unit->MacroFunctionSubsetName(), "PAD");
  EXPECT_THROW(NewFlash<TUndefinedKeyUnit>(WorkSpace.get()), EAssertionFailed);
}

TEST_F(KeyInputUnit, IndicatorBrightnessByteRoundTrips) {
  // The low byte values select a source and the rest are levels. 1, 2 and 3 read back as 1, while
  // a level reads back as the table value of its band: 5 gives 4 and 128 gives 127.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 4}, {128, 127}, {255, 255}, {5, 4}};
  for (auto [in, out] : cases) {
    Unit->SetIndicatorBrightnessAsByte(static_cast<uint8_t>(in));
    EXPECT_EQ(Unit->GetIndicatorBrightnessAsByte(), out) << in;
  }
  Unit->SetIndicatorBrightnessAsByte(0);
  EXPECT_EQ(Unit->GetIndicatorBrightnessSource(), ibsExtraBlock);
  Unit->SetIndicatorBrightnessAsByte(2);
  EXPECT_EQ(Unit->GetIndicatorBrightnessSource(), ibsFirstBlock);
  Unit->SetIndicatorBrightnessAsByte(128);
  EXPECT_EQ(Unit->GetIndicatorBrightnessSource(), ibsAsLevel);
  EXPECT_EQ(Unit->GetIndicatorBrightnessLevel(), ibl_50Percent);
}

TEST_F(KeyInputUnit, LearnSettingsFollowTheFirmwareVersionAndInteractionGroupsAreTheFirstFour) {
  // Part by part: as plain text 1.2.9 would pass and 1.10.0 would not.
  const std::pair<const char*, bool> firmware[] = {{"1.2.9", false}, {"1.10.0", true},  {"1.3.0", true},
                                                   {"1.2.63", true}, {"1.2.62", false}, {"2", true},
                                                   {"", false}};
  // The limit lies between 1.2.62 and 1.2.63. A version of a single part also counts, so "2" is
  // above it.
  for (auto [version, enabled] : firmware) {
    Unit->SetFirmwareVersion(version);
    EXPECT_EQ(Unit->LearnModePropertiesEnabled(), enabled) << version;
  }
  // Only group addresses 0 to 3 qualify; 4 is the first one outside, and 255 and -1 are refused as
  // well.
  const std::pair<int, bool> groups[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, false}, {255, false}, {-1, false}};
  for (auto [address, interaction] : groups) EXPECT_EQ(Unit->IsInteractionGroup(address), interaction) << address;
}

// ---------------------------------------------------------------------------
// Application cascade

TEST_F(KeyInputUnit, ApplicationChangeMovesBlockGroupsByNumberAndDropsTemplatesTheApplicationLacks) {
  AllocateLinear(202, {1, 2, 3, 4});
  // The trigger template is offered for application 202 but not for 56, while the dimmer is
  // offered for both. The move therefore has to treat the two keys differently.
  Key(1)->SetMacroFunctionTemplate(Template(kfTrigger1));
  Key(2)->SetMacroFunctionTemplate(Template(kfDimmer));
  // Group 3 must be missing from application 56, or the handler would have less reason to be
  // asked.
  ASSERT_EQ(FindGroup(56, 3), nullptr);
  int asked = 0;
  // Create arrives as true, so a handler that leaves it alone agrees to the groups being made.
  Unit->OnUnitDecisionCreateApplicationGroups = [&](TKelvoInputUnit* Sender, bool& Create) {
    EXPECT_EQ(Sender, Unit);
    EXPECT_TRUE(Create);
    ++asked;
  };

  Unit->SetApplicationObject(App(56));

  // Four groups are missing, yet the question comes once for the whole change and not once per
  // block.
  EXPECT_EQ(asked, 1);
  for (int n = 1; n <= 4; ++n) {
    TKelvoGroup* group = FindGroup(56, n);
    ASSERT_NE(group, nullptr) << n;
    EXPECT_EQ(Block(n)->GetGroup(), group) << n;
    EXPECT_EQ(Block(n)->GetApplicationForBlock(), App(56)) << n;
    EXPECT_EQ(Key(n)->GetPrimaryGroup(), group) << n;
    EXPECT_EQ(Key(n)->GetApplicationForKey(), App(56)) << n;
  }
  // The key falls back to the unused template and is not left with one the new application does
  // not offer.
  EXPECT_EQ(Key(1)->GetMacroFunctionTemplate(), Template(kfUnused));
  EXPECT_EQ(Key(2)->GetMacroFunctionTemplate(), Template(kfDimmer));
}

TEST_F(KeyInputUnit, MissingGroupsAreCreatedWithoutAHandlerAndAskedForOnlyWhenMissing) {
  AllocateLinear(202, {1, 2});
  // No handler is set at this point, and the missing groups 1 and 2 are created without a
  // question.
  Unit->SetApplicationObject(App(56));
  EXPECT_EQ(Block(1)->GetGroup(), FindGroup(56, 1));
  EXPECT_EQ(Block(2)->GetGroup(), FindGroup(56, 2));

  int asked = 0;
  Unit->OnUnitDecisionCreateApplicationGroups = [&](TKelvoInputUnit*, bool&) { ++asked; };
  Group(202, 1);
  Group(202, 2);
  // Group 255 is made as well as 1 and 2, so that nothing the unit may look up in application 202
  // is missing and the handler has no reason to run.
  Group(202, 255);
  Unit->SetApplicationObject(App(202));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Block(1)->GetGroup(), FindGroup(202, 1));
}

TEST_F(KeyInputUnit, RefusingToCreateGroupsLeavesBlocksWithoutAGroup) {
  AllocateLinear(202, {7, 8});
  // Group 8 exists in the new application and group 7 does not, so one move shows both outcomes.
  TKelvoGroup* existing = Group(56, 8);
  Unit->OnUnitDecisionCreateApplicationGroups = [](TKelvoInputUnit*, bool& Create) { Create = false; };

  Unit->SetApplicationObject(App(56));

  EXPECT_EQ(FindGroup(56, 7), nullptr);
  // No group of its own number: none, or the application's unused group;
  // the unit is programmed with 0xFF for either.
  TKelvoGroup* left = Block(1)->GetGroup();
  EXPECT_TRUE(left == nullptr || left->GetAddressAsInteger() == 255);
  EXPECT_EQ(Key(1)->GetPrimaryGroup(), left);
  // Refusing only stops creation: block 2 still moves to the group 8 that was already there.
  EXPECT_EQ(Block(2)->GetGroup(), existing);
  EXPECT_EQ(Key(2)->GetPrimaryGroup(), existing);
}

TEST_F(KeyInputUnit, TheUnusedApplicationClearsPrimaryKeysAndTheSecondaryApplication) {
  AllocateLinear(56, {1, 2, 3});
  // Block 3 and key 3 are placed on the secondary application, so the loop below checks keys 1 and
  // 2 only.
  Block(3)->SetSecondaryApplication(true);
  Key(3)->SetApplicationState(kaSecondary);
  Unit->SetApplication2Object(App(202));
  Block(3)->SetGroup(Group(202, 9));
  ASSERT_EQ(Block(3)->GetApplicationForBlock(), App(202));

  Unit->SetApplicationObject(Network->GetUnassignedApplication());

  TKelvoGroup* unused = FindGroup(255, 255);
  ASSERT_NE(unused, nullptr);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(Key(n)->GetBlocks()->GetCount(), 0) << n;
    EXPECT_FALSE(Key(n)->GetAllowMultipleKeyBlocks()) << n;
    EXPECT_EQ(Key(n)->GetPrimaryGroup(), unused) << n;
  }
  // Making the primary application unused resets the secondary one too; it does not keep 202.
  EXPECT_EQ(Unit->GetApplication2Object(), Network->GetUnassignedApplication());
  // The secondary application went too, so its blocks are back on the primary one.
  EXPECT_FALSE(Block(3)->GetSecondaryApplication());
  EXPECT_EQ(Block(3)->GetApplicationForBlock(), Unit->GetApplicationObject());
}

TEST_F(KeyInputUnit, ABlockTakingTheBrightnessGroupResetsItToUnused) {
  AllocateLinear(56, {1});
  TKelvoGroup* extra = Group(56, 20);
  Unit->SetIndicatorBrightnessGroup(extra);
  // Group 21 is a different group, so the brightness group has to survive this. Only taking group
  // 20 itself may reset it.
  Block(2)->SetGroup(Group(56, 21));
  EXPECT_EQ(Unit->GetIndicatorBrightnessGroup(), extra);

  Block(2)->SetGroup(extra);
  EXPECT_EQ(Unit->GetIndicatorBrightnessGroup(), FindGroup(56, 255));
}

TEST_F(KeyInputUnit, BrightnessGroupFollowsTheApplicationByNumberWithoutCreating) {
  AllocateLinear(56, {1});
  Unit->SetIndicatorBrightnessGroup(Group(56, 30));
  // The brightness group follows only to a group that already exists, so 30 is made in application
  // 202 before the move. Group 31 below has no counterpart in 56 and falls back to 255.
  Group(202, 30);
  Unit->SetApplicationObject(App(202));
  EXPECT_EQ(Unit->GetIndicatorBrightnessGroup(), FindGroup(202, 30));

  Unit->SetIndicatorBrightnessGroup(Group(202, 31));
  Unit->SetApplicationObject(App(56));
  EXPECT_EQ(FindGroup(56, 31), nullptr);
  EXPECT_EQ(Unit->GetIndicatorBrightnessGroup(), FindGroup(56, 255));
}

TEST_F(KeyInputUnit, PairingGivesTheTargetThePairTemplateAndTheSourcesBlocks) {
  AllocateLinear(56, {1, 2, 3});
  Key(1)->SetMacroFunctionTemplate(Template(kfDimmer));
  // The call returns true even though the dimmer has nothing to give: key 2 stays without a
  // template and keeps its own block.
  EXPECT_TRUE(Unit->PairKeys(Key(1), Key(2)));
  EXPECT_EQ(Key(2)->GetMacroFunctionTemplate(), nullptr);
  EXPECT_EQ(Key(2)->GetBlocks()->GetItem(0), Block(2));

  Key(1)->SetMacroFunctionTemplate(Template(kfOn));
  EXPECT_TRUE(Unit->PairKeys(Key(1), Key(3)));
  EXPECT_EQ(Key(3)->GetMacroFunctionTemplate(), Template(kfOff));
  ASSERT_EQ(Key(3)->GetBlocks()->GetCount(), 1);
  // Block 1 replaces block 3 on the target instead of joining it, and that is why the key's
  // primary group becomes group 1.
  EXPECT_EQ(Key(3)->GetBlocks()->GetItem(0), Block(1));
  EXPECT_EQ(Key(3)->GetPrimaryGroup(), FindGroup(56, 1));

  TFourKeyUnit* other = AddKeyUnit();
  // Both keys must belong to the unit that pairs them, and neither may be null.
  EXPECT_THROW(Unit->PairKeys(Key(1), other->InputKeys->GetItem(0)), EAssertionFailed);
  EXPECT_THROW(Unit->PairKeys(nullptr, Key(1)), EAssertionFailed);
}

TEST_F(KeyInputUnit, AKeyOnBothApplicationsKeepsOneBlockWhenThePrimaryBecomesUnused) {
  AllocateLinear(56, {1});
  Unit->SetApplication2Object(App(202));
  Block(3)->SetSecondaryApplication(true);
  Block(4)->SetSecondaryApplication(true);
  // With block 1 from AllocateLinear the key now holds three blocks, one primary and two
  // secondary.
  Key(1)->AddBlock(Block(3));
  Key(1)->AddBlock(Block(4));
  Key(1)->SetApplicationState(kaBoth);

  Unit->RefreshPrimaryGroupsAsUnused(false);

  // The linear block stays and is on the primary application; the other
  // secondary blocks leave the key.
  ASSERT_EQ(Key(1)->GetBlocks()->GetCount(), 1);
  EXPECT_EQ(Key(1)->GetBlocks()->GetItem(0), Block(1));
  // Leaving the key does not change the block itself: it keeps its secondary flag.
  EXPECT_TRUE(Block(3)->GetSecondaryApplication());
}

TEST_F(KeyInputUnit, RefreshWithoutASecondaryApplicationMovesEveryBlockToThePrimary) {
  AllocateLinear(56, {1, 2});
  Unit->SetApplication2Object(App(202));
  Block(2)->SetSecondaryApplication(true);
  ASSERT_EQ(Block(2)->GetApplicationForBlock(), App(202));
  // The reference is emptied directly and not through SetApplication2Object. Block 2 still carries
  // its secondary flag when the refresh starts, and the refresh has to clear it.
  Unit->Application2Object->SetFlashObject(nullptr);

  Unit->Application2ObjectRefresh();

  EXPECT_FALSE(Block(2)->GetSecondaryApplication());
  EXPECT_EQ(Block(2)->GetApplicationForBlock(), App(56));
}
