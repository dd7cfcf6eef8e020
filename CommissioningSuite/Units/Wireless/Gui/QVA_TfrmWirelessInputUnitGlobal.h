// The sub-forms of a wireless unit's "Global" page: the page of the input
// units and the networking, learn-mode and key-set parts it embeds in its
// group boxes (the gateway's page embeds the networking part too).
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFlashCheckBox;
class TFlashComboBox;
class TFlashEdit;

class TfrmWirelessInputUnitGlobal : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmWirelessInputUnitGlobal(QWidget* Parent = nullptr);

  QGroupBox* gbWirelessNetworking;
  TFlashEdit* edtTemperatureThreshold;
  QLineEdit* edtLockFlagDisplay;
  QPushButton* btnLock;
  TFlashComboBox* cmbKeyDebounceDuration;
  TFlashComboBox* cmbKeyDoubleclickDuration;
  TFlashComboBox* cmbKeyLongPressDuration;
  TFlashComboBox* cmbKeyExtraLongPressDuration;
  QGroupBox* gbLearnMode;
  TFlashEdit* edtDNCYCTimerDuration;
  TFlashEdit* edtStatusReportInterval;
  QGroupBox* gbKeySetControl;
};

class TfrmWirelessGlobalNetworking : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmWirelessGlobalNetworking(QWidget* Parent = nullptr);

  TFlashEdit* edtHouseCode;
  TFlashEdit* edtMaxTransmitAttempts;
  TFlashEdit* edtMaxPacketCollisions;
  TFlashEdit* edtMaxAvoidanceCollisions;
  TFlashCheckBox* chkPropagateCollisions;
  TFlashCheckBox* chkSecurityAndEncryption;
  TFlashCheckBox* chkRepeatTransmission;
};

class TfrmWirelessUnitGlobalLearn : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmWirelessUnitGlobalLearn(QWidget* Parent = nullptr);

  TFlashCheckBox* chkAllowLearnMode;
  TFlashCheckBox* chkAllowLearnMaster;
  TFlashCheckBox* chkAllowNetworkLearn;
  TFlashCheckBox* chkResetLearnHistory;
};

class TfrmWirelessUnitGlobalKeySet : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmWirelessUnitGlobalKeySet(QWidget* Parent = nullptr);

  TFlashComboBox* cmbKeySetControlGroup;
  // Key sets 1 to 4 at [0] to [3].
  TFlashComboBox* cmbKeySetSelector[4];
  QLabel* lblKeySetSelector[4];
};
