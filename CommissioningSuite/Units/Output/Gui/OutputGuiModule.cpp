/*
 * Registers the output family's model and then its gateway, relay, bridge and dimmer screens, once
 * per process.
 */
#include "OutputGuiModule.h"

#include "OutputModule.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddHaldenDimmer.h"
#include "QVA_TddKelvo1Relay.h"
#include "QVA_TddKelvoBridge.h"
#include "QVA_TddKelvoHIF.h"
#include "QVA_TddKelvoPU_WHAA.h"
#include "QVA_TnmKelvoDimmer.h"
#include "QVA_TnmPU_DAL2B.h"

void RegisterOutputGui() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a call made during registration returns at once.
  registered = true;
  RegisterOutputModel();
  RegisterDaliGatewayGui();
  RegisterPU_WHAADialog();
  RegisterKelvo1RelayDialog();
  RegisterHIFDialog();
  RegisterBridgeDialog();
  RegisterDimmerDialog();
  RegisterHaldenDimmerDialog();
}
