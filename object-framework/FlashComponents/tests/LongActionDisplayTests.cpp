// The progress window of a long action stands over the window the action
// was started from, and never on a window that is closed or freed meanwhile:
// a dialog just left by Escape is on its way to being freed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>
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
