#include "QVA_TnmPU_DAL2B.h"

#include "QVA_PU_DAL2BMappingTabs.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddPU_DAL2B.h"

QVA_REGISTER_CLASS(TnmPU_DAL2B);

TnmPU_DAL2B::TnmPU_DAL2B() {
  AllowInsert = false;
  AllowEdit = true;
  // The dialog opens in a window of its own, not inside the explorer.
  UseDirector = false;
  DirectorClass = TddPU_DAL2B::StaticClass();
}

void RegisterDaliGatewayGui() {
  static const bool registered = [] {
    RegisterDaliMappingMessages();
    UnitNodeManagerFactory().RegisterNodeManager("PU_DAL2B", TnmPU_DAL2B::StaticClass());
    return true;
  }();
  (void)registered;
}
