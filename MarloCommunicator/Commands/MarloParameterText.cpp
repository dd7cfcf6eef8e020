#include "Commands/MarloParameterText.h"

#include "QVA_SysUtils.h"

namespace {
// Trim's rule (characters up to the blank off both ends), without a copy:
// every parameter line of a reply passes here.
std::string_view Trimmed(std::string_view S) {
  size_t from = 0, to = S.size();
  while (from < to && static_cast<unsigned char>(S[from]) <= ' ') ++from;
  while (to > from && static_cast<unsigned char>(S[to - 1]) <= ' ') --to;
  return S.substr(from, to - from);
}
}  // namespace

std::string RemoveIllegalCharsFromString(std::string_view Text, bool StopAt255) {
  std::string out;
  out.reserve(Text.size());
  for (const char ch : Text) {
    const auto c = static_cast<unsigned char>(ch);
    if (StopAt255 && c == 255) break;
    if (c >= 32 && c <= 127) out.push_back(ch);
  }
  const std::string_view kept = Trimmed(out);
  const size_t from = static_cast<size_t>(kept.data() - out.data());
  const size_t length = kept.size();
  out.erase(from + length);
  out.erase(0, from);
  return out;
}

void ExtractNameAndValueFromParameter(const std::string& Line, std::string& Name, std::string& Value) {
  Name.clear();
  Value.clear();
  const size_t bracket = Line.find(']');
  const std::string_view text =
      Trimmed(bracket == std::string::npos ? std::string_view(Line) : std::string_view(Line).substr(bracket + 1));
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
