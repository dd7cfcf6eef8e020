// The "Blocks" page: one row per block with its group, recall levels, timer
// and expiry function, the keys that use it and the indicators that show it,
// under a header bar that groups the columns.
#pragma once

#include <array>
#include <string>

#include "QVA_TfSkerryBaseGUI.h"

class QHeaderView;
class QStandardItemModel;
class TAdvStringGrid;

class TfrmKeyInputBlocks4 : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmKeyInputBlocks4(QWidget* Parent = nullptr);

  // "Keys using Block" becomes the caption followed by "s using Block".
  void SetKeyLabel(const std::string& ShortCaption);
  void SetAllKeyLabels(const std::string& SectionText, const std::array<std::string, 4>& ColumnTexts);

  // Header sections and grid columns as wide as their captions, in line.
  void FitColumns();
  std::string HeaderSectionText(int Section) const;
  void SetHeaderSectionText(int Section, const std::string& Text);

  QHeaderView* Header;
  TAdvStringGrid* grdBlocks;

private:
  QStandardItemModel* FHeaderModel;
};
