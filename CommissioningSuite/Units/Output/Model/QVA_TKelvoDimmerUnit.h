// The base of the dimmer units. A marshalling box is a dimmer unit whose
// flag says so; the status page shows it fewer lamps.
#pragma once

#include "QVA_TKELVOUnit.h"

class TKelvoDimmerUnit : public TKELVOUnit {
  QVA_CLASS(TKelvoDimmerUnit, TKELVOUnit)
public:
  explicit TKelvoDimmerUnit(TFlashWorkSpace* AWorkSpace = nullptr);

  bool IsMarshallingBox() override { return MarshallingBox; }
  // Set by the marshalling box unit.
  bool MarshallingBox = false;
};
