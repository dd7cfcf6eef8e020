// The key input unit whose keys show dynamic labels. The label model only
// refers to it; its keys, blocks and programming belong to the key input
// unit family.
#pragma once

#include "QVA_TKELVOUnit.h"

class TKelvoDynamicLabelInputUnit : public TKELVOUnit {
  QVA_CLASS(TKelvoDynamicLabelInputUnit, TKELVOUnit)
public:
  using TKELVOUnit::TKELVOUnit;
};
