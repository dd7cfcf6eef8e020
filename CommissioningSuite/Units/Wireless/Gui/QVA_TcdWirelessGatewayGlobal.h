// The wireless gateway's "Global" page: the radio networking settings the
// gateway shares with the wireless input units, shown for the installer to
// check before a save.
#pragma once

#include <QPointer>
#include <memory>

#include "QVA_TcdWirelessUnitGlobal.h"
#include "QVA_TfrmWirelessInputUnitGlobal.h"

class TfrmWirelessGatewayGlobal;

class TcdWirelessGatewayGlobal : public TcdWirelessUnitGlobal {
  QVA_CLASS(TcdWirelessGatewayGlobal, TcdWirelessUnitGlobal)
public:
  TcdWirelessGatewayGlobal();
  ~TcdWirelessGatewayGlobal() override;

  void Initialise(QWidget* Panel, TKelvoWirelessUnit* Unit) override;
  TfrmWirelessGatewayGlobal* Form() const { return FForm; }
  TcdWirelessGlobalNetworking* Networking() const { return FNetworking.get(); }

private:
  std::unique_ptr<TcdWirelessGlobalNetworking> FNetworking;
  QPointer<TfrmWirelessGatewayGlobal> FForm;
};
