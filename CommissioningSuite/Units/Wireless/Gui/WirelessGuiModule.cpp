#include "WirelessGuiModule.h"

#include "QVA_OrvinDetailDialogs.h"
#include "WirelessModule.h"

void RegisterWirelessGui() {
  static const bool registered = [] {
    RegisterWirelessModel();
    RegisterOrvinDetailDialogMessages();
    return true;
  }();
  (void)registered;
}
