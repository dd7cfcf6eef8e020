/*
 * Builds a page with a five-row grid and a separate header bar whose five sections each group
 * several grid columns. The bar is a QHeaderView over its own small model, so nothing ties it to
 * the grid except FitColumns. Whatever changes a section text or a column caption through this
 * class therefore ends in a new fit.
 */
#include "QVA_TfrmKeyInputBlocks4.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>

#include "QVA_GUI_AdvGrid.h"

TfrmKeyInputBlocks4::TfrmKeyInputBlocks4(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmKeyInputBlocks4");
  const char* sections[5] = {"Block Assignments", "Recall Levels", "Timer", "Keys using Block", "LED Assignment"};
  // The model has no rows; its five columns exist only so that setHeaderData has sections to store
  // the texts in.
  FHeaderModel = new QStandardItemModel(0, 5, this);
  for (int s = 0; s < 5; ++s) FHeaderModel->setHeaderData(s, Qt::Horizontal, sections[s]);
  Header = new QHeaderView(Qt::Horizontal, this);
  Header->setObjectName("Header");
  Header->setModel(FHeaderModel);
  // The sections follow the grid's columns: the user cannot size them.
  Header->setSectionResizeMode(QHeaderView::Fixed);
  Header->setSectionsClickable(false);
  Header->setStretchLastSection(false);
  // With a minimum of zero, a section can be as narrow as its columns; otherwise the style's own
  // minimum could push it out of line.
  Header->setMinimumSectionSize(0);

  grdBlocks = new TAdvStringGrid(this);
  grdBlocks->setObjectName("grdBlocks");
  grdBlocks->SetColCount(14);
  grdBlocks->SetRowCount(5);
  const int widths[14] = {42, 100, 43, 43, 65, 85, 32, 32, 32, 32, 63, 63, 63, 63};
  for (int c = 0; c < 14; ++c) grdBlocks->SetColWidths(c, widths[c]);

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
  FitColumns();
}

// A section runs up to the column before the next section's first one: "Timer" covers columns 4
// and 5, "LED Assignment" 10 to 13.
void TfrmKeyInputBlocks4::FitColumns() {
  // The first grid column under each header section.
  FitGroupingHeader(Header, grdBlocks, {0, 2, 4, 6, 10});
}

std::string TfrmKeyInputBlocks4::HeaderSectionText(int Section) const {
  return FHeaderModel->headerData(Section, Qt::Horizontal).toString().toStdString();
}

void TfrmKeyInputBlocks4::SetHeaderSectionText(int Section, const std::string& Text) {
  FHeaderModel->setHeaderData(Section, Qt::Horizontal, QString::fromStdString(Text));
  FitColumns();
}

// Section 3 is "Keys using Block". "Button" as the caption gives "Buttons using Block".
void TfrmKeyInputBlocks4::SetKeyLabel(const std::string& ShortCaption) {
  SetHeaderSectionText(3, ShortCaption + "s using Block");
}

void TfrmKeyInputBlocks4::SetAllKeyLabels(const std::string& SectionText,
                                          const std::array<std::string, 4>& ColumnTexts) {
  SetHeaderSectionText(3, SectionText);
  // The four key columns start at 6, so ColumnTexts[0] goes to column 6 and ColumnTexts[3] to
  // column 9. The fit done for the section text came before these captions were set, hence the
  // second one below.
  for (int c = 0; c < 4; ++c) grdBlocks->SetCells(6 + c, 0, ColumnTexts[size_t(c)]);
  FitColumns();
}
