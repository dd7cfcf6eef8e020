// The agent of an application: creates it in the project database, writes
// its description and name, and tells its units which label language the
// network uses by default.
#pragma once

#include "QVA_TMarloQMXAgent.h"

class TKELVOApplication;
class TProject;

class TKelvoApplicationMarloAgent : public TMarloQMXAgent {
  QVA_CLASS(TKelvoApplicationMarloAgent, TMarloQMXAgent)
public:
  using TMarloQMXAgent::TMarloQMXAgent;

  void AgentLoad(const TVerbs&) override {}
  using TMarloQMXAgent::AgentLoad;
  // A blank OID creates the application first; "SaveQMXLanguageToApplication"
  // then only broadcasts the network's default language.
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloQMXAgent::AgentSave;
  void AgentDelete() override;

  TKELVOApplication* KelvoApplication();
  // Nothing is sent when the network has no default language.
  void BroadcastQMXLanguageForApplication();

private:
  TProject* Project();
  void SaveProject();
};

// Registers the agent and its verbs once.
void RegisterApplicationAgent();
