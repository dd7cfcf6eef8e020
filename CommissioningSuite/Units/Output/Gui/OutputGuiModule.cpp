#include "OutputGuiModule.h"

#include "OutputModule.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TnmHIF4.h"
#include "QVA_TnmKelvoDimmer.h"

void RegisterOutputGui() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterOutputModel();
  // The unit-type catalogue registers the server's extra interface types with it.
  PCInterfaceNodeManagerClass() = TnmHIF4::StaticClass();
  RegisterDimmerDialog();
}
