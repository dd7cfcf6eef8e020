// The sample site's gateways, bridge, amplifier and universal dimmer given
// other values their loads accept, opened from the units list with a double
// click, every page shown and OK pressed with no edit: nothing is written
// before OK, and the unit and its database record hold what they held,
// parameter by parameter.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "QVA_TFDRDUX.h"
#include "QVA_TddKelvoDimmer.h"
#include "QVA_TfrmBridge.h"
#include "QVA_TfrmHIF.h"
#include "QVA_TfrmKelvoDimmer.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "UnchangedProgrammingSupport.h"

namespace {

constexpr int OutputNetwork = 251;
constexpr int AudioAddress = 16, BridgeAddress = 17, PCInterfaceAddress = 18, DaliAddress = 19;
constexpr int UniversalDimmerAddress = 15;

struct TOutputValues {
  const char* Name;
  int Address;
  TUnitValues Values;
  const char* Server;
};

// 256 entries of Value, the first ones given, as the unit writes them.
std::string Table(const std::string& First, int Value) {
  std::string text = First;
  int given = 0;
  for (size_t i = 0; i < First.size(); ++i)
    if (First[i] != ' ' && (i + 1 == First.size() || First[i + 1] == ' ')) ++given;
  for (int i = given; i < 256; ++i) text += (text.empty() ? "" : " ") + std::to_string(Value);
  return text;
}

// A whole table: the given entries, 255 elsewhere.
std::string Mapping(const std::map<int, int>& Entries) {
  std::string text;
  for (int i = 0; i < 256; ++i) {
    const auto found = Entries.find(i);
    text += (i ? " " : "") + std::to_string(found == Entries.end() ? 255 : found->second);
  }
  return text;
}

// Only groups and applications the sample's network has: a value that
// names none would make one on opening.
const TOutputValues OutputValueSets[] = {
    // A route whose hops the project lacks, and routes of hops that are none.
    {"bridge, route through a network the project lacks", BridgeAddress,
     {{"BridgeAddress", "7 255 255 255 255 255 255"}, {"BridgeCount", "1"}, {"ApplicationConnectEnabled", "1"},
      {"Burden", "1"}, {"ClockGenEnable", "1"}},
     "127.0.113.1"},
    {"bridge, least", BridgeAddress, {{"BridgeAddress", "0 0 0 0 0 0 0"}, {"BridgeCount", "0"}}, "127.0.113.2"},
    {"bridge, most", BridgeAddress,
     {{"BridgeAddress", "255 255 255 255 255 255 255"}, {"BridgeCount", "255"}, {"Application", "255 255"}},
     "127.0.113.3"},
    {"bridge, short route", BridgeAddress, {{"BridgeAddress", "9 8"}, {"BridgeCount", "2"}}, "127.0.113.4"},
    // The burden of a unit that does not drive the clock.
    {"PC interface, burden without the clock", PCInterfaceAddress, {{"Burden", "1"}, {"ClockGenEnable", "0"}},
     "127.0.113.5"},
    // A slave with alternate control, and codes the model holds only by
    // their meaning.
    {"amplifier, slave with alternate groups and codes", AudioAddress,
     {{"AlternateApplication", "95"}, {"AlternateVolumeControlGroup", "1"}, {"AlternateBassControlGroup", "2"},
      {"AlternateTrebleControlGroup", "3"}, {"LEDControl", "7"}, {"PUPMute", "3"}, {"MasterSlave", "9"},
      {"UsePnP", "2"}, {"IRKeyCodes", "1 2 3"}},
     "127.0.113.6"},
    {"amplifier, least", AudioAddress,
     {{"LEDControl", "0"}, {"PUPMute", "0"}, {"MasterSlave", "0"}, {"ZoneNumber", "0"}, {"Volume", "0"},
      {"Balance", "0"}, {"Bass", "0"}, {"Treble", "0"}, {"MuteLevel", "0"}, {"IRManufacturerCode", "0"}},
     "127.0.113.7"},
    // A unit never programmed: the levels it reports as 255.
    {"amplifier, most", AudioAddress,
     {{"AlternateApplication", "56"}, {"AlternateVolumeControlGroup", "2"}, {"LEDControl", "254"},
      {"PUPMute", "255"}, {"MasterSlave", "255"}, {"ZoneNumber", "255"}, {"Volume", "255"}, {"Balance", "255"},
      {"Bass", "255"}, {"Treble", "255"}, {"MuteLevel", "255"}, {"IRManufacturerCode", "65535"}},
     "127.0.113.8"},
    // Entries the mapping's one-to-one rule would drop.
    {"DALI gateway, repeated mappings", DaliAddress,
     {{"KelvoToDali", Mapping({{1, 5}, {2, 5}, {3, 64}})}, {"DaliToKelvo", Mapping({{0, 1}, {1, 1}, {5, 2}, {64, 3}})}},
     "127.0.113.9"},
    {"DALI gateway, least action on every group", DaliAddress,
     {{"KelvoToDali", Table("255 0 0 0", 255)}, {"DaliToKelvo", Table("", 1)}}, "127.0.113.10"},
    {"DALI gateway, most", DaliAddress,
     {{"KelvoToDali", Table("255 254 253", 255)}, {"DaliToKelvo", Table("3 3", 255)}}, "127.0.113.11"},
};

class OutputUnchangedProgramming : public TUnchangedProgrammingTest,
                                   public ::testing::WithParamInterface<TOutputValues> {};

class UniversalDimmerUnchangedProgramming : public TUnchangedProgrammingTest {};

}  // namespace

TEST_P(OutputUnchangedProgramming, AnUneditedOKGivesBackWhatWasRead) {
  const TOutputValues& set = GetParam();
  OpenSample(set.Server, OutputNetwork, set.Address, set.Values);
  TfSkerryBaseGUI* form = OpenAndShowEveryPage();
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  if (auto* bridge = dynamic_cast<TfrmKelvoBridge*>(form); bridge && set.Values[0].second[0] == '7') {
    EXPECT_EQ(bridge->cmbNetworks->currentText().toStdString(), "Network 7 (not in project)");
  }
  if (auto* pcInterface = dynamic_cast<TfrmKelvoHIF*>(form)) {
    // Shown as the unit holds it, though it may not be changed now.
    EXPECT_TRUE(pcInterface->chkBurden->isChecked());
    EXPECT_FALSE(pcInterface->chkBurden->isEnabled());
  }
  PressOKAndExpectNothingChanged(form);
}

INSTANTIATE_TEST_SUITE_P(SampleOutputs, OutputUnchangedProgramming, ::testing::ValuesIn(OutputValueSets),
                         [](const auto& Info) { return AsTestName(Info.param.Name); });

// A universal dimmer with two of its four channels installed: the
// mismatch is told, OK writes what was read (two channels, every list at
// its length), and the unit reopens the same way.
TEST_F(UniversalDimmerUnchangedProgramming, TwoInstalledChannelsStayTwo) {
  OpenSample("127.0.113.20", OutputNetwork, UniversalDimmerAddress,
             {{"InterLockingChannel", "2"}, {"MinDimmingLevel", "1 2 3 4"}, {"PowerUpDelay", "200 201 202 203"}});
  TfSkerryBaseGUI* form = OpenAndShowEveryPage();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Messages(), std::vector<int>{ChannelCountMismatchMessage});
  EXPECT_EQ(dynamic_cast<TfrmKelvoDimmer*>(form)->TurnOnForms.size(), 2u);
  PressOKAndExpectNothingChanged(form, {ChannelCountMismatchMessage});

  sim->ClearReceivedLines();
  form = OpenAndShowEveryPage();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Messages(), (std::vector<int>{ChannelCountMismatchMessage, ChannelCountMismatchMessage}));
  EXPECT_EQ(dynamic_cast<TfrmKelvoDimmer*>(form)->TurnOnForms.size(), 2u);
  auto* unit = dynamic_cast<TFDRDUX*>(Dialog()->GetKelvoUnit());
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->Channels->GetCount(), 2);
  PressOKAndExpectNothingChanged(form, {ChannelCountMismatchMessage, ChannelCountMismatchMessage});
}
