/*
 * Runs the sensor family's registrations once, after the key input module's.
 */
#include "SensorModule.h"

#include "KeyInputModule.h"
#include "QVA_TDETLL.h"
#include "QVA_TDETPILL.h"
#include "QVA_TDETPIRSS.h"
#include "QVA_TDETTEMP.h"
#include "QVA_TKelvoMultisensorMarloAgent.h"
#include "QVA_TKelvoMultisensorUnit.h"
#include "QVA_TKelvoPirSensorInputMarloAgent.h"

void RegisterSensorModel() {
  // The static's initializer runs once, even with concurrent callers. If a registration throws,
  // the next call starts again from the first.
  static const bool registered = [] {
    RegisterKeyInputModel();
    RegisterMultisensorDescriptions();
    RegisterMultisensorUnitTypes();
    RegisterMultisensorAgents();
    RegisterOccupancyUnitTypes();
    RegisterOccupancyAgents();
    RegisterLightLevelSensor();
    RegisterTemperatureSensor();
    return true;
  }();
  (void)registered;
}
