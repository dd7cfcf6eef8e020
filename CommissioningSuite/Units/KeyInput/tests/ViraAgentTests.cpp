// The Vira, Vira-pro and dynamic-label agents over maps of parameter texts:
// how the unit's parameters become scenes, keys, indicators and settings,
// what a save writes back, and that values the unit reports outside what
// the model holds stop the load with a format error.
#include <map>
#include <string>
#include <vector>

#include "Commands/MarloObjectExceptions.h"
#include "KeyInputTestSupport.h"
#include "QVA_TKelvoDynamicLabelInputMarloAgent.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TViraInputMarloAgent.h"

using namespace busmodel;

namespace {

using TParameters = std::map<std::string, std::string>;

// Loads parameter texts into a unit through its agent, checks the resulting scenes, keys,
// indicators and settings, then asks for the texts a save would write. Three fixtures pair a unit
// with the agent for its family, and the families differ in which parameters they write and which
// values they accept. Written runs a save, and gives "(not written)" for a parameter the agent
// leaves out. Many tests write twice, before and after an edit, because values left alone go back
// in the form they were read while edited ones are built anew from the model.
class ViraProAgent : public TKeyInputAgentTest<TPADM8, TKelvoViraProInputMarloAgent> {
protected:
  // Group and level address per command of the scene, in order.
  std::vector<std::pair<int, int>> SceneContent(int Number) {
    std::vector<std::pair<int, int>> content;
    TViraSceneCommandManager* commands = Unit->Scenes->ItemByNumber(Number)->Commands;
    // Reads the address through the group, so the commands listed here must have one.
    for (int i = 0; i < commands->GetCount(); ++i)
      content.emplace_back(commands->GetItem(i)->GetGroup()->GetAddressAsInteger(), commands->GetItem(i)->GetLevel());
    return content;
  }
};

// Uses the plain Vira agent, not the Vira-pro one: it holds the three-state indicator function and
// writes no IRBank.
class CalderAgent : public TKeyInputAgentTest<TPADA6_A, TKelvoViraInputMarloAgent> {};

class LabelAgent : public TKeyInputAgentTest<TPADML5, TKelvoDynamicLabelInputMarloAgent> {};

// A scene recall key on key 1: "End Ramp" on the short press, scene 2.
const TParameters RecallKey = {{"SceneKeySelector", "1 0 0 0 0 0 0 0"},
                               {"JPCommand", "14 0 0 0 0 0 0 0"},
                               {"SRCommand", "4 0 0 0 0 0 0 0"},
                               {"LPCommand", "3 0 0 0 0 0 0 0"},
                               {"LRCommand", "7 0 0 0 0 0 0 0"},
                               {"IndicatorBlockAssignment", "1 0 0 0 0 0 0 0"},
                               {"ControlAppGroupAddress", "4"}};

}  // namespace

// The store is off when the second number says so, as 64 does here. A list too short to have a
// second number, or an empty one, leaves it on.
TEST_F(ViraProAgent, PatchEnableDecidesWhetherTheSceneStoreIsInUse) {
  const std::pair<const char*, bool> cases[] = {{"157 64", false}, {"157 65", true}, {"157", true}, {"", true}};
  for (const auto& [patch, enabled] : cases) {
    Load(Unit, {{"PatchEnable", patch}});
    EXPECT_EQ(Unit->GetScenesEnabled(), enabled) << patch;
    TKelvoViraProInputMarloAgent* agent = Agents.back();
    EXPECT_EQ(Written(agent, "PatchEnable"), "(not written)");
    // A store not in use must not be written, so the table's presence in the save follows the
    // flag. PatchEnable itself is read but not written.
    EXPECT_EQ(Written(agent, "SceneTable") == "(not written)", !enabled) << patch;
  }
}

TEST_F(ViraProAgent, TheSceneTableBecomesEightScenes) {
  // Both used pointers lead to empty scenes. 162 is the table's first byte, and the 255 there ends
  // scene 1 at once; 166 is the fifth byte, a lone 0 with no level after it.
  Load(Unit, {{"SceneTable", "255 1 100 2 0"}, {"SceneTablePointer", "162 166 255"}});
  ASSERT_EQ(Unit->Scenes->GetCount(), 8);
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(SceneContent(n).empty()) << n;

  // A pointer less 162 is the offset into the table: 166 gives 4, so scene 2 starts at "1 50" and
  // stops at the 255. A pointer of 255 is a scene without commands.
  Load(Unit, {{"SceneTable", "1 100 2 0 1 50 255 255"},
              {"SceneTablePointer", "162 166 255 255 255 255 255 255"}});
  ASSERT_EQ(Unit->Scenes->GetCount(), 8);
  EXPECT_EQ(SceneContent(1), (std::vector<std::pair<int, int>>{{1, 100}, {2, 0}}));
  EXPECT_EQ(SceneContent(2), (std::vector<std::pair<int, int>>{{1, 50}}));
  EXPECT_EQ(FindGroup(56, 2), Unit->Scenes->GetItem(0)->Commands->GetItem(1)->GetGroup());

  // A group twice in one scene keeps its first pair; a lone last address is no command.
  Load(Unit, {{"SceneTable", "1 100 1 50 3"}, {"SceneTablePointer", "162"}});
  EXPECT_EQ(SceneContent(1), (std::vector<std::pair<int, int>>{{1, 100}}));
}

// Scenes in the packed layout (one holds more than ten commands) come back
// in their own places after a save and a load, also around empty scenes.
TEST_F(ViraProAgent, PackedScenesKeepTheirPlacesThroughASaveAndALoad) {
  // Each layout has a scene of eleven or twelve commands, which rules out the learn-compatible
  // form. The zeros put empty scenes before, between and after the used ones, where a scene could
  // slip into its neighbour's place.
  const std::vector<std::vector<int>> layouts = {{11, 2, 0, 4}, {0, 3, 12}, {12, 0, 0, 1, 0, 0, 0, 2}};
  for (const std::vector<int>& counts : layouts) {
    // Loading without parameters empties the scenes the previous layout left, which the counts
    // below rely on.
    TKelvoViraProInputMarloAgent* agent = Load(Unit, {});
    std::vector<std::vector<std::pair<int, int>>> expected(8);
    for (size_t s = 0; s < counts.size(); ++s)
      for (int c = 0; c < counts[s]; ++c) {
        TViraSceneCommand* command = Unit->Scenes->GetItem(int(s))->Commands->Add();
        command->SetGroup(Group(56, c + 1));
        // Scenes use the same groups, so the level has to tell them apart: scene 8 of the last
        // layout holds 70 and 71 for groups 1 and 2. A command that lands in the wrong scene then
        // fails the comparison.
        command->SetLevel(int(s) * 10 + c);
        expected[s].emplace_back(c + 1, int(s) * 10 + c);
      }
    ASSERT_FALSE(Unit->IsSceneLearnCompatible());
    // Both texts have to be taken before the next load, which replaces the scenes they are made
    // from.
    const std::string table = Written(agent, "SceneTable");
    const std::string pointers = Written(agent, "SceneTablePointer");
    Load(Unit, {{"SceneTable", table}, {"SceneTablePointer", pointers}});
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(SceneContent(n), expected[size_t(n) - 1]) << counts.size() << " scene " << n;
  }
}

TEST_F(ViraProAgent, EditedScenesAreWrittenBackInTheLearnCompatibleLayout) {
  TKelvoViraProInputMarloAgent* agent =
      Load(Unit, {{"SceneTable", "1 100 2 0 255 255"}, {"SceneTablePointer", "162 182 202 222 255 255 255 255"}});
  // Left alone, the store goes back as it was read.
  EXPECT_EQ(Written(agent, "SceneTablePointer"), "162 182 202 222 255 255 255 255");
  EXPECT_EQ(Written(agent, "SceneTable"), "1 100 2 0 255 255");
  // One changed level is enough to have the whole store rebuilt, pointers included. The rebuilt
  // texts are in hex, which tells them from the decimal ones kept from the load.
  Unit->Scenes->ItemByNumber(1)->Commands->GetItem(1)->SetLevel(5);
  // The same addresses as were read, 162, 182, 202 and 222. They lie 20 bytes apart, room for ten
  // commands of two bytes, and the other four scenes get 0xff.
  EXPECT_EQ(Written(agent, "SceneTablePointer"), "0xa2 0xb6 0xca 0xde 0xff 0xff 0xff 0xff");
  const std::string table = Written(agent, "SceneTable");
  EXPECT_EQ(table.substr(0, 25), "0x01 0x64 0x02 0x05 0xff ");
  // Four scenes of 20 bytes make 80 values of five characters, less the blank after the last. The
  // table is written in full although six values were read.
  EXPECT_EQ(table.size(), 80u * 5 - 1);
}

TEST_F(ViraProAgent, ASceneModifyKeyShowsTheRampItWasLoadedWithAndWritesItBack) {
  // The four commands of a "Soft Up" key, as the model makes them.
  Key(2)->SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfSoftUp));
  // Taken from the model, so that the test holds no command codes of its own. The array index
  // doubles as the key press stage, so the order must stay just pressed, short release, long
  // press, long release.
  std::string commands[4];
  for (int stage = 0; stage < 4; ++stage)
    commands[stage] = Key(2)->GetMicroFunctionAsHexString(static_cast<TKeyPressStage>(stage)) + " 0 0 0 0 0 0 0";
  // Key 1 gets the commands made on key 2. The selector of 1 turns what would be an ordinary soft
  // up key into a scene modify key.
  TKelvoViraProInputMarloAgent* agent = Load(Unit, {{"SceneKeySelector", "1 0 0 0 0 0 0 0"},
                                                    {"JPCommand", commands[0]},
                                                    {"SRCommand", commands[1]},
                                                    {"LPCommand", commands[2]},
                                                    {"LRCommand", commands[3]}});
  ASSERT_TRUE(Key(1)->GetIsSceneModifyKey());
  TKeyMacroFunctionTemplate* ramp = ViraKeyExtension(Key(1))->GetSceneRampMacroFunctionTemplate();
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->GetFunctionType(), kfSoftUp);
  // Cuts out key 1's value, as a written parameter lists the keys one after another.
  auto first = [](const std::string& Text) { return Text.substr(0, Text.find(' ')); };
  EXPECT_EQ(first(Written(agent, "SRCommand")), first(commands[1]));

  // Another ramp chosen for it goes to the unit.
  ViraKeyExtension(Key(1))->SetSceneRampMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfSoftDown));
  // The ramp of a scene modify key is the key's own macro function, so choosing another ramp
  // changes that function while the key keeps its scene role.
  EXPECT_EQ(Key(1)->GetMacroFunction()->GetFunctionType(), kfSoftDown);
  EXPECT_TRUE(Key(1)->GetIsSceneModifyKey());
  EXPECT_EQ(first(Written(agent, "SRCommand")), Key(1)->GetMicroFunctionAsHexString(kpsShortRelease));
  EXPECT_NE(first(Written(agent, "SRCommand")), first(commands[1]));
}

TEST_F(ViraProAgent, ASceneRecallKeyGetsItsSceneTriggerLevelAndRate) {
  TKelvoViraProInputMarloAgent* agent = Load(Unit, RecallKey);
  TInputKeyExtensionVira* extension = ViraKeyExtension(Key(1));
  EXPECT_TRUE(Key(1)->GetIsSceneInvokeKey());
  // The indicator's block assignment holds the scene for a recall key, counted from 0: 1 is scene
  // 2.
  EXPECT_EQ(extension->GetScene(), Unit->Scenes->ItemByNumber(2));
  ASSERT_NE(extension->GetSceneTriggerLevel(), nullptr);
  // The trigger level is split over two commands, the upper half in LPCommand and the lower in
  // LRCommand: 3 * 16 + 7 = 55. SRCommand carries the rate, here 4 for 20 seconds.
  EXPECT_EQ(extension->GetSceneTriggerLevel()->GetAddressAsInteger(), 55);
  EXPECT_EQ(Unit->GetControlAppGroup(), FindGroup(202, 4));
  // The level has to belong to the control group, because the key triggers its scene through that
  // group.
  EXPECT_NE(FindGroup(202, 4)->Levels->IndexOf(extension->GetSceneTriggerLevel()), -1);
  EXPECT_EQ(extension->GetSceneRampRate(), rr20Seconds);
  EXPECT_FALSE(Key(2)->GetIsSceneKey());

  // Left alone, the key's commands go back as the unit wrote them.
  EXPECT_EQ(Written(agent, "JPCommand"), RecallKey.at("JPCommand"));
  EXPECT_EQ(Written(agent, "SRCommand").substr(0, 2), "4 ");
  EXPECT_EQ(Written(agent, "LPCommand").substr(0, 2), "3 ");
  EXPECT_EQ(Written(agent, "LRCommand").substr(0, 2), "7 ");
  EXPECT_EQ(Written(agent, "SceneKeySelector"), "1 0 0 0 0 0 0 0");
  EXPECT_EQ(Written(agent, "IndicatorBlockAssignment").substr(0, 2), "1 ");
  EXPECT_EQ(Written(agent, "ControlAppGroupAddress"), "4");
  // After a save the scene keys' levels are read afresh.
  Unit->ActionSelectorsLoaded = true;
  // Called for the save it runs; the text is of no interest here.
  Written(agent, "SceneKeySelector");
  EXPECT_FALSE(Unit->ActionSelectorsLoaded);

  // Without a trigger level the key sends level 255 of the control group.
  extension->SetSceneTriggerLevel(nullptr);
  // No trigger level is written as 255, which splits into 15 and 15.
  EXPECT_EQ(Written(agent, "LPCommand").substr(0, 3), "15 ");
  EXPECT_EQ(Written(agent, "LRCommand").substr(0, 3), "15 ");
}

TEST_F(ViraProAgent, UnitSettingsOfTheViraProGeneration) {
  TKelvoViraProInputMarloAgent* agent = Load(Unit, {{"Application", "56 57"},
                                                    {"SecondApplicationBlocks", "5"},
                                                    {"IRBank", "2"},
                                                    {"DisableIR", "1"},
                                                    {"KeyDisableGroup", "9"},
                                                    {"CorridorLinkEnable", "1"},
                                                    {"CorridorMasterGroup", "30"},
                                                    {"CorridorGroupBlock", "2"},
                                                    {"CorridorOfficeGroupBlock", "9"},
                                                    {"JoinPrimaryApplication", "57"},
                                                    {"NightlightColour", "1"},
                                                    {"TimerDuration", "12"},
                                                    {"IndicatorPressedLevel", "5"},
                                                    {"ControlAppGroupAddress", "$FF"}});
  std::vector<int> secondary;
  for (int b = 1; b <= 8; ++b)
    if (Block(b)->GetSecondaryApplication()) secondary.push_back(b);
  // The parameter is a bit mask with block 1 in the lowest bit: 5 is 1 + 4, blocks 1 and 3.
  EXPECT_EQ(secondary, (std::vector<int>{1, 3}));
  EXPECT_EQ(Unit->GetInfraredBankP(), irPBankEF);
  // DisableIR takes away one of the two infrared protocols; the other stays on.
  EXPECT_FALSE(Unit->GetInfraredNorvane());
  EXPECT_TRUE(Unit->GetInfraredNEC());
  EXPECT_EQ(Unit->GetKeyDisableGroup(), FindGroup(56, 9));
  // The unit counts blocks from 0, so its 2 is block 3.
  EXPECT_EQ(Unit->GetCorridorLinkCorridorBlock(), Block(3));
  EXPECT_EQ(Block(3)->GetTimerMin(), 2);
  // Index 9 is past the eight blocks. It does not stop the load but leaves the office block unset,
  // and that is written as -1 further down.
  EXPECT_EQ(Unit->GetCorridorLinkOfficeBlock(), nullptr);
  EXPECT_EQ(Unit->GetJoinPrimaryApplication()->GetAddressAsInteger(), 57);
  EXPECT_EQ(Unit->GetNightlightColour(), ncBlue);
  EXPECT_EQ(Unit->GetKeyPressBrightnessDuration(), 12);
  EXPECT_EQ(Unit->GetControlAppGroup(), FindGroup(202, 255));

  EXPECT_EQ(Written(agent, "SecondApplicationBlocks"), "5");
  EXPECT_EQ(Written(agent, "IRBank"), "2");
  EXPECT_EQ(Written(agent, "CorridorOfficeGroupBlock"), "-1");
  EXPECT_EQ(Written(agent, "CorridorGroupBlock"), "2");
  // The value was read into the unit above, but this agent does not send it back.
  EXPECT_EQ(Written(agent, "JoinPrimaryApplication"), "(not written)");
  // Only Brisa units keep a nightlight colour.
  EXPECT_EQ(Written(agent, "NightlightColour"), "(not written)");
  // $FF is read as hex 255, and since the group was not changed it goes back in the same notation.
  EXPECT_EQ(Written(agent, "ControlAppGroupAddress"), "$FF");
}

TEST_F(ViraProAgent, TheTimerFlashTravelsInvertedAsDisableTimerFlash) {
  for (const auto& [parameter, enabled] : {std::pair{"1", false}, std::pair{"0", true}}) {
    TKelvoViraProInputMarloAgent* agent = Load(Unit, {{"DisableTimerFlash", parameter}});
    EXPECT_EQ(Unit->TimerFlashEnabled->AsBoolean(), enabled) << parameter;
    // Setting the opposite of what was loaded makes the save do the inversion itself: from "1" the
    // flash loads as off, is switched on here, and the parameter must turn false.
    Unit->TimerFlashEnabled->SetAsBoolean(!enabled);
    // Runs the save, after which the agent's own parameter can be read.
    Written(agent, "DisableTimerFlash");
    EXPECT_EQ(agent->DisableTimerFlash->AsBoolean(), enabled) << parameter;
  }
}

TEST_F(ViraProAgent, ValuesTheModelCannotHoldStopTheLoadWithAFormatError) {
  // Most cases lie one step outside the range: IndicatorFunction goes up to 3, PrimaryColour up to
  // 1, scene indexes up to 7. The selector with 14 in JPCommand makes key 1 a recall key, so that
  // its assignment is read as a scene and LPCommand as half a trigger level, which ends at 15.
  const TParameters cases[] = {
      {{"IndicatorFunction", "0 4"}},
      {{"PrimaryColour", "1 2"}},
      {{"IRBank", "4"}},
      {{"SceneKeySelector", "1"}, {"JPCommand", "14"}, {"IndicatorBlockAssignment", "8"}},
      {{"SceneKeySelector", "1"}, {"JPCommand", "14"}, {"IndicatorBlockAssignment", "-2"}},
      {{"SceneKeySelector", "1"}, {"JPCommand", "14"}, {"LPCommand", "16"}},
      {{"ControlAppGroupAddress", "300"}}};
  for (const TParameters& parameters : cases) {
    // The map is sorted by name, so a failing case is labelled with its alphabetically first
    // parameter, which need not be the faulty one.
    EXPECT_THROW(Load(Unit, parameters), EMarloUnitParameterFormatError) << parameters.begin()->first;
  }
  // Index -1 is how the unit names the first scene.
  TParameters first = RecallKey;
  // The one negative index that is accepted; -2 is among the errors above.
  first["IndicatorBlockAssignment"] = "-1";
  Load(Unit, first);
  EXPECT_EQ(ViraKeyExtension(Key(1))->GetScene(), Unit->Scenes->ItemByNumber(1));
}

TEST_F(ViraProAgent, IndicatorsOfTheStandardRangeUseTheFourStateFunction) {
  TKelvoViraProInputMarloAgent* agent = Load(Unit, {{"IndicatorFunction", "3 1"}, {"PrimaryColour", "1 0"}});
  EXPECT_EQ(ViraIndicatorExtension(Key(1))->GetVira4IndicatorFunction(), isN4DualStatusAndTimer);
  EXPECT_EQ(ViraIndicatorExtension(Key(1))->GetOnColor(), icOrange);
  // On this range 1 is orange and 0 is blue.
  EXPECT_EQ(ViraIndicatorExtension(Key(2))->GetOnColor(), icBlue);
  // Unedited, the lists go back at the length read.
  EXPECT_EQ(Written(agent, "IndicatorFunction"), "3 1");
  EXPECT_EQ(Written(agent, "PrimaryColour"), "1 0");
  ViraIndicatorExtension(Key(2))->SetOnColor(icOrange);
  // An edit brings the list to its full eight values, and the keys that the short list did not
  // cover are written as blue.
  EXPECT_EQ(Written(agent, "PrimaryColour"), "1 1 0 0 0 0 0 0");
}

TEST_F(CalderAgent, CalderUnitsAreBlueAndKeepTheirNightlightOnTheOtherKey) {
  TKelvoViraInputMarloAgent* agent =
      Load(Unit, {{"PrimaryColour", "0 7"}, {"IndicatorFunction", "2 1"}, {"EnableNightlightOnPA6", "1"}});
  // Key 2's colour 7 loads without an error here, whereas the Vira-pro agent refuses a 2.
  EXPECT_EQ(ViraIndicatorExtension(Key(1))->GetOnColor(), icBlue);
  EXPECT_EQ(ViraIndicatorExtension(Key(1))->GetVira3IndicatorFunction(), isN3StatusAndTimer);
  // EnableNightlightOnPA6 runs opposite to the model: 1 means the unit's nightlight is off.
  EXPECT_FALSE(Unit->GetNightlightEnabled());
  Unit->SetNightlightEnabled(true);
  // Switching the nightlight on clears the PA6 flag and sets the PCx one, so the two have to be
  // written as a pair.
  EXPECT_EQ(Written(agent, "EnableNightlightOnPA6"), "0");
  EXPECT_EQ(Written(agent, "EnableNightlightOnPCx"), "1");
  EXPECT_EQ(Written(agent, "EnableNightlight"), "0");
  EXPECT_EQ(Written(agent, "EnableNightlightControl"), "(not written)");
  // The colours the model holds as blue go back as read.
  EXPECT_EQ(Written(agent, "PrimaryColour"), "0 7");
  EXPECT_EQ(Written(agent, "IRBank"), "(not written)");
  Load(Unit, {{"EnableNightlightOnPCx", "1"}, {"EnableNightlightOnPA6", "0"}});
  EXPECT_TRUE(Unit->GetNightlightEnabled());
  // The three-state function has no fourth value.
  EXPECT_THROW(Load(Unit, {{"IndicatorFunction", "3"}}), EMarloUnitParameterFormatError);
}

TEST_F(LabelAgent, AKeyMadeASceneKeyShowsLabelFlavourOneAndALoadedOneKeepsItsOwn) {
  // Starts from a flavour other than 1, so that the change made by the scene function can be seen.
  ViraKeyExtension(Key(1))->SetLabelFlavour(3);
  Key(1)->SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfScene));
  EXPECT_EQ(ViraKeyExtension(Key(1))->GetLabelFlavour(), 1);

  TParameters recall = RecallKey;
  recall["LabelFlavourLSB"] = "1 0 0 0 0 0 0 0";
  Load(Unit, recall);
  ASSERT_TRUE(Key(1)->GetIsSceneInvokeKey());
  // A low bit of 1 is flavour 2. The load also makes key 1 a scene key, but must not reset its
  // flavour to 1 as choosing the function does, or the unit's label choice would be lost.
  EXPECT_EQ(ViraKeyExtension(Key(1))->GetLabelFlavour(), 2);
}

TEST_F(LabelAgent, DisplaySettingsAndLabelFlavours) {
  // The load depends on the firmware version, so it is set first.
  Unit->SetFirmwareVersion("2.0.00");
  TKelvoDynamicLabelInputMarloAgent* agent = Load(Unit, {{"IndicatorMode", "3"},
                                                         {"TimerDuration", "5"},
                                                         {"EnablePageFallback", "1"},
                                                         {"HideClock", "1"},
                                                         {"KeyDisableGroup", "12"},
                                                         {"EnableNightlight", "0"},
                                                         {"LabelFlavourLSB", "1 5 0"},
                                                         {"LabelFlavourMSB", "1 0 1"}});
  // Mode 3 loads as always on and is written as 2: the save puts out the model's own number, not
  // the one read.
  EXPECT_EQ(Unit->GetIndicatorMode(), dlmAlwaysOn);
  EXPECT_TRUE(Unit->GetEnablePageFallback());
  EXPECT_FALSE(Unit->GetShowClock());
  // EnableNightlight is inverted for this unit, as HideClock is: 0 means forced.
  EXPECT_TRUE(Unit->GetNightlightForced());
  EXPECT_EQ(Unit->GetKeyDisableGroup(), FindGroup(56, 12));
  // A flavour is 1 + low bit + 2 * high bit, so key 1 has 1 + 1 + 2 = 4 and key 3 has 1 + 0 + 2 =
  // 3. Key 2's low value of 5 counts as 1 and is written back as 1.
  EXPECT_EQ(ViraKeyExtension(Key(1))->GetLabelFlavour(), 4);
  EXPECT_EQ(ViraKeyExtension(Key(2))->GetLabelFlavour(), 2);
  EXPECT_EQ(ViraKeyExtension(Key(3))->GetLabelFlavour(), 3);
  EXPECT_EQ(Written(agent, "IndicatorMode"), "2");
  EXPECT_EQ(Written(agent, "LabelFlavourLSB"), "1 1 0 0 0 0 0 0");
  EXPECT_EQ(Written(agent, "LabelFlavourMSB"), "1 0 1 0 0 0 0 0");
  EXPECT_EQ(Written(agent, "HideClock"), "1");
  EXPECT_EQ(Written(agent, "EnableNightlight"), "0");
  EXPECT_EQ(Written(agent, "EnableNightlightOnPA6"), "(not written)");
  EXPECT_EQ(Written(agent, "PrimaryColour"), "(not written)");
  EXPECT_EQ(Written(agent, "IDBacklightIllumination"), "(not written)");

  Load(Unit, {{"IndicatorMode", "7"}, {"TimerDuration", "0"}, {"EnablePageFallback", "1"},
              {"EnableIndicatorPressedLevel", "1"}});
  // Mode 7 is taken as normal and written as 1 without a format error, unlike the out-of-range
  // settings of the Vira-pro agent.
  EXPECT_EQ(Unit->GetIndicatorMode(), dlmNormal);
  // With a timer duration of 0 in this load, a page fallback of 1 comes out as off, although the
  // same 1 was taken over above.
  EXPECT_FALSE(Unit->GetEnablePageFallback());
  EXPECT_FALSE(Unit->GetEnableIndicatorPressed());
  EXPECT_EQ(Written(Agents.back(), "IndicatorMode"), "1");
}

TEST_F(LabelAgent, IndicatorsFollowTheFirstBlockOfTheirKey) {
  // Block allocation is a bit mask per key: 4 is block 3 for key 1, and 1 is block 1 for key 2.
  TKelvoDynamicLabelInputMarloAgent* agent =
      Load(Unit, {{"BlockAllocation", "4 1 0 0 0 0 0 0"}, {"IndicatorBlockAssignment", "7 7 7 7 7 7 7 7"}});
  // Unedited, the unit's own assignment goes back; once a key's blocks
  // change, each indicator takes its key's first block (key 3 had none).
  EXPECT_EQ(Written(agent, "IndicatorBlockAssignment"), "7 7 7 7 7 7 7 7");
  Key(3)->AddBlockByNumber(5);
  // Indexes count from 0: block 3 gives 2, block 1 gives 0 and the new block 5 gives 4. Keys 4 to
  // 8 have no block and take their own position, 3 to 7.
  EXPECT_EQ(Written(agent, "IndicatorBlockAssignment"), "2 0 4 3 4 5 6 7");
}

TEST_F(LabelAgent, BlocksStayOnThePrimaryApplicationBeforeFirmwareTwo) {
  const std::pair<const char*, int> cases[] = {{"1.9.9", 0}, {"2.0.00", 5}};
  for (const auto& [firmware, mask] : cases) {
    // Has to come before the load, which decides by the version whether the mask of 5 is taken
    // over.
    Unit->SetFirmwareVersion(firmware);
    TKelvoDynamicLabelInputMarloAgent* agent =
        Load(Unit, {{"Application", "56 57"}, {"SecondApplicationBlocks", "5"}});
    EXPECT_EQ(Block(1)->GetSecondaryApplication(), mask != 0) << firmware;
    // Older firmware gets 0 back, not the 5 that was read, so the save agrees with blocks that
    // stayed on the primary application.
    EXPECT_EQ(Written(agent, "SecondApplicationBlocks"), IntToStr(mask)) << firmware;
  }
}
