// The agents of the PC interface family. An interface up to firmware 2.9 has
// no programmable settings; later ones program the burden and the clock
// generator, both "0"/"1" on the wire.
#pragma once

#include "QVA_MarloAttributes.h"
#include "QVA_TKelvoUnitMarloAgent.h"

class THIF;

class TKelvoHIF2MarloAgent : public TKelvoUnitMarloAgent {
  QVA_CLASS(TKelvoHIF2MarloAgent, TKelvoUnitMarloAgent)
public:
  TKelvoHIF2MarloAgent() = default;
};

class TKelvoHIFMarloAgent : public TKelvoUnitMarloAgent {
  QVA_CLASS(TKelvoHIFMarloAgent, TKelvoUnitMarloAgent)
public:
  TKelvoHIFMarloAgent();

  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;
  THIF* GetKelvoUnit();

  TBooleanMarloAttribute* Burden;
  TBooleanMarloAttribute* ClockGenEnable;
};

// Registers the agents for the family's classes; start-up does it, later
// calls do nothing.
void RegisterHIFAgents();
