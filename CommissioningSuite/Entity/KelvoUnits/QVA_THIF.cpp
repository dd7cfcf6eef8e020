/*
 * Ties the type codes of the PC interface family to unit classes and firmware ranges, and
 * implements the few methods its classes do not define in the header. The registration runs during
 * static initialisation and hands each code of the table to the unit type factory. Units show the
 * unused text for both applications, except that THIF4DALI shows the tag name of its primary
 * application.
 */
#include "QVA_THIF.h"

#include <vector>

#include "QVA_TKELVOApplication.h"
#include "QVA_TUnitTypeFactory.h"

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

// One row of the table: each code in TypeCodes is registered with the same class and firmware
// range.
struct THIFUnitType {
  std::vector<const char*> TypeCodes;
  TClass UnitClass;
  const char* MinFirmware;
  const char* MaxFirmware;
};

// In registration order: the older interfaces change class at firmware 3.
const std::vector<THIFUnitType>& HIFUnitTypes() {
  // Built on first use, so the table is ready even if start-up code elsewhere registers before
  // this file's own statics are set. PU_INT stands in two rows: THIF2 for 0 to 2.9 and THIF3 for 3
  // to 9.
  static const std::vector<THIFUnitType> types = {
      {{"PU_LOCAL", "PU_INT", "PU_INT1", "PU_INT_1"}, THIF2::StaticClass(), "0", "2.9"},
      {{"PU_LOCAL", "PU_INT", "PU_INT1", "PU_INT_1"}, THIF3::StaticClass(), "3", "9"},
      {{"HIFNT4", "HIFLOC4", "PU_KVTI", "PU_IRT2", "PU_PGA", "PU_PACA"}, THIF4::StaticClass(), "0", "9"},
      {{"PU_CTA"}, THIF4PU_CTA::StaticClass(), "0", "9"},
      {{"PU_CTC", "PU_WHAM"}, THIF4::StaticClass(), "0", "9"},
      {{"INT_QVA"}, THIF4NoBurden::StaticClass(), "0", "9"},
      {{"PU_MIND2"}, THIFMIND2::StaticClass(), "0", "9"},
      {{"PU_DAL2"}, THIF4DALI::StaticClass(), "0", "9"},
  };
  return types;
}

// The comma expression runs the registration for its effect; true merely gives the constant a
// value.
const bool HIFUnitTypesRegistered = (RegisterHIFUnitTypes(), true);
}  // namespace

void RegisterHIFUnitTypes() {
  // The factory takes duplicates, so only the first call registers.
  static const bool registered = [] {
    TUnitTypeFactory& factory = UnitTypeFactory();
    for (const THIFUnitType& t : HIFUnitTypes())
      for (const char* code : t.TypeCodes) factory.RegisterUnitType(code, t.UnitClass, t.MinFirmware, t.MaxFirmware);
    return true;
  }();
  (void)registered;
}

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

// Without an application object the result is an empty string, not the unused text.
std::string THIF4DALI::DisplayPrimaryApplication() {
  TKELVOApplication* application = GetApplicationObject();
  return application ? application->TagName->GetAsString() : std::string();
}

// Only the target's type code decides; a null target is refused.
bool THIF4DALI::IsConvertableTo(TKELVOUnit* Unit) { return Unit && Unit->GetUnitType() == "PU_DAL2B"; }
