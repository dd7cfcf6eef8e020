// The explorer's node manager of the 1, 2 and 4-key units and the units
// built like them: their rows open the 1/2/4-key dialog.
#pragma once

#include "QVA_TnmKelvoUnit.h"

class TnmPad4 : public TnmKeyInputUnit {
  QVA_CLASS(TnmPad4, TnmKeyInputUnit)
public:
  TnmPad4();
  void UpdateItem() override { TnmKeyInputUnit::UpdateItem(); }
};

// The type codes whose units TddPad4 edits, in the order the dialog tells
// them apart.
const std::vector<std::string>& Pad4TypeCodes();
// Registers TnmPad4 for each of them.
void RegisterPad4NodeManagers();
