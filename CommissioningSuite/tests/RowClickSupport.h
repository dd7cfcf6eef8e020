// Where a test clicks a row of a list, as a user would.
#pragma once

#include <QPoint>
#include <QRect>
#include <QTreeWidget>

// The middle of the part of the row the list shows. A row wider than the
// list (the explorer tree beside it) has its own middle out of sight.
inline QPoint RowClickPoint(QTreeWidget* List, QTreeWidgetItem* Row) {
  return List->visualItemRect(Row).intersected(List->viewport()->rect()).center();
}
