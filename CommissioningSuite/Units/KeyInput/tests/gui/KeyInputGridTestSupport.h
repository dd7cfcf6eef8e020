// Working a key dialog's grid as a user does: open a cell's editor, pick
// from its drop-down, or type into its text edit and press Enter.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include "QVA_GUI_AdvGrid.h"

inline QModelIndex GridCell(TAdvStringGrid* Grid, int Col, int Row) { return Grid->Model()->index(Row, Col); }

// Opens the cell's editor once the editors of earlier edits are gone.
inline void OpenGridEditor(TAdvStringGrid* Grid, int Col, int Row) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Grid->setCurrentIndex(GridCell(Grid, Col, Row));
  Grid->edit(GridCell(Grid, Col, Row));
}

inline void ChooseInGrid(TAdvStringGrid* Grid, int Col, int Row, const QString& Item) {
  OpenGridEditor(Grid, Col, Row);
  auto* combo = Grid->viewport()->findChild<QComboBox*>("cmbCell");
  ASSERT_NE(combo, nullptr) << "no drop-down in the cell";
  const int item = combo->findText(Item);
  ASSERT_GE(item, 0) << Item.toStdString();
  combo->setCurrentIndex(item);
  emit combo->activated(item);
}

inline void TypeInGrid(TAdvStringGrid* Grid, int Col, int Row, const QString& Text) {
  OpenGridEditor(Grid, Col, Row);
  auto* edit = Grid->viewport()->findChild<QLineEdit*>("edtCell");
  ASSERT_NE(edit, nullptr) << "no text edit in the cell";
  edit->selectAll();
  QTest::keyClicks(edit, Text);
  QTest::keyClick(edit, Qt::Key_Return);
}
