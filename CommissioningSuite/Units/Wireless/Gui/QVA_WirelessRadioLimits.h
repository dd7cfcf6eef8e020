// The radio settings every wireless unit's dialog checks before a save,
// each with the range the radio takes.
#pragma once

#include <cstdint>

class TIntegerAttribute;
class TKelvoWirelessUnit;
class TddKelvoUnit;

struct TWirelessRadioLimit {
  const char* Name;
  TIntegerAttribute* TKelvoWirelessUnit::*Setting;
  int32_t Low, High;
};

extern const TWirelessRadioLimit MaxTransmitAttemptsLimit;
extern const TWirelessRadioLimit MaxAvoidanceCollisionsLimit;
extern const TWirelessRadioLimit MaxPacketCollisionsLimit;
extern const TWirelessRadioLimit* const WirelessRadioLimits[3];

// False when the user changed the setting to a value out of range; the
// director's problem list then gets "Value for <Name> must be within range
// from <Low> to <High>". A value as the server reported it never stops a
// save: the dialogs show it read-only, so the user could not correct it.
bool WirelessRadioLimitMet(TddKelvoUnit& Director, TKelvoWirelessUnit* Unit, const TWirelessRadioLimit& Limit);
// The lines the save's notice adds for the settings the server reported out
// of range, which the save keeps as the server holds them.
void NoteWirelessRadioValuesOutOfRange(TddKelvoUnit& Director, TKelvoWirelessUnit* Unit);
