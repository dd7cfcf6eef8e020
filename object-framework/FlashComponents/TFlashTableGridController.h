// The grid controller on a Qt table: grid row 0 (the header) is the table's
// horizontal header, grid row r is table row r - 1.
#pragma once

#include <QPointer>
#include <QTableWidget>

#include "QVA_FlashGridController.h"

class TFlashTableGridController : public TFlashGridController {
  QVA_CLASS(TFlashTableGridController, TFlashGridController)
public:
  explicit TFlashTableGridController(TComponent* AOwner = nullptr);

  QTableWidget* GetGrid() const { return FGrid; }
  // nil lets go of the table and switches the list controller off.
  void SetGrid(QTableWidget* Grid);

protected:
  int GetRowCount() override;
  void SetRowCount(int Count) override;
  int GetColumnCount() override;
  void SetColumnCount(int Count) override;
  void SetCellContents(int Column, int Row, const std::string& Text) override;
  void SetFixedColumnCount(int) override {}
  // The header is always there.
  void SetFixedRowCount(int) override {}
  void SetGridItemIndex(int Row) override;
  void RenderCell(TFlashCellController* Cell) override;
  void StartPopulate() override;
  void EndPopulate() override;

private:
  QPointer<QTableWidget> FGrid;
};
