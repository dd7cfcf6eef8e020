// The "Global" page of the scene controller dialog: the status report
// intervals of both applications, the learn mode, the unit's options and
// the master off.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class TComboBoxEx;
class TFlashCheckBox;
class TFlashComboBox;

class TfrmSceneUnitGlobal : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmSceneUnitGlobal(QWidget* Parent = nullptr);

  QGroupBox* grpTiming;
  TComboBoxEx* cmbLightingStatusReportInterval;
  TComboBoxEx* cmbControlStatusReportInterval;
  QGroupBox* grpLearnMode;
  QGroupBox* grpOptions;
  QCheckBox* chkEEPROMChecksumAlarm;
  TFlashCheckBox* chkInfraredControl;
  TFlashCheckBox* chkNightlight;
  TFlashCheckBox* chkClockGeneration;
  TFlashComboBox* cmbIndicatorFallback;
  QLabel* lblIndicatorFallbackPercent;
  QGroupBox* grpMasterOff;
  TFlashComboBox* cmbMasterOffRampRate;
  TFlashComboBox* cmbMasterOffTrigger;
  QGroupBox* grpSetupMode;
  TFlashCheckBox* chkSetupMode;
};
