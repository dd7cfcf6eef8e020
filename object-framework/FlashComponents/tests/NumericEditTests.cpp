#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "QVA_DialogService.h"
#include "QVA_Exception.h"
#include "QtTestEnvironment.h"
#include "TCommonEdit.h"

namespace {

// An integer edit and a plain edit to move the focus to, on a live window.
struct TEditFixture : ::testing::Test {
  TTestWindow Host;
  TIntegerEdit* Int = new TIntegerEdit(Host.Window);
  TRealEdit* Real = new TRealEdit(Host.Window);
  QLineEdit* Other = new QLineEdit(Host.Window);

  void SetUp() override {
    Int->setObjectName("edtCount");
    Real->move(0, 40);
    Other->move(0, 80);
    Int->show();
    Real->show();
    Other->show();
  }
  static void Focus(QWidget* W) {
    W->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  static void Type(QWidget* W, const char* Keys) { QTest::keyClicks(W, Keys); }
  void SetClipboard(const QString& S) { QApplication::clipboard()->setText(S); }
};

}  // namespace

TEST_F(TEditFixture, IntegerEditClampsOnExitInWarningColourAndOverflowsOnce) {
  Int->SetMinValue(1);
  Int->SetMaxValue(10);
  Int->SetValidate(true);
  int overflows = 0, underflows = 0;
  Int->OnOverflow = [&](QObject* Sender) {
    EXPECT_EQ(Sender, Int);
    ++overflows;
  };
  Int->OnUnderflow = [&](QObject*) { ++underflows; };

  Focus(Int);
  Type(Int, "25");
  EXPECT_EQ(Int->text(), "25");
  Focus(Other);

  EXPECT_EQ(Int->text(), "10");
  EXPECT_EQ(Int->GetValue(), 10);
  EXPECT_EQ(Int->FontColor(), Int->GetColorWarning());
  EXPECT_EQ(overflows, 1);
  EXPECT_EQ(underflows, 0);

  // Coming back to the edit shows the normal colour again.
  Focus(Int);
  EXPECT_EQ(Int->FontColor(), Int->GetColorNormal());
}

TEST_F(TEditFixture, ValueBelowRangeUnderflowsAndZeroRangeForcesZero) {
  Int->SetMinValue(1);
  Int->SetMaxValue(10);
  Int->SetValidate(true);
  int underflows = 0;
  Int->OnUnderflow = [&](QObject*) { ++underflows; };
  Focus(Int);
  Type(Int, "-4");
  Focus(Other);
  EXPECT_EQ(Int->text(), "1");
  EXPECT_EQ(underflows, 1);

  Int->SetMinValue(0);
  Int->SetMaxValue(0);
  for (const char* typed : {"7", "-7", "0"}) {
    Focus(Int);
    Type(Int, typed);
    Focus(Other);
    EXPECT_EQ(Int->text(), "0") << typed;
  }
}

TEST_F(TEditFixture, KeystrokesAreCheckedAgainstTheTextTheyWouldMake) {
  struct Case {
    TCommonEdit* Edit;
    const char* Keys;
    const char* Expected;
  } cases[] = {
      {Int, "-", "-"},     // a lone sign is accepted while typing
      {Int, "a1b2", "12"}, // letters are refused
      {Int, "1-", "1"},    // a sign after a digit makes no number
      {Int, "+5", "+5"},
      {Real, "1e", "1"},   // 1E does not read as a number...
      {Real, "2.5", "2.5"},
      {Real, "-0.5", "-0.5"},
      {Real, "1..", "1."},
  };
  for (const auto& c : cases) {
    Focus(c.Edit);
    c.Edit->clear();
    Type(c.Edit, c.Keys);
    EXPECT_EQ(c.Edit->text().toStdString(), c.Expected) << c.Keys;
  }
  // ...but pasted whole it does, shown in capitals.
  Focus(Real);
  Real->clear();
  SetClipboard("1e3");
  QTest::keyClick(Real, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Real->text(), "1E3");
  EXPECT_DOUBLE_EQ(Real->GetValue(), 1000.0);
}

TEST_F(TEditFixture, PasteCutAndDeleteOnlyWhenTheResultIsANumber) {
  Focus(Int);
  Int->setText("135");
  SetClipboard("abc");
  Int->selectAll();
  QTest::keyClick(Int, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Int->text(), "135");

  SetClipboard("7");
  Int->setSelection(1, 1);  // the 3
  QTest::keyClick(Int, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Int->text(), "175");

  // Cutting the 7 leaves 15 and puts the 7 on the clipboard.
  Int->setSelection(1, 1);
  QTest::keyClick(Int, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Int->text(), "15");
  EXPECT_EQ(QApplication::clipboard()->text(), "7");

  // Deleting the 5 of -5 leaves a bare sign, which typing may still complete.
  Int->setText("-5");
  Int->setCursorPosition(1);
  QTest::keyClick(Int, Qt::Key_Delete);
  EXPECT_EQ(Int->text(), "-");

  Real->setText("1E5");
  Focus(Real);
  Real->setCursorPosition(1);
  QTest::keyClick(Real, Qt::Key_Backspace);  // would leave E5
  EXPECT_EQ(Real->text(), "1E5");
  QTest::keyClick(Real, Qt::Key_Delete);  // would leave 15
  EXPECT_EQ(Real->text(), "15");
}

TEST_F(TEditFixture, BackspaceAtTheStartChecksTheUnchangedText) {
  Focus(Int);
  Int->setText("12");
  Int->setCursorPosition(0);
  QTest::keyClick(Int, Qt::Key_Backspace);
  EXPECT_EQ(Int->TempText, "12");
  EXPECT_EQ(Int->text(), "12");
}

TEST_F(TEditFixture, PasteWithEmptyClipboardTellsTheUser) {
  TScriptedDialogService dialogs;
  TDialogServiceScope scope(dialogs);
  QApplication::clipboard()->clear();
  Focus(Int);
  QTest::keyClick(Int, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.MessageBoxes()[0].Text, "No text on the Clipboard");
  EXPECT_TRUE(dialogs.MessageBoxes()[0].Buttons.Contains(mbOK));
}

TEST_F(TEditFixture, TextThatDoesNotReadGivesTheMinimum) {
  Int->SetMinValue(3);
  Int->setText("12x");
  EXPECT_EQ(Int->GetValue(), 3);
  Int->setText("");
  EXPECT_EQ(Int->GetValue(), 0);
  Real->MinValue = -1.5;
  Real->setText("1E");
  EXPECT_DOUBLE_EQ(Real->GetValue(), -1.5);
}

TEST_F(TEditFixture, FormatStringShapesTheTextAndMustFitTheValue) {
  Real->SetValue(0.25);
  EXPECT_EQ(Real->text(), "0.25");
  Real->SetFormatString("%.3f V");
  EXPECT_EQ(Real->text(), "0.250 V");
  Int->SetValue(42);
  Int->SetFormatString("%04d dB");
  EXPECT_EQ(Int->text(), "0042 dB");
  // A format that would read a text or a second argument is refused, not run,
  // and the edit keeps the one it had.
  EXPECT_THROW(Int->SetFormatString("%s"), EConvertError);
  EXPECT_THROW(Int->SetFormatString("%d %d"), EConvertError);
  EXPECT_THROW(Real->SetFormatString("%d"), EConvertError);
  Int->SetValue(7);
  EXPECT_EQ(Int->text(), "0007 dB");
}
