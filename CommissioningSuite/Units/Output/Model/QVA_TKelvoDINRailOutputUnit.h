// The base of the DIN-rail output units, which learn like key units do.
#pragma once

#include "QVA_TKelvoLearnUnit.h"

class TKelvoDINRailOutputUnit : public TKelvoLearnUnit {
  QVA_CLASS(TKelvoDINRailOutputUnit, TKelvoLearnUnit)
public:
  explicit TKelvoDINRailOutputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
};
