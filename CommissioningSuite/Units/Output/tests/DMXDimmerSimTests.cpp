// The DMX dimmer read from and written to a unit whose parameters the
// server holds: its lists, bit arrays and scene records, the event
// connection around a programming load or save, and the scene test.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Commands/MarloObjectExceptions.h"
#include "OutputSimSupport.h"
#include "QVA_TFDRPR12MarloAgent.h"
#include "QVA_THaldenUnit.h"
#include "QVA_TKELVOApplication.h"

namespace {

// Runs the dimmer's agent against a simulated server: a text fixture describes the units, Start
// brings up the server and the program's side, and Loaded reads one unit into its model. The tests
// then compare the model with the parameter texts, edit it, save it and look at what was written
// or which commands were sent. Most of the rules are about formats: byte pairs, shared digits, bit
// order and the 32 items of a scene record. The string constants build on each other, so their
// order in the file matters: this one must be initialised before the fixture text that uses it.
const std::string NoBits = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ";

// Units whose every value is good but one: the address, the parameter and its text.
struct TBadValue {
  int Address;
  const char* Parameter;
  const char* Text;
};
// Each text breaks one rule of its format: a word that is no number, a value outside 0 to 255, a
// digit that is not hexadecimal, or a bit other than 0 and 1. A unit has a single bad value, so
// the error can be tied to its parameter.
const TBadValue BadValues[] = {
    {40, "DMXPatchInfo", "2 0 x 5"},
    {41, "ChannelMinLevel", "1 256"},
    {42, "LightLevelOnPowerUp", "10 -1"},
    {43, "PresetRec03", "0 30 4 6 five"},
    {44, "ChannelDimmerCurve", "$31 $G5"},
    {45, "KelvoDisable", "1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0 "},
    {46, "LogicAttributes", "129 300"},
    {47, "MaxChannelVoltage", "110 1000"},
    // A curve code past the curves a channel knows (the second channel's 15).
    {48, "ChannelDimmerCurve", "$F0 $00"},
};

// Area group 7 is given to each of these units on purpose: the test later finds it still unset in
// the model, which shows that a failed load assigned nothing.
std::string BadValueUnits() {
  std::string out;
  for (const TBadValue& b : BadValues) {
    const std::string address = std::to_string(b.Address);
    out += "unit " + address + " type=FDRPR12 fw=1.9.03 serial=100." + address + " name=BAD" + address +
           "\nparam Application=56\nparam Project=HOME\nparam AreaGroupAddress=7\n";
    // The unit whose bad value is KelvoDisable gets that parameter from the table's line alone; a
    // second line would give it two values.
    if (std::string(b.Parameter) != "KelvoDisable") out += "param KelvoDisable=" + NoBits + "\n";
    out += "param DMXKelvoSwitchOverActionAndRestoreMode=" + NoBits + "\n";
    out += std::string("param ") + b.Parameter + "=" + b.Text + "\n";
  }
  return out;
}

// Unit 20 has the rich values, several of them shorter than twelve channels need, to show how
// missing items are read. Unit 23 names a trigger group and a level that are not listed here, unit
// 21 has the older firmware, and unit 22 has a bit array of 15 values instead of 16.
const std::string DMXUnits = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 255 tag="<Unused>"
group 7 tag=Seven
application 202 tag=Trigger
group 255 tag="<Unused>"
group 30 tag=Scenes
level 4 tag=Four
application 203 tag=Enable
group 255 tag="<Unused>"
group 9 tag=Lock
unit 20 type=FDRPR12 fw=1.9.03 serial=100.20 name=DMX
param Application=56
param Project=HOME
param GroupAddress=1 2 255 7 255 7 255 255 255 255 255 11
param DMXPatchInfo=2 0 1 44 0 5
param LightLevelOnPowerUp=10 20
param MaxChannelVoltage=0 110
param ChannelDimmerCurve=$31 $05
param KelvoDisable=1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 
param DMXKelvoSwitchOverActionAndRestoreMode=0 0 0 0 0 0 0 1 0 1 0 0 0 0 0 0 
param KelvoDisableGroupAddress=9
param DMXKelvoSwitchAddress=44
param LogicGroupAddress=20 0 0 0 
param LogicAttributes=129 1 128 0
param PresetRec01=0 30 4 6 56 1 127 0 0 0 0 0 0 0 0 0 0 255 32 0 0 0 0 0 0 0 0 0 0 0 0 0
param PresetRec05=1 0 0 0 0 0
unit 23 type=FDRPR12 fw=1.9.03 serial=100.23 name=MISSING
param Application=56
param Project=HOME
param KelvoDisable=)" + NoBits + R"(
param DMXKelvoSwitchOverActionAndRestoreMode=)" + NoBits + R"(
param PresetRec01=0 77 9 0 56 1 127 0 0 0 0 0 0 0 0 0 0 255 32 0 0 0 0 0 0 0 0 0 0 0 0 0
param PresetRec02=0 30 12 0 56 1 127 0 0 0 0 0 0 0 0 0 0 255 32 0 0 0 0 0 0 0 0 0 0 0 0 0
unit 21 type=FDRPR12 fw=1.9.02 serial=100.21 name=OLDDMX
param Application=56
param Project=HOME
param KelvoDisable=)" + NoBits + R"(
param DMXKelvoSwitchOverActionAndRestoreMode=)" + NoBits + R"(
unit 22 type=FDRPR12 fw=1.9.03 serial=100.22 name=SHORT
param Application=56
param Project=HOME
param KelvoDisable=0 0 0 0 0 0 0 0 1 0 0 0 0 0 0
param DMXKelvoSwitchOverActionAndRestoreMode=)" + NoBits + R"(
)" + BadValueUnits();

std::vector<std::string> ParameterNames() {
  std::vector<std::string> names = {"CheckSum", "Burden", "LocalToggleEnable", "NetworkPriority", "ClockGenEnable",
                                    "AreaGroupAddress", "LearnMode", "LearnAnyApplication", "LearnedFlag",
                                    "LightLevelOnPowerUp", "GroupAddress", "DMXKelvoSwitchAddress",
                                    "KelvoDisableGroupAddress", "DMXPatchInfo", "ChannelMinLevel", "ChannelMaxLevel",
                                    "MaxChannelVoltage", "ChannelDimmerCurve", "DMXKelvoSwitchOverFadeTime",
                                    "KelvoDMXSwitchOverFadeTime", "LogicGroupAddress", "LogicAttributes"};
  // The number has two digits, PresetRec00 to PresetRec32, one record for each of the 33 scenes.
  for (int i = 0; i <= 32; ++i) names.push_back(Format("PresetRec%2.2d", i));
  return names;
}

// Built once from the two pieces above and handed to the server by each Start.
const std::string DMXFixture = EveryUnitHolds(DMXUnits, ParameterNames());

class DMXDimmerSim : public TOutputSimTest {
protected:
  // Must be called first in a test. It copies into the test's own agent list just those of the
  // program's registrations whose model derives from THaldenUnit, so these units are loaded and
  // saved by the program's real agents.
  void Start(const std::string& Address) {
    StartOutputSim(Address, DMXFixture);
    TMarloAgentFactory& program = MarloAgentFactory();
    for (int i = 0; i < program.GetCount(); ++i) {
      TFlashAgentRegistration* r = program.GetItem(i);
      if (r->ModelClass->InheritsFrom(THaldenUnit::StaticClass())) Agents.RegisterAgent(r->ModelClass, r->AgentClass);
    }
    // The program knows the trigger and enable groups the server has.
    TKelvoGroup* trigger = Application(202)->Groups->FindOrCreateGroupByAddress(30);
    trigger->Levels->FindLevelByAddress(4, true);
    // Group 255 has to exist in both applications: an enable group that cannot be found falls back
    // to it.
    Application(202)->Groups->FindOrCreateGroupByAddress(255);
    Application(203)->Groups->FindOrCreateGroupByAddress(9);
    Application(203)->Groups->FindOrCreateGroupByAddress(255);
  }
  // Reports a missing unit and returns null, because an ASSERT cannot be used in a function that
  // returns a value. Callers check the pointer themselves before going on.
  template <class T = TFDRPR12L1>
  T* Loaded(int32_t Address) {
    T* unit = ReportedUnit<T>(Address);
    EXPECT_NE(unit, nullptr) << Address;
    if (unit) unit->StorageLoad({"ProgrammingParameters"});
    return unit;
  }
  // Splits at single blanks. The blank that ends a written list adds no empty word, so "32 8 "
  // gives two words and the size is the number of items.
  static std::vector<std::string> Words(const std::string& Text) {
    std::vector<std::string> out;
    for (size_t at = 0, end; at < Text.size(); at = end + 1) {
      end = std::min(Text.find(' ', at), Text.size());
      out.push_back(Text.substr(at, end - at));
    }
    return out;
  }
  TKELVOApplication* Application(int32_t Address) { return Network->Applications->CheckAndCreate(Address); }
  TKelvoGroup* Lighting(int32_t Address) { return Application(56)->Groups->FindOrCreateGroupByAddress(Address); }
};

}  // namespace

// The older model is saved too: it has no logic group, so its agent must leave that parameter
// alone and not write an empty list.
TEST_F(DMXDimmerSim, TheFirmwareVersionChoosesTheModelAndItsAgent) {
  Start("127.0.19.1");
  EXPECT_NE(ReportedUnit<TFDRPR12L1>(20), nullptr);
  TFDRPR12* old = ReportedUnit<TFDRPR12>(21);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->ClassName(), "TFDRPR12");
  old->StorageLoad({"ProgrammingParameters"});
  EXPECT_EQ(old->Channels->GetCount(), 12);
  // Without its enable groups the unit reads the enable application's 255.
  ASSERT_NE(old->GetDMXKelvoSwitchAddress(), nullptr);
  EXPECT_EQ(old->GetDMXKelvoSwitchAddress()->GetAddressAsInteger(), 255);
  // Null is allowed for both enable groups and is written as 0. The 255 they were read as came
  // from the fallback, so it would otherwise be what the save sees.
  old->SetDMXKelvoSwitchAddress(nullptr);
  old->SetKelvoDisableGroupAddress(nullptr);
  Save(old);
  EXPECT_EQ(Set("LogicGroupAddress"), "(not written)");
  EXPECT_EQ(Set("AreaGroupAddress"), "255");
  EXPECT_EQ(Set("DMXKelvoSwitchAddress"), "0");
  EXPECT_EQ(Set("KelvoDisableGroupAddress"), "0");
}

// Two behaviours on save: a list whose values did not change keeps the text it was read from,
// while one changed value causes the complete list to be written for twelve channels.
TEST_F(DMXDimmerSim, ChannelListsAndTheLogicGroupAreReadAndWrittenInTheUnitsLists) {
  Start("127.0.19.2");
  TFDRPR12L1* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  THaldenChannel* first = unit->GetChannel(0);
  THaldenChannel* second = unit->GetChannel(1);
  // A patch address takes two items, high byte first: "2 0" is 2 * 256 = 512 and "1 44" is 256 +
  // 44 = 300.
  EXPECT_EQ(first->GetDMXPatchInfo(), 512);
  EXPECT_EQ(second->GetDMXPatchInfo(), 300);
  EXPECT_EQ(unit->GetChannel(2)->GetDMXPatchInfo(), 5);
  EXPECT_EQ(first->GetLightLevelOnPowerUp(), 10);
  EXPECT_EQ(first->GetMaxChannelVoltage(), 255);
  EXPECT_EQ(second->GetMaxChannelVoltage(), 110);
  EXPECT_EQ(unit->GetChannel(2)->GetMaxChannelVoltage(), 255);  // missing
  // The first item $31 holds two channels: 1 in the low digit for the first, 3 in the high digit
  // for the second. The third channel starts the next item, $05, with its 5.
  EXPECT_EQ(first->GetChannelDimmerCurve(), hdcLite2);
  EXPECT_EQ(second->GetChannelDimmerCurve(), hdcNonDim);
  EXPECT_EQ(unit->GetChannel(2)->GetChannelDimmerCurve(), hdc1to1);
  ASSERT_NE(unit->GetChannel(3)->GetGroup(), nullptr);
  EXPECT_EQ(unit->GetChannel(3)->GetGroup()->GetAddressAsInteger(), 7);
  EXPECT_EQ(unit->GetChannel(11)->GetGroup()->GetAddressAsInteger(), 11);  // created
  ASSERT_NE(unit->GetKelvoDisableGroupAddress(), nullptr);
  EXPECT_EQ(unit->GetKelvoDisableGroupAddress()->GetAddressAsInteger(), 9);
  ASSERT_NE(unit->GetDMXKelvoSwitchAddress(), nullptr);  // 44 is missing: the application's 255
  EXPECT_EQ(unit->GetDMXKelvoSwitchAddress()->GetAddressAsInteger(), 255);
  TGOCLogicGroup* logic = unit->LogicGroups->GetItem(0);
  EXPECT_EQ(logic->GetGroup()->GetAddressAsInteger(), 20);
  // Pairs of use and OR. Use is the lowest bit and OR the highest, so 129 is both, 1 is use alone,
  // 128 is OR alone and 0 is neither.
  const std::vector<std::pair<bool, bool>> flags = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (size_t j = 0; j < flags.size(); ++j) {
    TGOCLogicAttribute* a = logic->LogicAttributes->GetItem(static_cast<int>(j));
    EXPECT_EQ(std::make_pair(a->GetUseLogic(), a->GetLogicOR()), flags[j]) << j;
  }

  // Unedited, every list goes back as the unit gave it, short ones too.
  Save(unit);
  // The text has three of twelve channels and no blank at the end, which a list made from the
  // model would have.
  EXPECT_EQ(Set("DMXPatchInfo"), "2 0 1 44 0 5");
  EXPECT_EQ(Set("ChannelDimmerCurve"), "$31 $05");
  EXPECT_EQ(Set("LogicAttributes"), "129 1 128 0");

  // Edited, a list is written whole from the model.
  second->SetDMXPatchInfo(301);
  unit->GetChannel(2)->SetChannelDimmerCurve(hdcLite1);
  first->SetMaxChannelVoltage(200);
  logic->SetGroup(Lighting(21));
  logic->LogicAttributes->GetItem(3)->SetUseLogic(true);
  unit->GetChannel(4)->SetGroup(Lighting(8));
  first->SetLightLevelOnPowerUp(11);
  Save(unit);

  EXPECT_EQ(Set("DMXPatchInfo").substr(0, 9), "2 0 1 45 ");
  // Twelve channels with two items each.
  EXPECT_EQ(Words(Set("DMXPatchInfo")).size(), 24u);
  // Twelve channels make six items. The third channel's new curve is 0, and the channels the unit
  // gave no item for are written as 0 as well.
  EXPECT_EQ(Set("ChannelDimmerCurve"), "$31 $00 $00 $00 $00 $00 ");
  EXPECT_EQ(Set("MaxChannelVoltage").substr(0, 12), "200 110 255 ");
  EXPECT_EQ(Set("LogicGroupAddress"), "21 0 0 0 ");
  // The fourth attribute gains the use bit and goes from 0 to 1; the eight that were missing are
  // written as 0.
  EXPECT_EQ(Set("LogicAttributes"), "129 1 128 1 0 0 0 0 0 0 0 0 ");
  EXPECT_EQ(Set("GroupAddress"), "1 2 255 7 8 7 255 255 255 255 255 11 ");
  EXPECT_EQ(Set("LightLevelOnPowerUp"), "11 20 0 0 0 0 0 0 0 0 0 0 ");
  EXPECT_EQ(Set("KelvoDisableGroupAddress"), "9");
}

// The sixteen values are two bytes. Values 1 to 8 are bits 8 to 15 and values 9 to 16 are bits 0
// to 7, so channel index 0 is the ninth value and index 8 the first.
TEST_F(DMXDimmerSim, BitArraysTravelHighByteFirstEachByteFromItsLowestBit) {
  Start("127.0.19.3");
  TFDRPR12L1* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  std::vector<bool> locked, actions;
  for (int i = 0; i < 12; ++i) {
    locked.push_back(unit->GetChannel(i)->GetKelvoDisable());
    actions.push_back(unit->GetChannel(i)->GetDMXKelvoSwitchOverAction());
  }
  EXPECT_EQ(locked, (std::vector<bool>{true, false, false, false, false, false, false, false, true, false, false, false}));
  // The tenth value is bit 1, channel index 1. The eighth is bit 15, which belongs to no channel
  // and carries the restore mode.
  EXPECT_EQ(actions, (std::vector<bool>{false, true, false, false, false, false, false, false, false, false, false, false}));
  EXPECT_TRUE(unit->GetRestoreMode());

  struct TCase {
    int Locked;  // channel index, -1 for none
    bool RestoreMode;
    const char* KelvoDisable;
    const char* SwitchOver;
  };
  const TCase cases[] = {
      {0, false, "0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 ", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "},
      {8, false, "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "},
      {-1, true, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ", "0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 "},
  };
  // Each case sets all twelve channels and the restore mode, so no bit is left over from the load
  // or from the case before.
  for (const TCase& c : cases) {
    for (int i = 0; i < 12; ++i) {
      unit->GetChannel(i)->SetKelvoDisable(i == c.Locked);
      unit->GetChannel(i)->SetDMXKelvoSwitchOverAction(false);
    }
    unit->SetRestoreMode(c.RestoreMode);
    Save(unit);
    EXPECT_EQ(Set("KelvoDisable"), c.KelvoDisable) << c.Locked;
    EXPECT_EQ(Set("DMXKelvoSwitchOverActionAndRestoreMode"), c.SwitchOver) << c.Locked;
  }
}

// Unit 22 holds 15 values. The length is checked before use, as a short array would shift the
// meaning of its bits.
TEST_F(DMXDimmerSim, ABitArrayThatIsNotSixteenBitsIsAFormatError) {
  Start("127.0.19.4");
  auto* unit = ReportedUnit<TFDRPR12L1>(22);
  ASSERT_NE(unit, nullptr);
  try {
    unit->StorageLoad({"ProgrammingParameters"});
    ADD_FAILURE() << "the load went on";
  } catch (const EMarloUnitParameterFormatError& e) {
    EXPECT_NE(e.Message.find(BitArrayLengthText), std::string::npos) << e.Message;
  }
}

// The values are checked before any is put into the model, so one bad item late in the unit's
// parameters cannot leave it half loaded.
TEST_F(DMXDimmerSim, AValueThatIsNoByteFailsTheLoadAndLeavesTheModelAsItWas) {
  Start("127.0.28.40");
  for (const TBadValue& b : BadValues) {
    SCOPED_TRACE(b.Parameter);
    auto* unit = ReportedUnit<TFDRPR12L1>(b.Address);
    ASSERT_NE(unit, nullptr);
    // Clears the record for each unit, so the check for writes at the end of the pass covers this
    // load alone.
    Sim->ClearReceivedLines();
    try {
      unit->StorageLoad({"ProgrammingParameters"});
      ADD_FAILURE() << "the load went on";
    } catch (const EMarloUnitParameterFormatError& e) {
      // The message has to name the parameter, since the text of a single item would not tell
      // where it came from.
      EXPECT_NE(e.Message.find(b.Parameter), std::string::npos) << e.Message;
    }
    // The unit holds area group 7 with a good value; null shows that even good values were not
    // taken over.
    EXPECT_EQ(unit->GetAreaGroupAddress(), nullptr);
    ExpectNothingWritten();
  }
}

// A scene naming a trigger group or an action selector the project lacks
// shows them as held, made in memory only: reading stores nothing.
TEST_F(DMXDimmerSim, ATriggerGroupOrActionSelectorTheProjectLacksIsShownAndNotStored) {
  Start("127.0.19.8");
  TFDRPR12L1* unit = Loaded(23);
  ASSERT_NE(unit, nullptr);
  // Record 1 names group 77, which is not in the trigger application, with level 9. The group is
  // made up for display and the level hangs below it.
  THaldenScene* elsewhere = unit->GetScene(1);
  ASSERT_NE(elsewhere->GetKelvoRecallGroup(), nullptr);
  EXPECT_EQ(elsewhere->GetKelvoRecallGroup()->GetChooserText(), "Group 77 (missing)");
  ASSERT_NE(elsewhere->GetKelvoRecallLevel(), nullptr);
  EXPECT_EQ(elsewhere->GetKelvoRecallLevel()->GetAddressAsInteger(), 9);
  // Here the group exists and only the level, 12, is lacking. It gets a name made from its
  // address.
  THaldenScene* known = unit->GetScene(2);
  ASSERT_NE(known->GetKelvoRecallGroup(), nullptr);
  EXPECT_EQ(known->GetKelvoRecallGroup()->GetAddressAsInteger(), 30);
  ASSERT_NE(known->GetKelvoRecallLevel(), nullptr);
  EXPECT_EQ(known->GetKelvoRecallLevel()->TagName->GetAsString(), "Level 12");
  ExpectNothingWritten();
  for (const std::string& command : Commands()) {
    EXPECT_EQ(command.find("DBAdd"), std::string::npos) << command;
    // The search at position 0 finds the text only at the start of the command, so a result other
    // than 0 means that it is not a project save.
    EXPECT_NE(command.rfind("project save", 0), 0u) << command;
  }
}

// A record has 32 items: mode, trigger group, trigger level, link group, two items of on word,
// twelve on levels, two items of off word, twelve off levels. In a word, the high digit of the
// first item is the fade time, its low digit channels 9 to 12, and the second item channels 1 to
// 8.
TEST_F(DMXDimmerSim, AScenesRecordHoldsItsTriggerIncludesLevelsAndFadeTimes) {
  Start("127.0.19.5");
  TFDRPR12L1* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  THaldenScene* read = unit->GetScene(1);
  ASSERT_NE(read->GetKelvoRecallGroup(), nullptr);
  EXPECT_EQ(read->GetKelvoRecallGroup()->GetAddressAsInteger(), 30);
  ASSERT_NE(read->GetKelvoRecallLevel(), nullptr);
  EXPECT_EQ(read->GetKelvoRecallLevel()->GetAddressAsInteger(), 4);
  EXPECT_EQ(read->GetKelvoLinkGroup(), 6);
  // The on word is "56 1". 56 is 3 * 16 + 8: fade time 3 is 12 seconds, and the 8 is bit 3, the
  // twelfth channel. The 1 is the first channel.
  EXPECT_EQ(read->GetRampRateOn(), hft12s);
  EXPECT_EQ(read->GetRampRateOff(), hft8s);
  EXPECT_TRUE(read->GetOnOffChannel(0)->GetPresetOnChannel());
  EXPECT_EQ(read->GetOnOffChannel(0)->GetPresetOnChannelLevel(), 127);
  EXPECT_TRUE(read->GetOnOffChannel(11)->GetPresetOnChannel());
  EXPECT_EQ(read->GetOnOffChannel(11)->GetPresetOnChannelLevel(), 255);
  EXPECT_FALSE(read->GetOnOffChannel(1)->GetPresetOnChannel());

  // This record stops after six items; the levels it lacks are read as 0 and the load does not
  // fail.
  THaldenScene* shortRecord = unit->GetScene(5);
  EXPECT_TRUE(shortRecord->GetScenePresetMode());
  EXPECT_EQ(shortRecord->GetKelvoRecallGroup(), nullptr);  // the trigger application has no group 0
  EXPECT_EQ(shortRecord->GetRampRateOn(), hftInstantaneous);
  for (int j = 0; j < 12; ++j) {
    THaldenSceneOnOffChannel* e = shortRecord->GetOnOffChannel(j);
    EXPECT_FALSE(e->GetPresetOnChannel() || e->GetPresetOffChannel()) << j;
    EXPECT_EQ(e->GetPresetOnChannelLevel() + e->GetPresetOffChannelLevel(), 0) << j;
  }

  THaldenScene* scene = unit->GetScene(2);
  scene->GetOnOffChannel(0)->SetPresetOnChannel(true);
  scene->GetOnOffChannel(11)->SetPresetOnChannel(true);
  // The off include is set while the scene is basic. The model keeps it, although it reaches the
  // record only once the scene is advanced.
  scene->GetOnOffChannel(3)->SetPresetOffChannel(true);
  scene->GetOnOffChannel(11)->SetPresetOffChannelLevel(40);
  scene->SetRampRateOn(hft12s);
  scene->SetRampRateOff(hft8s);
  Save(unit);

  const std::string record = Set("PresetRec02");
  const std::vector<std::string> items = Words(record);
  ASSERT_EQ(items.size(), 32u) << record;
  EXPECT_EQ(items[4] + " " + items[5], "56 1");
  EXPECT_EQ(items[18] + " " + items[19], "32 0");  // a basic scene's off word: the fade time alone
  // The last item is the twelfth channel's off level. It is written for a basic scene too, and
  // without its include.
  EXPECT_EQ(items[31], "40");
  // A scene that was not edited comes back item for item, which also shows that reading and
  // writing agree on the layout.
  EXPECT_EQ(Set("PresetRec01"), "0 30 4 6 56 1 127 0 0 0 0 0 0 0 0 0 0 255 32 0 0 0 0 0 0 0 0 0 0 0 0 0");

  scene->SetScenePresetMode(true);
  Save(unit);
  const std::vector<std::string> advanced = Words(Set("PresetRec02"));
  ASSERT_EQ(advanced.size(), 32u);
  EXPECT_EQ(advanced[0], "1");
  // Now the includes are part of the off word: the fourth channel is bit 3, hence 8, beside the
  // unchanged 32 for 8 seconds.
  EXPECT_EQ(advanced[18] + " " + advanced[19], "32 8");
}

TEST_F(DMXDimmerSim, AProgrammingLoadOrSaveOnTheUnitClosesTheEventConnectionAndReopensIt) {
  Start("127.0.19.6");
  TMarloCommunicator* marlo = Communicator();
  // Waits for the first event connection before anything is counted; arriving later, it would be
  // taken for the reopening.
  ASSERT_TRUE(Sim->WaitForConnections(marlosim::PortKind::Events, 1, std::chrono::seconds(5)));
  auto* unit = ReportedUnit<TFDRPR12L1>(20);
  ASSERT_NE(unit, nullptr);

  Sim->ClearReceivedLines();
  unit->StorageLoad({"ProgrammingParameters"});
  EXPECT_EQ(EventConnections({1, 1}), std::make_pair(1, 1));
  EXPECT_TRUE(marlo->GetConnectedEventPortOnly());
  // The new connection came once the load's last command was answered.
  const std::vector<marlosim::ConnectionEvent> events = Sim->ConnectionEvents();
  const auto reopened = std::find_if(events.begin(), events.end(), [](const marlosim::ConnectionEvent& e) {
    return e.Port == marlosim::PortKind::Events && e.Opened;
  });
  ASSERT_NE(reopened, events.end());
  for (const marlosim::ReceivedLine& line : Sim->ReceivedLines())
    if (line.Text.find("pp ") != std::string::npos) EXPECT_LE(line.Time, reopened->Time) << line.Text;

  Sim->ClearReceivedLines();
  unit->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(EventConnections({1, 1}), std::make_pair(1, 1));
  EXPECT_TRUE(marlo->GetConnectedEventPortOnly());

  // A load that fails reopens it too.
  auto* broken = ReportedUnit<TFDRPR12L1>(22);
  ASSERT_NE(broken, nullptr);
  Sim->ClearReceivedLines();
  // The connection must come back although an exception leaves the load, or the program would get
  // no more events after one bad unit.
  EXPECT_THROW(broken->StorageLoad({"ProgrammingParameters"}), EMarloUnitParameterFormatError);
  EXPECT_EQ(EventConnections({1, 1}), std::make_pair(1, 1));
  EXPECT_TRUE(marlo->GetConnectedEventPortOnly());

  // The database side leaves it alone.
  unit->StorageLoad({"ProgrammingUnlock"});
  Sim->ClearReceivedLines();
  unit->StorageLoad({"ProgrammingParameters", "Database"});
  // Nothing is expected here, so there is no event to wait for; a short fixed time gives an
  // unwanted close the chance to show up.
  EXPECT_EQ(EventConnections({0, 0}, std::chrono::milliseconds(300)), std::make_pair(0, 0));
  EXPECT_TRUE(marlo->GetConnectedEventPortOnly());
}

// Ramps are sent for each included channel in channel order, not once for each group, so group 7
// with two channels is ramped twice. A channel on group 255 sends none.
TEST_F(DMXDimmerSim, TheSceneTestRampsTheIncludedChannelsGroupsOnlyForAUnitOnTheBus) {
  Start("127.0.19.7");
  TFDRPR12L1* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  THaldenScene* scene = unit->GetScene(3);
  scene->SetRampRateOn(hft12s);
  for (int channel : {1, 3, 5, 2}) {  // channels 4 and 6 share group 7; channel 3 is on 255
    scene->GetOnOffChannel(channel)->SetPresetOnChannel(true);
    scene->GetOnOffChannel(channel)->SetPresetOnChannelLevel(127);
    scene->GetOnOffChannel(channel)->SetPresetOffChannel(true);
    // Off level 9 is there to be ignored: a basic scene's off test goes to 0.
    scene->GetOnOffChannel(channel)->SetPresetOffChannelLevel(9);
  }
  const std::string seven = Lighting(7)->GetAddressAsPath();
  const std::string two = Lighting(2)->GetAddressAsPath();
  auto ramps = [&] {
    std::vector<std::string> out;
    for (const std::string& c : Commands())
      if (c.rfind("ramp ", 0) == 0) out.push_back(c);
    return out;
  };

  Sim->ClearReceivedLines();
  scene->TestOn();
  // Each command carries the group's path, the level 127 and the fade time as 12 seconds.
  EXPECT_EQ(ramps(), (std::vector<std::string>{"ramp " + two + " 127 12", "ramp " + seven + " 127 12",
                                               "ramp " + seven + " 127 12"}));
  Sim->ClearReceivedLines();
  scene->TestOff();  // a basic scene turns each included group off at once
  EXPECT_EQ(ramps(), (std::vector<std::string>{"ramp " + two + " 0 0", "ramp " + seven + " 0 0",
                                               "ramp " + seven + " 0 0"}));

  // The same unit in the database of another address has no unit on the bus.
  TKELVOUnit* other = UnitTypeFactory().GetUnit("FDRPR12", "1.9.03");
  Network->Units->Append(other);
  other->SetUnitType("FDRPR12");
  // The server has no unit 99, so this one exists in the database only. Both addresses are set:
  // the one it has in the network and the model's own.
  other->SetAddressAsInteger(99);
  other->SetUnitAddress(99);
  auto* elsewhere = dynamic_cast<THaldenUnit*>(other);
  ASSERT_NE(elsewhere, nullptr);
  elsewhere->init();
  // The channel gets a real group and an include, so the missing unit is the one reason left for
  // sending nothing.
  elsewhere->GetChannel(0)->SetGroup(Lighting(7));
  elsewhere->GetScene(1)->GetOnOffChannel(0)->SetPresetOnChannel(true);
  Sim->ClearReceivedLines();
  elsewhere->GetScene(1)->TestOn();
  EXPECT_TRUE(Commands().empty());
}
