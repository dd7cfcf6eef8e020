// Tooltip hints from the editable file "hints.txt" beside the program, and
// the base form of the program's dialogs, which takes its hints when built
// and hides its Help button when shown. With hint editing switched on in the
// registry, F12 over a control of such a form edits that control's hint.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "QVA_TBaseObject.h"

class QLineEdit;
class QPushButton;

class TQVAHint : public TObject {
  QVA_CLASS(TQVAHint, TObject)
public:
  std::string HintString;
  std::string ControlName;
  std::string FormClassName;

  // "[control]{form class}/hint\" ; a field whose opening character is
  // missing or not before its closing one is empty.
  static void ParseLine(const std::string& Line, TQVAHint& Hint);
  std::string AsLine() const;
};

class THintCollector : public QObject {
  Q_OBJECT
public:
  THintCollector();
  ~THintCollector() override;

  uint32_t LastCapture = 0;
  std::string HintFile;
  TObjectManager Hints;
  std::string EnableRegistryKey;

  void SetHintFile(const std::string& Path) { HintFile = Path; }
  void LoadHints();
  void SaveHints();
  void SetEnableRegistryKey(const std::string& Key);
  bool CheckRegistryEnableState();
  void HookKeyboard();
  void UnHookKeyboard();
  bool GetHooked() const { return FHooked; }

  std::string GetHintForControl(const QWidget* Control) const;
  void SetHintForControl(QWidget* Control, const std::string& Text);
  void ApplyHintsToForm(QWidget* Form);
  void CaptureHint();
  QWidget* GetHighestControl(QWidget* Control, const QPoint& ScreenPoint) const;
  void EditHint(QWidget* Control);

  TQVAHint* GetItem(int Index) const { return Hints.GetItemAs<TQVAHint>(Index); }

  // The class name a hint names for a form: its own class name.
  static std::string FormClassNameOf(const QWidget* Form);
  // The form that owns a control: its nearest hint form, else its window.
  static QWidget* OwnerFormOf(const QWidget* Control);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  bool FHooked = false;
};

// The program's hint collector.
THintCollector& HintCollector();

class QBoxLayout;
class QHBoxLayout;

class TfrmHint : public QDialog {
  Q_OBJECT
public:
  explicit TfrmHint(QWidget* Parent = nullptr);

  // With false, hides "btnHelp" and moves "btnOK" and "btnCancel" into the
  // room it leaves.
  virtual void ShowHelp(bool Show);
  // Fires once the form is visible, after each show.
  std::function<void(QWidget* Sender)> OnAfterShow;
  // Asked before the form closes; CanClose false keeps it open.
  std::function<void(QWidget* Sender, bool& CanClose)> OnCloseQuery;
  // Runs as the form closes.
  std::function<void(QWidget* Sender)> OnClose;
  // The modal result a close by the window or by Close() gives.
  int CloseResult = QDialog::Rejected;
  void Close(int Result) {
    CloseResult = Result;
    close();
  }

  static constexpr QEvent::Type AfterShowEvent = QEvent::Type(QEvent::User + 5);

protected:
  // Appends the right-aligned OK, Cancel and Help row the small forms share,
  // with the buttons' object names; a form may put more buttons at its left.
  QHBoxLayout* AddButtonRow(QBoxLayout* Layout, QPushButton*& OK, QPushButton*& Cancel, QPushButton*& Help,
                    const QString& OKCaption = "OK");
  bool event(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  bool FHintsApplied = false;
};

// The hint editor.
class TfrmHintCollector : public QDialog {
  Q_OBJECT
public:
  explicit TfrmHintCollector(QWidget* Parent = nullptr);
  QLineEdit* edtHint;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};
