// The director of every wireless key input unit's dialog. It places the
// keys-and-channels panel and one controller per page on the form, passes
// what one page changed on to the pages that show it, reads the key set
// the unit on the bus is using once the dialog shows, and adds the
// wireless checks and notes before a save.
#pragma once

#include <memory>

#include "QVA_TddKelvoUnit.h"
#include "QVA_TnmKelvoUnit.h"

class QObject;
class TKelvoWirelessInputUnit;
class TWirelessInputKey;
class TcdWirelessIndicators;
class TcdWirelessInputUnitGlobal;
class TcdWirelessInputUnitGroups;
class TcdWirelessKeyInputBlocks8;
class TcdOrvinKeyMicroFunctions;
class TcdOrvinSceneGroups;
class TcdWirelessOutputs;
class TcdWirelessRemotes;
class TfrmWirelessInputUnit;
class TfrmWirelessKeyGroups;
struct TWirelessKeyDetailRequest;

class TddKelvoWirelessInputUnit : public TddKelvoUnit {
  QVA_CLASS(TddKelvoWirelessInputUnit, TddKelvoUnit)
public:
  // How long the dialog's tooltips stay up.
  static constexpr int HintHidePause = 6000;

  TddKelvoWirelessInputUnit();
  ~TddKelvoWirelessInputUnit() override;

  void SetEvents() override;
  void SetValues() override;
  void OnDirectorFinished() override;
  void Initialise() override;
  bool ValidateProgramming() override;
  void UnitInformationGather() override;
  void AllowApplication1(TKELVOApplication* Application, bool& Include) override;
  void AllowApplication2(TKELVOApplication* Application, bool& Include) override;

  TfrmWirelessInputUnit* GetWirelessInputUnitForm() const;
  TKelvoWirelessInputUnit* GetKelvoWirelessInputUnit() const;

  TcdWirelessInputUnitGlobal* GlobalPage() const { return FGlobal.get(); }
  TcdWirelessInputUnitGroups* KeysPanel() const { return FGroups.get(); }
  TfrmWirelessKeyGroups* KeysPanelForm() const { return FGroupsForm; }
  TcdWirelessKeyInputBlocks8* BlocksPage() const { return FBlocks.get(); }
  TcdWirelessIndicators* IndicatorsPage() const { return FIndicators.get(); }
  TcdWirelessRemotes* RemotesPage() const { return FRemotes.get(); }
  TcdWirelessOutputs* OutputsPage() const { return FOutputs.get(); }
  TcdOrvinKeyMicroFunctions* KeyFunctionsPage() const { return FKeyFunctions.get(); }
  TcdOrvinSceneGroups* ScenesPage() const { return FScenes.get(); }

  // What the pages tell each other, through the director.
  void RefreshIndicatorsTab();
  void RefreshScenesTab(int SceneNumber, int CommandNumber);
  void HandleApplicationChange(bool CreateGroups, bool Secondary);
  void HandleKeySetChange(int KeySetNumber);
  void HandleBlockMemoryParameterChanged();
  void HandleKeyChange(TWirelessInputKey* Key, bool Repaint);
  void HandleKeyParametersChange();
  void HandleFunctionsKeySetChange(int KeySetNumber) { HandleKeySetChange(KeySetNumber); }
  void HandleEnableRestoreKeySetChange(bool Enabled);
  void HandleBlockChanged();
  void HandleRemoteControlAdded();
  // Once, after the form first shows: the unit's reported counts, then the
  // key set the unit on the bus is using.
  void HandleIOFormAfterShow();
  bool GetAfterShowDone() const { return FAfterShowDone; }
  bool HandleShowKeyDetailDialog(TWirelessKeyDetailRequest& Request);
  void HandleDecideCreateGroups(bool& Create);

  // The checks OK and Apply make, in the order they run.
  bool AllScenesKeysHaveScenesAssigned();
  bool AllScenesHaveGroupsAssigned();
  bool AnyChannelAssigned();
  bool MaxTransmitAttemptsWithinLimits();
  bool MaxAvoidanceCollisionsWithinLimits();
  bool MaxPacketCollisionsWithinLimits();
  // The notes shown before a save.
  bool IsLearnModeDisabled();
  bool MustAssignKeySetSelector();
  bool MustChangeKeySetOnPowerUp();

private:
  // The unit must be of a wireless input model: message 2078 and
  // EDirectorFailed for any other.
  void ValidateObject();
  void SetFormSize();
  void PlaceKeysPanel();
  void WireKeysPanel();
  void UnwireKeysPanel();
  void ApplyHintHidePause();
  // True when the unit on the bus was asked which key set it is using.
  bool SelectActiveKeySet();
  void ReadKeySetInUse(TKelvoWirelessInputUnit& Source);
  // The notice that the unit's key-set offset names none of its key sets.
  void TellFirstKeySetShown(int32_t Offset);

  // The outputs, key functions and scenes pages, each on its panel of the
  // form, made once in SetValues in the order of the others.
  void SetupOutputsPage();
  void SetupKeyFunctionsPage();
  void SetupScenesPage();

  std::unique_ptr<TcdWirelessInputUnitGlobal> FGlobal;
  std::unique_ptr<TcdWirelessInputUnitGroups> FGroups;
  TfrmWirelessKeyGroups* FGroupsForm = nullptr;  // owned by the form
  std::unique_ptr<TcdWirelessKeyInputBlocks8> FBlocks;
  std::unique_ptr<TcdWirelessIndicators> FIndicators;
  std::unique_ptr<TcdWirelessRemotes> FRemotes;
  std::unique_ptr<TcdWirelessOutputs> FOutputs;
  std::unique_ptr<TcdOrvinKeyMicroFunctions> FKeyFunctions;
  std::unique_ptr<TcdOrvinSceneGroups> FScenes;
  QObject* FIndicatorsShowFilter = nullptr;
  bool FAfterShowDone = false;
};

// One node manager per family of wireless key input units; each opens the
// unit in TddKelvoWirelessInputUnit.
class TnmAQRTMX : public TnmKelvoUnit {
  QVA_CLASS(TnmAQRTMX, TnmKelvoUnit)
public:
  TnmAQRTMX();
};

class TnmAQRTBX : public TnmKelvoUnit {
  QVA_CLASS(TnmAQRTBX, TnmKelvoUnit)
public:
  TnmAQRTBX();
};

class TnmAQPLGX : public TnmKelvoUnit {
  QVA_CLASS(TnmAQPLGX, TnmKelvoUnit)
public:
  TnmAQPLGX();
};

// The node managers of the wireless key input type codes and message 4672;
// later calls do nothing.
void RegisterWirelessInputUnitDialog();
