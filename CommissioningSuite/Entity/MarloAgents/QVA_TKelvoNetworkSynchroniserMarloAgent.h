// The agent of a network's synchroniser: it has the server scan the whole
// network, reports every step to the synchroniser's listener, then walks the
// network's database units once more, reporting each; a second verb stops a
// running scan.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TKelvoNetworkSynchroniser.h"
#include "QVA_TMarloAgent.h"

class TKelvoNetwork;

class TKelvoNetworkSynchroniserMarloAgent : public TMarloAgent {
  QVA_CLASS(TKelvoNetworkSynchroniserMarloAgent, TMarloAgent)
public:
  TKelvoNetworkSynchroniserMarloAgent() = default;

  // "Synchronise" runs a scan and returns when it is over; "SynchroniseCancel"
  // stops the running one.
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloAgent::AgentSave;
  void AgentLoad(const TVerbs&) override {}
  using TMarloAgent::AgentLoad;

  TKelvoNetworkSynchroniser* GetKelvoNetworkSynchroniser();
  TKelvoNetwork* KelvoNetwork();

  // Raises EMarloNetworkSyncFailed with the scan's failure.
  bool SynchroniseUnits();
  // True when the server finished the scan.
  bool NetSyncCommand();
  bool SynchroniseUnits_Parameters();
  void NetSyncCommandStop();

  // Why the last scan failed; emptied when a scan starts.
  std::string LastFailure;

private:
  void Report(uint8_t Kind, const std::string& Text = std::string());
};

// Registers the agent and its verbs with the agent factory, once; the
// program calls it when it starts.
void RegisterKelvoNetworkSynchroniserMarloAgent();
