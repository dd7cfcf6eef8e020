// The version-2 tag library, bound at run time: one global wrapper holds the
// library's table, its entry points and whether it is loaded; plain routines
// of the same names forward to it. Loading first checks that the version-2
// software is installed (its "Kelvo.ini" and projects folder).
#pragma once

#include <cstdint>
#include <string>

#include "QVA_Exception.h"
#include "QVA_TagLibraryTable.h"

QVA_DECLARE_EXCEPTION(EKelvo2NotInstalled, Exception);
QVA_DECLARE_EXCEPTION(EDLLLoadFailed, Exception);
QVA_DECLARE_EXCEPTION(EDLLFunctionDoesNotExist, Exception);

// P project, N network name, A application and G group address (two
// hexadecimal digits). Texts travel as UTF-8; an out text is at most 30
// characters, as the old library's 31-byte buffers held.
// X(name, parameters, arguments)
#define KELVO_TAG_LIBRARY_ENTRIES(X) \
  X(Alias_Initialise2, (int32_t Reserved), (Reserved)) KELVO_TAG_LIBRARY_ENTRIES_AFTER_OPEN(X)
#define KELVO_TAG_LIBRARY_ENTRIES_AFTER_OPEN(X)                                                                   \
  X(Alias_Close2, (int32_t Reserved), (Reserved))                                                                 \
  X(Alias_SetProject, (const std::string& P), (P))                                                                \
  X(Alias_GetProjectCount, (), ())                                                                                \
  X(Alias_GetProjectByIndex, (int32_t Index, std::string& Name), (Index, Name))                                   \
  X(Alias_GetNetworkCount, (const std::string& P), (P))                                                           \
  X(Alias_GetNetDescByIndex, (const std::string& P, int32_t Index, std::string& N), (P, Index, N))                \
  X(Alias_GetNetworkAddress, (const std::string& P, const std::string& N, std::string& Address), (P, N, Address)) \
  X(Alias_GetNetKeyByDesc, (const std::string& P, const std::string& N), (P, N))                                  \
  X(Alias_GetAppCount, (const std::string& P), (P))                                                               \
  X(Alias_GetAppByIndex, (const std::string& P, int32_t Index, std::string& Name), (P, Index, Name))              \
  X(Alias_GetAppAdd, (const std::string& P, const std::string& Name, std::string& Address), (P, Name, Address))   \
  X(Alias_GetGroupCount, (const std::string& P, const std::string& N, const std::string& A), (P, N, A))           \
  X(Alias_GetGroupDescByIndex,                                                                                    \
    (const std::string& P, const std::string& N, const std::string& A, int32_t Index, std::string& Name),         \
    (P, N, A, Index, Name))                                                                                       \
  X(Alias_GetGroupAddress,                                                                                        \
    (const std::string& P, const std::string& N, const std::string& A, const std::string& Name,                   \
     std::string& Address),                                                                                       \
    (P, N, A, Name, Address))                                                                                     \
  X(Alias_GetGroupLevelCount,                                                                                     \
    (const std::string& P, const std::string& N, const std::string& A, const std::string& G), (P, N, A, G))       \
  X(Alias_GetGroupLevelDescByIndex,                                                                               \
    (const std::string& P, const std::string& N, const std::string& A, const std::string& G, int32_t Index,       \
     std::string& Name),                                                                                          \
    (P, N, A, G, Index, Name))                                                                                    \
  X(Alias_GetLevelAddress,                                                                                        \
    (const std::string& P, const std::string& N, const std::string& A, const std::string& Name,                   \
     std::string& Address),                                                                                       \
    (P, N, A, Name, Address))                                                                                     \
  X(Alias_AddNetwork,                                                                                             \
    (const std::string& P, int32_t Address, const std::string& N, const std::string& Path, int32_t Key,           \
     int32_t Number),                                                                                             \
    (P, Address, N, Path, Key, Number))                                                                           \
  X(Alias_AppAddExists, (const std::string& P, const std::string& A), (P, A))                                     \
  X(Alias_GroupAddExists,                                                                                         \
    (const std::string& P, const std::string& N, const std::string& A, const std::string& G), (P, N, A, G))       \
  X(Alias_AddApplication, (const std::string& P, const std::string& A, const std::string& Name), (P, A, Name))    \
  X(Alias_AddGroup,                                                                                               \
    (const std::string& P, const std::string& N, const std::string& A, const std::string& G,                      \
     const std::string& Name),                                                                                    \
    (P, N, A, G, Name))                                                                                           \
  X(Alias_AddLevel,                                                                                               \
    (const std::string& P, const std::string& N, const std::string& A, const std::string& G,                      \
     const std::string& Level, const std::string& Name),                                                          \
    (P, N, A, G, Level, Name))

class TTagDLLWrapper {
public:
#define KELVO_TAG_PROC_TYPE(Name, Params, Args) using T##Name = int32_t(*) Params;
  KELVO_TAG_LIBRARY_ENTRIES(KELVO_TAG_PROC_TYPE)
#undef KELVO_TAG_PROC_TYPE

  // Raises EKelvo2NotInstalled unless "Kelvo.ini" names an existing
  // projects folder; then finds the library and binds every entry, raising
  // EDLLLoadFailed or EDLLFunctionDoesNotExist.
  void LoadTagDLL();
  void UnloadTagDLL();
  bool Loaded() const { return FLoaded; }

  // The library looked up by LoadTagDLL (our own unless a test says otherwise).
  std::string LibraryName = TagLibraryName;

  // The address of a group or level by its name (trailing blanks cut) as a
  // number; 255 for an empty name.
  int32_t Alias_GetGroupAdd(const std::string& P, const std::string& N, const std::string& A, const std::string& Name);
  int32_t Alias_GetLevel(const std::string& P, const std::string& N, const std::string& A, const std::string& Name);

#define KELVO_TAG_PROC_FIELD(Name, Params, Args) T##Name Name##Proc = nullptr;
  KELVO_TAG_LIBRARY_ENTRIES(KELVO_TAG_PROC_FIELD)
#undef KELVO_TAG_PROC_FIELD

private:
  const TTagLibraryTable* FHandle = nullptr;
  bool FLoaded = false;
};

TTagDLLWrapper& TagDLLWrapper();

// The plain routines: each forwards to the wrapper's entry, loading the
// library first for Alias_Initialise2 when it is not loaded; an entry that
// is not bound raises EDLLFunctionDoesNotExist.
#define KELVO_TAG_FORWARD_DECL(Name, Params, Args) int32_t Name Params;
KELVO_TAG_LIBRARY_ENTRIES(KELVO_TAG_FORWARD_DECL)
#undef KELVO_TAG_FORWARD_DECL

// The version-2 settings file and the installation checks.
std::string GetKelvo2IniFileName();
bool Kelvo2IniExists();
bool Kelvo2IniProjectsExist();

// The value of the hexadecimal digits of Text, other characters skipped.
int32_t HexStringToInt(const std::string& Text);
