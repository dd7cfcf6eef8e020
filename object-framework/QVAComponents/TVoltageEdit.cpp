#include "TVoltageEdit.h"

#include <QColor>
#include <QLabel>
#include <cmath>
#include <limits>

#include "TVrNum.h"

double TVoltageEdit::GetValue() const { return IntegerDisplay->GetValue() + DecimalDisplay->GetValue() / 10.0; }

void TVoltageEdit::SetValue(double Value) {
  // A value no display can show (not a number, or beyond any count of volts)
  // leaves the displays as they were.
  if (!std::isfinite(Value) || std::fabs(Value) >= double(std::numeric_limits<int>::max())) return;
  // Rounded to tenths once, then split: 23.96 shows 24 and 0, never 23 and a
  // tenths digit of 10. Halves go to the even neighbour.
  const long long tenths = std::llrint(Value * 10);
  const long long volts = tenths / 10;
  IntegerDisplay->SetValue(int(volts));
  DecimalDisplay->SetValue(int(tenths - volts * 10));
  const bool outside = !(Value >= MinVoltage) || Value > MaxVoltage;
  const QColor high = outside ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0xFF, 0x00);
  const QColor low = outside ? QColor(0x70, 0x00, 0x00) : QColor(0x00, 0x50, 0x00);
  IntegerDisplay->SetPalette(high, low);
  DecimalDisplay->SetPalette(high, low);
  if (Dot) {
    QPalette p = Dot->palette();
    p.setColor(QPalette::WindowText, outside ? QColor(Qt::red) : QColor(0x00, 0xFF, 0x00));
    Dot->setPalette(p);
  }
}
