// The server debug console window on a communicator talking to the
// simulator over TLS: what is typed into the command box goes to the server
// when Enter is pressed, and every reply line is listed.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Helpers/MarloDebugAdministrator.h"
#include "MarloCommunicator.h"
#include "MarloSim.h"
#include "QVA_MainThread.h"
#include "ProjectWorkTestSupport.h"
#include "TfrmDebugAdministrator.h"
#include "QVA_RegistryWrites.h"

namespace {

// CTest runs each case as a process of its own, in parallel: every case
// gets its own simulator address.
std::string AddressOfThisCase() {
  // The running test is already known during SetUp, where this is called. The name is the case's
  // alone, without the fixture's.
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  if (name.rfind("Typing", 0) == 0) return "127.0.0.230";
  if (name.rfind("ATypedLineBreak", 0) == 0) return "127.0.0.231";
  return "127.0.0.232";
}

// Sets up a chain in which each part needs the one before: simulator, communicator connected to
// it, and window on that communicator's debug administrator. TearDown takes it apart from the
// window back, so nothing is left using a part already gone.
class DebugConsoleWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ProjectWorkApp();
    TMainThread::Instance().BindToCurrentThread();
    // Registry reads and writes stay in a folder of the test's own.
    FRegistryDir = std::filesystem::temp_directory_path() / ("kelvo-gui-console-" + std::to_string(::getpid()));
    std::filesystem::create_directories(FRegistryDir);
    ::setenv("KELVO_REGISTRY_USER_DIR", (FRegistryDir / "user").c_str(), 1);
    ::setenv("KELVO_REGISTRY_MACHINE_DIR", (FRegistryDir / "machine").c_str(), 1);
    marlosim::Options options;
    options.Address = AddressOfThisCase();
    Sim = std::make_unique<marlosim::Server>(options);
    Sim->Start();
    Comm = TMarloCommunicator::Create(options.Address);
    // Chosen before Connect, which opens the connection.
    Comm->UseTLS = true;
    // A failed assertion in SetUp skips the test's body, but TearDown still runs and so has to
    // cope with a setup that stopped halfway, such as one without a window.
    ASSERT_EQ(Comm->Connect(true), TMarloCommunicator::crConnected) << Comm->LastError;
    ASSERT_NE(Comm->GetDebugAdministrator(), nullptr);
    Form = std::make_unique<TfrmDebugAdministrator>(Comm->GetDebugAdministrator());
    Form->show();
    Form->activateWindow();
    // Keyboard focus belongs to the active window, and activation can arrive late, so the tests
    // wait for it before they type.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get(), 2000));
  }
  void TearDown() override {
    Form.reset();
    Comm.reset();
    if (Sim) Sim->Stop();
    TMainThread::Instance().ProcessMessages();
    // Writes still waiting have to land while the variables point to the test's folder, so this
    // comes before they are unset and the folder is deleted.
    FlushRegistryWrites();
    ::unsetenv("KELVO_REGISTRY_USER_DIR");
    ::unsetenv("KELVO_REGISTRY_MACHINE_DIR");
    std::error_code ec;
    // With the error code passed in, a folder that cannot be removed does not throw out of
    // TearDown.
    std::filesystem::remove_all(FRegistryDir, ec);
  }
  // Brings the command page to the front first, since a box on a hidden page cannot take the
  // focus, then types key by key. It does not press Enter, so a test can look at the state before
  // sending.
  void Type(const char* Text) {
    Form->PageControl1->setCurrentWidget(Form->findChild<QWidget*>("tbsCommandAccess"));
    Form->cmbCommand->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(Form->cmbCommand->lineEdit(), Text);
  }

  std::unique_ptr<marlosim::Server> Sim;
  std::unique_ptr<TMarloCommunicator> Comm;
  std::unique_ptr<TfrmDebugAdministrator> Form;
  std::filesystem::path FRegistryDir;
};

TEST_F(DebugConsoleWindow, TypingACommandAndEnterSendsItAndListsTheReplies) {
  EXPECT_EQ(Form->windowTitle(), "Marlo Communications");
  // The simulator puts the command's number in for {id}. The window is expected to list the lines
  // without that bracketed part, as "300-HOME" and so on.
  Sim->OverrideReply("^project dir$", {"[{id}] 300-HOME", "[{id}] 300-WORK", "[{id}] 300 Done"}, 1);

  Type("project dir");
  EXPECT_TRUE(Sim->ReceivedCommands().empty());  // nothing before Enter
  QTest::keyClick(Form->cmbCommand->lineEdit(), Qt::Key_Return);

  EXPECT_EQ(Sim->ReceivedCommands(), std::vector<std::string>{"project dir"});
  // One row for each reply line, the closing "300 Done" included.
  ASSERT_EQ(Form->lsvCommandAccess->topLevelItemCount(), 3);
  EXPECT_EQ(Form->lsvCommandAccess->topLevelItem(0)->text(1), "300-HOME");
  EXPECT_EQ(Form->lsvCommandAccess->topLevelItem(2)->text(1), "300 Done");
  EXPECT_FALSE(Form->lsvCommandAccess->topLevelItem(0)->text(0).isEmpty());
  EXPECT_EQ(Form->cmbCommand->currentText(), "");  // cleared for the next one
  ASSERT_EQ(Form->cmbCommand->count(), 1);
  EXPECT_EQ(Form->cmbCommand->itemText(0), "project dir");
  EXPECT_TRUE(Form->isVisible());  // Enter is the command box's, not the dialog's
}

TEST_F(DebugConsoleWindow, ATypedLineBreakNeverReachesTheServer) {
  // The text is set directly because the break has to be inside it; pressing Enter while typing
  // would send the first part instead.
  Form->cmbCommand->setEditText("noop\r\nshutdown");
  Form->cmbCommand->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(Form->cmbCommand->lineEdit(), Qt::Key_Return);  // refused, and the window stays
  // Searches inside each command, so a "shutdown" joined to the noop would be caught as well as
  // one sent alone. It also holds when nothing was sent.
  for (const auto& c : Sim->ReceivedCommands()) EXPECT_EQ(c.find("shutdown"), std::string::npos);
  EXPECT_TRUE(Form->isVisible());
}

TEST_F(DebugConsoleWindow, ClickingASentLineSelectsItsRepliesAndCopyTakesThem) {
  TmrDebugAdministrator* console = Comm->GetDebugAdministrator();
  // The lines go straight into the console's own lists with no server involved, which keeps times
  // and numbers fixed. The window shows them only after Refresh.
  console->lsvCommandTx.Add("10:00", {"&4[12]noop"});
  console->lsvCommandTx.Add("10:01", {"&4[13]project dir"});
  console->lsvCommandRx.Add("10:00", {"[12] 200 OK"});
  console->lsvCommandRx.Add("10:01", {"[13] 300-a"});
  console->lsvCommandRx.Add("10:01", {"[13] 300 b"});
  Form->Refresh();

  QTreeWidget* tx = Form->lsvCommandTx;
  QTreeWidget* rx = Form->lsvCommandRx;
  // The rectangle is in the viewport's coordinates, so the click goes to the viewport and not to
  // the tree widget.
  const QRect row = tx->visualItemRect(tx->topLevelItem(1));
  QTest::mouseClick(tx->viewport(), Qt::LeftButton, {}, row.center());
  // The clicked line carries [13], so the two [13] replies are selected and the [12] reply is left
  // out.
  EXPECT_FALSE(rx->topLevelItem(0)->isSelected());
  EXPECT_TRUE(rx->topLevelItem(1)->isSelected());
  EXPECT_TRUE(rx->topLevelItem(2)->isSelected());

  rx->setFocus(Qt::OtherFocusReason);
  Form->actCopy->trigger();
  // Time and text are joined by a tab and rows by a single carriage return, with none after the
  // last row.
  EXPECT_EQ(QApplication::clipboard()->text(), "10:01\t[13] 300-a\r10:01\t[13] 300 b");
}

}  // namespace
