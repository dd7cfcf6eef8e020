#include "QVA_WirelessRadioLimits.h"

#include <cstdio>
#include <string>

#include "QVA_TKelvoWirelessUnit.h"
#include "QVA_TddKelvoUnit.h"

const TWirelessRadioLimit MaxTransmitAttemptsLimit{"Maximum Transmit Attempts",
                                                   &TKelvoWirelessUnit::GetMaxTransmitAttempts, 0, 12};
const TWirelessRadioLimit MaxAvoidanceCollisionsLimit{"Maximum Avoidance Collisions",
                                                      &TKelvoWirelessUnit::GetMaxAvoidanceCollisions, 0, 50};
const TWirelessRadioLimit MaxPacketCollisionsLimit{"Maximum Packet Collisions",
                                                   &TKelvoWirelessUnit::GetMaxPacketCollisions, 0, 40};

bool WirelessRadioLimitMet(TddKelvoUnit& Director, TKelvoWirelessUnit* Unit, const TWirelessRadioLimit& Limit) {
  const int32_t value = (Unit->*Limit.Value)();
  char text[128];
  std::snprintf(text, sizeof text, "Value for %s must be within range from %d to %d", Limit.Name, Limit.Low,
                Limit.High);
  return Director.ValidateProgrammingCondition(value >= Limit.Low && value <= Limit.High, text);
}
