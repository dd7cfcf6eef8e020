/*
 * Keeps one reading repeating through a scheduler task and stores the answers so that watchers
 * hear each one.
 */
#include "QVA_SensorReadings.h"

#include "QVA_CaughtExceptions.h"
#include "QVA_FlashAttribute.h"
#include "QVA_FlashScheduler.h"

TSensorReadingRefresh::~TSensorReadingRefresh() {
  try {
    SwitchOff();
  } catch (...) {
    LogCaughtException("Stopping a sensor reading");
  }
}

void TSensorReadingRefresh::SwitchOn(TPersistableObject* Unit, const std::string& Verb) {
  // The flag goes up before the load, so code that the load runs already finds the refresh on.
  FRefreshing = true;
  Unit->StorageLoad({Verb});
  if (!FTask) FTask = FlashScheduler()->RegisterFlashRefreshEvent(Unit, {Verb}, SensorRefreshInterval);
}

void TSensorReadingRefresh::SwitchOff() {
  FRefreshing = false;
  if (!FTask) return;
  // The member is cleared first, so a throw or a nested call cannot unregister the same task
  // twice.
  TFlashRefreshTask* task = FTask;
  FTask = nullptr;
  FlashScheduler()->UnRegisterFlashRefreshEvent(task);
}

void StoreReading(TQVAAttribute* Reading, int32_t Value) {
  // Compared before SetValue, which would make the two equal.
  const bool same = Reading->AsInteger() == Value;
  Reading->SetValue(TFlashVariant(Value));
  if (same) Reading->Changed();
}

void StoreReading(TQVAAttribute* Reading, double Value) {
  const bool same = Reading->asFloat() == Value;
  Reading->SetValue(TFlashVariant(Value));
  if (same) Reading->Changed();
}
