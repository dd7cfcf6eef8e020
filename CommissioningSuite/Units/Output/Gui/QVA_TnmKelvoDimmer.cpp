/*
 * Gives the DIN-rail output units and marshalling boxes their node managers and ties those to type
 * codes. Each class sets only DirectorClass, the dialog its rows open: TnmFDRDUX names TddFDRDUX
 * and the others name TddKelvoDimmer. RegisterDimmerDialog walks a table of codes and classes and
 * passes each pair to the factory.
 */
#include "QVA_TnmKelvoDimmer.h"

#include <vector>

#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddKelvoDimmer.h"

// The constructor sets no insert or edit flags, so these keep what TnmKelvoUnit gave them.
#define KELVO_DIMMER_NODE_MANAGER_BODY(Name, Director) \
  QVA_REGISTER_CLASS(Name);                            \
  Name::Name() { DirectorClass = Director::StaticClass(); }

KELVO_DIMMER_NODE_MANAGER_BODY(TnmFDRDN4, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmFDRDN8, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmFDRDS8, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmFDRPR1, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmFDRPR2, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmFDRPR4, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmFDRDUX, TddFDRDUX)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmVOQDN4, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmSWTDC4, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmSWTDN4, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmSWTDN8, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmSWTDN12, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmSWTQB8, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmDSIQB8, TddKelvoDimmer)
KELVO_DIMMER_NODE_MANAGER_BODY(TnmVOQQB8, TddKelvoDimmer)

#undef KELVO_DIMMER_NODE_MANAGER_BODY

void RegisterDimmerDialog() {
  struct TRegistration {
    const char* TypeCode;
    TClass NodeManager;
  };
  // Eighteen codes map to fifteen classes: SWTDN8SP shares TnmSWTDN8, QBDS8 shares TnmDSIQB8 and
  // QBAN8 shares TnmVOQQB8. The codes must be spelled as in the model's table in OutputModels, or
  // a unit's code has no manager entered here.
  const std::vector<TRegistration> registrations = {
      {"FDRDN4", TnmFDRDN4::StaticClass()},   {"FDRDN8", TnmFDRDN8::StaticClass()},
      {"FDRDS8", TnmFDRDS8::StaticClass()},   {"FDRPR1", TnmFDRPR1::StaticClass()},
      {"FDRPR2", TnmFDRPR2::StaticClass()},   {"FDRPR4", TnmFDRPR4::StaticClass()},
      {"FDRDU4", TnmFDRDUX::StaticClass()},   {"VOQDN4", TnmVOQDN4::StaticClass()},
      {"SWTDC4", TnmSWTDC4::StaticClass()},   {"SWTDN4", TnmSWTDN4::StaticClass()},
      {"SWTDN8", TnmSWTDN8::StaticClass()},   {"SWTDN8SP", TnmSWTDN8::StaticClass()},
      {"SWTDN12", TnmSWTDN12::StaticClass()}, {"SWTQB8", TnmSWTQB8::StaticClass()},
      {"DSIQB8", TnmDSIQB8::StaticClass()},   {"QBDS8", TnmDSIQB8::StaticClass()},
      {"VOQQB8", TnmVOQQB8::StaticClass()},   {"QBAN8", TnmVOQQB8::StaticClass()},
  };
  for (const TRegistration& r : registrations) UnitNodeManagerFactory().RegisterNodeManager(r.TypeCode, r.NodeManager);
}
