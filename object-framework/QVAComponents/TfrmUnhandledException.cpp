/*
 * Presents an error report with an optional comment field and returns whether the user sent it,
 * together with the comment. The constructor builds every panel; Prepare then fills them from a
 * request and hides what is not wanted, and Execute runs the dialog. The request is kept because
 * its callbacks are used while the dialog is open: ConfirmSend may hold back a send, and CopyText
 * composes the text for the clipboard. What happens to a sent report is up to the caller of
 * Execute.
 */
#include "TfrmUnhandledException.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QFrame* NewPanel(QWidget* Parent, const char* Name) {
  auto* p = new QFrame(Parent);
  p->setObjectName(Name);
  return p;
}

QLabel* NewLabel(QWidget* Parent, const char* Name, const char* Text = "") {
  auto* l = new QLabel(Text, Parent);
  // The object name is what findChild and style sheets use to find a widget.
  l->setObjectName(Name);
  return l;
}

QPushButton* NewButton(QWidget* Parent, const char* Name, const char* Text) {
  auto* b = new QPushButton(Text, Parent);
  b->setObjectName(Name);
  // With no auto-default button, and none made default here, a stray Enter neither sends nor
  // cancels the report.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TfrmUnhandledException::TfrmUnhandledException(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmUnhandledException");
  setWindowTitle("Unexpected Error");
  setModal(true);
  resize(560, 480);

  pnlTitle = NewPanel(this, "pnlTitle");
  imgTitle = NewLabel(pnlTitle, "imgTitle");
  const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  imgTitle->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(size, size));
  lblTitle = NewLabel(pnlTitle, "lblTitle", "An unexpected error occurred.");
  QFont bold = lblTitle->font();
  bold.setBold(true);
  lblTitle->setFont(bold);
  auto* titleRow = new QHBoxLayout(pnlTitle);
  titleRow->addWidget(imgTitle);
  titleRow->addWidget(lblTitle, 1);

  pnlMessage = NewPanel(this, "pnlMessage");
  memMessage = new QPlainTextEdit(pnlMessage);
  memMessage->setObjectName("memMessage");
  memMessage->setReadOnly(true);
  (new QVBoxLayout(pnlMessage))->addWidget(memMessage);

  pnlComment = NewPanel(this, "pnlComment");
  pnlCommentHeader = NewPanel(pnlComment, "pnlCommentHeader");
  lblCommentHeader = NewLabel(pnlCommentHeader, "lblCommentHeader");
  lblCommentHeader->setWordWrap(true);
  (new QVBoxLayout(pnlCommentHeader))->addWidget(lblCommentHeader);
  pnlCommentAddress = NewPanel(pnlComment, "pnlCommentAddress");
  lblEmailAddress = NewLabel(pnlCommentAddress, "lblEmailAddress", "Email To :");
  lblEmailAddressDisplay = NewLabel(pnlCommentAddress, "lblEmailAddressDisplay");
  lblAttachments = NewLabel(pnlCommentAddress, "lblAttachments", "Attachments :");
  lblAttachmentsDisplay = NewLabel(pnlCommentAddress, "lblAttachmentsDisplay");
  // File names are shown literally, whatever characters they contain.
  lblAttachmentsDisplay->setTextFormat(Qt::PlainText);
  lblAttachmentsDisplay->setWordWrap(true);
  auto* addressGrid = new QGridLayout(pnlCommentAddress);
  addressGrid->addWidget(lblEmailAddress, 0, 0);
  addressGrid->addWidget(lblEmailAddressDisplay, 0, 1);
  // Aligned to the top, so that the caption stays beside the first file when the list runs over
  // several lines.
  addressGrid->addWidget(lblAttachments, 1, 0, Qt::AlignTop);
  addressGrid->addWidget(lblAttachmentsDisplay, 1, 1);
  addressGrid->setColumnStretch(1, 1);
  memComment = new QPlainTextEdit(pnlComment);
  memComment->setObjectName("memComment");
  auto* commentLayout = new QVBoxLayout(pnlComment);
  commentLayout->addWidget(pnlCommentHeader);
  commentLayout->addWidget(pnlCommentAddress);
  commentLayout->addWidget(memComment, 1);

  pnlButtons = NewPanel(this, "pnlButtons");
  btnCancel = NewButton(pnlButtons, "btnCancel", "Cancel");
  btnEmail = NewButton(pnlButtons, "btnEmail", "Send");
  btnPreview = NewButton(pnlButtons, "btnPreview", "Preview");
  btnPreview->hide();
  btnCopyErrorText = NewButton(pnlButtons, "btnCopyErrorText", "Copy");
  auto* buttonRow = new QHBoxLayout(pnlButtons);
  buttonRow->addWidget(btnCopyErrorText);
  buttonRow->addStretch(1);
  buttonRow->addWidget(btnPreview);
  buttonRow->addWidget(btnEmail);
  buttonRow->addWidget(btnCancel);
  // Cancel ends the dialog at once, while Send goes through SendClicked, which can keep it open.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnEmail, &QPushButton::clicked, this, &TfrmUnhandledException::SendClicked);
  connect(btnCopyErrorText, &QPushButton::clicked, this, &TfrmUnhandledException::CopyClicked);

  auto* main = new QVBoxLayout(this);
  main->addWidget(pnlTitle);
  // The message and comment panels share the height at about one part to two; the title and button
  // rows have no stretch and stay near their natural height.
  main->addWidget(pnlMessage, 1);
  main->addWidget(pnlComment, 2);
  main->addWidget(pnlButtons);
}

// Call this before Execute, since SendClicked and CopyClicked take their callbacks from the stored
// request. The comment field is not touched, so text already in it stays.
void TfrmUnhandledException::Prepare(const TReportDialogRequest& Request) {
  FRequest = Request;
  setWindowTitle(QString::fromStdString(Request.Caption));
  lblTitle->setText(QString::fromStdString(Request.Title));
  imgTitle->setVisible(Request.ShowTitleImage);
  pnlMessage->setVisible(Request.ShowMessage);
  memMessage->setPlainText(QString::fromStdString(Request.ErrorMessage));
  lblCommentHeader->setText(QString::fromStdString(Request.CommentHeader));
  pnlComment->setVisible(Request.ShowComment);
  // Send belongs to the comment panel: a request without a comment can be copied or closed, but
  // not sent.
  btnEmail->setVisible(Request.ShowComment);
  // The address line lies on the comment panel, so it shows with it.
  pnlCommentAddress->setVisible(Request.ShowAddress);
  lblEmailAddressDisplay->setText(QString::fromStdString(Request.EmailDisplay));
  QStringList files;
  for (const auto& f : Request.Attachments) files << QString::fromStdString(f);
  // The caption and the list vanish together when there are no attachments. With "a.txt" and
  // "b.txt" both show, and the names stand on two lines.
  lblAttachments->setVisible(!files.isEmpty());
  lblAttachmentsDisplay->setVisible(!files.isEmpty());
  lblAttachmentsDisplay->setText(files.join("\n"));
  btnCancel->setText(QString::fromStdString(Request.CancelCaption));
}

void TfrmUnhandledException::SendClicked() {
  const std::string comment = memComment->toPlainText().toStdString();
  // ConfirmSend receives the comment as typed. If it returns false, the dialog stays open with the
  // cursor back in the comment; without a callback, the send is accepted directly.
  if (FRequest.ConfirmSend && !FRequest.ConfirmSend(comment)) {
    memComment->setFocus();
    return;
  }
  accept();
}

void TfrmUnhandledException::CopyClicked() {
  // Without a CopyText callback the button does nothing and the clipboard keeps its contents.
  if (!FRequest.CopyText) return;
  // The callback gets the comment as it stands now, so the copied text can include what was typed
  // so far.
  QApplication::clipboard()->setText(
      QString::fromStdString(FRequest.CopyText(memComment->toPlainText().toStdString())));
}

TReportDialogResult TfrmUnhandledException::Execute() {
  // Only SendClicked accepts the dialog, so Cancel, Escape and closing the window all count as not
  // sent. The comment is returned in either case.
  const bool sent = exec() == QDialog::Accepted;
  return TReportDialogResult{sent, memComment->toPlainText().toStdString()};
}
