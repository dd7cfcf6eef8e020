/*
 * Registers THIF4NoBurden, whose constructor hands the workspace straight to TKELVOUnit.
 */
#include "QVA_THIF4NoBurden.h"

QVA_UNIT_CONSTRUCTOR(THIF4NoBurden);
QVA_REGISTER_CLASS(THIF4NoBurden);

THIF4NoBurden::THIF4NoBurden(TFlashWorkSpace* AWorkSpace) : TKELVOUnit(AWorkSpace) {}
