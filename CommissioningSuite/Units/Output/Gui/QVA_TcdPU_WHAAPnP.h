// The "&Zoning" page of the audio amplifier: whether the matrix switcher
// assigns the zone, the zone programmed otherwise, and the zone the unit
// reports, read on demand.
#pragma once

#include <QPointer>

#include "QVA_FlashComponent.h"
#include "QVA_TPU_WHAA.h"
#include "QVA_TfSkerryBaseGUI.h"

class TFlashObjectLink;
class TfrmPU_WHAAPnP;

class TcdPU_WHAAPnP : public TcdBase {
  QVA_CLASS(TcdPU_WHAAPnP, TcdBase)
public:
  TcdPU_WHAAPnP();
  ~TcdPU_WHAAPnP() override;
  TcdPU_WHAAPnP(const TcdPU_WHAAPnP&) = delete;
  TcdPU_WHAAPnP& operator=(const TcdPU_WHAAPnP&) = delete;

  void Initialise(QWidget* Panel, TPU_WHAA* Unit);
  TfrmPU_WHAAPnP* Form() const { return FForm; }

  void LoadAndDisplayActiveZone();
  void HandleComboChange();
  void HandleUpdateClick();
  void HandleUsePnPClick();
  void HandleAfterShow();

private:
  void SetupComponents();
  bool Reachable();
  void ShowActiveZone();

  TPU_WHAA* FUnit = nullptr;
  QPointer<TfrmPU_WHAAPnP> FForm;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  bool FInitialising = false;
};
