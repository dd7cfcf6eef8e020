// The occupancy (PIR) sensors: four-key units whose keys the sensor fires
// (day-time movement, night-time movement, sunset to sunrise, security),
// with four blocks, one indicator and a group that enables or disables the
// sensor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_TKELVOApplication.h"
#include "QVA_ParametersAsRead.h"
#include "QVA_TCoreKeyInputUnit.h"

class TKelvoPirSensorInputUnit : public TCoreKeyInputUnit {
  QVA_CLASS(TKelvoPirSensorInputUnit, TCoreKeyInputUnit)
public:
  explicit TKelvoPirSensorInputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoPirSensorInputUnit() override;

  bool LearnModePropertiesEnabled() override { return false; }
  int MaximumBlockCount() override { return 4; }
  bool EEPROMLevelPropertiesEnabled() override { return false; }
  bool EEPROMLevelStorePropertiesEnabled() override { return true; }
  bool IndicatorBrightnessPropertyEnabled() override { return false; }
  std::string MacroFunctionSubsetName() override { return "DETPIR"; }
  // The sensor's events need a debounce of at least 6 steps.
  int DebounceTimeMinimum() override { return 6; }

  TKelvoGroup* GetEnableGroup();
  void SetEnableGroup(TKelvoGroup* Value) { EnableGroup->SetFlashObject(Value); }
  bool GetEnableGroupOff() { return EnableGroupOff->AsBoolean(); }
  void SetEnableGroupOff(bool Value) { EnableGroupOff->SetAsBoolean(Value); }

  TObjectReferenceAttribute* EnableGroup;
  TBooleanAttribute* EnableGroupOff;
  // The sensor's own parameters as last read, for its agent; the unit's
  // indicator lists, of which the model holds the first items.
  TParametersAsRead ParametersAsRead;
  std::vector<int32_t> IndicatorBlocksAsRead;
  std::vector<int32_t> IndicatorFunctionsAsRead;
};
