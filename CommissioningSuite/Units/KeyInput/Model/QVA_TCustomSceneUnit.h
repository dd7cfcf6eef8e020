// Scene units recall stored scenes instead of driving groups key by key: the
// scene key unit (4 scenes of up to 9 commands, each stored in an 18-byte
// table) and the scene controller (5 scenes of 3 primary commands, whose
// groups all scenes share, and 6 secondary ones, recalled through trigger
// levels of a control group, with a master off).
#pragma once

#include <cstdint>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TKelvoInputUnit.h"
#include "QVA_TScene.h"

enum TIndicatorFallback : uint8_t { ifDisabled, ifZero, ifQuarter, ifHalf };
PTypeInfo IndicatorFallbackTypeInfo();

// The unit's numbers: 0 disabled, 1 zero, 2 half, 3 quarter. Other integers
// raise "Invalid IndicatorFallback index".
TIndicatorFallback IntegerToIndicatorFallback(int32_t Value);
int32_t IndicatorFallbackToInteger(TIndicatorFallback Value);

class TCustomSceneUnit : public TKelvoInputUnit {
  QVA_CLASS(TCustomSceneUnit, TKelvoInputUnit)
public:
  explicit TCustomSceneUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TCustomSceneUnit() override;

  // -1: not defined; every model answers its counts.
  virtual int MaximumSceneCount() { return -1; }
  virtual int MaximumCommandCount() { return -1; }
  // Grows scenes and their commands to the model's counts; never shrinks.
  virtual void GenerateScenesAndCommands();

  TKelvoMSecSetting GetDebounceTime() { return static_cast<TKelvoMSecSetting>(DebounceTime->AsInteger()); }
  void SetDebounceTime(TKelvoMSecSetting Value) { DebounceTime->SetAsInteger(Value); }
  TKelvoMSecSetting GetLongPressTime() { return static_cast<TKelvoMSecSetting>(LongPressTime->AsInteger()); }
  void SetLongPressTime(TKelvoMSecSetting Value) { LongPressTime->SetAsInteger(Value); }

  void AfterLoad() override;
  void ApplicationChanged() override;
  // Every command's group moves by number to the primary application.
  void RefreshSceneGroupsFromApplication();

  TSceneCollection* Scenes;
  TEnumeratedTypeAttribute* DebounceTime;
  TEnumeratedTypeAttribute* LongPressTime;

protected:
  void CreateComplete() override;
};

class TCustomSceneKeyUnit : public TCustomSceneUnit {
  QVA_CLASS(TCustomSceneKeyUnit, TCustomSceneUnit)
public:
  using TCustomSceneUnit::TCustomSceneUnit;
  ~TCustomSceneKeyUnit() override;
  // No ramp and fully on or off: stored in the two-byte form.
  static bool CommandIsTurn(TSceneCommand* Command);
};

class TPADCUE4 : public TCustomSceneKeyUnit {
  QVA_CLASS(TPADCUE4, TCustomSceneKeyUnit)
public:
  explicit TPADCUE4(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPADCUE4() override;
  int MaximumSceneCount() override { return 4; }
  int MaximumCommandCount() override { return 9; }
};

// The first three commands of every scene are its primary commands.
inline constexpr int ScenePrimaryCommandCount = 3;
inline constexpr int SceneSecondaryCommandCount = 6;

class TCustomSceneControllerUnit : public TCustomSceneUnit {
  QVA_CLASS(TCustomSceneControllerUnit, TCustomSceneUnit)
public:
  explicit TCustomSceneControllerUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TCustomSceneControllerUnit() override;

  bool LearnModePropertiesEnabled() override { return true; }
  // Also makes the primary groups of every later scene follow scene 1's.
  void GenerateScenesAndCommands() override;

  TKelvoGroup* GetControlAppGroup();
  void SetControlAppGroup(TKelvoGroup* Value);
  int32_t GetControlAppStatusReportInterval() { return ControlAppStatusReportInterval->AsInteger(); }
  void SetControlAppStatusReportInterval(int32_t Value) { ControlAppStatusReportInterval->SetAsInteger(Value); }
  TLevel* GetMasterOffTriggerLevel();
  void SetMasterOffTriggerLevel(TLevel* Value);
  TKelvoRampRate GetMasterOffRampRate() { return static_cast<TKelvoRampRate>(MasterOffRampRate->AsInteger()); }
  void SetMasterOffRampRate(TKelvoRampRate Value) { MasterOffRampRate->SetAsInteger(Value); }
  TKelvoRampRate GetCustomRampRate() { return static_cast<TKelvoRampRate>(CustomRampRate->AsInteger()); }
  void SetCustomRampRate(TKelvoRampRate Value) { CustomRampRate->SetAsInteger(Value); }
  bool GetNightlightEnabled() { return NightlightEnabled->AsBoolean(); }
  void SetNightlightEnabled(bool Value) { NightlightEnabled->SetAsBoolean(Value); }
  bool GetInfraredControlEnabled() { return InfraredControlEnabled->AsBoolean(); }
  void SetInfraredControlEnabled(bool Value) { InfraredControlEnabled->SetAsBoolean(Value); }
  bool GetEEPROMChecksumAlarmEnabled() { return EEPROMChecksumAlarmEnabled->AsBoolean(); }
  void SetEEPROMChecksumAlarmEnabled(bool Value) { EEPROMChecksumAlarmEnabled->SetAsBoolean(Value); }
  bool GetSetupModeEnabled() { return SetupModeEnabled->AsBoolean(); }
  void SetSetupModeEnabled(bool Value) { SetupModeEnabled->SetAsBoolean(Value); }
  bool GetLearnOptionEnabled() { return LearnOptionEnabled->AsBoolean(); }
  void SetLearnOptionEnabled(bool Value) { LearnOptionEnabled->SetAsBoolean(Value); }
  TIndicatorFallback GetIndicatorFallback() { return static_cast<TIndicatorFallback>(IndicatorFallback->AsInteger()); }
  void SetIndicatorFallback(TIndicatorFallback Value) { IndicatorFallback->SetAsInteger(Value); }
  TKelvoMSecSetting GetLongPressTimeStore() { return static_cast<TKelvoMSecSetting>(LongPressTimeStore->AsInteger()); }
  void SetLongPressTimeStore(TKelvoMSecSetting Value) { LongPressTimeStore->SetAsInteger(Value); }
  bool GetEEPROMLevelStore() { return EEPROMLevelStore->AsBoolean(); }
  void SetEEPROMLevelStore(bool Value) { EEPROMLevelStore->SetAsBoolean(Value); }

  // Every scene is triggered by level 255 of the control group, created there
  // when missing; without a control group the trigger levels are left alone.
  void RefreshSceneActionSelectorsToUnused();

  TObjectReferenceAttribute* ControlAppGroup;
  TIntegerAttribute* ControlAppStatusReportInterval;
  TObjectReferenceAttribute* MasterOffTriggerLevel;
  TEnumeratedTypeAttribute* MasterOffRampRate;
  TEnumeratedTypeAttribute* CustomRampRate;
  TBooleanAttribute* NightlightEnabled;
  TBooleanAttribute* InfraredControlEnabled;
  TBooleanAttribute* EEPROMChecksumAlarmEnabled;
  TBooleanAttribute* SetupModeEnabled;
  TBooleanAttribute* LearnOptionEnabled;
  TEnumeratedTypeAttribute* IndicatorFallback;
  TEnumeratedTypeAttribute* LongPressTimeStore;
  TBooleanAttribute* EEPROMLevelStore;
};

class TCUECT5 : public TCustomSceneControllerUnit {
  QVA_CLASS(TCUECT5, TCustomSceneControllerUnit)
public:
  explicit TCUECT5(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TCUECT5() override;
  int MaximumSceneCount() override { return 5; }
  int MaximumCommandCount() override { return 9; }
};

void RegisterSceneUnitTypes();
