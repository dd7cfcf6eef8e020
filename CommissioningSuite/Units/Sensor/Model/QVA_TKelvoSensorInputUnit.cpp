/*
 * Decides by firmware version whether learn settings apply, and starts or stops the refresh of a
 * sensor's live reading.
 */
#include "QVA_TKelvoSensorInputUnit.h"

#include "QVA_Strings.h"

QVA_UNIT_CONSTRUCTOR(TKelvoSensorInputUnit);
QVA_REGISTER_CLASS(TKelvoSensorInputUnit);

TKelvoSensorInputUnit::TKelvoSensorInputUnit(TFlashWorkSpace* AWorkSpace) : TKelvoInputUnit(AWorkSpace) {}

TKelvoSensorInputUnit::~TKelvoSensorInputUnit() {
  BeforeDestruction();
}

// As text 1.2.9 would sort after 1.2.63 and 1.10.0 before it.
bool TKelvoSensorInputUnit::LearnModePropertiesEnabled() {
  return VersionStringCompare(GetFirmwareVersion(), "1.2.63") >= 0;
}

void TKelvoSensorInputUnit::SetReadingRefreshing(bool Value, const std::string& Verb,
                                                 const std::function<void()>& MarkAwaited) {
  if (!Value) {
    FRefresh.SwitchOff();
    return;
  }
  // Must come before SwitchOn, which reads at once; afterwards it would replace a fresh reading
  // with the awaited mark.
  MarkAwaited();
  FRefresh.SwitchOn(this, Verb);
}
