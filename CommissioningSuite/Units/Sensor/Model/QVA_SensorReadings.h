// Live readings of the sensor units. A reading is a load of the unit with a
// query verb, outside the programming session; while a dialog shows it, a
// scheduler task repeats that load every 5 s in the main thread. Readings
// keep reserved values for the states before and beside a number.
#pragma once

#include <cstdint>
#include <string>

class TFlashRefreshTask;
class TPersistableObject;
class TQVAAttribute;

// Light levels and potentiometers.
inline constexpr int32_t ReadingUnknown = -1;
inline constexpr int32_t ReadingAwaited = -2;
inline constexpr int32_t ReadingFailed = -3;
// Temperatures, which may be any small number.
inline constexpr double TemperatureReadingUnknown = -99997;
inline constexpr double TemperatureReadingAwaited = -99998;
inline constexpr double TemperatureReadingFailed = -99999;

inline constexpr int32_t SensorRefreshInterval = 5000;

// The refresh of one reading: the flag and the scheduler task.
class TSensorReadingRefresh {
public:
  TSensorReadingRefresh() = default;
  ~TSensorReadingRefresh();
  TSensorReadingRefresh(const TSensorReadingRefresh&) = delete;
  TSensorReadingRefresh& operator=(const TSensorReadingRefresh&) = delete;

  // Loads the unit with the verb at once; the first switch-on also
  // registers the task, a later one only loads again.
  void SwitchOn(TPersistableObject* Unit, const std::string& Verb);
  // Harmless when already off.
  void SwitchOff();
  bool GetRefreshing() const { return FRefreshing; }
  TFlashRefreshTask* GetTask() const { return FTask; }

private:
  TFlashRefreshTask* FTask = nullptr;
  bool FRefreshing = false;
};

// Stores the reading and tells its watchers even when the value is the
// same, so that a screen waiting on "Checking..." sees the answer.
void StoreReading(TQVAAttribute* Reading, int32_t Value);
void StoreReading(TQVAAttribute* Reading, double Value);
