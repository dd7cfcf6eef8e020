// One key's page of the scene key dialog: the nine commands of the key's
// scene, each a row with its number, group, ramp rate and level, and the
// warning shown when the scene holds more than the unit can store.
#pragma once

#include <array>

#include "QVA_TfSkerryBaseGUI.h"

class QLabel;
class TFlashComboBox;
class TTrackBarEdit;

class TfrmSceneKeyTab : public TfrmTab {
  Q_OBJECT
public:
  static constexpr int CommandRows = 9;

  explicit TfrmSceneKeyTab(QWidget* Parent = nullptr);

  std::array<QWidget*, CommandRows> pnlCommand{};
  std::array<QLabel*, CommandRows> lblCommand{};
  std::array<TFlashComboBox*, CommandRows> cmbGroup{};
  std::array<TFlashComboBox*, CommandRows> cmbRampRate{};
  std::array<TTrackBarEdit*, CommandRows> trkLevel{};
  QLabel* lblGroupCaption;
  QLabel* lblRampRateCaption;
  QLabel* lblLevelCaption;
  QLabel* lblWarning;
};
