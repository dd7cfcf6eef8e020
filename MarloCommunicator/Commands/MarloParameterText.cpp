/*
 * Cleans value text and cuts reply lines into name and value, working on views so that text is
 * copied only for the cleaned result.
 */
#include "Commands/MarloParameterText.h"

#include <algorithm>

#include "QVA_SysUtils.h"


std::string RemoveIllegalCharsFromString(std::string_view Text, bool StopAt255) {
  if (StopAt255) Text = Text.substr(0, Text.find('\xff'));
  const auto legal = [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 32 && c <= 127;
  };
  // Values mostly hold nothing to remove: the text is then taken in one piece.
  if (std::all_of(Text.begin(), Text.end(), legal)) return std::string(TrimmedView(Text));
  std::string out;
  out.reserve(Text.size());
  for (const char ch : Text)
    if (legal(ch)) out.push_back(ch);
  // kept points into out, so offset and length are taken before out changes. The tail goes first
  // to keep from valid: " AB " has from 1 and length 2, erase(3) leaves " AB" and erase(0, 1)
  // leaves "AB".
  const std::string_view kept = TrimmedView(out);
  const size_t from = static_cast<size_t>(kept.data() - out.data());
  const size_t length = kept.size();
  out.erase(from + length);
  out.erase(0, from);
  return out;
}

void SplitParameterLine(std::string_view Line, std::string_view& Name, std::string_view& Value) {
  Name = {};
  Value = {};
  std::string_view text = TrimmedView(Line);
  // Only a leading "[id]" is cut off: a "]" inside the value is the value's.
  if (!text.empty() && text.front() == '[') {
    const size_t bracket = text.find(']');
    if (bracket != std::string_view::npos) text = TrimmedView(text.substr(bracket + 1));
  }
  // The first "-" or blank ends the code, later ones stay in the text: "315-UnitName=KITCHEN"
  // gives sep 3, and eq 8 counted within rest.
  const size_t sep = text.find_first_of("- ");
  if (sep == std::string_view::npos) return;
  const std::string_view rest = text.substr(sep + 1);
  const size_t eq = rest.find('=');
  if (eq == std::string_view::npos) {
    Value = rest;
    return;
  }
  Name = rest.substr(0, eq);
  Value = rest.substr(eq + 1);
}
