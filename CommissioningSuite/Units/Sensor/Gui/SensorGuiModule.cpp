/*
 * Registers the sensor model first and then the four sensor dialogs, once per process however
 * often RegisterSensorGui is called.
 */
#include "SensorGuiModule.h"

#include "QVA_TddDETLL.h"
#include "QVA_TddDETPILL.h"
#include "QVA_TddDETPIRSS.h"
#include "QVA_TddDETTEMP.h"
#include "SensorModule.h"

void RegisterSensorGui() {
  static const bool registered = [] {
    RegisterSensorModel();
    RegisterLightLevelDialog();
    RegisterTemperatureDialog();
    RegisterOccupancyDialog();
    RegisterMultisensorDialog();
    return true;
  }();
  (void)registered;
}
