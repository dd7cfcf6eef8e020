/*
 * Keeps a curve as points ordered by x, paints it and lets the mouse edit it. A mouse position
 * becomes a grid position through GraphX and GraphY, Nearest finds the point it belongs to,
 * Limited confines the new place, and paintEvent turns the grid back into pixels with ScreenX and
 * ScreenY. A left press sets FSelected and FDragging, which the move and release handlers depend
 * on. Attached rulers are optional and follow the graph through its setters.
 */
#include "LineGph.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "Laxis.h"

// ---------------------------------------------------------------------------
// Points

bool TLineGraphPoints::SetData(int X, int Y) {
  X = std::clamp(X, 1, 255);
  // The first point at or right of X is both the place to insert before and the only one that can
  // already hold X; end() means X goes last.
  auto at = std::find_if(Points.begin(), Points.end(), [X](const TGraphPoint& p) { return p.first >= X; });
  if (at != Points.end() && at->first == X) return false;
  Points.insert(at, {X, Y});
  return true;
}

void TLineGraphPoints::DoInit() {
  Points.clear();
  MaxValue = 255;
  MinValue = 1;
  SetData(1, 255);
  SetData(127, 127);
  SetData(255, 1);
  if (!Monotonic) SwapList();
}

void TLineGraphPoints::SwapList() {
  for (TGraphPoint& p : Points) p.second = 255 - p.second;
}

std::string TLineGraphPoints::AsString() const {
  std::string out;
  for (const TGraphPoint& p : Points) out += std::to_string(p.first) + " " + std::to_string(p.second) + " ";
  return out;
}

// Only works out the place; the caller stores it. The neighbour limits come after the grid limits.
// With neighbours (20, 30) and (255, 5) in the monotonic case, a request for (10, 0) gives x 20 +
// 1 = 21 and y 5 + 1 = 6.
TGraphPoint TLineGraphPoints::Limited(int Index, int X, int Y) const {
  if (X > 254) X = 255;
  if (X <= 0) X = 1;
  if (Y > 254) Y = 255;
  if (Y < 0) Y = 0;
  const bool hasPrevious = Index > 0;
  const bool hasNext = Index + 1 < Count();
  if (hasPrevious && X <= Points[static_cast<size_t>(Index - 1)].first) X = Points[static_cast<size_t>(Index - 1)].first + 1;
  if (hasNext && X >= Points[static_cast<size_t>(Index + 1)].first) X = Points[static_cast<size_t>(Index + 1)].first - 1;
  if (Monotonic) {
    if (hasPrevious && Y >= Points[static_cast<size_t>(Index - 1)].second) Y = Points[static_cast<size_t>(Index - 1)].second - 1;
    if (hasNext && Y <= Points[static_cast<size_t>(Index + 1)].second) Y = Points[static_cast<size_t>(Index + 1)].second + 1;
  } else {
    if (hasPrevious && Y <= Points[static_cast<size_t>(Index - 1)].second) Y = Points[static_cast<size_t>(Index - 1)].second + 1;
    if (hasNext && Y >= Points[static_cast<size_t>(Index + 1)].second) Y = Points[static_cast<size_t>(Index + 1)].second - 1;
  }
  return {std::clamp(X, 1, 255), Y};
}

// Left of the first x the first point is taken, but right of a single point the result is -1.
// Between points at 20 and 50, 35 is 15 from both and goes left, while 36 goes right.
int TLineGraphPoints::Nearest(int X) const {
  if (Points.empty()) return -1;
  if (X < Points.front().first) return 0;
  if (Count() >= 2 && X >= Points.back().first) return Count() - 1;
  for (int i = 0; i + 1 < Count(); ++i) {
    const int left = Points[static_cast<size_t>(i)].first, right = Points[static_cast<size_t>(i + 1)].first;
    if (X >= left && X < right) return X - left <= right - X ? i : i + 1;
  }
  return -1;
}

void TLineGraphPoints::Remove(int Index) {
  if (Index >= 0 && Index < Count()) Points.erase(Points.begin() + Index);
}

// ---------------------------------------------------------------------------
// The control

std::function<void()>& TLineGraph::Beep() {
  static std::function<void()> beep = [] { QApplication::beep(); };
  return beep;
}

TLineGraph::TLineGraph(QWidget* Parent) : QWidget(Parent) {
  resize(50, 50);
  setToolTip("Shift click to add a point,\rCtrl click to delete a point.");
  FPoints.DoInit();
}

// Monotonic keeps its value, so DoInit may build the mirrored curve. The selection is dropped
// because it is an index into the old points.
void TLineGraph::Init() {
  FPoints.DoInit();
  FXScaleFactor = 500;
  SetYScaleFactor(1);
  FSelected = -1;
  update();
}

void TLineGraph::Clear() {
  FPoints.Points.clear();
  FSelected = -1;
  update();
}

void TLineGraph::SwapList() {
  FPoints.SwapList();
  update();
}

// Mirroring is its own inverse, so without the early return, setting the same value again would
// turn the curve over while the flag stayed the same.
void TLineGraph::SetMonotonic(bool Value) {
  if (FPoints.Monotonic == Value) return;
  FPoints.Monotonic = Value;
  SwapList();
}

// SetYAxis hands over only colours and type, so limits set before the ruler was attached reach it
// here. The ruler's range is a whole number: 3.7 becomes 3.
void TLineGraph::SetYScaleFactor(double Value) {
  FYScaleFactor = Value;
  if (!FYAxis) return;
  FYAxis->SetMinY(FMinY);
  FYAxis->SetMaxY(FMaxY);
  FYAxis->SetRange(static_cast<int>(Value));
}

void TLineGraph::SetRange(int Value) {
  if (FRange == Value) return;
  FRange = Value;
  if (FXAxis) FXAxis->SetRange(Value);
}

void TLineGraph::SetMinY(int Value) {
  FMinY = Value;
  if (FYAxis) FYAxis->SetMinY(Value);
}

void TLineGraph::SetMaxY(int Value) {
  FMaxY = Value;
  if (FYAxis) FYAxis->SetMaxY(Value);
}

// The graph does not own the ruler: it must stay alive while attached, or be detached with null,
// after which the setters skip it.
void TLineGraph::SetXAxis(TLineEditAxis* Axis) {
  FXAxis = Axis;
  if (!Axis) return;
  Axis->SetBackGroundColor(FBackGroundColor);
  Axis->SetGridColor(FGridColor);
  Axis->SetAxisType(atXAxis);
}

void TLineGraph::SetYAxis(TLineEditAxis* Axis) {
  FYAxis = Axis;
  if (!Axis) return;
  Axis->SetBackGroundColor(FBackGroundColor);
  Axis->SetGridColor(FGridColor);
  Axis->SetAxisType(atYAxis);
}

void TLineGraph::SetBackGroundColor(const QColor& Value) {
  FBackGroundColor = Value;
  if (FXAxis) FXAxis->SetBackGroundColor(Value);
  if (FYAxis) FYAxis->SetBackGroundColor(Value);
}

void TLineGraph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width(), h = height();
  p.fillRect(rect(), FBackGroundColor);
  if (FGrid) {
    p.setPen(FGridColor);
    for (int i = 1; i <= 9; ++i) {
      p.drawLine(w / 10 * i, 0, w / 10 * i, h);
      p.drawLine(0, h - h / 10 * i, w, h - h / 10 * i);
    }
    if (FXAxis) p.drawLine(0, 0, w, 0);
    if (FYAxis) p.drawLine(w - 1, 0, w - 1, h);
  }
  if (FPoints.Count() < 2) return;
  const bool label = FShowValue && FSelected >= 0 && FSelected < FPoints.Count();
  if (label) {
    const int left = FSelected > 0 ? ScreenX(FPoints.Points[static_cast<size_t>(FSelected - 1)].first) : 0;
    const int right = FSelected + 1 < FPoints.Count() ? ScreenX(FPoints.Points[static_cast<size_t>(FSelected + 1)].first) : w;
    p.fillRect(QRect(QPoint(left, 0), QPoint(right, h)), QColor(0xC0, 0xC0, 0xC0));
  }
  p.setPen(QPen(FLineColor, 1));
  for (int i = 0; i + 1 < FPoints.Count(); ++i) {
    const TGraphPoint& a = FPoints.Points[static_cast<size_t>(i)];
    const TGraphPoint& b = FPoints.Points[static_cast<size_t>(i + 1)];
    p.drawLine(ScreenX(a.first), ScreenY(a.second), ScreenX(b.first), ScreenY(b.second));
  }
  for (const TGraphPoint& pt : FPoints.Points)
    p.fillRect(QRect(ScreenX(pt.first) - 2, ScreenY(pt.second) - 2, 5, 5), FPointColor);
  if (label) {
    const TGraphPoint& pt = FPoints.Points[static_cast<size_t>(FSelected)];
    const int sy = ScreenY(pt.second);
    // An x of 127 with a factor of 500 shows as 249. The test of h avoids dividing by a zero
    // height.
    const QString text = QString::asprintf("%0.0f , %0.0f", pt.first * FXScaleFactor / 255,
                                           h > 0 ? double(FMaxY - FMinY) / h * (h - sy) : 0.0);
    const QSize size = fontMetrics().size(0, text);
    int x = ScreenX(pt.first) + (ScreenX(pt.first) > w / 2 ? -10 - size.width() : 10);
    int y = sy - 25;
    // std::clamp needs an upper bound that is not below the lower one; the inner max ensures that
    // when the text is wider than the widget.
    x = std::clamp(x, 10, std::max(10, w - size.width() - 10));
    y = std::clamp(y, 10, std::max(10, h - size.height() - 10));
    p.fillRect(QRect(QPoint(x, y), size), Qt::yellow);
    p.setPen(Qt::black);
    p.drawText(QRect(QPoint(x, y), size), Qt::AlignCenter, text);
  }
}

void TLineGraph::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || FDragging) return;
  const QPoint at = Event->position().toPoint();
  if (Event->modifiers() & Qt::ShiftModifier) {
    if (FPoints.Count() >= FMaxPoints) {
      if (Beep()) Beep()();
      return;
    }
    // An empty graph gives -1, raised to 0 below, where Limited finds no neighbours and applies
    // only the grid limits.
    const int index = FPoints.Nearest(GraphX(at.x()));
    const TGraphPoint p = FPoints.Limited(std::max(index, 0), GraphX(at.x()), GraphY(at.y()));
    FPoints.SetData(p.first, p.second);
  }
  FDragging = true;
  // Searched after a possible addition, since inserting shifts the indexes; a Shift press can thus
  // go on as a drag of the new point.
  FSelected = FPoints.Nearest(GraphX(at.x()));
  // With nothing selected there is nothing to remove.
  if ((Event->modifiers() & Qt::ControlModifier) && FSelected >= 0) {
    FPoints.Remove(FSelected);
    // The index no longer names the removed point; -1 also makes the moves up to the release do
    // nothing.
    FSelected = -1;
  }
  update();
}

void TLineGraph::mouseMoveEvent(QMouseEvent* Event) {
  if (!FDragging || FSelected < 0 || FSelected >= FPoints.Count()) return;
  const QPoint at = Event->position().toPoint();
  // Limited keeps the x order, so the point can be overwritten in place and FSelected stays valid.
  FPoints.Points[static_cast<size_t>(FSelected)] = FPoints.Limited(FSelected, GraphX(at.x()), GraphY(at.y()));
  FShowValue = true;
  update();
}

void TLineGraph::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !FDragging) return;
  FDragging = false;
  FShowValue = false;
  update();
}
