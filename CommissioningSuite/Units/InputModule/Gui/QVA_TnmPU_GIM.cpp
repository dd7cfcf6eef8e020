/*
 * Ties the input module's explorer node to its dialog director class.
 */
#include "QVA_TnmPU_GIM.h"

#include "QVA_TddPU_GIM.h"

QVA_REGISTER_CLASS(TnmPU_GIM);

TnmPU_GIM::TnmPU_GIM() { DirectorClass = TddPU_GIM::StaticClass(); }
