// The "Blocks" page of the eight-block key units: one row per block with
// its group, recall levels, timer and expiry function, the keys that use it
// and the indicator of each key that shows it, under a header bar that
// groups the columns. The dual-application form adds a first column with
// the block's application.
#pragma once

#include <string>
#include <vector>

#include "QVA_TfSkerryBaseGUI.h"

class QHeaderView;
class QStandardItemModel;
class TAdvStringGrid;

class TfrmKeyInputBlocks8 : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmKeyInputBlocks8(QWidget* Parent = nullptr);

  std::string HeaderSectionText(int Section) const;
  // Sizes the columns and the header bar again after the grid's captions
  // or column widths changed.
  void FitColumns();

  QHeaderView* Header;
  TAdvStringGrid* grdBlocks;

protected:
  struct TLayout {
    const char* Name;
    int ColCount;
    const int* ColWidths;
    const int* SectionFirstColumns;
    bool NumberedRows;  // "1" ... "8" instead of "Block 1" ... "Block 8"
  };
  TfrmKeyInputBlocks8(QWidget* Parent, const TLayout& Layout);

private:
  void Build(const TLayout& Layout);

  QStandardItemModel* FHeaderModel = nullptr;
  std::vector<int> FSectionFirstColumns;
};

class TfrmViraProInputBlocks8 : public TfrmKeyInputBlocks8 {
  Q_OBJECT
public:
  explicit TfrmViraProInputBlocks8(QWidget* Parent = nullptr);
};
