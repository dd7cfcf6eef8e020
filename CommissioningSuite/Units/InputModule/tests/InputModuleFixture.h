// A general input module as the server holds it: every parameter of a unit
// fresh from the factory, with the changes a test makes over them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

using TParams = std::map<std::string, std::string>;

inline std::string Repeated(const std::string& Item, int Count) {
  std::string out;
  for (int i = 0; i < Count; ++i) out += (i ? " " : "") + Item;
  return out;
}

// Every parameter the module holds, as a unit fresh from the factory holds
// it, with Changes over them.
inline std::string GimUnit(int32_t Address, const TParams& Changes = {}) {
  TParams p = {{"Project", "HOME"}, {"Application", "56"}, {"MeasurementApplicationID", "0"},
               {"ClockGenEnable", "0"}, {"Burden", "0"}, {"BroadcastReloadHighByte", "0"},
               {"BroadcastReloadLowByte", "100"}, {"DirectTimerReload", "1"}, {"TriggerGroupAddress", "255"}};
  for (int port = 0; port < 4; ++port) {
    const std::string n = "Port" + std::to_string(port) + "_";
    for (const auto& [field, value] :
         TParams{{"ScaleFactorA", "$3F $80 $00 $00 "}, {"ScaleFactorB", "$00 $00 $00 $00 "}, {"DeltaT", "$FF $FF"},
                 {"InputType", "0"}, {"Hysteresis", "0"}, {"DeltaV", "0"}, {"LibraryIndex", "255"},
                 {"Units", "254"}, {"UnitsMultiplier", "0"}, {"Network", "254"}, {"EnableFilter", "0"},
                 {"Broadcasting", "0"}, {"BankSwitch", "0"}, {"SingleLoad", "0"}, {"DirectLevel", "0"},
                 {"EventMessaging", "0"}, {"ChannelDescription", "Channel " + std::to_string(port + 1)},
                 {"LibraryArray1", Repeated("$FF", 128)}, {"LibraryArray2", Repeated("$FF", 128)}})
      p[n + field] = value;
    for (int e = 0; e < 8; ++e)
      for (const char* field : {"Threshold", "GroupAddress", "Action", "Level", "Rate", "Application"})
        p[n + "Element" + std::to_string(e) + "_" + field] =
            std::string(field) == "GroupAddress" || std::string(field) == "Application" ? "255" : "0";
  }
  for (const auto& [name, value] : Changes) p[name] = value;
  std::string text = "unit " + std::to_string(Address) + " type=PU_GIM fw=1.0 serial=100." + std::to_string(Address) +
                     " name=GIM" + std::to_string(Address) + "\n";
  for (const auto& [name, value] : p) text += "param " + name + "=" + value + "\n";
  return text;
}
