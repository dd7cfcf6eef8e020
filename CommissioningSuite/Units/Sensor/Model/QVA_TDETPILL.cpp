/*
 * Registers TDETPILL as the class for its unit code, with no once-only guard; its behaviour is
 * inherited from TKelvoMultisensorUnit.
 */
#include "QVA_TDETPILL.h"

#include "QVA_TUnitTypeFactory.h"

QVA_UNIT_CONSTRUCTOR(TDETPILL);
QVA_REGISTER_CLASS(TDETPILL);

TDETPILL::TDETPILL(TFlashWorkSpace* AWorkSpace) : TKelvoMultisensorUnit(AWorkSpace) { SetName("TDETPILL"); }

TDETPILL::~TDETPILL() { BeforeDestruction(); }

void RegisterMultisensorUnitTypes() { UnitTypeFactory().RegisterUnitType("DETPILL", TDETPILL::StaticClass(), "0", "9"); }
