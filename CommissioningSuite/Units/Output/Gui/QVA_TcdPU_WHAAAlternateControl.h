// The "Kelvo &Control" page of the audio amplifier: the application the
// amplifier may be controlled from and its nine groups, the absolute-source
// levels that name the sources, and the page's follow of the amplifier's
// mode (a slave is controlled through its master only).
#pragma once

#include <QPointer>
#include <array>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_TPU_WHAA.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmPU_WHAAAbsoluteLevels.h"

class TFlashObjectLink;
class TcdApplicationComboMicroButtons;
class TcdGroupComboMicroButtons;
class TfrmPU_WHAAAlternateControl;

class TcdPU_WHAAAlternateControl : public TcdBase {
  QVA_CLASS(TcdPU_WHAAAlternateControl, TcdBase)
public:
  TcdPU_WHAAAlternateControl();
  ~TcdPU_WHAAAlternateControl() override;
  TcdPU_WHAAAlternateControl(const TcdPU_WHAAAlternateControl&) = delete;
  TcdPU_WHAAAlternateControl& operator=(const TcdPU_WHAAAlternateControl&) = delete;

  void Initialise(QWidget* Panel, TPU_WHAA* Unit);
  TfrmPU_WHAAAlternateControl* Form() const { return FForm; }
  const std::vector<TAbsoluteSourceName>& AbsoluteSourceNames() const { return FNames; }

  void HandleAlternateAplicationChange();
  // ByUser false: the page showing the unit, which enables or disables the
  // lists and leaves a slave's alternate application and groups as read.
  void HandleAmpModeChange(TMasterSlave Mode, bool ByUser = true);
  void EnableAllCombosAndMicrobuttons(bool Enabled, bool ByUser = true);
  // Every alternate group to its application's group 255.
  void ResetGroupsToUnused(TKELVOApplication* Application);
  bool CheckAbsoluteSourceLevelsMissing();
  void CreateMissingAbsoluteSourceLevels();
  void HandleAlternateAbsoluteSourceGroupChange();
  void HandleBtnParametersClick();
  void actMoreExecute();
  void UpdateActions();

private:
  void SetupFlashComponents();
  void SetupComponents();
  void SetupMicroicons();
  TKelvoGroup* AbsoluteGroup();

  TPU_WHAA* FUnit = nullptr;
  QPointer<TfrmPU_WHAAAlternateControl> FForm;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FApplicationLink;
  TFlashObjectLink* FNetworkLink;
  std::vector<TAbsoluteSourceName> FNames;
  QPointer<TcdApplicationComboMicroButtons> FApplicationButtons;
  std::array<QPointer<TcdGroupComboMicroButtons>, TPU_WHAA::AlternateGroupCount> FGroupButtons{};
};
