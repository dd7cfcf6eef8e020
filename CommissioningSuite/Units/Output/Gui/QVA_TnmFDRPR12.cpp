#include "QVA_TnmFDRPR12.h"

#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddHaldenDimmer.h"

QVA_REGISTER_CLASS(TnmFDRPR12);
QVA_REGISTER_CLASS(TnmFDRPR12L1);

TnmFDRPR12::TnmFDRPR12() { DirectorClass = TddHaldenDimmer::StaticClass(); }

TnmFDRPR12L1::TnmFDRPR12L1() { DirectorClass = TddHaldenDimmer::StaticClass(); }

void RegisterFDRPR12NodeManagers() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  TUnitNodeManagerFactory& factory = UnitNodeManagerFactory();
  // Both models report "FDRPR12"; the second code serves a unit that
  // carries it as its own.
  factory.RegisterNodeManager("FDRPR12", TnmFDRPR12::StaticClass());
  factory.RegisterNodeManager("FDRPR12L1", TnmFDRPR12L1::StaticClass());
}
