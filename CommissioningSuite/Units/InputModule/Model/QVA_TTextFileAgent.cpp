/*
 * Saves and loads an object as a text file in Windows-1252, while the program holds the lines as
 * UTF-8. A save asks for a name, has the derived agent fill Lines, then writes them; a load asks
 * for a name, reads Lines, then has the derived agent fill the object. The name comes from the
 * callbacks in TTextFileChooser, and Lines and FileName carry the state between the steps.
 */
#include "QVA_TTextFileAgent.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "QVA_Strings.h"

QVA_REGISTER_CLASS(TTextFileAgent);

namespace {

std::string Reason() { return std::strerror(errno); }

// One Windows-1252 byte as UTF-8.
void AppendCodePoint(std::string& Out, char32_t C) {
  // One, two or three bytes by size; the euro sign, 0x20AC, becomes E2 82 AC. Three are enough, as
  // no Windows-1252 character lies above 0xFFFF.
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

std::string FromWindows1252(const std::string& Bytes) {
  std::string out;
  out.reserve(Bytes.size());
  for (char c : Bytes) AppendCodePoint(out, Windows1252CodePoint(static_cast<uint8_t>(c)));
  return out;
}

// The next code point of UTF-8 text; a broken sequence gives its first byte.
char32_t NextCodePoint(const std::string& Text, size_t& I) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(Text[k]); };
  const uint8_t lead = byte(I);
  const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (extra == 0 || I + extra >= Text.size()) {
    ++I;
    return lead;
  }
  // The mask keeps the lead byte's payload bits: for C3 A9 extra is 1, the mask 0x1F leaves 3, and
  // (3 << 6) | 0x29 gives 0xE9.
  char32_t c = lead & (0x3F >> extra);
  for (size_t k = 1; k <= extra; ++k) c = (c << 6) | (byte(I + k) & 0x3F);
  I += extra + 1;
  return c;
}

// Characters the code page cannot hold are written "?".
std::string ToWindows1252(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size();) {
    const char32_t c = NextCodePoint(Text, i);
    char b = '?';
    if (c < 0x80) {
      b = static_cast<char>(c);
    } else {
      // The code page is searched backwards, from character to byte, over its upper half only; the
      // lower half is plain ASCII.
      for (int k = 0x80; k < 0x100; ++k)
        if (Windows1252CodePoint(static_cast<uint8_t>(k)) == c) {
          b = static_cast<char>(k);
          break;
        }
    }
    out += b;
  }
  return out;
}

}  // namespace

TTextFileChooser::TChoose& TTextFileChooser::Open() {
  // Returned by reference, so assigning to the result installs the callback for later calls.
  static TChoose choose;
  return choose;
}

TTextFileChooser::TChoose& TTextFileChooser::Save() {
  static TChoose choose;
  return choose;
}

TTextFileChooser::TRequest TTextFileAgent::Request() { return {GetFileExtDef(), GetFileFilter(), GetFilePath()}; }

bool TTextFileAgent::SetSaveFilename() {
  const TTextFileChooser::TChoose& choose = TTextFileChooser::Save();
  // With no callback installed the name is empty, which counts as a cancel and leaves FileName
  // unchanged.
  const std::string name = choose ? choose(Request()) : std::string();
  if (name.empty()) return false;
  FileName = name;
  return true;
}

bool TTextFileAgent::SetLoadFilename() {
  const TTextFileChooser::TChoose& choose = TTextFileChooser::Open();
  const std::string name = choose ? choose(Request()) : std::string();
  if (name.empty()) return false;
  FileName = name;
  return true;
}

void TTextFileAgent::SaveLines() {
  std::string data;
  for (int i = 0; i < Lines.Count(); ++i) data += ToWindows1252(Lines[i]) + "\r\n";
  // The text goes to a temporary file first, so a failed write leaves the file under the real name
  // untouched.
  const std::string temporary = FileName + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw ETextFileError("Cannot write the file " + FileName + ": " + Reason());
    out << data;
    // Closing flushes the buffer, so a late error such as a full disk shows in the stream before
    // the rename.
    out.close();
    if (!out) {
      // The reason is taken before the remove, which may change errno.
      const std::string why = Reason();
      std::remove(temporary.c_str());
      throw ETextFileError("Cannot write the file " + FileName + ": " + why);
    }
  }
  if (std::rename(temporary.c_str(), FileName.c_str()) != 0) {
    const std::string why = Reason();
    std::remove(temporary.c_str());
    throw ETextFileError("Cannot write the file " + FileName + ": " + why);
  }
}

void TTextFileAgent::LoadLines() {
  std::error_code ignored;
  std::ifstream in(FileName, std::ios::binary);
  // Opening a directory as a stream can succeed on some systems, so it is refused explicitly, with
  // errno set to give a fitting reason.
  if (std::filesystem::is_directory(FileName, ignored)) errno = EISDIR;
  if (!in || std::filesystem::is_directory(FileName, ignored)) throw ETextFileError("Cannot read the file " + FileName + ": " + Reason());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw ETextFileError("Cannot read the file " + FileName + ": " + Reason());
  // The old lines go only after the whole file has been read; a failed read leaves them in place.
  Lines.Clear();
  for (const std::string& line : SplitLines(FromWindows1252(bytes.str()))) Lines.Add(line);
}

void TTextFileAgent::AgentSave(const TVerbs& Verbs) {
  if (!SetSaveFilename()) return;
  Lines.Clear();
  // This runs before the disk is touched, so an exception here creates no file. The base class's
  // save follows only once the file is in place.
  PopulateLines();
  SaveLines();
  TFlashAgent::AgentSave(Verbs);
}

void TTextFileAgent::AgentLoad(const TVerbs& Verbs) {
  if (!SetLoadFilename()) return;
  // Here the base class's load comes before the reading, unlike in a save. If LoadLines throws,
  // PopulateObject does not run.
  TFlashAgent::AgentLoad(Verbs);
  LoadLines();
  PopulateObject();
}
