// Reading parameter values out of reply lines. The bus model's conversions
// offer the same cleaning to the unit models.
#pragma once

#include <string>
#include <string_view>

// Keeps, in order, the characters with codes 32 to 127; with StopAt255 a
// character 255 (the unit's end-of-text filler) ends the text. The result is
// trimmed.
std::string RemoveIllegalCharsFromString(std::string_view Text, bool StopAt255);

// '[12] 315-UnitName=KITCHEN' and '315-UnitName=KITCHEN' give "UnitName" and
// "KITCHEN": the text after the code's "-" or blank, split at its first "=";
// only a leading "[<id>]" is taken for the identifier.
// Without "=" the name is empty and the value is that whole text; without a
// "-" or blank both are empty. Name and Value are views into Line, so a
// reader copies only what it keeps.
void SplitParameterLine(std::string_view Line, std::string_view& Name, std::string_view& Value);
