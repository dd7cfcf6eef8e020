/*
 * Drives the small entry controls and forms as their users would: values, keys and focus go in,
 * and the resulting text, colours, flags and dialog results are checked. Tests that depend on
 * keyboard focus use an active TTestWindow or wait until the form itself is active. The case
 * tables reuse one control, so each later case also shows that nothing is left over from the one
 * before.
 */
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "QtTestEnvironment.h"
#include "TIPEdit.h"
#include "TTimeEdit.h"
#include "TVoltageEdit.h"
#include "TVrNum.h"
#include "TfrmBarcode.h"
#include "TfrmDelay.h"
#include "TfrmProgressBar.h"

// ---------------------------------------------------------------- address entry

TEST(TIPEdit, SetIPAddressSplitsAtDotsAndDropsThePort) {
  TIPEdit ip;
  struct Case {
    const char* Text;
    const char* Fields[4];
  } cases[] = {
      {"192.168.0.10:20023", {"192", "168", "0", "10"}},
      {"10.1", {"10", "1", "", ""}},
      {"1.2.3.4.5", {"1", "2", "3", "4.5"}},
      {"", {"", "", "", ""}},
  };
  // Only the first three dots split, so 1.2.3.4.5 leaves 4.5 in the last field. A short address
  // fills from the left and empties the rest: 10.1 clears the third and fourth fields that the
  // case before it had filled.
  for (const auto& c : cases) {
    ip.SetIPAddress(c.Text);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ip.Field(i)->text().toStdString(), c.Fields[i]) << c.Text << " field " << i;
  }
  ip.SetIPAddress("");
  // The dots are joined in even when the fields are blank, so a blank address does not read back
  // as an empty string.
  EXPECT_EQ(ip.GetIPAddress(), "...");
  ip.SetIPAddress("192.168.0.10:20023");
  EXPECT_EQ(ip.GetIPAddress(), "192.168.0.10");
  // Object names count from 1 but Field counts from 0, so edtIP3 is Field(2).
  EXPECT_EQ(ip.findChild<QLineEdit*>("edtIP3"), ip.Field(2));
}

TEST(TIPEdit, TypingMovesThroughTheFields) {
  TTestWindow host;
  auto* ip = new TIPEdit(host.Window);
  ip->show();
  ip->SetFocus();
  QApplication::processEvents();
  QLineEdit* f1 = ip->Field(0);
  QLineEdit* f2 = ip->Field(1);

  // "." in an empty field does nothing; letters are refused.
  QTest::keyClicks(f1, ".a");
  EXPECT_TRUE(f1->hasFocus());
  EXPECT_EQ(f1->text(), "");

  // The third digit fills the field and moves the focus on by itself, with no dot typed.
  QTest::keyClicks(f1, "192");
  EXPECT_EQ(f1->text(), "192");
  EXPECT_TRUE(f2->hasFocus());
  EXPECT_EQ(ip->CurrentEdit(), f2);

  // Two digits do not fill a field, so here it is the dot that moves on.
  QTest::keyClicks(f2, "16.");
  EXPECT_TRUE(ip->Field(2)->hasFocus());
  QTest::keyClicks(ip->Field(2), "0.");
  QTest::keyClicks(ip->Field(3), "2555");  // the last field keeps at most three
  EXPECT_EQ(ip->GetIPAddress(), "192.16.0.255");
  EXPECT_TRUE(ip->Field(3)->hasFocus());

  // Backspace at the start of a field reaches back into the previous one.
  ip->Field(3)->setCursorPosition(0);
  QTest::keyClick(ip->Field(3), Qt::Key_Backspace);
  EXPECT_TRUE(ip->Field(2)->hasFocus());
  // Field(2) held just the 0 typed above, so losing one character leaves it empty.
  EXPECT_EQ(ip->Field(2)->text(), "");
  // ...but the first field has nothing before it to eat into.
  f1->setFocus();
  f1->setCursorPosition(0);
  QTest::keyClick(f1, Qt::Key_Backspace);
  EXPECT_EQ(f1->text(), "192");

  QTest::keyClick(f1, Qt::Key_Escape);
  EXPECT_EQ(f1->text(), "");
  EXPECT_TRUE(ip->Focused());
}

// ---------------------------------------------------------------- time entry

namespace {
// Times are fractions of a day of 86400 seconds: 1:30:00 is 5400 / 86400 = 0.0625. The divisor is
// a double, as an integer division would give 0 for every time within the day.
double Time(int H, int M, int S) { return (H * 3600 + M * 60 + S) / 86400.0; }
}  // namespace

TEST(TTimeEdit, TimesBeyondTheMaximumAreRedAndInvalid) {
  TTimeEdit te;
  // A maximum of 0 is a real limit and does not mean "no limit": one second is already too much.
  te.SetMaxTime(0);
  te.SetTime(0);
  EXPECT_TRUE(te.Valid());
  te.SetTime(Time(0, 0, 1));
  EXPECT_FALSE(te.Valid());
  EXPECT_EQ(te.Seconds()->lineEdit()->palette().color(QPalette::Text), QColor(Qt::red));

  te.SetMaxTime(Time(1, 30, 0));
  te.SetTime(Time(1, 29, 59));
  EXPECT_TRUE(te.Valid());
  EXPECT_EQ(te.Hours()->currentText(), "1");
  EXPECT_EQ(te.Minutes()->currentText(), "29");
  EXPECT_EQ(te.Seconds()->currentText(), "59");
  EXPECT_DOUBLE_EQ(te.GetTime(), Time(1, 29, 59));
  EXPECT_NE(te.Hours()->lineEdit()->palette().color(QPalette::Text), QColor(Qt::red));

  // A user's change is checked at once.
  te.Minutes()->setEditText("31");
  // The fields now read 1:31:59, past the maximum of 1:30:00. No SetTime call comes between, so
  // the check has to follow from the change of text itself.
  EXPECT_FALSE(te.Valid());
  EXPECT_EQ(te.Hours()->count(), 24);
  EXPECT_EQ(te.Minutes()->itemText(59), "59");
}

TEST(TTimeEdit, TypedDigitsMustMakeAnItem) {
  TTestWindow host;
  auto* te = new TTimeEdit(host.Window);
  te->show();
  QComboBox* hours = te->Hours();
  hours->setFocus();
  QApplication::processEvents();
  struct Case {
    const char* Keys;
    const char* Expected;
  } cases[] = {{"24", "2"}, {"05", "0"}, {"23", "23"}, {"x1", "1"}};
  // Each key is kept only if the text it would make is an item. 24 stops at 2 because the hours
  // end at 23, 05 stops at 0 because the items have no leading zero, and in x1 the refused x does
  // not keep the 1 out.
  for (const auto& c : cases) {
    hours->setEditText("");
    QTest::keyClicks(hours, c.Keys);
    EXPECT_EQ(hours->currentText().toStdString(), c.Expected) << c.Keys;
  }
  te->SetEnabled(false);
  EXPECT_FALSE(te->GetEnabled());
  EXPECT_FALSE(te->Seconds()->isEnabled());
}

// ---------------------------------------------------------------- voltage display

TEST(TVoltageEdit, ShowsVoltsAndTenthsGreenInsideTheRangeRedOutside) {
  QWidget form;
  TVrNum whole(&form), tenths(&form, 1);
  // The label is a child of form on the stack, so it is declared after form and destroyed before
  // it. The other way round, form would delete an object it does not own on the heap.
  QLabel dot(".", &form);
  TVoltageEdit volts;
  volts.IntegerDisplay = &whole;
  volts.DecimalDisplay = &tenths;
  volts.Dot = &dot;
  volts.MinVoltage = 20;
  volts.MaxVoltage = 40;

  const QColor green(0x00, 0xFF, 0x00), red(0xFF, 0x00, 0x00);
  // The colour follows the value given, not the rounded one shown: 19.97 is displayed as 20.0 yet
  // is red, because it lies below the minimum of 20. The maximum itself counts as inside, so 40.0
  // is green.
  struct Case {
    double Value;
    int Whole, Tenths;
    QColor High;
  } cases[] = {{23.4, 23, 4, green},  {19.9, 19, 9, red},   {40.0, 40, 0, green},
               // Tenths that round up to the next volt carry into it.
               {23.96, 24, 0, green}, {19.97, 20, 0, red},  {39.99, 40, 0, green}, {23.04, 23, 0, green},
               {40.1, 40, 1, red}};
  for (const auto& c : cases) {
    volts.SetValue(c.Value);
    EXPECT_EQ(whole.GetValue(), c.Whole) << c.Value;
    EXPECT_EQ(tenths.GetValue(), c.Tenths) << c.Value;
    EXPECT_EQ(whole.GetPaletteHigh(), c.High) << c.Value;
    EXPECT_EQ(tenths.GetPaletteHigh(), c.High) << c.Value;
  }
  // The last case left 40.1 in place: it reads back as it was set, and the dot has turned red
  // along with the digits.
  EXPECT_DOUBLE_EQ(volts.GetValue(), 40.1);
  EXPECT_EQ(dot.palette().color(QPalette::WindowText), QColor(Qt::red));
  // Nothing a display can show leaves them as they were.
  volts.SetValue(std::nan(""));
  EXPECT_EQ(whole.GetValue(), 40);
}

// ---------------------------------------------------------------- small forms

TEST(SmallForms, ProgressIsClampedAndEscapeAsksToCancel) {
  TfrmProgressBar progress;
  EXPECT_EQ(progress.objectName(), "frmProgressBar");
  EXPECT_EQ(progress.windowTitle(), "One moment...");
  // A new form already stands at 50%, so showing it without setting a position first displays a
  // half-finished task.
  EXPECT_EQ(progress.lblDelay->text(), "Task is 50% complete");
  EXPECT_EQ(progress.ProgressBar->value(), 50);
  progress.SetProgressPosition(150);
  EXPECT_EQ(progress.ProgressBar->value(), 100);
  progress.SetProgressPosition(-5);
  EXPECT_EQ(progress.ProgressBar->value(), 0);

  progress.show();
  QTest::keyClick(&progress, Qt::Key_Escape);
  // Escape raises the flag and leaves the window up, so the running work learns of the cancel from
  // CancelRequested and not from the window going away.
  EXPECT_TRUE(progress.CancelRequested);
  EXPECT_TRUE(progress.isVisible());

  TfrmDelay delay;
  delay.show();
  delay.lblDelay->setText("New Unit Found at 12");
  delay.ProcessMessages();
  QTest::keyClick(&delay, Qt::Key_Escape);
  EXPECT_TRUE(delay.CancelRequested);
  EXPECT_TRUE(delay.isVisible());
  EXPECT_EQ(delay.findChild<QLabel*>("lblDelay"), delay.lblDelay);
}

TEST(SmallForms, BarcodeFormClosesShortlyAfterTheScannerStops) {
  TfrmBarcode form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 2000));
  // The form puts the focus on its hidden edit once shown.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Edit1->hasFocus(); }, 2000));

  // The clock starts after Return, the last key sent. The form must stay open for at least 70 ms
  // from there, so neither the digits nor Return may close it at once.
  QElapsedTimer sinceLastKey;
  QTest::keyClicks(form.Edit1, "12345");
  QTest::keyClick(form.Edit1, Qt::Key_Return);
  sinceLastKey.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 2000));
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // Return ends the scan but is not part of the stored code.
  EXPECT_EQ(form.Barcode, "12345");
  EXPECT_GE(sinceLastKey.elapsed(), 70);
}

TEST(SmallForms, BarcodeFormWithoutKeysStaysOpenUntilCancelled) {
  TfrmBarcode form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 2000));
  // The form's pause check has run a few times with nothing scanned.
  int checks = 0;
  QObject::connect(form.Timer1, &QTimer::timeout, [&] { ++checks; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return checks >= 3; }, 2000));
  EXPECT_TRUE(form.isVisible());
  QTest::keyClick(form.Edit1, Qt::Key_Escape);
  // A QDialog's result is Rejected from the start, so it is the visibility that shows Escape has
  // closed the form.
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(form.Barcode, "");
}
