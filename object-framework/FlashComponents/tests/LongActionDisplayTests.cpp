// The progress window of a long action stands over the window the action
// was started from, and never on a window that is closed or freed meanwhile:
// a dialog just left by Escape is on its way to being freed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>

#include "TQtLongActionDisplay.h"
#include "TfrmProgressBar.h"

TEST(LongActionDisplay, AClosedWindowIsNoOwnerOfTheProgressWindow) {
  auto closed = std::make_unique<QWidget>();
  closed->show();
  QApplication::setActiveWindow(closed.get());
  closed->hide();
  TQtLongActionDisplay display;
  display.Begin("Opening a unit");
  ASSERT_NE(display.Form(), nullptr);
  EXPECT_NE(display.Form()->parentWidget(), closed.get());
  closed.reset();
  ASSERT_NE(display.Form(), nullptr);
  EXPECT_FALSE(display.CancelRequested());
  display.Progress("Reading the unit", 50);
  display.End();
  EXPECT_EQ(display.Form(), nullptr);
}

TEST(LongActionDisplay, AnOwnerFreedWhileTheActionRunsTakesOnlyItsWindow) {
  auto owner = std::make_unique<QWidget>();
  owner->show();
  QApplication::setActiveWindow(owner.get());
  TQtLongActionDisplay display;
  display.Begin("Saving a unit");
  ASSERT_NE(display.Form(), nullptr);
  QPointer<QWidget> shown = display.Form();
  owner.reset();
  EXPECT_TRUE(shown.isNull() || shown->isVisible());
  EXPECT_FALSE(display.CancelRequested());
  display.Progress("Saving to the database", 50);
  display.End();
  EXPECT_EQ(display.Form(), nullptr);
}

// The program's display waits for events while an action sleeps: the user's
// Cancel is seen as it comes and ends a sleep, never a pause.
TEST(LongActionDisplay, ASleepEndsAtTheCancelClickAndAPauseLastsItsTime) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  TQtLongActionDisplay display;
  TLongActionDisplay* const previous = LongActionDisplay();
  SetLongActionDisplay(&display);
  {
    TLongAction action("Transferring units");
    ASSERT_NE(display.Form(), nullptr);
    const auto clickCancel = [&display] {
      if (display.Form()) QTest::mouseClick(display.Form()->btnCancel, Qt::LeftButton);
    };
    QTimer::singleShot(50, clickCancel);
    const auto started = Clock::now();
    EXPECT_FALSE(action.Sleep(20s));
    EXPECT_LT(Clock::now() - started, 10s);
    EXPECT_TRUE(action.Cancelled());

    bool ticked = false;
    QTimer::singleShot(20, [&ticked] { ticked = true; });
    const auto paused = Clock::now();
    TLongAction::Pause(300ms);
    EXPECT_GE(Clock::now() - paused, 300ms);
    EXPECT_TRUE(ticked);
  }
  SetLongActionDisplay(previous);
}
