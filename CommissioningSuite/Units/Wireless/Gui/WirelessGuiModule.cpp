#include "WirelessGuiModule.h"

#include "WirelessModule.h"

void RegisterWirelessGui() {
  static const bool registered = [] {
    RegisterWirelessModel();
    return true;
  }();
  (void)registered;
}
