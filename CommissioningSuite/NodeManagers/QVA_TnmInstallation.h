// The explorer's root node of one server site: it connects and disconnects
// the site, reads the site's projects and shows one project node each, and
// carries the site-wide commands (add a project, open or create the project
// of a network found on an interface, close every network, restore project
// backups).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "QVA_TNodeManager.h"

class TFlashObjectExpressionLink;
class TKelvoInstallation;
class TKelvoInstallationConnection;
class TMarloCommunicator;
class TKelvoNetwork;
class TnmProject;
struct TSiteNodeHooks;

// What opening a network found on an interface asks of that network's units
// node (the network node's second child): the units node module installs
// these. Without them, or when the child is not a units node, the bus scan
// is left out and the rest of the opening goes on.
struct TUnitsNodeHooks {
  // True when Manager is a units node; the other two are only used for one.
  std::function<bool(TNodeManager* Manager)> IsUnitsNode;
  // Keeps the node's focus from building the physical model: the scan that
  // follows builds it.
  std::function<void(TNodeManager* Manager)> SuppressPhysicalBootstrap;
  std::function<void(TNodeManager* Manager)> ScanPhysicalNetwork;
};

class TnmInstallation : public TNodeManager {
  QVA_CLASS(TnmInstallation, TNodeManager)
public:
  TnmInstallation();
  ~TnmInstallation() override;

  // Watches the site's communicator: a connection lost while nobody asked
  // for it is reported (message 3029) and the site's pane locked; when the
  // connection comes back the pane is unlocked and the site read again.
  void OnObjectAssigned() override;
  void HandleMarloConnectedChange(const std::string& Value);

  void OnInsert(TObject* Sender) override;
  void OnPrint(TObject* Sender) override;
  void OnNodeExpand(bool& Allow) override;
  void OnNodeFocus() override;
  void SetPopup(QMenu* Popup) override;
  void UpdateNode() override;
  void UpdateItem() override {}
  void OnKeyDown(TObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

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

  // Each project loaded with "ProjectStop".
  void StopProjects();
  // The projects' nodes show again what the server has open.
  void RefreshProjectStates();

  // Opening or creating the project of a network found on an interface: a
  // serial port name (Port) or a network interface "<IP address>:<port>"
  // (Address), the other empty.
  void OpenProject(const std::string& Name, const std::string& Port, const std::string& Address);
  void NewOpenKnownProject(const std::string& Name, const std::string& Port, const std::string& Address);
  void CreateAndOpen(const std::string& Name, const std::string& Port, const std::string& Address);
  void RenameAndOpenExisting(const std::string& Name, const std::string& Port, const std::string& Address);
  void RenameAndThenCreate(const std::string& Name, const std::string& Port, const std::string& Address);
  // The new project, or none when the name cannot be a project's name.
  TProject* CreateProject(const std::string& Name, const std::string& Port, const std::string& Address);
  void OpenKnownProjectThatHasNoNetworks(const std::string& Name, const std::string& Port,
                                         const std::string& Address);
  void OpenKnownProjectThatHasANonMatchingLocalNetwork(const std::string& Name, const std::string& Port,
                                                       const std::string& Address);
  void OpenKnownNetworkForProject(const std::string& Name, TKelvoNetwork* Network);

  void OnScanDefaultInterface(TObject* Sender = nullptr);
  void IdentifyByDiscover(TObject* Sender = nullptr);

  void OnAddProject(TObject* Sender = nullptr);
  void OnImportProjects(TObject* Sender = nullptr);
  void OnExportProjects(TObject* Sender = nullptr);
  void OnCloseAllNetworks(TObject* Sender = nullptr);
  void OnRestoreProject(TObject* Sender = nullptr);

  static TUnitsNodeHooks& UnitsNodeHooks();

  bool ConnectAttempted = false;
  bool Connecting = false;
  bool Disconnecting = false;
  bool ScanRunning = false;

private:
  std::unique_ptr<TFlashObjectExpressionLink> FConnectedWatcher;
  bool FLoading = false;
  bool FServerLost = false;
};

// The hooks through which the main window makes and works installation nodes.
TSiteNodeHooks InstallationSiteNodeHooks();

// Registers the messages of the installation node once.
void RegisterInstallationNodeErrors();
