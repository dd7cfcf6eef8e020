/*
 * Builds the eight-block grid page in two variants from one routine. Each public constructor
 * passes a TLayout with its name, column count, widths, section starts and row caption style to
 * the protected constructor, which hands it to Build. The grid and the header bar are separate
 * widgets, kept in line by FitColumns, which has to run again after captions or widths change.
 */
#include "QVA_TfrmKeyInputBlocks8.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>

#include "QVA_GUI_AdvGrid.h"

namespace {

constexpr int Sections = 5;
constexpr int BlockRows = 8;
const char* const SectionTexts[Sections] = {"Block Assignments", "Recall Levels", "Timer", "Keys using Block",
                                            "LED Assignment"};

// Six block columns come first, then eight key columns (6 to 13) and eight indicator columns (14
// to 21). The number of entries has to match the column count given in the TLayout.
constexpr int KeyBlocksWidths[22] = {42, 100, 43, 43, 60, 75, 18, 18, 18, 18, 18,
                                     18, 18, 18, 30, 30, 30, 30, 30, 30, 30, 42};
// The first grid column under each header section.
constexpr int KeyBlocksSections[Sections] = {0, 2, 4, 6, 14};
// One more column than above, at the front: the keys take columns 7 to 14 and the indicators 15 to
// 22.
constexpr int ViraProWidths[23] = {18, 59, 108, 43, 43, 71, 76, 18, 18, 18, 18, 18,
                                   18, 18, 18, 23, 23, 23, 23, 23, 23, 22, 23};
// The extra column belongs to the first section, which now spans columns 0 to 2, so each later
// section starts one column further right.
constexpr int ViraProSections[Sections] = {0, 3, 5, 7, 15};

}  // namespace

TfrmKeyInputBlocks8::TfrmKeyInputBlocks8(QWidget* Parent)
    : TfrmKeyInputBlocks8(Parent, TLayout{"frmKeyInputBlocks8", 22, KeyBlocksWidths, KeyBlocksSections, false}) {}

TfrmKeyInputBlocks8::TfrmKeyInputBlocks8(QWidget* Parent, const TLayout& Layout) : TfrmHint(Parent) {
  Build(Layout);
}

void TfrmKeyInputBlocks8::Build(const TLayout& Layout) {
  setObjectName(Layout.Name);
  // Plain widget flags let the form sit inside a parent instead of being a window of its own.
  setWindowFlags(Qt::Widget);
  resize(720, 260);
  // The starts are copied because FitColumns needs them long after the temporary Layout is gone.
  FSectionFirstColumns.assign(Layout.SectionFirstColumns, Layout.SectionFirstColumns + Sections);
  FHeaderModel = new QStandardItemModel(0, Sections, this);
  for (int s = 0; s < Sections; ++s) FHeaderModel->setHeaderData(s, Qt::Horizontal, SectionTexts[s]);
  Header = new QHeaderView(Qt::Horizontal, this);
  Header->setObjectName("Header");
  Header->setModel(FHeaderModel);
  // The sections follow the grid's columns: the user cannot size them.
  Header->setSectionResizeMode(QHeaderView::Fixed);
  Header->setSectionsClickable(false);
  Header->setStretchLastSection(false);
  Header->setMinimumSectionSize(0);

  grdBlocks = new TAdvStringGrid(this);
  grdBlocks->setObjectName("grdBlocks");
  grdBlocks->SetColCount(Layout.ColCount);
  // Row 0 is for captions, so block r sits in row r and the grid has nine rows.
  grdBlocks->SetRowCount(BlockRows + 1);
  for (int c = 0; c < Layout.ColCount; ++c) grdBlocks->SetColWidths(c, Layout.ColWidths[c]);
  // Row 3 reads "3" with NumberedRows and "Block 3" without.
  for (int r = 1; r <= BlockRows; ++r)
    grdBlocks->SetCells(0, r, (Layout.NumberedRows ? "" : "Block ") + std::to_string(r));

  // The header bar stands over the grid's cells, clear of its frame.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(0);
  auto* headerRow = new QHBoxLayout();
  headerRow->setSpacing(0);
  headerRow->addSpacing(grdBlocks->frameWidth());
  headerRow->addWidget(Header);
  headerRow->addStretch(1);
  layout->addLayout(headerRow);
  layout->addWidget(grdBlocks, 0, Qt::AlignLeft);
  layout->addStretch(1);
  // Comes last because it needs the header, the grid, the widths and the section starts in place.
  FitColumns();
}

void TfrmKeyInputBlocks8::FitColumns() { FitGroupingHeader(Header, grdBlocks, FSectionFirstColumns); }

std::string TfrmKeyInputBlocks8::HeaderSectionText(int Section) const {
  return FHeaderModel->headerData(Section, Qt::Horizontal).toString().toStdString();
}

// NumberedRows is true here, so the first column, only 18 wide at the start, holds a bare number.
TfrmViraProInputBlocks8::TfrmViraProInputBlocks8(QWidget* Parent)
    : TfrmKeyInputBlocks8(Parent, TLayout{"frmViraProInputBlocks8", 23, ViraProWidths, ViraProSections, true}) {}
