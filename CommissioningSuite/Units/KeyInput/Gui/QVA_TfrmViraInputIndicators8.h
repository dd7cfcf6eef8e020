// The "Indicators" page of the Vira key dialogs: how bright the key
// indicators are and whether they brighten after a key press, the night
// light and the other options of the unit's range, and per key the style
// and colours of its indicator.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TAdvStringGrid;
class TFlashCheckBox;
class TFlashComboBox;
class TFlashRadioGroup;

class TfrmViraInputIndicators8 : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmViraInputIndicators8(QWidget* Parent = nullptr);

  // Grid rows.
  static constexpr int rowStyle = 1, rowOnColor = 2, rowOffColor = 3, rowSceneFollow = 4;

  QGroupBox* gbBrightness;
  QRadioButton* rdbIndicatorBrightnessLevel;
  TFlashComboBox* cmbIndicatorFixedLevel;
  QLabel* lblIndicatorFixedLevelPercent;
  QRadioButton* rdbIndicatorBrightnessGroup;
  TFlashComboBox* cmbIndicatorGroup;
  QRadioButton* rdbIndicatorBrightnessBlock1;
  QCheckBox* chkKeyPressBrightness;
  QWidget* pnlKeyPressBrightness;
  TFlashComboBox* cmbKeyPressBrightnessLevel;
  QComboBox* cmbKeyPressBrightnessDuration;

  QGroupBox* gbOptions;
  TFlashCheckBox* cbNightLightEnabled;
  TFlashCheckBox* cbFirstKeyThrowaway;
  QWidget* pnlNightlightColour;
  TFlashRadioGroup* rgNightlightColour;
  TFlashCheckBox* cbIDBacklightEnabled;
  TFlashCheckBox* cbTimerFlashEnabled;

  QGroupBox* gbIndicatorAssignments;
  TAdvStringGrid* grdIndicators;
};
