// The network node: its text, and the progress of writing the project name
// into the units.
#include <gtest/gtest.h>

#include "ProjectWorkTestSupport.h"
#include "QVA_TnmNetwork.h"

// Checks the text a network shows from its address, tag and interface state, and the turning of a
// progress text such as 3/8 into a whole percentage.
TEST(NetworkNode, TextShowsNumberTagAndInterfaceState) {
  TMarloWorkSpace workspace;
  auto* installation = dynamic_cast<TKelvoInstallation*>(workspace.Installation);
  ASSERT_NE(installation, nullptr);
  TKelvoNetwork* network = installation->Projects->Add()->Networks->Add(254);
  network->TagName->SetAsString("Local Network");
  network->SetInterfaceState("running");
  EXPECT_EQ(TnmNetwork::NodeText(network), "Network (254) - Local Network : running");
  EXPECT_TRUE(TnmNetwork::IsRunning(network));
  network->SetInterfaceState("closed");
  EXPECT_FALSE(TnmNetwork::IsRunning(network));
}

TEST(NetworkNode, ProjectParameterProgressRoundsHalvesToEven) {
  // 3/8 is 37.5 and gives 38, while 1/8 is 12.5 and gives 12. Blanks around the numbers are
  // ignored; a part that is missing or not a number, or a total of zero, gives 0.
  struct {
    const char* Text;
    int Percent;
  } cases[] = {{"3/8", 38}, {"1/8", 12}, {" 5 / 8 ", 62}, {"8/8", 100}, {"x/8", 0}, {"3/", 0}, {"3", 0}, {"0/0", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(TnmNetwork::ConvertProgressToPercentage(TnmNetwork::GetProgress(c.Text), TnmNetwork::GetTotal(c.Text)),
              c.Percent)
        << c.Text;
  EXPECT_EQ(TnmNetwork::SettingProjectParameterText(38), "Setting Project parameter: 38% complete");
}
