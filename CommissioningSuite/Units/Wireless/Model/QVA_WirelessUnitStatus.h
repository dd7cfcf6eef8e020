// The live readings of a wireless unit on the network: its processor
// temperature and supply voltage, the signal powers it last measured, and
// its radio's operational statistics, which can also be reset. The status
// page shows them; the server is asked here.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TKelvoWirelessUnit;

struct TWirelessStatusReading {
  std::string Caption;
  std::string Value;
  // Outside the range the unit is safe in.
  bool OutOfRange = false;
};

// The number a reading holds: its digits and decimal point read as one
// decimal number, every other character ignored, negative when it holds a
// minus sign anywhere, truncated to an integer.
int32_t WirelessStatusNumber(const std::string& Value);
// "LastPacketReceivedPower" gives "Last Packet Received Power".
std::string WirelessStatusCaption(const std::string& Name);
// One reading as the page shows it, from a parameter's name and its value.
TWirelessStatusReading WirelessStatusReading(const std::string& Name, const std::string& Value);

// The readings the unit answers, in their fixed order; one it does not
// know is left out.
std::vector<TWirelessStatusReading> ReadWirelessStatusParameters(TKelvoWirelessUnit* Unit);
// The statistics as caption and value, recalled from the unit first; false
// when either step failed.
bool ReadWirelessOperationalStatistics(TKelvoWirelessUnit* Unit,
                                       std::vector<std::pair<std::string, std::string>>& Statistics);
// False when the unit did not take it.
bool ResetWirelessOperationalStatistics(TKelvoWirelessUnit* Unit);
