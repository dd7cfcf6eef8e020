// The multisensor model the unit-type factory makes for "DETPILL": eight
// virtual keys and one indicator.
#pragma once

#include "QVA_TKelvoMultisensorUnit.h"

class TDETPILL : public TKelvoMultisensorUnit {
  QVA_CLASS(TDETPILL, TKelvoMultisensorUnit)
public:
  explicit TDETPILL(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TDETPILL() override;

  int MaximumKeyCount() override { return 8; }
  int MaximumIndicatorCount() override { return 1; }
};

void RegisterMultisensorUnitTypes();
