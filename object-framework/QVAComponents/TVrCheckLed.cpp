/*
 * Paints a round lamp and toggles it by a left click or the space bar. Both go through SetChecked,
 * which repaints and calls OnChange only on a real change; FPressed carries a press over to its
 * release.
 */
#include "TVrCheckLed.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TVrCheckLed::TVrCheckLed(QWidget* Parent) : QWidget(Parent) {
  setFocusPolicy(Qt::StrongFocus);
  resize(sizeHint());
}

void TVrCheckLed::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  update();
  Changed();
}

void TVrCheckLed::Changed() {
  if (OnChange) OnChange(this);
}

void TVrCheckLed::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Leaves a pixel around the lamp: 17 by 17 gives a circle of 15 at (1, 1).
  const int d = std::min(width(), height()) - 2;
  const QRect lamp((width() - d) / 2, (height() - d) / 2, d, d);
  QColor c = FChecked ? ColorOn : ColorOff;
  if (!isEnabled()) c = c.darker(150);
  p.setBrush(c);
  p.setPen(palette().color(QPalette::Shadow));
  p.drawEllipse(lamp);
  if (hasFocus()) {
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::DotLine);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void TVrCheckLed::mousePressEvent(QMouseEvent* Event) {
  // Pressing another button in between drops a pending left click.
  FPressed = Event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(Event);
}

void TVrCheckLed::mouseReleaseEvent(QMouseEvent* Event) {
  const bool click = FPressed && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint());
  FPressed = false;
  if (click) SetChecked(!FChecked);
  QWidget::mouseReleaseEvent(Event);
}

void TVrCheckLed::keyPressEvent(QKeyEvent* Event) {
  // Space with Shift, Ctrl or Alt is left to the base class.
  if (Event->key() == Qt::Key_Space && Event->modifiers() == Qt::NoModifier) {
    SetChecked(!FChecked);
    Event->accept();
    return;
  }
  QWidget::keyPressEvent(Event);
}

void TVrCheckLed::focusOutEvent(QFocusEvent* Event) {
  QWidget::focusOutEvent(Event);
  update();
  emit Exited();
}
