#include "QVA_UnitAddressConflicts.h"

#include "QVA_LongAction.h"
#include "QVA_TKELVOUnit.h"

bool SharesAddress(TKELVOUnitManager* Units, TKELVOUnit* Unit) {
  if (!Units || !Unit) return false;
  const int32_t address = Unit->GetAddressAsInteger();
  for (int i = 0; i < Units->GetCount(); ++i) {
    // The first look at a unit makes its model from the project's record,
    // which takes a while: in a long action the window gets its events.
    TLongAction::PumpIfDue();
    if (TKELVOUnit* other = Units->GetItem(i); other != Unit && other->GetAddressAsInteger() == address) return true;
  }
  return false;
}
