// Bus times: the bus counts times in seconds in 16 bits and the program shows
// them as hours, minutes and seconds ("1h 2m 5s").
#pragma once

#include <cstdint>
#include <string>

#include "QVA_Exception.h"

// 0 to 65535 seconds; 65535 also marks a text that did not read as a time.
using TKelvoTime = uint16_t;
constexpr TKelvoTime InvalidKelvoTime = 65535;

QVA_DECLARE_EXCEPTION(EInvalidKelvoTime, Exception);

// "%dh%s%dm%s%ds" of hours, separator, minutes, separator, seconds.
std::string KelvoTimeToStr(TKelvoTime Time, const std::string& Separator);
// Reads "1h30m", "2m 5s" or a plain count of seconds ("90"). A time that does
// not fit in 16 bits gives InvalidKelvoTime. Always returns true.
bool StrToKelvoTime(const std::string& Text, TKelvoTime& Time);
void DecodeKelvoTime(TKelvoTime Time, uint16_t& Hours, uint16_t& Minutes, uint16_t& Seconds);
// Raises EInvalidKelvoTime when the total lies outside 0..65535.
TKelvoTime EncodeKelvoTime(int32_t Hours, int32_t Minutes, int32_t Seconds);
