#include "TfrmDelay.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

void ProcessWindowMessages(QWidget*) {
  // One pass over what is pending now; what those events post waits for the next call.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TfrmDelay::TfrmDelay(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmDelay");
  setWindowTitle("One moment...");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  lblDelay = new QLabel(this);
  lblDelay->setObjectName("lblDelay");
  lblDelay->setAlignment(Qt::AlignCenter);
  Animate1 = new QProgressBar(this);
  Animate1->setObjectName("Animate1");
  Animate1->setRange(0, 0);  // runs until hidden
  Animate1->setTextVisible(false);
  layout->addWidget(lblDelay);
  layout->addWidget(Animate1);
  resize(300, 100);
}

void TfrmDelay::ProcessMessages() { ProcessWindowMessages(this); }

void TfrmDelay::keyPressEvent(QKeyEvent* Event) {
  // The window stays up; its owner decides what a cancel means.
  if (Event->key() == Qt::Key_Escape) {
    CancelRequested = true;
    Event->accept();
    if (OnCancel) OnCancel();
    return;
  }
  QDialog::keyPressEvent(Event);
}
