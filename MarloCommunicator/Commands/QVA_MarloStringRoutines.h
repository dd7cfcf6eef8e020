// Routines for reading reply texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using TSplitArray = std::vector<std::string>;

// A number as the server writes it, always with "."; 0 when it is none.
double MarloStrToFloat(std::string_view Text);
// The pieces between occurrences of Delimiter, in order; empty pieces between
// two delimiters are kept, an empty last piece is not.
TSplitArray Split(std::string_view Text, std::string_view Delimiter);
