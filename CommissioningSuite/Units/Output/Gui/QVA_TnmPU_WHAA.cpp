#include "QVA_TnmPU_WHAA.h"

#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddKelvoPU_WHAA.h"

QVA_REGISTER_CLASS(TnmPU_WHAA);

TnmPU_WHAA::TnmPU_WHAA() {
  AllowInsert = false;
  AllowEdit = true;
  // The dialog opens in a window of its own, not inside the explorer.
  UseDirector = false;
  DirectorClass = TddKelvoPU_WHAA::StaticClass();
}

void RegisterPU_WHAANodeManagers() {
  for (const char* code : {"PU_WHAD", "PU_WHAR"})
    UnitNodeManagerFactory().RegisterNodeManager(code, TnmPU_WHAA::StaticClass());
}
