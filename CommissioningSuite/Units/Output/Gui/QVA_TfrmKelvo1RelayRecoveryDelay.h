// One channel's column of the first-generation output units' "Recovery"
// page: how long after a power failure the channel turns on again.
#pragma once

#include "QVA_TfrmKelvo1RelayColumn.h"

class QLabel;
class TFlashTrackBar;

class TfrmKelvo1RelayRecoveryDelay : public TfrmKelvo1RelayColumn {
  Q_OBJECT
public:
  static constexpr int SliderWidth = 30;

  explicit TfrmKelvo1RelayRecoveryDelay(QWidget* Parent = nullptr);

  // The delay of a raw slider position: the unit counts in 16 ms steps of
  // two positions.
  static QString DelayText(int Position);

  QLabel* lblChannel;
  TFlashTrackBar* tbRecoveryDelay;
  QLabel* lblDelay;

protected:
  void BindControls() override;
  void RefreshTexts() override;

private:
  void SliderChange();
};
