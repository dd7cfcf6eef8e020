// The multisensor read from and written to a unit the server reports: the
// codings of its sensor parameters, the values it refuses, and its live
// light and potentiometer readings with their refresh.
#include <string>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_FlashScheduler.h"
#include "QVA_TDETPILL.h"
#include "SensorSimSupport.h"

using namespace agentsim;

namespace {

const char* const MultisensorFixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 255 tag="<Unused>"
unit 20 type=DETPILL fw=1.9.03 serial=100.20 name=MULTI
param Application=56
param Project=HOME
param GroupAddress=10 11 12 13 14 15 16 17
param BlockAllocation=1 2 4 0 0 0 0 0
param JPCommand=0x0D 0x0D 0x0D 0x00 0x00 0x00 0x00 0x00
param LightLevel=0 0 0 0 0 0 0 0
param PIRLightMovement=5
param PIRDarkMovement=0
param PIRDark=0
param IRBank=2
param DisableIR=0
param IRBankKeyOffset=255
param BroadcastActive=4
param BroadcastBlock=5
param PECTargetLux=40
param PECMarginLux=6
param PECScaleFactor=17
param PIREnablerGroup=30
param IndicatorControl=2
param PotentiometerAFunction=2
param PotentiometerATimerBlock=1
live LightLevel=87
live PotA=12
unit 21 type=DETPILL fw=1.8.00 serial=100.21 name=OLD
param Application=56
param Project=HOME
param LightLevel=0 0 0 0 0 0 0 0 255
param BroadcastActive=7
param PECTargetLux=10
param PECMarginLux=14
param IRBank=2
param DisableIR=1
param PIRLevelStore=1
)";

class MultisensorSim : public SensorSim {
protected:
  TDETPILL* Start(const std::string& Address, int32_t Unit, const std::string& Fixture = MultisensorFixture) {
    StartSensorSim(Address, Fixture);
    return Loaded<TDETPILL>(Unit);
  }
  void TearDown() override {
    for (TDETPILL* unit : FRefreshed) unit->SetLightLevelAmbientLuxRefreshing(false);
    SensorSim::TearDown();
  }
  TDETPILL* Refreshed(TDETPILL* Unit) {
    FRefreshed.push_back(Unit);
    return Unit;
  }

private:
  std::vector<TDETPILL*> FRefreshed;
};

}  // namespace

TEST_F(MultisensorSim, SensorParametersLoadIntoTheModelAndSaveBack) {
  TDETPILL* unit = Start("127.0.25.1", 20);
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(unit->GetLightLevelBroadcastActive());
  EXPECT_EQ(unit->GetLightLevelBroadcastBlock(), unit->Blocks->GetItem(5));
  EXPECT_EQ(unit->GetLightLevelTargetLux(), 400);
  EXPECT_EQ(unit->GetLightLevelMarginPerc(), 15);
  EXPECT_EQ(unit->GetInfraredBankM(), irMBankEF);
  EXPECT_EQ(unit->GetInfraredKeyOffset(), nullptr);
  EXPECT_EQ(unit->GetIndicatorControl(), icPECell);
  EXPECT_EQ(unit->GetLightLevelScale(), 17);
  EXPECT_EQ(unit->GetPotentiometerAFunction(), ptBlockTimer);
  EXPECT_EQ(unit->GetPotentiometerABlock(), unit->Blocks->GetItem(1));
  ASSERT_NE(unit->GetOccupancyEnableGroup(), nullptr);
  EXPECT_EQ(unit->GetOccupancyEnableGroup()->GetAddressAsInteger(), 30);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(unit->OccupancyKeys->GetItem(i)->GetLightAndMovement(), i == 0 || i == 2) << "key " << i + 1;
  // The flags were read after the banks: the occupied keys' blocks cannot switch.
  EXPECT_FALSE(unit->LightLevelBanks->GetItem(0)->GetSwitchAllowed());
  EXPECT_FALSE(unit->LightLevelBanks->GetItem(0)->GetSwitchActive());
  EXPECT_TRUE(unit->LightLevelBanks->GetItem(1)->GetSwitchActive());
  EXPECT_EQ(unit->GetPowerUpLightLevelState(), pfDisabled);

  unit->SetPowerUpOccupancyState(pfEnabled);
  Save(unit);
  EXPECT_EQ(Set("BroadcastActive"), "4");
  EXPECT_EQ(Set("BroadcastBlock"), "5");
  EXPECT_EQ(Set("PECTargetLux"), "40");
  EXPECT_EQ(Set("PECMarginLux"), "6");
  // A key offset past the keys is none to the model, and stays as the unit holds it.
  EXPECT_EQ(Set("IRBankKeyOffset"), "255");
  EXPECT_EQ(Set("IRBank"), "2");
  EXPECT_EQ(Set("DisableIR"), "0");
  EXPECT_EQ(Set("PIRLightMovement"), "5");
  EXPECT_EQ(Set("PIREnablerGroup"), "30");
  EXPECT_EQ(Set("SingleJoinEnablerGroup"), "255");
  EXPECT_EQ(Set("PECScaleFactor"), "17");
  EXPECT_EQ(Set("PotentiometerATimerBlock"), "1");
  EXPECT_EQ(Set("PIRLevelStore"), "0");
  EXPECT_EQ(Set("PECCalibrationFactor"), "(not written)");
  // The occupancy power-up state is element 9 of the light-level list.
  const std::string levels = Set("LightLevel");
  EXPECT_EQ(levels.substr(levels.rfind(' ', levels.size() - 2) + 1), "255 ");
}

TEST_F(MultisensorSim, EarlyFirmwareCodingsAndTheDisabledReceiver) {
  TDETPILL* unit = Start("127.0.25.2", 21);
  ASSERT_NE(unit, nullptr);
  EXPECT_FALSE(unit->GetLightLevelBroadcastActive());
  EXPECT_EQ(unit->GetLightLevelMarginPerc(), 50);
  EXPECT_EQ(unit->GetInfraredBankM(), irMBankNone);
  EXPECT_EQ(unit->GetPowerUpLightLevelState(), pfEnabled);
  EXPECT_EQ(unit->GetPowerUpOccupancyState(), pfRestore);

  // Code 7 is "off" to the model and goes back as the unit holds it until
  // the broadcast is switched on and off again.
  Save(unit);
  EXPECT_EQ(Set("BroadcastActive"), "7");
  EXPECT_EQ(Set("PECMarginLux"), "14");
  // The receiver is off by its own flag; the unit keeps its bank.
  EXPECT_EQ(Set("IRBank"), "2");
  EXPECT_EQ(Set("DisableIR"), "1");
  EXPECT_EQ(Set("PIRLevelStore"), "1");
  unit->SetLightLevelBroadcastActive(true);
  Save(unit);
  EXPECT_EQ(Set("BroadcastActive"), "4");
  unit->SetLightLevelBroadcastActive(false);
  Save(unit);
  EXPECT_EQ(Set("BroadcastActive"), "7");
}

TEST_F(MultisensorSim, AValueTheModelCannotHoldFailsTheLoadAndChangesNothing) {
  const struct {
    const char* Name;
    const char* Value;
  } rows[] = {{"IndicatorControl", "4"},       {"PotentiometerAFunction", "7"}, {"PotentiometerBFunction", "-1"},
              {"IRBank", "4"},                 {"PIRLightMovement", "lots"},    {"PECTargetLux", "256"},
              {"BlockAllocation", "1 x 4"},    {"PIREnablerGroup", "300"}};
  int address = 10;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    StartSensorSim("127.0.25." + std::to_string(address++), WithParam(MultisensorFixture, r.Name, r.Value));
    auto* unit = dynamic_cast<TDETPILL*>(ReportedUnit(20));
    ASSERT_NE(unit, nullptr);
    EXPECT_THROW(unit->StorageLoad({"ProgrammingParameters"}), EMarloUnitParameterFormatError);
    EXPECT_EQ(unit->GetLightLevelTargetLux(), 0);
    EXPECT_FALSE(unit->GetLightLevelBroadcastActive());
    EXPECT_EQ(unit->InputKeys->GetItem(0)->GetBlocks()->GetCount(), 0);
    EXPECT_EQ(CountOf(Commands(), "pp set "), 0u);
    TearDown();
  }
}

TEST_F(MultisensorSim, AmbientLightIsReadAfterAParameterSyncAndRefreshedByOneTask) {
  TDETPILL* unit = Refreshed(Start("127.0.25.3", 20));
  ASSERT_NE(unit, nullptr);
  const int before = FlashScheduler()->ActiveCount();
  Sim->ClearReceivedLines();
  unit->SetLightLevelAmbientLuxRefreshing(true);
  EXPECT_EQ(unit->GetLightLevelAmbientLux(), 87);
  const auto commands = Commands();
  const size_t sync = IndexOf(commands, "do ");
  ASSERT_NE(sync, std::string::npos);
  EXPECT_NE(commands[sync].find(" Psync"), std::string::npos) << commands[sync];
  const size_t get = IndexOf(commands, "get ", sync);
  ASSERT_NE(get, std::string::npos);
  EXPECT_NE(commands[get].find(" LightLevel"), std::string::npos) << commands[get];
  EXPECT_EQ(FlashScheduler()->ActiveCount(), before + 1);
  TFlashRefreshTask* task = unit->GetAmbientLightRefreshTask();
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->GetTimer()->GetInterval(), 5000u);

  // A second switch-on reads again but adds no task.
  Sim->ClearReceivedLines();
  unit->SetLightLevelAmbientLuxRefreshing(true);
  EXPECT_EQ(CountOf(Commands(), "get "), 1u);
  EXPECT_EQ(FlashScheduler()->ActiveCount(), before + 1);

  // The task's tick reads once more; a failed read is -3 and is told even when unchanged.
  Sim->Stop();
  int told = 0;
  TFlashElementStateSubscriber watch(unit->LightLevelAmbientLux, true,
                                     [&](TObject*, TObject*, TMessageResult*, TClass) { ++told; });
  // A screen reads the text it shows, which lets the next change be told.
  unit->LightLevelAmbientLux->GetAsString();
  task->DoTimerTrigger();
  EXPECT_EQ(unit->LightLevelAmbientLux->GetAsString(), "-3");
  task->DoTimerTrigger();
  EXPECT_EQ(unit->GetLightLevelAmbientLux(), -3);
  EXPECT_EQ(told, 2);

  unit->SetLightLevelAmbientLuxRefreshing(false);
  unit->SetLightLevelAmbientLuxRefreshing(false);
  EXPECT_EQ(unit->GetAmbientLightRefreshTask(), nullptr);
  EXPECT_EQ(FlashScheduler()->ActiveCount(), before);
}

TEST_F(MultisensorSim, PotentiometerReadingsAndASilentOne) {
  TDETPILL* unit = Start("127.0.25.4", 20);
  ASSERT_NE(unit, nullptr);
  unit->StorageLoad({"UnitDETPILLGetPotentiometerAB"});
  EXPECT_EQ(unit->GetPotentiometerAReading(), 12);
  // The server knows no "PotB" of this unit: that reading failed.
  EXPECT_EQ(unit->GetPotentiometerBReading(), -3);
}
