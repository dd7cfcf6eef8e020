#include "OutputGuiModule.h"

#include "OutputModule.h"
#include "QVA_TddKelvoBridge.h"
#include "QVA_TddKelvoHIF.h"

void RegisterOutputGui() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterOutputModel();
  RegisterHIFDialog();
  RegisterBridgeDialog();
}
