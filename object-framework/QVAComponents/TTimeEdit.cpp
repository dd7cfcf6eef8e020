/*
 * Three editable combos hold the parts of a time, and their texts are the only store: GetTime
 * computes the value from them and SetTime writes it back. A change of text runs ValidateTime,
 * which compares the time with FMaxTime, sets FValid and colours the combos. Typed characters pass
 * the event filter first, which drops digits that would not form an item of the list.
 */
#include "TTimeEdit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "QVA_Exception.h"
#include "QVA_SysUtils.h"

namespace {

constexpr double SecsPerDay = 86400.0;

// A text without a number counts as 0.
int LenientInt(const QString& Text) { return StrToIntDef(Trim(Text.toStdString()), 0); }

}  // namespace

TCustomTimeEdit::TCustomTimeEdit(QWidget* Parent) : QFrame(Parent) {}

void TCustomTimeEdit::SetPanelTabStop(bool Value) { setFocusPolicy(Value ? Qt::TabFocus : Qt::NoFocus); }

TTimeEdit::TTimeEdit(QWidget* Parent) : TCustomTimeEdit(Parent) {
  setFrameShape(QFrame::NoFrame);
  SetPanelTabStop(false);
  const char* names[3] = {"cmbHours", "cmbMinutes", "cmbSeconds"};
  const char* captions[3] = {"hours", "mins", "secs"};
  for (int i = 0; i < 3; ++i) {
    auto* c = new QComboBox(this);
    c->setObjectName(names[i]);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer a typed "1" stays "1" and is not extended to a longer item.
    c->setCompleter(nullptr);
    c->setFixedWidth(40);
    c->setFocusPolicy(Qt::StrongFocus);
    c->installEventFilter(this);
    c->lineEdit()->installEventFilter(this);
    connect(c, &QComboBox::currentTextChanged, this, [this](const QString&) { ComboChanged(); });
    FCombos[i] = c;
    FLabels[i] = new QLabel(captions[i], this);
    FLabels[i]->adjustSize();
  }
  setTabOrder(FCombos[0], FCombos[1]);
  setTabOrder(FCombos[1], FCombos[2]);
  PopulateCombos();
  Arrange();
}

void TTimeEdit::Arrange() {
  int left = 0;
  for (int i = 0; i < 3; ++i) {
    FCombos[i]->move(left, 0);
    FLabels[i]->move(left + FCombos[i]->width() + 3, 4);
    // The gap grows with the font: if the "hours" label is 30 wide, the second combo starts at 43
    // + 30 + 5 + 10 = 88.
    left = FLabels[i]->x() + FLabels[i]->width() + 5 + FLabels[0]->width() / 3;
  }
  // The panel is as big as what it holds.
  resize(childrenRect().right() + 1, childrenRect().bottom() + 1);
}

void TTimeEdit::PopulateCombos() {
  const int counts[3] = {24, 60, 60};
  for (int i = 0; i < 3; ++i) {
    QComboBox* c = FCombos[i];
    // Refilling the list changes the edit's text, so it is kept and put back, with signals blocked
    // to avoid validating in between.
    const QString text = c->currentText();
    const QSignalBlocker quiet(c);
    c->clear();
    for (int v = 0; v < counts[i]; ++v) c->addItem(QString::number(v));
    c->setEditText(text);
  }
}

void TTimeEdit::SetMaxTime(double Value) {
  FMaxTime = Value;
  PopulateCombos();
}

double TTimeEdit::GetTime() const {
  const int h = LenientInt(FCombos[0]->currentText());
  const int m = LenientInt(FCombos[1]->currentText());
  const int s = LenientInt(FCombos[2]->currentText());
  // 6 hours alone give 21600 / 86400 = 0.25.
  return (h * 3600.0 + m * 60.0 + s) / SecsPerDay;
}

void TTimeEdit::SetTime(double Value) {
  // The time of day to the millisecond, as a date-time holds it.
  const double day = Value - std::floor(Value);
  // Rounding to milliseconds first keeps a whole second from being cut to the one before by a tiny
  // binary error. The remainder turns a fraction that rounds up to a full day into 0:00:00.
  const long long ms = std::llround(day * SecsPerDay * 1000.0) % 86400000LL;
  const long long secs = ms / 1000;
  const long long parts[3] = {secs / 3600, (secs % 3600) / 60, secs % 60};
  for (int i = 0; i < 3; ++i) {
    // Blocked so that a mix of old and new parts is not validated; ValidateTime runs once at the
    // end.
    const QSignalBlocker quiet(FCombos[i]);
    FCombos[i]->setEditText(QString::number(parts[i]));
  }
  ValidateTime();
}

void TTimeEdit::ValidateTime() {
  // The maximum itself is valid: with 0.5, 12:00:00 passes and 12:00:01 turns red.
  FValid = !(GetTime() > FMaxTime);
  SetCombosColor(FValid ? palette().color(QPalette::Text) : QColor(Qt::red));
}

void TTimeEdit::SetCombosColor(const QColor& Color) {
  for (auto* c : FCombos) SetComboTextColor(c, Color);
}

void TTimeEdit::SetComboTextColor(QComboBox* Combo, const QColor& Color) {
  QLineEdit* edit = Combo->lineEdit();
  const int caret = edit->cursorPosition();
  QPalette p = Combo->palette();
  p.setColor(QPalette::Text, Color);
  Combo->setPalette(p);
  edit->setPalette(p);
  edit->setCursorPosition(caret);
}

// One combo answers for all three, as SetEnabled switches them together.
bool TTimeEdit::GetEnabled() const { return FCombos[0]->isEnabled(); }

void TTimeEdit::SetEnabled(bool Value) {
  for (auto* c : FCombos) c->setEnabled(Value);
}

void TTimeEdit::Change() {
  if (OnChange) OnChange(this);
}

bool TTimeEdit::HandleComboKeyPress(QObject* Sender, QKeyEvent* Event) {
  auto* combo = qobject_cast<QComboBox*>(Sender);
  QVAAssert(combo != nullptr, "Assertion failure");
  const QString typed = Event->text();
  if (typed.size() != 1) return false;
  const QChar c = typed[0];
  if (c >= QChar(u'0') && c <= QChar(u'9')) {
    QLineEdit* edit = combo->lineEdit();
    const QString t = edit->text();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int length = int(edit->selectedText().size());
    // The text as it would be after the key, with any selection replaced. In the minutes "5" then
    // "9" gives "59", which is in the list; "60" and "05" are not, so their second digit is
    // dropped.
    const QString result = t.left(start) + c + t.mid(start + length);
    return combo->findText(result, Qt::MatchExactly) < 0;
  }
  // Letters and signs such as "." or ":" are dropped, while control characters such as Backspace
  // and Enter go through.
  return c.unicode() > 40;
}

bool TTimeEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    for (auto* c : FCombos)
      if (Watched == c || Watched == c->lineEdit()) {
        // The combo is passed even when its line edit got the key, because the handler casts its
        // sender to a combo.
        if (HandleComboKeyPress(c, static_cast<QKeyEvent*>(Event))) {
          Event->accept();
          return true;
        }
        break;
      }
  }
  return TCustomTimeEdit::eventFilter(Watched, Event);
}
