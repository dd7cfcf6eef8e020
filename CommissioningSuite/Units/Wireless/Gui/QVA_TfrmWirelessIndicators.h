// The "Indicators" page of the wireless input unit dialog: how bright the
// key indicators are for activity, in the background and as a nightlight,
// each switched on by a group, and per key of the selected key set its
// indicator's mode and the level range it shows.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class QComboBox;
class QGroupBox;
class QLabel;
class TAdvStringGrid;
class TFlashComboBox;
class TFlashTrackBar;

class TfrmWirelessIndicators : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmWirelessIndicators(QWidget* Parent = nullptr);

  // Grid rows.
  static constexpr int rowMode = 1, rowUpper = 2, rowLower = 3;
  static constexpr int DefaultColWidth = 84;

  // Each writes its bar's position and "%" into the bar's label.
  void tbIndicatorActivityLevelChange();
  void tbIndicatorBackgroundLevelChange();
  void tbIndicatorNightlightLevelChange();

  QGroupBox* gbActivity;
  TFlashComboBox* cmbIndicatorActivityGroup;
  TFlashTrackBar* tbIndicatorActivityLevel;
  QLabel* lblPercActivityBrightness;
  QComboBox* cmbIndicatorActivityTimeout;
  QGroupBox* gbBackground;
  TFlashComboBox* cmbIndicatorBackgroundGroup;
  TFlashTrackBar* tbIndicatorBackgroundLevel;
  QLabel* lblPercBackgroundBrightness;
  QGroupBox* gbNightlight;
  TFlashComboBox* cmbIndicatorNightlightGroup;
  TFlashTrackBar* tbIndicatorNightlightLevel;
  QLabel* lblPercNightlightBrightness;
  TAdvStringGrid* grdIndicators;
};
