#include "QVA_TKelvoDynamicLabelInputUnit.h"

QVA_UNIT_CONSTRUCTOR(TKelvoDynamicLabelInputUnit);
QVA_REGISTER_CLASS(TKelvoDynamicLabelInputUnit);
