// The report form of an unexpected error and of a reported problem. Its
// director decides what it shows and what Send and Copy do.
#pragma once

#include <QDialog>

#include "QVA_DialogService.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmUnhandledException : public QDialog {
  Q_OBJECT
public:
  explicit TfrmUnhandledException(QWidget* Owner = nullptr);

  void Prepare(const TReportDialogRequest& Request);
  TReportDialogResult Execute();

  QFrame* pnlTitle;
  QLabel* imgTitle;
  QLabel* lblTitle;
  QFrame* pnlMessage;
  QPlainTextEdit* memMessage;
  QFrame* pnlComment;
  QFrame* pnlCommentHeader;
  QLabel* lblCommentHeader;
  QFrame* pnlCommentAddress;
  QLabel* lblEmailAddress;
  QLabel* lblEmailAddressDisplay;
  QLabel* lblAttachments;
  QLabel* lblAttachmentsDisplay;
  QPlainTextEdit* memComment;
  QFrame* pnlButtons;
  QPushButton* btnCancel;
  QPushButton* btnEmail;
  QPushButton* btnPreview;
  QPushButton* btnCopyErrorText;

private:
  void SendClicked();
  void CopyClicked();

  TReportDialogRequest FRequest;
};
