/*
 * Converts between a 16-bit count of seconds and hours, minutes and seconds, as numbers and as
 * text. The text routines go through the encode and decode functions, so the range check sits in
 * EncodeKelvoTime alone.
 */
#include "QVA_KelvoTime.h"

#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

std::string KelvoTimeToStr(TKelvoTime Time, const std::string& Separator) {
  uint16_t h, m, s;
  DecodeKelvoTime(Time, h, m, s);
  return Format("%dh%s%dm%s%ds", int(h), Separator.c_str(), int(m), Separator.c_str(), int(s));
}

bool StrToKelvoTime(const std::string& Text, TKelvoTime& Time) {
  int32_t h = StringSubstringNumberBefore(Text, "h");
  int32_t m = StringSubstringNumberBefore(Text, "m");
  int32_t s = StringSubstringNumberBefore(Text, "s");
  // No unit gave a number, so the text is read as bare seconds; text that is no number becomes 0.
  if (h == 0 && m == 0 && s == 0) s = StrToIntDef(Text, 0);
  try {
    Time = EncodeKelvoTime(h, m, s);
  } catch (const EInvalidKelvoTime&) {
    Time = InvalidKelvoTime;
  }
  return true;
}

// 3725 gives 1, 2 and 5; the largest value, 65535, gives 18, 12 and 15.
void DecodeKelvoTime(TKelvoTime Time, uint16_t& Hours, uint16_t& Minutes, uint16_t& Seconds) {
  Hours = uint16_t(Time / 3600);
  Minutes = uint16_t((Time % 3600) / 60);
  Seconds = uint16_t(Time % 60);
}

// Minutes and seconds need not stay below 60: 1 hour and 70 minutes give 7800.
TKelvoTime EncodeKelvoTime(int32_t Hours, int32_t Minutes, int32_t Seconds) {
  // Summed in 64 bits so that absurd hour counts from typed text cannot wrap
  // back into the valid range.
  const int64_t total = int64_t(Hours) * 3600 + int64_t(Minutes) * 60 + int64_t(Seconds);
  if (total < 0 || total > 65535)
    throw EInvalidKelvoTime(Format("Value %lld is outside the valid range for TKelvoTime", (long long)total));
  return TKelvoTime(total);
}
