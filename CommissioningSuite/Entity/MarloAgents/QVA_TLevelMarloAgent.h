// The agent of a named level of a group: creates it with the record that
// holds its label tags, writes its value, and fires it as a trigger action.
#pragma once

#include "QVA_TMarloAgent.h"

class TLevel;
class TProject;

class TLevelMarloAgent : public TMarloAgent {
  QVA_CLASS(TLevelMarloAgent, TMarloAgent)
public:
  using TMarloAgent::TMarloAgent;

  // A blank OID creates the level first; "TriggerActionSelector" then only
  // fires it.
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloAgent::AgentSave;
  void AgentDelete() override;

  TLevel* Level();
  void TriggerActionSelector();

private:
  void CreateLevel();
  TProject* Project();
  void SaveProject();
};

// Registers the agent and its verbs once.
void RegisterLevelAgent();
