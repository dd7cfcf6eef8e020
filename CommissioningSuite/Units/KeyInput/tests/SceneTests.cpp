// Scenes and the scene units: level and percent in step, live scenes, the
// scene key unit's 18-byte tables and the scene controller's parameters.
#include <string>
#include <vector>

#include "Commands/MarloObjectExceptions.h"
#include "KeyInputTestSupport.h"
#include "QVA_Exception.h"
#include "QVA_TCustomSceneMarloAgent.h"
#include "QVA_TCustomSceneUnit.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"

using namespace busmodel;

namespace {

// Checks how scenes live in the unit's model and how an agent turns them into parameter texts and
// back, for a scene key unit and for a scene controller. Data goes one of two ways: a test edits
// commands and reads what a save would write, or Load fills the unit from texts and the getters
// are checked. The helpers number scenes and commands from 1, the collections beneath them from 0.
// The agent works on the same unit the test edits, so the order of loads, edits and writes within
// a test matters.
class SceneKey : public TKeyInputAgentTest<TPADCUE4, TCustomSceneKeyMarloAgent> {
protected:
 TSceneCommand* Command(int Scene, int Number) {
   return Unit->Scenes->GetItem(Scene - 1)->Commands->GetItem(Number - 1);
 }
  // Clears the ramp rate besides setting 255 or 0, because tests reuse commands that an earlier
  // Ramp has given a rate.
  void Turn(int Number, int32_t GroupAddress, bool On) {
    Command(1, Number)->SetGroup(Group(56, GroupAddress));
    Command(1, Number)->SetRampRate(rrNone);
    Command(1, Number)->SetLevel(On ? 255 : 0);
  }
  // Makes the form that takes three bytes in the table, rate code, group and level: 12 seconds,
  // group 5 and level 128 become "26 5 128".
  void Ramp(int Number, int32_t GroupAddress, int32_t Level, TKelvoRampRate Rate) {
    Command(1, Number)->SetGroup(Group(56, GroupAddress));
    Command(1, Number)->SetRampRate(Rate);
    Command(1, Number)->SetLevel(Level);
  }
  // Scene 1's table and size as a save writes them.
  std::pair<std::string, std::string> Saved() {
    // BeforeSaveProgrammingInformation moves the model into the parameters, so it has to run
    // before the two texts are read. SceneSize carries one byte count per scene, hence its four
    // numbers.
    auto* agent = AgentFor(Unit, {});
    agent->BeforeSaveProgrammingInformation();
    return {agent->SceneTable[0]->GetAsString(), agent->SceneSize->GetAsString()};
  }
};

// A unit of five scenes. Commands 1 to 3 are the primary groups, which the scenes have in common;
// from command 4 on come the secondary groups, which belong to one scene. Scenes are triggered by
// levels of a group in the application that Control() returns.
class SceneController : public TKeyInputAgentTest<TCUECT5, TCustomSceneControllerMarloAgent> {
protected:
 TSceneCommand* Command(int Scene, int Number) {
   return Unit->Scenes->GetItem(Scene - 1)->Commands->GetItem(Number - 1);
 }
  TKELVOApplication* Control() { return Network->GetTriggerControlApplication(); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Scene model

TEST(QuillRampRates, ControllerRatesAndTheirBusRates) {
  // The controller numbers a handful of rates of its own, and 5 stands for a custom one; a number
  // outside them, such as 6, throws.
  EXPECT_EQ(IntegerToQuillRampRate(255), drr4Seconds);
  EXPECT_EQ(IntegerToQuillRampRate(5), drrCustom);
  EXPECT_THROW(IntegerToQuillRampRate(6), Exception);
  // The second argument is the rate to use when the first is custom. A fixed rate ignores it.
  EXPECT_EQ(QuillRampRateToKelvoRampRate(drr60Seconds, rr90Seconds), rr60Seconds);
  EXPECT_EQ(QuillRampRateToKelvoRampRate(drrCustom, rr90Seconds), rr90Seconds);
  EXPECT_EQ(QuillRampRateToInteger(drr600Seconds), 4);
  // A rate the controller has no number for travels in two parts: 8 seconds is 5 (custom) plus
  // custom rate 2. For 12 seconds the controller's own number 2 is enough and the custom part is
  // 0, so a 2 means different rates in the two parameters.
  EXPECT_EQ(SceneControllerRampRate(rr8Seconds), 5);
  EXPECT_EQ(SceneControllerCustomRampRate(rr8Seconds), 2);
  EXPECT_EQ(SceneControllerRampRate(rr12Seconds), 2);
  EXPECT_EQ(SceneControllerCustomRampRate(rr12Seconds), 0);
}

TEST_F(SceneKey, LevelAndPercentStayInStep) {
  TSceneCommand* command = Command(1, 1);
  command->SetLevelAsPercent(50);
  // Half of 255 is 127.5 and is cut to 127, yet 127 must read as 50 again, or the percentage would
  // drift on being set and read.
  EXPECT_EQ(command->GetLevel(), 127);
  EXPECT_EQ(command->GetLevelAsPercent(), 50);
  // Level to percent goes up to the next whole number: 127 is 49.8 percent and shows 50, 1 is 0.4
  // percent and shows 1, so a level just above off does not look like off.
  const std::pair<int, int> levels[] = {{127, 50}, {255, 100}, {0, 0}, {1, 1}};
  for (auto [level, percent] : levels) {
    command->SetLevel(level);
    EXPECT_EQ(command->GetLevelAsPercent(), percent) << level;
  }
}

TEST_F(SceneKey, ScenesAreSizedFoundAndCounted) {
  ASSERT_EQ(Unit->Scenes->GetCount(), 4);
  EXPECT_EQ(Command(4, 9)->GetParentScene(), Unit->Scenes->GetItem(3));
  std::string text;
  Unit->Scenes->GetItem(1)->GetDefaultRepresentation(text);
  EXPECT_EQ(text, "Scene 2");
  // A scene is empty when it has no commands at all. These four hold nine each, and count as used
  // although no group has been chosen yet.
  EXPECT_EQ(Unit->Scenes->FindEmptyScene(), nullptr);
  EXPECT_EQ(Unit->Scenes->GetCountCommandsInLargestScene(), 9);
  EXPECT_NO_THROW(Unit->Scenes->AddUntilCount(4));
  // The count may be met already, which changes nothing, but a count below the present one is
  // refused: scenes are not removed this way.
  EXPECT_THROW(Unit->Scenes->AddUntilCount(3), EAssertionFailed);

  TSceneCollection* loose = Unit->Scenes;
  TScene* extra = loose->Add();
  EXPECT_EQ(loose->FindEmptyScene(), extra);
  EXPECT_EQ(loose->GetCountUsedScenes(), 4);
  // A command without a group of its own holds the application's group 255.
  EXPECT_TRUE(loose->GetItem(0)->Commands->GroupExists(FindGroup(56, 255)));
  EXPECT_FALSE(loose->GetItem(0)->Commands->GroupExists(nullptr));
}

TEST_F(SceneKey, ALiveSceneSendsItsLevelsUntilSwitchedOff) {
  TKelvoGroup* hall = Group(56, 5);
  Command(1, 1)->SetGroup(hall);
  Command(1, 1)->SetLevel(100);
  // Setting a level in a scene that is not live leaves the group's target alone.
  EXPECT_NE(hall->GetTargetLevel()->GetValue(), 100);
  TScene* scene = Unit->Scenes->GetItem(0);
  scene->SetLiveGroups(true);
  // Going live sends the levels the scene already holds, without waiting for the next edit.
  EXPECT_EQ(hall->GetTargetLevel()->GetValue(), 100);
  Command(1, 1)->SetLevel(200);
  EXPECT_EQ(hall->GetTargetLevel()->GetValue(), 200);
  Unit->Scenes->ClearAllLiveGroups();
  Command(1, 1)->SetLevel(10);
  // Switching off stops further sending but does not restore anything: the group stays at the last
  // level sent, 200.
  EXPECT_EQ(hall->GetTargetLevel()->GetValue(), 200);
}

// ---------------------------------------------------------------------------
// Scene key unit

TEST_F(SceneKey, CommandsTakeTheirTwoOrThreeBytes) {
  Turn(1, 5, true);
  Turn(2, 5, false);
  Ramp(3, 5, 128, rr12Seconds);
  // On is 121, off is 1 and a 12 second ramp is 26, each followed by the group, and the ramp by
  // its level too. That makes 2 + 2 + 3 = 7 bytes; the rest of the 18 are zero.
  EXPECT_EQ(Saved(), (std::pair<std::string, std::string>{"121 5 1 5 26 5 128 0 0 0 0 0 0 0 0 0 0 0", "7 0 0 0"}));
}

TEST_F(SceneKey, TablesFillUpAndWhatDoesNotFitIsLeftOut) {
  for (int n = 1; n <= 9; ++n) Turn(n, n, true);
  EXPECT_EQ(Saved().second, "18 0 0 0");
  for (int n = 1; n <= 6; ++n) Ramp(n, n, 10, rr4Seconds);
  // Six ramps of three bytes fill the 18 bytes exactly, so the last three commands must give up
  // their groups to take no part.
  for (int n = 7; n <= 9; ++n) Command(1, n)->SetGroup(nullptr);
  EXPECT_EQ(Saved().second, "18 0 0 0");
  // After eight turns a ramp no longer fits, but a ninth turn does.
  for (int n = 1; n <= 8; ++n) Turn(n, n, true);
  Ramp(9, 9, 10, rr4Seconds);
  // Eight turns take 16 bytes and a ramp would need 19, so it is left out whole, not cut short.
  EXPECT_EQ(Saved().second, "16 0 0 0");
  Turn(9, 9, true);
  EXPECT_EQ(Saved().second, "18 0 0 0");
}

TEST_F(SceneKey, CommandsWithoutAGroupTakeNoRoom) {
  Turn(1, 255, true);
  Turn(3, 6, true);
  // Group 255 counts as no group, so command 1 is passed over like the untouched command 2.
  // Command 3 moves to the front of the table: a command's position in its scene is not stored.
  EXPECT_EQ(Saved(), (std::pair<std::string, std::string>{"121 6 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "2 0 0 0"}));
}

TEST_F(SceneKey, TablesAreReadCommandByCommandSkippingStrayBytes) {
  // Scene 1's four bytes are two turns, and 9 and 121 both read as level 255. In scene 2 the zeros
  // are stepped over until 26 opens a ramp and takes the two bytes after it. Hex and decimal may
  // be mixed in one text.
  Load(Unit, {{"SceneSize", "4 6 0 0"}, {"Scene1Table", "9 3 121 7"}, {"Scene2Table", "0 0 26 0x05 128 0"}});
  EXPECT_EQ(Command(1, 1)->GetGroup(), FindGroup(56, 3));
  EXPECT_EQ(Command(1, 1)->GetLevel(), 255);
  EXPECT_EQ(Command(1, 2)->GetGroup(), FindGroup(56, 7));
  EXPECT_EQ(Command(1, 2)->GetLevel(), 255);
  EXPECT_EQ(Command(1, 3)->GetGroup(), FindGroup(56, 255));
  EXPECT_EQ(Command(2, 1)->GetGroup(), FindGroup(56, 5));
  EXPECT_EQ(Command(2, 1)->GetLevel(), 128);
  EXPECT_EQ(Command(2, 1)->GetRampRate(), rr12Seconds);
  EXPECT_TRUE(TCustomSceneKeyUnit::CommandIsTurn(Command(1, 1)));
  EXPECT_FALSE(TCustomSceneKeyUnit::CommandIsTurn(Command(2, 1)));
}

TEST_F(SceneKey, AnOversizedTableFillsTheScenesCommandsAndNoMore) {
  // Eleven pairs come in for a scene of nine commands; the last two are dropped without an error,
  // and the leading blanks are not taken for values.
  EXPECT_NO_THROW(Load(
      Unit,
      {{"SceneSize", "40"}, {"Scene1Table", std::string(20, ' ') + "9 1 9 2 9 3 9 4 9 5 9 6 9 7 9 8 9 9 9 10 9 11"}}));
  EXPECT_EQ(Command(1, 9)->GetGroup(), FindGroup(56, 9));
  EXPECT_THROW(Load(Unit, {{"SceneSize", "4"}, {"Scene1Table", "9 3 x 7"}}), EMarloUnitParameterFormatError);
}

// ---------------------------------------------------------------------------
// Scene controller

TEST_F(SceneController, MasterOffRateAndFallbackAreWrittenInTheControllersForms) {
  auto* agent =
      Load(Unit, {{"IlluminationFallback", "2"}, {"MasterOffRampRate", "5"}, {"MasterOffCustomRampRate", "2"}});
  EXPECT_EQ(Unit->GetIndicatorFallback(), ifHalf);
  EXPECT_EQ(Unit->GetMasterOffRampRate(), rr8Seconds);
  EXPECT_EQ(Written(agent, "IlluminationFallback"), "2");
  EXPECT_EQ(Written(agent, "MasterOffRampRate"), "5");
  EXPECT_EQ(Written(agent, "MasterOffCustomRampRate"), "2");
  // A switch to a rate with its own number must also reset the custom part, or the old 2 would
  // stay behind.
  Unit->SetMasterOffRampRate(rr12Seconds);
  EXPECT_EQ(Written(agent, "MasterOffRampRate"), "2");
  EXPECT_EQ(Written(agent, "MasterOffCustomRampRate"), "0");

  agent = Load(Unit, {{"IlluminationFallback", "3"}});
  EXPECT_EQ(Unit->GetIndicatorFallback(), ifQuarter);
  EXPECT_EQ(Written(agent, "IlluminationFallback"), "3");
  // Fallback numbers end at 3 and rate numbers at 5, and the next number up stops the load instead
  // of falling back to a default.
  EXPECT_THROW(Load(Unit, {{"IlluminationFallback", "4"}}), EMarloUnitParameterFormatError);
  EXPECT_THROW(Load(Unit, {{"MasterOffRampRate", "6"}}), EMarloUnitParameterFormatError);
}

TEST_F(SceneController, ScenesShareTheirPrimaryGroupsAndFollowTheControlGroup) {
  Command(1, 2)->SetGroup(Group(56, 9));
  // Setting a primary group in scene 1 sets it in the other four scenes as well. Command 4 of
  // scene 2 is secondary and keeps group 255.
  for (int s = 2; s <= 5; ++s) EXPECT_EQ(Command(s, 2)->GetGroup(), FindGroup(56, 9)) << s;
  EXPECT_EQ(Command(2, 4)->GetGroup(), FindGroup(56, 255));

  TKelvoGroup* control = Control()->Groups->FindOrCreateGroupByAddress(3);
  Unit->SetControlAppGroup(control);
  // Choosing a control group gives the five scenes that group's level 255 as their trigger.
  for (int s = 1; s <= 5; ++s)
    EXPECT_EQ(Unit->Scenes->GetItem(s - 1)->GetTriggerLevel(), control->Levels->FindLevelByAddress(255, false));
}

TEST_F(SceneController, ParametersRoundTrip) {
  // Primary levels lie scene after scene, three to a scene: scene 1 gets 255 128 0 and scene 2
  // gets 1 2 3. The secondary table is in triples of rate, group and level, the first of which
  // becomes command 4.
  auto* agent = Load(Unit, {{"ControlAppGroupAddress", "3"},
                            {"SceneTriggerLevel", "1 2 3 4 5"},
                            {"MasterOffTriggerLevel", "9"},
                            {"PrimaryGroupAddress", "10 11 12"},
                            {"PrimaryGroupAddressLevel", "255 128 0 1 2 3"},
                            {"SceneRampRate", "2 9"},
                            {"SceneCustomRampRate", "8"},
                            {"Scene1SecondaryGroupTable", "26 20 100 2 21 0"},
                            {"SecondaryMasterOffEnabled", "0 1"},
                            {"LearnOptionEnabled", "0"},
                            {"LearnMode", "0"}});
  EXPECT_EQ(Unit->GetControlAppGroup(), Control()->Groups->FindGroupByAddress(3, false));
  EXPECT_EQ(Unit->Scenes->GetItem(4)->GetTriggerLevel()->GetAddressAsInteger(), 5);
  EXPECT_EQ(Command(3, 3)->GetGroup(), FindGroup(56, 12));
  EXPECT_EQ(Command(1, 2)->GetLevel(), 128);
  EXPECT_EQ(Command(2, 1)->GetLevel(), 1);
  EXPECT_EQ(Command(1, 1)->GetQuillRampRate(), drr12Seconds);
  // The custom rate 8, read as 90 seconds, is kept beside the controller's own 12 seconds and does
  // not replace it.
  EXPECT_EQ(Command(1, 1)->GetRampRate(), rr90Seconds);
  // Scene 2's rate is none of the six: it keeps its earlier one.
  EXPECT_EQ(Command(2, 1)->GetQuillRampRate(), drrNone);
  EXPECT_TRUE(Command(2, 1)->GetQuillRampRateActive());
  EXPECT_EQ(Command(1, 4)->GetGroup(), FindGroup(56, 20));
  EXPECT_EQ(Command(1, 4)->GetRampRate(), rr12Seconds);
  EXPECT_FALSE(Command(1, 4)->GetMasterOffAllowed());
  EXPECT_TRUE(Command(1, 5)->GetMasterOffAllowed());
  // The list gives flags for commands 4 and 5 alone; a command beyond its end is allowed.
  EXPECT_TRUE(Command(1, 9)->GetMasterOffAllowed());

  EXPECT_EQ(Written(agent, "Application"), "56 202");
  EXPECT_EQ(Written(agent, "ControlAppGroupAddress"), "3");
  EXPECT_EQ(Written(agent, "SceneTriggerLevel"), "1 2 3 4 5");
  EXPECT_EQ(Written(agent, "PrimaryGroupAddress"), "10 11 12");
  EXPECT_EQ(Written(agent, "SceneCustomRampRate"), "8");
  // Scenes left alone go back as read, the short table too.
  EXPECT_EQ(Written(agent, "Scene1SecondaryGroupTable"), "26 20 100 2 21 0");
  EXPECT_EQ(Written(agent, "SecondaryMasterOffEnabled").substr(0, 3), "0 1");
  // An edited scene is written as the model holds its scenes.
  Command(1, 4)->SetLevel(99);
  // The blank after the sixth number shows that the table now runs on past the two commands that
  // were read.
  EXPECT_EQ(Written(agent, "Scene1SecondaryGroupTable").substr(0, 16), "26 20 99 2 21 0 ");
  EXPECT_EQ(Written(agent, "SceneTriggerLevel"), "1 2 3 4 5");
  // The learn option off: the learn settings are not written.
  EXPECT_EQ(Written(agent, "LearnMode"), "(not written)");
  Unit->SetLearnOptionEnabled(true);
  EXPECT_EQ(Written(agent, "LearnMode"), "0");
}

TEST_F(SceneController, ANewPrimaryApplicationMovesSceneGroupsByNumberAsTheHandlerDecides) {
  Command(1, 4)->SetGroup(Group(56, 12));
  // With no handler set, group 12 of the new application takes the place of group 12 of the old
  // one.
  Unit->SetApplicationObject(App(57));
  EXPECT_EQ(Command(1, 4)->GetGroup(), FindGroup(57, 12));
  int asked = 0;
  Unit->OnUnitDecisionCreateApplicationGroups = [&](TKelvoInputUnit*, bool& Create) {
    ++asked;
    Create = false;
  };
  Unit->SetApplicationObject(App(58));
  EXPECT_EQ(asked, 1);
  // When the handler declines, the command is left with a null group, so code that walks scene
  // commands after such a change must allow for that.
  EXPECT_EQ(Command(1, 4)->GetGroup(), nullptr);
  EXPECT_EQ(FindGroup(58, 12), nullptr);
}
