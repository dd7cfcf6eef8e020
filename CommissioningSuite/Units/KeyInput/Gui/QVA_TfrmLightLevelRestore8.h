// The "Power Fail" page of the key input dialogs: whether the unit's blocks
// go back to the levels they had when the bus returns, or each to a preset
// level, with one row of group and level for each of up to eight blocks.
// Moving one level with "Synchronise sliders" ticked moves them all.
#pragma once

#include <array>
#include <functional>

#include "QVA_TfSkerryBaseGUI.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QWidget;
class TFlashEdit;
class TFlashTrackBar;

class TfrmLightLevelRestore8 : public TfrmTab {
  Q_OBJECT
public:
  static constexpr int BlockRows = 8;

  explicit TfrmLightLevelRestore8(QWidget* Parent = nullptr);
  ~TfrmLightLevelRestore8() override;

  // Rows 1 to 8; any other number raises "Invalid component index.".
  TFlashEdit* GetGroupDisplayByBlockNumber(int Number) const;
  QLabel* GetPercentLabelByBlockNumber(int Number) const;
  TFlashTrackBar* GetTrackBarByBlockNumber(int Number) const;
  int GetBlockNumberFromTrackBar(const QObject* TrackBar) const;

  // A radio button was clicked; the controller writes the choice.
  std::function<void(QRadioButton* Sender)> OnStoreChange;

  QLabel* lblHeading;
  QRadioButton* rdbRestorePrevious;
  QRadioButton* rdbRestorePreset;
  QWidget* pnlPresetLevels;
  QLabel* lblGroupCaption;
  QLabel* lblLevelCaption;
  QCheckBox* chkSynchronise;
  std::array<TFlashEdit*, BlockRows> edtBlockGroup{};
  std::array<TFlashTrackBar*, BlockRows> trkBlockLevel{};
  std::array<QLabel*, BlockRows> lblBlockPercent{};

  // Shared by the eight level bars.
  void trkBlock1LevelChange(QObject* Sender);

private:
  void StoreRadioToggled();
  // Set while the other bars follow one, so that they do not lead in turn.
  bool FSynchronising = false;
};
