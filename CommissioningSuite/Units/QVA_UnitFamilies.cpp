#include "QVA_UnitFamilies.h"

#include "KeyInputModule.h"

void RegisterUnitFamilies() {
  RegisterKeyInputModel();
}
