// One channel's column of the first-generation output units' "Turn On"
// page: the level at which the channel turns on.
#pragma once

#include <functional>

#include "QVA_TfrmKelvo1RelayColumn.h"

class QLabel;
class TFlashTrackBar;

class TfrmKelvo1RelayTurnOn : public TfrmKelvo1RelayColumn {
  Q_OBJECT
public:
  static constexpr int SliderWidth = 30;

  explicit TfrmKelvo1RelayTurnOn(QWidget* Parent = nullptr);

  // Runs after the slider moved, unless it moved from inside this call.
  std::function<void(TfrmKelvo1RelayTurnOn* Column)> OnTurnOnMinChange;

  QLabel* lblGroup;
  TFlashTrackBar* tbMinLevelTurnOn;
  QLabel* lblMinLevelTurnOn;

protected:
  void BindControls() override;
  void RefreshTexts() override;

private:
  void SliderChange();
  bool FChanging = false;
};
