#pragma once
// Small text routines shared by the simulator's parser and command handlers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlosim {

std::string Lower(std::string_view s);
std::string Upper(std::string_view s);
bool IEquals(std::string_view a, std::string_view b);
bool StartsWith(std::string_view s, std::string_view prefix);
bool IStartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
std::string Trim(std::string_view s);

// Splits on runs of blanks: the client sometimes sends two blanks or a
// trailing blank, which carry no meaning.
std::vector<std::string> SplitBlanks(std::string_view s);
std::vector<std::string> Split(std::string_view s, char sep);
std::string Join(const std::vector<std::string>& parts, std::string_view sep);

// The text after the first `count` blank-separated tokens, leading blanks
// dropped and trailing text kept exactly (values such as "1 2 255").
std::string RestAfterTokens(std::string_view s, size_t count);

std::optional<long long> ToInt(std::string_view s);

std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

std::string XmlEscape(std::string_view s);

}  // namespace marlosim
