// Numbers of the key input units' programming parameters, as the server
// sends them: decimal or "0x" with hexadecimal digits, lists with one blank
// between items. A value that is no number, or lies outside what the
// parameter can hold, fails the load with EMarloUnitParameterFormatError
// (the unit then does not open) rather than putting a made-up value into the
// model. Every agent of the family reads its numbers through these routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The number of a single-valued parameter; Default for an empty text.
int32_t KeyInputParameterInteger(const std::string& Name, const std::string& Text, int32_t Default, int32_t Min,
                                 int32_t Max);

// The items of a list parameter. Blanks around the list are no items; two
// blanks in a row hold an item 0.
std::vector<int32_t> KeyInputParameterIntegers(const std::string& Name, const std::string& Text, int32_t Min,
                                               int32_t Max);

// The items of a list parameter that holds bytes (0 to 255).
std::vector<int32_t> KeyInputParameterBytes(const std::string& Name, const std::string& Text);

// Decimal numbers with one blank between them, as the unit's lists are written.
std::string KeyInputDecimalList(const std::vector<int32_t>& Values);

// Element Index of a list, Default when the list is shorter.
inline int32_t KeyInputListElement(const std::vector<int32_t>& List, size_t Index, int32_t Default) {
  return Index < List.size() ? List[Index] : Default;
}

// Writes "what was read" and raises the format error for the parameter.
[[noreturn]] void RaiseKeyInputParameterFormatError(const std::string& Name, const std::string& Text,
                                                    const std::string& Why);
