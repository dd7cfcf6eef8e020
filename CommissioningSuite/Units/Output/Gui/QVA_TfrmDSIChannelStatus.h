// The DSI dimmers' channel and power lamps, shown on the
// status page of the unit dialog and read again whenever that page refreshes.
#pragma once

#include <array>

#include "Commands/MarloStatusCommands.h"
#include "QVA_TfrmHint.h"

class QGroupBox;
class TKELVOUnit;
class TStatusLED;

class TfrmDSIChannelStatus : public TfrmHint {
  Q_OBJECT
public:
  static constexpr int ChannelCount = 8;

  explicit TfrmDSIChannelStatus(QWidget* Parent = nullptr);

  TKELVOUnit* GetData() const { return FUnit; }
  void SetData(TKELVOUnit* Unit);
  // Reads every channel and the unit's DSI power; nothing without a unit.
  void UpdateStatus();
  void UpdateDSIStatusLED(TStatusLED* LED, TDSIChannelStatus Status);
  void UpdateDSIPowerLED(TStatusLED* LED);

  QGroupBox* gbDSIChannelStatus;
  std::array<TStatusLED*, ChannelCount> chkDSIChannelStatus{};
  TStatusLED* chkDSIPower;
  QGroupBox* gbLegend;

private:
  TKELVOUnit* FUnit = nullptr;
};
