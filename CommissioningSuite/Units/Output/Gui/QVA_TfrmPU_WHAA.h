// The audio amplifier's dialog form: the PC interface's clock and burden
// boxes with the unit's picture, and four pages the tab controllers fill
// ("Kelvo &Control", "&Audio Levels", "&Remote", "&Zoning"); and the forms
// of the levels and zoning pages.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class TFlashCheckBox;
class TFlashRadioGroup;
class TFlashTrackBar;

class TfrmKelvoPU_WHAA : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  explicit TfrmKelvoPU_WHAA(QWidget* Parent = nullptr);

  QWidget* Panel5;
  QLabel* imgGraphic;
  TFlashCheckBox* chkClockGenEnable;
  TFlashCheckBox* chkBurden;
  QWidget* tsAlternateAudioControl;
  QWidget* pnlAlternateAudioControl;
  QWidget* tsAudioLevels;
  QWidget* pnlAudioLevels;
  QWidget* tsRemote;
  QWidget* pnlRemote;
  QWidget* tsPnP;
  QWidget* pnlPnP;

private:
  QWidget* AddPage(int Index, const char* Name, const char* Caption, const char* PanelName, QWidget*& Panel);
};

class TfrmPU_WHAAAudioLevels : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmPU_WHAAAudioLevels(QWidget* Parent = nullptr);

  QGroupBox* grpAudioLevels;
  TFlashTrackBar* tbVolume;
  TFlashTrackBar* tbBalance;
  TFlashTrackBar* tbBass;
  TFlashTrackBar* tbTreble;
  QLabel* lblVolume;
  QLabel* lblBalance;
  QLabel* lblBass;
  QLabel* lblTreble;
  QGroupBox* grpMuteLevel;
  TFlashTrackBar* tbMuteLevel;
  QLabel* lblMuteLevel;
  TFlashCheckBox* chbPUPClearMute;
  QGroupBox* grpHighPriority;
  TFlashCheckBox* chbHighPriority;
  TFlashCheckBox* chbSpeakersOn;
  TFlashRadioGroup* rgMasterSlave;
  TFlashCheckBox* chbLEDControl;
};

class TfrmPU_WHAAPnP : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmPU_WHAAPnP(QWidget* Parent = nullptr);

  TFlashCheckBox* chbUsePnP;
  QGroupBox* grpProgrammableZone;
  QComboBox* cmbMatrixSwitcherNo;
  QComboBox* cmbZoneNumber;
  QGroupBox* grpActiveZone;
  QLineEdit* edtActiveZoneMSNo;
  QLineEdit* edtActiveZoneNumber;
  QLabel* lblAutoAssigned;
  QPushButton* btnUpdate;
};
