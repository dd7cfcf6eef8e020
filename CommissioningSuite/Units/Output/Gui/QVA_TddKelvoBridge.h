// The director of the bridge and wireless gateway dialog. It keeps the
// message-destination choices consistent (an older bridge sends either to
// its adjacent network or to a remote one) and finds the forwarding route
// whenever the destination changes.
#pragma once

#include "QVA_TddKelvoUnit.h"

class TBridge;
class TfrmKelvoBridge;

class TddKelvoBridge : public TddKelvoUnit {
  QVA_CLASS(TddKelvoBridge, TddKelvoUnit)
public:
  void SetEvents() override;
  void SetValues() override;
  void Initialise() override;

  TBridge* GetKelvoBridgeUnit() const;
  TfrmKelvoBridge* GetKelvoBridgeForm() const;

  void InitialiseGraphic();
  void HidePagesForOldBridge();
  void OnApplication1Change();
  // ByUser false: the dialog's own first pass, which gives up nothing the
  // unit holds.
  void chkRemoteNetworkClick(bool ByUser = true);
  void chkAdjacentNetworkClick();
  void OnChangeRemoteNetwork();

private:
  bool IsOldBridge() const;
};

// The picture of a bridge's type code: every wireless gateway shares one.
std::string BridgeGraphicName(const std::string& UnitType);

// Registers the bridges' node manager; later calls do nothing.
void RegisterBridgeDialog();
