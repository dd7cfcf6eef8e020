// The enable control group and level a wireless enable-control key sends.
// The choosers write into the key's events at once.
#pragma once

#include "QVA_FlashComponent.h"
#include "QVA_OrvinDetailDialogs.h"

class QLabel;
class TFlashComboBox;
class TFlashObjectLink;
class TKelvoWirelessInputUnit;
class TWirelessInputKey;
class TcdGroupComboMicroButtons;
class TcdLevelComboMicroButtons;

class TfrmOrvinControlEnable : public TfrmOrvinDetailForm {
  Q_OBJECT
public:
  explicit TfrmOrvinControlEnable(QWidget* Parent = nullptr);
  ~TfrmOrvinControlEnable() override;

  void Initialise(TKelvoWirelessInputUnit* Unit, TWirelessInputKey* Key);

  QLabel* lblControlEnableGroup;
  TFlashComboBox* cmbControlEnableGroup;
  QLabel* lblLevel;
  TFlashComboBox* cmbLevel;
  TcdGroupComboMicroButtons* GroupButtons;
  TcdLevelComboMicroButtons* LevelButtons;

private:
  void ControlEnableGroupChanged();
  bool Validate();

  TWirelessInputKey* FKey = nullptr;  // not owned
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FKeyLink;
  TFlashObjectLink* FApplicationLink;
};
