// The controller of the general input module's Global page: clock, burden,
// trigger group, status report, measurement identity, broadcast interval
// and direct-level sample rate.
#pragma once

#include <QObject>
#include <QPointer>

#include "QVA_FlashComponent.h"
#include "QVA_TfSkerryBaseGUI.h"

class TFlashExpressionLink;
class TFlashObjectLink;
class TPU_GIM;
class TcdGroupComboMicroButtons;
class TfrmPUGIMGlobal;

class TcdPUGIMGlobal : public TcdBase {
  QVA_CLASS(TcdPUGIMGlobal, TcdBase)
public:
  TcdPUGIMGlobal();
  ~TcdPUGIMGlobal() override;
  TcdPUGIMGlobal(const TcdPUGIMGlobal&) = delete;
  TcdPUGIMGlobal& operator=(const TcdPUGIMGlobal&) = delete;

  void Initialise(TfrmPUGIMGlobal* AForm, TPU_GIM* AUnit);
  TfrmPUGIMGlobal* Form() const { return FForm; }

  void HandleStatusReportComboChange();
  void HandleBroadcastIntervalComboChange();
  void HandleBroadcastRateComboChange();
  void HandleMeasurementIDComboChange();

private:
  QPointer<TfrmPUGIMGlobal> FForm;
  TPU_GIM* FUnit = nullptr;  // not owned
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FApplicationLink;
  QPointer<TcdGroupComboMicroButtons> FTriggerGroupButtons;
  QObject FSignals;
  bool FPopulating = false;
};
