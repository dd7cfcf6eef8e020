// The explorer's node managers of the DMX dimmer: its rows open the DMX
// dimmer's dialog.
#pragma once

#include "QVA_TnmKelvoUnit.h"

class TnmFDRPR12 : public TnmKelvoUnit {
  QVA_CLASS(TnmFDRPR12, TnmKelvoUnit)
public:
  TnmFDRPR12();
};

class TnmFDRPR12L1 : public TnmKelvoUnit {
  QVA_CLASS(TnmFDRPR12L1, TnmKelvoUnit)
public:
  TnmFDRPR12L1();
};

// Registers each for its type code; later calls do nothing.
void RegisterFDRPR12NodeManagers();
