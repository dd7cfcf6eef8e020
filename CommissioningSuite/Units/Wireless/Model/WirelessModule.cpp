#include "WirelessModule.h"

#include "QVA_TKelvoWirelessUnit.h"
#include "QVA_TKeyCommand.h"
#include "QVA_TOrvinMacroFunctionSubset.h"
#include "QVA_TKelvoRemoteControl.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TWirelessInputKey.h"
#include "QVA_TWirelessInputUnitModels.h"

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
    RegisterExtraLongPressSecEnumerations();
    RegisterWirelessInputUnitModels();
    UnitTypeFactory().RegisterUnitType("AQTXU", TAQTXU::StaticClass(), "0", "9");
    return true;
  }();
  (void)registered;
}
