// The whole program, offscreen, against a simulator on this machine: it
// starts, shows its main window, connects to the local site and closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <chrono>

#include "MarloSim.h"
#include "QVA_DialogService.h"
#include "QVA_MainThread.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TfrmSkerryMain.h"
#include "SkerryProgram.h"
#include "SuiteTestSupport.h"
#include "TQtMainThreadBackend.h"

using namespace std::chrono_literals;

// Runs the program's own entry point against a simulated server and judges it by what was seen
// while it ran. RunSkerry does not return until the window closes, so a timer started before it
// looks for the visible main window, notes its caption and connection, and closes it. The notes
// sit in locals that are checked afterwards, when QVA() must be null again.
class WholeProgram : public TRegistryFolderTest {};

TEST_F(WholeProgram, StartsShowsItsMainWindowConnectsAndClosesCleanly) {
  marlosim::Options o;
  o.Address = "127.0.0.1";
  marlosim::Server sim(o);
  sim.Start();

  int argc = 1;
  char name[] = "prjSkerry";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  TMainThread::Instance().BindToCurrentThread();
  TQtMainThreadBackend backend;
  TScriptedDialogService dialogs;
  TDialogServiceScope scope(dialogs);
  ProgramVersionInfo() = TSkerryVersionInfo{true, 3, 0, 0, 0, false, false, false};

  std::string caption;
  bool sawWindow = false, connected = false;
  QTimer poll;
  const auto started = std::chrono::steady_clock::now();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* main = qobject_cast<TfrmSkerryMain*>(w);
      if (!main || !main->isVisible()) continue;
      sawWindow = true;
      caption = main->windowTitle().toStdString();
      // A wait of zero only asks for the present state, so the timer does not hold up the event
      // loop it runs in.
      connected = sim.WaitForConnections(marlosim::PortKind::Events, 1, 0ms);
      // After 40 s the window is closed even without a connection, so a failed connect shows as a
      // failed check.
      if (connected || std::chrono::steady_clock::now() - started > 40s) main->Close(QDialog::Accepted);
    }
  });
  poll.start(50);
  EXPECT_EQ(RunSkerry(), 0);
  poll.stop();

  EXPECT_TRUE(sawWindow);
  EXPECT_EQ(caption, "Kelvo Fitter Version 3.0.0");
  EXPECT_TRUE(connected);
  EXPECT_EQ(QVA(), nullptr);
  EXPECT_TRUE(dialogs.ErrorDialogs().empty());
  // Closing took the connections down with it.
  EXPECT_TRUE(sim.WaitForConnections(marlosim::PortKind::Events, 0, 5s));
  sim.Stop();
}
