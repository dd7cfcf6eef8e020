// A ruler drawn beside a line graph for its X or Y axis: a frame, nine
// ticks and their values.
#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

enum TAxisType { atNone = 0, atXAxis = 1, atYAxis = 2 };

// The labels of the nine ticks, from the first to the ninth: the X axis
// spreads MinX..MaxX as "%0.0f", the Y axis MinY..MaxY in whole tenths.
QStringList XAxisLabels(double MinX, double MaxX);
QStringList YAxisLabels(int MinY, int MaxY);

class TLineEditAxis : public QWidget {
  Q_OBJECT
public:
  explicit TLineEditAxis(QWidget* Parent = nullptr);

  TAxisType AxisType() const { return FAxisType; }
  void SetAxisType(TAxisType Value);
  int Range() const { return FRange; }
  void SetRange(int Value);
  double MinX() const { return FMinX; }
  void SetMinX(double Value);
  double MaxX() const { return FMaxX; }
  void SetMaxX(double Value);
  int MinY() const { return FMinY; }
  int MaxY() const { return FMaxY; }
  void SetMinY(int Value);
  void SetMaxY(int Value);
  void SetBackGroundColor(const QColor& Value);
  void SetGridColor(const QColor& Value);
  void Refresh() { update(); }

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  TAxisType FAxisType = atNone;
  int FRange = 500;
  double FMinX = 0;
  double FMaxX = 0;
  int FMinY = 0;
  int FMaxY = 0;
  QColor FBackGroundColor = QColor(0, 0xFF, 0xFF);
  QColor FGridColor = QColor(0, 0xFF, 0xFF);
};
