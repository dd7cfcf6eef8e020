/*
 * Builds five node manager classes from one macro body, so they share their settings and dialog
 * and differ only in class name and type code. RegisterKelvo1RelayNodeManagers then hands each
 * class to the unit node manager factory under its code. A further unit type needs a line in both
 * places.
 */
#include "QVA_TnmKelvo1Relay.h"

#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddKelvo1Relay.h"

#define KELVO_RELAY1_NODE_MANAGER_BODY(Name)  \
  QVA_REGISTER_CLASS(Name);                   \
  Name::Name() {                              \
    AllowInsert = false;                      \
    AllowEdit = true;                         \
    UseDirector = false;                      \
    DirectorClass = TddKelvo1Relay::StaticClass(); \
  }

KELVO_RELAY1_NODE_MANAGER_BODY(TnmSWTCH1)
KELVO_RELAY1_NODE_MANAGER_BODY(TnmSWTCH2)
KELVO_RELAY1_NODE_MANAGER_BODY(TnmSWTCH4)
KELVO_RELAY1_NODE_MANAGER_BODY(TnmFADER4)
KELVO_RELAY1_NODE_MANAGER_BODY(TnmVQ_OUT4)

#undef KELVO_RELAY1_NODE_MANAGER_BODY

void RegisterKelvo1RelayNodeManagers() {
  // The flag is set before the first registration, so a later call returns without touching the
  // factory.
  static bool registered = false;
  if (registered) return;
  registered = true;
  TUnitNodeManagerFactory& factory = UnitNodeManagerFactory();
  factory.RegisterNodeManager("SWTCH1", TnmSWTCH1::StaticClass());
  factory.RegisterNodeManager("SWTCH2", TnmSWTCH2::StaticClass());
  factory.RegisterNodeManager("SWTCH4", TnmSWTCH4::StaticClass());
  factory.RegisterNodeManager("FADER4", TnmFADER4::StaticClass());
  factory.RegisterNodeManager("VQ_OUT4", TnmVQ_OUT4::StaticClass());
}
