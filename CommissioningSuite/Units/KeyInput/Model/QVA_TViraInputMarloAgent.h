// Agents of the Vira and Vira-pro key input units, in a chain: the core
// Vira agent carries the keys, the scene store, the control group and the
// settings of every Vira unit; the Vira agent adds the backlight, the
// nightlight keys and the indicator colours; the core Vira-pro agent the
// infrared code sets, key-disable group, corridor link, join applications
// and secondary-application blocks; the Vira-pro agent the nightlight
// colour. Values the unit reports are checked before they reach the
// model: a value the model cannot hold fails the load with
// EMarloUnitParameterFormatError.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QVA_TKelvoKeyInputMarloAgent.h"

class TKelvoViraInputUnit;
class TCoreViraProInputUnit;
class TKelvoViraProInputUnit;

class TCoreViraInputMarloAgent : public TCoreKeyInputMarloAgent {
  QVA_CLASS(TCoreViraInputMarloAgent, TCoreKeyInputMarloAgent)
public:
  TCoreViraInputMarloAgent();

  TKelvoViraInputUnit* GetViraUnit();

  // The inherited load, then with "UnitActionSelectors" the scene keys' levels.
  void AgentLoad(const TVerbs& Verbs) override;
  using TCoreKeyInputMarloAgent::AgentLoad;
  void CheckServerValues() override;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;
  int32_t GetProgrammingTimeout() override { return 9; }

  virtual void AfterLoadGetIndicatorValues();
  virtual void BeforeSaveSetIndicatorValues();
  virtual void AfterLoadGetNightlightValues() {}
  virtual void BeforeSaveSetNightlightValues() {}

  // The levels the unit's scene keys send join the unit's level list, read
  // once until the unit dialog saves the unit.
  void LoadActionSelectors();
  void LoadQuickGet_ActionSelectors();
  void LoadProgrammingInformation_ActionSelectors();

  TMarloAttribute* ControlAppGroupAddress;
  TBooleanMarloAttribute* EnableNightlight;
  TBooleanMarloAttribute* EnableNightlightControl;
  TBooleanMarloAttribute* DisableTimerFlash;
  TBooleanMarloAttribute* FirstKeyThrowAway;
  TMarloAttribute* IndicatorPressedLevel;
  TMarloAttribute* TimerDuration;
  TIntArrayMarloAttribute* PatchEnable;
  TIntArrayMarloAttribute* SceneKeySelector;
  TMarloAttribute* SceneTable;
  TMarloAttribute* SceneTablePointer;

protected:
  std::vector<TQVAAttribute*> ParametersFromModel() override;
  void WriteParametersFromModel(TCoreKeyInputUnit* Unit) override;
  // Standard and Brisa units use the four-state indicator function; Calder,
  // Tamar and dynamic-label units the three-state one.
  static bool UsesFourStateFunction(TKelvoViraInputUnit* Unit);
  static bool UsesThreeStateFunction(TKelvoViraInputUnit* Unit);
  // The group of the trigger-control application that the address text names.
  TKelvoGroup* ControlGroupFromParameter(TKelvoViraInputUnit* Unit);
  int32_t ControlGroupAddress();

private:
  void LoadScenes(TKelvoViraInputUnit* Unit);
  void LoadKeys(TKelvoViraInputUnit* Unit);
  void SaveKeys(TKelvoViraInputUnit* Unit);
  // The settings, keys and indicators of a Vira unit into their parameters.
  void WriteViraParameters(TKelvoViraInputUnit* Unit);
  void ReadActionSelectors(const std::function<void(const std::string&)>& Read);
};

class TKelvoViraInputMarloAgent : public TCoreViraInputMarloAgent {
  QVA_CLASS(TKelvoViraInputMarloAgent, TCoreViraInputMarloAgent)
public:
  TKelvoViraInputMarloAgent();

  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;
  void AfterLoadGetIndicatorValues() override;
  void BeforeSaveSetIndicatorValues() override;
  void AfterLoadGetNightlightValues() override;
  void BeforeSaveSetNightlightValues() override;

  TBooleanMarloAttribute* IDBacklightIllumination;
  TBooleanMarloAttribute* EnableNightlightOnPCx;
  TBooleanMarloAttribute* EnableNightlightOnPA6;
  TIntArrayMarloAttribute* PrimaryColour;

protected:
  // Its backlight and indicator colours join the parameters a save with
  // no edit gives back as read (a Calder unit's colours, which the model
  // holds as blue, among them).
  std::vector<TQVAAttribute*> ParametersFromModel() override;
  void WriteParametersFromModel(TCoreKeyInputUnit* Unit) override;
  // "EnableNightlight" and the nightlight flags of both ranges: the model
  // holds one of them, so they go back as read, or are written together.
  std::vector<TQVAAttribute*> NightlightParameters();
  // The multisensor and the dynamic-label units keep no backlight, colours
  // or nightlight keys in these parameters.
  static bool KeepsViraExtras(TKelvoViraInputUnit* Unit);
};

class TCoreViraProInputMarloAgent : public TKelvoViraInputMarloAgent {
  QVA_CLASS(TCoreViraProInputMarloAgent, TKelvoViraInputMarloAgent)
public:
  TCoreViraProInputMarloAgent();

  TCoreViraProInputUnit* GetCoreViraProUnit();

  void GetBlockApplications() override;
  void CheckServerValues() override;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;
  // The unit's live groups, with the blocks on the secondary application
  // taken from that application.
  void GetPhysicalGroups() override;

  TBooleanMarloAttribute* DisableIR;
  TBooleanMarloAttribute* DisableIRNEC;
  TMarloAttribute* KeyDisableGroup;
  TBooleanMarloAttribute* KeyDisableGroupInvert;
  TBooleanMarloAttribute* CorridorLinkEnable;
  TMarloAttribute* CorridorMasterGroup;
  TMarloAttribute* CorridorGroupBlock;
  TMarloAttribute* CorridorOfficeGroupBlock;
  TMarloAttribute* JoinPrimaryApplication;
  TMarloAttribute* JoinSecondaryApplication;
  TMarloAttribute* DualJoinPrimaryApplication;
  TMarloAttribute* DualJoinSecondaryApplication;
  TMarloAttribute* SecondApplicationBlocks;
};

class TKelvoViraProInputMarloAgent : public TCoreViraProInputMarloAgent {
  QVA_CLASS(TKelvoViraProInputMarloAgent, TCoreViraProInputMarloAgent)
public:
  TKelvoViraProInputMarloAgent();

  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;

  TMarloAttribute* NightlightColour;
};

// The Vira agent for the Vira models, the Vira-pro agent for the Vira-pro
// and Tamar models, and the verb "UnitActionSelectors".
void RegisterViraAgents();
