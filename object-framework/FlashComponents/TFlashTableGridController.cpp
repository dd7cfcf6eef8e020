/*
 * Lets the base grid controller's row and column calls act on a QTableWidget, whose header lives
 * outside its rows. Counts and indexes are shifted by one here, in both directions. With no table
 * attached, or after Qt has deleted it and cleared the QPointer, counts read 0 and writes do
 * nothing.
 */
#include "TFlashTableGridController.h"

#include <algorithm>

TFlashTableGridController::TFlashTableGridController(TComponent* AOwner) : TFlashGridController(AOwner) {
  InitialiseColumns();
}

void TFlashTableGridController::SetGrid(QTableWidget* Grid) {
  FGrid = Grid;
  if (FGrid) {
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  SetDestinationGrid(Grid);
}

int TFlashTableGridController::GetRowCount() { return FGrid ? FGrid->rowCount() + 1 : 0; }

void TFlashTableGridController::SetRowCount(int Count) {
  // Count includes the header, so 5 makes four table rows, while 0 and 1 both make none.
  if (FGrid) FGrid->setRowCount(std::max(0, Count - 1));
}

int TFlashTableGridController::GetColumnCount() { return FGrid ? FGrid->columnCount() : 0; }

void TFlashTableGridController::SetColumnCount(int Count) {
  if (FGrid) FGrid->setColumnCount(Count);
}

void TFlashTableGridController::SetCellContents(int Column, int Row, const std::string& Text) {
  if (!FGrid || Column < 0 || Column >= FGrid->columnCount()) return;
  const QString text = QString::fromStdString(Text);
  if (Row == 0) {
    FGrid->setHorizontalHeaderItem(Column, new QTableWidgetItem(text));
    return;
  }
  // The shift makes rowCount() itself the last valid Row: with four table rows, 4 passes and 5 is
  // dropped.
  if (Row > FGrid->rowCount()) return;
  if (QTableWidgetItem* cell = FGrid->item(Row - 1, Column))
    cell->setText(text);
  else
    FGrid->setItem(Row - 1, Column, new QTableWidgetItem(text));
}

void TFlashTableGridController::SetGridItemIndex(int Row) {
  if (!FGrid) return;
  if (Row >= 1 && Row <= FGrid->rowCount())
    FGrid->selectRow(Row - 1);
  else
    FGrid->clearSelection();
}

void TFlashTableGridController::RenderCell(TFlashCellController* Cell) {
  SetCellContents(Cell->GetColumn(), Cell->GetRow(), Cell->GetText());
}

void TFlashTableGridController::StartPopulate() {
  // Holds back repainting while cells are filled; the table stays frozen until EndPopulate runs.
  if (FGrid) FGrid->setUpdatesEnabled(false);
}

void TFlashTableGridController::EndPopulate() {
  if (FGrid) FGrid->setUpdatesEnabled(true);
}
