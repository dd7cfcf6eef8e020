/*
 * Holds a row of bar values with their limits and lets the user drag them with the mouse. A press
 * picks the column and notes its value, moves turn the pointer height into a raw value that passes
 * through the neighbour rule, and the release reports a change. Painting and mouse handling use
 * the same geometry methods and legend width, so a click lands on the bar that is drawn there. Raw
 * values, not the scaled numbers of the legend, are what is stored and dragged.
 */
#include "GEdit16.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Used for columns added through SetCount; those that InternalSetData adds to fill a gap get 0.
constexpr int DefaultColumnValue = 10;
// A press that moves no more than this many pixels up or down is a click.
constexpr int ClickSlack = 3;

}  // namespace

// ---------------------------------------------------------------------------
// Values

void TGraphicEditValues::SetCount(int NewCount) {
  if (NewCount < 0) NewCount = 0;
  Values.resize(static_cast<size_t>(NewCount), DefaultColumnValue);
}

int TGraphicEditValues::GetData(int Column) const {
  return Column >= 0 && Column < Count() ? Values[static_cast<size_t>(Column)] : 0;
}

bool TGraphicEditValues::InternalSetData(int Column, int Value) {
  if (Column < 0) return false;
  if (Column >= Count()) {
    // Fills the gap first, so the push lands exactly at Column: with 2 columns and Column 4,
    // columns 2 and 3 become 0 and the value becomes column 4.
    Values.resize(static_cast<size_t>(Column), 0);
    Values.push_back(Value);
    return true;
  }
  int& held = Values[static_cast<size_t>(Column)];
  if (held == Value) return false;
  held = Value;
  return true;
}

bool TGraphicEditValues::InternalSetDataLimited(int Column, int Value) {
  // The upper limit is raised to the lower one if needed, because std::clamp requires them in
  // order. With 0 to 100 and a hysteresis of 5 the range is 5 to 95; with 60 it shrinks to 60
  // alone.
  return InternalSetData(Column, std::clamp(Value, MinValue + Hysteresis, std::max(MinValue + Hysteresis,
                                                                                   MaxValue - Hysteresis)));
}

// Works by recursion, one neighbour per step. With Monotonic and 10, 20, 30, dragging column 0 to
// 25 pushes column 1 to 26 and stops there, as 26 is below 30. At a limit the push can turn back:
// two columns dragged to 100, 100 end as 99, 100.
void TGraphicEditValues::InternalSetDataDrag(int Column, int Value, int Depth) {
  InternalSetDataLimited(Column, Value);
  // Each push moves one column further; more pushes than columns would only
  // bounce between the limits.
  if (Depth > 2 * Count()) return;
  // Read back because the limits may have changed the value, and the neighbours must be compared
  // with what was stored.
  const int v = GetData(Column);
  const bool last = Column >= Count() - 1;
  const bool first = Column == 0;
  if (Monotonic && !last && v >= GetData(Column + 1))
    InternalSetDataDrag(Column + 1, v + 1, Depth + 1);
  else if (Monotonic && !first && v <= GetData(Column - 1))
    InternalSetDataDrag(Column - 1, v - 1, Depth + 1);
  else if (!Monotonic && !last && v <= GetData(Column + 1))
    InternalSetDataDrag(Column + 1, v - 1, Depth + 1);
  else if (!Monotonic && !first && v >= GetData(Column - 1))
    InternalSetDataDrag(Column - 1, v + 1, Depth + 1);
}

// Neighbours must differ by at least 1, rising with Monotonic and falling without it. For 10, 20,
// 30 with Monotonic, column 1 may move from 11 to 29.
void TGraphicEditValues::Bounds(int Column, int& Lower, int& Upper) const {
  const int n = Count();
  const int top = MaxValue - Hysteresis;
  // A single column has no neighbour: it keeps the distance from both ends.
  if (n <= 1) {
    Lower = Hysteresis;
    Upper = top;
    return;
  }
  const bool first = Column == 0, last = Column == n - 1;
  if (Monotonic) {
    Lower = first ? Hysteresis : GetData(Column - 1) + 1;
    Upper = last ? top : GetData(Column + 1) - 1;
  } else {
    Lower = last ? Hysteresis : GetData(Column + 1) + 1;
    Upper = first ? top : GetData(Column - 1) - 1;
  }
}

bool TGraphicEditValues::SetNewValue(int Column, int Raw) {
  // The whole row is kept for comparison because a drag can change other columns too.
  const std::vector<int> before = Values;
  switch (NeighbourStyle) {
    case nbBound: {
      int lower = 0, upper = 0;
      Bounds(Column, lower, upper);
      // Neighbours less than two apart give a lower bound above the upper one. These two
      // comparisons remain defined in that case, which std::clamp would not be.
      if (Raw < lower)
        Raw = lower;
      else if (Raw > upper)
        Raw = upper;
      InternalSetData(Column, Raw);
      break;
    }
    case nbDrag:
      InternalSetDataDrag(Column, Raw);
      break;
    case nbNone:
      InternalSetData(Column, Raw);
      break;
  }
  return before != Values;
}

void TGraphicEditValues::Reverse() { std::reverse(Values.begin(), Values.end()); }

int TGraphicEditValues::ShownValue(int Raw) const {
  // Maps 0..MaxValue onto MinValue..MaxValue before scaling: with 20 to 100, raw 50 gives 20 + 50
  // * 80 / 100 = 60, and a multiplier of 0.5 shows 30. A MaxValue of 0 would divide by zero.
  const int calc = MaxValue == 0 ? MinValue : MinValue + Raw * (MaxValue - MinValue) / MaxValue;
  return static_cast<int>(std::nearbyint(calc * MaxValueMultiplier)) + MinValueOffset;
}

int TGraphicEditValues::MaxValueAdjusted() const {
  return static_cast<int>(std::nearbyint(MaxValue * MaxValueMultiplier)) + MinValueOffset;
}

// Whole pixels only: 300 wide with a legend of 40 and 8 columns gives 260 / 8 = 32, leaving 4
// pixels unused at the right.
int TGraphicEditValues::ColumnWidth(int Width, int LegendWidth) const {
  if (Count() == 0) return MaxColWidth;
  return std::min(MaxColWidth, (Width - LegendWidth) / Count());
}

int TGraphicEditValues::ColumnIndex(int X, int Width, int LegendWidth) const {
  // A narrow control can yield a column width of 0, so at least 1 is used for the division.
  // Positions beside the bars go to the nearest column; without columns the result is 0.
  const int w = std::max(1, ColumnWidth(Width, LegendWidth));
  return std::clamp((X - LegendWidth) / w, 0, std::max(0, Count() - 1));
}

// Together with ColumnRight this leaves a gap between bars: at a width of 32 and a legend of 40,
// column 2 covers 105 to 135 and column 3 starts at 137.
int TGraphicEditValues::ColumnLeft(int Column, int Width, int LegendWidth) const {
  return LegendWidth + ColumnWidth(Width, LegendWidth) * Column + 1;
}

int TGraphicEditValues::ColumnRight(int Column, int Width, int LegendWidth) const {
  return LegendWidth + ColumnWidth(Width, LegendWidth) * (Column + 1) - 1;
}

// Pixel rows count downwards, so 0 lies at Height and MaxValue at row 0. With a height of 200 and
// a maximum of 100, raw 25 is at row 150, and RawOfY turns 150 back into 25.
int TGraphicEditValues::ColumnTop(int Raw, int Height) const {
  return MaxValue == 0 ? Height : Height - Raw * Height / MaxValue;
}

int TGraphicEditValues::RawOfY(int Y, int Height) const {
  if (Height <= 0) return 0;
  // Y is clamped because a drag continues to report positions outside the control.
  return (Height - std::clamp(Y, 0, Height)) * MaxValue / Height;
}

// ---------------------------------------------------------------------------
// The control

TGraphicEdit::TGraphicEdit(QWidget* Parent) : QWidget(Parent) {
  resize(50, 50);
  // Moves are then reported without a pressed button too, which keeps FMouseColumn current.
  setMouseTracking(true);
}

// Goes past the limits and the neighbour style, which apply to dragging.
void TGraphicEdit::SetData(int Column, int Value) {
  if (FValues.InternalSetData(Column, Value)) update();
}

void TGraphicEdit::SetCount(int NewCount) {
  FValues.SetCount(NewCount);
  update();
}

void TGraphicEdit::SetMaxValue(int Value) {
  if (FValues.MaxValue == Value) return;
  // Only the scale changes; the stored raw values stay as they are.
  FValues.MaxValue = Value;
  update();
}

void TGraphicEdit::SetMinValue(int Value) {
  if (FValues.MinValue == Value) return;
  FValues.MinValue = Value;
  update();
}

void TGraphicEdit::SetMonotonic(bool Value) {
  if (FValues.Monotonic == Value) return;
  FValues.Monotonic = Value;
  // Turns a falling row into a rising one and back, so 30, 20, 10 becomes 10, 20, 30 and fits the
  // new direction. The early return matters: setting the same value again must not reverse the
  // row.
  FValues.Reverse();
  update();
}

void TGraphicEdit::SetHysteresis(int Value) {
  if (FValues.Hysteresis == Value) return;
  FValues.Hysteresis = Value;
  update();
}

void TGraphicEdit::SetMaxValueMultiplier(double Value) {
  if (FValues.MaxValueMultiplier == Value) return;
  FValues.MaxValueMultiplier = Value;
  update();
}

void TGraphicEdit::SetMinValueOffset(int Value) {
  if (FValues.MinValueOffset == Value) return;
  FValues.MinValueOffset = Value;
  update();
}

void TGraphicEdit::SetMaxColWidth(int Value) {
  FValues.MaxColWidth = Value;
  update();
}

void TGraphicEdit::SetShowLevel(bool Value) {
  FShowLevel = Value;
  update();
}

void TGraphicEdit::SetLevel(int Value) {
  if (FLevel == Value) return;
  FLevel = Value;
  update();
}

void TGraphicEdit::SetDirectLevel(bool Value) {
  FDirectLevel = Value;
  if (Value) FColumn = 0;
  update();
}

void TGraphicEdit::SetUnitType(const QString& Value) {
  if (FUnitType == Value) return;
  FUnitType = Value;
  update();
}

void TGraphicEdit::SetBackBrush(const QColor& Value) {
  if (FBackBrush == Value) return;
  FBackBrush = Value;
  update();
}

void TGraphicEdit::SetColumnBrushColor(const QColor& Value) {
  FColumnBrushColor = Value;
  update();
}

void TGraphicEdit::SetSelectColumnColor(const QColor& Value) {
  FSelectColumnColor = Value;
  update();
}

QString TGraphicEdit::Legend(int Value) const { return QString::number(Value) + FUnitType; }

// Measured from the current font, unit and top label on each call, so a change to one of them also
// moves the columns.
int TGraphicEdit::LegendWidth() const {
  return fontMetrics().horizontalAdvance(Legend(FValues.MaxValueAdjusted())) + 15;
}

void TGraphicEdit::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(Event);
}

void TGraphicEdit::DrawValueLine(QPainter& Painter) {
  const int legend = LegendWidth();
  const int y = FValues.ColumnTop(GetData(FColumn), height());
  const int textHeight = fontMetrics().height();
  Painter.save();
  // Drawn inverted, as the value line always was, so it shows on any bar.
  Painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  // The pen has to be black: the operation combines the inverted source with the destination by
  // XOR, so black flips the pixels below and white would leave them unchanged.
  Painter.setPen(Qt::black);
  Painter.drawLine(legend, y, width(), y);
  // Ends the inverting mode before the box and its text are drawn in plain colours.
  Painter.restore();
  const QRect box(0, height() / 2, legend, textHeight);
  Painter.fillRect(box, Qt::white);
  Painter.setPen(Qt::black);
  Painter.drawText(box.adjusted(0, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter,
                   Legend(FValues.ShownValue(GetData(FColumn))));
}

void TGraphicEdit::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool enabled = isEnabled();
  const QColor face = palette().color(QPalette::Button);
  p.fillRect(rect(), enabled ? FBackBrush : face);
  const int legend = LegendWidth();
  const int textHeight = fontMetrics().height();
  p.fillRect(QRect(0, 0, legend, height()), enabled ? QColor(Qt::white) : face);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, legend - 5, textHeight), Qt::AlignRight | Qt::AlignVCenter,
             Legend(FValues.MaxValueAdjusted()));
  p.drawText(QRect(0, height() - textHeight - 4, legend - 5, textHeight), Qt::AlignRight | Qt::AlignVCenter,
             Legend(FValues.MinValueAdjusted()));
  if (!FDirectLevel) {
    const QColor grey(0x80, 0x80, 0x80);
    for (int i = 0; i < Count(); ++i) {
      const int left = FValues.ColumnLeft(i, width(), legend);
      const int right = FValues.ColumnRight(i, width(), legend);
      const int v = GetData(i);
      const QColor colour = !enabled ? grey : i == FColumn ? FSelectColumnColor : FColumnBrushColor;
      p.fillRect(QRect(QPoint(left, FValues.ColumnTop(v, height())), QPoint(right, height())), colour);
      // Marks the hysteresis on both sides of the value: for 50 with 5, a maximum of 100 and a
      // height of 200, the band runs from row 90 to row 110.
      if (FValues.Hysteresis > 0)
        p.fillRect(QRect(QPoint(left, FValues.ColumnTop(v + FValues.Hysteresis, height())),
                         QPoint(right, FValues.ColumnTop(v - FValues.Hysteresis, height()))),
                   enabled ? QColor(Qt::red) : grey);
    }
    if (FShowLevel) {
      p.save();
      p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
      p.setPen(Qt::black);
      const int y = FValues.ColumnTop(FLevel, height());
      p.drawLine(legend, y, width(), y);
      p.restore();
    }
  }
  // Comes last because the line inverts what is already painted.
  if (FDragging) DrawValueLine(p);
}

void TGraphicEdit::mousePressEvent(QMouseEvent* Event) {
  if (FReadOnly) return;
  const int previous = FColumn;
  FColumn = FValues.ColumnIndex(Event->position().toPoint().x(), width(), LegendWidth());
  // Any button selects a column, but only the left one starts a drag.
  if (Event->button() == Qt::LeftButton) {
    FPressValue = GetData(FColumn);
    FPressY = Event->position().toPoint().y();
    FDragging = true;
    FMoved = false;
  }
  update();
  // Called after all state is set, so the handler sees the new column.
  if (FColumn != previous && OnNewCol) OnNewCol(this);
}

void TGraphicEdit::mouseMoveEvent(QMouseEvent* Event) {
  if (FReadOnly || FDirectLevel) return;
  const QPoint at = Event->position().toPoint();
  FMouseColumn = FValues.ColumnIndex(at.x(), width(), LegendWidth());
  if (!FDragging) return;
  if (!FMoved) {
    // The move that passes the slack only arms the drag; the value follows from the next move on.
    // After a press at row 100, row 103 is still a click and row 104 arms it.
    FMoved = std::abs(at.y() - FPressY) > ClickSlack;
    return;
  }
  // Uses the pressed column, not the one under the pointer, so sideways movement does not switch
  // bars.
  FValues.SetNewValue(FColumn, FValues.RawOfY(at.y(), height()));
  update();
}

void TGraphicEdit::mouseReleaseEvent(QMouseEvent* Event) {
  if (FReadOnly) return;
  if (Event->button() != Qt::LeftButton || !FDragging) return;
  FDragging = false;
  update();
  // Reports once per drag, and not if the bar ends at the value it had when pressed.
  if (GetData(FColumn) != FPressValue && OnColChange) OnColChange(this);
}
