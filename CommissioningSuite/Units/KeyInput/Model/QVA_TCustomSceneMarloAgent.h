// Agents of the scene units: the press timing of both, the scene key unit's
// 18-byte scene tables, and the scene controller's control group, trigger
// levels, master off, ramp rates, options and its primary and secondary
// commands.
#pragma once

#include <string>
#include <vector>

#include "QVA_TCustomSceneUnit.h"
#include "QVA_TKelvoInputUnitMarloAgent.h"

class TCustomSceneMarloAgent : public TKelvoInputUnitMarloAgent {
  QVA_CLASS(TCustomSceneMarloAgent, TKelvoInputUnitMarloAgent)
public:
  TCustomSceneMarloAgent();

  TCustomSceneUnit* GetSceneUnit();

  void CheckServerValues() override;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;

  TMarloAttribute* DebounceTime;
  TMarloAttribute* LongPressTime;
};

// Bytes in one scene table of the scene key unit.
inline constexpr int SceneTableSize = 18;
// Scenes with a table on the scene key unit.
inline constexpr int SceneKeyTableCount = 4;

class TCustomSceneKeyMarloAgent : public TCustomSceneMarloAgent {
  QVA_CLASS(TCustomSceneKeyMarloAgent, TCustomSceneMarloAgent)
public:
  TCustomSceneKeyMarloAgent();

  void CheckServerValues() override;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;

  TIntArrayMarloAttribute* SceneSize;
  TIntArrayMarloAttribute* SceneTable[SceneKeyTableCount];

private:
  // "SceneSize" and each scene's table as the model writes them.
  void SceneTexts(TCustomSceneUnit* Unit, std::string& Sizes, std::string (&Tables)[SceneKeyTableCount]);
  void KeepScenesAsRead(TCustomSceneUnit* Unit);
};

// Scenes with a secondary table on the scene controller.
inline constexpr int SceneControllerTableCount = 5;

class TCustomSceneControllerMarloAgent : public TCustomSceneMarloAgent {
  QVA_CLASS(TCustomSceneControllerMarloAgent, TCustomSceneMarloAgent)
public:
  TCustomSceneControllerMarloAgent();

  TCustomSceneControllerUnit* GetControllerUnit();

  void CheckServerValues() override;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;

  TIntArrayMarloAttribute* PrimaryGroupAddressLevel;
  TMarloAttribute* MasterOffRampRate;
  TIntArrayMarloAttribute* SceneRampRate;
  TMarloAttribute* MasterOffCustomRampRate;
  TMarloAttribute* SceneCustomRampRate;
  TBooleanArrayMarloAttribute* SecondaryMasterOffEnabled;
  TMarloAttribute* LongPressTimeStore;
  TMarloAttribute* MasterOffTriggerLevel;
  TIntArrayMarloAttribute* SceneTriggerLevel;
  TBooleanMarloAttribute* ClockGenerationEnabled;
  TBooleanMarloAttribute* EEPROMLevelStoreEnabled;
  TBooleanMarloAttribute* LearnOptionEnabled;
  TBooleanMarloAttribute* SetupModeEnabled;
  TBooleanMarloAttribute* EEPROMChecksumAlarm;
  TMarloAttribute* IlluminationFallback;
  TBooleanMarloAttribute* NightlightEnabled;
  TBooleanMarloAttribute* InfraredEnabled;
  TMarloAttribute* ControlAppStatusReportInterval;
  TIntArrayMarloAttribute* PrimaryGroupAddress;
  TMarloAttribute* ControlAppGroupAddress;
  TIntArrayMarloAttribute* SecondaryGroupTable[SceneControllerTableCount];

private:
  void LoadScenes(TCustomSceneControllerUnit* Unit, TKelvoGroup* ControlGroup);
  void SaveScenes(TCustomSceneControllerUnit* Unit);
  // The parameters SaveScenes writes.
  std::vector<TQVAAttribute*> SceneParameters();
};

// The scene controller's own form of a bus ramp rate: one of its five
// fixed rates, or 5 (custom) with the bus rate's index given apart.
int32_t SceneControllerRampRate(TKelvoRampRate Rate);
int32_t SceneControllerCustomRampRate(TKelvoRampRate Rate);

void RegisterSceneAgents();
