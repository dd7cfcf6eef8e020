#include "QVA_TKelvoDINRailOutputUnit.h"

TKelvoDINRailOutputUnit::TKelvoDINRailOutputUnit(TFlashWorkSpace* AWorkSpace) : TKelvoLearnUnit(AWorkSpace) {}

QVA_UNIT_CONSTRUCTOR(TKelvoDINRailOutputUnit);
