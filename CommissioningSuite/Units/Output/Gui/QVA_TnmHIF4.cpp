#include "QVA_TnmHIF4.h"

#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddKelvoHIF.h"

QVA_REGISTER_CLASS(TnmHIF4);

TnmHIF4::TnmHIF4() { DirectorClass = TddKelvoHIF::StaticClass(); }

void RegisterHIF4NodeManagers() {
  for (const char* code : {"HIFNT4", "HIFLOC4", "PU_KVTI", "PU_CTA", "PU_IRT2", "PU_PGA", "PU_PACA", "PU_CTC",
                           "PU_WHAM", "INT_QVA", "PU_DAL2"})
    UnitNodeManagerFactory().RegisterNodeManager(code, TnmHIF4::StaticClass());
  // The unit-type catalogue registers the server's extra interface types with it.
  PCInterfaceNodeManagerClass() = TnmHIF4::StaticClass();
}
