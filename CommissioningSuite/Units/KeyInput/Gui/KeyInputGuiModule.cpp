#include "KeyInputGuiModule.h"

#include "KeyInputModule.h"

void RegisterKeyInputGui() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterKeyInputModel();
}
