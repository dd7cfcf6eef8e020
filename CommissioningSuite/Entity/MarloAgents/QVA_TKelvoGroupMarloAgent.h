// The agent of a group: creates it in the project database, drives it on
// the bus to its target level, and reads the level it is at.
#pragma once

#include <cstdint>

#include "QVA_TMarloAgent.h"

class TKelvoGroup;
class TProject;

class TKelvoGroupMarloAgent : public TMarloAgent {
  QVA_CLASS(TKelvoGroupMarloAgent, TMarloAgent)
public:
  using TMarloAgent::TMarloAgent;

  // "GroupPhysicalLevel" reads the group's level off the bus.
  void AgentLoad(const TVerbs& Verbs) override;
  using TMarloAgent::AgentLoad;
  // "GroupSave", no verbs or a blank OID create the group first;
  // "GroupTargetLevelSave" only drives the group to its target level.
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloAgent::AgentSave;
  void AgentDelete() override;

  TKelvoGroup* KelvoGroup();

  void CreateGroup();
  void SetGroupTargetLevel();
  void GetPhysicalLevel();
  // The group's level, -1 when the server knows none.
  int32_t CommandGetLevel();
  void CommandRamp(int32_t Level, int32_t Seconds);
  void CommandOn();
  void CommandOff();

private:
  TProject* Project();
  void SaveProject();
};

// Registers the agent and its verb once.
void RegisterGroupAgent();
