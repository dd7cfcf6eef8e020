// The PC interface that puts no burden on the network. The server's
// catalogue may name further interface types ("INT_..."), and each of them
// is made as one of these.
#pragma once

#include "QVA_TKELVOUnit.h"

class THIF4NoBurden : public TKELVOUnit {
  QVA_CLASS(THIF4NoBurden, TKELVOUnit)
public:
  // Defined beside the constructor's registration, so any use of the class
  // brings its registration into the program.
  explicit THIF4NoBurden(TFlashWorkSpace* AWorkSpace = nullptr);
};
