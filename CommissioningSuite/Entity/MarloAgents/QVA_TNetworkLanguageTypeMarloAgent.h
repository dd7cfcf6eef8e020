// Writes a network's language entries into the project database.
#pragma once

#include "QVA_TMarloAgent.h"

class TKelvoNetwork;
class TNetworkLanguageType;

class TNetworkLanguageTypeMarloAgent : public TMarloAgent {
  QVA_CLASS(TNetworkLanguageTypeMarloAgent, TMarloAgent)
public:
  using TMarloAgent::TMarloAgent;

  TNetworkLanguageType* NetworkLanguageType();
  TKelvoNetwork* Network();

  void AgentSave(const TVerbs& Verbs) override;
  using TMarloAgent::AgentSave;
  // Also saves the project.
  void AgentDelete() override;
  // Entries reach the client with the project's XML.
  void AgentLoad(const TVerbs& Verbs) override { TMarloAgent::AgentLoad(Verbs); }
  using TMarloAgent::AgentLoad;

  void SetProjectActive();
  // Adds the entry's database object, and the network's "Languages" when missing.
  void CreateNetworkLanguageType();

private:
  void SaveProject();
};

// Registers the agent and its verb once.
void RegisterNetworkLanguageTypeAgent();
