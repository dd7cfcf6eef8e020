/*
 * One table of limits serves two checks that share the out-of-range values between them by the
 * setting's Edited flag. WirelessRadioLimitMet fails the director's condition for an edited value,
 * while NoteWirelessRadioValuesOutOfRange adds an information line for an unedited one.
 */
#include "QVA_WirelessRadioLimits.h"

#include <string>

#include "QVA_SysUtils.h"
#include "QVA_TKelvoWirelessUnit.h"
#include "QVA_TddKelvoUnit.h"

const TWirelessRadioLimit MaxTransmitAttemptsLimit{"Maximum Transmit Attempts", &TKelvoWirelessUnit::MaxTransmitAttempts,
                                                   0, 12};
const TWirelessRadioLimit MaxAvoidanceCollisionsLimit{"Maximum Avoidance Collisions",
                                                      &TKelvoWirelessUnit::MaxAvoidanceCollisions, 0, 50};
const TWirelessRadioLimit MaxPacketCollisionsLimit{"Maximum Packet Collisions",
                                                   &TKelvoWirelessUnit::MaxPacketCollisions, 0, 40};
// The notice walks this array, so its order is the order of the lines; a new limit must be added
// here to be noted.
const TWirelessRadioLimit* const WirelessRadioLimits[3] = {&MaxTransmitAttemptsLimit, &MaxAvoidanceCollisionsLimit,
                                                           &MaxPacketCollisionsLimit};

namespace {

// Both ends belong to the range: with limits 0 and 12, the value 12 passes and 13 does not.
bool InRange(TKelvoWirelessUnit* Unit, const TWirelessRadioLimit& Limit) {
  const int32_t value = (Unit->*Limit.Setting)->AsInteger();
  return value >= Limit.Low && value <= Limit.High;
}

}  // namespace

bool WirelessRadioLimitMet(TddKelvoUnit& Director, TKelvoWirelessUnit* Unit, const TWirelessRadioLimit& Limit) {
  // Example: 13 transmit attempts typed by the user give false; the same 13 left unedited gives
  // true.
  const bool met = InRange(Unit, Limit) || !(Unit->*Limit.Setting)->Edited;
  return Director.ValidateProgrammingCondition(
      met, Format("Value for %s must be within range from %d to %d", Limit.Name, Limit.Low, Limit.High));
}

void NoteWirelessRadioValuesOutOfRange(TddKelvoUnit& Director, TKelvoWirelessUnit* Unit) {
  for (const TWirelessRadioLimit* limit : WirelessRadioLimits) {
    TIntegerAttribute* setting = Unit->*limit->Setting;
    if (InRange(Unit, *limit) || setting->Edited) continue;
    Director.UnitInformationAdd(Format("%s is %d, outside the range from %d to %d. It cannot be changed here and is "
                                       "kept as the server holds it.",
                                       limit->Name, setting->AsInteger(), limit->Low, limit->High));
  }
}
