/*
 * Registers a gtest environment during static initialisation that owns the QApplication across the
 * tests, and gives tests an activated window so that controls on it can take the keyboard focus.
 */
#include "QtTestEnvironment.h"

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class TQtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // The 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    FApp = std::make_unique<QApplication>(FArgc, FArgv);
  }
  void TearDown() override { FApp.reset(); }

private:
  // QApplication keeps a reference to argc and argv, so they are members that outlive it.
  int FArgc = 1;
  char FName[16] = "gui_tests";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApp;
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace

TTestWindow::TTestWindow() : Window(new QWidget) {
  Window->resize(400, 300);
  Window->show();
  Window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(Window, 2000));
}

TTestWindow::~TTestWindow() { delete Window; }
