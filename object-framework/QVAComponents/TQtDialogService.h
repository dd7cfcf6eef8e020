// The dialog service the program installs: every question of the model and
// of the foundation is shown in a Qt dialog, modal to the active window.
#pragma once

#include <functional>
#include <memory>

#include "QVA_DialogService.h"

class QDialog;
class QWidget;
class TfrmProgressBar;

class TQtDialogService : public TDialogService {
public:
  TMsgDlgBtn MessageBox(const TMessageBoxRequest& Request) override;
  TErrorDialogResult ErrorDialog(const TErrorDialogRequest& Request) override;
  TReportDialogResult ReportDialog(const TReportDialogRequest& Request) override;
  void ProgressDisplay(const std::string& Text, int Percent) override;
  void ProgressDisplayFinished() override;

  TQtDialogService();
  ~TQtDialogService() override;

  // Called with each dialog once it is prepared, before it is shown.
  std::function<void(QDialog* Dialog)> OnPrepared;

private:
  static QWidget* Owner();
  std::unique_ptr<TfrmProgressBar> FProgress;
};
