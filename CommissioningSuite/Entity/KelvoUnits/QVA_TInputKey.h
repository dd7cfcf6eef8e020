// One key of a key input unit. The label model only refers to it; what a
// key does belongs to the key input unit family.
#pragma once

#include "QVA_TMarloObject.h"

class TInputKey : public TKELVOObject {
  QVA_CLASS(TInputKey, TKELVOObject)
public:
  explicit TInputKey(TFlashWorkSpace* AWorkSpace = nullptr) : TKELVOObject(AWorkSpace) { SetName("InputKey"); }
};
