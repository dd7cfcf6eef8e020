/*
 * Shows the user an error report, lets them add a comment and passes the result on to be mailed.
 * Direct runs the whole course: it masks the texts, fills FForm, waits for the dialog's answer,
 * then sends through TEmailSender and tells the user if the report failed to go or was only saved
 * as a file. The constructors preset the texts and flags that Direct reads, so one course serves
 * both unexpected errors and reports the user starts.
 */
#include "QVA_TddUnhandledException.h"

#include "QVA_Dialogs.h"
#include "QVA_LogSecrets.h"
#include "QVA_SysUtils.h"
#include "TEmailSender.h"

namespace {

constexpr const char* ReportNotSentText =
    "The report could not be handed to a mail program nor saved as a file. The feedback log says why.";

// Runs during static initialisation, so the question is registered under ReportNoCommentsMessage
// before ConfirmSend asks for it by the same key.
const bool gMessagesRegistered = [] {
  TQVAError* e = ErrorManager().RegisterError(
      ReportNoCommentsMessage, ReportNoCommentsMessage,
      "Adding comments about the circumstances leading to this problem\r\n"
      "will allow QVA to diagnose and fix the cause of this problem.",
      mtConfirmation);
  e->ExtraLines.Add("Would you like to add some comments?");
  e->Buttons.Add(std::vector<std::string>{"Yes", "No"});
  return true;
}();

}  // namespace

// Fills the comment into a report template: "%s" becomes the comment, "%%" a single percent sign,
// and anything else is copied as it stands. With the comment "hi", "50%% %s %d" gives "50% hi %d".
// The comment is not scanned itself, so percent signs the user typed survive.
std::string FormatReportBody(const std::string& Body, const std::string& Comment) {
  std::string r;
  r.reserve(Body.size() + Comment.size());
  for (size_t i = 0; i < Body.size(); ++i) {
    // A percent sign at the very end has no partner and is copied as it is.
    if (Body[i] == '%' && i + 1 < Body.size()) {
      if (Body[i + 1] == 's') {
        r += Comment;
        ++i;
        continue;
      }
      if (Body[i + 1] == '%') {
        r += '%';
        ++i;
        continue;
      }
    }
    r += Body[i];
  }
  return r;
}

TddUnhandledException::TddUnhandledException() {
  (void)gMessagesRegistered;
  FForm.Caption = "Unexpected Error";
  FForm.Title = "An unexpected error occurred.";
  FForm.CommentHeader =
      "An email containing diagnostic information and a log of recent activity will be sent to Norvane Rudevidivo "
      "Systems.  Please include your comments below.";
}

TddUnhandledException::~TddUnhandledException() = default;

// A comment of blanks counts as none. The question is skipped when there is a comment or a
// debugger is attached; otherwise answer 1 is the one that returns false.
bool TddUnhandledException::ConfirmSend(const std::string& Comment) {
  if (!Trim(Comment).empty() || DebuggerAttached()) return true;
  return ErrorManager().QVAError(ReportNoCommentsMessage) != 1;
}

void TddUnhandledException::Direct(const std::string& ErrorMessage, const std::string& Email,
                                   const std::string& Attachment, const std::string& Body, const std::string& Subject) {
  // A report leaves the machine: no secret setting goes with it in clear.
  FCopyBody = MaskSecretsInText(Body);
  // Both bodies still hold the "%s" placeholder; the comment is filled in when the text is copied
  // or sent.
  FSendBody = FCopyBody;
  FSent = false;
  // A report the user started is always sendable: without a configured
  // address the mail program asks for one, or the message is kept as a file.
  const bool sendable = !Email.empty() || FUserReport;
  // With no address and no user report there is nothing to send: the comment box is off, the
  // button reads "Close" and no attachments are listed.
  FForm.ShowComment = sendable;
  FForm.ShowAddress = FShowAddress;
  FForm.EmailDisplay = Email.empty() && FUserReport ? std::string("(chosen in your mail program)") : Email;
  FForm.ErrorMessage = MaskSecretsInText(ErrorMessage);
  FForm.CancelCaption = sendable ? "Cancel" : "Close";
  // The user sees which files would leave the machine before anything is sent.
  FForm.Attachments = sendable ? ResolveReportAttachments(Attachment, ReportAttachmentFolders())
                               : std::vector<std::string>{};
  // The header speaks of the files listed under it only when there are any.
  if (!FCommentHeaderWithoutFiles.empty())
    FForm.CommentHeader = FForm.Attachments.empty() ? FCommentHeaderWithoutFiles : FCommentHeaderWithFiles;
  // These callbacks capture this and serve the dialog while it is open. They are cleared once it
  // returns, so FForm does not hold on to them.
  FForm.ConfirmSend = [this](const std::string& Comment) { return ConfirmSend(Comment); };
  FForm.CopyText = [this](const std::string& Comment) { return FormatReportBody(FCopyBody, Comment); };

  const TReportDialogResult result = DialogService().ReportDialog(FForm);
  FForm.ConfirmSend = nullptr;
  FForm.CopyText = nullptr;
  // sendable is tested again, so a dialog answering Send cannot start a mail for a report that has
  // nowhere to go.
  if (result.Send && sendable) {
    TEmailSender sender;
    // FSent also becomes true when the report was merely saved as a file; SavedFile tells the two
    // apart below.
    FSent = sender.SendEmail(Email, Subject, FormatReportBody(FSendBody, result.Comment), Attachment);
    if (!FSent) {
      // Neither handed to a mail program nor kept as a file: the user must
      // know the report went nowhere.
      TMessageBoxRequest box;
      box.Caption = "Error";
      box.Text = std::string(ReportNotSentText);
      box.Buttons = TMsgDlgButtons{mbOK};
      box.Icon = 3;
      DialogService().MessageBox(box);
    } else if (!sender.SavedFile.empty()) {
      // Without a mail client the report is only a file: the user sends it.
      TMessageBoxRequest box;
      box.Caption = "Information";
      // Email can be empty here only for a report the user started, since any other needs an
      // address to be sendable.
      box.Text = "No mail program was found, so the report was saved as\n" + sender.SavedFile + "\n" +
                 (Email.empty() ? std::string("No address to send it to is set: the machine setting "
                                              "\"UnhandledExceptionEmail\" holds it. Please send this file to "
                                              "your supplier.")
                                : "Please send this file to " + Email + ".");
      if (!FForm.Attachments.empty()) {
        box.Text += "\nThe report carries these files:";
        for (const std::string& f : FForm.Attachments) box.Text += "\n" + f;
      }
      box.Buttons = TMsgDlgButtons{mbOK};
      box.Icon = 5;
      DialogService().MessageBox(box);
    }
  }
}

TddReportProblem::TddReportProblem() {
  // Makes the report sendable in Direct even without a configured address.
  FUserReport = true;
  FForm.Caption = "Report a problem";
  // Direct picks between the two headers once the attachments are known. It does so only when the
  // one without files is set, so leaving that empty keeps CommentHeader as the constructor set it.
  FCommentHeaderWithFiles =
      "Describe the problem and what you were doing when it happened. An email containing your comments, "
      "diagnostic information and the files listed below is prepared for Norvane Rudevidivo Systems; your mail "
      "program shows it before it is sent.";
  FCommentHeaderWithoutFiles =
      "Describe the problem and what you were doing when it happened. An email containing your comments and "
      "diagnostic information is prepared for Norvane Rudevidivo Systems; your mail program shows it before it is "
      "sent.";
  FForm.CommentHeader = FCommentHeaderWithFiles;
  FForm.ShowTitleImage = false;
  FForm.Title = "Report a problem";
  FForm.ShowMessage = false;
}
