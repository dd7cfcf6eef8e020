// The "Key Labels" page of the dynamic-label key dialog: one row per key
// with what the key controls, the label variant it shows and a preview of
// that label in the network's default language.
#pragma once

#include <string>

#include "QVA_TfSkerryBaseGUI.h"

class QHeaderView;
class QStandardItemModel;
class TAdvStringGrid;

class TfrmKeyLabels : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmKeyLabels(QWidget* Parent = nullptr);

  std::string HeaderSectionText(int Section) const;
  // Sizes the header's sections over the grid's shown columns, each wide
  // enough for its caption, and keeps both at the width of the columns.
  void FitColumns();

  // "Blocks" over the key's columns, "Labels" over the label columns.
  QHeaderView* Header;
  TAdvStringGrid* grdKeys;

private:
  QStandardItemModel* FHeaderModel;
};
