// The "Indicators" page of the dynamic-label key dialog: the style and
// colour of the eight key indicators, the page key indicator, the screen
// and indicator brightness, what a key press does to the screen, and the
// screen options.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TAdvStringGrid;
class TFlashCheckBox;
class TFlashComboBox;

class TfrmQMXInputIndicators8 : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmQMXInputIndicators8(QWidget* Parent = nullptr);

  static constexpr int StyleRow = 1;
  static constexpr int OnColorRow = 2;

  QGroupBox* grpIndicatorAssignments;
  TAdvStringGrid* grdIndicators;

  QGroupBox* grpPageKeyIndicator;
  QRadioButton* rdbIndicatorAlwaysOn;
  QRadioButton* rdbIndicatorAlwaysOff;
  QRadioButton* rdbIndicatorNormal;

  QGroupBox* grpIndicatorBrightness;
  QRadioButton* rdbIndicatorBrightnessLevel;
  QRadioButton* rdbIndicatorBrightnessGroup;
  QRadioButton* rdbIndicatorBrightnessBlock1;
  TFlashComboBox* cmbIndicatorFixedLevel;
  QLabel* lblIndicatorFixedLevelPercent;
  TFlashComboBox* cmbIndicatorGroup;

  QGroupBox* grpScreenOptions;
  TFlashCheckBox* cbEnableLCDSliders;
  TFlashCheckBox* cbInvertLCDColors;
  TFlashCheckBox* cbShowLCDClock;

  QGroupBox* grpKeyPressActivity;
  TFlashCheckBox* chkKeyPressBrightness;
  TFlashComboBox* cmbKeyPressBrightness;
  QLabel* lblKeyPressBrightnessPercent;
  QLabel* lblKeyPressDuration;
  QComboBox* cmbKeyPressDuration;
  QLabel* lblKeyPressDurationSecs;
  TFlashCheckBox* chkPageFallback;
  QLabel* lblNightlight;
  TFlashCheckBox* cbNightLightEnabled;
  TFlashCheckBox* chkToggleNightlightEnabled;
  TFlashCheckBox* cbFirstKeyThrowaway;
  // Not offered on these units; kept hidden and unbound.
  TFlashCheckBox* chkNightlightForced;

  QGroupBox* grpTimer;
  TFlashCheckBox* chkTimerFlashEnabled;
};
