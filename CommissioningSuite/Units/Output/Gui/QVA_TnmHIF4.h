// The node manager of PC interface units; the unit catalogue's extra
// interface types are shown with it.
#pragma once

#include "QVA_TnmKelvoUnit.h"

class TnmHIF4 : public TnmKelvoUnit {
  QVA_CLASS(TnmHIF4, TnmKelvoUnit)
public:
  TnmHIF4();
};

// Registers TnmHIF4 for its type codes, and as the manager of the
// catalogue's interface types.
void RegisterHIF4NodeManagers();
