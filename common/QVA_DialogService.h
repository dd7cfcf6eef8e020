// The seam through which every question to the user passes. The program
// installs the Qt implementation; headless code gets a presenter that answers
// with the default button, and tests install TScriptedDialogService.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

// Dialog-button kinds, numbered as the program has always numbered them.
enum TMsgDlgBtn { mbYes = 0, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
constexpr int MsgDlgBtnCount = 11;

class TMsgDlgButtons {
public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> Kinds) {
    for (auto k : Kinds) FBits |= uint16_t(1u << k);
  }
  constexpr bool Contains(TMsgDlgBtn K) const { return FBits & (1u << K); }
  constexpr void Include(TMsgDlgBtn K) { FBits |= uint16_t(1u << K); }
  constexpr void Exclude(TMsgDlgBtn K) { FBits &= uint16_t(~(1u << K)); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr int Count() const {
    int n = 0;
    for (int k = 0; k < MsgDlgBtnCount; ++k) n += Contains(TMsgDlgBtn(k));
    return n;
  }
  std::vector<TMsgDlgBtn> Kinds() const {
    std::vector<TMsgDlgBtn> r;
    for (int k = 0; k < MsgDlgBtnCount; ++k)
      if (Contains(TMsgDlgBtn(k))) r.push_back(TMsgDlgBtn(k));
    return r;
  }
  constexpr bool operator==(const TMsgDlgButtons&) const = default;

private:
  uint16_t FBits = 0;
};

const char* MsgDlgBtnCaption(TMsgDlgBtn K);  // "Yes", "No", "OK", ... "Help"

// A plain message box (the small dialog of the foundation).
struct TMessageBoxRequest {
  std::string Caption;
  std::string Text;
  TMsgDlgButtons Buttons;
  TMsgDlgBtn DefaultButton = mbOK;
  int Icon = 0;
  int HelpContext = 0;
};

// Message-dialog kinds, numbered as the program has always numbered them.
enum TMsgDlgType { mtWarning = 0, mtError, mtInformation, mtConfirmation, mtCustom };

// The numbered-message dialog, prepared by the error manager: everything the
// dialog shows is decided here, so every implementation behaves the same.
struct TErrorDialogRequest {
  int32_t Number = 0;
  TMsgDlgType Kind = mtError;
  std::string Caption;                   // window caption, "Error - 2065"
  std::string Title;                     // the title line above the message
  std::string Text;                      // the message with its placeholders filled
  std::vector<std::string> BulletLines;  // cause and remedy lines, filled
  std::string MessageText;               // Text with the bullet lines, as shown and logged
  // Captions of the visible buttons, left to right; button n answers n. The
  // Help button, when there is one, is among them at HelpButton.
  std::vector<std::string> Buttons;
  int DefaultButton = 1;  // the button with the focus
  int CancelButton = 0;   // the button Escape presses; 0 for none
  int HelpButton = 0;     // opens HelpContext and does not close; 0 for none
  int32_t HelpContext = 0;
  bool Suppressible = false;    // the "don't ask again" check box is shown
  std::string CheckBoxCaption;  // its caption
};

struct TErrorDialogResult {
  int Button = 0;             // 1 to 5; 0 when closed without a button
  bool DontAskAgain = false;  // the check box was ticked
};

// The exception report and the report-a-problem form, prepared by its
// director: what is shown, and what the buttons do with the comment.
struct TReportDialogRequest {
  std::string Caption;       // "Unexpected Error"
  std::string Title;         // the title line
  bool ShowTitleImage = true;
  bool ShowMessage = true;   // the error message panel
  std::string ErrorMessage;
  bool ShowComment = false;  // the comment panel and the Send button
  std::string CommentHeader;
  bool ShowAddress = true;
  std::string EmailDisplay;              // the addresses
  std::vector<std::string> Attachments;  // the files the e-mail would carry
  std::string CancelCaption;             // "Close" or "Cancel"
  // Send pressed with this comment: true closes the form to send, false
  // keeps it open with the focus in the comment.
  std::function<bool(const std::string& Comment)> ConfirmSend;
  // What the Copy button puts on the clipboard for this comment.
  std::function<std::string(const std::string& Comment)> CopyText;
};

// One step of a progress display: a text and how far, in percent; Finished
// marks the display closing.
struct TProgressStep {
  std::string Text;
  int Percent = 0;
  bool Finished = false;
};

struct TReportDialogResult {
  bool Send = false;  // closed with Send (OK)
  std::string Comment;
};

class TDialogService {
public:
  virtual ~TDialogService() = default;
  virtual TMsgDlgBtn MessageBox(const TMessageBoxRequest& Request) = 0;
  // Services that do not show the dialog answer with the default button.
  virtual TErrorDialogResult ErrorDialog(const TErrorDialogRequest& Request);
  // Services that do not show the form close it without sending.
  virtual TReportDialogResult ReportDialog(const TReportDialogRequest& Request);
  // A progress display that stays up, without buttons, until it is closed;
  // services that show nothing ignore both.
  virtual void ProgressDisplay(const std::string& /*Text*/, int /*Percent*/) {}
  virtual void ProgressDisplayFinished() {}
};

// The service in force; never null.
TDialogService& DialogService();
// Installs a service (not owned); nullptr restores the headless default.
void SetDialogService(TDialogService* Service);

// Answers from a script and records every question; for tests and for
// unattended runs.
class TScriptedDialogService : public TDialogService {
public:
  TMsgDlgBtn MessageBox(const TMessageBoxRequest& Request) override;

  // Unscripted error dialogs answer with the default button, box unticked.
  TErrorDialogResult ErrorDialog(const TErrorDialogRequest& Request) override;

  void AnswerNext(TMsgDlgBtn Answer);
  std::vector<TMessageBoxRequest> MessageBoxes() const;
  void AnswerNextErrorDialog(int Button, bool DontAskAgain = false);
  std::vector<TErrorDialogRequest> ErrorDialogs() const;

  // Each scripted answer is one press: Send with a comment, which goes
  // through ConfirmSend (a refusal takes the next answer), or Cancel. Without
  // answers left the form is closed without sending.
  TReportDialogResult ReportDialog(const TReportDialogRequest& Request) override;
  void AnswerNextReportDialog(bool Send, const std::string& Comment = std::string());
  std::vector<TReportDialogRequest> ReportDialogs() const;

  void ProgressDisplay(const std::string& Text, int Percent) override;
  void ProgressDisplayFinished() override;
  std::vector<TProgressStep> ProgressSteps() const;

protected:
  mutable std::mutex FLock;
  std::deque<TMsgDlgBtn> FAnswers;
  std::vector<TMessageBoxRequest> FMessageBoxes;
  std::deque<TErrorDialogResult> FErrorDialogAnswers;
  std::vector<TErrorDialogRequest> FErrorDialogs;
  std::deque<TReportDialogResult> FReportDialogAnswers;
  std::vector<TReportDialogRequest> FReportDialogs;
  std::vector<TProgressStep> FProgressSteps;
};

// Installs a service for the lifetime of a scope (tests).
class TDialogServiceScope {
public:
  explicit TDialogServiceScope(TDialogService& Service) { SetDialogService(&Service); }
  ~TDialogServiceScope() { SetDialogService(nullptr); }
  TDialogServiceScope(const TDialogServiceScope&) = delete;
  TDialogServiceScope& operator=(const TDialogServiceScope&) = delete;
};
