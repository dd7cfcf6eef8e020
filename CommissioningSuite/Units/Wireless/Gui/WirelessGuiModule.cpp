#include "WirelessGuiModule.h"

#include "QVA_TddKelvoRemoteControl.h"
#include "QVA_TddKelvoWirelessGateway.h"
#include "QVA_TfrmWirelessUnitStatus.h"
#include "WirelessModule.h"

void RegisterWirelessGui() {
  static const bool registered = [] {
    RegisterWirelessModel();
    RegisterWirelessUnitStatusMessages();
    RegisterWirelessGatewayDialog();
    RegisterRemoteControlDialog();
    return true;
  }();
  (void)registered;
}
