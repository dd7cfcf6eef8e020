// The explorer's node managers of the first-generation relay, dimmer and
// analogue output units: their rows open the first-generation dialog.
#pragma once

#include <string>
#include <vector>

#include "QVA_TnmKelvoUnit.h"

#define KELVO_RELAY1_NODE_MANAGER(Name)            \
  class Name : public TnmKelvoUnit {               \
    QVA_CLASS(Name, TnmKelvoUnit)                  \
  public:                                          \
    Name();                                        \
    void UpdateItem() override { TnmKelvoUnit::UpdateItem(); } \
  };

KELVO_RELAY1_NODE_MANAGER(TnmSWTCH1)
KELVO_RELAY1_NODE_MANAGER(TnmSWTCH2)
KELVO_RELAY1_NODE_MANAGER(TnmSWTCH4)
KELVO_RELAY1_NODE_MANAGER(TnmFADER4)
KELVO_RELAY1_NODE_MANAGER(TnmVQ_OUT4)

#undef KELVO_RELAY1_NODE_MANAGER

// Registers each for its type code; later calls do nothing.
void RegisterKelvo1RelayNodeManagers();
