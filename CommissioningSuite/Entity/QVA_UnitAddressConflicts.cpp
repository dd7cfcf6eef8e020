/*
 * Asks the unit manager about a shared address; a null argument gives false.
 */
#include "QVA_UnitAddressConflicts.h"

#include "QVA_TKELVOUnit.h"

bool SharesAddress(TKELVOUnitManager* Units, TKELVOUnit* Unit) {
  return Units && Unit && Units->HasOtherUnitAtAddress(Unit);
}
