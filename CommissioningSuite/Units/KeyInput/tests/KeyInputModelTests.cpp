// The key input models and their agent over a map of parameter texts: what
// each model answers, how the unit's parameters become keys, blocks and
// indicators, and what a save writes back.
#include <string>
#include <vector>

#include "Commands/MarloObjectExceptions.h"
#include "KeyInputTestSupport.h"
#include "QVA_Exception.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TMarloAgentFactory.h"

using namespace busmodel;

namespace {

// The factory has to hand out one shared object per code, since the timer test compares a block's
// expiry command with this result by pointer.
TKeyMicroFunction* Micro(TKeyMicroFunctionType Type) { return KeyMicroFunctionFactory().GetKeyMicroFunction(Type); }

// Fixture around one PAD4, reached as Unit with its Key(n) and Block(n), counted from 1. Load
// feeds parameter texts to a unit and returns the agent that read them; Written asks that agent
// what a save would send for one name, and answers "(not written)" when it would send nothing.
class KeyModels : public TKeyInputAgentTest<TPad4> {
protected:
  template <class TModel>
  TModel* AddModel(const std::string& Code) {
    auto* unit = NewFlash<TModel>(WorkSpace.get());
    Network->Units->Append(unit);
    // The count is taken after the append, so it grows with each call and no two models added here
    // share an address: a count of 2 gives address 3.
    unit->SetUnitAddress(Network->Units->GetCount() + 1);
    unit->SetUnitType(Code);
    unit->SetApplicationObject(App(56));
    return unit;
  }
  // Turns the block objects of a key back into numbers counted from 1, by their place in Unit's
  // own list. It therefore fits only keys of the fixture's Unit, not those of models made by
  // AddModel.
  std::vector<int> BlockNumbers(TInputKey* Key) {
    std::vector<int> numbers;
    for (int i = 0; i < Key->GetBlocks()->GetCount(); ++i)
      numbers.push_back(Unit->Blocks->IndexOf(Key->GetBlocks()->GetItem(i)) + 1);
    return numbers;
  }
  // Sets all four press stages of a key as one change. The stages are assigned between lock and
  // unlock, and the refresh comes last so that the template is matched against the finished set
  // and not against a mix of old and new stages.
  void SetStages(TInputKey* Key, TKeyMicroFunctionType JP, TKeyMicroFunctionType SR, TKeyMicroFunctionType LP,
                 TKeyMicroFunctionType LR) {
    Key->LockMicroFunctions();
    Key->SetMicroFunction(kpsShortPress, Micro(JP));
    Key->SetMicroFunction(kpsShortRelease, Micro(SR));
    Key->SetMicroFunction(kpsLongPress, Micro(LP));
    Key->SetMicroFunction(kpsLongRelease, Micro(LR));
    Key->UnlockMicroFunctions();
    Key->MacroFunctionRefresh();
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// The models

TEST_F(KeyModels, TheFactoryMakesEachModelFromItsTypeCodeWithItsAnswers) {
  // One expected row per model: the type code given to the factory, the class it should make, and
  // that class's answers.
  struct TRow {
    const char* Code;
    const char* Class;
    int Keys, Indicators;
    const char* Subset;
    bool Infrared, Broadcast, Brightness;
  };
  // The key count does not follow from the indicators: PADIR1 has four keys and no indicators,
  // TMK2 two keys and one. The lower-case "padaux4" shows that the factory finds a type code
  // whatever its case.
  const TRow rows[] = {
      {"PAD1", "TPad1", 1, 1, "PAD", false, false, true},     {"PAD2", "TPad2", 2, 2, "PAD", false, false, true},
      {"PAD4", "TPad4", 4, 4, "PAD", false, false, true},     {"PADIR1", "TPADIR1", 4, 0, "PAD", true, false, true},
      {"PADIR4", "TPADIR4", 4, 4, "PAD", true, false, true},  {"PADBC2", "TPADBC2", 2, 2, "PAD", false, true, false},
      {"PADBC4", "TPADBC4", 4, 4, "PAD", false, true, false}, {"padaux4", "TPADAUX4", 4, 4, "AUX", false, false, false},
      {"RALAUX4", "TRALAUX4", 4, 4, "AUX", false, true, false}, {"TMK2", "TTMK2", 2, 1, "TMK", false, false, false}};
  for (const TRow& r : rows) {
    TKELVOUnit* made = UnitTypeFactory().GetUnit(r.Code, "1.4.2");
    // The factory returns the base type, and the cast yields null for a unit outside this family
    // as well as for no unit at all, so the assertion covers both before the pointer is used.
    auto* unit = dynamic_cast<TKelvoKeyInputUnit*>(made);
    ASSERT_NE(unit, nullptr) << r.Code;
    EXPECT_EQ(unit->ClassName(), r.Class);
    EXPECT_EQ(unit->GetName(), r.Class);
    EXPECT_EQ(unit->InputKeys->GetCount(), r.Keys) << r.Code;
    // The number of blocks is four for every row, even for PAD1 with its single key.
    EXPECT_EQ(unit->Blocks->GetCount(), 4) << r.Code;
    EXPECT_EQ(unit->MaximumIndicatorCount(), r.Indicators) << r.Code;
    EXPECT_EQ(unit->MacroFunctionSubsetName(), r.Subset) << r.Code;
    EXPECT_EQ(unit->InfraredBankPropertyEnabled(), r.Infrared) << r.Code;
    EXPECT_EQ(unit->GroupAddressBroadcastPropertyEnabled(), r.Broadcast) << r.Code;
    EXPECT_EQ(unit->IndicatorBrightnessPropertyEnabled(), r.Brightness) << r.Code;
    // Keys of units without indicators still carry indicator objects.
    for (int i = 0; i < unit->InputKeys->GetCount(); ++i)
      EXPECT_NE(unit->InputKeys->GetItem(i)->GetInputIndicator(), nullptr);
    // The agent is looked up by the model's class, not by its type code, and all ten classes lead
    // to the same agent class. Agent and unit belong to the caller here, so both are freed in each
    // round.
    TFlashAgent* agent = MarloAgentFactory().GetFlashAgent(unit->ClassType());
    ASSERT_NE(agent, nullptr) << r.Code;
    EXPECT_EQ(agent->ClassName(), "TKelvoKeyInputMarloAgent");
    agent->Free();
    made->Free();
  }
}

TEST_F(KeyModels, TheClockUnitNeverOffersLearnSettingsAndOffersClockTimerAfterUnused) {
  auto* clock = AddModel<TTMK2>("TMK2");
  auto* pad = AddModel<TPad4>("PAD4");
  // The versions lie on both sides of the point where a PAD4 gains the settings: it has them at
  // 1.3.0, as checked below, and lacks them at 1.2.0.
  for (const char* firmware : {"1.2.0", "1.3.0", "9"}) {
    clock->SetFirmwareVersion(firmware);
    EXPECT_FALSE(clock->LearnModePropertiesEnabled()) << firmware;
  }
  pad->SetFirmwareVersion("1.3.0");
  EXPECT_TRUE(pad->LearnModePropertiesEnabled());
  // The subset is found by the name the model itself gives, "TMK" for this unit, together with the
  // application number, so this also checks that the name is one the subset factory knows.
  TKeyMacroFunctionTemplateSubset* subset = KeyMacroFunctionSubsetFactory().GetKeyMacroFunctionSubset(
      clock->MacroFunctionSubsetName(), 56, false);
  ASSERT_NE(subset, nullptr);
  EXPECT_EQ(subset->GetItem(0)->GetDescription(), "Unused");
  EXPECT_EQ(subset->GetItem(1)->GetDescription(), "Clock Timer");
}

TEST_F(KeyModels, ModelsConvertOnlyToTheirListedTypes) {
  auto* pad4 = AddModel<TPad4>("PAD4");
  auto* pad1 = AddModel<TPad1>("PAD1");
  auto* pad2 = AddModel<TPad2>("PAD2");
  auto* other4 = AddModel<TPad4>("PAD4");
  auto* ir1 = AddModel<TPADIR1>("PADIR1");
  EXPECT_TRUE(pad4->IsConvertableTo(pad1));
  EXPECT_TRUE(pad4->IsConvertableTo(pad2));
  // A unit of the same type is refused too: the list names other types, and PAD4 is not on its own
  // list.
  EXPECT_FALSE(pad4->IsConvertableTo(other4));
  EXPECT_FALSE(pad4->IsConvertableTo(ir1));
  EXPECT_TRUE(ir1->IsConvertableTo(AddModel<TPADIR4>("PADIR4")));
  EXPECT_FALSE(pad4->IsConvertableTo(nullptr));
}

TEST_F(KeyModels, ClockTimerStagesShowAsAuxOnAuxiliaryUnits) {
  auto* aux = AddModel<TPADAUX4>("PADAUX4");
  auto* ral = AddModel<TRALAUX4>("RALAUX4");
  // The same four stages go to three units. The name shown depends on the unit's macro function
  // subset, "AUX" for the first two and "PAD" for the fixture's unit, and not on the stages alone.
  SetStages(aux->InputKeys->GetItem(0), kmfONKEY, kmfOFFKEY, kmfIDLE, kmfOFFKEY);
  SetStages(ral->InputKeys->GetItem(3), kmfONKEY, kmfOFFKEY, kmfIDLE, kmfOFFKEY);
  SetStages(Key(1), kmfONKEY, kmfOFFKEY, kmfIDLE, kmfOFFKEY);
  EXPECT_EQ(aux->InputKeys->GetItem(0)->GetMacroFunctionTemplate()->GetDescription(), "Aux On/Off");
  EXPECT_EQ(ral->InputKeys->GetItem(3)->GetMacroFunctionTemplate()->GetDescription(), "Aux On/Off");
  EXPECT_EQ(Key(1)->GetMacroFunctionTemplate()->GetDescription(), "Clock Timer");
}

// ---------------------------------------------------------------------------
// Loading and saving over parameters

TEST_F(KeyModels, BlockAllocationGivesKeysTheirBlocksAndIsSavedUnchanged) {
  // Each entry belongs to one key and is a bit mask of blocks, the lowest bit being block 1. So 5
  // is 1 + 4, blocks 1 and 3; 2 is block 2; 0 is no block; 8 is block 4.
  auto* agent = Load(Unit, {{"BlockAllocation", "5 2 0 8"}, {"GroupAddress", "1 2 3 4 255"}});
  EXPECT_EQ(BlockNumbers(Key(1)), (std::vector<int>{1, 3}));
  EXPECT_EQ(BlockNumbers(Key(2)), (std::vector<int>{2}));
  EXPECT_EQ(BlockNumbers(Key(3)), (std::vector<int>{}));
  EXPECT_EQ(BlockNumbers(Key(4)), (std::vector<int>{4}));
  // Key 1 holds blocks 1 and 3, whose groups 1 and 3 differ, so there is no one group to answer
  // with. Key 2 has the single block 2 and answers with its group.
  EXPECT_EQ(Key(1)->GetPrimaryGroup(), nullptr);
  EXPECT_EQ(Key(2)->GetPrimaryGroup(), FindGroup(56, 2));
  EXPECT_EQ(Written(agent, "BlockAllocation"), "5 2 0 8");
}

TEST_F(KeyModels, PressStageCommandsLoadTheKeysTemplatesAndGoBackAsReadUntilAKeyIsEdited) {
  // Each list holds one stage for all keys, so a key is read down the columns: key 2 gets 0, 11, 2
  // and 14, which is the Dimmer template, while key 1 gets 13 and three zeros, which is On.
  // Decimal and hexadecimal entries may be mixed in one list.
  auto* agent = Load(Unit, {{"JPCommand", "13 0 11 15"},
                            {"SRCommand", "0 11 0x00 0"},
                            {"LPCommand", "0 2 0 0"},
                            {"LRCommand", "0 14 0 0"},
                            {"BlockAllocation", "1 2 4 8"}});
  EXPECT_EQ(Key(1)->GetMacroFunctionTemplate()->GetDescription(), "On");
  EXPECT_EQ(Key(2)->GetMacroFunctionTemplate()->GetDescription(), "Dimmer");
  EXPECT_EQ(Key(3)->GetMacroFunctionTemplate()->GetDescription(), "On/Off");
  EXPECT_EQ(Key(4)->GetMacroFunctionTemplate()->GetDescription(), "Off");
  EXPECT_EQ(Written(agent, "JPCommand"), "13 0 11 15");
  EXPECT_EQ(Written(agent, "LRCommand"), "0 14 0 0");
  // An edited key has the list written from the model, in hexadecimal.
  SetStages(Key(1), kmfIDLE, kmfIDLE, kmfIDLE, kmfIDLE);
  // Only key 1 has a new value, 13 becoming 0x00. The entries 11 and 15 are the same codes
  // respelled as 0x0B and 0x0F, and a list written this way ends with a space.
  EXPECT_EQ(Written(agent, "JPCommand"), "0x00 0x00 0x0B 0x0F ");
}

TEST_F(KeyModels, GroupAddressesEndWithTheBrightnessGroupWhereTheModelHasOne) {
  auto* bc4 = AddModel<TPADBC4>("PADBC4");
  // The casts give both pointers one type, which the braced list needs. The PADBC4 stands for the
  // models without a brightness property.
  for (TCoreKeyInputUnit* unit : {static_cast<TCoreKeyInputUnit*>(Unit), static_cast<TCoreKeyInputUnit*>(bc4)}) {
    // Here -1 stands for a block with no group at all, which a save writes as 0xFF.
    const int32_t groups[] = {10, 11, -1, 13};
    for (int i = 0; i < 4; ++i) unit->Blocks->GetItem(i)->SetGroup(groups[i] < 0 ? nullptr : Group(56, groups[i]));
  }
  Unit->SetIndicatorBrightnessGroup(Group(56, 20));
  // The agents are given no parameters, so there is no text to hand back and the lists come from
  // the models. The fifth entry is the brightness group; the PADBC4 has none, and its list stops
  // after the fourth block with the trailing space.
  EXPECT_EQ(Written(AgentFor(Unit, {}), "GroupAddress"), "10 11 0xFF 13 20");
  EXPECT_EQ(Written(AgentFor(bc4, {}), "GroupAddress"), "10 11 0xFF 13 ");
  EXPECT_EQ(Written(AgentFor(bc4, {}), "IndicatorBrightness"), "(not written)");
}

TEST_F(KeyModels, GroupsAndTheBrightnessGroupAreLoadedIntoThePrimaryApplication) {
  Load(Unit, {{"GroupAddress", "10 0x0B 255 13 20"}, {"IndicatorBrightness", "0"}, {"BlockAllocation", "1 2 4 8"}});
  EXPECT_EQ(Block(1)->GetGroup(), FindGroup(56, 10));
  EXPECT_EQ(Block(2)->GetGroup(), FindGroup(56, 11));
  // An address of 255 loads as a real group object with that address, not as null.
  EXPECT_EQ(Block(3)->GetGroup(), FindGroup(56, 255));
  EXPECT_EQ(Unit->GetIndicatorBrightnessGroup(), FindGroup(56, 20));
  EXPECT_EQ(Unit->GetIndicatorBrightnessSource(), ibsExtraBlock);

  // Without a brightness value the group is not read: the unit ends with the unused group.
  Load(Unit, {{"GroupAddress", "10 11 255 13 20"}, {"IndicatorBrightness", ""}});
  // Group 20 was set by the first load on this same unit, so the value here shows that the second
  // load replaced it and did not merely leave it alone.
  EXPECT_EQ(Unit->GetIndicatorBrightnessGroup(), FindGroup(56, 255));
  EXPECT_EQ(Unit->GetIndicatorBrightnessSource(), ibsExtraBlock);
}

TEST_F(KeyModels, LightLevelsKeepTheEntriesOfOtherBlocksAsRead) {
  // LightIndex is the place, counted from 0, of block 1 in the LightLevel list, and the other
  // blocks follow it. With 2, block 1 reads the third entry, 0x10 or 16, and block 4 the sixth,
  // 64.
  auto* agent = Load(Unit, {{"LightIndex", "2"}, {"LightLevel", "1 2 0x10 0x20 48 64 7 8"}});
  EXPECT_EQ(Block(1)->GetLightLevel(), 16);
  EXPECT_EQ(Block(4)->GetLightLevel(), 64);
  EXPECT_EQ(Unit->LightLevelCount, 8);
  EXPECT_EQ(Written(agent, "LightLevel"), "1 2 0x10 0x20 48 64 7 8");
  EXPECT_EQ(Written(agent, "LightIndex"), "2");
  // A block's level changed changes its own entry only.
  Block(2)->SetLightLevel(0x21);
  // Block 2 sits at place 3, where 0x20 becomes 0x21. The other values are unchanged, but the
  // whole list is respelled in hexadecimal, 48 as 0x30.
  EXPECT_EQ(Written(agent, "LightLevel"), "0x01 0x02 0x10 0x21 0x30 0x40 0x07 0x08 ");
  // Another index writes the blocks there, the entries of no block as placeholders.
  Unit->SetLightLevelIndex(0);
  EXPECT_EQ(Written(agent, "LightLevel"), "0x10 0x21 0x30 0x40 0xFF 0xFF 0xFF 0xFF");
  // An index past the list's end: the list stays as read, and a block given
  // a level gets its entry, the gap before it filled with placeholders.
  agent = Load(Unit, {{"LightIndex", "6"}, {"LightLevel", "1 2 3 4"}});
  EXPECT_EQ(Block(1)->GetLightLevel(), 0);
  EXPECT_EQ(Written(agent, "LightLevel"), "1 2 3 4");
  Block(2)->SetLightLevel(0x40);
  // Block 2 belongs at place 6 + 1 = 7, so the list grows from four entries to eight. Places 4 and
  // 5 belong to no block and get 0xFF; place 6 is block 1's and carries its level of 0.
  EXPECT_EQ(Written(agent, "LightLevel"), "0x01 0x02 0x03 0x04 0xFF 0xFF 0x00 0x40 ");
}

TEST_F(KeyModels, TimersAndRampRatesRoundTrip) {
  // A timer is split over two lists as high byte times 256 plus low byte: 0x01 and 0x2C give 256 +
  // 44 = 300, and 0xFF with 255 gives 65535, the largest value two bytes hold.
  auto* agent = Load(Unit, {{"TimerHighByte", "0x01 0x00 0xFF 0x01"},
                            {"TimerLowByte", "0x2C 0 255 0"},
                            {"TimerExpiryCommand", "0x09 0 0x0F 16"},
                            {"RampRate", "255 3"}});
  const int32_t timers[] = {300, 0, 65535, 256};
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(Block(n)->GetTimer(), timers[n - 1]) << n;
  EXPECT_EQ(Block(1)->GetTimerExpiryCommand(), Micro(kmfRAMPOFF));
  ASSERT_NE(Block(4)->GetTimerExpiryCommand(), nullptr);
  // The code 16 has no named function, yet the block gets an object that keeps the number, so the
  // code is not lost on a save.
  EXPECT_EQ(Block(4)->GetTimerExpiryCommand()->GetDescription(), "<unknown 0x10>");
  EXPECT_EQ(Unit->RampRate1->AsInteger(), rr4Seconds);
  EXPECT_EQ(Unit->RampRate2->AsInteger(), rr12Seconds);
  // 255, 4 seconds to the unit, goes back as the unit holds it.
  EXPECT_EQ(Written(agent, "RampRate"), "255 3");
  EXPECT_EQ(Written(agent, "TimerHighByte"), "0x01 0x00 0xFF 0x01");
  EXPECT_EQ(Written(agent, "TimerLowByte"), "0x2C 0 255 0");
  EXPECT_EQ(Written(agent, "TimerExpiryCommand"), "0x09 0 0x0F 16");
  // A timer edited writes its list from the model; the expiry codes, one
  // without a name among them, stay as read.
  Block(2)->SetTimer(1);
  // The value 1 fits in the low byte, so the second entry becomes 0x01; the remaining timers keep
  // their values in the new spelling, 255 as 0xFF.
  EXPECT_EQ(Written(agent, "TimerLowByte"), "0x2C 0x01 0xFF 0x00 ");
  EXPECT_EQ(Written(agent, "TimerExpiryCommand"), "0x09 0 0x0F 16");
  // A rate chosen is written as chosen.
  Unit->SetRampRate1(rr12Seconds);
  // The first rate was read as 255 and is now 12 seconds, which is 3, so the text as read no
  // longer applies to it.
  EXPECT_EQ(Written(agent, "RampRate"), "3 3");
}

TEST_F(KeyModels, LearnSettingsAreReadInvertedAndOnlyAResetOfTheLearnedFlagIsWritten) {
  Unit->SetFirmwareVersion("1.3.0");
  // All three parameters are inverted: 0 means on, or learned, and 1 means off. The flag is sent
  // only when the model goes from learned to not learned, and then as 1.
  auto* agent = Load(Unit, {{"LearnMode", "0"}, {"LearnAnyApp", "1"}, {"LearnedFlag", "0"}});
  EXPECT_TRUE(Unit->GetLearnMode());
  EXPECT_FALSE(Unit->GetLearnAnyApplication());
  EXPECT_TRUE(Unit->GetLearnedFlag());
  EXPECT_EQ(Written(agent, "LearnedFlag"), "(not written)");
  Unit->SetLearnedFlag(false);
  EXPECT_EQ(Written(agent, "LearnedFlag"), "1");
  EXPECT_EQ(Written(agent, "LearnMode"), "0");

  agent = Load(Unit, {{"LearnMode", "1"}, {"LearnAnyApp", "1"}, {"LearnedFlag", "1"}});
  EXPECT_FALSE(Unit->GetLearnedFlag());
  EXPECT_EQ(Written(agent, "LearnedFlag"), "(not written)");

  // Learning from any application with learn mode off is kept as read and
  // written back so; only an edit brings the two into line.
  agent = Load(Unit, {{"LearnMode", "1"}, {"LearnAnyApp", "0"}, {"LearnedFlag", "1"}});
  EXPECT_FALSE(Unit->GetLearnMode());
  EXPECT_TRUE(Unit->GetLearnAnyApplication());
  EXPECT_EQ(Written(agent, "LearnMode"), "1");
  EXPECT_EQ(Written(agent, "LearnAnyApp"), "0");
  // The setting is already true, so it is first cleared to make the next line a real change; that
  // change switches learn mode on with it.
  Unit->SetLearnAnyApplication(false);
  Unit->SetLearnAnyApplication(true);
  EXPECT_TRUE(Unit->GetLearnMode());

  // Firmware without learn settings: nothing of learning is read or written.
  auto* old = AddModel<TPad4>("PAD4");
  old->SetFirmwareVersion("1.2.0");
  agent = Load(old, {{"LearnMode", "0"}, {"LearnAnyApp", "0"}, {"LearnedFlag", "0"}});
  // Zeros would mean on and learned if they were read, so false here proves that the agent passed
  // them over.
  EXPECT_FALSE(old->GetLearnMode());
  EXPECT_FALSE(old->GetLearnedFlag());
  for (const char* name : {"LearnMode", "LearnAnyApp", "LearnedFlag"}) EXPECT_EQ(Written(agent, name), "(not written)");
}

TEST_F(KeyModels, IndicatorsFollowTheirParameters) {
  auto* agent = Load(Unit, {{"IndicatorBlockAssignment", "0 1 2 3"}, {"IndicatorFunction", "3 2 1 0"}});
  // The parameter counts blocks from 0 and the model from 1, so the entries 0 1 2 3 become block
  // numbers 1 to 4.
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(Key(n)->GetInputIndicator()->GetBlockNumber(), n);
  EXPECT_EQ(Key(1)->GetInputIndicator()->GetIndicatorFunction(), isAlwaysOn);
  EXPECT_EQ(Written(agent, "IndicatorBlockAssignment"), "0 1 2 3");
  EXPECT_EQ(Written(agent, "IndicatorFunction"), "3 2 1 0");
}

TEST_F(KeyModels, CapabilitiesDecideWhatIsReadAndWritten) {
  auto* bc2 = AddModel<TPADBC2>("PADBC2");
  auto* agent = Load(bc2, {{"GAVBroadcastFlag", "0"}});
  // This flag is inverted as well: 0 means that values are broadcast, and turning it off writes
  // 255 and not 1.
  EXPECT_TRUE(bc2->GetGroupAddressValuesBroadcast());
  EXPECT_EQ(Written(agent, "GAVBroadcastFlag"), "0");
  bc2->SetGroupAddressValuesBroadcast(false);
  EXPECT_EQ(Written(agent, "GAVBroadcastFlag"), "255");
  agent = Load(Unit, {{"GAVBroadcastFlag", "0"}, {"InfraRedBank", "1"}});
  // A 0 that was read would have given true, so false shows that the PAD4 ignored the parameter.
  EXPECT_FALSE(Unit->GetGroupAddressValuesBroadcast());
  EXPECT_EQ(Written(agent, "GAVBroadcastFlag"), "(not written)");
  EXPECT_EQ(Written(agent, "InfraRedBank"), "(not written)");
  EXPECT_EQ(agent->GetProgrammingTimeout(), 9);

  auto* ir = AddModel<TPADIR1>("PADIR1");
  agent = Load(ir, {{"InfraRedBank", "1"}});
  EXPECT_EQ(ir->GetInfraredBank(), irBankB);
  EXPECT_EQ(Written(agent, "InfraRedBank"), "1");
  ir->SetInfraredBank(irNone);
  EXPECT_EQ(Written(agent, "InfraRedBank"), "3");
}

// What a unit gave that the model holds only in part goes back as read on a
// save with no edit: lists longer or shorter than the model's keys and
// blocks, a brightness the model rounds, a single ramp rate; a value the
// unit gave no text for is not written.
TEST_F(KeyModels, AnUneditedSaveGivesBackWhatTheModelHoldsOnlyInPart) {
  auto* clock = AddModel<TTMK2>("TMK2");
  auto* bc2 = AddModel<TPADBC2>("PADBC2");
  // The clock has two keys but gets four entries; the PAD4 gets two where it has four keys, and
  // one ramp rate where it has two; the PADBC2 gets two groups for four blocks.
  const struct {
    TCoreKeyInputUnit* Unit;
    const char* Name;
    const char* Read;
  } cases[] = {
      {clock, "JPCommand", "0x1D 0x5B 0x03 0x80"},  {clock, "BlockAllocation", "172 53 199 52"},
      {Unit, "SRCommand", "0x00 0x00"},             {Unit, "IndicatorFunction", "0 0"},
      {Unit, "IndicatorBrightness", "197"},         {Unit, "RampRate", "0"},
      {bc2, "GAVBroadcastFlag", ""},                {bc2, "GroupAddress", "1 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + "=" + c.Read);
    // Each case has a new agent that knows just the one parameter, while the units carry over from
    // case to case.
    auto* agent = Load(c.Unit, {{c.Name, c.Read}});
    // An empty text is recognised by its first character being the terminator.
    EXPECT_EQ(Written(agent, c.Name), *c.Read ? c.Read : "(not written)");
  }
}

TEST(InfraredBankData, BankNumbersOfTheUnit) {
  const std::pair<int32_t, TKelvoInfraredBank> banks[] = {{0, irBankA}, {1, irBankB}, {2, irBankC}, {3, irNone}};
  for (auto [data, bank] : banks) {
    EXPECT_EQ(DataToInfraredBank(data), bank);
    EXPECT_EQ(InfraredBankToData(bank), data);
  }
  // The message is checked as well as the type, hence the catch in place of EXPECT_THROW. 4 is the
  // first number past irNone, which is 3.
  try {
    DataToInfraredBank(4);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Invalid TKelvoInfraredBank index");
  }
}

TEST_F(KeyModels, AValueNoUnitCanHoldFailsTheLoadWithAFormatErrorAndLeavesTheUnitConsistent) {
  // The values fail in different ways: a number past the last function, a negative one, text after
  // the digits, no number at all, and 256 or 0x100, one more than a byte holds.
  const std::pair<const char*, const char*> bad[] = {
      {"IndicatorFunction", "0 4 0 0"}, {"IndicatorFunction", "-1"}, {"GroupAddress", "10 5x"},
      {"GroupAddress", "256"},          {"LightIndex", "x"},         {"DebounceTime", "64"},
      {"AreaGroupAddress", "twelve"},   {"JPCommand", "0x100"}};
  for (auto [name, value] : bad) {
    Unit->SetIndicatorBrightnessGroup(nullptr);
    EXPECT_THROW(Load(Unit, {{name, value}}), EMarloUnitParameterFormatError) << name << "=" << value;
    // The load must leave the updating state even when an exception passes through it; a unit
    // stuck there would spoil the cases that follow on the same unit.
    EXPECT_FALSE(Unit->GetUpdating()) << name;
  }
  // The conversion itself raises a plain index error for 4; seen through a load, it has to arrive
  // as a format error.
  EXPECT_THROW(Load(AddModel<TPADIR4>("PADIR4"), {{"InfraRedBank", "4"}}), EMarloUnitParameterFormatError);
  // The unit without an infrared receiver does not read its bank at all.
  EXPECT_NO_THROW(Load(AddModel<TPad4>("PAD4"), {{"InfraRedBank", "x"}}));
}
