/*
 * Shows progress and gathers requests to stop without ending the work itself. Escape, the Cancel
 * button and, while that button is visible, closing the window set CancelRequested. The busy owner
 * has to call ProcessMessages regularly, so that input is handled, and then read the flag.
 */
#include "TfrmProgressBar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QCloseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "TfrmDelay.h"

TfrmProgressBar::TfrmProgressBar(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmProgressBar");
  setWindowTitle("One moment...");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  lblDelay = new QLabel("Task is 50% complete", this);
  lblDelay->setObjectName("lblDelay");
  lblDelay->setAlignment(Qt::AlignCenter);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(50);
  ProgressBar->setTextVisible(false);
  layout->addWidget(lblDelay);
  layout->addWidget(ProgressBar);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->hide();
  layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    CancelRequested = true;
    btnCancel->setEnabled(false);
  });
  resize(300, 100);
}

void TfrmProgressBar::SetProgressPosition(int Value) { ProgressBar->setValue(std::clamp(Value, 0, 100)); }

void TfrmProgressBar::SetCancellable(bool Value) { btnCancel->setVisible(Value); }

void TfrmProgressBar::closeEvent(QCloseEvent* Event) {
  // While Cancel is visible, the window stays open and only the flag changes; otherwise the close
  // goes ahead as in a plain dialog.
  if (btnCancel->isVisible()) {
    CancelRequested = true;
    Event->ignore();
    return;
  }
  QDialog::closeEvent(Event);
}

void TfrmProgressBar::ProcessMessages() { ProcessWindowMessages(this); }

void TfrmProgressBar::keyPressEvent(QKeyEvent* Event) {
  // Handled here because QDialog would answer Escape by closing the window while the work still
  // runs.
  if (Event->key() == Qt::Key_Escape) {
    CancelRequested = true;
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}
