// Small general text and number routines with the semantics the rest of the
// program was written against (1-based positions where noted).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string UpperCase(std::string_view S);  // ASCII only, as the server's texts are
std::string LowerCase(std::string_view S);
bool SameText(std::string_view A, std::string_view B);  // case-insensitive equality
int CompareText(std::string_view A, std::string_view B);  // case-insensitive, <0, 0, >0
int CompareStr(std::string_view A, std::string_view B);
bool StartsText(std::string_view Sub, std::string_view S);  // case-insensitive prefix
bool EndsText(std::string_view Sub, std::string_view S);

// Trim removes blanks and control characters (<= ' ') at both ends.
std::string Trim(std::string_view S);
// Trim's rule without a copy: the part of S that Trim would keep.
std::string_view TrimmedView(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);

// 1-based position of Sub in S, 0 when absent.
int Pos(std::string_view Sub, std::string_view S, int Offset = 1);
// Count characters from 1-based Index; out-of-range parts are clipped.
std::string Copy(std::string_view S, int Index, int Count);

std::string IntToStr(int64_t Value);
std::string IntToHex(uint64_t Value, int Digits);  // upper-case hex, zero-padded
// StrToInt accepts an optional sign, decimal digits, or "$"/"0x" hex, with
// surrounding blanks; anything else raises EConvertError ("'<S>' is not a valid integer value").
int32_t StrToInt(std::string_view S);
int64_t StrToInt64(std::string_view S);
int32_t StrToIntDef(std::string_view S, int32_t Default);
bool TryStrToInt(std::string_view S, int32_t& Value);
bool TryStrToInt64(std::string_view S, int64_t& Value);

// printf-style formatting into a std::string.
std::string Format(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));

std::string StringReplaceAll(std::string S, std::string_view From, std::string_view To);
