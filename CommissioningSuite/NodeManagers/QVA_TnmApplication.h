// The node managers of application tree nodes: the generic one and those of
// the applications with a meaning of their own.
#pragma once

#include "QVA_TNodeManager.h"

class TnmApplication : public TnmBASE {
  QVA_CLASS(TnmApplication, TnmBASE)
};

class TnmApplicationLighting : public TnmApplication {
  QVA_CLASS(TnmApplicationLighting, TnmApplication)
};

class TnmApplicationTelephony : public TnmApplication {
  QVA_CLASS(TnmApplicationTelephony, TnmApplication)
};

class TnmApplicationUnused : public TnmApplication {
  QVA_CLASS(TnmApplicationUnused, TnmApplication)
};
