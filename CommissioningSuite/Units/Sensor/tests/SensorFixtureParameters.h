// Every unit of a simulator fixture holds each parameter its agent writes,
// as a real unit holds all of them; those the text gives no value are
// empty. The unit types and agents must be registered first.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"

inline std::string WithEveryParameter(const std::string& Fixture) {
  std::istringstream lines(Fixture);
  std::string out;
  std::string line;
  std::vector<std::string> pending;
  auto flush = [&] {
    for (const std::string& name : pending)
      if (out.find("\nparam " + name + "=", out.rfind("\nunit ")) == std::string::npos) out += "param " + name + "=\n";
    pending.clear();
  };
  while (std::getline(lines, line)) {
    if (line.rfind("unit ", 0) == 0 || (!line.empty() && line.rfind("param ", 0) != 0 && line.rfind("live ", 0) != 0))
      flush();
    out += line + "\n";
    if (line.rfind("unit ", 0) != 0) continue;
    std::istringstream words(line);
    std::string word, code, firmware;
    while (words >> word) {
      if (word.rfind("type=", 0) == 0) code = word.substr(5);
      if (word.rfind("fw=", 0) == 0) firmware = word.substr(3);
    }
    const int index = UnitTypeFactory().UnitTypeRegIdxByTypeDescAndFirmware(code, firmware);
    if (index < 0) continue;
    TFlashAgent* agent = MarloAgentFactory().GetFlashAgent(UnitTypeFactory().GetItem(index)->UnitClass);
    if (!agent) continue;
    TAttributeManager* attributes = agent->GetAttributeManager();
    // The unit's identity is the fixture's own.
    const std::vector<std::string> identity = {"Application", "Project", "UnitAddress", "UnitName"};
    for (int i = 0; i < attributes->GetCount(); ++i) {
      const std::string name = attributes->GetItem(i)->GetName();
      if (attributes->GetItem(i)->Programmable && std::find(identity.begin(), identity.end(), name) == identity.end())
        pending.push_back(name);
    }
    agent->Free();
  }
  flush();
  return out;
}
