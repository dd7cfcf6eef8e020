/*
 * Converts stored Kelvo values to and from the numbers and texts people work with: ramp rates,
 * delays, levels, lux, temperatures, packed names, serial numbers and addresses. The functions
 * keep no changing state. An initialiser at program start registers the display texts, and it can
 * do so because the type infos are function-local statics, built when first asked for. Conversions
 * that round do so mostly through one helper that saturates. Many out-of-range numbers are
 * clamped, while bad delays, names and an empty folder setting throw.
 */
#include "QVA_KelvoConversions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

#include "QVA_Exception.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_IniFile.h"
#include "QVA_SysUtils.h"
#include "QVA_TUnitTypeFactory.h"

namespace {

// The nearest integer, halves to the even neighbour, saturated to 32 bits so
// an absurd input cannot make an undefined conversion.
int32_t Near(double X) {
  if (std::isnan(X)) return 0;
  double f = std::floor(X);
  const double d = X - f;
  // Works on the floor, so negatives follow the same rule: 2.5 gives 2, 3.5 gives 4 and -2.5 gives
  // -2. NaN is handled earlier because it would fail every comparison here and reach the cast.
  if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
  if (f >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (f <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(f);
}

int32_t CeilInt(double X) { return Near(std::ceil(X)); }

std::vector<std::string> MSecIdentifiers() {
  std::vector<std::string> ids;
  for (int i = 0; i < 64; ++i) ids.push_back("dt" + std::to_string(16 * i) + "MSecs");
  return ids;
}

// The order matters to nothing but keeps to how the program always did it.
const bool DescriptionsRegistered = [] {
  // Each list must keep the order of its enum's identifiers: entry 0 is "0 msecs" and entry 63 is
  // "1008 msecs", matching dt0MSecs to dt1008MSecs.
  std::vector<std::string> delays;
  for (int i = 0; i < 64; ++i) delays.push_back(std::to_string(16 * i) + " msecs");
  RegisterEnumeratedValueDescriptions(KelvoMSecSettingTypeInfo(), delays);
  RegisterEnumeratedValueDescriptions(
      KelvoRampRateTypeInfo(),
      {"Instant", "4 secs", "8 secs", "12 secs", "20 secs", "30 secs", "40 secs", "60 secs", "90 secs", "120 secs",
       "180 secs", "300 secs", "420 secs", "600 secs", "900 secs", "1020 secs"});
  RegisterEnumeratedValueDescriptions(KelvoIRBankTypeInfo(), {"Bank AB", "Bank CD", "Bank EF", "Bank GH"});
  return true;
}();

// Digits, sign and "." only; an empty part is 0 and a fraction is dropped.
int64_t LenientInt64(std::string_view Text) {
  bool negative = false, seenDigit = false;
  int64_t v = 0;
  for (const char c : Text) {
    if (c == '.') {
      // Only a point after a digit ends the number: "12.9" gives 12. A point before the first
      // digit is skipped.
      if (seenDigit) break;
      continue;
    }
    if ((c == '-' || c == '+') && !seenDigit) {
      negative = c == '-';
      continue;
    }
    if (c < '0' || c > '9') continue;
    seenDigit = true;
    // Further digits are dropped once the value reaches 15 digits, so it cannot overflow 64 bits.
    if (v < 100000000000000LL) v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

// Both serial number fields at their greatest, 1048575 (20 bits) and 4095 (12 bits), written one
// after the other as decimal digits.
constexpr int64_t NoSerialNumberCode = 10485754095LL;

}  // namespace

PTypeInfo KelvoRampRateTypeInfo() {
  static const TEnumTypeInfo info{"TKelvoRampRate", 0,
                                  {"rrNone", "rr4Seconds", "rr8Seconds", "rr12Seconds", "rr20Seconds", "rr30Seconds",
                                   "rr40Seconds", "rr60Seconds", "rr90Seconds", "rr120Seconds", "rr180Seconds",
                                   "rr300Seconds", "rr420Seconds", "rr600Seconds", "rr900Seconds", "rr1020Seconds"}};
  return &info;
}

PTypeInfo KelvoMSecSettingTypeInfo() {
  static const TEnumTypeInfo info{"TKelvoMSecSetting", 0, MSecIdentifiers()};
  return &info;
}

PTypeInfo KelvoIRBankTypeInfo() {
  static const TEnumTypeInfo info{"TKelvoIRBank", 0, {"ibBankAB", "ibBankCD", "ibBankEF", "ibBankGH"}};
  return &info;
}

TKelvoRampRate IntegerToKelvoRampRate(int32_t Value) {
  // No value is refused: 255 becomes rr4Seconds, and anything else outside 0 to 15, negatives
  // included, becomes the longest rate.
  if (Value >= 0 && Value <= 15) return static_cast<TKelvoRampRate>(Value);
  if (Value == 255) return rr4Seconds;
  return rr1020Seconds;
}

int32_t KelvoRampRateToInteger(TKelvoRampRate Rate) { return Rate; }

TKelvoMSecSetting IntegerToKelvoMSecSetting(int32_t Value) {
  if (Value < 0 || Value > 63) throw Exception("Invalid KelvoMSecSetting value");
  return static_cast<TKelvoMSecSetting>(Value);
}

int32_t KelvoMSecSettingToInteger(TKelvoMSecSetting Setting) { return Setting; }

int32_t PercentToLevel(int32_t Percent) { return static_cast<int32_t>(int64_t(Percent) * 255 / 100); }
// The added 2 makes up for the truncation in PercentToLevel, so every percent from 0 to 100
// survives the round trip: 50 gives level 127, and 129 * 100 / 255 gives 50 again, where 127 alone
// would give 49.
int32_t LevelToPercent(int32_t Level) { return static_cast<int32_t>((int64_t(Level) + 2) * 100 / 255); }

int32_t ByteToLux1600(int32_t B) { return Near(25.0 * std::pow(std::max(B, 0) / 52.0, 2.718)); }

int32_t Lux1600ToByte(double Lux) {
  // Put this way round so that NaN is caught too and the logarithm never sees zero or less.
  if (!(Lux > 0)) return 0;
  return std::max(0, Near(std::log(Lux / 25.0) / std::log(2.718) * 52.0));
}

int32_t ByteToLux4080(int32_t B) {
  if (B < 0) return 0;
  if (B <= 127) return B * 10;
  // The step doubles from 10 to 20 lux above byte 127. The offset sets the upper part: 128 gives
  // 1540 and 255 gives 4080.
  if (B <= 255) return B * 20 - 1020;
  return 4080;
}

int32_t Lux4080ToByte(int32_t Lux) {
  if (Lux < 0) return 0;
  if (Lux <= 1270) return Lux / 10;
  // No byte stands for a value between 1270 and 1540 lux, so the gap stays at 127; 1540 / 20 + 51
  // then gives 128.
  if (Lux <= 1539) return 127;
  if (Lux <= 4080) return Lux / 20 + 51;
  return 255;
}

int32_t ByteToLux4717(int32_t B) {
  if (B < 0) return 0;
  if (B <= 255) return static_cast<int32_t>(std::trunc(B * 18.5));
  return 4717;
}

int32_t Lux4717ToByte(double Lux) {
  if (Lux < 0) return 0;
  // Rounding up undoes the truncation in ByteToLux4717: byte 1 gives 18 lux, and 18 / 18.5 rounds
  // up to 1. Rounding down would lose a step.
  if (Lux <= 4717.5) return CeilInt(Lux / 18.5);
  return 255;
}

int32_t ByteToLux2550(int32_t B) {
  if (B < 0) return 0;
  if (B <= 255) return B * 10;
  return 2550;
}

int32_t Lux2550ToByte(double Lux) {
  if (Lux < 0) return 0;
  if (Lux <= 2550) return CeilInt(Lux / 10.0);
  return 255;
}

int32_t ByteToLuxScale(int32_t B, int32_t LuxPerStep) {
  const int64_t step = LuxPerStep < 1 ? 1 : LuxPerStep;
  if (B < 0) return 0;
  const int64_t v = B <= 255 ? B * step : 255 * step;
  // The product is formed in 64 bits, so a large step saturates instead of overflowing.
  return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
}

int32_t LuxScaleToByte(double Lux, int32_t LuxPerStep) {
  const double step = LuxPerStep <= 0 ? 1.0 : LuxPerStep;
  if (Lux < 0) return 0;
  if (Lux <= 255.0 * step) return CeilInt(Lux / step);
  return 255;
}

int32_t KelvoTicksToSplitSeconds(int32_t Ticks) {
  // Two straight pieces meet at 5: up to there a unit is about 12.2 ticks, beyond it about 30.5.
  // SplitSecondsToKelvoTicks uses the same joint, so 6 gives 31 + 61 = 92 ticks, and 92 comes back
  // as 1 + 5 = 6. Change both together.
  if (Ticks <= 60) return Near(Ticks * 16.384 / 200.0);
  return Near((Ticks - 61) * 16.384 / 500.0) + 5;
}

int32_t SplitSecondsToKelvoTicks(int32_t SplitSeconds) {
  if (SplitSeconds <= 5) return Near(SplitSeconds * 200.0 / 16.384);
  return Near((SplitSeconds * 500.0 - 2500.0) / 16.384) + 61;
}

// Accepts codes 33 to 96 except 60 and 62, the angle brackets. Blanks and lower-case letters fail,
// so text has to be upper-cased first.
bool CharIsKelvoName(char C) {
  const auto c = static_cast<unsigned char>(C);
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return true;
  return (c >= 33 && c <= 47) || c == 58 || c == 59 || c == 61 || c == 63 || c == 64 || (c >= 91 && c <= 96);
}

std::string MakeLegalPartNameStringFromTag(std::string_view Tag) {
  std::string out;
  for (const char c : UpperCase(Tag)) {
    // Only accepted characters count towards the eight: "Hall <2> Lamp" gives "HALL2LAM".
    if (out.size() == 8) break;
    if (CharIsKelvoName(c)) out.push_back(c);
  }
  return out;
}

std::string SixBitCompress8To6(std::string_view Name) {
  const std::string name = Trim(UpperCase(Name));
  // Six bytes hold eight characters exactly; more would spill into nothing.
  if (name.size() > 8) throw EConvertError("'" + name + "' is longer than 8 characters");
  uint64_t n = 0;
  for (size_t i = 0; i < 8; ++i) {
    // 30 fills the unused places and is dropped again on expansion. "A" packs as 32 followed by
    // seven 30s, which is 81E79E79E79E.
    uint64_t v = 30;
    if (i < name.size()) {
      const auto c = static_cast<unsigned char>(name[i]);
      // Trim has removed the outer blanks, so this concerns inner ones; 62 expands to an
      // underscore, not back to a blank.
      if (c <= 32)
        v = 62;
      else if (c <= 96)
        v = c - 33u;
      else
        // It would overwrite its neighbour's bits in the packed name.
        throw EConvertError("'" + name + "' holds a character out of sixbit range");
    }
    n = (n << 6) | v;
  }
  return IntToHex(n, 12);
}

std::string SixBitExpand6To8(std::string_view Hex) {
  uint64_t n = 0;
  for (size_t i = 0; i < 6; ++i) {
    const size_t at = i * 2;
    int32_t byte = -1;
    if (at + 2 <= Hex.size()) {
      const std::string pair(Hex.substr(at, 2));
      // Both digits are tested first because stoi would also take a sign or a leading blank. Fewer
      // than 12 digits throw, and anything after the twelfth is ignored.
      if (std::isxdigit(static_cast<unsigned char>(pair[0])) && std::isxdigit(static_cast<unsigned char>(pair[1])))
        byte = static_cast<int32_t>(std::stoi(pair, nullptr, 16));
    }
    if (byte < 0) throw EConvertError("'" + std::string(Hex) + "' is not a valid integer value");
    n = (n << 8) | static_cast<uint64_t>(byte);
  }
  std::string out;
  for (int i = 7; i >= 0; --i) {
    const auto v = static_cast<unsigned>((n >> (6 * i)) & 0x3F);
    // Dropped fillers are made up with blanks at the end, so the result always has eight
    // characters.
    if (v != 30) out.push_back(static_cast<char>(v + 33));
  }
  out.resize(8, ' ');
  return out;
}

std::string RealToRoundString(double X) { return IntToStr(Near(X)); }

std::string RealToOnePlaceString(double X) { return FlashFloatToStr(Near(X * 10.0) / 10.0); }

std::string CelsiusAsDualTempString(bool WholeDegrees, double Celsius) {
  // Taken from the unrounded Celsius value: 21.5 in whole degrees shows 22 and 71, whereas
  // converting the rounded 22 would show 72.
  const double fahrenheit = Celsius * 1.8 + 32.0;
  const auto text = WholeDegrees ? RealToRoundString : RealToOnePlaceString;
  return text(Celsius) + "\u00B0C (" + text(fahrenheit) + "\u00B0F)";
}

std::string GetSerialNumberAs2Fields(uint32_t Value) {
  return std::to_string(Value >> 12) + "." + std::to_string(Value & 4095u);
}

uint32_t Get2FieldsAsSerialNumber(std::string_view Text) {
  const size_t dot = Text.find('.');
  const std::string_view a = dot == std::string_view::npos ? std::string_view() : Text.substr(0, dot);
  const std::string_view b = dot == std::string_view::npos ? std::string_view() : Text.substr(dot + 1);
  // Reverses the 12-bit split of GetSerialNumberAs2Fields: "1.1" gives 4097. Field ranges are not
  // checked here, so "1.4096" and "2.0" give the same number; ValidateSerialNumber refuses the
  // former.
  return static_cast<uint32_t>(StrToInt(a)) * 4096u + static_cast<uint32_t>(StrToInt(b));
}

bool ValidateSerialNumber(std::string_view Text, std::string& Message, bool AllowEmpty) {
  Message.clear();
  const std::string mustBeEntered = "Serial Number must be entered";
  if (Text.empty() || Text == "0") {
    if (!AllowEmpty) Message = mustBeEntered;
    return AllowEmpty;
  }
  const size_t dot = Text.find('.');
  if (dot == std::string_view::npos) {
    Message = "Invalid Serial Number";
    return false;
  }
  const int64_t a = LenientInt64(Text.substr(0, dot));
  const int64_t b = LenientInt64(Text.substr(dot + 1));
  int64_t c = 0;
  // A joined text beyond 64 bits is certainly too great.
  if (!TryStrToInt64(Format("%8.8lld%4.4lld", static_cast<long long>(a), static_cast<long long>(b)), c))
    c = std::numeric_limits<int64_t>::max();
  // The greatest code counts as no number, just like zero, so AllowEmpty decides both cases.
  if (c == 0 || c == NoSerialNumberCode) {
    if (!AllowEmpty) Message = mustBeEntered;
    return AllowEmpty;
  }
  if (c > NoSerialNumberCode) {
    Message = "Serial Number cannot be greater than " + std::to_string(NoSerialNumberCode);
    return false;
  }
  // The joined comparison cannot catch this: "1.5000" gives only 15000, yet 5000 does not fit the
  // 12 bits of the second field.
  if (b > 4095) {
    Message = "The last section of the Serial Number consisting\r\n  of 4 digits must not be greater than 4095.";
    return false;
  }
  return true;
}

int32_t AddressAsPercent(int32_t Address) {
  const int32_t percent = LevelToPercent(Address);
  // Only levels that a whole percent maps to exactly get one: 127 gives 50, but 128 also comes out
  // as 50, which leads back to 127, so the result is -1.
  return PercentToLevel(percent) == Address ? percent : -1;
}

std::string FormattedAddress(int32_t Address, bool WithPercent) {
  const int32_t percent = WithPercent ? AddressAsPercent(Address) : -1;
  // Address 127 reads "127 (50%)", while 128 has no exact percent and reads "128".
  if (percent != -1) return Format("%3.3d (%d%%)", Address, percent);
  return Format("%3.3d", Address);
}

std::string GetKelvoV2IniFileName() { return GetProgramDataFolder() + "Kelvo.ini"; }

std::string GetKelvoV2ProjectsDir() {
  static const char* const Section = "KelvoV2";
  static const char* const IniName = "Kelvo.ini";
  static const char* const OldDefault = "C:\\NORVANE\\KELVOV2\\PROJECTS\\";
  std::string folder = ReadIniString(GetKelvoV2IniFileName(), Section, "Projects", OldDefault);
  // Besides reporting the setting, this keeps back() below from being called on an empty string.
  if (folder.empty())
    throw Exception(Format("Cannot find Projects Directory in the section %s of the INI file %s", Section, IniName));
  // The old software's own default ends with a backslash; a folder written
  // for this platform gets its separator.
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}
