// The DSI dimmers' channel and power lamps, shown on the
// status page of the unit dialog and read again whenever that page refreshes.
#pragma once

#include "QVA_TfrmHint.h"

class TKELVOUnit;

class TfrmDSIChannelStatus : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmDSIChannelStatus(QWidget* Parent = nullptr);

  TKELVOUnit* GetData() const { return FUnit; }
  void SetData(TKELVOUnit* Unit);
  void UpdateStatus();

private:
  TKELVOUnit* FUnit = nullptr;
};
