#include "QVA_TKelvoDimmerUnit.h"

TKelvoDimmerUnit::TKelvoDimmerUnit(TFlashWorkSpace* AWorkSpace) : TKELVOUnit(AWorkSpace) {}

QVA_UNIT_CONSTRUCTOR(TKelvoDimmerUnit);
