/*
 * Builds the occupancy sensor's model by adding an enable-group reference and its off flag to the
 * core key unit.
 */
#include "QVA_TKelvoPirSensorInputUnit.h"

#include "QVA_TKELVOApplication.h"

QVA_UNIT_CONSTRUCTOR(TKelvoPirSensorInputUnit);
QVA_REGISTER_CLASS(TKelvoPirSensorInputUnit);

TKelvoPirSensorInputUnit::TKelvoPirSensorInputUnit(TFlashWorkSpace* AWorkSpace) : TCoreKeyInputUnit(AWorkSpace) {
  SetName("TKelvoPirSensorInputUnit");
  EnableGroup = new TObjectReferenceAttribute(GetAttributeManager(), "EnableGroup");
  EnableGroupOff = new TBooleanAttribute(GetAttributeManager(), "EnableGroupOff");
}

TKelvoPirSensorInputUnit::~TKelvoPirSensorInputUnit() { BeforeDestruction(); }

TKelvoGroup* TKelvoPirSensorInputUnit::GetEnableGroup() {
  // Null when the reference yields no object or one that is not a group.
  return dynamic_cast<TKelvoGroup*>(EnableGroup->GetFlashObject());
}
