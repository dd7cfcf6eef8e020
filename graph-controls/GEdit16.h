// A row of vertical bars whose heights the user sets by dragging them: the
// values, their limits and the neighbour rules live in TGraphicEditValues
// (plain, testable without a screen); TGraphicEdit paints them and turns
// the mouse into changes.
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// How a dragged bar treats its neighbours: ignores them, stops at them, or
// pushes them along.
enum TNeighbourStyle { nbNone, nbBound, nbDrag };

class TGraphicEditValues {
public:
  int Count() const { return static_cast<int>(Values.size()); }
  // Removes columns from the end or appends columns of 10.
  void SetCount(int Count);
  // 0 for a column that does not exist.
  int GetData(int Column) const;
  // Appends columns of 0 up to Column when it lies beyond the end; true when the value changed.
  bool InternalSetData(int Column, int Value);
  // The same, the value first held to MinValue + Hysteresis .. MaxValue - Hysteresis.
  bool InternalSetDataLimited(int Column, int Value);
  // Stores the limited value, then pushes the neighbour it passed along.
  void InternalSetDataDrag(int Column, int Value, int Depth = 0);
  // A drag of Column to the raw value Raw, by the neighbour style; true when a value changed.
  bool SetNewValue(int Column, int Raw);
  // The bounds a dragged bar keeps under nbBound.
  void Bounds(int Column, int& Lower, int& Upper) const;
  // The first value becomes the last and so on.
  void Reverse();

  // The value shown for a raw value, and the legend's ends.
  int ShownValue(int Raw) const;
  int MaxValueAdjusted() const;
  int MinValueAdjusted() const { return MinValue + MinValueOffset; }

  // Geometry of a control Width x Height pixels with a legend LegendWidth wide.
  int ColumnWidth(int Width, int LegendWidth) const;
  int ColumnIndex(int X, int Width, int LegendWidth) const;
  int ColumnLeft(int Column, int Width, int LegendWidth) const;
  int ColumnRight(int Column, int Width, int LegendWidth) const;
  int ColumnTop(int Raw, int Height) const;
  int RawOfY(int Y, int Height) const;

  std::vector<int> Values;
  int MaxValue = 100;
  int MinValue = 0;
  int Hysteresis = 0;
  bool Monotonic = false;
  TNeighbourStyle NeighbourStyle = nbBound;
  double MaxValueMultiplier = 1;
  int MinValueOffset = 0;
  int MaxColWidth = 50;
};

class TGraphicEdit : public QWidget {
  Q_OBJECT
public:
  explicit TGraphicEdit(QWidget* Parent = nullptr);

  int GetData(int Column) const { return FValues.GetData(Column); }
  void SetData(int Column, int Value);
  int GetColumn() const { return FColumn; }
  void SetColumn(int Column) { FColumn = Column; }
  int Count() const { return FValues.Count(); }
  void SetCount(int Count);
  const TGraphicEditValues& Values() const { return FValues; }

  int MaxValue() const { return FValues.MaxValue; }
  void SetMaxValue(int Value);
  int MinValue() const { return FValues.MinValue; }
  void SetMinValue(int Value);
  bool Monotonic() const { return FValues.Monotonic; }
  void SetMonotonic(bool Value);
  int Hysteresis() const { return FValues.Hysteresis; }
  void SetHysteresis(int Value);
  double MaxValueMultiplier() const { return FValues.MaxValueMultiplier; }
  void SetMaxValueMultiplier(double Value);
  int MinValueOffset() const { return FValues.MinValueOffset; }
  void SetMinValueOffset(int Value);
  TNeighbourStyle NeighbourStyle() const { return FValues.NeighbourStyle; }
  void SetNeighbourStyle(TNeighbourStyle Value) { FValues.NeighbourStyle = Value; }
  void SetMaxColWidth(int Value);
  bool ShowLevel() const { return FShowLevel; }
  void SetShowLevel(bool Value);
  int Level() const { return FLevel; }
  void SetLevel(int Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool DirectLevel() const { return FDirectLevel; }
  void SetDirectLevel(bool Value);
  QString UnitType() const { return FUnitType; }
  void SetUnitType(const QString& Value);
  QColor BackBrush() const { return FBackBrush; }
  void SetBackBrush(const QColor& Value);
  void SetColumnBrushColor(const QColor& Value);
  void SetSelectColumnColor(const QColor& Value);

  // The legend's width as the last paint drew it.
  int LegendWidth() const;

  std::function<void(TGraphicEdit* Sender)> OnColChange;
  std::function<void(TGraphicEdit* Sender)> OnNewCol;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  QString Legend(int Value) const;
  void DrawValueLine(class QPainter& Painter);

  TGraphicEditValues FValues;
  int FColumn = 0;
  int FMouseColumn = 0;
  bool FDragging = false;
  bool FMoved = false;
  int FPressValue = 0;
  int FPressY = 0;
  bool FShowLevel = false;
  int FLevel = 0;
  bool FReadOnly = false;
  bool FDirectLevel = false;
  QString FUnitType;
  QColor FBackBrush = QColor(0, 0, 255);
  QColor FColumnBrushColor = QColor(0xC0, 0xC0, 0xC0);
  QColor FSelectColumnColor = QColor(0, 0xFF, 0xFF);
};
