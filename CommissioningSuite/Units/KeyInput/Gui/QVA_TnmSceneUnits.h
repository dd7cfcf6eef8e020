// The explorer's node managers of the scene key and scene controller units:
// their rows open the unit's scene dialog.
#pragma once

#include "QVA_TnmKelvoUnit.h"

class TnmPADCUE4 : public TnmInputUnit {
  QVA_CLASS(TnmPADCUE4, TnmInputUnit)
public:
  TnmPADCUE4();
  void UpdateItem() override { TnmInputUnit::UpdateItem(); }
};

class TnmCUECT5 : public TnmInputUnit {
  QVA_CLASS(TnmCUECT5, TnmInputUnit)
public:
  TnmCUECT5();
  void UpdateItem() override { TnmInputUnit::UpdateItem(); }
};

// Registers each for its type code.
void RegisterSceneUnitNodeManagers();
