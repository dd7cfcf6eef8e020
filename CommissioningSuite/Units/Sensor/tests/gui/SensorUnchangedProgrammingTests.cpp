// The sample site's sensors given other values their loads accept, opened
// from the units list with a double click, every page of the dialog shown
// and OK pressed with no edit: nothing is written before OK, and the unit
// and its database record hold what they held, parameter by parameter.
#include <gtest/gtest.h>

#include <string>

#include "UnchangedProgrammingSupport.h"

namespace {

constexpr int SensorNetwork = 250;

struct TSensorValues {
  const char* Name;
  int Address;
  TUnitValues Values;
  const char* Server;
};

// Units 20 (multisensor), 21 (occupancy), 22 (light level) and 23
// (temperature) of the sample site.
const TSensorValues SensorValueSets[] = {
    // Codes that mean the same as others to the dialog: "LED" 0 is the
    // level, as 1 is; "IndicatorFunction" the model never holds.
    {"light, least", 22,
     {{"TargetLUX", "0"}, {"Hystersis", "0"}, {"LED", "0"}, {"IndicatorFunction", "0"}, {"EnableGroupAddress", "1"},
      {"LevelGroupAddress", "255"}},
     "127.0.104.1"},
    {"light, most", 22,
     {{"TargetLUX", "255"}, {"Hystersis", "255"}, {"LED", "3"}, {"IndicatorFunction", "255"}},
     "127.0.104.2"},
    // Any "IndicatorIndex" but 0 shows the controlled group, any
    // "OffsetMode" but 0 is cooling; values beyond the sliders.
    {"temperature, codes", 23,
     {{"IndicatorIndex", "7"}, {"IndicatorFunction", "0x07"}, {"OffsetMode", "1"}, {"TemperatureHigh", "255"},
      {"TemperatureLow", "0"}, {"TemperatureOffset", "200"}},
     "127.0.104.3"},
    {"temperature, reversed band", 23,
     {{"IndicatorIndex", "255"}, {"IndicatorFunction", "7"}, {"OffsetMode", "255"}, {"TemperatureHigh", "0"},
      {"TemperatureLow", "255"}, {"TemperatureOffset", "0"}, {"ControlGroupAddress", "255"}},
     "127.0.104.4"},
    // The occupancy sensor's indicator lists past the one indicator the
    // model holds; an enable logic other than 0 is "on".
    {"occupancy, indicator lists", 21,
     {{"IndicatorBlockAssignment", "3 1 2 0"}, {"IndicatorFunction", "2 9 255 1"}, {"EnableGroupLogic", "1"},
      {"EnableGroupAddress", "2"}},
     "127.0.104.5"},
    // Indexes past the multisensor's keys and blocks stand for none; a
    // broadcast code 1 to 6 is "on"; the power-up elements of the light
    // levels other than 255 are "off"; lux bytes the dialog shows as lux.
    {"multisensor, indexes and codes", 20,
     {{"IRBankKeyOffset", "100"}, {"CorridorLinkOfficeBlock", "8"}, {"CorridorLinkBlock", "-5"},
      {"BroadcastActive", "1"}, {"PotentiometerATimerBlock", "12"}, {"PECFunctionIRKey", "-7"},
      {"SingleJoinEnablerGroup", "1"}, {"DualJoinEnablerControlGroup", "0"}, {"PECTargetLux", "77"},
      {"PECMarginLux", "13"}, {"PECScaleFactor", "-3"},
      {"LightLevel", "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 7 9"}, {"ControlAppGroupAddress", "255"}},
     "127.0.104.6"},
};

class SensorUnchangedProgramming : public TUnchangedProgrammingTest,
                                   public ::testing::WithParamInterface<TSensorValues> {};

}  // namespace

TEST_P(SensorUnchangedProgramming, AnUneditedOKGivesBackWhatWasRead) {
  const TSensorValues& set = GetParam();
  OpenSample(set.Server, SensorNetwork, set.Address, set.Values);
  TfSkerryBaseGUI* form = OpenAndShowEveryPage();
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  PressOKAndExpectNothingChanged(form);
}

INSTANTIATE_TEST_SUITE_P(SampleSensors, SensorUnchangedProgramming, ::testing::ValuesIn(SensorValueSets),
                         [](const auto& Info) { return AsTestName(Info.param.Name); });
