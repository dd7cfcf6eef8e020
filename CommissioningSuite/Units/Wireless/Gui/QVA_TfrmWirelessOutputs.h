// The "Outputs" page of the wireless input unit dialog: a box per output
// channel holding the channel's own sub-form, and the two unit-wide
// level-saving boxes with a line saying what they mean together.
#pragma once

#include <functional>

#include "QVA_TfSkerryBaseGUI.h"

class QGroupBox;
class QLabel;
class TFlashCheckBox;
class TFlashComboBox;
class TFlashEdit;
class TFlashListComboBox;
class TFlashRadioGroup;

class TfrmWirelessOutputs : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmWirelessOutputs(QWidget* Parent = nullptr);

  static constexpr int ChannelBoxes = 4;
  // Box 1 to 4; any other number is a programming error.
  QGroupBox* GetGroupBoxByChannelNo(int Number) const;
  void HideChannelCombos();
  // The status line for the two boxes as they are checked now.
  void UpdateStatusInfo();
  static const char* LevelSaveInfoText(bool SaveLevel, bool RestoreOnPowerUp);

  // Checking "Save Level" checks "Restore On Power Up"; unchecking the
  // latter unchecks the former, so levels are never stored without being
  // restored.
  void chkSaveLevelClick();
  void chkRestoreOnPowerUpClick();

  QLabel* lblOutputType;
  QLabel* lblOutputApplication;
  QLabel* lblOutputGroup;
  QLabel* lblDimmingCurve;
  QLabel* lblMinimumLevel;
  QLabel* lblTurnOnThreshold;
  QLabel* lblMaximumLevel;
  QLabel* lblSavedLevel;
  QGroupBox* gbChannel1;
  QGroupBox* gbChannel2;
  QGroupBox* gbChannel3;
  QGroupBox* gbChannel4;
  TFlashCheckBox* chkSaveLevel;
  TFlashCheckBox* chkRestoreOnPowerUp;
  QLabel* lblLevelSaveStatus;
  QLabel* lblLevelSaveInfo;

protected:
  void showEvent(QShowEvent* Event) override;
};

// One output channel's row: what it is, where its group lives, and its
// levels. The level lists take digits only and are put back in range when
// the user leaves them.
class TfrmWirelessChannel : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmWirelessChannel(QWidget* Parent = nullptr);

  // Into 1-255 ("0" and any text that is no number give "1"), or 0-255.
  static std::string CorrectIntFormatOneBased(const std::string& Text);
  static std::string CorrectIntFormatZeroBased(const std::string& Text);

  void cmbMinLevelExit();
  void cmbMaxLevelExit();
  void cmbTurnOnThresholdExit();
  void cmbSavedLevelExit();

  TFlashEdit* edtChannelOutputType;
  TFlashRadioGroup* rgChGroupApplication;
  TFlashComboBox* cmbChannelGroup;
  TFlashComboBox* cmbDimmingCurve;
  TFlashListComboBox* cmbMinLevel;
  TFlashListComboBox* cmbMaxLevel;
  TFlashListComboBox* cmbTurnOnThreshold;
  TFlashListComboBox* cmbSavedLevel;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};
