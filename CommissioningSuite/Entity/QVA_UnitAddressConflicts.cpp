#include "QVA_UnitAddressConflicts.h"

#include "QVA_TKELVOUnit.h"

bool SharesAddress(TKELVOUnitManager* Units, TKELVOUnit* Unit) {
  if (!Units || !Unit) return false;
  const int32_t address = Unit->GetAddressAsInteger();
  for (int i = 0; i < Units->GetCount(); ++i)
    if (Units->GetItem(i) != Unit && Units->GetItem(i)->GetAddressAsInteger() == address) return true;
  return false;
}
