/*
 * Pins down string and bit helpers with fixed inputs and results, including lengths past the end,
 * missing matches and surplus bits.
 */
#include <gtest/gtest.h>

#include "QVA_jcl.h"

TEST(JclStrings, PiecesDigitsAndStripping) {
  EXPECT_EQ(StrLeft("abcdef", 3), "abc");
  EXPECT_EQ(StrLeft("ab", 5), "ab");
  // Positions count from 1, so 3 starts at the 'c'.
  EXPECT_EQ(StrRestOf("abcdef", 3), "cdef");
  EXPECT_EQ(StrILastPos("ab", "abxxab"), 5);
  EXPECT_EQ(StrILastPos("AB", "abxxab"), 0);  // case counts
  EXPECT_TRUE(StrIsDigit("42"));
  EXPECT_TRUE(StrIsDigit("-3"));
  EXPECT_FALSE(StrIsDigit("-9999"));
  EXPECT_FALSE(StrIsDigit("4a"));
  EXPECT_TRUE(StrIsXDigit("0aF9"));
  EXPECT_FALSE(StrIsXDigit("0x1"));
  EXPECT_FALSE(StrIsXDigit(""));
  EXPECT_EQ(StrStripNonNumberChars("V -12.5 volts+"), "-12.5+");
  EXPECT_EQ(CharUpper('q'), 'Q');
  EXPECT_EQ(CharUpper('7'), '7');
}

TEST(JclBits, SetTestAndConvert) {
  EXPECT_EQ(SetBit(0, 3), 8u);
  EXPECT_TRUE(TestBit(0x80, 7));
  EXPECT_TRUE(TestBit(0x01, 8));   // bit 8 mod 8
  EXPECT_FALSE(TestBit(0x100, 0)); // only the low byte counts
  uint32_t v = 0xFFFFFFFF;
  // Element 0 is the lowest bit, giving 1 + 4 = 5; the ones already in v are cleared.
  BooleansToBits(v, {true, false, true});
  EXPECT_EQ(v, 5u);
  std::vector<bool> many(40, true);
  BooleansToBits(v, many);
  EXPECT_EQ(v, 0xFFFFFFFFu);
  std::array<bool, 8> b{};
  // Only the low byte 0xA5 is spread out, as bits 0, 2, 5 and 7; bit 8 is dropped.
  BitsToBooleans(0x1A5, b);
  EXPECT_EQ(b, (std::array<bool, 8>{true, false, true, false, false, true, false, true}));
  EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(100), 212);
}
