#include "QVA_UnitFamilies.h"

#include "KeyInputGuiModule.h"
#include "OutputGuiModule.h"
#include "OutputModule.h"
#include "SensorGuiModule.h"

void RegisterUnitFamilies() {
  RegisterKeyInputGui();
  RegisterOutputModel();
  RegisterOutputGui();
  RegisterSensorGui();
}
