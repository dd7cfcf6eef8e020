// Conversions between the raw values units hold and what the user sees:
// light-level scales, six-bit unit names, levels and percentages, timer
// ticks, serial numbers, temperatures and address texts, with the ramp-rate,
// delay and infra-red bank enumerations. None of it keeps state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Commands/MarloParameterText.h"
#include "QVA_EnumeratedAttribute.h"

enum TKelvoRampRate : uint8_t {
  rrNone, rr4Seconds, rr8Seconds, rr12Seconds, rr20Seconds, rr30Seconds, rr40Seconds, rr60Seconds,
  rr90Seconds, rr120Seconds, rr180Seconds, rr300Seconds, rr420Seconds, rr600Seconds, rr900Seconds,
  rr1020Seconds
};

// Ordinal i stands for a delay of 16 x i ms.
enum TKelvoMSecSetting : uint8_t {
  dt0MSecs, dt16MSecs, dt32MSecs, dt48MSecs, dt64MSecs, dt80MSecs, dt96MSecs, dt112MSecs,
  dt128MSecs, dt144MSecs, dt160MSecs, dt176MSecs, dt192MSecs, dt208MSecs, dt224MSecs, dt240MSecs,
  dt256MSecs, dt272MSecs, dt288MSecs, dt304MSecs, dt320MSecs, dt336MSecs, dt352MSecs, dt368MSecs,
  dt384MSecs, dt400MSecs, dt416MSecs, dt432MSecs, dt448MSecs, dt464MSecs, dt480MSecs, dt496MSecs,
  dt512MSecs, dt528MSecs, dt544MSecs, dt560MSecs, dt576MSecs, dt592MSecs, dt608MSecs, dt624MSecs,
  dt640MSecs, dt656MSecs, dt672MSecs, dt688MSecs, dt704MSecs, dt720MSecs, dt736MSecs, dt752MSecs,
  dt768MSecs, dt784MSecs, dt800MSecs, dt816MSecs, dt832MSecs, dt848MSecs, dt864MSecs, dt880MSecs,
  dt896MSecs, dt912MSecs, dt928MSecs, dt944MSecs, dt960MSecs, dt976MSecs, dt992MSecs, dt1008MSecs,
};

enum TKelvoIRBank : uint8_t { ibBankAB, ibBankCD, ibBankEF, ibBankGH };

// For enumerated attributes of these types; their display names are
// registered when the program starts.
PTypeInfo KelvoRampRateTypeInfo();
PTypeInfo KelvoMSecSettingTypeInfo();
PTypeInfo KelvoIRBankTypeInfo();

// 255 is what a unit reports for a ramp never set; it reads as the unit's
// factory default of 4 seconds.
TKelvoRampRate IntegerToKelvoRampRate(int32_t Value);
int32_t KelvoRampRateToInteger(TKelvoRampRate Rate);
// Raises Exception "Invalid KelvoMSecSetting value" outside 0 to 63.
TKelvoMSecSetting IntegerToKelvoMSecSetting(int32_t Value);
int32_t KelvoMSecSettingToInteger(TKelvoMSecSetting Setting);

// Truncating integer arithmetic; the pair round-trips 0, 50 and 100.
int32_t PercentToLevel(int32_t Percent);
int32_t LevelToPercent(int32_t Level);

// Light-level sensor scales: a bus byte against lux.
int32_t ByteToLux1600(int32_t B);
// 0 for 0 lux or less, where the scale has no logarithm.
int32_t Lux1600ToByte(double Lux);
int32_t ByteToLux4080(int32_t B);
int32_t Lux4080ToByte(int32_t Lux);
int32_t ByteToLux4717(int32_t B);
int32_t Lux4717ToByte(double Lux);
int32_t ByteToLux2550(int32_t B);
int32_t Lux2550ToByte(double Lux);
int32_t ByteToLuxScale(int32_t B, int32_t LuxPerStep);
int32_t LuxScaleToByte(double Lux, int32_t LuxPerStep);

// One tick is 16.384 ms; split seconds are the unit of the timer fields.
int32_t KelvoTicksToSplitSeconds(int32_t Ticks);
int32_t SplitSecondsToKelvoTicks(int32_t SplitSeconds);

// Unit part names: at most 8 characters of the six-bit range.
bool CharIsKelvoName(char C);
std::string MakeLegalPartNameStringFromTag(std::string_view Tag);
// 12 upper-case hexadecimal digits. A name longer than 8 characters, or
// holding a character the six-bit range cannot hold, raises EConvertError.
std::string SixBitCompress8To6(std::string_view Name);
// The name padded with blanks to 8; a stored blank comes back as "_". A text
// that is not 12 hexadecimal digits raises EConvertError.
std::string SixBitExpand6To8(std::string_view Hex);

// Numbers for display; halves go to the even neighbour.
std::string RealToRoundString(double X);
std::string RealToOnePlaceString(double X);
std::string CelsiusAsDualTempString(bool WholeDegrees, double Celsius);

// A serial number is shown as A.B: the upper 20 bits, ".", the lower 12.
std::string GetSerialNumberAs2Fields(uint32_t Value);
// A text without a "." or with parts that are not numbers raises EConvertError.
uint32_t Get2FieldsAsSerialNumber(std::string_view Text);
bool ValidateSerialNumber(std::string_view Text, std::string& Message, bool AllowEmpty);

// -1 when the address is no exact percentage level.
int32_t AddressAsPercent(int32_t Address);
// Three digits, with the percentage in brackets when asked and exact.
std::string FormattedAddress(int32_t Address, bool WithPercent);

// The version-2 software's settings file "Kelvo.ini". That software kept it in
// the Windows folder; here it is looked for in the program's data folder
// (GetProgramDataFolder: beside "UnitTypes.ini", the program's own folder
// unless set otherwise), where an installer places a copy.
std::string GetKelvoV2IniFileName();
// The version-2 projects folder: the key "Projects" of the section "KelvoV2"
// of that file, ending with a separator. Without the file or the key the old
// software's default folder is given; a key left empty raises Exception.
std::string GetKelvoV2ProjectsDir();
