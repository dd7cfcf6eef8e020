// Fixture text for DALI gateways the simulator holds: every gateway holds
// all of its parameters, as a real one does, and the tables are written out
// whole.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "OutputSimSupport.h"

inline std::vector<std::string> DaliGatewayParameterNames() {
  std::vector<std::string> names = {"Burden", "ClockGenEnable", "DaliMonitorRate", "KelvoToDali", "DaliToKelvo"};
  for (const char* line : {"A", "B"})
    for (const char* name : {"RampMatching", "ErrorReportingStatus", "ErrorRefreshTime", "EnableErrorGroup",
                             "EnableErrorLevel", "DisableErrorGroup", "DisableErrorLevel", "TriggerErrorGroup",
                             "TriggerErrorAcSel"})
      names.push_back(std::string("Dali") + line + name);
  return names;
}

inline std::string DaliGatewayFixture(const std::string& Fixture) {
  return EveryUnitHolds(Fixture, DaliGatewayParameterNames());
}

// A table text of Count numbers, each followed by a blank: the value given
// at each position listed, Fill elsewhere.
inline std::string DaliTable(std::initializer_list<std::pair<int, int>> Entries, int Fill = 255, int Count = 256) {
  std::string out;
  for (int i = 0; i < Count; ++i) {
    int value = Fill;
    for (const auto& [index, v] : Entries)
      if (index == i) value = v;
    out += std::to_string(value) + " ";
  }
  return out;
}
