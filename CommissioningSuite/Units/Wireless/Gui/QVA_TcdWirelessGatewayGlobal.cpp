#include "QVA_TcdWirelessGatewayGlobal.h"

#include "QVA_TfrmWirelessGateway.h"

QVA_REGISTER_CLASS(TcdWirelessGatewayGlobal);

TcdWirelessGatewayGlobal::TcdWirelessGatewayGlobal()
    : FNetworking(std::make_unique<TcdWirelessGlobalNetworking>()) {}

TcdWirelessGatewayGlobal::~TcdWirelessGatewayGlobal() {
  // The networking part lets go of its form before this page's form goes.
  FNetworking.reset();
  delete FForm.data();
}

void TcdWirelessGatewayGlobal::Initialise(QWidget* Panel, TKelvoWirelessUnit* Unit) {
  TcdWirelessUnitGlobal::Initialise(Panel, Unit);
  FForm = new TfrmWirelessGatewayGlobal(Panel);
  PlaceInPanel(FForm);
  FNetworking->Initialise(FForm->gbWirelessNetworking, Unit);
}
