// First-generation relay, dimmer and analogue output units read from and
// written to a unit whose packed parameters the server holds.
#include <string>

#include "OutputSimSupport.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvo1RelayUnit.h"

namespace {

// The packed byte 51 of unit 20 holds function and delay together. Unit 21 gives two packed bytes
// and one minimum level for its four channels, so its lists end before the channels do.
const char* const Relay1Units = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 255 tag="<Unused>"
unit 20 type=SWTCH1 fw=1.0 serial=100.20 name=SWITCH
param Application=56
param Project=HOME
param LogicGA0Associations=1
param LogicFunctionAndPowerUpDelay=51
param GroupAddress=5 6 255 255 255 255 255 255 255 255 255 255 255 255 255 255
param LightLevel=128 128 128 128 128 128 128
param MinLevelTurnOn=200
param AreaGroupAddress=255
param RestoreToPreviousLevel=1
param EEPROMCheckSumActive=1
unit 21 type=FADER4 fw=1.0 serial=100.21 name=FADER
param Application=56
param Project=HOME
param LogicFunctionAndPowerUpDelay=255 2
param MinLevelTurnOn=10
)";

// Names the whole family's parameters, including some that the fixture text does not mention, such
// as LogicGA5Associations, which the first test expects to see written.
const std::string Relay1Fixture = EveryUnitHolds(
    Relay1Units, {"EEPROMCheckSumActive", "RestoreToPreviousLevel", "InputUnitsReissueLevel", "AreaGroupAddress",
                  "LightLevel", "LogicGA0Associations", "LogicGA1Associations", "LogicGA2Associations",
                  "LogicGA3Associations", "LogicGA4Associations", "LogicGA5Associations",
                  "LogicFunctionAndPowerUpDelay", "GroupAddress", "MinLevelTurnOn"});

class Relay1Sim : public TOutputSimTest {};

}  // namespace

TEST_F(Relay1Sim, ASwitchReadsItsPackedChannelAndWritesEveryListInItsLength) {
  StartOutputSim("127.0.10.20", Relay1Fixture);
  auto* unit = ReportedUnit<TKelvo1RelayUnit>(20);
  ASSERT_NE(unit, nullptr);

  unit->StorageLoad({"ProgrammingParameters"});

  TKelvo1RelayChannel* channel = unit->Channels->GetItem(0);
  EXPECT_TRUE(channel->GetLogicAssociation(0));
  EXPECT_FALSE(channel->GetLogicAssociation(1));
  // 51 is 50 + 1: bit 0 gives the function, set for Or, and the remaining bits give the delay of
  // 50 as they stand, without a shift.
  EXPECT_TRUE(channel->GetLogicFunction());
  EXPECT_EQ(channel->GetPowerUpDelay(), 50);
  EXPECT_EQ(channel->GetMinLevelTurnOn(), 200);
  EXPECT_EQ(unit->RelayLogicGroups->GetItem(1)->GetGroup()->GetAddressAsInteger(), 6);
  EXPECT_EQ(unit->GetLightLevel(), 128);
  // The stored flag has the opposite sense: RestoreToPreviousLevel=1 reads as "do not restore to
  // the preset level", and it is written back as 1 below.
  EXPECT_FALSE(unit->GetRestoreToPresetLevel());
  EXPECT_TRUE(unit->GetCheckSum());
  // 255 is the application's "<Unused>" group.
  EXPECT_EQ(unit->GetAreaAddress()->GetAddressAsInteger(), 255);

  // Or with a 400 ms delay: 400 / 16 steps, kept in bits 1 to 7.
  channel->SetLogicFunction(true);
  // 400 / 16 is 25, and doubling it to 50 leaves bit 0 free for the function. With Or set, the
  // byte becomes 50 + 1 = 51, the value that was read.
  channel->SetPowerUpDelay(400 / 16 * 2);
  unit->SetLightLevel(64);
  // Having no area group is written as 255, not as an empty value.
  unit->SetAreaAddress(nullptr);
  channel->SetMinLevelTurnOn(150);
  Save(unit);

  // What the model holds as read goes back in the unit's own text; what
  // changed is written in the model's.
  EXPECT_TRUE(SameParameterValue(Set("LogicGA0Associations"), "1 ")) << Set("LogicGA0Associations");
  EXPECT_EQ(Set("LogicGA5Associations"), "0 ");
  EXPECT_TRUE(SameParameterValue(Set("LogicFunctionAndPowerUpDelay"), "51 ")) << Set("LogicFunctionAndPowerUpDelay");
  // Two addresses and fourteen times 255 fill the list to its sixteen entries, though this unit
  // has six logic groups.
  EXPECT_TRUE(SameParameterValue(Set("GroupAddress"), "5 6 " + Repeated("255", 14))) << Set("GroupAddress");
  // A single level in the model is repeated seven times, the length in which the unit holds the
  // list.
  EXPECT_EQ(Set("LightLevel"), Repeated("64", 7));
  EXPECT_EQ(Set("MinLevelTurnOn"), "150 ");
  EXPECT_EQ(Set("AreaGroupAddress"), "255");
  EXPECT_EQ(Set("RestoreToPreviousLevel"), "1");
  EXPECT_EQ(Set("EEPROMCheckSumActive"), "1");
}

TEST_F(Relay1Sim, APackedByteWithBitZeroSetAndShortListsLoadAsTheDefaults) {
  StartOutputSim("127.0.10.21", Relay1Fixture);
  auto* unit = ReportedUnit<TFADER4>(21);
  ASSERT_NE(unit, nullptr);
  unit->StorageLoad({"ProgrammingParameters"});
  EXPECT_FALSE(unit->UsesSwitchLogic);
  TKelvo1RelayChannel* first = unit->Channels->GetItem(0);
  // 255 splits into a set bit 0, which means Or, and 254 for the delay. The second byte, 2, has
  // bit 0 clear, so it gives And with a delay of 2.
  EXPECT_TRUE(first->GetLogicFunction());
  EXPECT_EQ(first->GetPowerUpDelay(), 254);
  EXPECT_FALSE(unit->Channels->GetItem(1)->GetLogicFunction());
  EXPECT_EQ(unit->Channels->GetItem(1)->GetPowerUpDelay(), 2);
  // Channels the lists do not reach: no association, And, no delay, level 0.
  TKelvo1RelayChannel* last = unit->Channels->GetItem(3);
  EXPECT_FALSE(last->GetLogicAssociation(0));
  EXPECT_FALSE(last->GetLogicFunction());
  EXPECT_EQ(last->GetPowerUpDelay(), 0);
  EXPECT_EQ(last->GetMinLevelTurnOn(), 0);
  // The one value in the list belongs to the first channel; it is not spread over the others.
  EXPECT_EQ(unit->Channels->GetItem(0)->GetMinLevelTurnOn(), 10);
}
