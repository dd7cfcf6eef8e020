// The output units' programming parameters as the server holds them: lists
// of decimal numbers each followed by one blank ("0 0 0 0 "). A list
// shorter than the unit's channels gives the missing elements their
// defaults; a value that is no number, or a group address outside 0 to
// 255, fails the load with EMarloUnitParameterFormatError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TQVAAttribute;
class TKelvoGroup;

// The numbers of a list parameter; Min and Max bound each.
std::vector<int32_t> OutputParameterList(TQVAAttribute* Parameter, int32_t Min, int32_t Max);
// Any integer; the model's setters keep what they can hold.
std::vector<int32_t> OutputParameterValues(TQVAAttribute* Parameter);
// A single number; Default for an empty text.
int32_t OutputParameterNumber(TQVAAttribute* Parameter, int32_t Default, int32_t Min, int32_t Max);
// Element Index, Default when the list is shorter.
inline int32_t OutputElement(const std::vector<int32_t>& List, size_t Index, int32_t Default) {
  return Index < List.size() ? List[Index] : Default;
}
// Appends the number and one blank.
void AppendOutputValue(TQVAAttribute* Parameter, int32_t Value);
// A group's decimal address, 255 for none.
int32_t OutputGroupAddress(TKelvoGroup* Group);
