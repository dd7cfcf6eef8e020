// The explorer's root node of one server site: it connects and disconnects
// the site, reads the site's projects and shows one project node each, and
// carries the site-wide commands (add a project, close every network,
// restore project backups).
#pragma once

#include <string>

#include "QVA_TNodeManager.h"

class TKelvoInstallation;
class TKelvoInstallationConnection;
class TMarloCommunicator;
class TnmProject;
struct TSiteNodeHooks;

class TnmInstallation : public TNodeManager {
  QVA_CLASS(TnmInstallation, TNodeManager)
public:
  TnmInstallation();

  void OnInsert(TObject* Sender) override;
  void OnPrint(TObject* Sender) override;
  void OnNodeExpand(bool& Allow) override;
  void OnNodeFocus() override;
  void SetPopup(QMenu* Popup) override;
  void UpdateNode() override;
  void UpdateItem() override {}

  TKelvoInstallation* Installation() const;
  TKelvoInstallationConnection* Connection() const;
  TMarloCommunicator* Communicator() const;
  bool InstallationIsConnected() const;

  void ConnectInstallation_External() { ConnectInstallation(); }
  void OnConnectionOption();
  void CrackedOnNodeExpand();
  void ConnectInstallation();
  void DisconnectInstallation();
  void UpdateNodeState();

  // False when the projects could not be read; the node then stays
  // collapsed.
  bool LoadInstallation();
  void LoadInstallationCatalog();
  void RefreshProjectsTree();
  void ValidateBasicProjectExists();

  TProject* GetProjectForProjectName(const std::string& Name);
  TnmProject* GetProjectNodeForProjectName(const std::string& Name);
  // A project node for Project under this node.
  TnmProject* AddProjectNode(TProject* Project);

  void OnAddProject(TObject* Sender = nullptr);
  void OnCloseAllNetworks(TObject* Sender = nullptr);
  void OnRestoreProject(TObject* Sender = nullptr);

  bool ConnectAttempted = false;
  bool Connecting = false;
  bool Disconnecting = false;

private:
  bool FLoading = false;
};

// The hooks through which the main window makes and works installation nodes.
TSiteNodeHooks InstallationSiteNodeHooks();

// Registers the messages of the installation node once.
void RegisterInstallationNodeErrors();
