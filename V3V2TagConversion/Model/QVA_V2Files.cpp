/*
 * Moves text between the version-2 files on disk and the program's UTF-8 strings, and turns names
 * into paths below the projects folder. Reading takes the whole file as bytes, converts it and
 * then splits it into lines; writing converts line by line and hands the joined bytes to a routine
 * that goes through a temporary file. Lookups by name share one search that ignores case. The
 * projects folder comes from the installation's settings unless a process-wide override is set,
 * which a guard object puts in place and takes back.
 */
#include "QVA_V2Files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "QVA_KelvoConversions.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

namespace fs = std::filesystem;

std::string Windows1252ToUtf8(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char ch : Text) {
    const char32_t cp = Windows1252CodePoint(static_cast<uint8_t>(ch));
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // Byte 0x80, the euro sign, is U+20AC and comes out as E2 82 AC. No character of the code
      // page lies past U+FFFF, so three bytes are enough.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

namespace {

char ToWindows1252(char32_t Cp) {
  if (Cp < 0x80 || (Cp >= 0xA0 && Cp <= 0xFF)) return static_cast<char>(Cp);
  // Outside 0x80 to 0x9F the code page equals the first 256 code points, so only these 32 bytes
  // need a search through the forward table.
  for (int b = 0x80; b < 0xA0; ++b)
    if (Windows1252CodePoint(static_cast<uint8_t>(b)) == Cp) return static_cast<char>(b);
  return '?';
}

}  // namespace

std::string Utf8ToWindows1252(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size();) {
    const auto b = static_cast<uint8_t>(Text[i]);
    int extra = 0;
    char32_t cp = b;
    if (b >= 0xF0) extra = 3, cp = b & 0x07;
    else if (b >= 0xE0) extra = 2, cp = b & 0x0F;
    else if (b >= 0xC0) extra = 1, cp = b & 0x1F;
    else if (b >= 0x80) extra = -1;
    if (extra < 0 || i + extra >= Text.size() + (extra == 0 ? 1 : 0)) {
      out += '?';
      ++i;
      continue;
    }
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<uint8_t>(Text[i + k]);
      if ((c & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    out += ToWindows1252(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

bool IsUtf8Text(std::string_view Text) {
  for (size_t i = 0; i < Text.size();) {
    const auto b = static_cast<uint8_t>(Text[i]);
    size_t extra = 0;
    char32_t cp = b;
    // Bytes 80 to BF cannot start a character, and C0 and C1 could only start overlong forms, so
    // neither range has a branch.
    if (b < 0x80) extra = 0;
    else if (b >= 0xC2 && b <= 0xDF) extra = 1, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) extra = 2, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4) extra = 3, cp = b & 0x07;
    else return false;
    if (i + extra >= Text.size() + (extra == 0 ? 1 : 0)) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<uint8_t>(Text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

std::vector<std::string> ReadV2TextLines(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw EInOutError(Format("Cannot read the file %s", FileName.c_str()));
  std::ostringstream s;
  s << in.rdbuf();
  // Converting before splitting is harmless to the line ends, since CR and LF are the same single
  // bytes in both encodings.
  return SplitLines(Windows1252ToUtf8(s.str()));
}

void WriteFileReplacing(const std::string& FileName, const std::string& Data) {
  const std::string temp = FileName + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << Data;
    // Pushes the buffered bytes out so that a full disk shows in the stream's state before the old
    // file is replaced.
    out.flush();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      throw EInOutError(Format("Cannot write the file %s", FileName.c_str()));
    }
  }
  // The block above has closed the stream by now, which Windows needs before it renames a file.
  std::error_code ec;
  fs::rename(temp, FileName, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw EInOutError(Format("Cannot write the file %s", FileName.c_str()));
  }
}

void WriteV2TextLines(const std::string& FileName, const std::vector<std::string>& Lines) {
  std::string data;
  for (const auto& line : Lines) data += Utf8ToWindows1252(line) + "\r\n";
  WriteFileReplacing(FileName, data);
}

std::string FindV2File(const std::string& Folder, const std::string& Name) {
  // With the error code a missing or unreadable folder does not throw; the loop is skipped and the
  // caller gets Folder + Name.
  std::error_code ec;
  if (fs::exists(Folder + Name, ec)) return Folder + Name;
  for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (SameText(entry, Name)) return Folder + entry;
  }
  return Folder + Name;
}

namespace {

// One value for the whole process; empty means that no override is set.
std::string& ProjectsDirOverride() {
  static std::string folder;
  return folder;
}

}  // namespace

std::string V2ProjectsDir() { return ProjectsDirOverride().empty() ? GetKelvoV2ProjectsDir() : ProjectsDirOverride(); }

// Keeps the folder that was in force, so guards may nest as long as they end in reverse order.
TV2ProjectsDirOverride::TV2ProjectsDirOverride(const std::string& Folder) : FPrevious(ProjectsDirOverride()) {
  ProjectsDirOverride() = Folder;
}

TV2ProjectsDirOverride::~TV2ProjectsDirOverride() { ProjectsDirOverride() = FPrevious; }

void CheckPlainV2Name(const std::string& Name, const std::string& What) {
  // ".." is refused anywhere, so "A..B" raises too. The colon keeps out drive prefixes such as
  // "C:".
  const bool unsafe = Trim(Name).empty() || Name == "." || Name == ".." ||
                      Name.find_first_of("/\\:") != std::string::npos || Name.find('\0') != std::string::npos ||
                      Name.find("..") != std::string::npos;
  if (unsafe) throw EV2UnsafeName(Format("The %s \"%s\" cannot be used as a folder or file name", What.c_str(), Name.c_str()));
}

void CheckV2NetworkKey(const std::string& Key) {
  if (Key.empty() || Key.find_first_not_of("0123456789") != std::string::npos)
    throw EV2UnsafeName(Format("The network key \"%s\" is not a number", Key.c_str()));
}

std::string V2ProjectFolder(const std::string& ProjectsDir, const std::string& Project) {
  CheckPlainV2Name(Project, "project name");
  // The separator is added after the lookup because the search compares bare entry names. The
  // folder need not exist.
  return FindV2File(ProjectsDir, Project) + "/";
}
