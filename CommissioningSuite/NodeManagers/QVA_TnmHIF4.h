// The node manager of PC interface units; the unit catalogue's extra
// interface types are shown with it.
#pragma once

#include "QVA_TnmKelvoUnit.h"

class TnmHIF4 : public TnmKelvoUnit {
  QVA_CLASS(TnmHIF4, TnmKelvoUnit)
};

// Names TnmHIF4 to the headless unit-type catalogue, which registers the
// server's extra interface types with it.
void RegisterPCInterfaceNodeManager();
