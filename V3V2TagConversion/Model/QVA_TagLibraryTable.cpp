/*
 * Keeps a process-wide registry of tag libraries under upper-cased names, so lookup ignores case
 * and registering a name again replaces its table.
 */
#include "QVA_TagLibraryTable.h"

#include <algorithm>
#include <map>

#include "QVA_SysUtils.h"

namespace {

std::map<std::string, TTagLibraryTable>& Libraries() {
  static std::map<std::string, TTagLibraryTable> libraries;
  return libraries;
}

}  // namespace

void RegisterTagLibrary(const std::string& Name, const TTagLibraryTable& Table) {
  Libraries()[UpperCase(Name)] = Table;
}

void UnregisterTagLibrary(const std::string& Name) { Libraries().erase(UpperCase(Name)); }

const TTagLibraryTable* FindTagLibrary(const std::string& Name) {
  const auto it = Libraries().find(UpperCase(Name));
  // Points into the registry's own copy, valid until that name is unregistered.
  return it == Libraries().end() ? nullptr : &it->second;
}
