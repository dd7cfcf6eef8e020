/*
 * Paints the scale beside or below a graph: a frame, nine grid lines at the tenths of the range
 * and a label at each, with the two ends left out. The label functions need no widget and return
 * their texts in rising order, which the paint loop matches to its lines by index. An axis type
 * other than X or Y leaves only background and frame.
 */
#include "Laxis.h"

#include <QPainter>

QStringList XAxisLabels(double MinX, double MaxX) {
  QStringList labels;
  for (int i = 1; i <= 9; ++i) labels << QString::asprintf("%0.0f", (MaxX - MinX) / 10 * i + MinX);
  return labels;
}

QStringList YAxisLabels(int MinY, int MaxY) {
  QStringList labels;
  // The step is cut to a whole number before it is multiplied: 0 to 255 gives 25, 50 and so on up
  // to 225.
  for (int i = 1; i <= 9; ++i) labels << QString::number((MaxY - MinY) / 10 * i + MinY);
  return labels;
}

TLineEditAxis::TLineEditAxis(QWidget* Parent) : QWidget(Parent) { resize(50, 50); }

void TLineEditAxis::SetAxisType(TAxisType Value) {
  FAxisType = Value;
  update();
}

void TLineEditAxis::SetRange(int Value) {
  FRange = Value;
  update();
}

void TLineEditAxis::SetMinX(double Value) {
  if (FMinX == Value) return;
  FMinX = Value;
  update();
}

void TLineEditAxis::SetMaxX(double Value) {
  if (FMaxX == Value) return;
  FMaxX = Value;
  update();
}

void TLineEditAxis::SetMinY(int Value) {
  FMinY = Value;
  update();
}

void TLineEditAxis::SetMaxY(int Value) {
  FMaxY = Value;
  update();
}

void TLineEditAxis::SetBackGroundColor(const QColor& Value) {
  FBackGroundColor = Value;
  update();
}

void TLineEditAxis::SetGridColor(const QColor& Value) {
  FGridColor = Value;
  update();
}

void TLineEditAxis::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), FBackGroundColor);
  p.setPen(FGridColor);
  // The outline is drawn one pixel past the rectangle's size, so it is shrunk to stay visible.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const int w = width(), h = height();
  if (FAxisType == atXAxis) {
    const QStringList labels = XAxisLabels(FMinX, FMaxX);
    const bool crowded = fontMetrics().horizontalAdvance(QString::asprintf("%0.0f", FMaxX)) > w / 12;
    for (int i = 1; i <= 9; ++i) {
      const int x = w / 10 * i;
      p.setPen(FGridColor);
      p.drawLine(x, 0, x, h);
      // Skips only the label; the grid line is already drawn. Labels 2, 4, 6 and 8 remain.
      if (crowded && i % 2 != 0) continue;
      p.setPen(Qt::black);
      p.drawText(QRect(x - w / 10, 0, 2 * (w / 10), h), Qt::AlignCenter, labels[i - 1]);
    }
  } else if (FAxisType == atYAxis) {
    const QStringList labels = YAxisLabels(FMinY, FMaxY);
    const int textHeight = fontMetrics().height();
    for (int i = 1; i <= 9; ++i) {
      // Counted from the bottom so that larger values stand higher: at a height of 200 the first
      // label is at row 180.
      const int y = h - h / 10 * i;
      p.setPen(FGridColor);
      p.drawLine(0, y, w, y);
      p.setPen(Qt::black);
      p.drawText(QRect(0, y - textHeight / 2, w - 4, textHeight), Qt::AlignRight | Qt::AlignVCenter, labels[i - 1]);
    }
  }
}
