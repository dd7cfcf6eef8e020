#include "SensorGuiModule.h"

#include "QVA_TddDETLL.h"
#include "SensorModule.h"

void RegisterSensorGui() {
  static const bool registered = [] {
    RegisterSensorModel();
    RegisterLightLevelDialog();
    return true;
  }();
  (void)registered;
}
