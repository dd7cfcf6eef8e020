// The sample site's wireless gateway given other values its load accepts,
// opened from the units list with a double click, every page shown and OK
// pressed with no edit: nothing is written before OK, and the unit and its
// database record hold what they held, parameter by parameter.
#include <gtest/gtest.h>

#include <string>

#include "QVA_TfrmWirelessGateway.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "UnchangedProgrammingSupport.h"

namespace {

constexpr int WirelessNetwork = 252;
constexpr int GatewayAddress = 11;

struct TGatewayValues {
  const char* Name;
  TUnitValues Values;
  const char* Server;
  const char* Destination;  // what the network list shows
};

const TGatewayValues GatewayValueSets[] = {
    // Forwarding through a network the project lacks.
    {"forwarding through a network the project lacks",
     {{"ForwardingMode", "1"}, {"ForwardingRoute", "18 7 255 255 255 255 255"}, {"SynchroniseToWired", "1"},
      {"ApplicationConnectEnabled", "1"}},
     "127.0.114.1", "Network 7 (not in project)"},
    // Synchronised to the wired network without sending to it.
    {"synchronised without the adjacent network",
     {{"SynchroniseToWired", "1"}, {"ApplicationConnectEnabled", "0"}}, "127.0.114.2", ""},
    // A route the unit keeps while it does not forward.
    {"route without forwarding",
     {{"ForwardingMode", "0"}, {"ForwardingRoute", "250 251 0 0 0 0"}}, "127.0.114.3", ""},
    {"least",
     {{"ForwardingMode", "0"}, {"ForwardingRoute", "0 0 0 0 0 0"}, {"SynchroniseToWired", "0"},
      {"StatusMonitorApplication", "56"}},
     "127.0.114.4", ""},
    {"most",
     {{"ForwardingMode", "1"}, {"ForwardingRoute", "255 255 255 255 255 255 255"},
      {"StatusMonitorApplication", "255"}, {"Application", "255 255"}},
     "127.0.114.5", ""},
};

class WirelessGatewayUnchangedProgramming : public TUnchangedProgrammingTest,
                                            public ::testing::WithParamInterface<TGatewayValues> {};

}  // namespace

TEST_P(WirelessGatewayUnchangedProgramming, AnUneditedOKGivesBackWhatWasRead) {
  const TGatewayValues& set = GetParam();
  OpenSample(set.Server, WirelessNetwork, GatewayAddress, set.Values);
  TfSkerryBaseGUI* form = OpenAndShowEveryPage();
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  auto* gateway = dynamic_cast<TfrmWirelessGateway*>(form);
  ASSERT_NE(gateway, nullptr);
  EXPECT_EQ(gateway->cmbNetworks->currentText().toStdString(), set.Destination);
  PressOKAndExpectNothingChanged(form);
}

INSTANTIATE_TEST_SUITE_P(SampleGateway, WirelessGatewayUnchangedProgramming, ::testing::ValuesIn(GatewayValueSets),
                         [](const auto& Info) { return AsTestName(Info.param.Name); });
