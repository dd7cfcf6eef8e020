// The radio settings every wireless unit's dialog checks before a save,
// each with the range the radio takes.
#pragma once

#include <cstdint>

class TKelvoWirelessUnit;
class TddKelvoUnit;

struct TWirelessRadioLimit {
  const char* Name;
  int32_t (TKelvoWirelessUnit::*Value)();
  int32_t Low, High;
};

extern const TWirelessRadioLimit MaxTransmitAttemptsLimit;
extern const TWirelessRadioLimit MaxAvoidanceCollisionsLimit;
extern const TWirelessRadioLimit MaxPacketCollisionsLimit;

// True when the unit's value is in range; otherwise the director's problem
// list gets "Value for <Name> must be within range from <Low> to <High>".
bool WirelessRadioLimitMet(TddKelvoUnit& Director, TKelvoWirelessUnit* Unit, const TWirelessRadioLimit& Limit);
