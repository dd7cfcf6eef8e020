// One scene's page of the scene controller dialog: the three primary zones,
// whose groups every scene shares, with one ramp rate for the three, the six
// secondary zones with a ramp rate each, a level and a master-off box per
// zone, the action selector that recalls the scene and the unit's custom
// ramp rate.
#pragma once

#include <array>

#include "QVA_TfSkerryBaseGUI.h"

class QLabel;
class TFlashCheckBox;
class TFlashComboBox;
class TFlashEdit;
class TTrackBarEdit;

class TfrmSceneControlTab : public TfrmTab {
  Q_OBJECT
public:
  static constexpr int ZoneCount = 9;
  static constexpr int PrimaryZoneCount = 3;

  explicit TfrmSceneControlTab(QWidget* Parent = nullptr);

  // Zones 1 to 9 at index 0 to 8.
  std::array<QLabel*, ZoneCount> lblZone{};
  std::array<TFlashComboBox*, ZoneCount> cmbGroup{};
  std::array<TTrackBarEdit*, ZoneCount> trkLevel{};
  std::array<TFlashCheckBox*, ZoneCount> chkMasterOff{};
  // Index 0 is the primary zones' rate, 1 and 2 are unused, 3 to 8 the
  // secondary zones' rates.
  std::array<TFlashComboBox*, ZoneCount> cmbRampRate{};
  TFlashEdit* edtRampRate2;
  TFlashEdit* edtRampRate3;
  QLabel* lblPrimary;
  QLabel* lblSecondary;
  QLabel* lblApplyToAllScenes;
  TFlashComboBox* cmbActionSelector;
  TFlashComboBox* cmbSceneCustomRampRate;
};
