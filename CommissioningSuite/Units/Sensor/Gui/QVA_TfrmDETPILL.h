// The multisensor's form: the Vira key form with the multisensor's own
// pages (light level, bank switch, occupancy, environment); its indicators
// page is never shown.
#pragma once

#include "QVA_TfrmPadM8.h"

class TfrmDETPILL : public TfrmPadM8 {
  Q_OBJECT
public:
  explicit TfrmDETPILL(QWidget* Parent = nullptr);

  QWidget* tsLightLevel;
  QWidget* tsBankSwitch;
  QWidget* tsOccupancy;
  QWidget* tsEnvironment;
};
