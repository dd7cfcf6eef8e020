/*
 * Registers the wireless model's enumerations, key vocabulary, unit types and Marlo agents once in
 * a process. The work is the initialiser of a function-local static, so the first call runs it, a
 * call from another thread meanwhile waits for it, and later calls pass straight through.
 */
#include "WirelessModule.h"

#include "QVA_TKelvoWirelessUnit.h"
#include "QVA_TKeyCommand.h"
#include "QVA_TOrvinMacroFunctionSubset.h"
#include "QVA_LogSecrets.h"
#include "QVA_TKelvoRemoteControl.h"
#include "QVA_TKelvoWirelessGatewayUnit.h"
#include "QVA_TKelvoWirelessUnitMarloAgent.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TWirelessInputKey.h"
#include "QVA_TWirelessInputUnitModels.h"

void RegisterWirelessModel() {
  // Should a registration throw, the static stays unset and the next call runs the whole list
  // again from the top.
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
    // The unit's own password goes to the server but never into the log.
    RegisterLogSecretParameter("Password");
    RegisterWirelessInputUnitModels();
    UnitTypeFactory().RegisterUnitType("AQTXU", TAQTXU::StaticClass(), "0", "9");
    MarloAgentFactory().RegisterAgent(TAQTXU::StaticClass(), TKelvoRemoteControlMarloAgent::StaticClass());
    RegisterWirelessGatewayModel();
    return true;
  }();
  (void)registered;
}
