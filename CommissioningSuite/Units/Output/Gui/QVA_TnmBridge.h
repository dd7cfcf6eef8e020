// The explorer's node manager of bridges and wireless gateways.
#pragma once

#include "QVA_TnmKelvoUnit.h"

class TnmBridge : public TnmKelvoUnit {
  QVA_CLASS(TnmBridge, TnmKelvoUnit)
public:
  TnmBridge();
};

// Registers TnmBridge for the bridge and gateway type codes.
void RegisterBridgeNodeManagers();
