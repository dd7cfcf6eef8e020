// The light-level and temperature sensors read from and written to units
// the server reports, and their live readings from the unit's status bytes.
#include <string>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_FlashScheduler.h"
#include "QVA_TDETLL.h"
#include "QVA_TDETTEMP.h"
#include "SensorSimSupport.h"

using namespace agentsim;

namespace {

// Unit 40 is a fully set temperature sensor and 41 a light sensor reporting itself as PE_CELL.
// Unit 42 has few parameters and no live lines, so its reading has nothing to come from. The tests
// look parameters up by these exact spellings, "Hystersis" included.
const char* const SensorFixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 255 tag="<Unused>"
unit 40 type=DETTEMP fw=1.3.0 serial=100.40 name=TEMP
param Application=56
param Project=HOME
param ControlGroupAddress=21
param EnableGroupAddress=255
param IndicatorIndex=0
param TemperatureHigh=25
param TemperatureLow=20
param OffsetMode=255
param OffsetGroupAddress=22
param TemperatureOffset=3
live $0E=16
live $0F=80
unit 41 type=PE_CELL fw=1.3.0 serial=100.41 name=LIGHT
param Application=56
param Project=HOME
param TargetLUX=120
param Hystersis=9
param LevelGroupAddress=23
param OnOffGroupAddress=24
param EnableGroupAddress=255
param LED=0
live $99=100
unit 42 type=DETTEMP fw=1.3.0 serial=100.42 name=SILENT
param Application=56
param Project=HOME
param OffsetMode=1
)";

class LightTemperatureSim : public SensorSim {};

}  // namespace

TEST_F(LightTemperatureSim, TemperatureBandLoadsAsTargetAndMarginAndSavesBack) {
  StartSensorSim("127.0.25.60", SensorFixture);
  auto* unit = Loaded<TDETTEMP>(40);
  ASSERT_NE(unit, nullptr);
  // The margin is the whole width of the band, 25 - 20 = 5, and the target is its middle, 22.5,
  // held as 23.
  EXPECT_EQ(unit->GetTargetTemperature(), 23);
  EXPECT_EQ(unit->GetMarginTemperature(), 5);
  EXPECT_FALSE(unit->GetModeHeating());
  // The parameter counts indicators from 0 and the model from 1.
  EXPECT_EQ(unit->GetIndicatorIndex(), 1);
  EXPECT_EQ(unit->GetControlGroup()->GetAddressAsInteger(), 21);
  EXPECT_EQ(unit->GetEconomyGroup()->GetAddressAsInteger(), 22);
  EXPECT_EQ(unit->GetEconomyOffset(), 3);
  Save(unit);
  EXPECT_EQ(Set("TemperatureHigh"), "25");
  EXPECT_EQ(Set("TemperatureLow"), "20");
  EXPECT_EQ(Set("OffsetMode"), "255");
  EXPECT_EQ(Set("IndicatorIndex"), "0");
  // The fixture gives unit 40 no IndicatorFunction, yet a save writes one.
  EXPECT_EQ(Set("IndicatorFunction"), "2");
  EXPECT_EQ(Set("ControlGroupAddress"), "21");

  unit->SetTargetTemperature(22);
  unit->SetMarginTemperature(3);
  unit->SetModeHeating(true);
  Save(unit);
  // A width of 3 does not halve evenly: around 22 it is saved as one degree above and two below.
  EXPECT_EQ(Set("TemperatureHigh"), "23");
  EXPECT_EQ(Set("TemperatureLow"), "20");
  EXPECT_EQ(Set("OffsetMode"), "0");

  // Any mode other than 0 is cooling, and saved with the unit's own code
  // until heating is chosen.
  auto* silent = Loaded<TDETTEMP>(42);
  EXPECT_FALSE(silent->GetModeHeating());
  Save(silent);
  EXPECT_EQ(Set("OffsetMode"), "1");
  silent->SetModeHeating(true);
  Save(silent);
  EXPECT_EQ(Set("OffsetMode"), "0");
}

TEST_F(LightTemperatureSim, LightSensorLoadsAndSavesItsIndicatorAsALevel) {
  StartSensorSim("127.0.25.61", SensorFixture);
  auto* unit = Loaded<TDETLL>(41);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetTargetLuxAsByte(), 120);
  EXPECT_EQ(unit->GetTargetMarginAsByte(), 9);
  EXPECT_EQ(unit->GetLevelGroupAddress()->GetAddressAsInteger(), 23);
  EXPECT_EQ(unit->GetLED(), siLevel);
  Save(unit);
  EXPECT_EQ(Set("TargetLUX"), "120");
  EXPECT_EQ(Set("Hystersis"), "9");
  EXPECT_EQ(Set("OnOffGroupAddress"), "24");
  EXPECT_EQ(Set("EnableGroupAddress"), "255");
  // The unit's own code for the level is kept while the level is shown.
  EXPECT_EQ(Set("LED"), "0");
  EXPECT_EQ(Set("IndicatorFunction"), "2");
  unit->SetLED(siOnOff);
  Save(unit);
  EXPECT_EQ(Set("LED"), "2");
  // The level chosen again is the unit's own code for it once more.
  unit->SetLED(siLevel);
  Save(unit);
  // On a sensor that has not been loaded, SetLED(siLevel) stores 1. Here the 0 read from the unit
  // must come back, even after a save with another code in between.
  EXPECT_EQ(Set("LED"), "0");
}

TEST_F(LightTemperatureSim, AValueTheModelCannotHoldFailsTheLoadAndChangesNothing) {
  const struct {
    int Unit;
    const char* Name;
    const char* Value;
  } rows[] = {{41, "LED", "4"},          {41, "TargetLUX", "300"},        {41, "LevelGroupAddress", "x"},
              {40, "TemperatureHigh", "warm"}, {40, "ControlGroupAddress", "-1"}};
  // Each row runs its own simulator, so each gets its own loopback address, with the last part
  // counting from 70 to 74.
  int address = 70;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    StartSensorSim("127.0.25." + std::to_string(address++), WithParam(SensorFixture, r.Name, r.Value));
    TKELVOUnit* unit = ReportedUnit(r.Unit);
    ASSERT_NE(unit, nullptr);
    EXPECT_THROW(unit->StorageLoad({"ProgrammingParameters"}), EMarloUnitParameterFormatError);
    if (auto* light = dynamic_cast<TDETLL*>(unit)) {
      // The LED and TargetLUX rows leave the level group valid, so a load that applied values
      // while still checking could leave group 23 here.
      EXPECT_EQ(light->GetLevelGroupAddress(), nullptr);
    }
    if (auto* temperature = dynamic_cast<TDETTEMP*>(unit)) {
      // In the ControlGroupAddress row the band itself is valid and would give 23, so 0 shows that
      // the check came before the change.
      EXPECT_EQ(temperature->GetTargetTemperature(), 0);
    }
    // Ends this row's simulation before the next one starts. The test framework calls TearDown
    // once more after the body, so it has to bear being repeated.
    TearDown();
  }
}

TEST_F(LightTemperatureSim, LiveReadingsFromTheStatusBytesAndTheirFailure) {
  StartSensorSim("127.0.25.62", SensorFixture);
  auto* temperature = dynamic_cast<TDETTEMP*>(ReportedUnit(40));
  auto* light = dynamic_cast<TDETLL*>(ReportedUnit(41));
  auto* silent = dynamic_cast<TDETTEMP*>(ReportedUnit(42));
  ASSERT_TRUE(temperature && light && silent);
  const int before = FlashScheduler()->ActiveCount();
  // Drops the traffic from finding the units, so that the count below covers just the refreshes.
  Sim->ClearReceivedLines();
  temperature->SetAmbientTemperatureRefreshing(true);
  light->SetAmbientLuxRefreshing(true);
  silent->SetAmbientTemperatureRefreshing(true);
  // 16 + 80/256 degrees; light byte 100 is 147 lux.
  EXPECT_DOUBLE_EQ(temperature->GetAmbientTemperature(), 16.3125);
  EXPECT_EQ(light->GetAmbientLux(), 147);
  // Unit 42 reports no status bytes, and -99999 stands for a temperature that could not be formed.
  EXPECT_DOUBLE_EQ(silent->GetAmbientTemperature(), -99999);
  const auto commands = Commands();
  EXPECT_NE(IndexOf(commands, "getstatus " ), std::string::npos);
  size_t statuses = 0;
  for (const std::string& c : commands)
    if (c.find("$0E") != std::string::npos || c.find("$0F") != std::string::npos || c.find("$99") != std::string::npos)
      ++statuses;
  // Two bytes for each of the two temperature sensors, the silent one included, and one for the
  // light sensor: 2 + 2 + 1.
  EXPECT_EQ(statuses, 5u);
  EXPECT_EQ(FlashScheduler()->ActiveCount(), before + 3);

  // The server gone, the next tick marks the reading failed.
  Sim->Stop();
  // The tick is run by hand, which spares the test the 5 second wait.
  light->GetRefreshTask()->DoTimerTrigger();
  EXPECT_EQ(light->GetAmbientLux(), -3);

  // The second pass switches off what is already off; the task count must not fall below its
  // starting value.
  for (bool twice : {false, true}) {
    (void)twice;
    temperature->SetAmbientTemperatureRefreshing(false);
    light->SetAmbientLuxRefreshing(false);
    silent->SetAmbientTemperatureRefreshing(false);
  }
  EXPECT_EQ(FlashScheduler()->ActiveCount(), before);
}
