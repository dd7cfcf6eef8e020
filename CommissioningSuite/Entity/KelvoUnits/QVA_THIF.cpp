#include "QVA_THIF.h"

#include "QVA_TKELVOApplication.h"

QVA_UNIT_CONSTRUCTOR(THIF);
QVA_REGISTER_CLASS(THIF);
QVA_UNIT_CONSTRUCTOR(THIF2);
QVA_REGISTER_CLASS(THIF2);
QVA_UNIT_CONSTRUCTOR(THIF3);
QVA_REGISTER_CLASS(THIF3);
QVA_UNIT_CONSTRUCTOR(THIF4);
QVA_REGISTER_CLASS(THIF4);
QVA_UNIT_CONSTRUCTOR(THIF4DALI);
QVA_REGISTER_CLASS(THIF4DALI);
QVA_UNIT_CONSTRUCTOR(THIFMIND2);
QVA_REGISTER_CLASS(THIFMIND2);
QVA_UNIT_CONSTRUCTOR(THIF4NoBurden);
QVA_REGISTER_CLASS(THIF4NoBurden);
QVA_UNIT_CONSTRUCTOR(THIF4PU_CTA);
QVA_REGISTER_CLASS(THIF4PU_CTA);

namespace {
// A PC interface serves no application of its own.
const char* const UnusedApplicationText = "<Unused>";
}  // namespace

THIF::THIF(TFlashWorkSpace* AWorkSpace) : TKELVOUnit(AWorkSpace) {}

std::string THIF::DisplayPrimaryApplication() { return UnusedApplicationText; }

std::string THIF::DisplaySecondaryApplication() { return UnusedApplicationText; }

THIF2::THIF2(TFlashWorkSpace* AWorkSpace) : THIF(AWorkSpace) {}
THIF3::THIF3(TFlashWorkSpace* AWorkSpace) : THIF(AWorkSpace) {}
THIF4::THIF4(TFlashWorkSpace* AWorkSpace) : THIF(AWorkSpace) {}
THIF4DALI::THIF4DALI(TFlashWorkSpace* AWorkSpace) : THIF4(AWorkSpace) {}
THIFMIND2::THIFMIND2(TFlashWorkSpace* AWorkSpace) : THIF(AWorkSpace) {}
THIF4NoBurden::THIF4NoBurden(TFlashWorkSpace* AWorkSpace) : THIF4(AWorkSpace) {}
THIF4PU_CTA::THIF4PU_CTA(TFlashWorkSpace* AWorkSpace) : THIF4(AWorkSpace) {}

std::string THIF4DALI::DisplayPrimaryApplication() {
  TKELVOApplication* application = GetApplicationObject();
  return application ? application->TagName->GetAsString() : std::string();
}

bool THIF4DALI::IsConvertableTo(TKELVOUnit* Unit) { return Unit && Unit->GetUnitType() == "PU_DAL2B"; }
