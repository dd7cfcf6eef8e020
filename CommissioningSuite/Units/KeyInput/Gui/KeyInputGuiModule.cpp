/*
 * Registers the key input family's model, then its screens, in one call that works once per
 * process.
 */
#include "KeyInputGuiModule.h"

#include "KeyInputModule.h"
#include "QVA_TfrmSceneManager.h"
#include "QVA_TnmPADL5.h"
#include "QVA_TnmPad4.h"
#include "QVA_TnmSceneUnits.h"
#include "QVA_TnmViraUnits.h"

void RegisterKeyInputGui() {
  static bool registered = false;
  if (registered) return;
  // Set before the calls, so even a nested one returns at once.
  registered = true;
  RegisterKeyInputModel();
  RegisterPad4NodeManagers();
  RegisterPADL5NodeManagers();
  RegisterSceneManagerGui();
  RegisterSceneUnitNodeManagers();
  RegisterViraNodeManagers();
}
