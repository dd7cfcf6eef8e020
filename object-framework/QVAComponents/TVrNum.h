// A digit display of the instrument kind: lit segments in the palette's high
// colour, unlit ones in its low colour.
#pragma once

#include <QColor>
#include <QLCDNumber>

class TVrNum : public QLCDNumber {
  Q_OBJECT
public:
  explicit TVrNum(QWidget* Parent = nullptr, int Digits = 2);

  int GetValue() const { return FValue; }
  void SetValue(int Value);

  QColor GetPaletteHigh() const { return FHigh; }
  QColor GetPaletteLow() const { return FLow; }
  void SetPalette(const QColor& High, const QColor& Low);

private:
  int FValue = 0;
  QColor FHigh = QColor(0x00, 0xFF, 0x00);
  QColor FLow = QColor(0x00, 0x50, 0x00);
};
