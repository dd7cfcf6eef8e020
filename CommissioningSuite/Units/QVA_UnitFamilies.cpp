#include "QVA_UnitFamilies.h"

#include "KeyInputModule.h"
#include "OutputGuiModule.h"
#include "OutputModule.h"

void RegisterUnitFamilies() {
  RegisterKeyInputModel();
  RegisterOutputModel();
  RegisterOutputGui();
}
