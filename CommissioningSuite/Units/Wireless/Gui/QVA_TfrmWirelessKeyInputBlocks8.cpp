/*
 * Keeps the two heading rows of a block grid in step with the number of keys and indicators. Each
 * setter stores its count and rebuilds all headings, so the two may be called in either order. The
 * cells below the headings are not written here.
 */
#include "QVA_TfrmWirelessKeyInputBlocks8.h"

#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "QVA_GUI_AdvGrid.h"

namespace {

// " 1" ... " 9", "10" ...
std::string ColumnNumber(int Number) { return (Number < 10 ? " " : "") + std::to_string(Number); }

}  // namespace

TfrmWirelessKeyInputBlocks8::TfrmWirelessKeyInputBlocks8(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessKeyInputBlocks8");
  grdBlocks = new TAdvStringGrid(this);
  grdBlocks->setObjectName("grdBlocks");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->addWidget(grdBlocks);
  grdBlocks->FixedCols = 1;
  grdBlocks->FixedRows = 2;
  grdBlocks->Editing = true;
  RefreshColumnHeaders();
}

void TfrmWirelessKeyInputBlocks8::SetInputKeysCount(int Value) {
  FKeys = Value;
  RefreshColumnHeaders();
}

void TfrmWirelessKeyInputBlocks8::SetInputIndicatorsCount(int Value) {
  FIndicators = Value;
  RefreshColumnHeaders();
}

void TfrmWirelessKeyInputBlocks8::RefreshColumnHeaders() {
  TAdvStringGrid* grid = grdBlocks;
  // Eight columns are always there: the fixed one, two for assignments, two for recall levels and
  // three for the timer. With 8 keys and 4 indicators there are 20: keys from 3, LEDs from 11,
  // recall from 15 and timer from 17.
  const int cols = FKeys + FIndicators + 8;
  if (grid->GetRowCount() < 2) grid->SetRowCount(2);
  // Merges from the earlier counts are undone before the column count changes, across the wider of
  // the old and new grids.
  for (int c = 0; c < std::max(cols, grid->GetColCount()); ++c) grid->SplitCells(c, 0);
  grid->SetColCount(cols);
  for (int c = 0; c < cols; ++c) {
    grid->SetCells(c, 0, "");
    grid->SetCells(c, 1, "");
  }
  // A group over no column is left out: its merge would reach into the next.
  auto group = [grid](int First, int Count, const std::string& Title) {
    if (Count <= 0) return;
    grid->SetCells(First, 0, Title);
    grid->MergeCells(First, 0, Count, 1);
  };
  const int firstKey = 3, firstLed = firstKey + FKeys, recall = firstLed + FIndicators, timer = recall + 2;
  group(1, 2, "Block Assignments");
  group(firstKey, FKeys, "Keys");
  group(firstLed, FIndicators, "LED Assignments");
  group(recall, 2, "Recall Levels");
  group(timer, 3, "Timer");
  grid->SetCells(1, 1, "Application Type");
  grid->SetCells(2, 1, "Group");
  for (int k = 0; k < FKeys; ++k) {
    grid->SetCells(firstKey + k, 1, ColumnNumber(k + 1));
    grid->SetColWidths(firstKey + k, 20);
  }
  for (int l = 0; l < FIndicators; ++l) {
    grid->SetCells(firstLed + l, 1, ColumnNumber(l + 1));
    grid->SetColWidths(firstLed + l, 20);
  }
  const char* titles[5] = {"Recall 1", "Recall 2", "Expiry Command", "Param 1", "Param 2"};
  const int widths[5] = {43, 43, 87, 50, 50};
  const QFontMetrics metrics(grid->font());
  // The five titles run on from the recall columns, so the third falls on the first timer column.
  // A width grows when the font needs more: a 40 pixel title makes a 43 pixel column 50 wide.
  for (int i = 0; i < 5; ++i) {
    grid->SetCells(recall + i, 1, titles[i]);
    grid->SetColWidths(recall + i, std::max(widths[i], metrics.horizontalAdvance(titles[i]) + 10));
  }
}
