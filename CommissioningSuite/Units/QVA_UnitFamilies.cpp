#include "QVA_UnitFamilies.h"

#include "InputModuleGuiModule.h"
#include "KeyInputGuiModule.h"
#include "OutputGuiModule.h"
#include "OutputModule.h"
#include "SensorGuiModule.h"
#include "WirelessGuiModule.h"

void RegisterUnitFamilies() {
  RegisterKeyInputGui();
  RegisterOutputModel();
  RegisterOutputGui();
  RegisterInputModuleGui();
  RegisterWirelessGui();
  RegisterSensorGui();
}
