// The level a wireless key's recall preset goes to.
#pragma once

#include <cstdint>

#include "QVA_OrvinDetailDialogs.h"

class QLabel;
class QSlider;

class TfrmOrvinBlockPreset : public TfrmOrvinDetailForm {
  Q_OBJECT
public:
  explicit TfrmOrvinBlockPreset(QWidget* Parent = nullptr);

  // In per cent.
  void SetPresetLevel(int32_t Percent);
  int32_t GetPresetLevel();

  QSlider* vrtLevel;
  QLabel* lblPerc;
};
