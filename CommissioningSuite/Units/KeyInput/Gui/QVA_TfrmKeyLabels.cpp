/*
 * Builds a page with one grid row for each of eight keys and a header bar of two sections above
 * it. The constructor sets the fixed captions, the key numbers and the starting widths; the other
 * cells are left for the owner to fill through the public grdKeys. The bar does not follow the
 * grid by itself, so FitColumns has to run after a change of widths or captions.
 */
#include "QVA_TfrmKeyLabels.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>

#include "QVA_GUI_AdvGrid.h"

namespace {
constexpr int Columns = 7;
constexpr int Rows = 9;
// Column 1 has no width and no caption, so it takes no room on screen but still counts in column
// numbers: "Application" is column 2, not 1.
const int ColumnWidths[Columns] = {18, 0, 90, 90, 90, 70, 295};
const char* const ColumnHeaders[Columns] = {"Key", "", "Application", "Group", "Function", "Label Variant",
                                            "Label Preview"};
}  // namespace

TfrmKeyLabels::TfrmKeyLabels(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmKeyLabels");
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
  Header->setMinimumSectionSize(0);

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
  // Rows is 9 with the caption row included, so the keys are numbered 1 to 8 and key r sits in row
  // r.
  for (int r = 1; r < Rows; ++r) grdKeys->SetCells(0, r, std::to_string(r));

  // The header bar stands over the grid's cells, clear of its frame.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(0);
  auto* headerRow = new QHBoxLayout();
  headerRow->setSpacing(0);
  headerRow->addSpacing(grdKeys->frameWidth());
  headerRow->addWidget(Header);
  headerRow->addStretch(1);
  layout->addLayout(headerRow);
  layout->addWidget(grdKeys, 0, Qt::AlignLeft);
  layout->addStretch(1);
  FitColumns();
}

// "Blocks" covers columns 0 to 4, with the key number and the zero-width column among them, and
// "Labels" covers 5 and 6.
void TfrmKeyLabels::FitColumns() {
  // "Blocks" spans the key's application, group and function, "Labels" its
  // variant and preview.
  FitGroupingHeader(Header, grdKeys, {0, 5});
}

// A section outside 0 and 1 gives an empty string, since the model returns an invalid value for
// it.
std::string TfrmKeyLabels::HeaderSectionText(int Section) const {
  return FHeaderModel->headerData(Section, Qt::Horizontal).toString().toStdString();
}
