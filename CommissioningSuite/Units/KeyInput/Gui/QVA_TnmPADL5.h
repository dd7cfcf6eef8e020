// The explorer's node managers of the dynamic-label key units: their rows
// open the dynamic-label key dialog, whatever the unit's model.
#pragma once

#include "QVA_TnmKelvoUnit.h"

#define KELVO_DYNAMIC_LABEL_NODE_MANAGER(Name)        \
  class Name : public TnmKeyViraInputUnit {           \
    QVA_CLASS(Name, TnmKeyViraInputUnit)              \
  public:                                             \
    Name();                                           \
  };

KELVO_DYNAMIC_LABEL_NODE_MANAGER(TnmPADL5)
KELVO_DYNAMIC_LABEL_NODE_MANAGER(TnmPADML5)
KELVO_DYNAMIC_LABEL_NODE_MANAGER(TnmPADBL5)
KELVO_DYNAMIC_LABEL_NODE_MANAGER(TnmPADDL4)

#undef KELVO_DYNAMIC_LABEL_NODE_MANAGER

// Registers each for its type code.
void RegisterPADL5NodeManagers();
