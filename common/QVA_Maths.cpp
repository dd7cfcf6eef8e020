/*
 * Stateless conversions between bytes, bits, number lists, percentages and their text forms. The
 * text readers share one splitter and are lenient: an item that can't be read falls back to a
 * default instead of raising an error. Most percentage routines go through one exact integer
 * rounding helper, so that halves come out the same on every machine. The float routines work on
 * the raw bits of a four-byte float and trim the result to a number of significant digits.
 */
#include "QVA_Maths.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QVA_Exception.h"
#include "QVA_SysUtils.h"

namespace {

// Splits at every Delimiter; an empty text gives no items and a trailing
// delimiter adds no empty item, as the program's splitting always did.
std::vector<std::string> SplitText(std::string_view Text, std::string_view Delimiter) {
  std::vector<std::string> items;
  // An empty delimiter is found at every position without moving start on, so the loop below would
  // never end; the whole text becomes one item instead.
  if (Delimiter.empty()) {
    if (!Text.empty()) items.emplace_back(Text);
    return items;
  }
  size_t start = 0;
  for (size_t p = Text.find(Delimiter); p != std::string_view::npos; p = Text.find(Delimiter, start)) {
    items.emplace_back(Text.substr(start, p - start));
    start = p + Delimiter.size();
  }
  // "1,2," ends with start at the text's length, so only "1" and "2" come out; "1,,2" keeps its
  // empty middle item.
  if (start < Text.size()) items.emplace_back(Text.substr(start));
  return items;
}

// Num / Den taken to the nearest integer, halves to the even neighbour,
// computed exactly so that 76.5 is never seen as 76.4999.
int64_t RoundRatioHalfEven(int64_t Num, int64_t Den) {
  // The steps below compare the remainder with Den and need it positive.
  if (Den < 0) {
    Num = -Num;
    Den = -Den;
  }
  int64_t q = Num / Den;
  int64_t r = Num % Den;
  // Division cuts towards zero; this turns it into a floor with a remainder from 0 to Den - 1, so
  // negative ratios round by the same rule as positive ones.
  if (r < 0) {
    r += Den;
    --q;
  }
  const int64_t twice = 2 * r;
  // Twice the remainder is compared with Den to avoid fractions. 50 % of 255 is 12750 / 100: q =
  // 127, r = 50, a tie with q odd, so 128. 30 % is 7650 / 100: q = 76, also a tie but even, so it
  // stays 76.
  if (twice > Den || (twice == Den && (q % 2 != 0))) ++q;
  return q;
}

// The highest level that fits in Bits, for example 15 for 4. It serves as a divisor, so Bits must
// be at least 1.
int64_t LevelMax(int Bits) { return Bits == 8 ? 255 : (int64_t(1) << Bits) - 1; }

// Rounds to Digits significant digits, not decimals, by printing and parsing: 50.196 with 3 digits
// gives 50.2. strtod skips the blank that the minimum width of 2 may put in front.
double FormatAndReadBack(double Value, int Digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%2.*g", Digits, Value);
  return std::strtod(buf, nullptr);
}

}  // namespace

uint16_t CalculateCRC(std::span<const uint8_t> Data) {
  uint16_t crc = 0xFEED;
  // With fewer than two bytes nothing is left to sum once the last is excluded, so the start value
  // is the result.
  if (Data.size() < 2) return crc;
  for (size_t i = 0; i + 1 < Data.size(); ++i) {
    const uint8_t byte = Data[i];
    // Each byte goes in lowest bit first while the register shifts left; changing either direction
    // changes every stored checksum.
    for (int bit = 0; bit < 8; ++bit) {
      const bool b = (byte >> bit) & 1;
      // The top bit must be read before the shift drops it.
      const bool top = (crc >> 15) & 1;
      crc = static_cast<uint16_t>(crc << 1);
      if (b != top) crc ^= 0x1021;
    }
  }
  return crc;
}

uint8_t LowByte(int32_t Value) { return static_cast<uint8_t>(Value & 0xFF); }
uint8_t HighByte(int32_t Value) { return static_cast<uint8_t>((Value >> 8) & 0xFF); }
uint8_t Int16ToInt8High(int16_t Value) { return static_cast<uint8_t>((static_cast<uint16_t>(Value) >> 8) & 0xFF); }
uint8_t Int16ToInt8Low(uint16_t Value) { return static_cast<uint8_t>(Value & 0xFF); }
// The parts are not masked, so High 1 and Low 2 give 258, and High 255 gives a large positive
// number rather than a negative one.
int32_t Int8Int8ToInt16(int32_t High, int32_t Low) { return High * 256 + Low; }
uint16_t BytesToWord(uint8_t High, uint8_t Low) { return static_cast<uint16_t>(High * 256 + Low); }
uint8_t IntToHighNibble(uint8_t Value) { return static_cast<uint8_t>(Value >> 4); }
uint8_t High4Bits(uint8_t Value) { return IntToHighNibble(Value); }
uint8_t IntToLowNibble(uint8_t Value) { return static_cast<uint8_t>(Value & 0x0F); }
uint8_t Low4Bits(uint8_t Value) { return IntToLowNibble(Value); }
int32_t NibblesToInt(int32_t High, int32_t Low) { return High * 16 + Low; }
int8_t ByteToShortInt(uint8_t Value) { return static_cast<int8_t>(Value); }

// The shift is done unsigned so that bit 31 can be set as well; Bit must lie from 0 to 31.
int32_t BooleanBitAsInteger(bool Flag, int Bit) { return Flag ? int32_t(uint32_t(1) << Bit) : 0; }
bool IntegerBitAsBoolean(int32_t Value, int Bit) { return (static_cast<uint32_t>(Value) >> Bit) & 1u; }

int32_t IntArrayElementWithDefault(std::span<const int32_t> Arr, int Index, int32_t Default) {
  // Checked before the cast to size_t, which would turn a negative Index into a huge one and
  // quietly yield Default.
  QVAAssert(Index >= 0, "Assertion failure");
  return static_cast<size_t>(Index) < Arr.size() ? Arr[static_cast<size_t>(Index)] : Default;
}

int32_t Int4BitArrayElementWithDefault(std::span<const int32_t> Arr, int Index, int32_t Default) {
  QVAAssert(Index >= 0, "Assertion failure");
  if (static_cast<size_t>(Index) >= 2 * Arr.size()) return Default;
  // Only the low eight bits of an element count. With 0xA5 in element 0, Index 0 gives 5 and Index
  // 1 gives 10.
  const int32_t element = Arr[static_cast<size_t>(Index / 2)] & 0xFF;
  return (Index % 2 == 0) ? (element & 0x0F) : (element >> 4);
}

bool BoolArrayElementWithDefault(const TBooleanArray& Arr, int Index, bool Default) {
  QVAAssert(Index >= 0, "Assertion failure");
  return static_cast<size_t>(Index) < Arr.size() ? Arr[static_cast<size_t>(Index)] : Default;
}

void StrToIntArray(std::string_view Text, std::string_view Delimiter, TIntegerArray& Arr) {
  Arr.clear();
  for (const auto& item : SplitText(Text, Delimiter)) Arr.push_back(StrToIntDef(item, 0));
}

std::string IntArrayToStr(std::span<const int32_t> Arr, std::string_view Separator) {
  std::string r;
  for (size_t i = 0; i < Arr.size(); ++i) {
    if (i) r += Separator;
    r += std::to_string(Arr[i]);
  }
  return r;
}

void StrToBoolArray(std::string_view Text, std::string_view Delimiter, TBooleanArray& Arr) {
  Arr.clear();
  for (const auto& item : SplitText(Text, Delimiter)) Arr.push_back(StrToBool(item, false));
}

std::string BoolArrayToStr(const TBooleanArray& Arr, std::string_view Separator) {
  std::string r;
  for (size_t i = 0; i < Arr.size(); ++i) {
    if (i) r += Separator;
    r += Arr[i] ? '1' : '0';
  }
  return r;
}

void IntArrayToBoolArray(std::span<const int32_t> Arr, TBooleanArray& Bools) {
  // Bits 8 and up of an element are ignored; bit j of element i lands at 8 * i + j.
  Bools.assign(Arr.size() * 8, false);
  for (size_t i = 0; i < Arr.size(); ++i)
    for (int j = 0; j < 8; ++j) Bools[8 * i + size_t(j)] = IntegerBitAsBoolean(Arr[i], j);
}

// Comparing with Invert acts as an exclusive or: the flag is flipped just when Invert is true.
bool IntToBool(int32_t Value, bool Invert) { return (Value != 0) != Invert; }
int32_t BooltoInt(bool Flag, bool Invert) { return (Flag != Invert) ? 1 : 0; }
bool StrToBool(std::string_view Text, bool Invert) { return IntToBool(StrToIntDef(Text, 0), Invert); }

int32_t ByteToPercentage(uint8_t Value, int Bits) {
  return static_cast<int32_t>(RoundRatioHalfEven(int64_t(Value) * 100, LevelMax(Bits)));
}

// Percent is not limited to 100: 110 at 8 bits gives 280.
int32_t PercentageToByte(int32_t Percent, int Bits) {
  return static_cast<int32_t>(RoundRatioHalfEven(int64_t(Percent) * LevelMax(Bits), 100));
}

int32_t Wacko28ByteToPercentage(uint8_t Value) {
  if (Value > 28) return 100;
  return static_cast<int32_t>(RoundRatioHalfEven(int64_t(Value) * 100, 28));
}

int32_t PercentageToWacko28Byte(int32_t Percent) {
  if (Percent < 0) return 0;
  if (Percent > 100) return 28;
  return Percent * 28 / 100;
}

int32_t FloatPercentageToByte(double Percent) {
  const double v = std::nearbyint(Percent / 100.0 * 255.0);
  // Written as a negated test so that a NaN, which fails every comparison, also ends as 0 and
  // never reaches the cast.
  if (!(v > 0)) return 0;
  if (v > 255) return 255;
  return static_cast<int32_t>(v);
}

double ByteToFloatPercentage(uint8_t Value, int Digits) { return FormatAndReadBack(Value * 100.0 / 255.0, Digits); }

std::string SingleToReverseString(float X) {
  uint32_t bits = 0;
  // Copying the bytes reads the float's bits without an invalid pointer cast.
  std::memcpy(&bits, &X, sizeof bits);
  std::string r;
  for (int shift = 24; shift >= 0; shift -= 8) r += "$" + IntToHex((bits >> shift) & 0xFF, 2) + " ";
  return r;
}

double ReverseStringToFloat(std::string_view Text, int Digits, double Default) {
  // An empty text means 0, whereas a text of blanks alone has no items and gives Default.
  if (Text.empty()) return 0;
  std::vector<std::string> items;
  for (auto& item : SplitText(Text, " "))
    if (!item.empty()) items.push_back(item);
  if (items.size() < 4) return Default;
  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) {
    int32_t b = 0;
    if (!TryStrToInt(items[i], b)) return Default;
    // The first item ends up in the top byte: "$3F $80 $00 $00" builds 0x3F800000, which is 1.0.
    // Items after the fourth are ignored.
    bits = (bits << 8) | (static_cast<uint32_t>(b) & 0xFF);
  }
  float x = 0;
  std::memcpy(&x, &bits, sizeof x);
  const int cls = std::fpclassify(x);
  // Infinities, NaN and subnormal values count as unreadable, as stray bytes can easily form them.
  if (cls != FP_ZERO && cls != FP_NORMAL) return Default;
  return FormatAndReadBack(x, Digits);
}

int32_t SafeStrHexToInt(std::string_view Text) {
  int32_t v = 0;
  if (!TryStrToInt("$" + std::string(Text), v)) return -1;
  return v;
}

double StrToFloatDef(std::string_view Text, double Default) {
  std::string t = Trim(Text);
  // std::from_chars takes no leading plus sign, so it is removed first.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return Default;
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The end check refuses text with a tail such as "1.5x"; a number out of range also gives
  // Default.
  if (ec != std::errc() || end != t.data() + t.size()) return Default;
  return v;
}

double SafeDivide(double Numerator, double Denominator) { return Denominator == 0 ? 0 : Numerator / Denominator; }
