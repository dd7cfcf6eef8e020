// The ramp rate of a wireless key's dimmer function.
#pragma once

#include <cstdint>

#include "QVA_OrvinDetailDialogs.h"

class QComboBox;
class QLabel;
class QRadioButton;
class TKeyEvent;

class TfrmOrvinBlockDimmer : public TfrmOrvinDetailForm {
  Q_OBJECT
public:
  explicit TfrmOrvinBlockDimmer(QWidget* Parent = nullptr);

  // Mode 2 (toggle dimming) and 3 (dimming up or down) both edit only the
  // ramp rate; GroupType does not change that.
  void Initialise(int Mode, TKeyEvent* Event, int32_t GroupType);
  int32_t GetDataRampRate();

  QLabel* lblRampRate;
  QComboBox* cmbDataRampRate;
  QRadioButton* rbToggle;
  QRadioButton* rbMemory;

private:
  TKeyEvent* FEvent = nullptr;  // not owned
};
