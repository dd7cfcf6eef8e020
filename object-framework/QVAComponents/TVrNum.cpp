/*
 * Shows an integer on an LCD widget and recolours its segments through the palette.
 */
#include "TVrNum.h"

TVrNum::TVrNum(QWidget* Parent, int Digits) : QLCDNumber(Digits, Parent) {
  setSegmentStyle(QLCDNumber::Flat);
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  SetPalette(FHigh, FLow);
  SetValue(0);
}

void TVrNum::SetValue(int Value) {
  // Kept apart from the display, so GetValue() returns the number even when it has too many digits
  // to show.
  FValue = Value;
  display(Value);
}

void TVrNum::SetPalette(const QColor& High, const QColor& Low) {
  FHigh = High;
  FLow = Low;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, High);
  p.setColor(QPalette::Light, High);
  p.setColor(QPalette::Dark, Low);
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
}
