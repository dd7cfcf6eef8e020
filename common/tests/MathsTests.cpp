/*
 * Pins the helpers for checksums, levels, four-byte floats, arrays and bytes to results worked out
 * beforehand. The functions are called directly and the tests depend on no order. Many cases are
 * about bad input: unreadable text gives a default or 0, levels are held within their range, and a
 * negative array index raises an exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "QVA_Exception.h"
#include "QVA_Maths.h"

namespace {
std::vector<uint8_t> Bytes(const char* S) { return std::vector<uint8_t>(S, S + std::strlen(S)); }
}  // namespace

TEST(Maths, CalculateCRCMatchesTheUnitsVariant) {
  EXPECT_EQ(CalculateCRC(Bytes("abc")), 0x8571);
  // Only the first two letters count: the last byte is never included.
  EXPECT_EQ(CalculateCRC(Bytes("abz")), 0x8571);
  EXPECT_EQ(CalculateCRC(std::vector<uint8_t>{0x00, 0x00}), 0xE3D1);
  // With the last byte left out, an empty input and a single byte both leave the start value
  // 0xFEED unchanged.
  EXPECT_EQ(CalculateCRC(std::vector<uint8_t>{}), 0xFEED);
  EXPECT_EQ(CalculateCRC(std::vector<uint8_t>{0x42}), 0xFEED);
}

TEST(Maths, LevelsAndPercentagesRoundHalvesToEven) {
  struct Case {
    int32_t Percent, Byte;
  };
  // 100 % is 255, so 30 % is 76.5 and goes to the even 76, while 10 % is 25.5 and goes to 26.
  for (auto c : {Case{30, 76}, Case{70, 178}, Case{10, 26}, Case{50, 128}, Case{90, 230}, Case{0, 0}, Case{100, 255}})
    EXPECT_EQ(PercentageToByte(c.Percent, 8), c.Byte) << c.Percent;
  EXPECT_EQ(ByteToPercentage(128, 8), 50);
  EXPECT_EQ(ByteToPercentage(255, 8), 100);
  // Other widths scale to 2^Bits - 1: 50 % of 15 is 7.5, which goes to 8.
  EXPECT_EQ(PercentageToByte(50, 4), 8);
  EXPECT_EQ(ByteToPercentage(15, 4), 100);

  // 99 % of 28 is 27.72 and is cut to 27, so a level just below full never shows as full.
  EXPECT_EQ(PercentageToWacko28Byte(99), 27);
  EXPECT_EQ(PercentageToWacko28Byte(100), 28);
  EXPECT_EQ(PercentageToWacko28Byte(101), 28);
  EXPECT_EQ(PercentageToWacko28Byte(-1), 0);
  EXPECT_EQ(Wacko28ByteToPercentage(14), 50);
  EXPECT_EQ(Wacko28ByteToPercentage(29), 100);

  EXPECT_EQ(FloatPercentageToByte(150.0), 255);
  EXPECT_EQ(FloatPercentageToByte(-5.0), 0);
  EXPECT_EQ(FloatPercentageToByte(50.0), 128);
  // The 3 counts significant digits, not decimals: 128 / 255 is 50.196 % and becomes 50.2.
  EXPECT_DOUBLE_EQ(ByteToFloatPercentage(128, 3), 50.2);
}

TEST(Maths, FourByteFloatText) {
  // Bytes are written highest first, each followed by a blank; 1.0 is 0x3F800000.
  EXPECT_EQ(SingleToReverseString(1.0f), "$3F $80 $00 $00 ");
  EXPECT_EQ(SingleToReverseString(-2.5f), "$C0 $20 $00 $00 ");
  EXPECT_DOUBLE_EQ(ReverseStringToFloat("$3F $80 $00 $00 ", 4, -1), 1.0);
  // 21.37 has no exact four-byte form. Rounding to 4 digits on the way back removes the
  // difference.
  EXPECT_DOUBLE_EQ(ReverseStringToFloat(SingleToReverseString(21.37f), 4, -1), 21.37);
  EXPECT_DOUBLE_EQ(ReverseStringToFloat("", 4, -1), 0);
  EXPECT_DOUBLE_EQ(ReverseStringToFloat("$00 $00 $00 $00", 4, -1), 0);
  // A denormal, an infinity and a NaN are not readings.
  EXPECT_DOUBLE_EQ(ReverseStringToFloat("$00 $00 $00 $01", 4, -1), -1);
  EXPECT_DOUBLE_EQ(ReverseStringToFloat("$7F $80 $00 $00", 4, -1), -1);
  EXPECT_DOUBLE_EQ(ReverseStringToFloat("$7F $C0 $00 $00", 4, -1), -1);
  // Too few bytes give the default, unlike an empty text, which reads as 0.
  EXPECT_DOUBLE_EQ(ReverseStringToFloat("$3F $80", 4, -1), -1);
}

TEST(Maths, ArraysAndTheirTexts) {
  TIntegerArray a;
  StrToIntArray("", " ", a);
  EXPECT_TRUE(a.empty());
  StrToIntArray("1 $1F x -4 ", " ", a);
  // A dollar sign marks hexadecimal, an unreadable piece becomes 0, and the separator at the end
  // adds no element.
  EXPECT_EQ(a, (TIntegerArray{1, 31, 0, -4}));
  EXPECT_EQ(IntArrayToStr(a, " "), "1 31 0 -4");
  EXPECT_EQ(IntArrayToStr(TIntegerArray{}, " "), "");

  TBooleanArray b;
  StrToBoolArray("1 0 7 x", " ", b);
  EXPECT_EQ(b, (TBooleanArray{true, false, true, false}));
  EXPECT_EQ(BoolArrayToStr(b, ","), "1,0,1,0");
  // Each element gives eight bits, lowest first, so bit 1 of the second element lands at 8 + 1 =
  // 9.
  IntArrayToBoolArray(TIntegerArray{0x81, 0x02}, b);
  ASSERT_EQ(b.size(), 16u);
  EXPECT_TRUE(b[0]);
  EXPECT_TRUE(b[7]);
  EXPECT_TRUE(b[9]);
  EXPECT_FALSE(b[8]);

  // Each element holds two values, the low half first: index 3 is the high half of 0x43, and index
  // 4 lies past the end.
  const TIntegerArray nibbles{0x21, 0x43};
  EXPECT_EQ(Int4BitArrayElementWithDefault(nibbles, 0, -1), 1);
  EXPECT_EQ(Int4BitArrayElementWithDefault(nibbles, 1, -1), 2);
  EXPECT_EQ(Int4BitArrayElementWithDefault(nibbles, 3, -1), 4);
  EXPECT_EQ(Int4BitArrayElementWithDefault(nibbles, 4, -1), -1);
  EXPECT_EQ(IntArrayElementWithDefault(nibbles, 2, 9), 9);
  EXPECT_THROW(IntArrayElementWithDefault(nibbles, -1, 9), EAssertionFailed);
  EXPECT_THROW(Int4BitArrayElementWithDefault(nibbles, -1, 9), EAssertionFailed);
  EXPECT_THROW(BoolArrayElementWithDefault(b, -1, false), EAssertionFailed);
}

TEST(Maths, BytesBitsAndLenientConversions) {
  EXPECT_EQ(HighByte(0x1234), 0x12);
  EXPECT_EQ(LowByte(0x1234), 0x34);
  EXPECT_EQ(Int16ToInt8High(int16_t(-2)), 0xFF);
  EXPECT_EQ(BytesToWord(0xAB, 0xCD), 0xABCD);
  EXPECT_EQ(NibblesToInt(High4Bits(0xA5), Low4Bits(0xA5)), 0xA5);
  EXPECT_EQ(ByteToShortInt(0xFF), -1);
  EXPECT_EQ(BooleanBitAsInteger(true, 3), 8);
  EXPECT_TRUE(IntegerBitAsBoolean(8, 3));
  EXPECT_TRUE(StrToBool("0", true));
  EXPECT_FALSE(StrToBool("junk", false));
  EXPECT_EQ(BooltoInt(true, true), 0);

  EXPECT_EQ(SafeStrHexToInt("1F"), 31);
  EXPECT_EQ(SafeStrHexToInt("xyz"), -1);
  EXPECT_EQ(SafeStrHexToInt(""), -1);
  EXPECT_DOUBLE_EQ(StrToFloatDef(" 2.5 ", -1), 2.5);
  // Blanks around a number are accepted, but a stray letter makes the whole text unreadable.
  EXPECT_DOUBLE_EQ(StrToFloatDef("2.5x", -1), -1);
  EXPECT_DOUBLE_EQ(SafeDivide(1, 0), 0);
  EXPECT_DOUBLE_EQ(SafeDivide(1, 4), 0.25);
}
