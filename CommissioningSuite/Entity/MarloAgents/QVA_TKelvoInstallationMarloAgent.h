// The agent of the installation: the server's projects, which of them have
// open networks, the host details kept in the system project, and a probe of
// the command time-out.
#pragma once

#include "QVA_TMarloAgent.h"

class TKelvoInstallation;
class TStringList;

class TKelvoInstallationMarloAgent : public TMarloAgent {
  QVA_CLASS(TKelvoInstallationMarloAgent, TMarloAgent)
public:
  using TMarloAgent::TMarloAgent;

  // In this order: "Projects", "ProjectsWithOpenNetworks",
  // "InstallationLoadHostAttributes", "TestTimeOut", "ServerVersion".
  void AgentLoad(const TVerbs& Verbs) override;
  using TMarloAgent::AgentLoad;

  TKelvoInstallation* GetKelvoInstallation();

  // The names the server lists; false, and the list untouched, when the
  // command did not complete.
  bool CommandProjectDir(TStringList& Projects);
  // Replaces the installation's projects with the server's; false, changing
  // nothing, when the server did not list them.
  bool LoadProjects();
  bool LoadProjectsWithOpenNetworks() { return CommandNetListAll(); }
  bool CommandNetListAll();
  void LoadHostAttributes();
  void TestTimeOut();
};

// Registers the agent and its verb once.
void RegisterInstallationAgent();
