/*
 * Links the PC interface classes to their agents and carries two settings, burden and clock
 * generator, between a unit and its programming attributes. Registration runs while static objects
 * are initialised, so no caller has to ask for it. After a load the attribute values are copied
 * into the unit; before a save the unit's values are copied back into the attributes.
 */
#include "QVA_TKelvoHIFMarloAgent.h"

#include "QVA_THIF.h"
#include "QVA_TMarloAgentFactory.h"

QVA_REGISTER_CLASS(TKelvoHIF2MarloAgent);
QVA_REGISTER_CLASS(TKelvoHIFMarloAgent);

namespace {
const bool HIFAgentsRegistered = (RegisterHIFAgents(), true);
}  // namespace

void RegisterHIFAgents() {
  // The local static runs the lambda on the first call, and later calls find it initialised and
  // skip it.
  static const bool registered = [] {
    TMarloAgentFactory& factory = MarloAgentFactory();
    // Up to firmware 2.9 an interface has neither burden nor clock parameter.
    factory.RegisterAgent(THIF2::StaticClass(), TKelvoHIF2MarloAgent::StaticClass());
    for (TClass unit : {THIF3::StaticClass(), THIF4::StaticClass(), THIF4DALI::StaticClass(), THIFMIND2::StaticClass(),
                        THIF4PU_CTA::StaticClass(), THIF4NoBurden::StaticClass()})
      factory.RegisterAgent(unit, TKelvoHIFMarloAgent::StaticClass());
    return true;
  }();
  (void)registered;
}

TKelvoHIFMarloAgent::TKelvoHIFMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  Burden = new TBooleanMarloAttribute(am, "Burden", std::string(), true);
  ClockGenEnable = new TBooleanMarloAttribute(am, "ClockGenEnable", std::string(), true);
}

THIF* TKelvoHIFMarloAgent::GetKelvoUnit() {
  // A null AgentObject fails this cast as well, so it ends in the same assertion as a wrong class.
  auto* unit = dynamic_cast<THIF*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not THIF");
  return unit;
}

void TKelvoHIFMarloAgent::AfterLoadProgrammingInformation() {
  TKelvoUnitMarloAgent::AfterLoadProgrammingInformation();
  THIF* unit = GetKelvoUnit();
  unit->SetHasBurden(Burden->AsBoolean());
  // This model's clock generator cannot be switched off, whatever the unit reports.
  if (QVAIs<THIFMIND2>(unit))
    unit->SetClockGenEnable(true);
  else
    unit->SetClockGenEnable(ClockGenEnable->AsBoolean());
}

void TKelvoHIFMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoUnitMarloAgent::BeforeSaveProgrammingInformation();
  THIF* unit = GetKelvoUnit();
  Burden->SetAsBoolean(unit->GetHasBurden());
  ClockGenEnable->SetAsBoolean(unit->GetClockGenEnable());
}
