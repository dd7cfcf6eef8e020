/*
 * Paints a glyph, or a plain framed face when there is none, and turns a left press and release
 * into OnClick. FPressed links the two mouse handlers and also shifts the glyph by a pixel.
 */
#include "TVrBitmapButton.h"

#include <QMouseEvent>
#include <QPainter>

TVrBitmapButton::TVrBitmapButton(QWidget* Parent) : QWidget(Parent) { resize(sizeHint()); }

void TVrBitmapButton::SetGlyph(const QPixmap& Value) {
  FGlyph = Value.copy();
  update();
}

QSize TVrBitmapButton::sizeHint() const { return FGlyph.isNull() ? QSize(75, 25) : FGlyph.size(); }

void TVrBitmapButton::Click() {
  if (OnClick) OnClick(this);
}

void TVrBitmapButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int shift = FPressed ? 1 : 0;
  if (!FGlyph.isNull()) {
    p.drawPixmap(shift, shift, FGlyph);
  } else {
    p.fillRect(rect(), palette().button());
    p.setPen(palette().color(QPalette::Shadow));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  // A translucent white veil makes the disabled state visible over glyph and plain face alike.
  if (!isEnabled()) p.fillRect(rect(), QColor(255, 255, 255, 96));
}

void TVrBitmapButton::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    FPressed = true;
    update();
  }
  QWidget::mousePressEvent(Event);
}

void TVrBitmapButton::mouseReleaseEvent(QMouseEvent* Event) {
  const bool click = FPressed && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint());
  // Cleared first, so OnClick sees the button released. The handler must not delete the button,
  // which is still used below.
  FPressed = false;
  update();
  if (click) Click();
  QWidget::mouseReleaseEvent(Event);
}
