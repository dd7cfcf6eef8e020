// The sample site's general input module given other values its load
// accepts, opened from the units list with a double click, every page and
// every channel shown and OK pressed with no edit: nothing is written before
// OK, and the unit and its database record hold what they held, parameter
// by parameter.
#include <gtest/gtest.h>

#include <string>

#include "QVA_TfrmPU_GIMChannel.h"
#include "TFlashComboBox.h"
#include "UnchangedProgrammingSupport.h"

namespace {

constexpr int ModuleNetwork = 250;
constexpr int ModuleAddress = 30;

// Every event sends to a group the site has, so that opening finds every
// group it names.
TUnitValues EventsToOffice() {
  TUnitValues values = {{"TriggerGroupAddress", "1"}};
  for (int p = 0; p < 4; ++p)
    for (int e = 0; e < 8; ++e) {
      const std::string element = "Port" + std::to_string(p) + "_Element" + std::to_string(e) + "_";
      values.emplace_back(element + "Application", "56");
      values.emplace_back(element + "GroupAddress", "1");
    }
  return values;
}

struct TModuleValues {
  const char* Name;
  TUnitValues Values;
  const char* Server;
};

// The sample's ports are digital inputs whose thresholds are 0 but for the
// first port's, and whose "LibraryIndex" is 0 on every channel.
const TModuleValues ModuleValueSets[] = {
    {"networks the project lacks",
     {{"Port0_Network", "0"}, {"Port1_Network", "7"}, {"Port2_Network", "255"}},
     "127.0.104.20"},
    {"analogue inputs and libraries",
     {{"Port0_InputType", "6"}, {"Port0_LibraryIndex", "3"}, {"Port1_InputType", "10"}, {"Port1_LibraryIndex", "254"},
      {"Port2_Element0_Threshold", "200"}, {"Port3_Element0_Threshold", "255"}, {"Port3_LibraryIndex", "0x01"}},
     "127.0.104.21"},
};

class InputModuleUnchangedProgramming : public TUnchangedProgrammingTest,
                                        public ::testing::WithParamInterface<TModuleValues> {};

}  // namespace

TEST_P(InputModuleUnchangedProgramming, AnUneditedOKGivesBackWhatWasRead) {
  TUnitValues values = EventsToOffice();
  values.insert(values.end(), GetParam().Values.begin(), GetParam().Values.end());
  OpenSample(GetParam().Server, ModuleNetwork, ModuleAddress, values);
  // Each channel's network as its page shows it.
  std::vector<std::string> networks;
  TfSkerryBaseGUI* form = OpenAndShowEveryPage([&](QTabWidget*, QWidget* Page, const std::string&) {
    for (auto* channel : Page->findChildren<TfrmPU_GIMChannel*>())
      networks.push_back(channel->edtMessagingNetwork->currentText().toStdString());
  });
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  if (std::string(GetParam().Name) == "networks the project lacks") {
    // Shown by the number the unit holds, not as the unit's own network.
    ASSERT_EQ(networks.size(), 4u);
    EXPECT_EQ(networks[0], "Network 0 (not in project)");
    EXPECT_EQ(networks[1], "Network 7 (not in project)");
    EXPECT_EQ(networks[2], "Network 255 (not in project)");
    EXPECT_EQ(networks[3].find("not in project"), std::string::npos) << networks[3];
  }
  PressOKAndExpectNothingChanged(form);
}

INSTANTIATE_TEST_SUITE_P(SampleModule, InputModuleUnchangedProgramming, ::testing::ValuesIn(ModuleValueSets),
                         [](const auto& Info) { return AsTestName(Info.param.Name); });
