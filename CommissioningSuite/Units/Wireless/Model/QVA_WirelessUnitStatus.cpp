/*
 * Asks the server for a wireless unit's live parameters and radio statistics and turns the answers
 * into captioned text. The calls that take a unit look up its communicator first and return an
 * empty list or false when the unit is null or has none. Parameter values then pass through
 * WirelessStatusReading, which picks the caption, the spelling and the range check by parameter
 * name. The two statistics calls turn an exception into a log entry and false, while one raised
 * during the parameter read goes on to the caller.
 */
#include "QVA_WirelessUnitStatus.h"

#include <cmath>
#include <cstdlib>

#include "Commands/MarloStatusCommands.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_TStringList.h"
#include "QVA_TKelvoWirelessUnit.h"

namespace {

const char* const StatusParameterNames[] = {"UnitTemperature", "UnitSupplyVoltage", "BackgroundSignalPower",
                                            "LastPacketReceivedPower"};

// A unit with an OID is addressed by "!" and that OID; the address path serves only when the OID
// is blank.
std::string UnitID(TKelvoWirelessUnit* Unit) {
  return Unit->OIDIsBlank() ? Unit->GetAddressAsPathWithPFirst() : "!" + Unit->GetOID();
}

// Changes the first match only: "2950mv" gives "2950mV", and a value without the lower-case text
// comes back as it was.
std::string WithFirstMadeUpper(std::string Value, const std::string& Lower, const std::string& Upper) {
  const size_t at = Value.find(Lower);
  if (at != std::string::npos) Value.replace(at, Lower.size(), Upper);
  return Value;
}

}  // namespace

int32_t WirelessStatusNumber(const std::string& Value) {
  std::string digits;
  for (char c : Value)
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  // The loop above drops the sign, so it is looked for in the whole text: "-3.7" collects "3.7",
  // truncates to 3 and gives -3.
  const bool negative = Value.find('-') != std::string::npos;
  // A second point ends the number.
  const double number = digits.empty() ? 0.0 : std::strtod(digits.c_str(), nullptr);
  const auto whole = static_cast<int32_t>(std::trunc(number));
  return negative ? -whole : whole;
}

std::string WirelessStatusCaption(const std::string& Name) {
  std::string caption;
  for (size_t i = 0; i < Name.size(); ++i) {
    // Every capital after the first character gets a space, so a run of capitals is split too:
    // "ABc" gives "A Bc".
    if (i > 0 && Name[i] >= 'A' && Name[i] <= 'Z') caption += ' ';
    caption += Name[i];
  }
  return caption;
}

TWirelessStatusReading WirelessStatusReading(const std::string& Name, const std::string& Value) {
  TWirelessStatusReading reading;
  if (Name == "UnitTemperature") {
    reading.Caption = "Processor Temperature";
    reading.Value = WithFirstMadeUpper(Value, "c", "C");
    // The fraction is already cut off, so 75.9 counts as 75 and is still in range.
    reading.OutOfRange = WirelessStatusNumber(Value) > 75;
  } else if (Name == "UnitSupplyVoltage") {
    reading.Caption = "Processor Supply Voltage";
    reading.Value = WithFirstMadeUpper(Value, "mv", "mV");
    const int32_t millivolts = WirelessStatusNumber(Value);
    // Both limits are in range. A value without digits reads as 0 and is therefore marked out of
    // range.
    reading.OutOfRange = millivolts < 2800 || millivolts > 3300;
  } else {
    reading.Caption = WirelessStatusCaption(Name);
    reading.Value = Value;
  }
  return reading;
}

std::vector<TWirelessStatusReading> ReadWirelessStatusParameters(TKelvoWirelessUnit* Unit) {
  std::vector<TWirelessStatusReading> readings;
  TMarloCommunicator* communicator = Unit ? Unit->FindMarloCommunicator() : nullptr;
  if (!communicator) return readings;
  for (const char* name : StatusParameterNames) {
    bool found = false;
    std::string value;
    GetParameterByName(name, communicator, UnitID(Unit), found, value);
    if (found) readings.push_back(WirelessStatusReading(name, value));
  }
  return readings;
}

bool ReadWirelessOperationalStatistics(TKelvoWirelessUnit* Unit,
                                       std::vector<std::pair<std::string, std::string>>& Statistics) {
  TMarloCommunicator* communicator = Unit ? Unit->FindMarloCommunicator() : nullptr;
  if (!communicator) return false;
  try {
    if (!RecallOpStats(communicator, UnitID(Unit))) return false;
    TStringList lines;
    if (!GetOperationalStatistics(&lines, communicator, UnitID(Unit))) return false;
    // Cleared only once both server calls have succeeded, so a false from either leaves the
    // caller's list untouched.
    Statistics.clear();
    for (int i = 0; i < lines.Count(); ++i) {
      const std::string line = lines[i];
      const size_t equals = line.find('=');
      // Only the first equals sign splits: "A=B=C" gives "A" and "B=C". A line without one becomes
      // a caption with an empty value.
      Statistics.emplace_back(line.substr(0, equals), equals == std::string::npos ? "" : line.substr(equals + 1));
    }
    return true;
  } catch (...) {
    LogCaughtException("Reading the operational statistics of a wireless unit");
    return false;
  }
}

bool ResetWirelessOperationalStatistics(TKelvoWirelessUnit* Unit) {
  TMarloCommunicator* communicator = Unit ? Unit->FindMarloCommunicator() : nullptr;
  if (!communicator) return false;
  try {
    return ResetOpStats(communicator, UnitID(Unit));
  } catch (...) {
    LogCaughtException("Resetting the operational statistics of a wireless unit");
    return false;
  }
}
