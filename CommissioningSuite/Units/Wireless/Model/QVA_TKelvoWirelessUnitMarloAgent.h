// The server agent base of every wireless unit with radio settings: the nine
// radio parameters all wireless units share, carried to and from the
// model's radio settings, with the house code converted between the
// server's four byte tokens (least significant first) and the model's
// eight hexadecimal digits. The remote control's agent adds nothing to the
// unit agent.
#pragma once

#include <string>

#include "QVA_TKelvoUnitMarloAgent.h"

class TKelvoWirelessUnit;

// "0x78 0x56 0x34 0x12" gives "12345678". Tokens are decimal, or "0x"/"$"
// hexadecimal; one that is no number counts 0, a missing one 0.
std::string FourByteArrayToHexStr(const std::string& Text);
// "12345678" gives "0x78 0x56 0x34 0x12": the digit pairs as they stand.
std::string HexStrToFourByteArray(const std::string& Text);
// A house code the model may hold: 1 to 8 hexadecimal digits.
bool IsValidHouseCode(const std::string& Text);

class TKelvoWirelessUnitMarloAgent : public TKelvoUnitMarloAgent {
  QVA_CLASS(TKelvoWirelessUnitMarloAgent, TKelvoUnitMarloAgent)
public:
  TKelvoWirelessUnitMarloAgent();

  TKelvoWirelessUnit* GetKelvoWirelessUnit();

  // Checks the server's values first, so a refused reply changes nothing.
  void AfterLoadProgrammingInformation() override;
  // Refuses a house code the unit could not take before anything is sent.
  void BeforeSaveProgrammingInformation() override;
  int32_t GetProgrammingTimeout() override { return 15; }

  // In this order: a changes-only save pairs them by position with the
  // model's radio settings, and the checksum joins them in it.
  TMarloAttribute* HouseCode;
  TBooleanMarloAttribute* PropagateCollisions;
  TBooleanMarloAttribute* UseSecurity;
  TBooleanMarloAttribute* RepeatSALTransmission;
  TIntegerMarloAttribute* RepeaterKind;
  TIntegerMarloAttribute* MaxTransmitAttempts;
  TIntegerMarloAttribute* MaxAvoidanceCollisions;
  TIntegerMarloAttribute* MaxPacketCollisions;
  TIntegerMarloAttribute* LockFlag;

protected:
  // The radio values of the reply; families add their own and call this one.
  void CheckServerValues() override;
  // The model's radio settings into the radio parameters, as a save writes them.
  void WriteRadioParameters();
};

// A remote is loaded and saved with the unit's own parameters alone.
class TKelvoRemoteControlMarloAgent : public TKelvoUnitMarloAgent {
  QVA_CLASS(TKelvoRemoteControlMarloAgent, TKelvoUnitMarloAgent)
public:
  TKelvoRemoteControlMarloAgent() = default;
};
