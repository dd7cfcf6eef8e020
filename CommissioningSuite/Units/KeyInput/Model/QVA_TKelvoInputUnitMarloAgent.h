// Agents of learn-capable and input units: the learn settings, which the
// unit stores inverted (0 means on), the area group and the status report
// interval. Key input, scene and sensor agents derive from these.
#pragma once

#include <string>

#include "QVA_MarloAttributes.h"
#include "QVA_TKelvoUnitMarloAgent.h"

class TKelvoLearnUnit;
class TKelvoInputUnit;

class TKelvoLearnUnitMarloAgent : public TKelvoUnitMarloAgent {
  QVA_CLASS(TKelvoLearnUnitMarloAgent, TKelvoUnitMarloAgent)
public:
  TKelvoLearnUnitMarloAgent();

  TKelvoLearnUnit* GetLearnUnit();

  // "ParameterLearnedFlag" reads the learned flag alone, in a session of its
  // own when the unit has none open.
  void AgentLoad(const TVerbs& Verbs) override;
  using TKelvoUnitMarloAgent::AgentLoad;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;

  void LoadProgrammingInformation_Learned();

  TBooleanMarloAttribute* LearnAnyApp;
  TBooleanMarloAttribute* LearnMode;
  TBooleanMarloAttribute* LearnedFlag;

protected:
  // The unit's learn mode and learning of any application into their flags.
  void WriteLearnParameters();
};

class TKelvoInputUnitMarloAgent : public TKelvoLearnUnitMarloAgent {
  QVA_CLASS(TKelvoInputUnitMarloAgent, TKelvoLearnUnitMarloAgent)
public:
  TKelvoInputUnitMarloAgent();

  TKelvoInputUnit* GetInputUnit();

  void CheckServerValues() override;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;

  TMarloAttribute* AreaGroupAddress;
  TMarloAttribute* StatusReportInterval;
};

void RegisterInputUnitAgents();
