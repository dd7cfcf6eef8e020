// The node manager of PC interface units; the unit catalogue's extra
// interface types are shown with it.
#pragma once

#include "QVA_TnmKelvoUnit.h"

class TnmHIF4 : public TnmKelvoUnit {
  QVA_CLASS(TnmHIF4, TnmKelvoUnit)
};
