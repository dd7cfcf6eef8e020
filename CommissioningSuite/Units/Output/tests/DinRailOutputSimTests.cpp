// DIN-rail dimmers, relays, the universal dimmer and the marshalling boxes
// read from and written to a unit whose parameters the server holds.
#include <string>
#include <vector>

#include "Commands/MarloObjectExceptions.h"
#include "OutputSimSupport.h"
#include "QVA_TFDRDUX.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoDimmerModels.h"
#include "QVA_TMarshallingBoxUnit.h"

namespace {

// The site every fixture's units stand in.
const char* const HomeSite = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 255 tag="<Unused>"
)";

// Units 12 to 19, each a different model or channel layout. List entries belong to slots, and how
// slots map to channels depends on the model: unit 12 has its first channel in slot 0, while units
// 16 and 18 start at slot 1 and skip slots 5 and 6. In the 16-entry GroupAddress lists, slots 12
// to 15 belong to the logic groups.
const std::string DinRailUnits = std::string(HomeSite) + R"(
unit 12 type=FDRDN4 fw=2.0 serial=100.12 name=DIMMER
param Application=56
param Project=HOME
param GroupAddress=1 2 3 4 255 255 255 255 255 255 255 255 20 255 255 255
param LightLevel=10 20 30 40 0 0 0 0 0 0 0 0 99 0 0 0
param MinDimmingLevel=5 6 7 8
param MaxDimmingLevel=250 251 252 253
param PowerUpDelay=9 9 9 9
param RestrikeChannel=0 1 0 0
param LogicGA13Associations=1 0 0 0
param LogicFunction=0 0 1 0
param LevelStoreEnable=0 0 0 1
param LogicLevelStoreEnable=1 0 0 0
param LearnMode=1
param LearnAnyApplication=1
param LearnedFlag=1
param AreaGroupAddress=50
param RestrikeDelay=6
param CheckSum=1
unit 13 type=SWTDN12 fw=2.0 serial=100.13 name=RELAYS
param Application=56
param Project=HOME
param GroupAddress=1 2 3 4 5 6 7 8 9 10 11 12 255 255 255 255
param MaxDimmingLevel=1 2 3 4 5 6 7 8 9 10 11 12
unit 14 type=FDRPR1 fw=2.0 serial=100.14 name=PR1
param Application=56
param Project=HOME
param GroupAddress=7
unit 15 type=FDRDU4 fw=2.0 serial=100.15 name=UNIVDIM
param Application=56
param Project=HOME
param InterLockingChannel=2
param DimmingCurveBit1=0 0
param DimmingCurveBit2=1 0
param PowerUpDelay=200 180
param RestrikeChannel=1 0
param RestrikeDelay=12
param ErrorMode=1
param EnableErrorGroup=4
param TriggerErrorGroup=6
param TriggerErrorAcSel=2
param TriggerErrorClearAcSel=255
unit 16 type=SWTQB8 fw=2.0 serial=100.16 name=QB8
param Application=56
param Project=HOME
param GroupAddress=50 10 11 12 13 255 255 14 15 16 17 18 30 31 32 33
param LightLevel=0 1 2 3 4 0 0 5 6 7 8 9 0 0 0 0
param MaxDimmingLevel=0 201 202 203 204 0 0 205 206 207 208 209
param AreaGroupAddress=255
unit 17 type=DSIQB8 fw=2.0 serial=100.17 name=DSI
param Application=56
param Project=HOME
param GroupAddress=10 11 12 13 14 15 16 17 40 41 255 255 255 255 255 255
param AreaGroupAddress=255
unit 18 type=SWTDN8 fw=2.0 serial=100.18 name=DN8
param Application=56
param Project=HOME
param GroupAddress=255 1 2 3 4 255 255 5 6 7 8 255 255 255 255 255
param AreaGroupAddress=60
unit 19 type=FDRDN8 fw=2.0 serial=100.19 name=SHARED
param Application=56
param Project=HOME
param GroupAddress=5 5 5 6 6 255 255 255 255 255 255 255 255 255 255 255
param LightLevel=10 20 30 40 50 0 0 0 0 0 0 0 0 0 0 0
param PowerUpDelay=1 2 3 4 5 6 7 8
)";

// The names handed to EveryUnitHolds along with a fixture, so that a unit's text above needs to
// list just the values its test cares about.
const std::vector<std::string> DinRailParameters = {"CheckSum", "Burden", "LocalToggleEnable", "ClockGenEnable", "LearnMode", "LearnAnyApplication", "LearnedFlag",
     "AreaGroupAddress", "InterLockingChannel", "RestrikeChannel", "PowerUpDelay", "RestrikeDelay",
     "NetworkPriority", "LightLevel", "LogicGA13Associations", "LogicGA14Associations", "LogicGA15Associations",
     "LogicGA16Associations", "LogicFunction", "GroupAddress", "MinDimmingLevel", "MaxDimmingLevel",
     "LevelStoreEnable", "LogicLevelStoreEnable", "ErrorMode", "ErrorRefreshTime", "EnableErrorGroup",
     "TriggerErrorGroup", "TriggerErrorAcSel", "TriggerErrorClearAcSel", "DimmingCurveBit1", "DimmingCurveBit2"};

// Has to stay below the two constants it is built from: objects at namespace scope in one source
// file are initialised from top to bottom.
const std::string DinRailFixture = EveryUnitHolds(DinRailUnits, DinRailParameters);

// The group address of each channel in model order. A channel with no group gives -1, which keeps
// it apart from a channel standing on group 255.
std::vector<int> ChannelGroups(TKelvoDimmerUnit* Unit) {
  std::vector<int> out;
  for (int i = 0; i < Unit->Channels->GetCount(); ++i) {
    TKelvoGroup* g = Unit->Channels->GetItem(i)->GetGroup();
    out.push_back(g ? g->GetAddressAsInteger() : -1);
  }
  return out;
}

class DinRailOutputSim : public TOutputSimTest {};

}  // namespace

TEST_F(DinRailOutputSim, ADimmerIsReadIntoItsChannelsAndWrittenBackInTheUnitsLists) {
  StartOutputSim("127.0.10.1", DinRailFixture);
  auto* unit = ReportedUnit<TFDRDN4>(12);
  ASSERT_NE(unit, nullptr);

  unit->StorageLoad({"ProgrammingParameters"});

  // The unit has four channels, so the first four entries of GroupAddress are theirs. The same
  // position in each of the other lists belongs to the same channel: channel 1 takes 20, 6, 251
  // and the restrike flag 1.
  EXPECT_EQ(ChannelGroups(unit), (std::vector<int>{1, 2, 3, 4}));
  TDimmerChannel* second = unit->Channels->GetItem(1);
  EXPECT_EQ(second->GetLightLevel(), 20);
  EXPECT_EQ(second->GetMinimumDimmingLevel(), 6);
  EXPECT_EQ(second->GetMaximumDimmingLevel(), 251);
  EXPECT_TRUE(second->GetRestrike());
  EXPECT_TRUE(unit->AllowRestrikeDelay);
  // LogicGA13Associations is "1 0 0 0": the list stands for the first logic group and the position
  // for the channel.
  EXPECT_TRUE(unit->Channels->GetItem(0)->GetLogicAssociation(0));
  EXPECT_EQ(unit->Channels->GetItem(2)->GetLogicFunction(), 1);
  EXPECT_TRUE(unit->Channels->GetItem(3)->GetLevelStoreEnable());
  // The first logic group is read from slot 12 of the shared lists, which gives group 20 and level
  // 99. Its level store flag comes from a list of its own, LogicLevelStoreEnable.
  EXPECT_EQ(unit->LogicGroups->GetItem(0)->GetGroup()->GetAddressAsInteger(), 20);
  EXPECT_EQ(unit->LogicGroups->GetItem(0)->GetLightLevel(), 99);
  EXPECT_TRUE(unit->LogicGroups->GetItem(0)->GetLevelStoreEnable());
  EXPECT_EQ(unit->GetAreaAddress()->GetAddressAsInteger(), 50);
  EXPECT_EQ(unit->GetRestrikeDelay(), 6);
  EXPECT_TRUE(unit->GetCheckSum());
  // The learn settings travel inverted: 1 is off.
  EXPECT_FALSE(unit->GetLearnMode());
  EXPECT_FALSE(unit->GetLearnAnyApplication());
  EXPECT_FALSE(unit->GetLearnedFlag());
  // The load's init resets the model's own address, never the unit's bus address.
  EXPECT_EQ(unit->TKELVOUnit::GetUnitAddress(), 12);

  // Three edits of different kinds: an inverted flag, one entry of a per-channel list and a logic
  // group taken away. What is not edited must come back with the values that were read.
  unit->SetLearnMode(true);
  unit->Channels->GetItem(3)->SetMinimumDimmingLevel(100);
  unit->LogicGroups->GetItem(0)->SetGroup(nullptr);
  Save(unit);

  // The logic group set to null goes out as 255 in slot 12, so twelve times 255 follows the four
  // channel groups.
  EXPECT_EQ(Set("GroupAddress"), "1 2 3 4 " + Repeated("255", 12));
  // The edited list is compared as exact text, blank at the end included, whereas lists left alone
  // are compared by their numbers.
  EXPECT_EQ(Set("MinDimmingLevel"), "5 6 7 100 ");
  EXPECT_PRED2(SameParameterValue, Set("MaxDimmingLevel"), "250 251 252 253 ");
  // The 99 in slot 12 stays although its logic group has lost its group: the level is kept
  // separately.
  EXPECT_PRED2(SameParameterValue, Set("LightLevel"), "10 20 30 40 " + Repeated("0", 8) + "99 0 0 0 ");
  EXPECT_PRED2(SameParameterValue, Set("RestrikeChannel"), "0 1 0 0 ");
  EXPECT_PRED2(SameParameterValue, Set("LogicLevelStoreEnable"), "1 0 0 0 ");
  // Learn mode was switched on, and on is sent as 0. The learned flag was not touched and keeps
  // the 1 it was read with.
  EXPECT_EQ(Set("LearnMode"), "0");
  EXPECT_EQ(Set("LearnedFlag"), "1");
  EXPECT_EQ(Set("AreaGroupAddress"), "50");
  EXPECT_EQ(Set("RestrikeDelay"), "6");
  EXPECT_EQ(Set("UnitAddress"), "12");
  // Asks the simulator for the value it now holds, beyond the command that was sent. A missing
  // parameter becomes empty text and fails the comparison.
  EXPECT_EQ(Sim->UnitParameter("HOME", 254, 12, "MinDimmingLevel").value_or(""), "5 6 7 100 ");
}

TEST_F(DinRailOutputSim, TheChannelCountShapesEveryList) {
  StartOutputSim("127.0.10.2", DinRailFixture);
  // The two extremes of the layout: twelve channels fill slots 0 to 11 right up to the logic
  // groups, and a single channel uses slot 0 alone.
  auto* twelve = ReportedUnit<TSWTDN12>(13);
  auto* one = ReportedUnit<TFDRPR1>(14);
  ASSERT_NE(twelve, nullptr);
  ASSERT_NE(one, nullptr);
  twelve->StorageLoad({"ProgrammingParameters"});
  one->StorageLoad({"ProgrammingParameters"});
  EXPECT_EQ(twelve->Channels->GetItem(11)->GetGroup()->GetAddressAsInteger(), 12);

  // The checks on this unit come before the other one is saved, because Set is given a parameter
  // name and no unit.
  Save(twelve);
  EXPECT_PRED2(SameParameterValue, Set("GroupAddress"), "1 2 3 4 5 6 7 8 9 10 11 12 255 255 255 255 ");
  EXPECT_EQ(Set("LightLevel"), Repeated("0", 16));
  // The model of a twelve-channel unit holds maximum levels for four
  // channels only; the unit's others go back as it gave them.
  EXPECT_PRED2(SameParameterValue, Set("MaxDimmingLevel"), "1 2 3 4 5 6 7 8 9 10 11 12");

  Save(one);
  // Left alone, the list goes back as the unit gave it, one entry long.
  EXPECT_EQ(Set("GroupAddress"), "7");
  // The per-channel list is as long as the channel count, so one channel gives one entry.
  EXPECT_EQ(Set("MinDimmingLevel"), "0 ");
}

// This model takes its channel count from InterLockingChannel and uses parameters of the plain
// dimmers for other things: PowerUpDelay carries the maximum level, RestrikeChannel the kickstart
// flag and RestrikeDelay the kickstart time.
TEST_F(DinRailOutputSim, AUniversalDimmerReportingTwoChannelsKeepsTwoAndItsFanCurve) {
  StartOutputSim("127.0.10.3", DinRailFixture);
  auto* unit = ReportedUnit<TFDRDU4>(15);
  ASSERT_NE(unit, nullptr);

  unit->StorageLoad({"ProgrammingParameters"});

  // The unit reports 2, so the load leaves two channels and raises the mismatch flag. The
  // assertion stops the test before channels are fetched by index.
  ASSERT_EQ(unit->Channels->GetCount(), 2);
  EXPECT_TRUE(unit->ChannelCountMismatch);
  EXPECT_EQ(unit->GetInstalledChannels(), 2);
  TFDRDUXChannel* first = unit->GetChannels()->GetItem(0);
  // A channel's curve comes from the same position in both bit lists. The first channel has 0 in
  // Bit1 and 1 in Bit2, which is the fan curve; the second has 0 and 0, which is lighting.
  EXPECT_EQ(first->GetDimmingCurve(), cdcFanControl);
  EXPECT_EQ(unit->GetChannels()->GetItem(1)->GetDimmingCurve(), cdcLighting);
  EXPECT_EQ(first->GetMaximumDimmingLevel(), 200);
  EXPECT_TRUE(first->GetEnableKickstart());
  EXPECT_EQ(unit->GetKickstartTime(), 12);
  // ErrorMode 1 means reporting on without latching. Turning latching on further down makes the
  // save send 2.
  EXPECT_TRUE(unit->GetErrorReportOn());
  EXPECT_FALSE(unit->GetErrorLatchReportOn());
  ASSERT_NE(unit->GetEnableErrorGroup(), nullptr);
  // The enable and trigger groups are looked for under different applications, 203 and 202. The
  // fixture declares neither, so the load has to supply them.
  EXPECT_EQ(unit->GetEnableErrorGroup()->GetApplication()->GetAddressAsInteger(), 203);
  ASSERT_NE(unit->GetTriggerErrorGroup(), nullptr);
  EXPECT_EQ(unit->GetTriggerErrorGroup()->GetApplication()->GetAddressAsInteger(), 202);
  // The trigger group the network lacks has no action selector 2: none is
  // made, as making one would save the project; the unit keeps its 2.
  EXPECT_EQ(unit->GetTriggerErrorAcSel(), nullptr);
  EXPECT_EQ(unit->GetTriggerErrorClearAcSel(), nullptr);
  // rfind with position 0 gives 0 only for a command that begins with this text.
  for (const std::string& command : Commands()) EXPECT_NE(command.rfind("project save", 0), 0u) << command;

  unit->SetErrorLatchReportOn(true);
  Save(unit);

  // Saved with the channels it reported, so it reopens with two.
  EXPECT_EQ(Set("InterLockingChannel"), "2");
  // The fan curve survives the save; the lists go back in the unit's own text.
  EXPECT_TRUE(SameParameterValue(Set("DimmingCurveBit1"), "0 0 ")) << Set("DimmingCurveBit1");
  EXPECT_TRUE(SameParameterValue(Set("DimmingCurveBit2"), "1 0 ")) << Set("DimmingCurveBit2");
  EXPECT_TRUE(SameParameterValue(Set("PowerUpDelay"), "200 180 ")) << Set("PowerUpDelay");
  EXPECT_TRUE(SameParameterValue(Set("RestrikeChannel"), "1 0 ")) << Set("RestrikeChannel");
  EXPECT_EQ(Set("MinDimmingLevel"), "0 0 ");
  // The maximum levels have already gone out as PowerUpDelay, so a MaxDimmingLevel written as well
  // would be wrong for this model.
  EXPECT_EQ(Set("MaxDimmingLevel"), "(not written)");
  EXPECT_EQ(Set("RestrikeDelay"), "12");
  EXPECT_EQ(Set("ErrorMode"), "2");
  EXPECT_EQ(Set("EnableErrorGroup"), "4");
  EXPECT_EQ(Set("TriggerErrorGroup"), "6");
  // The model holds null for this selector, yet 2 goes out and not 255: an unresolved value from
  // the unit is kept. The clear selector was read as 255 and stays 255.
  EXPECT_EQ(Set("TriggerErrorAcSel"), "2");
  EXPECT_EQ(Set("TriggerErrorClearAcSel"), "255");

  // What was saved reads back the same.
  Reload(unit);
  EXPECT_EQ(unit->GetChannels()->GetItem(0)->GetDimmingCurve(), cdcFanControl);
  EXPECT_TRUE(unit->GetErrorLatchReportOn());
}

// A curve pair naming no curve is the format error, before the model
// changes: the unit keeps the channels it had.
TEST_F(DinRailOutputSim, ACurvePairOutsideTheCurvesFailsTheLoad) {
  // Works on a copy, as the other tests share the constant.
  std::string fixture = DinRailFixture;
  // 20 is the length of "DimmingCurveBit1=0 0". With the new text the first channel's pair becomes
  // 1 and 1, since Bit2 already starts with 1.
  fixture.replace(fixture.find("DimmingCurveBit1=0 0"), 20, "DimmingCurveBit1=1 0");
  StartOutputSim("127.0.10.4", fixture);
  auto* unit = ReportedUnit<TFDRDU4>(15);
  ASSERT_NE(unit, nullptr);
  // Taken before the load, so the check below compares with the unit's own earlier count and not
  // with a fixed number.
  const int channels = unit->Channels->GetCount();
  EXPECT_THROW(unit->StorageLoad({"ProgrammingParameters"}), EMarloUnitParameterFormatError);
  EXPECT_EQ(unit->Channels->GetCount(), channels);
  EXPECT_FALSE(unit->ChannelCountMismatch);
}

// A channel in the logic of a logic group standing on group <Unused> is what
// the dialog's OK refuses, so the load refuses it too, with the format
// error, and the unit keeps what it held; a relay's slot 0 holds no channel,
// so a flag there puts none in the logic.
TEST_F(DinRailOutputSim, AChannelInTheLogicOfTheUnusedGroupFailsTheLoad) {
  // Slots 12 to 15 are all 255, so each of the four logic groups stands on the unused group and a
  // single associated channel is enough for a refusal.
  const char* const Logic255 = "param GroupAddress=1 2 3 4 5 6 7 8 9 10 11 12 255 255 255 255\n";
  // Unit 30 flags channel 2 in the second logic group. Unit 31 flags slot 0 of a relay, where
  // there is no channel. Unit 32 flags slot 7 of the same model, which is its fifth channel. The
  // second of these is the one that loads.
  const std::string units = std::string(HomeSite) + R"(
unit 30 type=FDRDN4 fw=2.0 serial=100.30 name=PLAIN
param Application=56
param Project=HOME
param LogicGA14Associations=0 0 1 0
)" + Logic255 + R"(unit 31 type=SWTQB8 fw=2.0 serial=100.31 name=GAP
param Application=56
param Project=HOME
param LogicGA13Associations=1 0 0 0 0 0 0 0 0 0 0 0
)" + Logic255 + R"(unit 32 type=SWTQB8 fw=2.0 serial=100.32 name=RELAY
param Application=56
param Project=HOME
param LogicGA13Associations=0 0 0 0 0 0 0 1 0 0 0 0
)" + Logic255;
  StartOutputSim("127.0.10.9", EveryUnitHolds(units, DinRailParameters));
  const struct {
    int Address;
    bool Refused;
  } cases[] = {{30, true}, {31, false}, {32, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("unit " + std::to_string(c.Address));
    // Fetched as the common dimmer class, since the cases mix models.
    auto* unit = ReportedUnit<TKelvoDimmerUnit>(c.Address);
    ASSERT_NE(unit, nullptr);
    // Remembered so that a refused load can be shown to have left the application object in place.
    TKELVOApplication* before = unit->GetApplicationObject();
    Sim->ClearReceivedLines();
    if (c.Refused) {
      EXPECT_THROW(unit->StorageLoad({"ProgrammingParameters"}), EMarloUnitParameterFormatError);
      EXPECT_EQ(unit->GetApplicationObject(), before);
    } else {
      EXPECT_NO_THROW(unit->StorageLoad({"ProgrammingParameters"}));
    }
    // Holds for the accepted unit too: a load sends no parameter back.
    EXPECT_EQ(CountOf(Commands(), "pp set "), 0u);
  }
}

TEST_F(DinRailOutputSim, TheRelayMarshallingBoxReadsAndWritesItsChannelsAroundTheGaps) {
  StartOutputSim("127.0.10.5", DinRailFixture);
  auto* unit = ReportedUnit<TSWTQB8>(16);
  ASSERT_NE(unit, nullptr);

  unit->StorageLoad({"ProgrammingParameters"});

  // Slots 1 to 4 are channels 0 to 3, slots 5 and 6 are gaps, slots 7 to 10 are channels 4 to 7,
  // and slot 11 is the ninth channel, which is also the emergency lighting group.
  EXPECT_EQ(ChannelGroups(unit), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(unit->GetEmergencyLightingGroup()->GetAddressAsInteger(), 18);
  // The area group comes from slot 0 of GroupAddress. The AreaGroupAddress parameter holds 255 in
  // this unit and is written back as 255.
  EXPECT_EQ(unit->GetAreaAddress()->GetAddressAsInteger(), 50);
  // Channel 4 is in slot 7 because of the two gaps, so its level is 5 and its maximum is 205.
  // Reading by channel number would give 4 and 204.
  EXPECT_EQ(unit->Channels->GetItem(4)->GetLightLevel(), 5);
  EXPECT_EQ(unit->Channels->GetItem(4)->GetMaximumDimmingLevel(), 205);
  EXPECT_EQ(unit->LogicGroups->GetItem(3)->GetGroup()->GetAddressAsInteger(), 33);

  Save(unit);

  EXPECT_PRED2(SameParameterValue, Set("GroupAddress"), "50 10 11 12 13 255 255 14 15 16 17 18 30 31 32 33 ");
  EXPECT_EQ(Set("AreaGroupAddress"), "255");
  EXPECT_PRED2(SameParameterValue, Set("LightLevel"), "0 1 2 3 4 0 0 5 6 7 8 9 0 0 0 0 ");
  // Written where the load reads it, so a round trip keeps every channel's value.
  EXPECT_PRED2(SameParameterValue, Set("MaxDimmingLevel"), "0 201 202 203 204 0 0 205 206 207 208 209 ");
  EXPECT_EQ(Set("LogicLevelStoreEnable"), "0 0 0 0 ");
  Reload(unit);
  // The emergency channel, index 8, has its value in slot 11, the last entry of the list. A list
  // cut off after the eight ordinary channels would lose it.
  EXPECT_EQ(unit->Channels->GetItem(8)->GetMaximumDimmingLevel(), 209);
}

TEST_F(DinRailOutputSim, TheOtherMarshallingBoxesKeepEmergencyAndAreaGroupsInSlotsEightAndNine) {
  StartOutputSim("127.0.10.6", DinRailFixture);
  auto* unit = ReportedUnit<TDSIQB8>(17);
  ASSERT_NE(unit, nullptr);
  unit->StorageLoad({"ProgrammingParameters"});
  // There are no gaps in this layout: slots 0 to 7 are the channels, slot 8 is the emergency group
  // and slot 9 the area group.
  EXPECT_EQ(unit->GetEmergencyLightingGroup()->GetAddressAsInteger(), 40);
  // The ninth channel and the emergency lighting group are two ways to the same slot.
  EXPECT_EQ(unit->Channels->GetItem(8)->GetGroup()->GetAddressAsInteger(), 40);
  EXPECT_EQ(unit->GetAreaAddress()->GetAddressAsInteger(), 41);

  // Changing the emergency group must alter slot 8 and nothing else, so 40 becomes 42 while the
  // area group 41 next to it stays.
  unit->SetEmergencyLightingGroup(unit->GetApplicationObject()->Groups->FindOrCreateGroupByAddress(42));
  Save(unit);
  EXPECT_EQ(Set("GroupAddress"), "10 11 12 13 14 15 16 17 42 41 255 255 255 255 255 255 ");
  EXPECT_EQ(Set("AreaGroupAddress"), "255");
}

TEST_F(DinRailOutputSim, TheEightChannelRelayPadsSlotElevenAndKeepsItsAreaGroupParameter) {
  StartOutputSim("127.0.10.7", DinRailFixture);
  auto* unit = ReportedUnit<TSWTDN8>(18);
  ASSERT_NE(unit, nullptr);
  unit->StorageLoad({"ProgrammingParameters"});
  // The gaps are those of the relay marshalling box, but slots 0 and 11 hold neither an area nor
  // an emergency group here, so eight channels are listed and not nine.
  EXPECT_EQ(ChannelGroups(unit), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  Save(unit);
  EXPECT_PRED2(SameParameterValue, Set("GroupAddress"), "255 1 2 3 4 255 255 5 6 7 8 255 255 255 255 255 ");
  // For this model the area group has a parameter of its own, so 60 goes back there and slot 0
  // stays 255.
  EXPECT_EQ(Set("AreaGroupAddress"), "60");
  // Eleven entries for eight channels: the list runs from slot 0 to slot 10, where the last
  // channel is, with the gaps written as 0.
  EXPECT_EQ(Set("MinDimmingLevel"), "0 0 0 0 0 0 0 0 0 0 0 ");
}

TEST_F(DinRailOutputSim, ChannelsSharingAGroupKeepTheirOwnRecoveryValuesThroughALoadAndASave) {
  StartOutputSim("127.0.10.8", DinRailFixture);
  auto* unit = ReportedUnit<TFDRDN8>(19);
  ASSERT_NE(unit, nullptr);
  unit->StorageLoad({"ProgrammingParameters"});
  // Three channels share group 5 and two share group 6. The last three give 255 and not -1, so
  // they stand on the unused group instead of having none.
  EXPECT_EQ(ChannelGroups(unit), (std::vector<int>{5, 5, 5, 6, 6, 255, 255, 255}));
  // Group 5 has channels with levels 10, 20 and 30. If the values were kept per group, the three
  // would come out alike.
  EXPECT_EQ(unit->Channels->GetItem(2)->GetLightLevel(), 30);
  EXPECT_EQ(unit->Channels->GetItem(4)->GetPowerUpDelay(), 5);
  Save(unit);
  EXPECT_PRED2(SameParameterValue, Set("LightLevel"), "10 20 30 40 50 " + Repeated("0", 11));
  EXPECT_PRED2(SameParameterValue, Set("PowerUpDelay"), "1 2 3 4 5 6 7 8 ");
}

// An edit of one channel's group writes that group; the other entries go back
// as the unit gave them, the slots the model has no place for among them (a
// relay's empty slots, the entries past a one-channel unit's channel), and a
// list left alone goes back as read.
TEST_F(DinRailOutputSim, AnEditOfOneChannelsGroupKeepsTheOtherEntriesAsRead) {
  // The slots without a channel hold real numbers here: 9, 70, 71 and 72 in unit 40, and 240, 234
  // and 123 in unit 41. With 255 in them, a save that overwrote them would go unnoticed.
  const std::string units = std::string(HomeSite) + R"(
unit 40 type=SWTDN8 fw=2.0 serial=100.40 name=GAPS
param Application=56
param Project=HOME
param GroupAddress=9 1 2 3 4 70 71 5 6 7 8 72 20 21 22 23
param LevelStoreEnable=255 255 255 255 255 255 255 255 255 255 255 255
unit 41 type=FDRPR1 fw=2.0 serial=100.41 name=ONE
param Application=56
param Project=HOME
param GroupAddress=167 240 234 123
param LevelStoreEnable=255 1 7
)";
  StartOutputSim("127.0.10.10", EveryUnitHolds(units, DinRailParameters));
  const struct {
    // Channel counts from 0 in the model and is not a slot. In unit 40 channel 1 is in slot 2, so
    // the 2 there becomes 40. In unit 41 channel 0 is in slot 0, where 167 becomes 168.
    int Address, Channel, Group;
    const char* GroupsWritten;
    const char* LevelStoreRead;
  } cases[] = {
      {40, 1, 40, "9 1 40 3 4 70 71 5 6 7 8 72 20 21 22 23 ", "255 255 255 255 255 255 255 255 255 255 255 255"},
      {41, 0, 168, "168 240 234 123 255 255 255 255 255 255 255 255 255 255 255 255 ", "255 1 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("unit " + std::to_string(c.Address));
    auto* unit = ReportedUnit<TKelvoDimmerUnit>(c.Address);
    ASSERT_NE(unit, nullptr);
    unit->StorageLoad({"ProgrammingParameters"});
    unit->Channels->GetItem(c.Channel)->SetGroup(unit->GetApplicationObject()->Groups->FindOrCreateGroupByAddress(c.Group));
    Save(unit);
    // The edited list is written whole. Unit 41 gave four entries, so twelve times 255 are added
    // to reach 16.
    EXPECT_EQ(Set("GroupAddress"), c.GroupsWritten);
    // Values such as 255 and 7 are more than an on or off flag can hold, so a list rebuilt from
    // the model's flags would not match.
    EXPECT_TRUE(SameParameterValue(Set("LevelStoreEnable"), c.LevelStoreRead)) << Set("LevelStoreEnable");
  }
}
