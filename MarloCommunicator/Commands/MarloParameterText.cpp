#include "Commands/MarloParameterText.h"

#include "QVA_SysUtils.h"

std::string RemoveIllegalCharsFromString(std::string_view Text, bool StopAt255) {
  std::string out;
  out.reserve(Text.size());
  for (const char ch : Text) {
    const auto c = static_cast<unsigned char>(ch);
    if (StopAt255 && c == 255) break;
    if (c >= 32 && c <= 127) out.push_back(ch);
  }
  return Trim(out);
}

void ExtractNameAndValueFromParameter(const std::string& Line, std::string& Name, std::string& Value) {
  Name.clear();
  Value.clear();
  const size_t bracket = Line.find(']');
  const std::string text = Trim(bracket == std::string::npos ? std::string_view(Line)
                                                             : std::string_view(Line).substr(bracket + 1));
  const size_t sep = text.find_first_of("- ");
  if (sep == std::string::npos) return;
  const std::string rest = text.substr(sep + 1);
  const size_t eq = rest.find('=');
  if (eq == std::string::npos) {
    Value = rest;
    return;
  }
  Name = rest.substr(0, eq);
  Value = rest.substr(eq + 1);
}
