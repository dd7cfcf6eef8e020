#include "QVA_TKelvoHIFMarloAgent.h"

#include "QVA_THIF.h"

QVA_REGISTER_CLASS(TKelvoHIF2MarloAgent);
QVA_REGISTER_CLASS(TKelvoHIFMarloAgent);

TKelvoHIFMarloAgent::TKelvoHIFMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  Burden = new TBooleanMarloAttribute(am, "Burden", std::string(), true);
  ClockGenEnable = new TBooleanMarloAttribute(am, "ClockGenEnable", std::string(), true);
}

THIF* TKelvoHIFMarloAgent::GetKelvoUnit() {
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
