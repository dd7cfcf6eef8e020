// Hints from the hints file, the hint base form's Help button, and the
// directors that run forms.
#include "GuiTestApplication.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "QVA_TDialogDirector.h"
#include "QVA_TRegistry.h"
#include "QVA_TfrmHint.h"
#include "QVA_TfrmModalFoundationObject.h"
#include "SuiteTestSupport.h"

// A site editor as the hints file names it, with placed buttons.
class TfrmSiteEditStandIn : public TfrmHint {
  Q_OBJECT
public:
  // The form owns its controls as their Qt parent. Their object names matter more than the members
  // do, because a hint line finds its control by that name.
  TfrmSiteEditStandIn() {
    resize(400, 200);
    edtSiteName = new QLineEdit(this);
    edtSiteName->setObjectName("edtSiteName");
    auto button = [this](const char* Name, int Left) {
      auto* b = new QPushButton(Name, this);
      b->setObjectName(Name);
      b->setGeometry(Left, 160, 75, 25);
      return b;
    };
    // The buttons stand 90 apart, each 75 wide, so when Help goes the other two can each move
    // exactly one place to the right.
    btnOK = button("btnOK", 100);
    btnCancel = button("btnCancel", 190);
    btnHelp = button("btnHelp", 280);
  }
  QLineEdit* edtSiteName;
  QPushButton *btnOK, *btnCancel, *btnHelp;
};

// A second form class with the same control name in other letter case, to show that the form class
// decides which hint applies.
class TfrmOtherEdit : public TfrmHint {
  Q_OBJECT
public:
  TfrmOtherEdit() {
    edtSiteName = new QLineEdit(this);
    edtSiteName->setObjectName("EDTSITENAME");  // the lookup ignores case
  }
  QLineEdit* edtSiteName;
};

class HintTest : public TRegistryFolderTest {
protected:
  void SetUp() override {
    TRegistryFolderTest::SetUp();
    GuiTestApplication();
    // The hint collector is one object for the whole program, so hints left by an earlier test are
    // cleared and it is pointed at this test's own folder.
    HintCollector().Hints.Clear();
    HintCollector().SetHintFile((FRoot / "hints.txt").string());
  }
  // Binary mode keeps the line ends exactly as the test writes them. The stream is a temporary,
  // closed at the end of the statement, so the text is in the file before LoadHints reads it.
  void WriteHints(const std::string& Text) { std::ofstream(FRoot / "hints.txt", std::ios::binary) << Text; }
};

TEST_F(HintTest, AHintLineSetsThatControlsTooltipOnThatFormClassOnly) {
  WriteHints("[edtSiteName]{TfrmSiteEditStandIn}/Name of the site\\\r\n"
             "[edtSiteName]{TfrmOtherEdit}/Another form's site\\\r\n");
  HintCollector().LoadHints();
  TfrmSiteEditStandIn form;
  TfrmOtherEdit other;
  // Polishes the form without showing it; the tooltips have to be in place by then.
  form.ensurePolished();
  other.ensurePolished();
  EXPECT_EQ(form.edtSiteName->toolTip(), "Name of the site");
  EXPECT_EQ(other.edtSiteName->toolTip(), "Another form's site");
  EXPECT_EQ(HintCollector().GetHintForControl(form.edtSiteName), "Name of the site");
}

TEST_F(HintTest, LinesAreReadFieldByField) {
  struct Case {
    const char* Line;
    const char* Control;
    const char* Form;
    const char* Hint;
  } cases[] = {
      {"[a]{TfrmX}/text with / and [brackets]\\ and more\\", "a", "TfrmX", "text with / and [brackets]"},
      {"]b[{TfrmX}/t\\", "", "TfrmX", "t"},
      {"no fields at all", "", "", ""},
      {"[c]TfrmX}/t\\", "c", "", "t"},
  };
  // In the first line the hint starts after the first slash that follows the fields and ends at
  // the first backslash, so " and more" is lost while the later slash and brackets stay. A field
  // whose brackets are reversed or incomplete comes out empty without spoiling the others.
  for (const auto& c : cases) {
    TQVAHint hint;
    TQVAHint::ParseLine(c.Line, hint);
    EXPECT_EQ(hint.ControlName, c.Control) << c.Line;
    EXPECT_EQ(hint.FormClassName, c.Form) << c.Line;
    EXPECT_EQ(hint.HintString, c.Hint) << c.Line;
  }
}

TEST_F(HintTest, AnEditedHintIsSavedAndCutAtABackslashWhenReadAgain) {
  TfrmSiteEditStandIn form;
  HintCollector().SetHintForControl(form.edtSiteName, "C:\\path");
  EXPECT_EQ(form.edtSiteName->toolTip(), "C:\\path");
  HintCollector().SaveHints();
  HintCollector().Hints.Clear();
  HintCollector().LoadHints();
  ASSERT_EQ(HintCollector().Hints.GetCount(), 1);
  // The backslash ends a hint in the file, so "C:\path" is read back as "C:"; AsLine then adds the
  // closing backslash again.
  EXPECT_EQ(HintCollector().GetItem(0)->AsLine(), "[edtSiteName]{TfrmSiteEditStandIn}/C:\\");
}

TEST_F(HintTest, EditingIsOffWithoutTheRegistrySwitch) {
  HintCollector().SetEnableRegistryKey("\\Software\\Test\\");
  EXPECT_FALSE(HintCollector().GetHooked());
  TRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Test\\", true));
  reg.WriteInteger("EnableHintEditing", 1);
  // The key is set a second time because the switch is looked up when the key is set; writing the
  // value alone isn't relied on to change anything.
  HintCollector().SetEnableRegistryKey("\\Software\\Test\\");
  EXPECT_TRUE(HintCollector().GetHooked());
  HintCollector().SetEnableRegistryKey(std::string());
  EXPECT_FALSE(HintCollector().GetHooked());
}

TEST_F(HintTest, ShownFormHidesHelpAndMovesOKAndCancelIntoItsRoom) {
  TfrmSiteEditStandIn form;
  int afterShow = 0;
  form.OnAfterShow = [&](QWidget* Sender) {
    EXPECT_EQ(Sender, &form);
    EXPECT_TRUE(form.isVisible());
    ++afterShow;
  };
  form.show();
  EXPECT_FALSE(form.btnHelp->isVisible());
  // OK goes from 100 to 190 and Cancel from 190 to 280, the place Help had.
  EXPECT_EQ(form.btnOK->x(), 190);
  EXPECT_EQ(form.btnCancel->x(), 280);
  EXPECT_EQ(afterShow, 0);  // only once the form is up
  QApplication::processEvents();
  EXPECT_EQ(afterShow, 1);
}

// --- Directors --------------------------------------------------------------

class TddTestFoundation : public TddFoundationObject {
  QVA_CLASS(TddTestFoundation, TddFoundationObject)
public:
  // Frameless is read here, when the form is made, so a test has to set it after Create and before
  // Direct.
  void Initialise() override {
    Form = new TfrmModalFoundationObject();
    if (Frameless) {
      Form->setWindowFlags(Form->windowFlags() | Qt::FramelessWindowHint);
      Form->resize(300, 200);
    }
  }
  bool Frameless = false;
};

TEST(DialogDirector, CancelEndsAModalDialogFinishedAndToldTwice) {
  GuiTestApplication();
  for (bool frameless : {false, true}) {
    // Create returns the base type, which the test owns; the cast is sound because the class asked
    // for is TddTestFoundation.
    std::unique_ptr<TDialogDirector> made(TDialogDirector::Create(TddTestFoundation::StaticClass()));
    auto* director = static_cast<TddTestFoundation*>(made.get());
    director->Frameless = frameless;
    int finished = 0;
    director->OnFinished = [&](TDialogDirector* Sender) {
      EXPECT_EQ(Sender, director);
      ++finished;
    };
    QSize shownSize;
    QTimer press;
    // A modal Direct doesn't return until the dialog ends, so the click must come from a timer
    // running in the dialog's event loop. It ticks every 10 ms, does nothing until the form is
    // visible, then stops itself so that Cancel is clicked once.
    QObject::connect(&press, &QTimer::timeout, [&] {
      if (!director->Form->isVisible()) return;
      press.stop();
      shownSize = director->Form->size();
      director->Form->findChild<QPushButton*>("btnCancel")->click();
    });
    press.start(10);
    // A cancelled modal dialog makes Direct return false, though the director still counts as
    // finished and OnFinished has been called twice.
    EXPECT_FALSE(director->Direct());
    EXPECT_TRUE(director->Finished);
    EXPECT_EQ(finished, 2);
    if (frameless) {
      // The form was made 300 by 200 and is shown 5 wider and 20 higher, with the frameless flag
      // taken off it.
      EXPECT_EQ(shownSize, QSize(305, 220));
      EXPECT_FALSE(director->Form->windowFlags() & Qt::FramelessWindowHint);
    }
  }
  // Outside an event loop, objects given to deleteLater stay alive until their events are sent by
  // hand; doing it here keeps them out of the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(DialogDirector, ModelessDirectReturnsAtOnceWithTheFormShown) {
  GuiTestApplication();
  std::unique_ptr<TDialogDirector> director(TDialogDirector::Create(TddTestFoundation::StaticClass()));
  director->Mode = TDialogDirector::dmModeless;
  // Here true means only that the form is up: the director isn't finished until Cancel is clicked
  // below.
  EXPECT_TRUE(director->Direct());
  EXPECT_TRUE(director->Form->isVisible());
  EXPECT_FALSE(director->Finished);
  director->Form->findChild<QPushButton*>("btnCancel")->click();
  EXPECT_TRUE(director->Finished);
  director.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(DialogDirector, ToolbarKeysFollowTheDirectorsClass) {
  TddTestFoundation a, b;
  TddFoundationObject c;
  // Two directors of one class share a key, while the base class has another, since the key ends
  // in the class name.
  EXPECT_EQ(a.ToolbarRegistryKey(), b.ToolbarRegistryKey());
  EXPECT_NE(a.ToolbarRegistryKey(), c.ToolbarRegistryKey());
  EXPECT_EQ(a.ToolbarRegistryKey(), "Software\\Norvane Rudevidivo Systems\\TddTestFoundation");
}

#include "HintAndDirectorTests.moc"
