/*
 * Provides the status lamps of the output screens and the legend entries that explain their
 * colours. A lamp starts in the button face colour; Light gives it a colour and checks it, Unlight
 * undoes both, and mouse presses do not switch it.
 */
#include "QVA_OutputStatusLEDs.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

namespace OutputStatusColour {
QColor Green() { return QColor(0, 255, 0); }
QColor Orange() { return QColor(255, 170, 0); }
QColor Grey() { return QColor(128, 128, 128); }
QColor Red() { return QColor(255, 0, 0); }
QColor Yellow() { return QColor(255, 255, 0); }
QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }
}  // namespace OutputStatusColour

// The caption is a child of Parent, not of the lamp, so hiding or moving the lamp leaves it where
// it is.
TStatusLED::TStatusLED(QWidget* Parent, const QString& Name, const QString& CaptionText, int X, int Y,
                       bool CaptionBelow)
    : TVrCheckLed(Parent) {
  setObjectName(Name);
  setGeometry(X, Y, 17, 17);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(CaptionText);
  ColorOn = OutputStatusColour::ButtonFace();
  ColorOff = OutputStatusColour::ButtonFace();
  FCaption = new QLabel(CaptionText, Parent);
  FCaption->setObjectName(Name + "Caption");
  FCaption->adjustSize();
  // Below, the caption is centred on the 17-pixel lamp: a 37-pixel text starts 10 pixels left of
  // X.
  if (CaptionBelow)
    FCaption->move(X + (17 - FCaption->width()) / 2, Y + 19);
  else
    FCaption->move(X + 22, Y + 1);
}

void TStatusLED::Light(const QColor& Colour) {
  ColorOn = Colour;
  SetChecked(true);
  update();
}

void TStatusLED::Unlight() {
  ColorOn = OutputStatusColour::ButtonFace();
  SetChecked(false);
  update();
}

// Ignored events pass on to the parent widget.
void TStatusLED::mousePressEvent(QMouseEvent* Event) { Event->ignore(); }
void TStatusLED::mouseReleaseEvent(QMouseEvent* Event) { Event->ignore(); }
// Calls QWidget's handler directly, bypassing the one of the check LED.
void TStatusLED::keyPressEvent(QKeyEvent* Event) { QWidget::keyPressEvent(Event); }

void TLegendEntry::SetHint(const QString& Hint) {
  for (QWidget* w : {First, Second, static_cast<QWidget*>(Label)})
    if (w) w->setToolTip(Hint);
}

TLegendEntry AddLegendEntry(QWidget* Parent, const QString& Text, const QColor& First, const QColor& Second, int X,
                            int Y) {
  auto swatch = [&](const QColor& Colour, int At) {
    auto* s = new QFrame(Parent);
    s->setFrameShape(QFrame::Box);
    s->setGeometry(At, Y + 2, 12, 12);
    s->setAutoFillBackground(true);
    QPalette p = s->palette();
    p.setColor(QPalette::Window, Colour);
    s->setPalette(p);
    return s;
  };
  TLegendEntry e;
  e.First = swatch(First, X);
  // Equal colours give a single swatch; the text stays at X + 32 either way, so entries line up.
  if (Second != First) e.Second = swatch(Second, X + 14);
  e.Label = new QLabel(Text, Parent);
  e.Label->move(X + 32, Y);
  e.Label->adjustSize();
  return e;
}
