/*
 * Checks the Base64 encoder, its line-splitting form and the decoder, including which damaged
 * inputs the decoder refuses.
 */
#include <gtest/gtest.h>

#include <string>

#include "QVA_Base64.h"

TEST(Base64, EncodesTheStandardVectorsAndDecodesThemBack) {
  // The vectors of RFC 4648, section 10.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, coded] : cases) {
    EXPECT_EQ(Base64Encode(plain), coded) << plain;
    EXPECT_EQ(Base64Decode(coded), plain) << coded;
  }
}

TEST(Base64, EveryByteValueSurvivesTheRoundTrip) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += char(i);
  // The explicit length keeps the leading zero byte, which would otherwise end the literal.
  all += std::string("\0\xFF\x80", 3);
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
  // The bits of FB FF split into 62, 63 and 60, so this covers both non-alphanumeric digits, plus
  // and slash, and one pad.
  EXPECT_EQ(Base64Encode(std::string("\xFB\xFF", 2)), "+/8=");
}

TEST(Base64, LinesHold57BytesEachAnd76Characters) {
  EXPECT_TRUE(Base64EncodeLines("").empty());
  const std::string b57(57, 'x'), b58(58, 'x'), b114(114, 'y');
  auto one = Base64EncodeLines(b57);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].size(), 76u);
  auto two = Base64EncodeLines(b58);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].size(), 76u);
  EXPECT_EQ(two[1], "eA==");
  // 114 bytes fill two lines of 57 exactly, and no empty third line follows.
  EXPECT_EQ(Base64EncodeLines(b114).size(), 2u);
  // Lines joined, with or without their breaks, decode to the whole.
  EXPECT_EQ(Base64Decode(two[0] + two[1]), b58);
  EXPECT_EQ(Base64Decode(two[0] + "\r\n" + two[1] + "\r\n"), b58);
}

TEST(Base64, DamagedTextIsRefused) {
  // The cases cover incomplete groups, misplaced or excess padding, text after padding, and bytes
  // outside the alphabet.
  for (const std::string bad : {"Zm9", "Zm9vY", "Z===", "=Zm9", "Zm9v!A==", "Zg==Zg==", "Zg=a", "Zm\x80v"})
    EXPECT_THROW(Base64Decode(bad), EBase64Error) << bad;
}
