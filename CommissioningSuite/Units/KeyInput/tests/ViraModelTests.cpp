// The Vira and Vira-pro models: which class the unit-type registry makes of
// a reported unit, what the ranges answer, the corridor block's minimum
// timer, and the on-unit scene store with its figures and its two layouts.
#include <algorithm>
#include <string>
#include <vector>

#include "KeyInputTestSupport.h"
#include "QVA_Exception.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"

using namespace busmodel;

namespace {

// Fixture for an eight-key unit of the newer generation, held in Unit. Table and Pointers build
// their texts from the scenes as they stand at the call, so a test may change Unit->Scenes and ask
// again; nothing is kept between calls.
class ViraModels : public TKeyInputAgentTest<TPADM8> {
protected:
  // Scenes of these command counts on the unit, groups 1, 2, ... at level 100.
  void FillScenes(const std::vector<int>& Counts) {
    // Clearing first lets one test call this several times with different counts. {11, 2} gives
    // two scenes, and a count of 0 gives a scene object without commands, which is not the same as
    // having no scene object.
    Unit->Scenes->Clear();
    for (int count : Counts) {
      TViraScene* scene = Unit->Scenes->Add();
      for (int c = 0; c < count; ++c) {
        TViraSceneCommand* command = scene->Commands->Add();
        // Group addresses start again at 1 in each scene, so a byte pair in the stored table shows
        // which command of its scene it is.
        command->SetGroup(Group(56, c + 1));
        command->SetLevel(100);
      }
    }
  }
  std::string Table() {
    std::string table, pointers;
    // One call yields both texts, and the unit's own answer picks the layout. The counts given to
    // FillScenes therefore decide whether a test sees the packed or the learn-compatible form.
    ViraSceneStoreTexts(Unit->Scenes, Unit->IsSceneLearnCompatible(), table, pointers);
    return table;
  }
  std::string Pointers() {
    std::string table, pointers;
    ViraSceneStoreTexts(Unit->Scenes, Unit->IsSceneLearnCompatible(), table, pointers);
    return pointers;
  }
};

// Names the agent class that the factory pairs with the unit's class, or "(none)" if it has none.
// The agent handed out belongs to the caller, so the name is copied before the agent is freed.
std::string AgentClassOf(TKELVOUnit* Unit) {
  TFlashAgent* agent = MarloAgentFactory().GetFlashAgent(Unit->ClassType());
  if (!agent) return "(none)";
  std::string name = agent->ClassName();
  agent->Free();
  return name;
}

}  // namespace

TEST_F(ViraModels, TheRegistryPicksTheGenerationByFirmwareAndEachModelAnswersItsRange) {
  struct TRow {
    const char* Code;
    const char* Firmware;
    const char* Class;
    int Keys;
    const char* Range;
    bool Pro;
    const char* Agent;
  };
  // The rows sit on both sides of the generation boundary: 1.5.02 still gives the "_A" class and
  // 1.5.03 the plain one, while PADC1 reported as just "1.5" already gets the newer class. The key
  // count is not always the digit in the code, as PADCIR1 has 4 keys and PADML5 has 8.
  const TRow rows[] = {
      {"PADM4", "1.4.2", "TPADM4_A", 4, "standard", false, "TKelvoViraInputMarloAgent"},
      {"PADM4", "1.5.03", "TPADM4", 4, "standard", true, "TKelvoViraProInputMarloAgent"},
      {"PADA6", "1.5.02", "TPADA6_A", 6, "Calder", false, "TKelvoViraInputMarloAgent"},
      {"PADA6", "1.5.03", "TPADA6", 6, "Calder", true, "TKelvoViraProInputMarloAgent"},
      {"PADB2", "1.3.0", "TPADB2_A", 2, "Brisa", false, "TKelvoViraInputMarloAgent"},
      {"PADC1", "1.5", "TPADC1", 1, "Tamar", true, "TKelvoViraProInputMarloAgent"},
      {"PADCIR1", "1.5.03", "TPADCIR1", 4, "Tamar", true, "TKelvoViraProInputMarloAgent"},
      {"PADML5", "1.0", "TPADML5", 8, "none", true, "TKelvoDynamicLabelInputMarloAgent"},
      // The dialogs treat a PADL5 as a PADML5, so it is read through the same agent.
      {"PADL5", "1.0", "TPADL5", 8, "none", true, "TKelvoDynamicLabelInputMarloAgent"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(std::string(r.Code) + " " + r.Firmware);
    TKELVOUnit* made = UnitTypeFactory().GetUnit(r.Code, r.Firmware);
    // The registry returns the base type, and the range questions exist on the Vira class. The
    // assertion after the cast ends the test on a null result, because the following lines use the
    // pointer.
    auto* unit = dynamic_cast<TKelvoViraInputUnit*>(made);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->ClassName(), r.Class);
    EXPECT_EQ(unit->GetName(), r.Class);
    EXPECT_EQ(unit->InputKeys->GetCount(), r.Keys);
    EXPECT_EQ(unit->Blocks->GetCount(), 8);
    EXPECT_EQ(unit->IsViraProCore(), r.Pro);
    // Held as a std::string so that == compares text and not pointers. A "none" row expects all
    // four range answers to be false.
    const std::string range = r.Range;
    EXPECT_EQ(unit->IsViraStandard(), range == "standard");
    EXPECT_EQ(unit->IsViraCalder(), range == "Calder");
    EXPECT_EQ(unit->IsViraBrisa(), range == "Brisa");
    EXPECT_EQ(unit->IsViraTamar(), range == "Tamar");
    EXPECT_EQ(AgentClassOf(unit), r.Agent);
    // Every key and indicator carries the range extension.
    EXPECT_NE(ViraKeyExtension(unit->InputKeys->GetItem(0)), nullptr);
    EXPECT_NE(ViraIndicatorExtension(unit->InputKeys->GetItem(0)), nullptr);
    made->Free();
  }
  // No Tamar class below 1.5: the registry makes its generic unit.
  TKELVOUnit* early = UnitTypeFactory().GetUnit("PADC2", "1.4.9");
  EXPECT_EQ(early->ClassName(), "TKelvoUnitGeneric");
  early->Free();
}

TEST_F(ViraModels, TheCapabilityAnswersOfTheGenerations) {
  auto* vira = AddKeyUnit();
  EXPECT_EQ(vira->MacroFunctionSubsetName(), "VIRAPRO");
  EXPECT_EQ(vira->MacroFunctionSubsetNameSecondary(), "VIRAPRO_S");
  EXPECT_TRUE(vira->IsSecondaryApplicationSupported());
  // Groups 7 and 8 are the two sides of the limit for interaction groups.
  EXPECT_TRUE(vira->IsInteractionGroup(7));
  EXPECT_FALSE(vira->IsInteractionGroup(8));
  auto* label = NewFlash<TPADDL4>(WorkSpace.get());
  // Conversion goes one way: the Vira unit can become a label unit, but the label unit cannot
  // become a Vira unit.
  EXPECT_TRUE(vira->IsConvertableTo(label));
  EXPECT_FALSE(label->IsConvertableTo(vira));
  // Each pair of versions brackets a change: trigger control as primary application ends after
  // 1.4.10, and the secondary application is present at 2.0.00 but not at 1.9.9.
  label->SetFirmwareVersion("1.4.10");
  EXPECT_TRUE(label->IsTriggerControlPrimaryApplicationSupported());
  label->SetFirmwareVersion("1.4.11");
  EXPECT_FALSE(label->IsTriggerControlPrimaryApplicationSupported());
  label->SetFirmwareVersion("1.9.9");
  EXPECT_FALSE(label->IsSecondaryApplicationSupported());
  label->SetFirmwareVersion("2.0.00");
  EXPECT_TRUE(label->IsSecondaryApplicationSupported());
  EXPECT_EQ(label->MacroFunctionSubsetName(), "QMX");
  EXPECT_EQ(label->GetVersion2DisplayName(), "LCDM Version");
  // The most commands one scene may hold: 40 on the label unit, 10 on the Vira unit.
  EXPECT_EQ(label->GetSceneManager()->GetBucketMaximumSceneCommands(), 40);
  EXPECT_EQ(vira->GetSceneManager()->GetBucketMaximumSceneCommands(), 10);
  label->Free();
}

TEST_F(ViraModels, ConversionsOfReportedAndModelValues) {
  EXPECT_EQ(IntegerToViraInfraredBank(7), irNBankAB);
  EXPECT_EQ(IntegerToViraInfraredBank(2), irNBankNone);
  EXPECT_EQ(IntegerToViraProNightlightColour(2), ncOrange);
  EXPECT_EQ(IntegerToViraProNightlightColour(1), ncBlue);
  // The newer generation's conversion throws on the value 4, whereas the older one above answers
  // with a bank even for 7.
  EXPECT_THROW(IntegerToViraProInfraredBank(4), Exception);
  EXPECT_EQ(IntegerToKelvoDynamicIndicatorMode(3), dlmAlwaysOn);
  EXPECT_EQ(IntegerToKelvoDynamicIndicatorMode(7), dlmNormal);
  // The two directions are not mirror images: a reported 3 is read as dlmAlwaysOn, yet dlmAlwaysOn
  // is written as 2. The value 7 falls back to dlmNormal and does not throw.
  EXPECT_EQ(KelvoDynamicIndicatorModeToInteger(dlmAlwaysOn), 2);
  TInputIndicatorExtensionVira* indicator = ViraIndicatorExtension(Key(1));
  indicator->SetOnColor(icOrange);
  EXPECT_EQ(indicator->GetOffColor(), icBlue);
  TInputKeyExtensionVira* key = ViraKeyExtension(Key(1));
  // Callers count label flavours from 1 while the stored field counts from 0. Setting 4 stores 3
  // and reads back as 4, so code that uses the field directly must allow for the difference of
  // one.
  EXPECT_EQ(key->GetLabelFlavour(), 1);
  key->SetLabelFlavour(4);
  EXPECT_EQ(key->LabelFlavour->AsInteger(), 3);
  EXPECT_EQ(key->GetLabelFlavour(), 4);
  EXPECT_EQ(key->GetParentInputKey(), Key(1));
}

TEST_F(ViraModels, OnlyTheCorridorBlockOfAnActiveLinkHasMinimumTimerTwo) {
  // The minimum depends on two settings together, the chosen corridor block and the active flag.
  // The steps change one at a time to show that either of them alone brings the minimum back to 0.
  Unit->SetCorridorLinkCorridorBlock(Block(3));
  Unit->SetCorridorLinkActive(true);
  EXPECT_EQ(Block(3)->GetTimerMin(), 2);
  // Moving the link to another block while it is active must also release the old block, or block
  // 3 would keep a minimum of 2.
  Unit->SetCorridorLinkCorridorBlock(Block(5));
  EXPECT_EQ(Block(3)->GetTimerMin(), 0);
  EXPECT_EQ(Block(5)->GetTimerMin(), 2);
  Unit->SetCorridorLinkActive(false);
  EXPECT_EQ(Block(5)->GetTimerMin(), 0);
  Unit->SetCorridorLinkActive(true);
  // An active link without a corridor block is allowed and leaves all eight blocks at 0.
  Unit->SetCorridorLinkCorridorBlock(nullptr);
  EXPECT_EQ(Block(5)->GetTimerMin(), 0);
  for (int b = 1; b <= 8; ++b) EXPECT_EQ(Block(b)->GetTimerMin(), 0) << b;
}

TEST_F(ViraModels, AnotherControlGroupTakesTheTriggerLevelsOfTheKeys) {
  TKelvoGroup* control = Group(202, 4);
  Unit->SetControlAppGroup(control);
  ViraKeyExtension(Key(1))->SetSceneTriggerLevel(control->Levels->FindLevelByAddress(55, true));
  // Setting the same group again must not count as a change, so the key keeps its level.
  Unit->SetControlAppGroup(control);
  EXPECT_NE(ViraKeyExtension(Key(1))->GetSceneTriggerLevel(), nullptr);
  // Level 55 comes from the level list of group 4. Once the control group is group 5 that level no
  // longer fits, so the key's reference is cleared.
  Unit->SetControlAppGroup(Group(202, 5));
  EXPECT_EQ(ViraKeyExtension(Key(1))->GetSceneTriggerLevel(), nullptr);
}

TEST_F(ViraModels, StorageFiguresAndLearnCompatibility) {
  TViraSceneManager* manager = Unit->GetSceneManager();
  // The store holds 40 commands, so each is worth 2.5 percent. Halves round to the even number: 1
  // command is 2.5 and gives 2, 3 commands are 7.5 and give 8. Rounding halves up, or cutting them
  // off, would fail one of these two rows.
  const std::pair<int, int> percentages[] = {{0, 0}, {1, 2}, {2, 5}, {3, 8}, {20, 50}, {40, 100}};
  for (const auto& [commands, percent] : percentages) {
    std::vector<int> counts;
    // Splits the total into scenes of at most ten commands, so 20 becomes {10, 10} and 0 leaves
    // the list empty.
    for (int left = commands; left > 0; left -= 10) counts.push_back(std::min(left, 10));
    FillScenes(counts);
    EXPECT_EQ(manager->GetPercentMemoryInUse(), percent) << commands;
    EXPECT_EQ(manager->PercentMemoryInUse->AsInteger(), percent);
  }
  // Four full scenes of ten still fit the learn-compatible layout. Five used scenes break it even
  // with one command each, and so does a single scene of eleven; no scenes at all count as
  // compatible.
  const std::pair<std::vector<int>, bool> layouts[] = {
      {{10, 10, 10, 10}, true}, {{1, 1, 1, 1, 1}, false}, {{11}, false}, {{}, true}};
  for (const auto& [counts, compatible] : layouts) {
    FillScenes(counts);
    EXPECT_EQ(Unit->IsSceneLearnCompatible(), compatible) << counts.size();
  }
}

TEST_F(ViraModels, PackedLayoutPutsScenesBackToBackAndAnEmptySceneHasNoPointer) {
  // The first scene's eleven commands rule out the learn-compatible layout, so this data is
  // packed.
  FillScenes({11, 2, 0, 4, 0, 0, 0, 0});
  // The fourth scene keeps its own start address after the empty third.
  EXPECT_EQ(Pointers(), "0xa2 0xb8 0xff 0xbc 0xff 0xff 0xff 0xff");
  // 17 commands one after another, then unused bytes.
  const std::string table = Table();
  EXPECT_EQ(table.substr(0, 20), "0x01 0x64 0x02 0x64 ");
  // A byte is five characters of text, such as "0x01 ", so command n (from 0) starts at n * 2 * 5.
  // Index 17 is the first place after the 17 commands, and index 16 is the last command, group 4
  // of the fourth scene.
  EXPECT_EQ(table.substr(17 * 2 * 5, 5), "0xff ");
  EXPECT_EQ(table.substr(16 * 2 * 5, 10), "0x04 0x64 ");
}

TEST_F(ViraModels, LearnCompatibleLayoutGivesEachUsedSceneATwentyByteSlot) {
  FillScenes({0, 2, 0, 0, 0, 0, 0, 0});
  // Level 0 is a real level and must be written as 0x00, distinct from the 0xff of unused bytes.
  Unit->Scenes->GetItem(1)->Commands->GetItem(1)->SetLevel(0);
  // The start addresses are fixed here and lie 20 bytes apart, which is ten commands of two bytes:
  // 0xa2, 0xb6, 0xca, 0xde. The first four scenes have one even when they are empty.
  EXPECT_EQ(Pointers(), "0xa2 0xb6 0xca 0xde 0xff 0xff 0xff 0xff");
  const std::string table = Table();
  EXPECT_EQ(table.substr(0, 25), "0x01 0x64 0x02 0x00 0xff ");
  // Each byte's text contains one 'x', so this counts bytes: four slots of 20 make 80, the same
  // size as 40 commands.
  EXPECT_EQ(std::count(table.begin(), table.end(), 'x'), 80);
  // Fewer than two scene objects have no start addresses.
  FillScenes({2});
  EXPECT_EQ(Pointers(), "0xff 0xff 0xff 0xff 0xff 0xff 0xff 0xff");
}

TEST_F(ViraModels, ScenesBeyondTheStoreAreRefusedNotCutShort) {
  // The limit applies to the total over all scenes: 40 + 1 is one command too many, although the
  // first scene alone would fit.
  FillScenes({40, 1});
  try {
    Table();
    FAIL() << "a store of 41 commands was written";
  } catch (const EViraSceneStoreFull& e) {
    EXPECT_NE(e.Message.find("41"), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find("at most 40"), std::string::npos) << e.Message;
  }
  // Exactly 40 commands is still accepted, which fixes the limit as inclusive.
  FillScenes({20, 20});
  EXPECT_NO_THROW(Table());
}

TEST_F(ViraModels, LiveScenesSendTheirLevels) {
  FillScenes({2});
  TViraScene* scene = Unit->Scenes->GetItem(0);
  std::string name;
  scene->GetDefaultRepresentation(name);
  EXPECT_EQ(name, "Scene 1");
  // Going live sends the levels the scene already holds, without waiting for the next edit.
  scene->SetLiveGroups(true);
  EXPECT_EQ(Group(56, 1)->GetTargetLevel()->GetValue(), 100);
  // While the scene is live, an edit reaches the group at once. After live is switched off, the
  // edit to 40 stays in the scene and the group keeps 30.
  scene->Commands->GetItem(1)->SetLevel(30);
  EXPECT_EQ(Group(56, 2)->GetTargetLevel()->GetValue(), 30);
  scene->SetLiveGroups(false);
  scene->Commands->GetItem(1)->SetLevel(40);
  EXPECT_EQ(Group(56, 2)->GetTargetLevel()->GetValue(), 30);
}
