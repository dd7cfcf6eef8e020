// The small message dialog of the foundation, laid out exactly as the
// dialog template and ShowDlgLayout place it: the button row centred under
// a framed text, an optional icon beside it, the dialog centred on screen.
#pragma once

#include <QDialog>
#include <array>

#include "APIDlgs.h"

class QFont;
class QGroupBox;
class QLabel;
class QPushButton;
class QString;

// The width a window needs for its title bar to show Title whole.
int TitleBarWidthFor(const QString& Title, const QFont& Font);

class TQtMessageDialog : public QDialog {
  Q_OBJECT
public:
  explicit TQtMessageDialog(QWidget* Owner = nullptr);

  void Prepare(const TMessageBoxRequest& Request);
  // The kind of the button chosen; Cancel when the window is closed.
  TMsgDlgBtn Execute();

  // What the layout was computed from, and the result.
  const TShowDlgMetrics& GetMetrics() const { return FMetrics; }
  const TShowDlgLayout& GetLayout() const { return FLayout; }

  QLabel* Text;          // item 102
  QLabel* IconPlace;     // item 103
  QGroupBox* GroupBox;   // item 104
  std::array<QPushButton*, MsgDlgBtnCount> Buttons;  // by kind: btnYes ... btnHelp

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  int DlgX(int Units) const;
  int DlgY(int Units) const;
  void ButtonClicked(TMsgDlgBtn Kind);
  // Makes the metrics' text box big enough for the request's text.
  void FitTextInto(TShowDlgMetrics& Metrics, const QSize& Desktop) const;

  TMessageBoxRequest FRequest;
  TShowDlgMetrics FMetrics;
  TShowDlgLayout FLayout;
  TMsgDlgBtn FResult = mbCancel;
};
