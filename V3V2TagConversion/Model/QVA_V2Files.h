// The files of the version-2 software: 8-bit Windows-1252 text converted to
// UTF-8 where it is read and back where it is written, names that match
// without regard to case, and the rule that keeps names taken from files and
// servers inside the folders they belong to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "QVA_Exception.h"

// A name that would lead a path out of its folder.
QVA_DECLARE_EXCEPTION(EV2UnsafeName, Exception);

std::string Windows1252ToUtf8(std::string_view Text);
// Characters the code page lacks become "?".
std::string Utf8ToWindows1252(std::string_view Text);

// Whether Text is well-formed UTF-8 (names from the file system may not be).
bool IsUtf8Text(std::string_view Text);

// The file's lines (CR LF, LF or CR), converted to UTF-8; raises
// EInOutError naming the file when it cannot be read.
std::vector<std::string> ReadV2TextLines(const std::string& FileName);
// Writes the lines, each ended by CR LF, in Windows-1252. A temporary file
// beside it is renamed over the file, so a failed write leaves the old one.
void WriteV2TextLines(const std::string& FileName, const std::vector<std::string>& Lines);
// Writes Data byte for byte through a temporary file renamed into place.
void WriteFileReplacing(const std::string& FileName, const std::string& Data);

// The entry of Folder (ending with a separator) whose name equals Name
// without regard to case, the exact name first; Folder + Name when there is
// none, so a new file gets the caller's spelling.
std::string FindV2File(const std::string& Folder, const std::string& Name);

// The projects folder the tag library works in: the one "Kelvo.ini" names,
// or, while a TV2ProjectsDirOverride lives, its folder (an export builds a
// project apart and moves it among the others once it is whole).
std::string V2ProjectsDir();
class TV2ProjectsDirOverride {
public:
  explicit TV2ProjectsDirOverride(const std::string& Folder);
  ~TV2ProjectsDirOverride();
  TV2ProjectsDirOverride(const TV2ProjectsDirOverride&) = delete;
  TV2ProjectsDirOverride& operator=(const TV2ProjectsDirOverride&) = delete;

private:
  std::string FPrevious;
};

// A folder name of its own: not empty, no separator, no drive, not "." or
// "..". Raises EV2UnsafeName naming What otherwise.
void CheckPlainV2Name(const std::string& Name, const std::string& What);
// A network key as the file names hold it: decimal digits only.
void CheckV2NetworkKey(const std::string& Key);
// The folder of a version-2 project: the projects folder and the project's
// name, matched without regard to case, ending with a separator. The name is
// checked first, so nothing outside the projects folder is ever named.
std::string V2ProjectFolder(const std::string& ProjectsDir, const std::string& Project);
