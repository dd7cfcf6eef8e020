// Vira-pro and dynamic-label units end to end against the simulator: the
// programming session, the scene keys' levels read in a session of their
// own, the live groups of a unit with a secondary application, and the raw
// bus messages of the dynamic-label units.
#include <string>
#include <vector>

#include "Commands/MarloObjectExceptions.h"
#include "KeyInputSimSupport.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TKelvoViraProInputUnit.h"

using namespace agentsim;

namespace {

// The network each test here loads into its simulator: unit 12 is a dynamic-label unit and unit 20
// a Vira-pro unit. The "param" lines are what a programming session reads and writes, and the
// "live" lines answer requests made outside one. Numbers appear both in decimal and in hex, and
// the save test relies on that mix to see whether untouched texts survive. Many expected values
// below come straight from these lines, so a change here must be followed through the tests.
const char* const ViraFixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
unit 12 type=PADML5 fw=2.0.00 serial=100.12 name=LABELS
param Application=56
param Project=HOME
param UnitAddress=12
param UnitName=LABELS
param GroupAddress=10 11 255 255 255 255 255 255 255
param BlockAllocation=1 1 2 0 0 0 0 0
param JPCommand=0x0D 0x0D 0x0D 0x00 0x00 0x00 0x00 0x00
param SRCommand=0 0 0 0 0 0 0 0
param LPCommand=0 0 0 0 0 0 0 0
param LRCommand=0 0 0 0 0 0 0 0
param SceneKeySelector=0 0 0 0 0 0 0 0
param ControlAppGroupAddress=4
param SecondApplicationBlocks=0
param LabelFlavourLSB=1 1 0 0 0 0 0 0
param LabelFlavourMSB=0 0 1 0 0 0 0 0
param TimerDuration=5
param IndicatorMode=1
live cal30=0000000000001200
live cal31=0000000000003000
unit 20 type=PADM4 fw=1.5.03 serial=100.20 name=HALL
param Application=56 57
param Project=HOME
param GroupAddress=10 11 12 13 255 255 255 255 20
param BlockAllocation=0 2 4 8
param JPCommand=14 0x0D 0x00 0x00
param SRCommand=4 0x00 0x00 0x00
param LPCommand=3 0x00 0x00 0x00
param LRCommand=7 0x00 0x00 0x00
param SceneKeySelector=1 0 0 0
param IndicatorBlockAssignment=1 1 2 3
param IndicatorFunction=0 2 2 3
param PrimaryColour=0 1 0 0
param ControlAppGroupAddress=4
param SceneTable=1 100 2 0 1 50 255 255
param SceneTablePointer=162 166 255 255 255 255 255 255
param PatchEnable=157 65
param SecondApplicationBlocks=12
param IRBank=1
param TimerDuration=10
param IndicatorPressedLevel=5
param EnableNightlightOnPA6=1
param CorridorLinkEnable=1
param CorridorGroupBlock=2
param CorridorOfficeGroupBlock=-1
param KeyDisableGroup=255
param LearnMode=0
param LearnAnyApp=1
param LearnedFlag=0
param AreaGroupAddress=255
param StatusReportInterval=0
param DebounceTime=5
param IndicatorBrightness=0
param LongPressTime=20
param EEPROMLevelStore=1
param RampRate=255 3
param LightIndex=0
param LightLevel=0 0 0 0 0 0 0 0
param LightLevelStore1=0 0 0 0 0 0 0 0
param LightLevelStore2=0 0 0 0 0 0 0 0
param TimerHighByte=0 0 0 0 0 0 0 0
param TimerLowByte=0 0 0 0 0 0 0 0
param TimerExpiryCommand=0 0 0 0 0 0 0 0
param DisableIR=0
param DisableIRNEC=0
param KeyDisableGroupInvert=0
param CorridorMasterGroup=30
param JoinPrimaryApplication=255
param JoinSecondaryApplication=255
param DualJoinPrimaryApplication=255
param DualJoinSecondaryApplication=255
param DisableTimerFlash=0
param FirstKeyThrowAway=0
param IDBacklightIllumination=1
param EnableNightlight=0
param EnableNightlightControl=0
param EnableNightlightOnPCx=0
param NightlightColour=0
live Application=56
live Application2=57
live SlotGroups=10,11,12,FF
)";

// Helpers for reading back models and traffic. Each test starts its own simulator on an address of
// its own and then asks for a reported unit by its number.
class ViraSim : public KeyInputSim {
protected:
  // Gives a scene as pairs of group address and level, in command order. Number counts from 1, and
  // the scene must exist because the result of the lookup is used directly.
  std::vector<std::pair<int, int>> SceneContent(TKelvoViraInputUnit* Unit, int Number) {
    std::vector<std::pair<int, int>> content;
    TViraSceneCommandManager* commands = Unit->Scenes->ItemByNumber(Number)->Commands;
    for (int i = 0; i < commands->GetCount(); ++i)
      content.emplace_back(commands->GetItem(i)->GetGroup()->GetAddressAsInteger(), commands->GetItem(i)->GetLevel());
    return content;
  }
  // Looks the group up in the network's own model and gives null if the application is not there.
  // Tests compare the returned pointer, so they check that a unit refers to the network's group
  // object and not merely to an equal address.
  TKelvoGroup* FindGroup(int32_t Application, int32_t Address) {
    TKELVOApplication* application = Network->Applications->FindApplicationByAddress(Application);
    return application ? application->Groups->FindGroupByAddress(Address, false) : nullptr;
  }
  std::vector<std::string> Sends() {
    std::vector<std::string> out;
    // Keeps the raw bus messages in the order they were sent. rfind with position 0 matches at the
    // start of the text alone, so it works as a "begins with" test.
    for (const std::string& c : Commands())
      if (c.rfind("send ", 0) == 0) out.push_back(c);
    return out;
  }
};

}  // namespace

TEST_F(ViraSim, AReportedViraProUnitIsReadIntoItsModelAndWrittenBack) {
  StartKeySim("127.0.7.1", ViraFixture);
  auto* pad = dynamic_cast<TPADM4*>(ReportedUnit(20));
  ASSERT_NE(pad, nullptr);

  pad->StorageLoad({"ProgrammingParameters"});

  EXPECT_TRUE(pad->GetScenesEnabled());
  // The pointers 162 and 166 lie four bytes apart, so scene 1 has two commands: group 1 at 100 and
  // group 2 at 0. Scene 2 starts at the fifth byte with group 1 at 50 and ends at the 255 that
  // follows.
  EXPECT_EQ(SceneContent(pad, 1), (std::vector<std::pair<int, int>>{{1, 100}, {2, 0}}));
  EXPECT_EQ(SceneContent(pad, 2), (std::vector<std::pair<int, int>>{{1, 50}}));
  TInputKeyExtensionVira* recall = ViraKeyExtension(pad->InputKeys->GetItem(0));
  EXPECT_TRUE(pad->InputKeys->GetItem(0)->GetIsSceneInvokeKey());
  ASSERT_NE(recall->GetSceneTriggerLevel(), nullptr);
  // 55 is 0x37, the digits 3 and 7 that the fixture holds for the first key in LPCommand and
  // LRCommand. The level belongs to trigger group 4, named by ControlAppGroupAddress.
  EXPECT_EQ(recall->GetSceneTriggerLevel()->GetAddressAsInteger(), 55);
  EXPECT_EQ(pad->GetControlAppGroup(), FindGroup(202, 4));
  // "SecondApplicationBlocks" is a bit mask: 12 is 4 + 8, so bits 2 and 3 are set and the blocks
  // at index 2 and 3 are on the secondary application.
  EXPECT_TRUE(pad->Blocks->GetItem(2)->GetSecondaryApplication());
  EXPECT_TRUE(pad->Blocks->GetItem(3)->GetSecondaryApplication());
  EXPECT_FALSE(pad->Blocks->GetItem(1)->GetSecondaryApplication());
  // CorridorGroupBlock=2 counts from 0, so it names the block at index 2. With
  // CorridorLinkEnable=1 that block gets the minimum timer of 2.
  EXPECT_EQ(pad->Blocks->GetItem(2)->GetTimerMin(), 2);
  EXPECT_EQ(ViraIndicatorExtension(pad->InputKeys->GetItem(3))->GetVira4IndicatorFunction(), isN4DualStatusAndTimer);
  // The fixture sets EnableNightlightOnPA6 to 1 but EnableNightlight and EnableNightlightOnPCx to
  // 0, so the first of these is the one this model goes by.
  EXPECT_TRUE(pad->GetNightlightEnabled());
  EXPECT_EQ(pad->GetInfraredBankP(), irPBankCD);

  // The user adds a group to scene 2 and turns the nightlight off.
  TViraSceneCommand* added = pad->Scenes->ItemByNumber(2)->Commands->Add();
  added->SetGroup(pad->GetApplicationObject()->Groups->FindOrCreateGroupByAddress(9));
  added->SetLevel(255);
  pad->SetNightlightEnabled(false);
  // Forgets the commands of the load, so that Set below sees nothing but the writes of this save.
  Sim->ClearReceivedLines();
  pad->StorageSave({"ProgrammingParameters"});

  // The unit was loaded with packed scenes, at 162 and 166. Two scenes of two commands fit the
  // learn-compatible layout, so the save moves them to start addresses 20 bytes apart.
  EXPECT_EQ(Stored(20, "SceneTablePointer"), "0xa2 0xb6 0xca 0xde 0xff 0xff 0xff 0xff");
  EXPECT_EQ(Stored(20, "SceneTable").substr(0, 45), "0x01 0x64 0x02 0x00 0xff 0xff 0xff 0xff 0xff ");
  // Character 100 is byte 20 at five characters a byte, the start of the second slot. It holds
  // group 1 at 50 (0x32) and the added group 9 at 255 (0xff), so a 0xff here can also be a full
  // level.
  EXPECT_EQ(Stored(20, "SceneTable").substr(100, 20), "0x01 0x32 0x09 0xff ");
  // The keys the user left alone keep the unit's own texts.
  EXPECT_EQ(Stored(20, "JPCommand"), "14 0x0D 0x00 0x00");
  EXPECT_EQ(Stored(20, "LPCommand"), "3 0x00 0x00 0x00");
  EXPECT_EQ(Stored(20, "EnableNightlightOnPA6"), "0");
  EXPECT_EQ(Stored(20, "IndicatorFunction"), "0 2 2 3");
  EXPECT_EQ(Stored(20, "SecondApplicationBlocks"), "12");
  // Values that did not change are not sent at all. Writing them back would touch parameters the
  // user never edited.
  EXPECT_EQ(Set("PatchEnable"), "(not written)");
  EXPECT_EQ(Set("JoinPrimaryApplication"), "(not written)");
}

TEST_F(ViraSim, AnIndicatorFunctionTheRangeLacksStopsTheOpeningWithAFormatError) {
  std::string fixture = ViraFixture;
  // The edit is made on a copy, so the shared fixture stays as it is. The 25 is the length of the
  // searched text and must change with it; the second indicator's function becomes 4.
  fixture.replace(fixture.find("IndicatorFunction=0 2 2 3"), 25, "IndicatorFunction=0 4 2 3");
  StartKeySim("127.0.7.2", fixture);
  TKELVOUnit* pad = ReportedUnit(20);
  ASSERT_NE(pad, nullptr);
  EXPECT_THROW(pad->StorageLoad({"ProgrammingParameters"}), EMarloUnitParameterFormatError);
  // A load that fails on a bad value must leave the unit as it was, so no write may have been
  // sent.
  EXPECT_EQ(CountOf(Commands(), "pp set "), 0u);
}

TEST_F(ViraSim, TheSceneKeysLevelsAreReadOnceInASessionOfTheirOwn) {
  StartKeySim("127.0.7.3", ViraFixture);
  auto* pad = dynamic_cast<TPADM4*>(ReportedUnit(20));
  ASSERT_NE(pad, nullptr);
  Sim->ClearReceivedLines();

  pad->StorageLoad({"UnitActionSelectors"});

  const auto commands = Commands();
  const size_t start = IndexOf(commands, "pp start ActSelSession");
  ASSERT_NE(start, std::string::npos);
  // The order matters: the lock is taken before the session starts, and the unlock is looked for
  // after the session's end.
  EXPECT_LT(IndexOf(commands, "pp lock"), start);
  size_t at = start;
  for (const char* name : {"SceneKeySelector", "JPCommand", "LPCommand", "LRCommand", "ControlAppGroupAddress"}) {
    // Each search starts where the last one matched, so the loop proves the order of the reads as
    // well as their presence. A missing name gives npos and is reported with that name.
    at = IndexOf(commands, std::string("pp get ActSelSession ") + name, at);
    EXPECT_NE(at, std::string::npos) << name;
  }
  const size_t end = IndexOf(commands, "pp end ActSelSession", start);
  ASSERT_NE(end, std::string::npos);
  EXPECT_NE(IndexOf(commands, "pp unlock", end), std::string::npos);
  // SceneKeySelector marks the first key alone, so one level comes out although the unit has four
  // keys.
  ASSERT_EQ(pad->Levels->GetCount(), 1);
  EXPECT_EQ(pad->Levels->GetItem(0)->GetAddressAsInteger(), 55);
  // The unit's list must hold the very level object of trigger group 4, not a second one with the
  // same address.
  EXPECT_EQ(pad->Levels->GetItem(0), FindGroup(202, 4)->Levels->FindLevelByAddress(55, false));

  // Read once until the unit dialog saves the unit.
  Sim->ClearReceivedLines();
  pad->StorageLoad({"UnitActionSelectors"});
  EXPECT_EQ(IndexOf(Commands(), "pp start"), std::string::npos);
  EXPECT_EQ(pad->Levels->GetCount(), 1);
}

TEST_F(ViraSim, LiveGroupsOfBlocksOnTheSecondaryApplicationComeFromIt) {
  StartKeySim("127.0.7.4", ViraFixture);
  auto* pad = dynamic_cast<TPADM4*>(ReportedUnit(20));
  ASSERT_NE(pad, nullptr);
  // Gives the unit its secondary application before the read, so that slots 3 and 4 have an
  // application in which to find their groups.
  pad->SetApplication2Object(Network->Applications->CheckAndCreate(57));
  // What the network's read of the bus gave the unit is not this read's.
  pad->Groups->Clear();
  Sim->ClearReceivedLines();

  pad->StorageLoad({"PhysicalGroups"});

  EXPECT_NE(IndexOf(Commands(), "get 254/p/20 SlotGroups"), std::string::npos);
  // Four slots are reported and three groups come out, because the "FF" slot adds none. The slot
  // numbers are read as decimal: "10" is group 10, not 16.
  ASSERT_EQ(pad->Groups->GetCount(), 3);
  // "SecondApplicationBlocks" 12: slots 3 and 4 belong to the secondary
  // application; "FF" marks an unused slot.
  EXPECT_EQ(pad->Groups->GetItem(0), FindGroup(56, 10));
  EXPECT_EQ(pad->Groups->GetItem(1), FindGroup(56, 11));
  EXPECT_EQ(pad->Groups->GetItem(2), FindGroup(57, 12));
}

TEST_F(ViraSim, DisplayModuleVersionsComeFromTwoIdentifyRequests) {
  StartKeySim("127.0.7.5", ViraFixture);
  auto* label = dynamic_cast<TPADML5*>(ReportedUnit(12));
  ASSERT_NE(label, nullptr);
  Sim->ClearReceivedLines();

  label->StorageLoad({"LoadLCDMVersions"});

  // One request for each of the two versions. The 0C in both is the unit's address 12 in hex, and
  // the endings 30 and 31 match the fixture's cal30 and cal31 lines, which hold the answers.
  EXPECT_EQ(Sends(), (std::vector<std::string>{"send 254 \\060C002130", "send 254 \\060C002131"}));
  // The answer ending in 1200 is shown as "1.2" and the one ending in 3000 as "3.0"; Version2
  // joins both with a slash.
  EXPECT_EQ(label->GetLCDMFirmwareVersion(), "1.2");
  EXPECT_EQ(label->GetLCDMVocabularyVersion(), "3.0");
  EXPECT_EQ(label->Version2->GetAsString(), "1.2 / 3.0");
  // The versions are asked for directly on the bus, so no programming session may be opened for
  // them.
  EXPECT_EQ(IndexOf(Commands(), "pp "), std::string::npos);
}

TEST_F(ViraSim, ClearingTheLabelsSendsOneRawMessageAndNothingElse) {
  StartKeySim("127.0.7.6", ViraFixture);
  auto* label = dynamic_cast<TPADML5*>(ReportedUnit(12));
  ASSERT_NE(label, nullptr);
  Sim->ClearReceivedLines();

  label->StorageSave({"ClearQMXUnitLabels"});

  // The comparison covers the whole list, so a second or repeated message would fail as well as a
  // wrong one.
  EXPECT_EQ(Sends(), (std::vector<std::string>{"send 254 \\060C00A3FF0027"}));
  EXPECT_EQ(IndexOf(Commands(), "pp "), std::string::npos);
}

TEST_F(ViraSim, TheLabelReadTakesOnlyWhatTheLabelsNeedAndReportsProgress) {
  StartKeySim("127.0.7.7", ViraFixture);
  auto* label = dynamic_cast<TPADML5*>(ReportedUnit(12));
  ASSERT_NE(label, nullptr);
  std::vector<int32_t> progress;
  // The callback writes into the local vector through a reference, so the vector has to outlive
  // the load below. The percentages must come in this exact order, from 0 to 100.
  label->OnProgress = [&progress](TObject*, int32_t Percent) { progress.push_back(Percent); };
  Sim->ClearReceivedLines();

  label->StorageLoad({"PartiallyLoadQMXForLabels"});

  EXPECT_EQ(progress, (std::vector<int32_t>{0, 15, 25, 35, 50, 60, 70, 80, 90, 100}));
  const auto commands = Commands();
  EXPECT_NE(IndexOf(commands, "pp get "), std::string::npos);
  // The fixture does hold IndicatorMode=1 for this unit. That the label read never asks for it is
  // why the mode still reads dlmNormal further down.
  for (const std::string& c : commands)
    if (c.rfind("pp get ", 0) == 0) EXPECT_EQ(c.find("IndicatorMode"), std::string::npos) << c;
  EXPECT_NE(IndexOf(commands, "pp unlock"), std::string::npos);
  // An empty session name after the load shows that the unit no longer counts itself as being in a
  // session.
  EXPECT_TRUE(label->ProgrammingSessionName.empty());
  // The flavour is built from two bits and counted from 1. Key 1 has LSB 1 and MSB 0, which gives
  // 1 and reads as 2; key 3 has LSB 0 and MSB 1, which gives 2 and reads as 3.
  EXPECT_EQ(ViraKeyExtension(label->InputKeys->GetItem(0))->GetLabelFlavour(), 2);
  EXPECT_EQ(ViraKeyExtension(label->InputKeys->GetItem(2))->GetLabelFlavour(), 3);
  // Parameters the read leaves out keep their empty values.
  EXPECT_EQ(label->GetIndicatorMode(), dlmNormal);
  EXPECT_FALSE(label->GetEnablePageFallback());
}
