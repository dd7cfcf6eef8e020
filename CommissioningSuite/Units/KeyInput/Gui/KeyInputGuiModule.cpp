#include "KeyInputGuiModule.h"

#include "KeyInputModule.h"
#include "QVA_TfrmSceneManager.h"
#include "QVA_TnmPad4.h"
#include "QVA_TnmSceneUnits.h"
#include "QVA_TnmViraUnits.h"

void RegisterKeyInputGui() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterKeyInputModel();
  RegisterPad4NodeManagers();
  RegisterSceneManagerGui();
  RegisterSceneUnitNodeManagers();
  RegisterViraNodeManagers();
}
