// The generic unit node manager: what a unit of a type code that no unit
// module registered is shown with.
#pragma once

#include "QVA_TNodeManager.h"

class TnmKelvoUnit : public TnmBASE {
  QVA_CLASS(TnmKelvoUnit, TnmBASE)
};
