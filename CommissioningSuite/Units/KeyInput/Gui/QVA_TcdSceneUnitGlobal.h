// Binds the "Global" page of the scene controller dialog to the unit: the
// options and the master off to the unit's attributes, the two status
// report lists by hand, and the learn-mode box, which only a unit whose
// learn option is on may change.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_TfSkerryBaseGUI.h"

class TCustomSceneControllerUnit;
class TFlashObjectLink;
class TcdLevelComboMicroButtons;
class TcdUnitGlobalLearnMode;
class TfrmSceneUnitGlobal;

class TcdSceneUnitGlobal : public TcdBase {
  QVA_CLASS(TcdSceneUnitGlobal, TcdBase)
public:
  TcdSceneUnitGlobal();
  ~TcdSceneUnitGlobal() override;
  TcdSceneUnitGlobal(const TcdSceneUnitGlobal&) = delete;
  TcdSceneUnitGlobal& operator=(const TcdSceneUnitGlobal&) = delete;

  void Initialise(TfrmSceneUnitGlobal* AForm, TCustomSceneControllerUnit* AUnit);
  TfrmSceneUnitGlobal* Form() const;
  TcdUnitGlobalLearnMode* LearnModeController() const { return FLearnMode.get(); }

private:
  void HandleLightingStatusReportChange();
  void HandleControlStatusReportChange();

  QPointer<TfrmSceneUnitGlobal> FForm;
  TCustomSceneControllerUnit* FUnit = nullptr;  // not owned
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  std::unique_ptr<TcdUnitGlobalLearnMode> FLearnMode;
  QPointer<TcdLevelComboMicroButtons> FMasterOffButtons;
  // The context of the lists' signals: they stop with the controller.
  QObject FSignals;
  // Set while the lists show the unit's intervals.
  bool FPopulating = false;
};
