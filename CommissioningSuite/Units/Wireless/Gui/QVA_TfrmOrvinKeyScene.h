// The scene a wireless scene key recalls (or, on a remote trigger, only
// triggers), with the control group and action selector that guard the
// scene and its ramp rate. The choosers write into the model at once;
// Cancel gives the key back its scene, group and selector.
#pragma once

#include <cstdint>
#include <functional>

#include "QVA_FlashComponent.h"
#include "QVA_OrvinDetailDialogs.h"

class QLabel;
class QPushButton;
class TFlashComboBox;
class TFlashObjectLink;
class TKelvoGroup;
class TKelvoWirelessInputUnit;
class TLevel;
class TOrvinScene;
class TWirelessInputKey;
class TcdGroupComboMicroButtons;
class TcdLevelComboMicroButtons;

class TfrmOrvinKeyScene : public TfrmOrvinDetailForm {
  Q_OBJECT
public:
  explicit TfrmOrvinKeyScene(QWidget* Parent = nullptr);
  ~TfrmOrvinKeyScene() override;

  void Initialise(TKelvoWirelessInputUnit* Unit, TWirelessInputKey* Key, bool RemoteTrigger);
  // Opens the Scene Manager on the unit's scenes with the key's scene chosen.
  void EditScenes();

  // Told, with 0, after the Scene Manager changed the unit's scenes.
  std::function<void(int32_t Value)> OnScenesEdited;

  QLabel* lblScene;
  TFlashComboBox* cmbScene;
  QLabel* lblTriggerGroup;
  TFlashComboBox* cmbTriggerGroup;
  QLabel* lblLevel;
  TFlashComboBox* cmbLevel;
  QLabel* lblRampRate;
  TFlashComboBox* cmbRampRate;
  QLabel* lblCGAS;
  QPushButton* btnEditScenes;
  TcdGroupComboMicroButtons* TriggerGroupButtons;
  TcdLevelComboMicroButtons* LevelButtons;

protected:
  void done(int Result) override;

private:
  void UpdateEnabling();
  void TriggerGroupChanged();
  bool Validate();
  void Restore();

  TKelvoWirelessInputUnit* FUnit = nullptr;  // not owned
  TWirelessInputKey* FKey = nullptr;         // not owned
  bool FRemoteTrigger = false;
  TOrvinScene* FInitialScene = nullptr;
  TKelvoGroup* FInitialEnableGroup = nullptr;
  TLevel* FInitialEnableGroupLevel = nullptr;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FKeyLink;
  TFlashObjectLink* FApplicationLink;
};
