// The detail dialog of a key that recalls a scene: which scene of the unit,
// with which ramp rate, on which action selector of the trigger group that
// every scene key of the unit shares. The choosers write into the model at
// once; "Edit Scenes..." opens the Scene Manager on the key's scene.
#pragma once

#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_TfrmWhiteBoxForm.h"

class QGroupBox;
class QPushButton;
class TFlashCollectionVariable;
class TFlashComboBox;
class TFlashObjectLink;
class TInputKey;
class TKelvoViraInputUnit;
class TcdGroupComboMicroButtons;
class TcdLevelComboMicroButtons;

class TfrmKeyScene : public TfrmWhiteBoxForm {
  Q_OBJECT
public:
  explicit TfrmKeyScene(QWidget* Parent = nullptr);
  ~TfrmKeyScene() override;

  void Initialise(TKelvoViraInputUnit* Unit, TInputKey* Key);
  // The action selectors the key may take: the levels of the unit's trigger
  // group that no other scene key of the unit uses first.
  void PopulateActionSelectors();
  TFlashCollectionVariable* ActionSelectors() const { return FActionSelectors.get(); }
  // Opens the Scene Manager of the unit's family on the key's scene.
  void EditScenes();

  QGroupBox* grpKey;
  TFlashComboBox* cmbScene;
  TFlashComboBox* cmbRampRate;
  TFlashComboBox* cmbLevel;
  QGroupBox* grpAllKeys;
  TFlashComboBox* cmbTriggerGroup;
  QPushButton* btnEditScenes;
  TcdLevelComboMicroButtons* LevelButtons;
  TcdGroupComboMicroButtons* TriggerGroupButtons;

private:
  TKelvoViraInputUnit* FUnit = nullptr;  // not owned
  TInputKey* FKey = nullptr;             // not owned
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FKeyLink;
  TFlashObjectLink* FTriggerApplicationLink;
  TFlashObjectLink* FTriggerGroupLink;
  std::unique_ptr<TFlashCollectionVariable> FActionSelectors;
};
