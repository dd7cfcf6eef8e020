// The base of the blocks-grid controllers: a fix-up asked for inside the
// grid's own editing events is carried out by the next tick of a 200 ms
// timer, outside them; and the micro functions a timer may run on expiry.
#pragma once

#include <cstdint>

#include "QVA_TfSkerryBaseGUI.h"

class TAdvStringGrid;

class TcdBaseInputBlocks : public TcdBase {
  QVA_CLASS(TcdBaseInputBlocks, TcdBase)
public:
  static constexpr int FixupInterval = 200;  // ms

  TcdBaseInputBlocks();
  ~TcdBaseInputBlocks() override;

  void RequestFixup() { FFixupRequested = true; }
  bool GetFixupRequested() const { return FFixupRequested; }
  // One tick of the timer: a requested fix-up is carried out.
  void HandleFixupTimer();
  virtual void ExecuteFixup() {}
  // The grid's drop-down becomes the expiry functions, in their order.
  void PopulateGridComboForExpiryFunctions(TAdvStringGrid* Grid);

protected:
  TCustomObjectManager FExpiryFunctions;

private:
  bool FFixupRequested = false;
  uint32_t FTimer = 0;
};
