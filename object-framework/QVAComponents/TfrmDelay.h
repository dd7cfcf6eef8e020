// The application's "One moment..." window: a line of text and a running
// animation; Escape asks the work in progress to stop.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

class TfrmDelay : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDelay(QWidget* Owner = nullptr);

  bool CancelRequested = false;
  // Called when Escape asks the work to stop, besides the flag.
  std::function<void()> OnCancel;
  void SetCancelRequested(bool Value) { CancelRequested = Value; }
  // Lets the window repaint and notice Escape while its owner is busy.
  void ProcessMessages();

  QLabel* lblDelay;
  QProgressBar* Animate1;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
};

// Runs the events pending for a busy window, without waiting for more.
void ProcessWindowMessages(QWidget* Window);
