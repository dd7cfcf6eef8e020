// Stand-in for the explorer node manager of PC interface units, so the
// headless unit-type catalogue can name its class. The explorer's own
// TnmHIF4 replaces this file when the node managers are built.
#pragma once

#include "QVA_Class.h"

class TnmHIF4 : public TObject {
  QVA_CLASS(TnmHIF4, TObject)
};
