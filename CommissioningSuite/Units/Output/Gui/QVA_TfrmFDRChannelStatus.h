// The current-sensing dimmers' average channel currents, shown on the
// status page of the unit dialog and read again whenever that page refreshes.
#pragma once

#include "QVA_TfrmHint.h"

class TKELVOUnit;

class TfrmFDRChannelStatus : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmFDRChannelStatus(QWidget* Parent = nullptr);

  TKELVOUnit* GetData() const { return FUnit; }
  void SetData(TKELVOUnit* Unit);
  void UpdateStatus();

private:
  TKELVOUnit* FUnit = nullptr;
};
