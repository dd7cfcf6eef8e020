#include "QVA_UnitFamilies.h"

#include "KeyInputGuiModule.h"
#include "OutputGuiModule.h"
#include "OutputModule.h"
#include "SensorModule.h"

void RegisterUnitFamilies() {
  RegisterKeyInputGui();
  RegisterOutputModel();
  RegisterOutputGui();
  RegisterSensorModel();
}
