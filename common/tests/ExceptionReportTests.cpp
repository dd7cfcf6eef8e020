/*
 * Checks the way from an unexpected exception to a mailed report. The tracer, or a test directly,
 * hands message, registers and call stack to the shared report manager, which shows a form, merges
 * the user's comment into the body and passes the result to the current mail layer. Addresses come
 * from the registry, and without them nothing can be sent. Dialogs and mail are replaced by
 * recorders, so a test queues its answers before invoking the report and reads the recorded
 * requests and messages afterwards. The last tests look at call stacks, the terminate handler, the
 * system information and the body's formatting.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "KelvoBuildVersion.h"
#include "QVA_Dialogs.h"
#include "QVA_Files.h"
#include "QVA_LogSecrets.h"
#include "QVA_Mail.h"
#include "QVA_Registry.h"
#include "QVA_SysUtils.h"
#include "QVA_TddUnhandledException.h"
#include "QVA_UnhandledExceptionManager.h"
#include "RegistryTestFolders.h"

namespace {

// Makes itself the current mail layer for as long as it lives and keeps a copy of each message. A
// test that installs another layer has to put this one back before it expects mail here again.
class TRecordingMailLayer : public TMailLayer {
public:
  TRecordingMailLayer() { SetMailLayer(this); }
  ~TRecordingMailLayer() override { SetMailLayer(nullptr); }
  int SendMail(const TMapiMessage& Message, uint32_t) override {
    Messages.push_back(Message);
    // Success tells the manager that the mail was taken, so it shows no message about a lost or
    // saved report.
    return SUCCESS_SUCCESS;
  }
  std::vector<TMapiMessage> Messages;
};

// The line above and below each section title of a report body, line break included.
const std::string Rule = std::string(80, '-') + "\r\n";
const char* const TestRoot = "\\Software\\Kelvo Test\\Report\\";

// A message numbered from a range no registration of the program uses.
class EReportTestDialogException : public EQVACustomDialogException {
  QVA_CLASS(EReportTestDialogException, EQVACustomDialogException)
public:
  // Initialize runs in this constructor because it depends on the virtual functions below, which a
  // base constructor could not reach yet.
  explicit EReportTestDialogException(const TContentStrings& Args) : EQVACustomDialogException(Args) { Initialize(); }
  int32_t GetErrorID() const override { return 990107; }
  TQVAError* CreateQVAError() const override {
    auto* e = new TQVAError();
    e->Number = GetErrorID();
    e->Kind = mtError;
    e->Text = "Unit %1 refused";
    return e;
  }
};

// Manager refers to the program's one report manager, not to a fresh object, so whatever a test
// changes in it lasts beyond the test. SetUp therefore sets again the values the tests rely on.
class ExceptionReportTest : public TRegistryTestFolders {
protected:
  void SetUp() override {
    TRegistryTestFolders::SetUp();
    // 0 pretends that no debugger is attached, 1 that one is, and -1 in TearDown ends the
    // pretence. Without this, a run under a debugger would skip the question about an empty
    // comment.
    SetDebuggerAttachedOverride(0);
    Manager.RegistryKey = TestRoot;
    Manager.ProductTitle = "Kelvo Fitter";
    // One test switches this off, so it is set anew for each.
    ExceptionTracer().ShowDialog = true;
    ExceptionTracer().Action = emaShowDialog;
  }
  void TearDown() override {
    SetDebuggerAttachedOverride(-1);
    TRegistryTestFolders::TearDown();
  }
  // Writes where the manager looks for its recipients, separated by semicolons. The attachment
  // value is left out when empty. A failed ASSERT leaves only this function, not the calling test.
  void SetAddresses(const std::string& Addresses, const std::string& Attachments = "") {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(TestRoot, true));
    reg.WriteString("UnhandledExceptionEmail", Addresses);
    if (!Attachments.empty()) reg.WriteString("UnhandledExceptionAttachment", Attachments);
  }
  // Feeds the manager fixed data in place of a real crash, so that the body can be compared word
  // for word. The percent sign in the custom information is doubled because the body goes through
  // a formatting step that turns "%%" into "%".
  void InvokeException(const std::string& Message = "Access violation at 50%",
                       const std::string& CallStack = "[0x1] TfrmMain::Click\r\n") {
    Manager.InvokeDialog("prjSkerry", Message, false,
                         "Software Version =3.0.1\r\nSoftware Build =42\r\nSpecial Build Flag =false\r\n"
                         "Memory Used (%%)=37\r\n",
                         "RAX=0000000000000001\r\n", CallStack);
  }

  TScriptedDialogService Dialogs;
  // Comes after Dialogs so that the service outlives its use.
  TDialogServiceScope Scope{Dialogs};
  TRecordingMailLayer Mail;
  TUnhandledExceptionManager& Manager = UnhandledExceptionManager();
};

}  // namespace

TEST_F(ExceptionReportTest, ExceptionReportIsMailedWithItsSectionsInOrder) {
  SetAddresses("support@example.com;lead@example.com");
  // Added to the manager's own list, whose lines follow those passed in with the exception. It is
  // cleared after the call because the manager is shared with the other tests.
  Manager.CustomInfo.SetValue("Software Mode", "Fitter Express");
  // The "%s" in the comment must arrive unchanged: the comment is put into the formatted body and
  // is not itself taken as a format.
  Dialogs.AnswerNextReportDialog(true, "Pressed OK twice; %s stays");
  InvokeException();
  Manager.CustomInfo.Clear();

  ASSERT_EQ(Dialogs.ReportDialogs().size(), 1u);
  const TReportDialogRequest form = Dialogs.ReportDialogs()[0];
  EXPECT_EQ(form.Caption, "Unexpected Error");
  EXPECT_EQ(form.Title, "An unexpected error occurred.");
  EXPECT_TRUE(form.ShowMessage);
  EXPECT_TRUE(form.ShowComment);
  EXPECT_EQ(form.ErrorMessage, "Access violation at 50%");
  EXPECT_EQ(form.EmailDisplay, "support@example.com;lead@example.com");
  EXPECT_EQ(form.CancelCaption, "Cancel");

  ASSERT_EQ(Mail.Messages.size(), 1u);
  const TMapiMessage& m = Mail.Messages[0];
  EXPECT_EQ(m.Subject, "[EXCEPTION] Kelvo Fitter v3.0.1.42");
  ASSERT_EQ(m.Recipients.size(), 2u);
  EXPECT_EQ(m.Recipients[0].Address, "SMTP:support@example.com");
  EXPECT_EQ(m.Recipients[1].Address, "SMTP:lead@example.com");
  const std::string expected = Rule + "TITLE\r\n" + Rule + "prjSkerry\r\n" +                          //
                               Rule + "USER COMMENTS\r\n" + Rule + "Pressed OK twice; %s stays\r\n" +  //
                               Rule + "CUSTOM INFO\r\n" + Rule +
                               "Software Version =3.0.1\r\nSoftware Build =42\r\nSpecial Build Flag =false\r\n"
                               "Memory Used (%)=37\r\nSoftware Mode=Fitter Express\r\n" +
                               Rule + "ERROR MESSAGE\r\n" + Rule + "Access violation at 50%\r\n" +  //
                               Rule + "CALL STACK\r\n" + Rule + "[0x1] TfrmMain::Click\r\n" +        //
                               Rule + "REGISTERS\r\n" + Rule + "RAX=0000000000000001\r\n";
  EXPECT_EQ(m.NoteText, expected);
}

// A secret setting a failure names leaves the machine masked, in the form and
// in the mail alike; the lines after it are kept.
TEST_F(ExceptionReportTest, ASecretSettingInTheReportIsMasked) {
  RegisterLogSecretParameter("Password");
  SetAddresses("support@example.com");
  Dialogs.AnswerNextReportDialog(true, "see below");
  // Offers the secret in two shapes, as "Password=" with a value containing a space and as words
  // within a call stack line. Masking runs to the end of the line, so "sesame" must go as well,
  // while the HouseCode line stays.
  InvokeException("Unit 20 refused\r\nPassword=open sesame\r\nHouseCode=0x01", "[0x1] Set Password hush\r\n");
  ASSERT_EQ(Dialogs.ReportDialogs().size(), 1u);
  EXPECT_EQ(Dialogs.ReportDialogs()[0].ErrorMessage, "Unit 20 refused\r\nPassword=****\r\nHouseCode=0x01");
  ASSERT_EQ(Mail.Messages.size(), 1u);
  const std::string& body = Mail.Messages[0].NoteText;
  EXPECT_EQ(body.find("sesame"), std::string::npos);
  EXPECT_EQ(body.find("hush"), std::string::npos);
  EXPECT_NE(body.find("Password=****\r\nHouseCode=0x01"), std::string::npos);
  EXPECT_NE(body.find("see below"), std::string::npos);
}

// A report that neither a mail program took nor a file kept is not lost
// without a word.
TEST_F(ExceptionReportTest, AReportThatCannotBeSentNorSavedIsSaidToBeLost) {
  SetAddresses("support@example.com");
  // Two kinds of failure are tried, an error code here and an exception in the next layer. Both
  // must end in the same message to the user, and the exception must not escape from the report.
  struct TRefusingMailLayer : TMailLayer {
    int SendMail(const TMapiMessage&, uint32_t) override { return Result; }
    int Result = MAPI_E_FAILURE;
  } refusing;
  struct TFailingMailLayer : TMailLayer {
    int SendMail(const TMapiMessage&, uint32_t) override { throw Exception("No room left to save the report"); }
  } failing;
  TMailLayer* layers[] = {&refusing, &failing};
  for (TMailLayer* layer : layers) {
    SetMailLayer(layer);
    Dialogs.AnswerNextReportDialog(true, "It stopped");
    InvokeException();
  }
  // The recorder goes back in before the two local layers cease to exist, so that the manager is
  // not left with a pointer to either.
  SetMailLayer(&Mail);

  const auto boxes = Dialogs.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) EXPECT_NE(box.Text.find("could not be handed to a mail program"), std::string::npos);
  EXPECT_TRUE(Mail.Messages.empty());
}

TEST_F(ExceptionReportTest, WithoutAMailClientTheUserIsToldWhereTheReportWasSaved) {
  SetAddresses("support@example.com");
  TDesktopMailLayer desktop;
  // A program name that cannot be started forces the layer to fall back on saving the message as a
  // file in EmlFolder.
  desktop.MailClientProgram = "no-mail-client-on-this-machine";
  desktop.EmlFolder = TempPath("reports");
  SetMailLayer(&desktop);
  Dialogs.AnswerNextReportDialog(true, "It stopped");
  InvokeException();
  // From here on mail is recorded again, which the second half of the test needs. The desktop
  // object still lives, so its last file name can be asked for.
  SetMailLayer(&Mail);

  const std::string saved = desktop.LastSavedFile();
  ASSERT_FALSE(saved.empty());
  const auto boxes = Dialogs.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find(saved), std::string::npos) << boxes[0].Text;
  EXPECT_NE(boxes[0].Text.find("support@example.com"), std::string::npos) << boxes[0].Text;

  // A mail client that takes the message leaves nothing to tell.
  Dialogs.AnswerNextReportDialog(true, "Again");
  InvokeException();
  EXPECT_EQ(Mail.Messages.size(), 1u);
  // Still the one box from the first report.
  EXPECT_EQ(Dialogs.MessageBoxes().size(), 1u);
}

TEST_F(ExceptionReportTest, WithoutAddressesTheFormOnlyShowsTheMessageAndCloses) {
  // No addresses were written, so the scripted wish to send has no effect.
  Dialogs.AnswerNextReportDialog(true, "whatever");  // no Send button: the form can only close
  InvokeException();
  ASSERT_EQ(Dialogs.ReportDialogs().size(), 1u);
  const TReportDialogRequest form = Dialogs.ReportDialogs()[0];
  EXPECT_FALSE(form.ShowComment);
  EXPECT_TRUE(form.ShowAddress);
  EXPECT_EQ(form.CancelCaption, "Close");
  EXPECT_TRUE(Mail.Messages.empty());
}

// Blanks alone count as an empty comment. Answering Yes brings the form back, so this single
// report uses two form answers and two question answers, and one mail is sent at the end.
TEST_F(ExceptionReportTest, EmptyCommentAsksForCommentsOncePerSend) {
  SetAddresses("support@example.com");
  Dialogs.AnswerNextReportDialog(true, "  ");
  Dialogs.AnswerNextErrorDialog(1);  // Yes: back to the comment
  Dialogs.AnswerNextReportDialog(true, "");
  Dialogs.AnswerNextErrorDialog(2);  // No: send as it is
  InvokeException();

  const auto asked = Dialogs.ErrorDialogs();
  ASSERT_EQ(asked.size(), 2u);
  for (const auto& q : asked) {
    EXPECT_EQ(q.Number, ReportNoCommentsMessage);
    EXPECT_EQ(q.Caption, "Confirm - 13650");
    // Only the first two buttons are compared, so a help button behind them does not matter.
    EXPECT_EQ(std::vector<std::string>(q.Buttons.begin(), q.Buttons.begin() + 2), (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(q.BulletLines, (std::vector<std::string>{"Would you like to add some comments?"}));
  }
  ASSERT_EQ(Mail.Messages.size(), 1u);
  // The section is kept when the comment is empty: its title is followed by a bare line break and
  // then the next rule.
  EXPECT_NE(Mail.Messages[0].NoteText.find(Rule + "USER COMMENTS\r\n" + Rule + "\r\n" + Rule),
            std::string::npos);

  // With a debugger attached nobody is asked.
  SetDebuggerAttachedOverride(1);
  // The same empty comment now goes straight into a second mail, and the count of questions stays
  // at two.
  Dialogs.AnswerNextReportDialog(true, "");
  InvokeException();
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 2u);
  EXPECT_EQ(Mail.Messages.size(), 2u);
}

TEST_F(ExceptionReportTest, UserReportHasNoMessageAndStartsWithTheComments) {
  SetAddresses("support@example.com");
  Dialogs.AnswerNextReportDialog(true, "The explorer froze");
  Manager.InvokeReportDialog();

  ASSERT_EQ(Dialogs.ReportDialogs().size(), 1u);
  const TReportDialogRequest form = Dialogs.ReportDialogs()[0];
  EXPECT_EQ(form.Title, "Report a problem");
  EXPECT_FALSE(form.ShowTitleImage);
  EXPECT_FALSE(form.ShowMessage);
  ASSERT_EQ(Mail.Messages.size(), 1u);
  const std::string& body = Mail.Messages[0].NoteText;
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // body begins with the comments and that custom information comes next.
  EXPECT_EQ(body.rfind(Rule + "USER COMMENTS\r\n" + Rule + "The explorer froze\r\n" + Rule + "CUSTOM INFO\r\n", 0),
            0u);
  for (const char* absent : {"TITLE", "ERROR MESSAGE", "CALL STACK", "REGISTERS"})
    EXPECT_EQ(body.find(absent), std::string::npos) << absent;
  // No custom information was passed in, so these lines were gathered by the manager itself.
  EXPECT_NE(body.find("Software Version ="), std::string::npos);
  EXPECT_NE(body.find("Memory Used (%)="), std::string::npos);
  EXPECT_EQ(Mail.Messages[0].Subject.rfind("[USER] Kelvo Fitter v", 0), 0u);
}

TEST_F(ExceptionReportTest, ReportsOfTextLookupsAreDropped) {
  SetAddresses("support@example.com");
  // The call stack alone decides here, as "boom" says nothing about text lookups. The next two
  // calls go to the filter directly and are recognised by their message.
  InvokeException("boom", "[0x1] GetText\r\n");
  Manager.GetReportFilter()->ShowException({}, "Exception 'EDBEditError' in module x", "", "", "", "t");
  Manager.GetReportFilter()->ShowException({}, "gettext failed", "", "", "", "t");
  EXPECT_TRUE(Dialogs.ReportDialogs().empty());

  ExceptionTracer().ShowDialog = false;
  // An ordinary message this time, so it is the tracer's ShowDialog flag that keeps the form away.
  Manager.GetReportFilter()->ShowException({}, "real", "", "", "", "t");
  EXPECT_TRUE(Dialogs.ReportDialogs().empty());
}

// Numbered dialog exceptions go to the error manager and show their own text, while other
// exceptions open the report form. Both are handled inside a catch block because the tracer works
// on the current exception.
TEST_F(ExceptionReportTest, TheTracerRoutesByExceptionClass) {
  try {
    throw EReportTestDialogException({"12"});
  } catch (...) {
    ExceptionTracer().HandleCurrentException();
  }
  ASSERT_EQ(Dialogs.ErrorDialogs().size(), 1u);
  EXPECT_EQ(Dialogs.ErrorDialogs()[0].Text, "Unit 12 refused");
  EXPECT_TRUE(Dialogs.ReportDialogs().empty());

  try {
    throw std::runtime_error("socket gone");
  } catch (...) {
    ExceptionTracer().HandleCurrentException();
  }
  ASSERT_EQ(Dialogs.ReportDialogs().size(), 1u);
  const std::string message = Dialogs.ReportDialogs()[0].ErrorMessage;
  // Only the beginning is compared, since the address after "at" differs between builds. The
  // original message follows on a line of its own.
  EXPECT_EQ(message.rfind("Exception 'std::runtime_error' in module " + ProgramModuleName() + " at ", 0), 0u)
      << message;
  EXPECT_NE(message.find("\r\nsocket gone"), std::string::npos);
  // Unchanged, so the second exception did not also open an error dialog.
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 1u);
}

TEST(ExceptionTracer, CallStackAndRegistersAreReadable) {
  const std::string stack = CaptureCallStack();
  EXPECT_NE(stack.find("[0x"), std::string::npos);
  EXPECT_NE(stack.find("\r\n"), std::string::npos);
#if defined(__x86_64__)
  // The instruction pointer goes by this name on x86-64 only.
  EXPECT_NE(CaptureRegisters().find("RIP="), std::string::npos);
#endif
}

TEST(ExceptionTracer, AnExceptionReachingTerminateIsReportedBeforeTheProgramEnds) {
  // This style runs the test program anew for the death statement instead of just forking, which
  // is the reliable way when threads are involved.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        struct TPrintFilter : IExcMagicFilter {
          void ExceptionMessage(const TExceptionInfo& I, std::string& B, size_t, TStringList&) override {
            B = I.ClassName + ": " + I.Message;
          }
          void LogException(const TExceptionInfo&, const std::string&) override {}
          void ShowException(const TExceptionInfo&, const std::string& M, const std::string&, const std::string&,
                             const std::string& S, const std::string&) override {
            std::fprintf(stderr, "REPORTED %s STACK %zu\n", M.c_str(), S.size());
          }
        } filter;
        ExceptionTracer().RegisterFilter(Exception::StaticClass(), &filter);
        ExceptionTracer().InstallTerminateHandler();
        std::thread([] { throw EConvertError("not a number"); }).join();
      },
      "REPORTED EConvertError: not a number STACK [1-9]");
}

TEST(UnhandledExceptionManager, SystemInformationLinesComeInTheirOrder) {
  TStringList lines;
  UnhandledExceptionManager().GatherCustomInfo(lines);
  // The names are compared as they stand, so the blanks at their ends and the doubled percent sign
  // belong to them.
  const char* order[] = {"Software Version ", "Software Build ",   "Software Commit ",        "Special Build Flag ",
                         "Admin User",        "CPU Count",         "Memory Used (%%)",        "Physical Memory Total(K)",
                         "Virtual Memory Available (K)"};
  int last = -1;
  for (const char* name : order) {
    const int i = lines.IndexOfName(name);
    // A name that is not found gives -1, which is never greater than last, so a missing line fails
    // as surely as one out of order. Other lines may stand in between.
    EXPECT_GT(i, last) << name;
    last = i;
  }
  EXPECT_GT(StrToInt64(lines.Values("Physical Memory Total(K)")), 0);
}

TEST(UnhandledExceptionManager, ReportsCarryTheBuildsVersionAndCommitAndTheFreeSpace) {
  TStringList lines;
  UnhandledExceptionManager().GatherCustomInfo(lines);
  EXPECT_EQ(lines.Values("Software Version "),
            Format("%d.%d.%d", KELVO_VERSION_MAJOR, KELVO_VERSION_MINOR, KELVO_VERSION_RELEASE));
  EXPECT_EQ(lines.Values("Software Build "), std::to_string(KELVO_VERSION_BUILD));
  EXPECT_EQ(lines.Values("Software Commit "), KELVO_VERSION_COMMIT);
  // Built from a repository, the build counts its commits.
  if (std::string(KELVO_VERSION_COMMIT) != "unknown") {
    EXPECT_GT(KELVO_VERSION_BUILD, 0);
  }

  // The program's file system comes first; every line names another one.
  const int first = lines.IndexOfName("Free Space on " + GetAppPath() + " (MB)");
  ASSERT_GT(first, lines.IndexOfName("Virtual Memory Available (K)"));
  int64_t megabytes = -1;
  EXPECT_TRUE(TryStrToInt64(lines.ValueFromIndex(first), megabytes));
  // Other programs write to the same disk meanwhile (a build beside the
  // tests): the figure is the one read a moment ago, within a few hundred MB.
  EXPECT_NEAR(double(megabytes), double(DiskFree(GetAppPath()) / 1024 / 1024), 512.0);
  EXPECT_GT(megabytes, 0);
  int freeSpaceLines = 0;
  // Each comparison adds 1 or 0, counting the names that begin with the prefix.
  for (int i = 0; i < lines.Count(); ++i) freeSpaceLines += lines.Names(i).rfind("Free Space on ", 0) == 0;
  EXPECT_GE(freeSpaceLines, 1);
  EXPECT_LE(freeSpaceLines, 3);
}

TEST(FormatReportBody, OnlyTheCommentPlaceAndDoublePercentAreFormats) {
  // The comment replaces "%s" and its own "%s" is left alone, "%%" becomes "%", and both "%d" and
  // the lone percent sign at the end pass through. A general formatting function would look for
  // arguments there.
  EXPECT_EQ(FormatReportBody("a %s b %% c %d %", "x%sy"), "a x%sy b % c %d %");
}
