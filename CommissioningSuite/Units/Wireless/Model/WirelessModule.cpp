#include "WirelessModule.h"

#include "QVA_TKelvoWirelessUnit.h"
#include "QVA_TKeyCommand.h"
#include "QVA_TOrvinMacroFunctionSubset.h"
#include "QVA_TWirelessInputKey.h"

void RegisterWirelessModel() {
  static const bool registered = [] {
    RegisterWirelessUnitEnumerations();
    RegisterOrvinKeyPressStateEnumerations();
    RegisterWirelessIndicatorEnumerations();
    KeyCommandFactory();
    OrvinMicroFunctionFactory();
    OrvinMicroFunctionGroupFactory();
    OrvinMacroFunctionFactory();
    OrvinMacroFunctionSubsetFactory();
    return true;
  }();
  (void)registered;
}
