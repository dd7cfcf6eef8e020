// The amount (0-100 %) a wireless key's increment or decrement steps by and
// the time each step takes.
#pragma once

#include <cstdint>

#include "QVA_OrvinDetailDialogs.h"

class QComboBox;
class QLabel;
class TKeyEvent;

class TfrmOrvinBlockIncrement : public TfrmOrvinDetailForm {
  Q_OBJECT
public:
  explicit TfrmOrvinBlockIncrement(QWidget* Parent = nullptr);

  // Increment false for a decrement. Percent is held to 0-100.
  void Initialise(bool Increment, TKeyEvent* Event, int32_t RampRate, int32_t Percent);
  int32_t GetAmount();
  int32_t GetRampRate();

  QLabel* lblAmount;
  QComboBox* cmbAmount;
  QLabel* lblPerc;
  QLabel* lblRampRate;
  QComboBox* cmbRampRate;

private:
  TKeyEvent* FEvent = nullptr;  // not owned
};
