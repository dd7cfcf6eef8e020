/*
 * Four line edits and three dot labels are laid out in one frame and driven through its event
 * filter. The filter sees key presses before the edits do, so OnIPKeyPress can drop a key, let it
 * through or move the focus. FCurrentEdit follows the field that last had the focus, and a
 * FocusOut saves that field's caret and selection. When the panel itself gets the focus, it hands
 * it to that field and restores what was saved.
 */
#include "TIPEdit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

TIPEdit::TIPEdit(QWidget* Parent) : QFrame(Parent) {
  // A sunken field like an edit, in the window colour.
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
  for (int i = 0; i < 4; ++i) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString("edtIP%1").arg(i + 1));
    e->resize(21, 17);
    e->setMaxLength(3);
    e->setFrame(false);
    e->installEventFilter(this);
    connect(e, &QLineEdit::textChanged, this, [this, e](const QString&) { OnIPChange(e); });
    FEdits[i] = e;
  }
  for (int i = 0; i < 3; ++i) {
    auto* d = new QLabel(".", this);
    d->resize(4, 13);
    d->installEventFilter(this);
    FDots[i] = d;
  }
  // OnIPChange dereferences this pointer, so it must be set before the first text change.
  FCurrentEdit = FEdits[0];
  resize(136, 21);
}

int TIPEdit::IndexOf(QLineEdit* Edit) const {
  for (int i = 0; i < 4; ++i)
    if (FEdits[i] == Edit) return i;
  return -1;
}

void TIPEdit::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  // Centres a block 128 pixels wide: at the default width of 136, x0 is 4 and the fields start at
  // 8, 40, 76 and 112.
  const int x0 = (width() - 128) / 2;
  const int y = (height() - 12) / 2;
  const int edits[4] = {4, 36, 72, 108};
  const int dots[3] = {29, 64, 101};
  for (int i = 0; i < 4; ++i) FEdits[i]->move(x0 + edits[i], y);
  for (int i = 0; i < 3; ++i) FDots[i]->move(x0 + dots[i], y);
}

std::string TIPEdit::GetIPAddress() const {
  std::string r;
  for (int i = 0; i < 4; ++i) {
    if (i) r += '.';
    r += FEdits[i]->text().toStdString();
  }
  return r;
}

void TIPEdit::SetIPAddress(const std::string& Value) {
  std::string rest = Value;
  std::string parts[4];
  bool more = true;
  for (int i = 0; i < 3 && more; ++i) {
    const size_t dot = rest.find('.');
    if (dot == std::string::npos) {
      parts[i] = rest;
      more = false;
    } else {
      parts[i] = rest.substr(0, dot);
      rest = rest.substr(dot + 1);
    }
  }
  if (more) parts[3] = rest.substr(0, rest.find(':'));
  for (int i = 0; i < 4; ++i) FEdits[i]->setText(QString::fromStdString(parts[i]));
}

// Stops at the last field, as GetPrevEdit stops at the first, by returning the same edit;
// OnIPKeyPress takes that as having nowhere to go.
QLineEdit* TIPEdit::GetNextEdit(QLineEdit* Edit) const {
  const int i = IndexOf(Edit);
  return i < 0 ? Edit : FEdits[std::min(i + 1, 3)];
}

QLineEdit* TIPEdit::GetPrevEdit(QLineEdit* Edit) const {
  const int i = IndexOf(Edit);
  return i < 0 ? Edit : FEdits[std::max(i - 1, 0)];
}

bool TIPEdit::Focused() const {
  for (auto* e : FEdits)
    if (e->hasFocus()) return true;
  return false;
}

void TIPEdit::SetFocus() {
  setFocus();
  FCurrentEdit->setFocus();
}

void TIPEdit::HandleEnterEdit(QLineEdit* Edit) { FCurrentEdit = Edit; }

bool TIPEdit::OnIPKeyPress(QLineEdit* Edit, QKeyEvent* Event) {
  FCurrentEdit = Edit;
  const QString text = Event->text();
  const int key = Event->key();
  LastKey = text.isEmpty() ? QChar() : text[0];

  if (key == Qt::Key_Backspace) {
    // With "19" in the previous field, the focus moves there and "1" is left with the caret at its
    // end; the field just left keeps its text.
    if (Edit->cursorPosition() == 0 && !Edit->hasSelectedText()) {
      // The first field has nothing before it to reach back into.
      QLineEdit* prev = GetPrevEdit(Edit);
      if (prev == Edit) return true;
      prev->setFocus(Qt::OtherFocusReason);
      QString t = prev->text();
      t.chop(1);
      prev->setText(t);
      prev->setCursorPosition(int(t.size()));
      return true;
    }
    return false;
  }
  // Tested before the control character check below, which would let Escape through without
  // clearing the field.
  if (key == Qt::Key_Escape) {
    Edit->clear();
    return false;
  }
  if (text.isEmpty() || text[0] < QChar(u' ')) return false;  // caret keys, Tab, Enter
  const QChar c = text[0];
  if (c == QChar(u'.')) {
    // The third digit has already moved on and selected the next field, so a "." typed out of
    // habit after "192" must not skip that one.
    const bool wholeSelected = Edit->hasSelectedText() && Edit->selectedText() == Edit->text();
    if (!Edit->text().trimmed().isEmpty() && !wholeSelected) GetNextEdit(Edit)->setFocus(Qt::OtherFocusReason);
    return true;
  }
  // isDigit also accepts the decimal digits of other scripts, hence the ASCII limit.
  if (!c.isDigit() || c.unicode() > 0x7f) return true;
  // The third digit is added here, since the key is dropped once the focus has moved: "19" and "2"
  // give "192". The last field has no successor and leaves the digit to the edit.
  if (Edit != FEdits[3] && Edit->text().size() == 2 && Edit->cursorPosition() == 2 && !Edit->hasSelectedText()) {
    Edit->setText(Edit->text() + c);
    QLineEdit* next = GetNextEdit(Edit);
    next->setFocus(Qt::OtherFocusReason);
    next->selectAll();
    return true;
  }
  return false;
}

void TIPEdit::OnIPChange(QLineEdit* Edit) {
  // A full field would ask a foreign host window to move on; a panel on one of
  // our forms has none, so only the selection of a shorter field is settled.
  if (Edit->text().trimmed().size() != 3 && FCurrentEdit->hasSelectedText())
    FCurrentEdit->setCursorPosition(FCurrentEdit->cursorPosition());
}

void TIPEdit::focusInEvent(QFocusEvent* Event) {
  QFrame::focusInEvent(Event);
  if (!FCurrentEdit->isEnabled()) return;
  // The focus goes first, because a line edit entered by Tab selects its whole text, which would
  // undo the restored caret.
  FCurrentEdit->setFocus(Event->reason());
  if (FSavedSelStart >= 0)
    FCurrentEdit->setSelection(FSavedSelStart, FSavedSelLength);
  else
    FCurrentEdit->setCursorPosition(FSavedCursor);
}

void TIPEdit::Click() {
  FCurrentEdit->setFocus(Qt::MouseFocusReason);
  FCurrentEdit->selectAll();
}

void TIPEdit::mousePressEvent(QMouseEvent* Event) {
  QFrame::mousePressEvent(Event);
  if (Event->button() == Qt::LeftButton) Click();
}

bool TIPEdit::eventFilter(QObject* Watched, QEvent* Event) {
  for (auto* d : FDots)
    if (Watched == d && Event->type() == QEvent::MouseButtonPress) {
      Click();
      return true;
    }
  auto* edit = qobject_cast<QLineEdit*>(Watched);
  if (edit && IndexOf(edit) >= 0) {
    switch (Event->type()) {
      case QEvent::FocusIn:
        HandleEnterEdit(edit);
        break;
      case QEvent::FocusOut:
        // Read before the edit handles the event, as it may drop its selection on losing the
        // focus; a start of -1 means none.
        FSavedCursor = edit->cursorPosition();
        FSavedSelStart = edit->hasSelectedText() ? edit->selectionStart() : -1;
        FSavedSelLength = int(edit->selectedText().size());
        break;
      case QEvent::KeyPress:
        if (OnIPKeyPress(edit, static_cast<QKeyEvent*>(Event))) {
          Event->accept();
          return true;
        }
        break;
      default:
        break;
    }
  }
  return QFrame::eventFilter(Watched, Event);
}
