// The debug console's command path and its matching of sent and received lines.
#include <gtest/gtest.h>

#include <chrono>

#include "Helpers/MarloDebugAdministrator.h"
#include "SimFixture.h"

using namespace std::chrono_literals;

// The number in square brackets ties the two lists together: a sent line carries it after "&4", a
// received line at its start. Clicking in one list selects every line of the other with that
// number. No communicator is needed for this, so the console gets a null one.
TEST(DebugConsole, SelectingALineSelectsTheLinesOfTheSameCommandInTheOtherList) {
  TmrDebugAdministrator console(nullptr);
  console.lsvCommandTx.Add("10:00", {"&4[12]noop"});
  console.lsvCommandTx.Add("10:01", {"&4[13]project dir"});
  console.lsvCommandRx.Add("10:00", {"[12] 200 OK"});
  console.lsvCommandRx.Add("10:01", {"[13] 300-a"});
  // Two received lines share number 13, so one selected command has to select both.
  console.lsvCommandRx.Add("10:01", {"[13] 300 b"});

  console.lsvCommandTx.Rows[1].Selected = true;
  console.OnTransmitCommandClicked();
  EXPECT_FALSE(console.lsvCommandRx.Rows[0].Selected);
  EXPECT_TRUE(console.lsvCommandRx.Rows[1].Selected);
  EXPECT_TRUE(console.lsvCommandRx.Rows[2].Selected);
  // Caption and text are joined by a tab and rows by a bare carriage return, with none after the
  // last row.
  EXPECT_EQ(TmrDebugAdministrator::GetSelectedText(console.lsvCommandRx), "10:01\t[13] 300-a\r10:01\t[13] 300 b");

  // Cleared by hand, so that row 0 alone decides what the click on the received side selects.
  for (auto& r : console.lsvCommandRx.Rows) r.Selected = false;
  console.lsvCommandRx.Rows[0].Selected = true;
  console.OnReceivedCommandClicked();
  EXPECT_TRUE(console.lsvCommandTx.Rows[0].Selected);
  // This row was still selected from the first half, so the click also has to deselect lines that
  // do not match.
  EXPECT_FALSE(console.lsvCommandTx.Rows[1].Selected);
  EXPECT_EQ(TmrDebugAdministrator::GetSelectedText(console.lsvCommandTx), "10:00\t&4[12]noop");
}

// Adds nothing to the simulator fixture; it only gives these tests a suite name of their own.
class DebugConsoleWire : public TSimTest {};

TEST_F(DebugConsoleWire, EnterSendsTheTypedTextAndListsEveryReplyLine) {
  StartSim("127.0.0.69");
  ConnectOrFail(true);
  TmrDebugAdministrator* console = Comm->GetDebugAdministrator();
  ASSERT_NE(console, nullptr);
  Sim->OverrideReply("^project dir$", {"[{id}] 300-HOME", "[{id}] 300-WORK", "[{id}] 300 Done"}, 1);

  console->CommandEntry = "project dir";
  // Any key other than Enter must leave the typed text alone: it is still there for the Enter key
  // below to send.
  char other = 'x';
  console->OnCommandEntered(other);
  EXPECT_TRUE(Sim->ReceivedCommands().empty());

  char enter = 13;
  console->OnCommandEntered(enter);
  EXPECT_EQ(console->CommandEntry, "");
  ASSERT_EQ(console->CommandHistory.Count(), 1);
  EXPECT_EQ(console->CommandHistory[0], "project dir");
  // One row per reply line. The bracketed number is cut off, while the reply code stays in the
  // text.
  ASSERT_EQ(console->lsvCommandAccess.Rows.size(), 3u);
  EXPECT_EQ(console->lsvCommandAccess.Rows[0].SubItems[0], "300-HOME");
  EXPECT_EQ(console->lsvCommandAccess.Rows[2].SubItems[0], "300 Done");
  EXPECT_FALSE(console->lsvCommandAccess.Rows[0].Caption.empty());
  EXPECT_EQ(Sim->ReceivedCommands(), std::vector<std::string>{"project dir"});

  // A typed line break never reaches the server.
  console->CommandEntry = "noop\r\nshutdown";
  // The whole text is refused, so neither half may be taken for a command of its own.
  EXPECT_THROW(console->OnCommandEntered(enter), EMarloCommandInvalidText);
  for (const auto& c : Sim->ReceivedCommands()) EXPECT_EQ(c.find("shutdown"), std::string::npos);
}
