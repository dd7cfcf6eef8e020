// The occupancy sensor with learn settings (from firmware 1.2.63) and the
// option of answering day-time movement on the same blocks as night-time
// movement.
#pragma once

#include "QVA_TKelvoPirSensorInputUnit.h"

class TDETPIRSS : public TKelvoPirSensorInputUnit {
  QVA_CLASS(TDETPIRSS, TKelvoPirSensorInputUnit)
public:
  explicit TDETPIRSS(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TDETPIRSS() override;

  bool IsConvertableTo(TKELVOUnit* Unit) override { return dynamic_cast<TDETPIRSS*>(Unit) != nullptr; }
  // Compared part by part: 1.10.0 is later than 1.2.63.
  bool LearnModePropertiesEnabled() override { return FirmwareVersionAtLeast("1.2.63"); }
  int MaximumKeyCount() override { return 4; }
  int MaximumIndicatorCount() override { return 1; }
  void RefreshMacroFunctionOverrides() override;
  void RefreshKeyBlockOverrides() override;
  void InputKeyBlocksChanged(TInputKey* Key) override;

  bool GetDayMovementSameAsNight() const { return FDayMovementSameAsNight; }
  // True copies key 1's blocks to key 2 at once, and again whenever they change.
  void SetDayMovementSameAsNight(bool Value);
  void ApplyMicroFunctionDefaults();
  void RefreshDayMovementFromNightMovement();

private:
  bool FDayMovementSameAsNight = false;
};

void RegisterOccupancyUnitTypes();
