// The enable control group and level a wireless enable-control key sends.
// The choosers write into the key's events at once; Cancel gives the key
// back the group and level it had.
#pragma once

#include "QVA_FlashComponent.h"
#include "QVA_OrvinDetailDialogs.h"

class QLabel;
class TFlashComboBox;
class TFlashObjectLink;
class TKelvoGroup;
class TLevel;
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

protected:
  void done(int Result) override;

private:
  void ControlEnableGroupChanged();
  bool Validate();

  TWirelessInputKey* FKey = nullptr;  // not owned
  TKelvoGroup* FInitialGroup = nullptr;
  TLevel* FInitialLevel = nullptr;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FKeyLink;
  TFlashObjectLink* FApplicationLink;
};
