/*
 * Keeps a bar and a text edit on one value, with the bar as its holder. A move of the bar runs
 * OnInternalTrackBarChange, which rewrites the edit and then reports the change; a change of the
 * text runs OnInternalEditChange, which parses it and sets the bar. FUpdatingEdit and
 * FUpdatingTrackBar mark the side being written, so that the write does not bounce back from the
 * other one. When the edit loses the focus, its text is made anew from the bar.
 */
#include "TTrackBarEdit.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>

#include "QVA_Exception.h"
#include "QVA_SysUtils.h"
#include "TTrackBarEx.h"

// StrToInt takes a leading "$" as the mark of hexadecimal, so one is put in front where it is
// lacking: "1F" becomes "$1F" and gives 31.
int HexToInt(const std::string& Text) {
  if (!Text.empty() && Text[0] == '$') return StrToInt(Trim(Text));
  return StrToInt("$" + Trim(Text));
}

TCustomTrackBarEdit::TCustomTrackBarEdit(QWidget* Parent) : QFrame(Parent) {}

QColor TCustomTrackBarEdit::GetPanelColor() const { return palette().color(QPalette::Window); }

void TCustomTrackBarEdit::SetPanelColor(const QColor& Value) {
  QPalette p = palette();
  p.setColor(QPalette::Window, Value);
  setPalette(p);
  // Without this a child widget does not paint its own Window colour.
  setAutoFillBackground(true);
}

void TCustomTrackBarEdit::SetPanelTabStop(bool Value) { setFocusPolicy(Value ? Qt::TabFocus : Qt::NoFocus); }

// ---------------------------------------------------------------------------

TTrackBarEdit::TTrackBarEdit(QWidget* Parent) : TCustomTrackBarEdit(Parent) {
  resize(121, 21);
  setFrameShape(QFrame::NoFrame);
  SetPanelTabStop(false);

  FTrackBar = new TSpecialVRTrackBar(this);
  FTrackBar->setObjectName("TrackBar");
  FTrackBar->setGeometry(5, 0, 76, 21);
  FTrackBar->SetTabStop(false);
  FTrackBar->FocusOffset = -1;
  FTrackBar->SetFrequency(10);
  FTrackBar->SetMinValue(0);
  FTrackBar->SetMaxValue(100);
  FTrackBar->BorderWidth = 0;
  FTrackBar->GutterWidth = 5;
  FTrackBar->ScaleOffset = 2;

  // The edit comes first in the tab order; the bar has no tab stop.
  FEdit = new QLineEdit(this);
  FEdit->setObjectName("Edit");
  // The edit ends at 86 + 30 = 116, 5 short of the panel's 121, and the bar at 81, 40 short.
  // FEditRightMargin and FTrackBarRightMargin hold these distances, so change them together.
  FEdit->setGeometry(86, 0, 30, 21);
  FEdit->setFocusPolicy(Qt::StrongFocus);
  FEdit->installEventFilter(this);

  // Hooked up only now, as the handler writes to FEdit, which must exist by then.
  FTrackBar->OnChange = [this](QObject*) { OnInternalTrackBarChange(); };
  connect(FEdit, &QLineEdit::textChanged, this, [this](const QString&) { OnInternalEditChange(); });
  connect(FTrackBar, &TVrTrackBar::Exited, this, [this] { OnInternalTrackbarExit(); });

  SetPosition(0);
}

int TTrackBarEdit::GetMin() const { return FTrackBar->GetMinValue(); }
// A minimum above the position pushes the bar up, which also rewrites the edit and raises Changed.
void TTrackBarEdit::SetMin(int Value) { FTrackBar->SetMinValue(Value); }
int TTrackBarEdit::GetMax() const { return FTrackBar->GetMaxValue(); }
void TTrackBarEdit::SetMax(int Value) { FTrackBar->SetMaxValue(Value); }
int TTrackBarEdit::GetPosition() const { return FTrackBar->GetPosition(); }
int TTrackBarEdit::GetFrequency() const { return FTrackBar->GetFrequency(); }
void TTrackBarEdit::SetFrequency(int Value) { FTrackBar->SetFrequency(Value); }

void TTrackBarEdit::SetPosition(int Value) {
  FTrackBar->SetPosition(Value);
  // An unchanged position raises no change, yet the edit must show it.
  UpdateEditFromTrackBar();
}

std::string TTrackBarEdit::GetEditText() const { return FEdit->text().toStdString(); }
// Works like typing: FUpdatingEdit is off, so the new text is parsed and moves the bar.
void TTrackBarEdit::SetEditText(const std::string& Value) { FEdit->setText(QString::fromStdString(Value)); }

QColor TTrackBarEdit::GetEditColor() const { return FEdit->palette().color(QPalette::Base); }

void TTrackBarEdit::SetEditColor(const QColor& Value) {
  QPalette p = FEdit->palette();
  p.setColor(QPalette::Base, Value);
  FEdit->setPalette(p);
}

int TTrackBarEdit::GetEditWidth() const { return FEdit->width(); }

// The edit's right edge stays put and the bar takes up the difference. From 30 to 40, delta is
// -10: the bar shrinks from 76 to 66, its right margin grows from 40 to 50, and the edit moves
// from 86 to 76.
void TTrackBarEdit::SetEditWidth(int Value) {
  const int delta = FEdit->width() - Value;
  FTrackBar->resize(FTrackBar->width() + delta, FTrackBar->height());
  FTrackBarRightMargin -= delta;
  FEdit->setGeometry(FEdit->x() + delta, FEdit->y(), Value, FEdit->height());
}

void TTrackBarEdit::resizeEvent(QResizeEvent* Event) {
  TCustomTrackBarEdit::resizeEvent(Event);
  // The edit keeps its width and the bar takes the rest: at a panel width of 200 the edit starts
  // at 165 and the bar, from 5, is 155 wide.
  FEdit->setGeometry(width() - FEditRightMargin - FEdit->width(), 0, FEdit->width(), height());
  FTrackBar->setGeometry(FTrackBar->x(), 0, width() - FTrackBar->x() - FTrackBarRightMargin, height());
}

void TTrackBarEdit::SetColor(const QColor& Value) {
  SetPanelColor(Value);
  FTrackBar->Color = Value;
  FTrackBar->update();
}

QFont TTrackBarEdit::GetFont() const { return FEdit->font(); }
void TTrackBarEdit::SetFont(const QFont& Value) { FEdit->setFont(Value); }
bool TTrackBarEdit::GetTabStop() const { return FEdit->focusPolicy() & Qt::TabFocus; }
// ClickFocus lacks the TabFocus bit that GetTabStop tests, yet still lets a click into the edit.
void TTrackBarEdit::SetTabStop(bool Value) { FEdit->setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus); }

// The edit is never disabled (it stays readable and keeps its hint), so its
// read-only state is what tells whether the control is enabled.
bool TTrackBarEdit::GetEnabled() const { return !FEdit->isReadOnly(); }

// Colours come afresh from the application's palette, so a colour given through SetEditColor is
// lost here.
void TTrackBarEdit::SetEnabled(bool Value) {
  const QPalette app = QApplication::palette();
  QPalette p = FEdit->palette();
  p.setColor(QPalette::Base, Value ? app.color(QPalette::Base) : app.color(QPalette::Button));
  p.setColor(QPalette::Text, Value ? app.color(QPalette::Text) : app.color(QPalette::Disabled, QPalette::Text));
  FEdit->setPalette(p);
  FEdit->setReadOnly(!Value);
  FTrackBar->setEnabled(Value);
  FTrackBar->GutterColor = Value ? QColor(Qt::black) : QColor(Qt::gray);
  FTrackBar->TickColor = FTrackBar->GutterColor;
  FTrackBar->OpaqueThumb = Value;
  FTrackBar->update();
}

void TTrackBarEdit::SetEditMode(TTrackBarEditMode Value) {
  FEditMode = Value;
  UpdateEditFromTrackBar();
}

void TTrackBarEdit::UpdateEditFromTrackBar() {
  const int position = FTrackBar->GetPosition();
  std::string text;
  // The cast shows a negative position as its 32-bit pattern, -1 as FFFFFFFF. Custom mode without
  // a handler falls back to decimal.
  if (FEditMode == emHex)
    text = IntToHex(uint32_t(position), 1);
  else if (FEditMode == emCustom && OnGetCustomText)
    OnGetCustomText(this, position, text);
  else
    text = IntToStr(position);
  // setText emits textChanged before it returns; the flag keeps that from being parsed back into
  // the bar.
  FUpdatingEdit = true;
  FEdit->setText(QString::fromStdString(text));
  FUpdatingEdit = false;
}

void TTrackBarEdit::UpdateTrackBarFromEdit() {
  const std::string text = GetEditText();
  // Starts from the present position, so a custom handler that leaves it alone moves nothing.
  int32_t position = FTrackBar->GetPosition();
  try {
    if (FEditMode == emHex)
      position = HexToInt(text);
    else if (FEditMode == emCustom && OnSetCustomText)
      OnSetCustomText(this, text, position);
    else
      position = StrToInt(text);
  } catch (const Exception&) {
    return;  // a half-typed or foreign text leaves the bar where it is
  }
  // While this is set the edit is not rewritten, so a typed "07" is not turned into "7" under the
  // user's cursor.
  FUpdatingTrackBar = true;
  FTrackBar->SetPosition(position);
  FUpdatingTrackBar = false;
  // The bar clamps: with a maximum of 100, a typed 250 leaves it at 100 and the edit is corrected
  // to match.
  if (FTrackBar->GetPosition() != position) UpdateEditFromTrackBar();
}

void TTrackBarEdit::OnInternalEditChange() {
  if (!FUpdatingEdit) UpdateTrackBarFromEdit();
}

void TTrackBarEdit::OnInternalTrackBarChange() {
  // The edit is brought up to date before Change(), so listeners read a text that fits the new
  // position.
  if (!FUpdatingTrackBar) UpdateEditFromTrackBar();
  Change();
}

void TTrackBarEdit::OnInternalEditExit() {
  UpdateEditFromTrackBar();
  emit Exited();
}

void TTrackBarEdit::OnInternalTrackbarExit() { emit Exited(); }

void TTrackBarEdit::Change() {
  emit Changed();
  if (OnChange) OnChange(this);
}

bool TTrackBarEdit::eventFilter(QObject* Watched, QEvent* Event) {
  // Only looks on: the event still goes to the edit, which needs it to end its own focus state.
  if (Watched == FEdit && Event->type() == QEvent::FocusOut) OnInternalEditExit();
  return TCustomTrackBarEdit::eventFilter(Watched, Event);
}
