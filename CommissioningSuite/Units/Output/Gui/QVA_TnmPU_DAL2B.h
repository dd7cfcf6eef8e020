// The explorer's node manager of the DALI gateway: its row opens the
// gateway's programming dialog.
#pragma once

#include "QVA_TnmKelvoUnit.h"

class TnmPU_DAL2B : public TnmKelvoUnit {
  QVA_CLASS(TnmPU_DAL2B, TnmKelvoUnit)
public:
  TnmPU_DAL2B();
};

// Registers the node manager for "PU_DAL2B" and the messages of the
// gateway's dialog; later calls do nothing.
void RegisterDaliGatewayGui();
