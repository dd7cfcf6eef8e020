#include "QVA_LogSecrets.h"

#include <cctype>
#include <mutex>
#include <vector>


namespace {

struct TSecrets {
  std::mutex Lock;
  std::vector<std::string> Names;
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
  for (const std::string& known : s.Names)
    if (known == Name) return;
  s.Names.push_back(Name);
}

std::string MaskLogSecrets(std::string Line) {
  TSecrets& s = Secrets();
  std::lock_guard guard(s.Lock);
  for (const std::string& name : s.Names) {
    for (size_t at = Line.find(name); at != std::string::npos; at = Line.find(name, at + 1)) {
      const size_t end = at + name.size();
      // The name stands as a word of its own, followed by its value.
      if ((at > 0 && IsNameChar(Line[at - 1])) || end >= Line.size()) continue;
      if (Line[end] != '=' && Line[end] != ' ') continue;
      if (end + 1 >= Line.size()) continue;
      return Line.substr(0, end + 1) + LogSecretMask;
    }
  }
  return Line;
}
