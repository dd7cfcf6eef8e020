#include "QVA_TnmPad4.h"

#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddPad4.h"

TnmPad4::TnmPad4() {
  AllowInsert = false;
  AllowEdit = true;
  // The dialog opens in a window of its own, not inside the explorer.
  UseDirector = false;
  DirectorClass = TddPad4::StaticClass();
}

const std::vector<std::string>& Pad4TypeCodes() {
  static const std::vector<std::string> codes = {"PAD1",   "PAD2",   "PAD4", "PADIR1",  "PADIR4",
                                                 "PADBC2", "PADBC4", "TMK2", "PADAUX4", "RALAUX4"};
  return codes;
}

void RegisterPad4NodeManagers() {
  for (const std::string& code : Pad4TypeCodes()) UnitNodeManagerFactory().RegisterNodeManager(code, TnmPad4::StaticClass());
}
