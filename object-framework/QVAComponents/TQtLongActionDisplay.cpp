#include "TQtLongActionDisplay.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "TfrmProgressBar.h"

TQtLongActionDisplay::TQtLongActionDisplay() = default;
TQtLongActionDisplay::~TQtLongActionDisplay() { delete FForm.data(); }

TfrmProgressBar* TQtLongActionDisplay::Form() const { return FForm.data(); }

void TQtLongActionDisplay::Begin(const std::string& Title) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = QApplication::activeWindow();
  // A window already closed (a dialog just left by Escape) is on its way to
  // being freed: the progress window stands on its own then.
  if (owner && !owner->isVisible()) owner = nullptr;
  delete FForm.data();
  FForm = new TfrmProgressBar(owner);
  FForm->setWindowTitle(QString::fromStdString(Title));
  FForm->SetCancellable(true);
  FForm->SetProgressPosition(0);
  FForm->lblDelay->setText(QString::fromStdString(Title));
  // Held input elsewhere is what keeps a second command off the connection.
  FForm->setWindowModality(Qt::ApplicationModal);
  FForm->show();
  Pump();
}

void TQtLongActionDisplay::Progress(const std::string& Text, int Percent) {
  if (!FForm) return;
  FForm->SetProgressPosition(Percent);
  FForm->lblDelay->setText(QString::fromStdString(Text));
}

bool TQtLongActionDisplay::CancelRequested() { return FForm && FForm->CancelRequested; }

void TQtLongActionDisplay::End() {
  if (!FForm) return;
  FForm->hide();
  delete FForm.data();
}

void TQtLongActionDisplay::Pump() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool TQtLongActionDisplay::WaitForEvents(std::chrono::steady_clock::time_point Deadline) {
  if (!QCoreApplication::instance()) return false;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) {
    Pump();
    return true;
  }
  // The timer only wakes the wait when nothing else does.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(left);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return true;
}

void RegisterLongActionDisplay() {
  static TQtLongActionDisplay display;
  SetLongActionDisplay(&display);
}
