#include "QVA_DialogService.h"

#include <atomic>

namespace {
class THeadlessDialogService : public TDialogService {
public:
  TMsgDlgBtn MessageBox(const TMessageBoxRequest& Request) override {
    return Request.Buttons.Empty() ? mbOK : Request.DefaultButton;
  }
};

THeadlessDialogService& Headless() {
  static THeadlessDialogService s;
  return s;
}
std::atomic<TDialogService*> gService{nullptr};
}  // namespace

const char* MsgDlgBtnCaption(TMsgDlgBtn K) {
  static const char* captions[MsgDlgBtnCount] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry",
                                                 "Ignore", "All", "No To All", "Yes To All", "Help"};
  return (K >= 0 && K < MsgDlgBtnCount) ? captions[K] : "";
}

TDialogService& DialogService() {
  TDialogService* s = gService.load();
  return s ? *s : Headless();
}

void SetDialogService(TDialogService* Service) { gService.store(Service); }

TMsgDlgBtn TScriptedDialogService::MessageBox(const TMessageBoxRequest& Request) {
  std::lock_guard g(FLock);
  FMessageBoxes.push_back(Request);
  if (FAnswers.empty()) return Request.Buttons.Empty() ? mbOK : Request.DefaultButton;
  const TMsgDlgBtn a = FAnswers.front();
  FAnswers.pop_front();
  return a;
}

void TScriptedDialogService::AnswerNext(TMsgDlgBtn Answer) {
  std::lock_guard g(FLock);
  FAnswers.push_back(Answer);
}

std::vector<TMessageBoxRequest> TScriptedDialogService::MessageBoxes() const {
  std::lock_guard g(FLock);
  return FMessageBoxes;
}

void TScriptedDialogService::ProgressDisplay(const std::string& Text, int Percent) {
  std::lock_guard g(FLock);
  FProgressSteps.push_back({Text, Percent, false});
}

void TScriptedDialogService::ProgressDisplayFinished() {
  std::lock_guard g(FLock);
  FProgressSteps.push_back({std::string(), 0, true});
}

std::vector<TProgressStep> TScriptedDialogService::ProgressSteps() const {
  std::lock_guard g(FLock);
  return FProgressSteps;
}

TErrorDialogResult TDialogService::ErrorDialog(const TErrorDialogRequest& Request) {
  return TErrorDialogResult{Request.DefaultButton, false};
}

TErrorDialogResult TScriptedDialogService::ErrorDialog(const TErrorDialogRequest& Request) {
  std::lock_guard g(FLock);
  FErrorDialogs.push_back(Request);
  if (FErrorDialogAnswers.empty()) return TErrorDialogResult{Request.DefaultButton, false};
  const TErrorDialogResult a = FErrorDialogAnswers.front();
  FErrorDialogAnswers.pop_front();
  return a;
}

void TScriptedDialogService::AnswerNextErrorDialog(int Button, bool DontAskAgain) {
  std::lock_guard g(FLock);
  FErrorDialogAnswers.push_back(TErrorDialogResult{Button, DontAskAgain});
}

std::vector<TErrorDialogRequest> TScriptedDialogService::ErrorDialogs() const {
  std::lock_guard g(FLock);
  return FErrorDialogs;
}

TReportDialogResult TDialogService::ReportDialog(const TReportDialogRequest&) { return TReportDialogResult{}; }

TReportDialogResult TScriptedDialogService::ReportDialog(const TReportDialogRequest& Request) {
  {
    std::lock_guard g(FLock);
    FReportDialogs.push_back(Request);
  }
  for (;;) {
    TReportDialogResult a;
    {
      std::lock_guard g(FLock);
      if (FReportDialogAnswers.empty()) return TReportDialogResult{};
      a = FReportDialogAnswers.front();
      FReportDialogAnswers.pop_front();
    }
    if (!a.Send) return a;
    // The confirmation may ask a question of its own through this service,
    // so the lock is not held here.
    if (!Request.ConfirmSend || Request.ConfirmSend(a.Comment)) return a;
  }
}

void TScriptedDialogService::AnswerNextReportDialog(bool Send, const std::string& Comment) {
  std::lock_guard g(FLock);
  FReportDialogAnswers.push_back(TReportDialogResult{Send, Comment});
}

std::vector<TReportDialogRequest> TScriptedDialogService::ReportDialogs() const {
  std::lock_guard g(FLock);
  return FReportDialogs;
}
