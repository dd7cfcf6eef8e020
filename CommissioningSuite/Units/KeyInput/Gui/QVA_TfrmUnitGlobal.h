// The "Global" page of the input unit dialogs: press timing, ramp rates and
// the status report interval, the indicator brightness, the broadcast on
// power-up, the key-disable group, the dynamic-label options, the infra-red
// bank of each range and the box that receives the learn-mode page. Which
// boxes show, and what they are bound to, is the controller's business.
#pragma once

#include "QVA_TfrmHint.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class TComboBoxEx;
class TFlashCheckBox;
class TFlashComboBox;
class TFlashRadioGroup;

class TfrmUnitGlobal : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmUnitGlobal(QWidget* Parent = nullptr);
  ~TfrmUnitGlobal() override;

  QGroupBox* grpTiming;
  QLabel* lblDebounceTime;
  TFlashComboBox* cmbDebounceTime;
  QLabel* lblLongPressTime;
  TFlashComboBox* cmbLongPressTime;
  QLabel* lblRampRate1;
  TFlashComboBox* cmbRampRate1;
  QLabel* lblRampRate2;
  TFlashComboBox* cmbRampRate2;
  QLabel* lblStatusReportInterval;
  TComboBoxEx* cmbStatusReportInterval;

  QGroupBox* grpIndicatorBrightness;
  QRadioButton* rdbIndicatorBrightnessLevel;
  QRadioButton* rdbIndicatorBrightnessGroup;
  TFlashComboBox* cmbIndicatorBrightnessLevel;
  QLabel* lblIndicatorBrightnessPercent;
  TFlashComboBox* cmbIndicatorBrightnessGroup;

  QGroupBox* grpGroupAddressBroadcast;
  TFlashCheckBox* chkGroupAddressBroadcast;

  QGroupBox* grpKeyDisable;
  QLabel* lblKeyDisableGroup;
  TFlashComboBox* cmbKeyDisableGroup;
  QLabel* lblDisableKeyLogic;
  TFlashRadioGroup* rgDisableKeyLogic;

  QGroupBox* grpQMXOptions;
  TFlashCheckBox* chkQMXDynamic;
  TFlashCheckBox* chkQMXScheduling;

  QGroupBox* grpInfraredBank;
  TFlashRadioGroup* rgInfraredBank;
  QGroupBox* grpViraInfraredBank;
  TFlashRadioGroup* rgViraInfraredBank;
  QGroupBox* grpViraProInfraredBank;
  TFlashRadioGroup* rgViraProInfraredBank;
  TFlashCheckBox* chkViraProInfraredNEC;
  TFlashCheckBox* chkViraProInfraredNorvane;

  QGroupBox* grpLearnMode;
};
