// The program while it waits: the main window keeps painting during a long
// server command and takes no input until it ends; the splash waits its
// three seconds without burning a processor.
#include <gtest/gtest.h>
#include <time.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <chrono>
#include <thread>
#include <vector>

#include "Commands/MarloCoreCommands.h"
#include "MainProgramTestSupport.h"
#include "MarloCommunicator.h"
#include "QVA_TfrmSkerrySplash.h"
#include "TQtMainThreadBackend.h"

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

namespace {

// Times of the paint events and key presses a window receives.
class TEventTimes : public QObject {
public:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) Paints.push_back(TClock::now());
    if (Event->type() == QEvent::KeyPress) {
      Keys.push_back(TClock::now());
      BusyCursorAtKey = QGuiApplication::overrideCursor() != nullptr;
    }
    if (Event->type() == QEvent::Paint && QGuiApplication::overrideCursor() &&
        QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
      BusyCursorSeen = true;
    return false;
  }
  std::vector<TClock::time_point> Paints;
  std::vector<TClock::time_point> Keys;
  bool BusyCursorSeen = false;
  bool BusyCursorAtKey = true;
};

class BusyWait : public TMainWindowSiteTest {};

TEST_F(BusyWait, TheMainWindowPaintsDuringALongCommandAndTakesKeysOnlyAfterIt) {
  TQtMainThreadBackend backend;
  marlosim::Options o;
  o.Address = "127.0.4.20";
  sim = std::make_unique<marlosim::Server>(o);
  sim->Start();
  director = std::make_unique<TddSkerry>();
  QWidget* window = director->MainForm();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  auto comm = TMarloCommunicator::Create(o.Address);
  ASSERT_EQ(comm->Connect(true), TMarloCommunicator::crConnected) << comm->LastError;

  TEventTimes times;
  window->installEventFilter(&times);
  sim->DelayReply("^noop$", 2000ms, 1);
  // A key pressed while the command runs, queued as the window system
  // queues it (the event is made here, where Qt keeps its input devices).
  auto* key = new QKeyEvent(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  std::thread user([&] {
    sim->WaitForLine("\\]noop$", 3000ms);
    std::this_thread::sleep_for(500ms);
    QCoreApplication::postEvent(window, key);
  });
  // The program's start-up hourglass is gone by the time a user works.
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  const auto start = TClock::now();
  {
    TmrcNoop noop(comm.get());
    EXPECT_EQ(noop.CommandExecute(), TMarloCommand::ceCompleted);
  }
  const auto ended = TClock::now();
  user.join();
  EXPECT_GE(ended - start, 1900ms);
  EXPECT_TRUE(times.Keys.empty()) << "a key was acted on in the middle of the command";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor outlived the command";

  // Paints came all through the wait, never more than 100 ms apart.
  std::vector<TClock::time_point> during;
  for (auto t : times.Paints)
    if (t >= start && t <= ended) during.push_back(t);
  ASSERT_GE(during.size(), 15u);
  auto last = start;
  for (auto t : during) {
    EXPECT_LE(t - last, 100ms);
    last = t;
  }
  EXPECT_LE(ended - last, 100ms);
  EXPECT_TRUE(times.BusyCursorSeen);

  // The key is kept and handled once the command is over.
  QTest::qWait(50);
  ASSERT_EQ(times.Keys.size(), 1u);
  EXPECT_GT(times.Keys[0], ended);
  EXPECT_FALSE(times.BusyCursorAtKey);
  window->removeEventFilter(&times);
  comm.reset();
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

TEST_F(BusyWait, TheSplashWaitsItsThreeSecondsAsleep) {
  TamgSkerry* amg = amgSkerry();
  amg->SplashForm = std::make_unique<TfrmSkerrySplash>();
  amg->DisplaySplash();
  const auto start = TClock::now();
  const double cpu = ThreadCpuSeconds();
  amg->CloseSplash();
  const double used = ThreadCpuSeconds() - cpu;
  EXPECT_GE(TClock::now() - start, 2900ms);
  EXPECT_LT(used, 0.5) << "the splash's wait kept a processor busy";
  EXPECT_EQ(amg->SplashForm, nullptr);
}

}  // namespace
