#include "QVA_UnitFamilies.h"

#include "InputModuleModule.h"
#include "KeyInputGuiModule.h"
#include "OutputGuiModule.h"
#include "OutputModule.h"

void RegisterUnitFamilies() {
  RegisterKeyInputGui();
  RegisterOutputModel();
  RegisterOutputGui();
  RegisterInputModuleModel();
}
