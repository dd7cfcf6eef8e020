// The director of the wireless gateway's dialog. It keeps the choices
// consistent (no second application when the first passes every one, the
// synchronisation only with the adjacent network), finds the forwarding
// route whenever the destination changes and checks the radio limits
// before a save.
#pragma once

#include <QPointer>
#include <memory>

#include "QVA_TddKelvoUnit.h"
#include "QVA_TnmKelvoUnit.h"

class TKelvoWirelessGatewayUnit;
class TcdWirelessGatewayGlobal;
class TfrmWirelessGateway;

class TddKelvoWirelessGateway : public TddKelvoUnit {
  QVA_CLASS(TddKelvoWirelessGateway, TddKelvoUnit)
public:
  TddKelvoWirelessGateway();
  ~TddKelvoWirelessGateway() override;

  void SetEvents() override;
  void SetValues() override;
  void Initialise() override;
  bool ValidateProgramming() override;
  void UnitInformationGather() override;

  TfrmWirelessGateway* GetWirelessGatewayForm() const;
  TKelvoWirelessGatewayUnit* GetKelvoWirelessGatewayUnit() const;
  TcdWirelessGatewayGlobal* GetGlobal() const { return FGlobal.get(); }

  void OnApplication1Change();
  // ByUser false: the dialog's own first pass, which only enables the
  // boxes and gives up nothing the unit holds.
  void chkAdjacentNetworkClick(bool ByUser = true);
  void chkRemoteNetworkClick(bool ByUser = true);
  void OnChangeRemoteNetwork();
  void HandleApplicationComboGetFocus();

private:
  std::unique_ptr<TcdWirelessGatewayGlobal> FGlobal;
  QPointer<TcdApplicationComboMicroButtons> FApplication1Buttons;
  QPointer<TcdApplicationComboMicroButtons> FApplication2Buttons;
  QPointer<TcdApplicationComboMicroButtons> FStatusMonitorButtons;
  QObject* FFocusFilter = nullptr;
};

class TnmWirelessGateway : public TnmKelvoUnit {
  QVA_CLASS(TnmWirelessGateway, TnmKelvoUnit)
public:
  TnmWirelessGateway();
};

// The node manager for the gateway type codes; later calls do nothing.
void RegisterWirelessGatewayDialog();
