// The explorer's node manager of the audio amplifiers: their rows open the
// amplifier's dialog.
#pragma once

#include "QVA_TnmHIF.h"

class TnmPU_WHAA : public TnmHIF {
  QVA_CLASS(TnmPU_WHAA, TnmHIF)
public:
  TnmPU_WHAA();
};

// Registers TnmPU_WHAA for "PU_WHAD" and "PU_WHAR".
void RegisterPU_WHAANodeManagers();
