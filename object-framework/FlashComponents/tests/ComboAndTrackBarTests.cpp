/*
 * Drives the plain controls, which need no model, with simulated keys: the combo box that
 * completes what is typed, the track bar, and the edit joined to a track bar. The combo tests
 * begin with the focus on a filled box and follow a key sequence through text, selection, list and
 * announcements. The bar tests check which way a key moves the position and when it passes the
 * focus on. The last group sets the position, the text or the mode and checks that the other parts
 * follow, also in hexadecimal and with text made by the owner.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "QVA_Exception.h"
#include "QtTestEnvironment.h"
#include "TComboBoxEx.h"
#include "TTrackBarEdit.h"
#include "TTrackBarEx.h"

namespace {

struct TComboFixture : ::testing::Test {
  TTestWindow Host;
  QLineEdit* First = new QLineEdit(Host.Window);
  QLineEdit* NoTabStop = new QLineEdit(Host.Window);
  // Created last, so it is also last in the tab order, and Tab from it has to wrap to the first
  // edit.
  TComboBoxEx* Combo = new TComboBoxEx(Host.Window);
  int BeforeChanges = 0;

  void SetUp() override {
    First->setObjectName("edtFirst");
    NoTabStop->setFocusPolicy(Qt::ClickFocus);
    Combo->setObjectName("cmbRoom");
    Combo->addItems({"Kitchen", "Kitchen 2", "Lounge"});
    Combo->setCurrentIndex(2);
    Combo->move(0, 60);
    for (QWidget* w : {static_cast<QWidget*>(First), static_cast<QWidget*>(NoTabStop), static_cast<QWidget*>(Combo)})
      w->show();
    // Hooked up after the index is set, so BeforeChanges does not count the setup's own change.
    Combo->OnBeforeChange = [this](QObject*) { ++BeforeChanges; };
    Combo->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
  }
  void TearDown() override { Combo->hidePopup(); }
  QLineEdit* Edit() { return Combo->lineEdit(); }
};

}  // namespace

TEST_F(TComboFixture, TypingCompletesFromTheLastMatchingItemAndOpensTheList) {
  Edit()->setCursorPosition(0);
  // With all text selected K starts afresh. Kitchen and Kitchen 2 both match and the later one is
  // taken, index 1; the caret stands after the typed letter and the rest stays selected, so the
  // next key replaces it.
  Edit()->setSelection(0, int(Edit()->text().size()));
  QTest::keyClick(Combo, Qt::Key_K);
  EXPECT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Combo->currentText(), "Kitchen 2");
  EXPECT_EQ(Combo->currentIndex(), 1);
  EXPECT_EQ(Edit()->selectedText(), "itchen 2");
  EXPECT_EQ(Edit()->cursorPosition(), 1);

  // A character that starts no item changes nothing.
  QTest::keyClick(Combo, Qt::Key_Z);
  EXPECT_EQ(Combo->currentText(), "Kitchen 2");
  EXPECT_EQ(Edit()->selectedText(), "itchen 2");

  // Backspace back to nothing matches every item: the last one wins.
  QTest::keyClick(Combo, Qt::Key_Backspace);
  EXPECT_EQ(Combo->currentText(), "Lounge");
  EXPECT_EQ(Combo->currentIndex(), 2);
}

TEST_F(TComboFixture, KeysTypedIntoTheOpenListStillCompleteAndEnterAnnouncesOnce) {
  Edit()->setCursorPosition(0);
  Edit()->setSelection(0, int(Edit()->text().size()));
  QTest::keyClick(Combo, Qt::Key_K);
  ASSERT_TRUE(Combo->DroppedDown());
  // With the list open the keys reach the list, as a user's would.
  QTest::keyClicks(Combo->view(), "itchen ");
  EXPECT_EQ(Combo->currentText(), "Kitchen 2");
  EXPECT_EQ(Edit()->cursorPosition(), 8);
  BeforeChanges = 0;
  QTest::keyClick(Combo->view(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(BeforeChanges, 1);
  EXPECT_EQ(Combo->currentIndex(), 1);
}

TEST_F(TComboFixture, DeleteSelectsTheFirstItemAndAnnouncesOnce) {
  QTest::keyClick(Combo, Qt::Key_Delete);
  QApplication::processEvents();
  EXPECT_EQ(Combo->currentIndex(), 0);
  EXPECT_EQ(BeforeChanges, 1);
}

TEST_F(TComboFixture, TabInTheOpenListClosesItAndMovesToTheNextTabStopWrapping) {
  QTest::keyClick(Combo, Qt::Key_L);
  ASSERT_TRUE(Combo->DroppedDown());
  QTest::keyClick(Combo->view(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_FALSE(Combo->DroppedDown());
  // The combo is last in the tab order; the edit without a tab stop is passed by.
  EXPECT_EQ(Host.Window->focusWidget(), First);
  // Forward from First with the last argument false, the search stops at the edit without a tab
  // stop. Backward from First it wraps round to the last control, the combo box.
  EXPECT_EQ(InternalFindNextControl(Host.Window, First, true, true, false), NoTabStop);
  EXPECT_EQ(InternalFindNextControl(Host.Window, First, false, true, true), Combo);
}

TEST(TTrackBarEx, ArrowKeysFollowTheBarsDirection) {
  TTestWindow host;
  auto* bar = new TTrackBarEx(host.Window);
  bar->SetMaxValue(10);
  bar->show();
  // The cases start at 5 of 10. With no modifier, Right and Up add one on tsBottomLeft and take
  // one off on tsTopRight, End goes to the top value and Page Down reaches 0.
  struct Case {
    TVrOrientation Orientation;
    TVrTrackBarStyle Style;
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    int Expected;
  } cases[] = {
      {voHorizontal, tsBottomLeft, Qt::Key_Right, Qt::NoModifier, 6},
      {voHorizontal, tsTopRight, Qt::Key_Right, Qt::NoModifier, 4},
      {voHorizontal, tsBottomLeft, Qt::Key_Left, Qt::NoModifier, 4},
      {voHorizontal, tsBottomLeft, Qt::Key_End, Qt::NoModifier, 10},
      {voVertical, tsBottomLeft, Qt::Key_Up, Qt::NoModifier, 6},
      {voVertical, tsTopRight, Qt::Key_Up, Qt::NoModifier, 4},
      {voVertical, tsBottomLeft, Qt::Key_PageDown, Qt::NoModifier, 0},
      {voHorizontal, tsBottomLeft, Qt::Key_Right, Qt::ShiftModifier, 5},  // other combinations: nothing
      {voHorizontal, tsBottomLeft, Qt::Key_Right, Qt::ControlModifier, 6},  // the plain bar's keys
  };
  for (const auto& c : cases) {
    bar->SetOrientation(c.Orientation);
    bar->SetStyle(c.Style);
    bar->SetPosition(5);
    QTest::keyClick(bar, c.Key, c.Mods);
    EXPECT_EQ(bar->GetPosition(), c.Expected) << int(c.Orientation) << int(c.Style) << c.Key;
  }
}

TEST(TTrackBarEx, DownOnAHorizontalBarMovesTheFocusOn) {
  TTestWindow host;
  auto* bar = new TTrackBarEx(host.Window);
  auto* next = new QLineEdit(host.Window);
  next->move(0, 40);
  bar->show();
  next->show();
  bar->setFocus();
  QApplication::processEvents();
  bar->SetPosition(3);
  // A horizontal bar has no use for Down, so the key passes the focus to the next control and the
  // position stays at 3.
  QTest::keyClick(bar, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), next);
  EXPECT_EQ(bar->GetPosition(), 3);
}

namespace {

struct TTrackBarEditFixture : ::testing::Test {
  TTestWindow Host;
  TTrackBarEdit* Control = new TTrackBarEdit(Host.Window);
  int Changes = 0;
  void SetUp() override {
    Control->show();
    Control->OnChange = [this](QObject*) { ++Changes; };
  }
  // Selecting all first makes the keys replace the old text. They arrive one by one, so 42 passes
  // through 4 and the bar changes twice.
  void Retype(const char* Keys) {
    Control->Edit()->setFocus();
    Control->Edit()->selectAll();
    QTest::keyClicks(Control->Edit(), Keys);
  }
};

}  // namespace

TEST_F(TTrackBarEditFixture, EditAndBarMoveTogether) {
  EXPECT_EQ(Control->GetEditText(), "0");
  Retype("42");
  EXPECT_EQ(Control->GetPosition(), 42);
  EXPECT_EQ(Changes, 2);  // the bar followed each keystroke

  // Beyond the range the bar stops at its end and the edit says so.
  Retype("200");
  EXPECT_EQ(Control->GetPosition(), 100);
  EXPECT_EQ(Control->GetEditText(), "100");

  Control->SetPosition(7);
  EXPECT_EQ(Control->GetEditText(), "7");
}

TEST_F(TTrackBarEditFixture, HexModeShowsAndReadsHexadecimal) {
  Control->SetMax(255);
  Control->SetEditMode(emHex);
  Control->SetPosition(255);
  EXPECT_EQ(Control->GetEditText(), "FF");
  Control->SetEditText("1G");
  EXPECT_EQ(Control->GetPosition(), 255);
  // Small letters are read too: a0 is 10 times 16, 160. The text becomes A0 when the edit is left.
  Retype("a0");
  EXPECT_EQ(Control->GetPosition(), 160);
  // Leaving the edit writes the text in the bar's own form.
  Host.Window->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Control->GetEditText(), "A0");

  // A leading dollar sign and blanks at either end are accepted, and the digits count in base 16
  // with or without the sign.
  EXPECT_EQ(HexToInt("$1f "), 31);
  EXPECT_EQ(HexToInt(" 1f"), 31);
  EXPECT_EQ(HexToInt("10"), 16);
  EXPECT_THROW(HexToInt("1G"), EConvertError);
}

TEST_F(TTrackBarEditFixture, CustomTextComesFromTheOwner) {
  Control->OnGetCustomText = [](QObject*, int Position, std::string& Text) { Text = std::to_string(Position) + "%"; };
  Control->OnSetCustomText = [](QObject*, const std::string& Text, int& Position) {
    Position = std::stoi(Text);  // "x%" reads as x; a text without a number raises
  };
  Control->SetEditMode(emCustom);
  Control->SetPosition(30);
  EXPECT_EQ(Control->GetEditText(), "30%");
  // The reader now raises whatever the text, and the control must take that as no new position:
  // the bar stays at 30.
  Control->OnSetCustomText = [](QObject*, const std::string&, int&) { throw EConvertError("no number"); };
  Retype("x");
  EXPECT_EQ(Control->GetPosition(), 30);
}

TEST_F(TTrackBarEditFixture, DisablingGreysTheEditAndMakesItReadOnly) {
  const QColor normal = Control->GetEditColor();
  Control->SetEnabled(false);
  EXPECT_FALSE(Control->GetEnabled());
  EXPECT_TRUE(Control->Edit()->isReadOnly());
  EXPECT_NE(Control->GetEditColor(), normal);
  EXPECT_FALSE(Control->TrackBar()->isEnabled());
  Retype("9");
  EXPECT_EQ(Control->GetPosition(), 0);
  Control->SetEnabled(true);
  EXPECT_TRUE(Control->GetEnabled());
  EXPECT_EQ(Control->GetEditColor(), normal);
}

TEST_F(TTrackBarEditFixture, EditWidthTakesRoomFromTheBar) {
  const int barRight = Control->TrackBar()->geometry().right();
  const int editRight = Control->Edit()->geometry().right();
  // The edit grows to the left: its right edge stays, and the bar gives up 10 pixels. A later
  // resize goes to the bar alone, and both right edges move by the 100 the control gained.
  Control->SetEditWidth(40);
  EXPECT_EQ(Control->Edit()->width(), 40);
  EXPECT_EQ(Control->Edit()->geometry().right(), editRight);
  EXPECT_EQ(Control->TrackBar()->geometry().right(), barRight - 10);
  Control->resize(221, 21);
  EXPECT_EQ(Control->Edit()->geometry().right(), editRight + 100);
  EXPECT_EQ(Control->TrackBar()->geometry().right(), barRight - 10 + 100);
}
