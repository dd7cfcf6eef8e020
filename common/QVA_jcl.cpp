/*
 * Small string helpers using 1-based positions, where 0 means not found, together with bit helpers
 * that keep shift counts in range.
 */
#include "QVA_jcl.h"

#include "QVA_SysUtils.h"

std::string StrLeft(std::string_view S, int Count) { return Copy(S, 1, Count); }

std::string StrRestOf(std::string_view S, int From) {
  // A count of the whole length plus one is enough to reach the end from any valid start.
  return Copy(S, From, static_cast<int>(S.size()) + 1);
}

int StrILastPos(std::string_view SubStr, std::string_view S) {
  if (SubStr.empty()) return 0;
  const size_t p = S.rfind(SubStr);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// The default doubles as the failure mark, so the text "-9999" is reported as not a number.
bool StrIsDigit(std::string_view S) { return StrToIntDef(S, -9999) != -9999; }

bool CharIsXDigit(char C) {
  return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

bool StrIsXDigit(std::string_view S) {
  if (S.empty()) return false;
  for (char c : S)
    if (!CharIsXDigit(c)) return false;
  return true;
}

std::string StrStripNonNumberChars(std::string_view S) {
  std::string r;
  for (char c : S)
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') r += c;
  return r;
}

// Moves only ASCII letters: 'a' is 97 and becomes 65, 'A'.
char CharUpper(char C) { return (C >= 'a' && C <= 'z') ? char(C - 32) : C; }

// The mask avoids an undefined shift by 32 or more; bit 33 sets bit 1.
uint32_t SetBit(uint32_t Value, uint8_t Bit) { return Value | (1u << (Bit & 31)); }

// Bit 9 wraps to bit 1, so a Value of 2 gives true.
bool TestBit(uint32_t Value, uint8_t Bit) { return (Value & 0xFFu) & (1u << (Bit % 8)); }

void BooleansToBits(uint32_t& Value, const std::vector<bool>& Bools) {
  // Old bits are cleared first, so {true, false, true} gives exactly 5.
  Value = 0;
  for (size_t i = 0; i < Bools.size() && i < 32; ++i)
    if (Bools[i]) Value |= 1u << i;
}

void BitsToBooleans(uint32_t Value, std::array<bool, 8>& Bools) {
  for (int i = 0; i < 8; ++i) Bools[size_t(i)] = (Value >> i) & 1u;
}

double CelsiusToFahrenheit(double C) { return C * 1.8 + 32; }
