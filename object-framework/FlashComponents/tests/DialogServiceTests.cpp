/*
 * Opens the real message, error and report dialogs through the installed dialog service and
 * answers them as a user would. A modal dialog blocks the call that opened it, so a test first
 * queues its steps and then makes the call; the service's OnPrepared hook runs the next step once
 * the dialog's event loop is turning. The step checks the dialog and answers it, and the call's
 * result is compared afterwards. The registry lives in a temporary directory made for the test,
 * and mail ends in a recording layer.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "APIDlgs.h"
#include "QVA_Dialogs.h"
#include "QVA_Log.h"
#include "QVA_Mail.h"
#include "QVA_RegistryWrites.h"
#include "QVA_TRegistry.h"
#include "QVA_UnhandledExceptionManager.h"
#include "QtTestEnvironment.h"
#include "TQVAApplication.h"
#include "TQtDialogService.h"
#include "TQtMessageDialog.h"
#include "TfrmError.h"
#include "TfrmUnhandledException.h"

namespace fs = std::filesystem;

namespace {

// Installs the Qt service with a fresh registry and runs the test's steps
// on each dialog once it is open.
class QtDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kelvo-gui-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Root = pattern;
    ::setenv("KELVO_REGISTRY_USER_DIR", (Root / "user").c_str(), 1);
    ::setenv("KELVO_REGISTRY_MACHINE_DIR", (Root / "machine").c_str(), 1);
    SetDialogService(&Service);
    SetDebuggerAttachedOverride(0);
    Service.OnPrepared = [this](QDialog* Dialog) {
      ++Shown;
      // A zero timer fires once the dialog's event loop runs, when the dialog is open. Dialog is
      // the context object, so the timer is dropped if the dialog goes first.
      QTimer::singleShot(0, Dialog, [this, Dialog] {
        if (Steps.empty()) {
          ADD_FAILURE() << "no step for " << Dialog->objectName().toStdString();
          // Without a step nobody would answer, and the modal call would not return.
          Dialog->reject();
          return;
        }
        auto step = Steps.front();
        // Taken off the queue before it runs, because a step can open another dialog, whose own
        // step must then be at the front.
        Steps.erase(Steps.begin());
        step(Dialog);
      });
    };
  }
  void TearDown() override {
    SetDialogService(nullptr);
    SetDebuggerAttachedOverride(-1);
    // Waiting writes go out while the variables still name the test's directory, and before that
    // directory is removed.
    FlushRegistryWrites();
    ::unsetenv("KELVO_REGISTRY_USER_DIR");
    ::unsetenv("KELVO_REGISTRY_MACHINE_DIR");
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
  // Presses a button as a user could: a missing or hidden one fails the test. The ASSERTs return
  // from Click but not from the calling step, which goes on after a failure.
  static void Click(QDialog* Dialog, const char* Name) {
    auto* b = Dialog->findChild<QPushButton*>(Name);
    ASSERT_NE(b, nullptr) << Name;
    ASSERT_TRUE(b->isVisible()) << Name;
    QTest::mouseClick(b, Qt::LeftButton);
  }

  fs::path Root;
  TQtDialogService Service;
  int Shown = 0;
  std::vector<std::function<void(QDialog*)>> Steps;
};

class TRecordingMailLayer : public TMailLayer {
public:
  // The object is the mail layer for as long as it lives. Messages are kept by value, so they can
  // be read after the sender is done.
  TRecordingMailLayer() { SetMailLayer(this); }
  ~TRecordingMailLayer() override { SetMailLayer(nullptr); }
  int SendMail(const TMapiMessage& Message, uint32_t) override {
    Messages.push_back(Message);
    return SUCCESS_SUCCESS;
  }
  std::vector<TMapiMessage> Messages;
};

}  // namespace

TEST_F(QtDialogTest, ErrorDialogShowsTheRegisteredMessageAndRemembersTheTickedBox) {
  TErrorManager& em = ErrorManager();
  em.RegistryKey = "\\Software\\Kelvo Test\\Gui\\";
  // The error manager outlives this test, so the help button setting is put back at the end.
  const bool help = em.ShowHelpButton;
  em.ShowHelpButton = false;
  TQVAError* e = em.RegisterError(990140, 990140, "Unit %1 did not answer", true, 2, -1, {"Retry", "Ignore", "Cancel"},
                                  mtError);
  e->ExtraLines.Add("Check the cable of unit %1");
  e->ExtraLines.Add("Try again later");

  Steps.push_back([](QDialog* d) {
    auto* frm = qobject_cast<TfrmError*>(d);
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->windowTitle(), "Error - 990140");
    EXPECT_EQ(frm->lblTitle->text(), "An error has occurred");
    const char* captions[] = {"Retry", "Ignore", "Cancel"};
    for (int i = 0; i < 3; ++i) {
      auto* b = frm->findChild<QPushButton*>(QString("btn%1").arg(i + 1));
      EXPECT_TRUE(b->isVisible()) << i;
      EXPECT_EQ(b->text().toStdString(), captions[i]);
    }
    EXPECT_FALSE(frm->findChild<QPushButton*>("btn4")->isVisible());
    EXPECT_FALSE(frm->findChild<QPushButton*>("btn5")->isVisible());
    EXPECT_EQ(frm->focusWidget(), frm->findChild<QPushButton*>("btn2"));
    // The argument 7 fills %1 in the message and in the extra lines; these follow after an empty
    // line, with a bullet each.
    EXPECT_EQ(frm->lblMessage->text(), QString::fromUtf8("Unit 7 did not answer\n\n\u2022 Check the cable of unit 7"
                                                         "\n\u2022 Try again later"));
    auto* box = frm->findChild<QCheckBox*>("chkDontAskMeAgain");
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "Don't show me again");
    box->setChecked(true);
    // Escape presses the Cancel button.
    QTest::keyClick(frm, Qt::Key_Escape);
  });
  // Escape counts as Cancel, the third caption, hence 3. With the tick that answer is stored, so
  // the second call must return 3 without a dialog; one that opened would find no step and fail.
  EXPECT_EQ(QVAError(990140, {"7"}), 3);
  EXPECT_EQ(Shown, 1);
  // Remembered: the next time nothing is shown and the answer is the same.
  EXPECT_EQ(QVAError(990140, {"7"}), 3);
  EXPECT_EQ(Shown, 1);
  em.ShowHelpButton = help;
}

TEST_F(QtDialogTest, ErrorDialogAnswersTheButtonClickedOrZeroWhenClosed) {
  ErrorManager().RegisterError(990141, 990141, "Saved", mtInformation);
  Steps.push_back([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Information - 990141");
    EXPECT_FALSE(d->findChild<QCheckBox*>("chkDontAskMeAgain")->isVisible());
    Click(d, "btn1");
  });
  EXPECT_EQ(QVAError(990141), 1);
  Steps.push_back([](QDialog* d) { d->close(); });
  // Button answers begin at 1, which leaves 0 for a dialog closed without one.
  EXPECT_EQ(QVAError(990141), 0);
}

// Each answer of a question is in reach of its Alt letter, as the
// platform's message boxes have it; OK and Cancel keep Enter and Escape.
TEST_F(QtDialogTest, AltLettersAnswerAQuestion) {
  const struct {
    Qt::Key Key;
    TMsgDlgButtons Buttons;
    TMsgDlgBtn Answer;
  } cases[] = {
      {Qt::Key_Y, TMsgDlgButtons{mbYes, mbNo}, mbYes},
      {Qt::Key_N, TMsgDlgButtons{mbYes, mbNo, mbCancel}, mbNo},
      {Qt::Key_A, TMsgDlgButtons{mbAbort, mbRetry, mbIgnore}, mbAbort},
      {Qt::Key_R, TMsgDlgButtons{mbAbort, mbRetry, mbIgnore}, mbRetry},
      {Qt::Key_O, TMsgDlgButtons{mbYes, mbNo, mbNoToAll, mbYesToAll}, mbNoToAll},
      {Qt::Key_L, TMsgDlgButtons{mbYes, mbNo, mbNoToAll, mbYesToAll}, mbYesToAll},
  };
  for (const auto& c : cases) {
    // Capturing c by reference works because the call below returns only after the dialog is
    // answered, within the same pass of the loop.
    Steps.push_back([&c](QDialog* d) {
      auto* dlg = qobject_cast<TQtMessageDialog*>(d);
      ASSERT_NE(dlg, nullptr);
      // The letters reach the window the user works in.
      ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
      QTest::keyClick(dlg, c.Key, Qt::AltModifier);
    });
    EXPECT_EQ(APIShowMsg(nullptr, "Kelvo", "Close the dialog?", c.Buttons, mbCancel, 0, 0), c.Answer)
        << QKeySequence(c.Key).toString().toStdString();
  }
}

TEST_F(QtDialogTest, MessageDialogPlacesItsButtonsByTheLayoutArithmetic) {
  Steps.push_back([](QDialog* d) {
    auto* dlg = qobject_cast<TQtMessageDialog*>(d);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "QVA Debug");
    EXPECT_EQ(dlg->Text->text(), "Unfreed Objects. Check Debug Output");
    // The expected places come from the layout function and the dialog's own metrics, so the test
    // holds for whatever font or size the platform gives.
    const TShowDlgLayout expected = ShowDlgLayout(TMsgDlgButtons{mbYes, mbNo, mbCancel}, dlg->GetMetrics());
    ASSERT_EQ(expected.ButtonPlaces.size(), 3u);
    const char* names[] = {"btnYes", "btnNo", "btnCancel"};
    for (size_t i = 0; i < 3; ++i) {
      auto* b = dlg->findChild<QPushButton*>(names[i]);
      EXPECT_TRUE(b->isVisible()) << names[i];
      EXPECT_EQ(b->pos(), QPoint(expected.ButtonPlaces[i].Left, expected.ButtonPlaces[i].Top)) << names[i];
    }
    EXPECT_FALSE(dlg->findChild<QPushButton*>("btnOK")->isVisible());
    EXPECT_EQ(dlg->width(), expected.Dialog.Width);
    EXPECT_EQ(dlg->Text->geometry(),
              QRect(expected.Text.Left, expected.Text.Top, expected.Text.Width, expected.Text.Height));
    EXPECT_EQ(dlg->focusWidget(), dlg->findChild<QPushButton*>("btnNo"));
    Click(d, "btnNo");
  });
  EXPECT_EQ(APIShowMsg(nullptr, "QVA Debug", "Unfreed Objects. Check Debug Output", TMsgDlgButtons{mbYes, mbNo, mbCancel},
                       mbNo, 0, 0),
            mbNo);

  Steps.push_back([](QDialog* d) {
    EXPECT_TRUE(d->findChild<QPushButton*>("btnOK")->isVisible());
    d->close();
  });
  EXPECT_EQ(QuickShow("QVA Debug", "x", TMsgDlgButtons{}), mbCancel);
}

// A text longer than the template's box widens the dialog and then makes
// it taller: every line shows whole, a long path breaks at its slashes, and
// the buttons stay under the text.
TEST_F(QtDialogTest, AMessageDialogGrowsToShowItsWholeText) {
  const std::string path = "/home/installer/projects/commissioning/backups/of/a/long/installation/name/"
                           "with/many/folders/HOME15_Dec_2026_0042.kv3";
  const std::string texts[] = {
      "The server's files of the project HOME could not be read, so the Project Backup file has not been created. "
      "Check that the server is running and try again; the feedback log says which file failed.",
      "No mail program was found, so the report was saved as\n" + path + "\nPlease send this file to support.",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    Steps.push_back([&](QDialog* d) {
      auto* dlg = qobject_cast<TQtMessageDialog*>(d);
      ASSERT_NE(dlg, nullptr);
      const QRect box = dlg->Text->geometry();
      // The height the text needs when wrapped to the box's width must fit in the box, or its last
      // lines would be cut off.
      EXPECT_LE(dlg->Text->heightForWidth(box.width()), box.height());
      EXPECT_TRUE(dlg->rect().contains(box));
      auto* ok = dlg->findChild<QPushButton*>("btnOK");
      EXPECT_GE(ok->y(), box.bottom());
      EXPECT_TRUE(dlg->rect().contains(ok->geometry()));
      EXPECT_EQ(dlg->Text->text().toStdString(), text) << "shown as given, so a copied path is the path";
      // The text is selected and read back as a copy would take it, since aids for breaking a long
      // path must not show up in it.
      dlg->Text->setSelection(0, int(dlg->Text->text().size()));
      // Lines are paragraphs of the label's document; the clipboard gets them as line breaks.
      EXPECT_EQ(dlg->Text->selectedText().replace(QChar::ParagraphSeparator, '\n').toStdString(), text);
      Click(d, "btnOK");
    });
    EXPECT_EQ(APIShowMsg(nullptr, "Error", text, TMsgDlgButtons{mbOK}, mbOK, 3, 0), mbOK);
  }
}

TEST_F(QtDialogTest, ReportFormListsTheAttachmentsAndMailsTheComment) {
  TRecordingMailLayer mail;
  TUnhandledExceptionManager& m = UnhandledExceptionManager();
  m.RegistryKey = "\\Software\\Kelvo Test\\Gui\\";
  m.ProductTitle = "Kelvo Fitter";
  {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(m.RegistryKey, true));
    reg.WriteString("UnhandledExceptionEmail", "support@example.com");
    reg.WriteString("UnhandledExceptionAttachment", "/etc/hostname;" + (Root / "logs" / "notes.txt").string());
  }
  fs::create_directories(Root / "logs");
  { std::ofstream((Root / "logs" / "notes.txt").string()) << "notes"; }
  // The log's file name settles the folder attachments may come from, here logs. It is cleared at
  // the end, as the log outlives the directory.
  LogManager().GetLog().SetFileName((Root / "logs" / "feedback.zip").string());
  QApplication::clipboard()->clear();
  // Send with no comment asks message 13650; Yes goes back to the comment.
  Steps.push_back([this](QDialog* d) {
    auto* frm = qobject_cast<TfrmUnhandledException*>(d);
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->windowTitle(), "Unexpected Error");
    EXPECT_EQ(frm->lblEmailAddressDisplay->text(), "support@example.com");
    // Only the file in the log's folder is listed: one from elsewhere is never attached.
    EXPECT_EQ(frm->lblAttachmentsDisplay->text().toStdString(), fs::weakly_canonical(Root / "logs" / "notes.txt").string());
    EXPECT_EQ(frm->btnCancel->text(), "Cancel");
    EXPECT_TRUE(frm->memMessage->toPlainText().contains("socket gone"));
    // The question opens inside this click, so the click returns only once the question is
    // answered; the second step runs meanwhile.
    Click(d, "btnEmail");
  });
  Steps.push_back([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Confirm - 13650");
    Click(d, "btn1");
  });
  Steps.push_back([](QDialog* d) {
    auto* frm = qobject_cast<TfrmUnhandledException*>(d);
    ASSERT_NE(frm, nullptr) << "the report form closed";
    EXPECT_TRUE(frm->isVisible());
    QTest::keyClicks(frm->memComment, "Unplugged the interface");
    Click(d, "btnCopyErrorText");
    EXPECT_TRUE(QApplication::clipboard()->text().contains("Unplugged the interface"));
    EXPECT_TRUE(QApplication::clipboard()->text().contains("CALL STACK"));
    Click(d, "btnEmail");
  });
  // The form is still open after the question: run its next step on it.
  auto original = Service.OnPrepared;
  Service.OnPrepared = [this, original](QDialog* d) {
    original(d);
    if (qobject_cast<TfrmError*>(d))
      QObject::connect(d, &QDialog::finished, d, [this] {
        // At the finished signal the question is still closing. The zero timer waits until control
        // is back in an event loop, where the report form is the active modal window again and
        // gets the third step.
        QTimer::singleShot(0, [this] {
          auto* frm = qobject_cast<QDialog*>(QApplication::activeModalWidget());
          if (frm && !Steps.empty()) {
            auto step = Steps.front();
            Steps.erase(Steps.begin());
            step(frm);
          }
        });
      });
  };

  // The exception is caught inside GuardedDelivery and reported through the form, so this call
  // returns after the third step has sent the mail.
  TQVAApplication::GuardedDelivery([]() -> bool { throw std::runtime_error("socket gone"); });

  EXPECT_TRUE(Steps.empty());
  ASSERT_EQ(mail.Messages.size(), 1u);
  const TMapiMessage& msg = mail.Messages[0];
  ASSERT_EQ(msg.Recipients.size(), 1u);
  EXPECT_EQ(msg.Recipients[0].Address, "SMTP:support@example.com");
  // Searching backwards from place 0 can match only at the start, so a result of 0 means the
  // subject has this prefix.
  EXPECT_EQ(msg.Subject.rfind("[EXCEPTION] Kelvo Fitter", 0), 0u);
  EXPECT_NE(msg.NoteText.find("USER COMMENTS\r\n" + std::string(80, '-') + "\r\nUnplugged the interface\r\n"),
            std::string::npos);
  ASSERT_EQ(msg.Files.size(), 1u);
  EXPECT_EQ(msg.Files[0].FileName, "notes.txt");
  LogManager().GetLog().SetFileName("");
}
