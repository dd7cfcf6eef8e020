#include "QVA_LogSecrets.h"

#include <cctype>
#include <mutex>
#include <vector>

#include "QVA_SysUtils.h"

namespace {

struct TSecrets {
  std::mutex Lock;
  std::vector<std::string> UpperNames;
};

TSecrets& Secrets() {
  static TSecrets secrets;
  return secrets;
}

bool IsNameChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

}  // namespace

void RegisterLogSecretParameter(const std::string& Name) {
  TSecrets& s = Secrets();
  std::lock_guard guard(s.Lock);
  const std::string upper = UpperCase(Name);
  for (const std::string& known : s.UpperNames)
    if (known == upper) return;
  s.UpperNames.push_back(upper);
}

std::string MaskLogSecrets(std::string Line) {
  TSecrets& s = Secrets();
  std::lock_guard guard(s.Lock);
  if (s.UpperNames.empty()) return Line;
  const std::string upper = UpperCase(Line);
  for (const std::string& name : s.UpperNames) {
    for (size_t at = upper.find(name); at != std::string::npos; at = upper.find(name, at + 1)) {
      const size_t end = at + name.size();
      // The name stands as a word of its own, followed by its value.
      if ((at > 0 && IsNameChar(upper[at - 1])) || end >= upper.size()) continue;
      if (upper[end] != '=' && upper[end] != ' ') continue;
      if (end + 1 >= Line.size()) continue;
      return Line.substr(0, end + 1) + LogSecretMask;
    }
  }
  return Line;
}
