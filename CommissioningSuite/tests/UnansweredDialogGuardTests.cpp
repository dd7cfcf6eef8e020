// A dialog test that leaves a real modal dialog unanswered fails, naming the
// dialog, and goes on instead of hanging until the program's time-out; a
// dialog a test works, however long, is left alone.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "ProjectWorkTestSupport.h"

using namespace std::chrono_literals;

namespace {

class TfrmNobodyAnswers : public QDialog {
public:
  TfrmNobodyAnswers() {
    setWindowTitle("Waiting for an answer");
    Edit = new QLineEdit(this);
  }
  QLineEdit* Edit;
};

class UnansweredDialogGuard : public ::testing::Test {
protected:
  void SetUp() override {
    ProjectWorkApp();
    saved = TUnansweredDialogGuard::Bound();
    TUnansweredDialogGuard::Bound() = 300ms;
  }
  void TearDown() override {
    TUnansweredDialogGuard::Bound() = saved;
    DropPendingModalActions();
  }
  std::chrono::milliseconds saved{};
};

}  // namespace

TEST_F(UnansweredDialogGuard, AModalDialogLeftUnansweredIsClosedAndFailsTheTestNamingIt) {
  int result = -1;
  QElapsedTimer waited;
  waited.start();
  EXPECT_NONFATAL_FAILURE(
      {
        TfrmNobodyAnswers dialog;
        result = dialog.exec();
      },
      "TfrmNobodyAnswers \"Waiting for an answer\" was left unanswered");
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_LT(waited.elapsed(), 5000);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Worked by a scripted action that waits with it open, or by keys typed
// into it now and then, a dialog outlasts the bound (the waits here are
// what is tested) and ends as the test ends it.
TEST_F(UnansweredDialogGuard, ADialogATestWorksOutlastsTheBound) {
  const qint64 outlasting = 3 * TUnansweredDialogGuard::Bound().count();
  {
    SCOPED_TRACE("a scripted action waiting");
    TfrmNobodyAnswers dialog;
    WhenModal<TfrmNobodyAnswers>([outlasting](TfrmNobodyAnswers* D) {
      QElapsedTimer open;
      open.start();
      EXPECT_TRUE(QTest::qWaitFor([&] { return open.elapsed() > outlasting; }, 5000));
      D->accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  }
  {
    SCOPED_TRACE("keys typed now and then");
    TfrmNobodyAnswers dialog;
    QElapsedTimer open;
    QTimer typist;
    typist.setInterval(100);
    QObject::connect(&typist, &QTimer::timeout, &dialog, [&] {
      if (open.elapsed() > outlasting) dialog.accept();
      else QTest::keyClick(dialog.Edit, Qt::Key_A);
    });
    open.start();
    typist.start();
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Edit->text().isEmpty());
  }
}
