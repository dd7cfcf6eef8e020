// The "Kelvo &Control" page of the audio amplifier (the alternate
// application and its nine groups) and its "More" dialog of the two
// synchronisation options.
#pragma once

#include <array>

#include "QVA_TPU_WHAA.h"
#include "QVA_TfSkerryBaseGUI.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TFlashComboBox;

class TfrmPU_WHAAAlternateControl : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmPU_WHAAAlternateControl(QWidget* Parent = nullptr);

  // The group lists in the order of the unit's alternate groups.
  std::array<TFlashComboBox*, TPU_WHAA::AlternateGroupCount> GroupCombos() const;

  TFlashComboBox* cmbAlternateAplication;
  QPushButton* btnMore;
  QLabel* lblDisabledControls;
  QGroupBox* grpAudioControl;
  TFlashComboBox* cmbAlternateVolumeControlGroup;
  TFlashComboBox* cmbAlternateBassControlGroup;
  TFlashComboBox* cmbAlternateTrebleControlGroup;
  QGroupBox* grpSourceControl;
  TFlashComboBox* cmbAlternateNextSourceGroup;
  TFlashComboBox* cmbAlternatePrevSourceGroup;
  TFlashComboBox* cmbAlternateButtonAGroup;
  TFlashComboBox* cmbAlternateButtonBGroup;
  QLabel* lblAlternateLanguageGroup;
  TFlashComboBox* cmbAlternateLanguageGroup;
  TFlashComboBox* cmbAlternateAbsoluteSourceGroup;
  QPushButton* btnParameters;
};

class TfrmPU_WHAAMoreAlternateControls : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmPU_WHAAMoreAlternateControls(QWidget* Parent = nullptr);

  QCheckBox* chbAudioSyncEnable;
  QCheckBox* chbLabelSyncEnable;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

// The "More" dialog on Unit: true when "&OK" wrote the two options back.
bool ShowMoreAlternateControls(QWidget* Owner, TPU_WHAA* Unit);
