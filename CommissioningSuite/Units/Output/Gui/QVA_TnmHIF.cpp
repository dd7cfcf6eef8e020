/*
 * Ties five unit type codes to one node manager class, whose constructor picks TddKelvoHIF as its
 * director class.
 */
#include "QVA_TnmHIF.h"

#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddKelvoHIF.h"

QVA_REGISTER_CLASS(TnmHIF);

TnmHIF::TnmHIF() { DirectorClass = TddKelvoHIF::StaticClass(); }

void RegisterHIFNodeManagers() {
  for (const char* code : {"PU_LOCAL", "PU_INT", "PU_INT1", "PU_INT_1", "PU_MIND2"})
    UnitNodeManagerFactory().RegisterNodeManager(code, TnmHIF::StaticClass());
}
