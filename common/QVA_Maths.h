// Number routines shared by the bus model and the unit agents: bytes and
// nibbles, integer and Boolean arrays with their text forms, levels and
// percentages, the four-byte float text of some unit parameters, lenient
// conversions and the programming checksum.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using TIntegerArray = std::vector<int32_t>;
using TBooleanArray = std::vector<bool>;

// The checksum units store over their programmed parameter bytes. The last
// byte of Data is deliberately not included; units in the field were
// programmed with exactly this variant, so it must not be "corrected".
uint16_t CalculateCRC(std::span<const uint8_t> Data);

// Bytes, nibbles and bits.
uint8_t LowByte(int32_t Value);
uint8_t HighByte(int32_t Value);
uint8_t Int16ToInt8High(int16_t Value);
uint8_t Int16ToInt8Low(uint16_t Value);
int32_t Int8Int8ToInt16(int32_t High, int32_t Low);
uint16_t BytesToWord(uint8_t High, uint8_t Low);
uint8_t IntToHighNibble(uint8_t Value);
uint8_t High4Bits(uint8_t Value);
uint8_t IntToLowNibble(uint8_t Value);
uint8_t Low4Bits(uint8_t Value);
int32_t NibblesToInt(int32_t High, int32_t Low);
int8_t ByteToShortInt(uint8_t Value);
int32_t BooleanBitAsInteger(bool Flag, int Bit);
bool IntegerBitAsBoolean(int32_t Value, int Bit);

// Arrays and their text forms. A negative Index is a programming error.
int32_t IntArrayElementWithDefault(std::span<const int32_t> Arr, int Index, int32_t Default);
// The Index-th 4-bit value, two per element, low nibble first.
int32_t Int4BitArrayElementWithDefault(std::span<const int32_t> Arr, int Index, int32_t Default);
bool BoolArrayElementWithDefault(const TBooleanArray& Arr, int Index, bool Default);
void StrToIntArray(std::string_view Text, std::string_view Delimiter, TIntegerArray& Arr);
std::string IntArrayToStr(std::span<const int32_t> Arr, std::string_view Separator);
void StrToBoolArray(std::string_view Text, std::string_view Delimiter, TBooleanArray& Arr);
std::string BoolArrayToStr(const TBooleanArray& Arr, std::string_view Separator);
// Eight Booleans per element, bit 0 first.
void IntArrayToBoolArray(std::span<const int32_t> Arr, TBooleanArray& Bools);

// Booleans.
bool IntToBool(int32_t Value, bool Invert);
int32_t BooltoInt(bool Flag, bool Invert);
bool StrToBool(std::string_view Text, bool Invert);

// Levels and percentages; exact halves go to the even neighbour.
int32_t ByteToPercentage(uint8_t Value, int Bits);
int32_t PercentageToByte(int32_t Percent, int Bits);
int32_t Wacko28ByteToPercentage(uint8_t Value);
int32_t PercentageToWacko28Byte(int32_t Percent);
int32_t FloatPercentageToByte(double Percent);
double ByteToFloatPercentage(uint8_t Value, int Digits);

// The four-byte float text: "$3F $80 $00 $00 " for 1.0, most significant byte first.
std::string SingleToReverseString(float X);
// Default also for a text with fewer than four readable items.
double ReverseStringToFloat(std::string_view Text, int Digits, double Default);

// Lenient conversions.
int32_t SafeStrHexToInt(std::string_view Text);  // -1 when not hexadecimal
// The decimal separator is "."; the text must be a number as a whole.
double StrToFloatDef(std::string_view Text, double Default);
double SafeDivide(double Numerator, double Denominator);
