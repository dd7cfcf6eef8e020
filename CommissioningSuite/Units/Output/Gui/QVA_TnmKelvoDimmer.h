// The explorer's node managers of the DIN-rail output units and marshalling
// boxes: their rows open the DIN-rail output unit dialog.
#pragma once

#include "QVA_TnmKelvoUnit.h"

#define KELVO_DIMMER_NODE_MANAGER(Name)   \
  class Name : public TnmKelvoUnit {      \
    QVA_CLASS(Name, TnmKelvoUnit)         \
  public:                                 \
    Name();                               \
  };

KELVO_DIMMER_NODE_MANAGER(TnmFDRDN4)
KELVO_DIMMER_NODE_MANAGER(TnmFDRDN8)
KELVO_DIMMER_NODE_MANAGER(TnmFDRDS8)
KELVO_DIMMER_NODE_MANAGER(TnmFDRPR1)
KELVO_DIMMER_NODE_MANAGER(TnmFDRPR2)
KELVO_DIMMER_NODE_MANAGER(TnmFDRPR4)
KELVO_DIMMER_NODE_MANAGER(TnmFDRDUX)
KELVO_DIMMER_NODE_MANAGER(TnmVOQDN4)
KELVO_DIMMER_NODE_MANAGER(TnmSWTDC4)
KELVO_DIMMER_NODE_MANAGER(TnmSWTDN4)
KELVO_DIMMER_NODE_MANAGER(TnmSWTDN8)
KELVO_DIMMER_NODE_MANAGER(TnmSWTDN12)
KELVO_DIMMER_NODE_MANAGER(TnmSWTQB8)
KELVO_DIMMER_NODE_MANAGER(TnmDSIQB8)
KELVO_DIMMER_NODE_MANAGER(TnmVOQQB8)

#undef KELVO_DIMMER_NODE_MANAGER

// Registers each of them for its type codes, and the dialog's texts.
void RegisterDimmerDialog();
