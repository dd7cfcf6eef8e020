// The explorer's node manager of the general input module: its rows open
// the module's dialog.
#pragma once

#include "QVA_TnmKelvoUnit.h"

class TnmPU_GIM : public TnmKelvoUnit {
  QVA_CLASS(TnmPU_GIM, TnmKelvoUnit)
public:
  TnmPU_GIM();
};
