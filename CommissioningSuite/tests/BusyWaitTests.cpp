// The program while it waits: during a long server command the main window
// paints what the command's progress changes, leaves windows nothing changed
// in alone and takes no input until the command ends; the splash waits its
// three seconds without burning a processor.
#include <gtest/gtest.h>
#include <time.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <chrono>
#include <vector>

#include "Commands/TmrcGeneric.h"
#include "MainProgramTestSupport.h"
#include "MarloCommunicator.h"
#include "QVA_TfrmSkerrySplash.h"
#include "TQtMainThreadBackend.h"

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

namespace {

// Times of the paint events and key presses a widget receives.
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
  // Whether a paint came at or after From and before To.
  bool PaintedBetween(TClock::time_point From, TClock::time_point To) const {
    for (auto t : Paints)
      if (t >= From && t < To) return true;
    return false;
  }
  std::vector<TClock::time_point> Paints;
  std::vector<TClock::time_point> Keys;
  bool BusyCursorSeen = false;
  bool BusyCursorAtKey = true;
};

class BusyWait : public TMainWindowSiteTest {};

TEST_F(BusyWait, TheMainWindowPaintsWhatALongCommandChangesAndTakesKeysOnlyAfterIt) {
  TQtMainThreadBackend backend;
  StartSampleServer("127.0.39.101");
  // The scan of the network's five units reports each unit 300 ms apart.
  sim->SetProgressInterval(300ms);
  director = std::make_unique<TddSkerry>();
  QWidget* window = director->MainForm();
  // Where the scan's progress shows.
  auto* progress = new QLabel(window);
  progress->setGeometry(10, 10, 400, 20);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // A window nothing changes in while the command runs.
  QWidget other;
  other.resize(200, 100);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  auto comm = TMarloCommunicator::Create("127.0.39.101");
  ASSERT_EQ(comm->Connect(true), TMarloCommunicator::crConnected) << comm->LastError;
  {
    TmrcGeneric use(comm.get());
    use.CommandTextToSend = "project use HOME";
    ASSERT_EQ(use.CommandExecute(), TMarloCommand::ceCompleted);
  }
  TEventTimes keys, progressPaints, otherPaints;
  window->installEventFilter(&keys);
  progress->installEventFilter(&progressPaints);
  other.installEventFilter(&otherPaints);
  // What showing the windows asked for is painted before the command: a
  // paint asked for now joins what is pending and comes with it.
  progress->update();
  other.update();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !progressPaints.Paints.empty() && !otherPaints.Paints.empty(); }, 5000));
  progressPaints.Paints.clear();
  progressPaints.BusyCursorSeen = false;
  otherPaints.Paints.clear();

  // A key pressed while the command runs (once its second progress line
  // came), queued as the window system queues it.
  auto* key = new QKeyEvent(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  bool keyPosted = false;
  // The program's start-up hourglass is gone by the time a user works.
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  std::vector<TClock::time_point> changes;
  const auto start = TClock::now();
  {
    TmrcGeneric scan(comm.get());
    scan.CommandTextToSend = "NET SYNC 254 2";
    scan.OnPartialResults = [&](const std::string& Line) {
      progress->setText(QString::fromStdString(Line));
      changes.push_back(TClock::now());
      if (changes.size() == 2) {
        QCoreApplication::postEvent(window, key);
        keyPosted = true;
      }
    };
    EXPECT_EQ(scan.CommandExecute(), TMarloCommand::ceCompleted);
  }
  const auto ended = TClock::now();
  if (!keyPosted) delete key;
  ASSERT_TRUE(keyPosted) << "the command gave fewer than two progress lines";
  EXPECT_GE(ended - start, 1400ms);
  EXPECT_TRUE(keys.Keys.empty()) << "a key was acted on in the middle of the command";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor outlived the command";

  // Each text the progress showed for a while was painted before the next
  // one came: the paint came from the command's wait, not after it.
  int lasting = 0;
  for (size_t i = 0; i + 1 < changes.size(); ++i) {
    if (changes[i + 1] - changes[i] < 200ms) continue;
    ++lasting;
    EXPECT_TRUE(progressPaints.PaintedBetween(changes[i], changes[i + 1])) << "progress line " << i << " never showed";
  }
  EXPECT_GE(lasting, 4);
  EXPECT_TRUE(progressPaints.BusyCursorSeen);
  EXPECT_FALSE(otherPaints.PaintedBetween(start, ended)) << "a window nothing changed in was painted again";

  // The key is kept and handled once the command is over.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !keys.Keys.empty(); }, 5000));
  ASSERT_EQ(keys.Keys.size(), 1u);
  EXPECT_GT(keys.Keys[0], ended);
  EXPECT_FALSE(keys.BusyCursorAtKey);
  window->removeEventFilter(&keys);
  progress->removeEventFilter(&progressPaints);
  other.removeEventFilter(&otherPaints);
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
