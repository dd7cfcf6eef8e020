/*
 * Looks up settings by scanning the text file line by line. ReadIniString searches the lines that
 * ReadIniSection collects, and nothing is cached, so each lookup reads the file again. A missing
 * file yields an empty list and therefore Default.
 */
#include "QVA_IniFile.h"

#include <fstream>

#include "QVA_SysUtils.h"

TStringList ReadIniSection(const std::string& FileName, const std::string& Section) {
  TStringList result;
  std::ifstream in(FileName, std::ios::binary);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t.front() == '[') {
      // A header without "]" ends the current section and opens none; text after the "]" is
      // ignored.
      const size_t close = t.find(']');
      inSection = close != std::string::npos && SameText(Trim(t.substr(1, close - 1)), Section);
      continue;
    }
    if (inSection && t.find('=') != std::string::npos) result.Add(t);
  }
  return result;
}

std::string ReadIniString(const std::string& FileName, const std::string& Section, const std::string& Key,
                          const std::string& Default) {
  const TStringList lines = ReadIniSection(FileName, Section);
  const std::string wanted = Trim(Key);
  // The first match wins, so the same key further down, even in a second section of that name, has
  // no effect.
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    const size_t eq = line.find('=');
    if (!SameText(Trim(line.substr(0, eq)), wanted)) continue;
    std::string value = Trim(line.substr(eq + 1));
    // Values are quoted to keep blanks at their ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return Default;
}
