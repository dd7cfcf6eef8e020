#include "OutputModule.h"

#include "QVA_TKelvoDINRailOutputUnit.h"
#include "QVA_TKelvoDimmerUnit.h"

void RegisterOutputModel() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterClass(TKelvoDimmerUnit::StaticClass());
  RegisterClass(TKelvoDINRailOutputUnit::StaticClass());
}
