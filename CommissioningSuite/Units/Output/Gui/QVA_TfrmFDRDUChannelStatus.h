// The universal dimmer's channel lamps, some of them flashing, shown on the
// status page of the unit dialog and read again whenever that page refreshes.
#pragma once

#include "QVA_TfrmHint.h"

class TKELVOUnit;

class TfrmFDRDUChannelStatus : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmFDRDUChannelStatus(QWidget* Parent = nullptr);

  TKELVOUnit* GetData() const { return FUnit; }
  void SetData(TKELVOUnit* Unit);
  void UpdateStatus();

private:
  TKELVOUnit* FUnit = nullptr;
};
