// The multisensor's own pages: global settings with its infra-red receiver
// and potentiometers, the light-level target with maintenance and
// broadcasting, the light-level bank of each block, the occupancy events of
// each virtual key, and the state after a power failure.
#pragma once

#include <array>

#include "QVA_TfSkerryBaseGUI.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class TFlashCheckBox;
class TFlashComboBox;
class TFlashRadioGroup;

// A lux bar: the slider holds the unit's byte, the edit the lux it stands for.
struct TLuxBar {
  QSlider* Track = nullptr;
  QLineEdit* Edit = nullptr;
};

class TfrmMultisensorGlobal : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmMultisensorGlobal(QWidget* Parent = nullptr);

  TFlashComboBox* cmbRampRate1;
  TFlashComboBox* cmbRampRate2;
  QComboBox* cmbStatusReportInterval;
  QGroupBox* grpLearnMode;
  QGroupBox* grpInfrared;
  TFlashRadioGroup* rgBank;
  TFlashComboBox* cmbOffsetKey;
  TFlashCheckBox* chkPEKey;
  TFlashComboBox* cmbPEKey;
  TFlashCheckBox* chkPIRKey;
  TFlashComboBox* cmbPIRKey;
  TFlashComboBox* cmbPotAFunction;
  TFlashComboBox* cmbPotABlock;
  QLabel* lblPotALevel;
  QPushButton* btnPotARefresh;
  TFlashComboBox* cmbPotBFunction;
  TFlashComboBox* cmbPotBBlock;
  QLabel* lblPotBLevel;
  QPushButton* btnPotBRefresh;
  TFlashRadioGroup* rgIndicatorControl;
};

class TfrmLightLevelSensor : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmLightLevelSensor(QWidget* Parent = nullptr);

  TLuxBar trkTargetLux;
  QSlider* trkMargin;
  QLineEdit* edtMargin;
  QLabel* lblTempRangeValue;
  TFlashCheckBox* chkMaintenance;
  QWidget* pnlMaintenance;
  TFlashComboBox* cmbMaintenanceBlock;
  TFlashComboBox* cmbMaintenanceGroup;
  TFlashRadioGroup* rgMaintenanceLogic;
  TFlashCheckBox* chkBroadcast;
  QWidget* pnlBroadcast;
  TFlashComboBox* cmbBroadcastBlock;
  QToolButton* btnBroadcastBlockExtension;
  QLabel* lblCurrentLux;
  QCheckBox* chkCurrentLux;
};

class TfrmLightLevelBankSwitch : public TfrmTab {
  Q_OBJECT
public:
  static constexpr int BankCount = 8;

  explicit TfrmLightLevelBankSwitch(QWidget* Parent = nullptr);

  // By bank number 1 to 8; any other number raises "Invalid component index.".
  TFlashCheckBox* GetCheckboxByBlockNumber(int Number) const;
  QLineEdit* GetGroupEditByBlockNumber(int Number) const;
  TLuxBar GetLowTrackByBlockNumber(int Number) const;
  TLuxBar GetHighTrackByBlockNumber(int Number) const;
  TFlashRadioGroup* GetRadioGroupByBlockNumber(int Number) const;
  QWidget* GetBankPanelByBlockNumber(int Number) const;
  QLabel* GetBankHintLabelByBlockNumber(int Number) const;
  // 0 for a box of no bank.
  int GetBlockNumberByCheckbox(const QObject* Box) const;

  std::array<QLineEdit*, BankCount> edtBankGroup{};
  std::array<TFlashCheckBox*, BankCount> chkBankEnable{};
  std::array<QWidget*, BankCount> pnlBank{};
  std::array<TFlashRadioGroup*, BankCount> rgBankFunction{};
  std::array<TLuxBar, BankCount> trkBankLow{};
  std::array<TLuxBar, BankCount> trkBankHigh{};
  std::array<QLabel*, BankCount> lblBankHint{};
};

class TfrmOccupancySensor : public TfrmTab {
  Q_OBJECT
public:
  static constexpr int KeyCount = 8;

  explicit TfrmOccupancySensor(QWidget* Parent = nullptr);

  // By key number 1 to 8; any other number raises "Invalid component index.".
  TFlashCheckBox* GetLAMCheckboxByKeyNumber(int Number) const;
  TFlashCheckBox* GetDAMCheckboxByKeyNumber(int Number) const;
  TFlashCheckBox* GetSSCheckboxByKeyNumber(int Number) const;
  QLineEdit* GetGroupEditByKeyNumber(int Number) const;

  TFlashComboBox* cmbOccupancyGroup;
  TFlashRadioGroup* rgOccupancyLogic;
  std::array<QLineEdit*, KeyCount> edtKeyGroup{};
  std::array<TFlashCheckBox*, KeyCount> chkKeyLAM{};
  std::array<TFlashCheckBox*, KeyCount> chkKeyDAM{};
  std::array<TFlashCheckBox*, KeyCount> chkKeySS{};
  TFlashCheckBox* chkManualOnMode;
  QPushButton* btnManualOnReset;
};

class TfrmMultisensorRestore : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmMultisensorRestore(QWidget* Parent = nullptr);

  TFlashRadioGroup* rgPEC;
  TFlashRadioGroup* rgPIR;
};

// Raises "Invalid component index." for a bank or key number outside 1..8.
void CheckComponentIndex(int Number);
