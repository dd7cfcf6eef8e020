// The base of the light-level and temperature sensors: learn settings from
// firmware 1.2.63 and the refresh of the sensor's one live reading.
#pragma once

#include <functional>
#include <string>

#include "QVA_ParametersAsRead.h"
#include "QVA_SensorReadings.h"
#include "QVA_TKelvoInputUnit.h"

class TKelvoSensorInputUnit : public TKelvoInputUnit {
  QVA_CLASS(TKelvoSensorInputUnit, TKelvoInputUnit)
public:
  explicit TKelvoSensorInputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoSensorInputUnit() override;

  // Compared part by part: 1.10.0 is later than 1.2.63.
  bool LearnModePropertiesEnabled() override;

  bool GetReadingRefreshing() const { return FRefresh.GetRefreshing(); }
  TFlashRefreshTask* GetRefreshTask() const { return FRefresh.GetTask(); }

  // The sensor's own parameters as last read, for its agent.
  TParametersAsRead ParametersAsRead;

protected:
  // On: MarkAwaited shows the reading as awaited, then the unit is read at
  // once and every 5 s through Verb. Off stops the reads.
  void SetReadingRefreshing(bool Value, const std::string& Verb, const std::function<void()>& MarkAwaited);

private:
  TSensorReadingRefresh FRefresh;
};
