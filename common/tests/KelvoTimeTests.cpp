/*
 * Converts times between a count of seconds limited to 65535, hours, minutes and seconds, and
 * text. The directions treat overflow differently: reading a text holds the result at 65535, while
 * encoding parts raises an exception.
 */
#include <gtest/gtest.h>

#include "QVA_KelvoTime.h"

TEST(KelvoTime, TextsReadAsTimes) {
  struct Case {
    const char* Text;
    TKelvoTime Expected;
  } cases[] = {
      {"1h30m", 5400},  {"90", 90},         {"20h", 65535},  // 72000 s does not fit
      {"1h 2m 5s", 3725}, {"2m", 120},      {"45s", 45},
      {"0h0m0s", 0},    {"rubbish", 0},     {"18h12m15s", 65535},
      {"18h12m16s", 65535}, {"70000", 65535}, {"1000h", 65535},
  };
  for (const auto& c : cases) {
    // Starting from 1 proves that a zero result is really written, even for "rubbish", which still
    // returns true.
    TKelvoTime t = 1;
    EXPECT_TRUE(StrToKelvoTime(c.Text, t)) << c.Text;
    EXPECT_EQ(t, c.Expected) << c.Text;
  }
}

TEST(KelvoTime, EncodeRaisesOutsideSixteenBits) {
  EXPECT_EQ(EncodeKelvoTime(18, 12, 15), 65535);
  EXPECT_EQ(EncodeKelvoTime(0, 0, 0), 0);
  try {
    // 18 * 3600 + 12 * 60 + 16 = 65536, one second past the largest value.
    EncodeKelvoTime(18, 12, 16);
    FAIL() << "no exception";
  } catch (const EInvalidKelvoTime& e) {
    EXPECT_EQ(e.Message, "Value 65536 is outside the valid range for TKelvoTime");
  }
  // A count so large it would wrap in 32 bits is still refused.
  EXPECT_THROW(EncodeKelvoTime(1193047, 0, 0), EInvalidKelvoTime);
}

TEST(KelvoTime, DecodeAndShow) {
  uint16_t h, m, s;
  DecodeKelvoTime(65535, h, m, s);
  EXPECT_EQ(h, 18);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(s, 15);
  EXPECT_EQ(KelvoTimeToStr(3725, " "), "1h 2m 5s");
  EXPECT_EQ(KelvoTimeToStr(300, ""), "0h5m0s");
  EXPECT_EQ(KelvoTimeToStr(0, ":"), "0h:0m:0s");
  // What is shown reads back as the same time.
  for (TKelvoTime t : {TKelvoTime(1), TKelvoTime(3599), TKelvoTime(3723), TKelvoTime(65534)}) {
    // None of the times tried is 0, so a parse that wrote nothing would show.
    TKelvoTime back = 0;
    StrToKelvoTime(KelvoTimeToStr(t, " "), back);
    EXPECT_EQ(back, t);
  }
}
