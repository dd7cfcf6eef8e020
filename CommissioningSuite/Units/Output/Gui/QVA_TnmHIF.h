// The node manager of the older PC interfaces and the MIND2 interface.
#pragma once

#include "QVA_TnmKelvoUnit.h"

class TnmHIF : public TnmKelvoUnit {
  QVA_CLASS(TnmHIF, TnmKelvoUnit)
public:
  TnmHIF();
};

// Registers TnmHIF for its type codes.
void RegisterHIFNodeManagers();
