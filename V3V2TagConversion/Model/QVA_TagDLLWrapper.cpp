/*
 * Binds the version-2 tag library's entry points from a registered table and forwards plain calls
 * to them. Alias_Initialise2 is the one forwarder that loads the library when needed; the others
 * raise while their pointer is null, so it has to come first. Loading checks the installation,
 * finds the table by name and fills the pointers of the one shared wrapper; unloading clears them.
 * Addresses arrive as hexadecimal text and are turned into numbers here.
 */
#include "QVA_TagDLLWrapper.h"

#include <filesystem>

#include "QVA_IniFile.h"
#include "QVA_KelvoConversions.h"
#include "QVA_SysUtils.h"

TTagDLLWrapper& TagDLLWrapper() {
  static TTagDLLWrapper wrapper;
  return wrapper;
}

std::string GetKelvo2IniFileName() { return GetKelvoV2IniFileName(); }

bool Kelvo2IniExists() {
  std::error_code ec;
  return std::filesystem::is_regular_file(GetKelvo2IniFileName(), ec);
}

bool Kelvo2IniProjectsExist() {
  if (!Kelvo2IniExists()) return false;
  const std::string folder = ReadIniString(GetKelvo2IniFileName(), "KelvoV2", "Projects", "");
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(GetKelvoV2ProjectsDir(), ec);
}

void TTagDLLWrapper::LoadTagDLL() {
  if (!Kelvo2IniExists()) throw EKelvo2NotInstalled("Kelvo Commissioning Suite version 2 was not found on this PC.");
  // An empty key is a broken installation, said as such rather than as a
  // missing one.
  try {
    GetKelvoV2ProjectsDir();
  } catch (const EKelvo2NotInstalled&) {
    // Caught ahead of its base class so that it passes on unchanged; the next handler would
    // rebuild it from its message alone.
    throw;
  } catch (const Exception& e) {
    throw EKelvo2NotInstalled(e.Message);
  }
  if (!Kelvo2IniProjectsExist()) throw EKelvo2NotInstalled("Kelvo Commissioning Suite version 2 was not found on this PC.");
  if (!FHandle) {
    const TTagLibraryTable* table = FindTagLibrary(LibraryName);
    if (!table) throw EDLLLoadFailed(Format("Library %s was not found or failed to load", LibraryName.c_str()));
    FHandle = table;
    const auto bind = [&](const char* Entry) -> TTagLibraryProc {
      // A name listed with a null procedure counts as missing, so loading raises instead of a
      // later call.
      for (const auto& [name, proc] : *table)
        if (name == Entry && proc) return proc;
      throw EDLLFunctionDoesNotExist(Format("Unable to find %s procedure in %s", Entry, LibraryName.c_str()));
    };
// The entry's name is both the lookup text and the stem of the field and its type; the cast relies
// on the table's procedure having exactly the parameters listed for it.
#define KELVO_TAG_BIND(Name, Params, Args) Name##Proc = reinterpret_cast<T##Name>(bind(#Name));
    KELVO_TAG_LIBRARY_ENTRIES(KELVO_TAG_BIND)
#undef KELVO_TAG_BIND
  }
  FLoaded = true;
}

void TTagDLLWrapper::UnloadTagDLL() {
#define KELVO_TAG_CLEAR(Name, Params, Args) Name##Proc = nullptr;
  KELVO_TAG_LIBRARY_ENTRIES(KELVO_TAG_CLEAR)
#undef KELVO_TAG_CLEAR
  FHandle = nullptr;
  FLoaded = false;
}

int32_t HexStringToInt(const std::string& Text) {
  int32_t value = 0;
  for (char c : Text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else continue;
    // Each digit shifts in four bits, unsigned to avoid signed overflow: "1F" gives 1, then 1 * 16
    // + 15 = 31. Past eight digits the earliest drop out.
    value = static_cast<int32_t>((static_cast<uint32_t>(value) << 4) | static_cast<uint32_t>(digit));
  }
  return value;
}

namespace {

using TAddressLookup = int32_t (*)(const std::string&, const std::string&, const std::string&, const std::string&,
                                   std::string&);

int32_t AddressByName(TAddressLookup Lookup, const std::string& P, const std::string& N, const std::string& A,
                      const std::string& Name) {
  const std::string name = TrimRight(Name);
  if (name.empty()) return 255;
  std::string address;
  // The number comes from the address text alone; a text without hexadecimal digits gives 0.
  Lookup(P, N, A, name, address);
  return HexStringToInt(address);
}

}  // namespace

int32_t TTagDLLWrapper::Alias_GetGroupAdd(const std::string& P, const std::string& N, const std::string& A,
                                          const std::string& Name) {
  return AddressByName(&::Alias_GetGroupAddress, P, N, A, Name);
}

int32_t TTagDLLWrapper::Alias_GetLevel(const std::string& P, const std::string& N, const std::string& A,
                                       const std::string& Name) {
  return AddressByName(&::Alias_GetLevelAddress, P, N, A, Name);
}

namespace {

template <typename TProc>
TProc Bound(TProc Proc, const char* Name) {
  if (!Proc)
    throw EDLLFunctionDoesNotExist(
        Format("Unable to find %s procedure in %s", Name, TagDLLWrapper().LibraryName.c_str()));
  return Proc;
}

}  // namespace

int32_t Alias_Initialise2(int32_t Reserved) {
  if (!TagDLLWrapper().Loaded()) TagDLLWrapper().LoadTagDLL();
  return Bound(TagDLLWrapper().Alias_Initialise2Proc, "Alias_Initialise2")(Reserved);
}

#define KELVO_TAG_FORWARD(Name, Params, Args) \
  int32_t Name Params { return Bound(TagDLLWrapper().Name##Proc, #Name) Args; }
// Alias_Initialise2 is left out of this list because it is defined above with its loading step.
KELVO_TAG_LIBRARY_ENTRIES_AFTER_OPEN(KELVO_TAG_FORWARD)
#undef KELVO_TAG_FORWARD
