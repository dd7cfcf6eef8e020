#include "QVA_TnmSceneUnits.h"

#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddCUECT5.h"
#include "QVA_TddPADCUE.h"

QVA_REGISTER_CLASS(TnmPADCUE4);
QVA_REGISTER_CLASS(TnmCUECT5);

namespace {

// The dialog opens in a window of its own, not inside the explorer.
void OpenInOwnWindow(TNodeManager* Manager, TClass Director) {
  Manager->AllowInsert = false;
  Manager->AllowEdit = true;
  Manager->UseDirector = false;
  Manager->DirectorClass = Director;
}

}  // namespace

TnmPADCUE4::TnmPADCUE4() { OpenInOwnWindow(this, TddPADCUE::StaticClass()); }

TnmCUECT5::TnmCUECT5() { OpenInOwnWindow(this, TddCUECT5::StaticClass()); }

void RegisterSceneUnitNodeManagers() {
  UnitNodeManagerFactory().RegisterNodeManager("PADCUE4", TnmPADCUE4::StaticClass());
  UnitNodeManagerFactory().RegisterNodeManager("CUECT5", TnmCUECT5::StaticClass());
}
