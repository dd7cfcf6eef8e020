/*
 * Each question gets a dialog that lives for one call: it is prepared, offered to OnPrepared and
 * run until answered. The progress window instead stays in FProgress between calls, until
 * ProgressDisplayFinished frees it.
 */
#include "TQtDialogService.h"

#include <QApplication>
#include <QLabel>

#include "TQtMessageDialog.h"
#include "TfrmError.h"
#include "TfrmProgressBar.h"
#include "TfrmUnhandledException.h"

QWidget* TQtDialogService::Owner() { return QApplication::activeWindow(); }

// Defined here, where TfrmProgressBar is a complete type, as the unique_ptr needs to delete it.
TQtDialogService::TQtDialogService() = default;
TQtDialogService::~TQtDialogService() = default;

void TQtDialogService::ProgressDisplay(const std::string& Text, int Percent) {
  // Created on the first report and reused by later ones, so its owner is the window active at
  // that first call.
  if (!FProgress) FProgress = std::make_unique<TfrmProgressBar>(Owner());
  FProgress->SetProgressPosition(Percent);
  FProgress->lblDelay->setText(QString::fromStdString(Text));
  if (!FProgress->isVisible()) FProgress->show();
  FProgress->ProcessMessages();
}

void TQtDialogService::ProgressDisplayFinished() {
  if (!FProgress) return;
  FProgress->close();
  FProgress.reset();
}

TMsgDlgBtn TQtDialogService::MessageBox(const TMessageBoxRequest& Request) {
  TQtMessageDialog dlg(Owner());
  dlg.Prepare(Request);
  if (OnPrepared) OnPrepared(&dlg);
  return dlg.Execute();
}

TErrorDialogResult TQtDialogService::ErrorDialog(const TErrorDialogRequest& Request) {
  TfrmError frm(Owner());
  frm.FormatFormToError(Request);
  if (OnPrepared) OnPrepared(&frm);
  // ShowError must return before GetDontAskAgain is read.
  const int button = frm.ShowError();
  return TErrorDialogResult{button, frm.GetDontAskAgain()};
}

TReportDialogResult TQtDialogService::ReportDialog(const TReportDialogRequest& Request) {
  TfrmUnhandledException frm(Owner());
  frm.Prepare(Request);
  if (OnPrepared) OnPrepared(&frm);
  return frm.Execute();
}
