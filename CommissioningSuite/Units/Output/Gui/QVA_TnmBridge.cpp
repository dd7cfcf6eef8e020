/*
 * Ties seven bridge and gateway type codes to one node manager class, whose constructor picks
 * TddKelvoBridge as its director class.
 */
#include "QVA_TnmBridge.h"

#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddKelvoBridge.h"

QVA_REGISTER_CLASS(TnmBridge);

TnmBridge::TnmBridge() { DirectorClass = TddKelvoBridge::StaticClass(); }

void RegisterBridgeNodeManagers() {
  for (const char* code : {"LNKR1N", "LNKR1F", "LNKR2N", "LNKR2F", "AIRGWY", "AIRGWYN", "AIRGWYF"})
    UnitNodeManagerFactory().RegisterNodeManager(code, TnmBridge::StaticClass());
}
