// The guard every GUI test program links (UnansweredDialogGuard.h): a modal
// window nobody answers fails its test, naming the window, and is closed, so
// the test and the program's next test go on; a window a test is working is
// left alone. The bound is shortened here through its environment variable.
#include "GuiTestApplication.h"
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "UnansweredDialogGuard.h"

namespace {

// The guard's bound for one test.
class TShortBound {
public:
  explicit TShortBound(int Ms) {
    if (qEnvironmentVariableIsSet(UnansweredDialogGuard::BoundVariable))
      FOld = qgetenv(UnansweredDialogGuard::BoundVariable);
    qputenv(UnansweredDialogGuard::BoundVariable, QByteArray::number(Ms));
  }
  ~TShortBound() {
    if (FOld)
      qputenv(UnansweredDialogGuard::BoundVariable, *FOld);
    else
      qunsetenv(UnansweredDialogGuard::BoundVariable);
  }

private:
  std::optional<QByteArray> FOld;
};

constexpr int BoundMs = 400;
// Far below the 60 s CTest bound, far above the short bound with the guard's ticks.
constexpr int ClosedWithinMs = 5000;

bool gUnansweredTestRan = false;

TEST(UnansweredDialogGuard, WatchesTheTestProgramsApplication) {
  GuiTestApplication();
  // Made in this test when the test runs alone in its process.
  EXPECT_TRUE(UnansweredDialogGuard::Installed());
  if (!qEnvironmentVariableIsSet(UnansweredDialogGuard::BoundVariable)) {
    EXPECT_EQ(UnansweredDialogGuard::BoundMs(), UnansweredDialogGuard::DefaultBoundMs);
  }
}

TEST(UnansweredDialogGuard, FailsTheTestAndClosesAMessageBoxNobodyAnswers) {
  GuiTestApplication();
  TShortBound bound(BoundMs);
  const int closedBefore = UnansweredDialogGuard::ClosedCount();
  QElapsedTimer clock;
  clock.start();
  bool returned = false;
  auto openUnanswered = [&] {
    QMessageBox box(QMessageBox::Question, "Nobody answers", "Left for the guard", QMessageBox::Yes | QMessageBox::No);
    box.exec();
    returned = true;
  };
  EXPECT_NONFATAL_FAILURE(openUnanswered(),
                          "Unanswered modal dialog: QMessageBox \"Nobody answers\", text \"Left for the guard\"");
  EXPECT_TRUE(returned);
  EXPECT_GE(clock.elapsed(), BoundMs);
  EXPECT_LT(clock.elapsed(), ClosedWithinMs);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(UnansweredDialogGuard::ClosedCount(), closedBefore + 1);
  gUnansweredTestRan = true;
}

TEST(UnansweredDialogGuard, ClosesADialogRunInANestedLoop) {
  GuiTestApplication();
  TShortBound bound(BoundMs);
  QElapsedTimer clock;
  clock.start();
  int result = -1;
  auto openUnanswered = [&] {
    QDialog dialog;
    dialog.setWindowTitle("Nested loop");
    new QLabel("Nobody answers", &dialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec(QEventLoop::DialogExec);
    result = dialog.result();
  };
  EXPECT_NONFATAL_FAILURE(openUnanswered(), "Unanswered modal dialog: QDialog \"Nested loop\"");
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_LT(clock.elapsed(), ClosedWithinMs);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(UnansweredDialogGuard, ClosesAModalWindowThatIsNoDialog) {
  GuiTestApplication();
  TShortBound bound(BoundMs);
  QElapsedTimer clock;
  clock.start();
  auto openUnanswered = [&] {
    QWidget window;
    window.setWindowTitle("Modal window");
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!window.isVisible()) loop.quit();
    });
    poll.start(20);
    loop.exec();
  };
  EXPECT_NONFATAL_FAILURE(openUnanswered(), "Unanswered modal dialog: QWidget \"Modal window\"");
  EXPECT_LT(clock.elapsed(), ClosedWithinMs);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Neither window is answered within the bound, but the test is working each:
// any failure of the guard here fails this test.
TEST(UnansweredDialogGuard, LeavesAloneADialogATestIsChanging) {
  GuiTestApplication();
  TShortBound bound(BoundMs);
  const int closedBefore = UnansweredDialogGuard::ClosedCount();
  QDialog dialog;
  dialog.setWindowTitle("Being typed in");
  auto* edit = new QLineEdit(&dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(edit);
  int ticks = 0;
  QTimer typing;
  QObject::connect(&typing, &QTimer::timeout, [&] {
    if (++ticks < 12)
      edit->setText(edit->text() + "x");
    else
      dialog.accept();
  });
  typing.start(BoundMs / 4);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_GT(clock.elapsed(), 2 * BoundMs);
  EXPECT_EQ(edit->text(), QString(11, 'x'));
  EXPECT_EQ(UnansweredDialogGuard::ClosedCount(), closedBefore);
}

TEST(UnansweredDialogGuard, LeavesAloneAMessageBoxATestSendsInputTo) {
  GuiTestApplication();
  TShortBound bound(BoundMs);
  const int closedBefore = UnansweredDialogGuard::ClosedCount();
  QMessageBox box(QMessageBox::Question, "Being pressed", "Keys come", QMessageBox::Yes | QMessageBox::No);
  int ticks = 0;
  QTimer pressing;
  QObject::connect(&pressing, &QTimer::timeout, [&] {
    if (++ticks < 12)
      QTest::keyClick(&box, Qt::Key_Shift);
    else
      box.button(QMessageBox::Yes)->click();
  });
  pressing.start(BoundMs / 4);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(box.exec(), QMessageBox::Yes);
  EXPECT_GT(clock.elapsed(), 2 * BoundMs);
  EXPECT_EQ(UnansweredDialogGuard::ClosedCount(), closedBefore);
}

// Run after the failing ones in the same program, this test runs and starts
// clean: the guard's closing left no window up and nothing that fails it.
TEST(UnansweredDialogGuard, TheNextTestOfTheProgramRuns) {
  if (!gUnansweredTestRan) GTEST_SKIP() << "run without the unanswered dialog's test before it";
  GuiTestApplication();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(UnansweredDialogGuard::Installed());
  QMessageBox box(QMessageBox::Information, "Answered", "At once", QMessageBox::Ok);
  QTimer::singleShot(0, &box, [&] { box.button(QMessageBox::Ok)->click(); });
  EXPECT_EQ(box.exec(), QMessageBox::Ok);
}

}  // namespace
