/*
 * Draws a bar whose value is set by code, keys or mouse, and tells its owner of changes. Those
 * paths meet in SetPosition, which clamps, stores, repaints and then calls Changed(), so listeners
 * read the new value. Painting and PositionAt share one pixel layout, one turning values into
 * pixels and the other pixels into values, and must be changed together. The derived bars alter
 * only how keys are read and how a click takes the focus.
 */
#include "TTrackBarEx.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TVrTrackBar::TVrTrackBar(QWidget* Parent) : QWidget(Parent) { setFocusPolicy(Qt::StrongFocus); }

void TVrTrackBar::SetMinValue(int Value) {
  FMinValue = Value;
  // Drags the maximum along so that the range is never inverted, which std::clamp requires.
  // Setting 20 on a range of 0 to 10 gives 20 to 20 and moves the position to 20, with a change
  // notice.
  if (FMaxValue < FMinValue) FMaxValue = FMinValue;
  SetPosition(FPosition);
  update();
}

void TVrTrackBar::SetMaxValue(int Value) {
  FMaxValue = Value;
  if (FMinValue > FMaxValue) FMinValue = FMaxValue;
  SetPosition(FPosition);
  update();
}

void TVrTrackBar::SetPosition(int Value) {
  Value = std::clamp(Value, FMinValue, FMaxValue);
  // Stops repeated notices, and ends the loop when a listener sets the same value again.
  if (Value == FPosition) return;
  FPosition = Value;
  update();
  Changed();
}

void TVrTrackBar::Changed() {
  if (OnChange) OnChange(this);
}

void TVrTrackBar::SetOrientation(TVrOrientation Value) {
  FOrientation = Value;
  update();
}

void TVrTrackBar::SetStyle(TVrTrackBarStyle Value) {
  FStyle = Value;
  update();
}

void TVrTrackBar::SetFrequency(int Value) {
  // The tick loop in paintEvent advances by this amount, so zero or less would never get to the
  // end.
  FFrequency = std::max(1, Value);
  update();
}

bool TVrTrackBar::GetTabStop() const { return focusPolicy() & Qt::TabFocus; }

// Without a tab stop the bar is still focused by code (and by a click in the
// special bar), never by Tab.
void TVrTrackBar::SetTabStop(bool Value) { setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus); }

QSize TVrTrackBar::sizeHint() const { return FOrientation == voHorizontal ? QSize(100, 21) : QSize(21, 100); }

void TVrTrackBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (Color.isValid()) p.fillRect(rect(), Color);
  const bool horizontal = FOrientation == voHorizontal;
  // The 8 leaves 4 pixels at each end for half of the 7-pixel thumb. A width of 76 with
  // ScaleOffset 2 and no border gives a length of 64, starting at 6.
  const int length = (horizontal ? width() : height()) - 2 * (ScaleOffset + BorderWidth) - 8;
  const int across = horizontal ? height() : width();
  const int start = ScaleOffset + BorderWidth + 4;
  // Maps a value to a pixel along the bar. With that length of 64 and a range of 0 to 100, 25 lies
  // at 6 + 16 = 22, or at 54 when reversed. The 64-bit product avoids overflow, and a span of at
  // least 1 avoids dividing by zero when the range is a single value.
  const auto at = [&](int value) {
    const int span = std::max(1, FMaxValue - FMinValue);
    int offset = int(int64_t(value - FMinValue) * std::max(0, length) / span);
    const bool reversed = horizontal ? FStyle == tsTopRight : FStyle == tsBottomLeft;
    return reversed ? start + length - offset : start + offset;
  };
  const QColor gutter = isEnabled() ? GutterColor : QColor(Qt::gray);
  const QColor ticks = isEnabled() ? TickColor : QColor(Qt::gray);
  const int mid = across / 2;
  p.setPen(gutter);
  if (horizontal)
    p.drawRect(start, mid - GutterWidth / 2, std::max(0, length), GutterWidth);
  else
    p.drawRect(mid - GutterWidth / 2, start, GutterWidth, std::max(0, length));
  p.setPen(ticks);
  for (int v = FMinValue; v <= FMaxValue; v += FFrequency) {
    const int x = at(v);
    if (horizontal)
      p.drawLine(x, across - 3, x, across - 1);
    else
      p.drawLine(across - 3, x, across - 1, x);
    // Leaves before v is stepped past the maximum, which could overflow near the top of int. With
    // 0 to 100 by 30, the ticks are 0, 30, 60 and 90.
    if (FMaxValue - v < FFrequency) break;
  }
  const int thumb = at(FPosition);
  const QRect r = horizontal ? QRect(thumb - 3, 1, 7, across - 5) : QRect(1, thumb - 3, across - 5, 7);
  // Without the fill only an outline is drawn and the gutter shows through.
  if (OpaqueThumb) p.fillRect(r, palette().button());
  p.setPen(palette().color(QPalette::WindowText));
  p.drawRect(r);
  if (hasFocus()) {
    p.setPen(Qt::DotLine);
    // The extra -1 keeps the outline inside the widget at offset 0; an offset of -1 draws it one
    // pixel further in on each side.
    p.drawRect(rect().adjusted(-FocusOffset, -FocusOffset, FocusOffset - 1, FocusOffset - 1));
  }
}

void TVrTrackBar::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
      SetPosition(FPosition - 1);
      break;
    case Qt::Key_Right:
    case Qt::Key_Up:
      SetPosition(FPosition + 1);
      break;
    case Qt::Key_PageUp:
      SetPosition(FPosition + FFrequency);
      break;
    case Qt::Key_PageDown:
      SetPosition(FPosition - FFrequency);
      break;
    case Qt::Key_Home:
      SetPosition(FMinValue);
      break;
    case Qt::Key_End:
      SetPosition(FMaxValue);
      break;
    default:
      // The base class ignores the key, which lets the parent have it, so accept() below must be
      // skipped.
      QWidget::keyPressEvent(Event);
      return;
  }
  Event->accept();
}

// The reverse of the mapping in paintEvent, rounded to the nearest value by adding half the
// length. At length 64 and a range of 0 to 100, one pixel past the start gives (100 + 32) / 64 =
// 2. Points beyond the ends give values outside the range, which SetPosition clamps.
int TVrTrackBar::PositionAt(const QPoint& Point) const {
  const bool horizontal = FOrientation == voHorizontal;
  const int length = std::max(1, (horizontal ? width() : height()) - 2 * (ScaleOffset + BorderWidth) - 8);
  int offset = (horizontal ? Point.x() : Point.y()) - (ScaleOffset + BorderWidth + 4);
  const bool reversed = horizontal ? FStyle == tsTopRight : FStyle == tsBottomLeft;
  if (reversed) offset = length - offset;
  const int span = FMaxValue - FMinValue;
  return FMinValue + int((int64_t(offset) * span + length / 2) / length);
}

void TVrTrackBar::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) SetPosition(PositionAt(Event->position().toPoint()));
  QWidget::mousePressEvent(Event);
}

void TVrTrackBar::mouseMoveEvent(QMouseEvent* Event) {
  // A move event carries no button() of its own; buttons() tells what is held down.
  if (Event->buttons() & Qt::LeftButton) SetPosition(PositionAt(Event->position().toPoint()));
  QWidget::mouseMoveEvent(Event);
}

void TVrTrackBar::focusOutEvent(QFocusEvent* Event) {
  QWidget::focusOutEvent(Event);
  // Wipes the dotted focus frame.
  update();
  emit Exited();
}

// ---------------------------------------------------------------------------

TTrackBarEx::TTrackBarEx(QWidget* Parent) : TVrTrackBar(Parent) {}

void TTrackBarEx::keyPressEvent(QKeyEvent* Event) {
  if (!KeyHandling) return TVrTrackBar::keyPressEvent(Event);
  // Other modifiers, such as the keypad's, are masked out, so keypad arrows count as plain ones.
  const Qt::KeyboardModifiers mods =
      Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // Ctrl reaches the plain bar's keys: the copy has no modifiers, so Ctrl+PageUp moves by the tick
  // frequency. Its accepted state is carried back to the real event.
  if (mods == Qt::ControlModifier) {
    QKeyEvent plain(Event->type(), Event->key(), Qt::NoModifier, Event->text());
    TVrTrackBar::keyPressEvent(&plain);
    Event->setAccepted(plain.isAccepted());
    return;
  }
  if (mods != Qt::NoModifier) return;

  // Makes the thumb follow the arrow. On a horizontal tsTopRight bar the maximum is at the left,
  // so Left gives position - (-1), one more.
  const int step = GetStyle() == tsTopRight ? -1 : 1;
  const bool horizontal = GetOrientation() == voHorizontal;
  const int key = Event->key();
  if (horizontal) {
    switch (key) {
      case Qt::Key_Left: SetPosition(GetPosition() - step); break;
      case Qt::Key_Right: SetPosition(GetPosition() + step); break;
      case Qt::Key_Home: SetPosition(GetMinValue()); break;
      case Qt::Key_End: SetPosition(GetMaxValue()); break;
      // Arrows across the bar act like Tab and Shift+Tab.
      case Qt::Key_Down: focusNextPrevChild(true); break;
      case Qt::Key_Up: focusNextPrevChild(false); break;
      default: return;
    }
  } else {
    switch (key) {
      case Qt::Key_Up: SetPosition(GetPosition() + step); break;
      case Qt::Key_Down: SetPosition(GetPosition() - step); break;
      case Qt::Key_PageUp:
      case Qt::Key_Home: SetPosition(GetMaxValue()); break;
      case Qt::Key_PageDown:
      case Qt::Key_End: SetPosition(GetMinValue()); break;
      case Qt::Key_Right: focusNextPrevChild(true); break;
      case Qt::Key_Left: focusNextPrevChild(false); break;
      default: return;
    }
  }
  Event->accept();
}

// ---------------------------------------------------------------------------

void TSpecialVRTrackBar::mousePressEvent(QMouseEvent* Event) {
  // Taken before the value moves, so the widget losing the focus finishes its exit work while the
  // bar still has its old position.
  if (Event->button() == Qt::LeftButton) setFocus(Qt::MouseFocusReason);
  TTrackBarEx::mousePressEvent(Event);
}
