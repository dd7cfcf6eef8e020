// A tab controller base for pages that edit a block's timer on their own,
// without the key whose function the timer belongs to.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class TInputBlock;

class TcdBaseExtra : public TcdBase {
  QVA_CLASS(TcdBaseExtra, TcdBase)
public:
  // The block timer dialog without its timer type; true when closed with
  // OK, after the block took the values. A block is required.
  bool ExecuteDialog_FunctionTimerOnly(TInputBlock* Block);
};
