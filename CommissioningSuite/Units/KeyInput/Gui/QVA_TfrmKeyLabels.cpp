#include "QVA_TfrmKeyLabels.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include "QVA_GUI_AdvGrid.h"

namespace {
constexpr int Columns = 7;
constexpr int Rows = 9;
constexpr int RowHeight = 21;
const int ColumnWidths[Columns] = {18, 0, 90, 90, 90, 70, 295};
const char* const ColumnHeaders[Columns] = {"Key", "", "Application", "Group", "Function", "Label Variant",
                                            "Label Preview"};
}  // namespace

TfrmKeyLabels::TfrmKeyLabels(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmKeyLabels");
  resize(680, 240);
  FHeaderModel = new QStandardItemModel(0, 2, this);
  FHeaderModel->setHeaderData(0, Qt::Horizontal, "Blocks");
  FHeaderModel->setHeaderData(1, Qt::Horizontal, "Labels");
  Header = new QHeaderView(Qt::Horizontal, this);
  Header->setObjectName("Header");
  Header->setModel(FHeaderModel);
  // The sections stay over the columns they name: the user cannot size them.
  Header->setSectionResizeMode(QHeaderView::Fixed);
  Header->setSectionsClickable(false);
  Header->setStretchLastSection(false);
  Header->resizeSection(0, ColumnWidths[0] + ColumnWidths[1] + ColumnWidths[2] + ColumnWidths[3] + ColumnWidths[4]);
  Header->resizeSection(1, ColumnWidths[5] + ColumnWidths[6]);
  Header->setGeometry(8, 8, 660, 20);

  grdKeys = new TAdvStringGrid(this);
  grdKeys->setObjectName("grdKeys");
  grdKeys->SetColCount(Columns);
  grdKeys->SetRowCount(Rows);
  grdKeys->FixedRows = 1;
  grdKeys->FixedCols = 1;
  for (int c = 0; c < Columns; ++c) {
    grdKeys->SetColWidths(c, ColumnWidths[c]);
    grdKeys->SetCells(c, 0, ColumnHeaders[c]);
  }
  for (int r = 1; r < Rows; ++r) grdKeys->SetCells(0, r, std::to_string(r));
  grdKeys->setGeometry(8, 28, 662, Rows * RowHeight + 4);
}

std::string TfrmKeyLabels::HeaderSectionText(int Section) const {
  return FHeaderModel->headerData(Section, Qt::Horizontal).toString().toStdString();
}
