// The application's progress window: a line of text over a bar from 0 to 100;
// Escape asks the work in progress to stop.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

class TfrmProgressBar : public QDialog {
  Q_OBJECT
public:
  explicit TfrmProgressBar(QWidget* Owner = nullptr);

  bool CancelRequested = false;
  void SetCancelRequested(bool Value) { CancelRequested = Value; }
  // Clamped to 0..100.
  void SetProgressPosition(int Value);
  void ProcessMessages();

  QLabel* lblDelay;
  QProgressBar* ProgressBar;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
};
