/*
 * Runs the wireless family's registrations from the initialiser of a function-local static, so
 * they happen once however often the function is called.
 */
#include "WirelessGuiModule.h"

#include <memory>

#include "QVA_OrvinDetailDialogs.h"
#include "QVA_TcdWirelessRemotes.h"
#include "QVA_TddKelvoRemoteControl.h"
#include "QVA_TddKelvoWirelessGateway.h"
#include "QVA_TddKelvoWirelessInputUnit.h"
#include "QVA_TfrmWirelessBaseUnit.h"
#include "QVA_TfrmWirelessUnitStatus.h"
#include "WirelessModule.h"

void RegisterWirelessGui() {
  // If a registration throws, the static stays uninitialised and the next call runs the whole list
  // again.
  static const bool registered = [] {
    RegisterWirelessModel();
    RegisterWirelessUnitStatusMessages();
    RegisterWirelessGatewayDialog();
    RegisterRemoteControlDialog();
    RegisterWirelessInputUnitDialog();
    RegisterWirelessRemotesMessages();
    RegisterOrvinDetailDialogMessages();
    // Every wireless unit's form shows the wireless status page.
    WirelessStatusPageFactory() = [] { return std::make_unique<TcdWirelessUnitStatus>(); };
    return true;
  }();
  (void)registered;
}
