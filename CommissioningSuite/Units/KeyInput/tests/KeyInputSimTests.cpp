// Key input and scene units end to end: the program makes the unit's model
// class from what the server reports, reads its programming with "pp get"
// and writes it back with "pp set", through the family's own registrations.
#include <string>
#include <vector>

#include "KeyInputSimSupport.h"
#include "QVA_TCustomSceneUnit.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TMarloAgentFactory.h"

using namespace agentsim;

namespace {

// Three units for the simulator to serve: key unit 12, scene key unit 20 and scene controller 30.
// Every test starts its own simulator from this text, so a save in one does not reach another.
// Unit 12 also carries GAVBroadcastFlag and InfraRedBank, which a PAD4 does not use, so that a
// save can be seen to leave them out. The expected values below are tied to these entries.
const char* const KeyFixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
unit 12 type=PAD4 fw=1.3.0 serial=100.12 name=HALL
param Application=56
param Project=HOME
param GroupAddress=10 11 255 13 20
param BlockAllocation=5 2 0 8
param JPCommand=0x0D 0x00 0x0B 0x0F
param SRCommand=0x00 0x00 0x00 0x00
param LPCommand=0x00 0x00 0x00 0x00
param LRCommand=0x00 0x00 0x00 0x00
param IndicatorBlockAssignment=0 1 2 3
param IndicatorFunction=2 2 2 0
param IndicatorBrightness=0
param LightIndex=2
param LightLevel=0xFF 0xFF 0x10 0x20 0x30 0x40 0xFF 0xFF
param LightLevelStore1=0 0 0 0
param LightLevelStore2=0 0 0 0
param TimerHighByte=0x01 0x00 0x00 0x00
param TimerLowByte=0x2C 0x00 0x00 0x00
param TimerExpiryCommand=0x00 0x00 0x00 0x00
param RampRate=255 3
param DebounceTime=5
param LongPressTime=20
param EEPROMLevelStore=1
param LearnMode=0
param LearnAnyApp=1
param LearnedFlag=0
param AreaGroupAddress=12
param StatusReportInterval=30
param GAVBroadcastFlag=0
param InfraRedBank=1
unit 20 type=PADCUE4 fw=1.0 serial=100.20 name=SCENES
param Application=56
param Project=HOME
param SceneSize=4 0 0 0
param Scene1Table=9 3 121 7 0 0 0 0 0 0 0 0 0 0 0 0 0 0
param Scene2Table=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
param Scene3Table=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
param Scene4Table=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
param DebounceTime=3
param LongPressTime=20
param AreaGroupAddress=255
param StatusReportInterval=0
param LearnMode=1
param LearnAnyApp=1
param LearnedFlag=1
unit 30 type=CUECT5 fw=1.0 serial=100.30 name=CONTROL
param Application=56 202
param Project=HOME
param AreaGroupAddress=255
param StatusReportInterval=0
param LearnMode=1
param LearnAnyApp=1
param LearnedFlag=1
param DebounceTime=3
param LongPressTime=20
param ControlAppGroupAddress=4
param SceneTriggerLevel=1 2 3 4 5
param MasterOffTriggerLevel=0
param MasterOffRampRate=5
param MasterOffCustomRampRate=2
param SceneRampRate=1 1 2 3 4
param SceneCustomRampRate=0
param PrimaryGroupAddress=10 11 12
param PrimaryGroupAddressLevel=255 255 255 0 0 0 128 128 128 1 2 3 4 5 6
param SecondaryMasterOffEnabled=1 1 1 1 1 1 0 0 0 0 0 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
param Scene1SecondaryGroupTable=26 20 100 2 21 0 2 255 0 2 255 0 2 255 0 2 255 0
param Scene2SecondaryGroupTable=2 255 0 2 255 0 2 255 0 2 255 0 2 255 0 2 255 0
param Scene3SecondaryGroupTable=2 255 0 2 255 0 2 255 0 2 255 0 2 255 0 2 255 0
param Scene4SecondaryGroupTable=2 255 0 2 255 0 2 255 0 2 255 0 2 255 0 2 255 0
param Scene5SecondaryGroupTable=2 255 0 2 255 0 2 255 0 2 255 0 2 255 0 2 255 0
param LongPressTimeStore=40
param ClockGenerationEnabled=0
param EEPROMLevelStoreEnabled=1
param LearnOptionEnabled=0
param SetupModeEnabled=0
param EEPROMChecksumAlarm=1
param IlluminationFallback=2
param NightlightEnabled=1
param InfraredEnabled=0
param ControlAppStatusReportInterval=60
)";

// Gives a key's blocks as numbers counted from 1, for any unit of the family. The key number also
// starts at 1 and must exist on the unit, as the result of the lookup is used without a check.
std::vector<int> BlockNumbers(TCoreKeyInputUnit* Unit, int KeyNumber) {
  TInputKey* key = Unit->InputKeys->ItemByKeyNumber(KeyNumber);
  std::vector<int> numbers;
  for (int i = 0; i < key->GetBlocks()->GetCount(); ++i)
    numbers.push_back(Unit->Blocks->IndexOf(key->GetBlocks()->GetItem(i)) + 1);
  return numbers;
}

}  // namespace

TEST_F(KeyInputSim, AReportedKeyUnitIsReadIntoItsModelAndWrittenBack) {
  StartKeySim("127.0.2.1", KeyFixture);
  // The first request for a reported unit makes the network read its physical units; the cast then
  // confirms that the factory chose the class from the reported type.
  auto* pad = dynamic_cast<TPad4*>(ReportedUnit(12));
  ASSERT_NE(pad, nullptr);

  pad->StorageLoad({"ProgrammingParameters"});

  EXPECT_NE(IndexOf(Commands(), "pp get "), std::string::npos);
  // The allocation 5 is the bits 1 and 4, so key 1 has blocks 1 and 3; the 8 of key 4 is block 4
  // alone.
  EXPECT_EQ(BlockNumbers(pad, 1), (std::vector<int>{1, 3}));
  EXPECT_EQ(BlockNumbers(pad, 4), (std::vector<int>{4}));
  EXPECT_EQ(pad->InputKeys->GetItem(0)->GetMacroFunctionTemplate()->GetDescription(), "On");
  EXPECT_EQ(pad->InputKeys->GetItem(2)->GetMacroFunctionTemplate()->GetDescription(), "On/Off");
  // The high byte 0x01 and the low byte 0x2C make 256 + 44 = 300.
  EXPECT_EQ(pad->Blocks->GetItem(0)->GetTimer(), 300);
  // LightIndex is 2, so the third block reads the entry at place 4, counted from 0, which is 0x30.
  EXPECT_EQ(pad->Blocks->GetItem(2)->GetLightLevel(), 0x30);
  EXPECT_EQ(pad->GetIndicatorBrightnessGroup()->GetAddressAsInteger(), 20);
  EXPECT_EQ(pad->GetAreaGroup()->GetAddressAsInteger(), 12);
  EXPECT_EQ(pad->GetStatusReportInterval(), 30);
  // The learn parameters are inverted: 0 reads as on or learned, and 1 as off.
  EXPECT_TRUE(pad->GetLearnMode());
  EXPECT_FALSE(pad->GetLearnAnyApplication());
  EXPECT_TRUE(pad->GetLearnedFlag());
  EXPECT_EQ(pad->DebounceTime->AsInteger(), 5);

  // The user resets the learned flag and gives key 3 block 3 as well (its
  // group is the unused one, so its indicator goes off).
  pad->SetLearnedFlag(false);
  pad->InputKeys->GetItem(2)->AddBlockByNumber(3);
  // Clearing the log here leaves only the commands of the save, which is what Set searches.
  Sim->ClearReceivedLines();
  pad->StorageSave({"ProgrammingParameters"});

  EXPECT_EQ(Set("LearnedFlag"), "1");
  EXPECT_EQ(Set("LearnMode"), "0");
  // Key 3 had 0 and now holds block 3, whose bit is 4; the other keys keep their masks.
  EXPECT_EQ(Set("BlockAllocation"), "5 2 4 8");
  EXPECT_EQ(Set("GroupAddress"), "10 11 255 13 20");
  // Lists the user left alone go back as the unit wrote them.
  EXPECT_EQ(Set("LightLevel"), "0xFF 0xFF 0x10 0x20 0x30 0x40 0xFF 0xFF");
  // 255 is a rate of 4 seconds the unit keeps as it was written.
  EXPECT_EQ(Set("RampRate"), "255 3");
  EXPECT_EQ(Set("JPCommand"), "0x0D 0x00 0x0B 0x0F");
  // Capabilities a PAD4 lacks are not written.
  EXPECT_EQ(Set("GAVBroadcastFlag"), "(not written)");
  EXPECT_EQ(Set("InfraRedBank"), "(not written)");
  // Set shows what was sent, Stored what the server holds afterwards, so these lines confirm that
  // the values arrived under the right names.
  EXPECT_EQ(Stored(12, "BlockAllocation"), "5 2 4 8");
  EXPECT_EQ(Stored(12, "LearnedFlag"), "1");
  // The third function went from 2 to 0 although the test never set it: it follows from giving key
  // 3 a block with the unused group.
  EXPECT_EQ(Stored(12, "IndicatorFunction"), "2 2 0 0");
}

TEST_F(KeyInputSim, AFunctionNoIndicatorHasStopsTheOpeningWithAFormatErrorAndNothingIsWritten) {
  std::string fixture = KeyFixture;
  // The 25 is the length of the text searched for, and the replacement is equally long. If that
  // line of the fixture changes, find returns npos and replace throws, so the two must be kept
  // alike.
  fixture.replace(fixture.find("IndicatorFunction=2 2 2 0"), 25, "IndicatorFunction=2 7 2 0");
  StartKeySim("127.0.2.2", fixture);
  TKELVOUnit* pad = ReportedUnit(12);
  ASSERT_NE(pad, nullptr);
  EXPECT_THROW(pad->StorageLoad({"ProgrammingParameters"}), EMarloUnitParameterFormatError);
  // The load fails on the 7, as indicator functions end at 3, and the unit's stored programming
  // has not been touched.
  EXPECT_EQ(CountOf(Commands(), "pp set "), 0u);
}

TEST_F(KeyInputSim, TheLearnedFlagAloneIsReadInASessionOfItsOwn) {
  StartKeySim("127.0.2.3", KeyFixture);
  auto* pad = dynamic_cast<TPad4*>(ReportedUnit(12));
  ASSERT_NE(pad, nullptr);
  Sim->ClearReceivedLines();

  pad->StorageLoad({"ParameterLearnedFlag"});

  EXPECT_TRUE(pad->GetLearnedFlag());
  // One copy of the log serves all the searches below, so that the positions can be compared with
  // each other.
  const auto commands = Commands();
  const size_t get = IndexOf(commands, "pp get ");
  ASSERT_NE(get, std::string::npos);
  EXPECT_NE(commands[get].find("LearnedFlag"), std::string::npos) << commands[get];
  // The lock must come before the read and the unlock after it. Had no lock been sent, the search
  // would give npos, the largest value, and the comparison would fail.
  EXPECT_LT(IndexOf(commands, "pp lock"), get);
  EXPECT_NE(IndexOf(commands, "pp unlock", get), std::string::npos);
  // An empty name shows that the session opened for this one read was closed again.
  EXPECT_TRUE(pad->ProgrammingSessionName.empty());
}

TEST_F(KeyInputSim, AReportedSceneKeyUnitReadsAndWritesItsSceneTables) {
  StartKeySim("127.0.2.4", KeyFixture);
  auto* cue = dynamic_cast<TPADCUE4*>(ReportedUnit(20));
  ASSERT_NE(cue, nullptr);

  cue->StorageLoad({"ProgrammingParameters"});

  TSceneCommandCollection* scene1 = cue->Scenes->GetItem(0)->Commands;
  // The 18 numbers of a scene table are nine pairs, each with its group second: 9 3 is the command
  // for group 3 at level 255. A pair of zeros still makes a command, with the unused group 255.
  ASSERT_EQ(scene1->GetCount(), 9);
  EXPECT_EQ(scene1->GetItem(0)->GetGroup()->GetAddressAsInteger(), 3);
  EXPECT_EQ(scene1->GetItem(0)->GetLevel(), 255);
  EXPECT_EQ(scene1->GetItem(1)->GetGroup()->GetAddressAsInteger(), 7);
  EXPECT_EQ(scene1->GetItem(2)->GetGroup()->GetAddressAsInteger(), 255);
  // The time is counted in steps of 16 milliseconds, so 3 is 48.
  EXPECT_EQ(cue->GetDebounceTime(), dt48MSecs);

  scene1->GetItem(1)->SetLevel(0);
  Sim->ClearReceivedLines();
  cue->StorageSave({"ProgrammingParameters"});
  // Only the second command was edited, to level 0, which gives 1 7. The first pair changes from 9
  // 3 to 121 3 as well, because the table is written from the model, where that command is at
  // level 255. Commands with the unused group go back as 0 0.
  EXPECT_EQ(Stored(20, "Scene1Table"), "121 3 1 7 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(Stored(20, "SceneSize"), "4 0 0 0");
}

TEST_F(KeyInputSim, AReportedSceneControllerReadsAndWritesItsScenes) {
  StartKeySim("127.0.2.5", KeyFixture);
  auto* controller = dynamic_cast<TCUECT5*>(ReportedUnit(30));
  ASSERT_NE(controller, nullptr);

  controller->StorageLoad({"ProgrammingParameters"});

  ASSERT_NE(controller->GetControlAppGroup(), nullptr);
  EXPECT_EQ(controller->GetControlAppGroup()->GetAddressAsInteger(), 4);
  // The unit lists two applications, 56 and 202, and the control group is looked up in the second.
  EXPECT_EQ(controller->GetControlAppGroup()->GetApplication()->GetAddressAsInteger(), 202);
  EXPECT_EQ(controller->Scenes->GetItem(2)->GetTriggerLevel()->GetAddressAsInteger(), 3);
  EXPECT_EQ(controller->GetMasterOffRampRate(), rr8Seconds);
  EXPECT_EQ(controller->GetIndicatorFallback(), ifHalf);
  EXPECT_EQ(controller->GetLongPressTimeStore(), dt640MSecs);
  TSceneCommandCollection* scene3 = controller->Scenes->GetItem(2)->Commands;
  EXPECT_EQ(scene3->GetItem(1)->GetGroup()->GetAddressAsInteger(), 11);
  // The levels stand in threes, one per primary group, scene after scene. Scene 3, command 2 is at
  // place 2 * 3 + 1 = 7, counted from 0, which is 128.
  EXPECT_EQ(scene3->GetItem(1)->GetLevel(), 128);
  EXPECT_EQ(scene3->GetItem(0)->GetQuillRampRate(), drr12Seconds);
  // A scene's commands begin with the three primary ones, so item 3 is its first secondary
  // command. The flags stand in sixes per scene, and the second six are all 0.
  EXPECT_FALSE(controller->Scenes->GetItem(1)->Commands->GetItem(3)->GetMasterOffAllowed());

  // The user moves the first primary command of every scene to group 14.
  controller->Scenes->GetItem(0)->Commands->GetItem(0)->SetGroup(
      controller->GetApplicationObject()->Groups->FindOrCreateGroupByAddress(14));
  Sim->ClearReceivedLines();
  controller->StorageSave({"ProgrammingParameters"});

  // The three primary addresses are stored once for all scenes, so an edit made through scene 1
  // changes the first entry of that single list.
  EXPECT_EQ(Stored(30, "PrimaryGroupAddress"), "14 11 12");
  EXPECT_EQ(Stored(30, "MasterOffRampRate"), "5");
  EXPECT_EQ(Stored(30, "MasterOffCustomRampRate"), "2");
  EXPECT_EQ(Stored(30, "IlluminationFallback"), "2");
  EXPECT_EQ(Stored(30, "SceneRampRate"), "1 1 2 3 4");
  // The secondary commands were not edited, so their table comes back with the same numbers.
  EXPECT_EQ(Stored(30, "Scene1SecondaryGroupTable"), "26 20 100 2 21 0 2 255 0 2 255 0 2 255 0 2 255 0");
  // The learn option is off: the learn settings are not written.
  EXPECT_EQ(Set("LearnMode"), "(not written)");
}
