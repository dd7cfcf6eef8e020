// The cells of a row of the DMX dimmer's pages: each cell at its column's
// width, a small gap apart, under the page's headings.
#pragma once

#include <QBoxLayout>
#include <QWidget>

namespace HaldenRowCells {

constexpr int CellSpacing = 4;

inline QHBoxLayout* CellsLayout(QWidget* Row) {
  auto* cells = new QHBoxLayout(Row);
  cells->setContentsMargins(2, 1, 2, 1);
  cells->setSpacing(CellSpacing);
  return cells;
}

inline void AddCell(QHBoxLayout* Cells, QWidget* Cell, int Width) {
  Cell->setFixedWidth(Width);
  Cells->addWidget(Cell);
}

// A tick box keeps its own width, so a click on its middle ticks it; the
// rest of its column stays empty.
inline void AddTickCell(QHBoxLayout* Cells, QWidget* Box, int Width) {
  Box->setFixedWidth(Box->sizeHint().width());
  Cells->addWidget(Box);
  if (const int rest = Width - Box->width() - Cells->spacing(); rest > 0) Cells->addSpacing(rest);
}

}  // namespace HaldenRowCells
