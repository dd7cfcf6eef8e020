/*
 * Enters the output units in the program's registries. OutputModels is one table that joins each
 * type code to its model class and to the agent that loads and saves that class.
 * RegisterOutputModel names two base classes to the metaclass registry, registers the messages and
 * the bridges, walks the table once for unit types and agents, and ends with the gateway,
 * amplifier and DMX models. A static flag makes the whole sequence run a single time.
 */
#include "OutputModule.h"

#include <vector>

#include "QVA_OutputApplicationGroups.h"
#include "QVA_TDinRailOutputMarloAgent.h"
#include "QVA_TFDRDUX.h"
#include "QVA_TFDRPR12MarloAgent.h"
#include "QVA_TKelvoBridgeMarloAgent.h"
#include "QVA_TKelvo1RelayMarloAgent.h"
#include "QVA_TKelvo1RelayUnit.h"
#include "QVA_TKelvoDimmerModels.h"
#include "QVA_TKelvoPU_WHAAMarloAgent.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TMarshallingBoxMarloAgent.h"
#include "QVA_TMarshallingBoxUnit.h"
#include "QVA_TPU_DAL2B.h"
#include "QVA_TUnitTypeFactory.h"

namespace {

struct TOutputModel {
  const char* TypeCode;
  TClass ModelClass;
  TClass AgentClass;
};

// In registration order; a class with two type codes is listed twice.
std::vector<TOutputModel> OutputModels() {
  // The agent classes that several rows share; FDRDU4 names its own, because its parameters carry
  // other meanings.
  const TClass dinRail = TDinRailOutputMarloAgent::StaticClass();
  const TClass marshalling = TMarshallingBoxMarloAgent::StaticClass();
  const TClass relay1 = TKelvo1RelayMarloAgent::StaticClass();
  return {
      {"FDRDN4", TFDRDN4::StaticClass(), dinRail},
      {"FDRDN8", TFDRDN8::StaticClass(), dinRail},
      {"VOQDN4", TVOQDN4::StaticClass(), dinRail},
      {"FDRDS8", TFDRDS8::StaticClass(), dinRail},
      {"FDRPR1", TFDRPR1::StaticClass(), dinRail},
      {"FDRPR2", TFDRPR2::StaticClass(), dinRail},
      {"FDRPR4", TFDRPR4::StaticClass(), dinRail},
      {"SWTDN4", TSWTDN4::StaticClass(), dinRail},
      {"SWTDN12", TSWTDN12::StaticClass(), dinRail},
      {"SWTDC4", TSWTDC4::StaticClass(), dinRail},
      {"FDRDU4", TFDRDU4::StaticClass(), TFDRDNUXMarloAgent::StaticClass()},
      {"SWTDN8", TSWTDN8::StaticClass(), marshalling},
      {"SWTDN8SP", TSWTDN8SP::StaticClass(), marshalling},
      {"VOQQB8", TVOQQB8::StaticClass(), marshalling},
      {"QBAN8", TVOQQB8::StaticClass(), marshalling},
      {"DSIQB8", TDSIQB8::StaticClass(), marshalling},
      {"QBDS8", TDSIQB8::StaticClass(), marshalling},
      {"SWTQB8", TSWTQB8::StaticClass(), marshalling},
      {"SWTCH1", TSWTCH1::StaticClass(), relay1},
      {"SWTCH2", TSWTCH2::StaticClass(), relay1},
      {"SWTCH4", TSWTCH4::StaticClass(), relay1},
      {"FADER4", TFADER4::StaticClass(), relay1},
      {"VQ_OUT4", TVQ_OUT4::StaticClass(), relay1},
  };
}

}  // namespace

void RegisterOutputModel() {
  // The unit-type and agent registries take duplicates, so only the first call registers.
  static const bool registered = [] {
    RegisterClass(TKelvoDimmerUnit::StaticClass());
    RegisterClass(TKelvoDINRailOutputUnit::StaticClass());
    RegisterOutputMessages();
    RegisterBridgeModel();
    TUnitTypeFactory& types = UnitTypeFactory();
    TMarloAgentFactory& agents = MarloAgentFactory();
    // Agents are registered per model class, so a class that repeats must not register again. Only
    // the previous row is compared, which works because rows of one class stand next to each
    // other: VOQQB8 registers TVOQQB8 with its agent, and QBAN8 after it adds just a unit type. A
    // repeat placed further down would register the agent twice.
    TClass last = nullptr;
    for (const TOutputModel& m : OutputModels()) {
      types.RegisterUnitType(m.TypeCode, m.ModelClass, "0", "9");
      if (m.ModelClass != last) agents.RegisterAgent(m.ModelClass, m.AgentClass);
      last = m.ModelClass;
    }
    RegisterDaliGatewayModel();
    RegisterPU_WHAAModel();
    RegisterDMXDimmerModel();
    return true;
  }();
  (void)registered;
}
