// The application's progress window: a line of text over a bar from 0 to 100;
// Escape asks the work in progress to stop, and so does Cancel where the work
// can be cancelled.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmProgressBar : public QDialog {
  Q_OBJECT
public:
  explicit TfrmProgressBar(QWidget* Owner = nullptr);

  bool CancelRequested = false;
  void SetCancelRequested(bool Value) { CancelRequested = Value; }
  // Clamped to 0..100.
  void SetProgressPosition(int Value);
  void ProcessMessages();
  // Shows the Cancel button (hidden by default).
  void SetCancellable(bool Value);

  QLabel* lblDelay;
  QProgressBar* ProgressBar;
  QPushButton* btnCancel;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  // Closing the window asks to stop; the work closes it when it ends.
  void closeEvent(QCloseEvent* Event) override;
};
