// The target level of a wireless key's ramp and the time it takes from full
// off to get there.
#pragma once

#include <cstdint>

#include "QVA_OrvinDetailDialogs.h"

class QComboBox;
class QLabel;
class QSlider;
class TKeyEvent;

class TfrmOrvinBlockRamp : public TfrmOrvinDetailForm {
  Q_OBJECT
public:
  explicit TfrmOrvinBlockRamp(QWidget* Parent = nullptr);

  void Initialise(TKeyEvent* Event, int32_t Percent, int32_t RampRate);
  int32_t GetTargetLevel();
  int32_t GetRampRate();

  QSlider* vrtLevel;
  QLabel* lblPerc;
  QLabel* lblRampRate;
  QComboBox* cmbRampRate;

private:
  TKeyEvent* FEvent = nullptr;  // not owned
};
