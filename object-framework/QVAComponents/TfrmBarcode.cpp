/*
 * Collects the keys typed into a hidden-away edit and accepts the dialog once they pause. The
 * event filter on Edit1 passes each key's text to FormKeyPress, which adds to Barcode and notes
 * the time in LastKeyTick. Timer1 compares that time with the present and closes the form.
 */
#include "TfrmBarcode.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "QVA_Tick.h"

TfrmBarcode::TfrmBarcode(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmBarcode");
  setWindowTitle("Barcode Scan");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  setFixedSize(260, 90);
  Label1 = new QLabel("Ready to scan Barcode.. Press Esc to Cancel", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(10, 10, 240, 20);
  BitBtn1 = new QPushButton("Cancel", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(90, 45, 80, 28);
  // Keeps the keys going to Edit1, even after a click on the button.
  BitBtn1->setFocusPolicy(Qt::NoFocus);
  BitBtn1->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // Below the visible area: it only gives the keys somewhere to go.
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(10, height() + 20, 100, 20);
  Edit1->installEventFilter(this);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(75);
  connect(Timer1, &QTimer::timeout, this, &TfrmBarcode::Timer1Timer);
  Timer1->start();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfrmBarcode::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Queued, so it runs from the event loop after the show event has been dealt with.
  QMetaObject::invokeMethod(this, &TfrmBarcode::UserAfterShow, Qt::QueuedConnection);
}

void TfrmBarcode::UserAfterShow() {
  Edit1->setFocus(Qt::OtherFocusReason);
  // A Tab without a character, as the scanner's first key would otherwise
  // land before the focus settles.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
  // Sent to the dialog, so the filter on Edit1 does not see it.
  QApplication::sendEvent(this, &down);
  QApplication::sendEvent(this, &up);
}

void TfrmBarcode::FormKeyPress(const QString& Text) {
  for (QChar c : Text)
    if (c != QChar(u'\r')) Barcode += QString(c).toStdString();
  // A carriage return is not stored but still restarts the pause.
  LastKeyTick = GetTickCount();
}

bool TfrmBarcode::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Edit1 && Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    // Goes on to the edit and from there to the dialog, which cancels on it.
    if (key->key() == Qt::Key_Escape) return QDialog::eventFilter(Watched, Event);
    if (!key->text().isEmpty()) FormKeyPress(key->text());
    // Enter must not press a default button before the pause ends the scan.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

void TfrmBarcode::Timer1Timer() {
  // Checked every 75 ms, so the form closes some 76 to 150 ms after the last key. With nothing
  // read it stays open, and isVisible() prevents a second done().
  if (!Barcode.empty() && GetTickCount() - LastKeyTick > 75 && isVisible()) done(QDialog::Accepted);
}
