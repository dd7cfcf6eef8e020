// An editable polyline on a 255 by 255 grid: Shift-click adds a point,
// Ctrl-click removes the selected one, a drag moves it between its
// neighbours. The points and their rules live in TLineGraphPoints (plain,
// testable without a screen); TLineGraph paints them and handles the mouse.
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TLineEditAxis;

using TGraphPoint = std::pair<int, int>;

class TLineGraphPoints {
public:
  int Count() const { return static_cast<int>(Points.size()); }
  // x held to 1..255, kept in order of x; a point at an x already held is not added.
  bool SetData(int X, int Y);
  // The default curve (1,255) (127,127) (255,1), mirrored when not monotonic.
  void DoInit();
  // Every y becomes 255 - y.
  void SwapList();
  // "x y " for each point.
  std::string AsString() const;
  // Point Index moved to (X, Y), kept strictly between its neighbours.
  TGraphPoint Limited(int Index, int X, int Y) const;
  // The point nearest the mouse in x, -1 for none.
  int Nearest(int X) const;
  void Remove(int Index);

  std::vector<TGraphPoint> Points;
  bool Monotonic = true;
  int MaxValue = 255;
  int MinValue = 1;
};

class TLineGraph : public QWidget {
  Q_OBJECT
public:
  explicit TLineGraph(QWidget* Parent = nullptr);

  // The sound of a refused addition (the graph is full); replaceable for tests.
  static std::function<void()>& Beep();

  const TLineGraphPoints& GraphPoints() const { return FPoints; }
  int Count() const { return FPoints.Count(); }
  void Init();
  void Clear();
  void SetData(int X, int Y) { FPoints.SetData(X, Y); }
  void Refresh() { update(); }
  std::string AsString() const { return FPoints.AsString(); }
  void SwapList();
  int Selected() const { return FSelected; }

  bool Monotonic() const { return FPoints.Monotonic; }
  void SetMonotonic(bool Value);
  int MaxPoints() const { return FMaxPoints; }
  void SetMaxPoints(int Value) { FMaxPoints = Value; }
  double XScaleFactor() const { return FXScaleFactor; }
  void SetXScaleFactor(double Value) { FXScaleFactor = Value; }
  double YScaleFactor() const { return FYScaleFactor; }
  void SetYScaleFactor(double Value);
  int Range() const { return FRange; }
  void SetRange(int Value);
  int MinY() const { return FMinY; }
  void SetMinY(int Value);
  int MaxY() const { return FMaxY; }
  void SetMaxY(int Value);
  bool ShowValue() const { return FShowValue; }
  void SetGrid(bool Value) {
    FGrid = Value;
    update();
  }
  void SetXAxis(TLineEditAxis* Axis);
  void SetYAxis(TLineEditAxis* Axis);
  TLineEditAxis* XAxis() const { return FXAxis; }
  TLineEditAxis* YAxis() const { return FYAxis; }
  void SetBackGroundColor(const QColor& Value);
  QColor BackGroundColor() const { return FBackGroundColor; }
  QColor LineColor() const { return FLineColor; }
  QColor PointColor() const { return FPointColor; }
  QColor GridColor() const { return FGridColor; }

  int ScreenX(int X) const { return X * width() / 255; }
  int ScreenY(int Y) const { return height() - Y * height() / 255; }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

  TLineGraphPoints FPoints;
  double FXScaleFactor = 500;
  double FYScaleFactor = 1;

private:
  int GraphX(int ScreenX) const { return width() > 0 ? ScreenX * 255 / width() : 0; }
  int GraphY(int ScreenY) const { return height() > 0 ? 255 - ScreenY * 255 / height() : 0; }

  int FSelected = -1;
  bool FDragging = false;
  bool FShowValue = false;
  bool FGrid = true;
  int FMaxPoints = 127;
  int FRange = 0;
  int FMinY = 0;
  int FMaxY = 500;
  TLineEditAxis* FXAxis = nullptr;
  TLineEditAxis* FYAxis = nullptr;
  QColor FBackGroundColor = QColor(0xFF, 0xFF, 0x80);
  QColor FLineColor = QColor(0, 0, 0xFF);
  QColor FPointColor = QColor(0xFF, 0, 0);
  QColor FGridColor = QColor(0, 0xFF, 0xFF);
};
