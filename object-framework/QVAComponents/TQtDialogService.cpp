#include "TQtDialogService.h"

#include <QApplication>

#include "TQtMessageDialog.h"
#include "TfrmError.h"
#include "TfrmUnhandledException.h"

QWidget* TQtDialogService::Owner() { return QApplication::activeWindow(); }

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
  const int button = frm.ShowError();
  return TErrorDialogResult{button, frm.GetDontAskAgain()};
}

TReportDialogResult TQtDialogService::ReportDialog(const TReportDialogRequest& Request) {
  TfrmUnhandledException frm(Owner());
  frm.Prepare(Request);
  if (OnPrepared) OnPrepared(&frm);
  return frm.Execute();
}
