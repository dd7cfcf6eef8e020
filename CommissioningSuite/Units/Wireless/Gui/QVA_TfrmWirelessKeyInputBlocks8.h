// The "Blocks" page of the wireless input unit dialog: one grid row per
// block of the unit under two header rows. The upper header names the
// column groups over merged cells; the lower one names each column.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class TAdvStringGrid;

class TfrmWirelessKeyInputBlocks8 : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmWirelessKeyInputBlocks8(QWidget* Parent = nullptr);

  int GetInputKeysCount() const { return FKeys; }
  int GetInputIndicatorsCount() const { return FIndicators; }
  // Each rebuilds the column headers.
  void SetInputKeysCount(int Value);
  void SetInputIndicatorsCount(int Value);
  void RefreshColumnHeaders();

  TAdvStringGrid* grdBlocks;

private:
  int FKeys = 16;
  int FIndicators = 0;
};
