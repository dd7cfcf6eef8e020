// The agent of the dynamic-label key input units: the display settings and
// the keys' label flavours on top of the Vira-pro programming, and three
// verbs of the label work: "ClearQMXUnitLabels" clears the labels stored on
// the unit, "PartiallyLoadQMXForLabels" reads only what the labels need, and
// "LoadLCDMVersions" reads the versions of the unit's display module.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QVA_TViraInputMarloAgent.h"

class TKelvoDynamicLabelInputUnit;

class TKelvoDynamicLabelInputMarloAgent : public TCoreViraProInputMarloAgent {
  QVA_CLASS(TKelvoDynamicLabelInputMarloAgent, TCoreViraProInputMarloAgent)
public:
  TKelvoDynamicLabelInputMarloAgent();

  TKelvoDynamicLabelInputUnit* GetDynamicLabelUnit();

  void AgentLoad(const TVerbs& Verbs) override;
  using TCoreViraProInputMarloAgent::AgentLoad;
  void AgentSave(const TVerbs& Verbs) override;
  using TCoreViraProInputMarloAgent::AgentSave;
  void CheckServerValues() override;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;
  int32_t GetProgrammingTimeout() override { return 20; }
  void AfterLoadGetNightlightValues() override { TKelvoViraInputMarloAgent::AfterLoadGetNightlightValues(); }
  void BeforeSaveSetNightlightValues() override { TKelvoViraInputMarloAgent::BeforeSaveSetNightlightValues(); }

  // The raw message that clears the labels stored on the unit.
  void CommandClearUnitEEPROM();
  // Reads the parameters the label work needs in a session of its own on
  // the chosen side, reporting progress to the unit.
  void PartiallyLoadProgrammingForLabelling(bool Database);
  // The firmware and vocabulary versions of the display module, as the
  // unit's second version text.
  void LoadLCDMVersions();
  void UpdateProgress(int32_t Percent);

  TBooleanMarloAttribute* EnablePageFallback;
  TBooleanMarloAttribute* EnableIndicatorPressedLevel;
  TBooleanMarloAttribute* EnableNightlightOnToggleKey;
  TBooleanMarloAttribute* EnableNightlightOnUserKeys;
  TMarloAttribute* IndicatorMode;
  TBooleanMarloAttribute* DisableKeySlider;
  TBooleanMarloAttribute* InvertDisplay;
  TBooleanMarloAttribute* HideClock;
  TBooleanMarloAttribute* EnableScheduling;
  TBooleanMarloAttribute* EnableDynamicLabels;
  TMarloAttribute* KeyDisableGroupQMX;
  TBooleanMarloAttribute* KeyDisableGroupInvertQMX;
  TIntArrayMarloAttribute* LabelFlavourLSB;
  TIntArrayMarloAttribute* LabelFlavourMSB;
  TMarloAttribute* LCDMFirmwareVersion;
  TMarloAttribute* LCDMVocabularyVersion;

  std::function<void(TObject* Sender, int32_t Percent)> OnProgress;
};

// The agent serves PADML5, PADBL5, PADDL4 and PADL5.
void RegisterDynamicLabelAgents();
