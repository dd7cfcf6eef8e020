// The version-2 tag library as the import and export reach it: a table of
// named entry points, looked up by library name and bound by entry name the
// way the old software's library was loaded at run time. Our own library
// (QVA_KvTagLibrary) registers itself under TagLibraryName; a test may
// register a table of its own and point the wrapper at it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Every entry is stored as this type and cast back to its own signature by
// the wrapper that binds it.
using TTagLibraryProc = void (*)();
using TTagLibraryTable = std::vector<std::pair<std::string, TTagLibraryProc>>;

inline constexpr const char* TagLibraryName = "KVTAG32.DLL";

// Replaces a table of the same name (compared without regard to case).
void RegisterTagLibrary(const std::string& Name, const TTagLibraryTable& Table);
void UnregisterTagLibrary(const std::string& Name);
// nullptr when no library of that name is registered.
const TTagLibraryTable* FindTagLibrary(const std::string& Name);
