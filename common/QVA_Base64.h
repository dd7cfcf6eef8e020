// Base64 as the server moves file content: the standard alphabet with "="
// padding, in lines of 76 characters (57 bytes) where lines are wanted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "QVA_Exception.h"

QVA_DECLARE_EXCEPTION(EBase64Error, Exception);

// Bytes per line of encoded text, and the characters they give.
inline constexpr size_t Base64LineBytes = 57;
inline constexpr size_t Base64LineChars = 76;

// One unbroken text.
std::string Base64Encode(std::string_view Data);
// One line per group of 57 bytes (the last one shorter); none for no data.
std::vector<std::string> Base64EncodeLines(std::string_view Data);
// Line breaks and blanks are skipped wherever they are. Any other character
// outside the alphabet, a length that is not a whole number of groups, or
// padding anywhere but at the end raises EBase64Error: damaged content is
// never passed on as if it were the file.
std::string Base64Decode(std::string_view Text);
