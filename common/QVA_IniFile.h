// Reading the settings files of the older software and of the program's
// folder: sections in square brackets, name=value lines, ';' comments. The
// files are only read, never written here.
#pragma once

#include <string>

#include "QVA_TStringList.h"

// The name=value lines, trimmed, of every section of that name in file order.
// Section names compare without regard to case; a missing file gives none.
TStringList ReadIniSection(const std::string& FileName, const std::string& Section);

// The value of Key (compared without regard to case) in Section: trimmed, and
// without one pair of enclosing quotes. Default when the file, the section or
// the key is missing; a key written with nothing after "=" gives the empty text.
std::string ReadIniString(const std::string& FileName, const std::string& Section, const std::string& Key,
                          const std::string& Default);
