/*
 * Replaces the values of registered parameter names with a mask in log lines, multi-line text and
 * XML. The names sit in one list shared by the whole program behind a mutex, and masking covers
 * only names registered before the call.
 */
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
    // With the name "Key", "Key=1" is masked from the value to the end of the line, while
    // "MyKey=1" and a "Key" that ends the line stay as they are. Resuming one character further
    // lets a later occurrence still match.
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

std::string MaskSecretsInText(const std::string& Text) {
  std::string out;
  size_t start = 0;
  // The test includes the end of the text, so a final "\n" is followed by one more, empty line and
  // the line breaks come out as they went in.
  while (start <= Text.size()) {
    size_t end = Text.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = Text.size();
    std::string line = Text.substr(start, end - start);
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.pop_back();
    out += MaskLogSecrets(line);
    if (cr) out += '\r';
    if (last) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

std::string MaskSecretsInXML(std::string XML) {
  std::vector<std::string> names;
  {
    TSecrets& s = Secrets();
    std::lock_guard guard(s.Lock);
    // Copied so that the replacing below runs without holding the lock.
    names = s.Names;
  }
  for (const std::string& name : names) {
    const std::string open = "<" + name + ">";
    const std::string close = "</" + name + ">";
    for (size_t at = XML.find(open); at != std::string::npos; at = XML.find(open, at + 1)) {
      const size_t from = at + open.size();
      const size_t to = XML.find(close, from);
      if (to == std::string::npos) break;
      // An empty setting stays visibly empty.
      if (to > from) XML.replace(from, to - from, LogSecretMask);
    }
  }
  return XML;
}
