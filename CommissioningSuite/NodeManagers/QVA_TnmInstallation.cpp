#include "QVA_TnmInstallation.h"

#include "QVA_ServerLossToldByWork.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Commands/MarloCommand.h"
#include "MarloCommandConnectionNotices.h"
#include "MarloCommunicator.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_DialogService.h"
#include "QVA_Dialogs.h"
#include "QVA_Finally.h"
#include "QVA_ImportExportSeams.h"
#include "QVA_Log.h"
#include "QVA_LongAction.h"
#include "QVA_MainThread.h"
#include "QVA_NetworkStates.h"
#include "QVA_OpenDialogs.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_FlashController.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoInstallationConnection.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TMarloObject.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TProjectBackup.h"
#include "QVA_TProjectGUIAgent.h"
#include "QVA_TddSkerry.h"
#include "QVA_TfrmDiscoverProject.h"
#include "QVA_TfrmProject.h"
#include "QVA_TfrmScanDefaultInterface.h"
#include "QVA_TfrmSelectProject.h"
#include "QVA_TfrmSelectProjectAction.h"
#include "QVA_TnmNetwork.h"
#include "QVA_TnmProject.h"
#include "QVA_TSkerryErrors.h"

namespace {

constexpr const char* WelcomeHeading = "Welcome to Kelvo";

class TFlagScope {
public:
  explicit TFlagScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
};

void ShowPlainMessage(const std::string& Text) {
  TMessageBoxRequest box;
  box.Text = Text;
  box.Buttons = {mbOK};
  DialogService().MessageBox(box);
}

// True, after saying so, while an open dialog edits something of the site's
// projects: reading them again frees them under the dialog.
bool UnitDialogsHoldProjects(TKelvoInstallation* Installation) {
  if (!Installation || Installation->Projects->GetCount() == 0 || !ShowDialogUnder(Installation)) return false;
  ShowPlainMessage(ProjectsHeldByDialogsText);
  return true;
}

std::string Folded(const std::string& Text) { return LowerCase(Trim(Text)); }

constexpr int TransformRequiredStatus = 5;
constexpr int LocalNetworkNumber = 254;
constexpr const char* LocalNetworkTagName = "Local Network";
// Stopped projects release their interfaces; the server needs a moment
// before the same port can be asked again.
constexpr auto ScanSettleTime = std::chrono::milliseconds(500);
// Version-2 projects are converted by a part of the program this version
// does not have; the commands stay where users look for them.
constexpr const char* ImportNotAvailableText = "Importing version 2 projects is not available in this version";
constexpr const char* ExportNotAvailableText = "Exporting version 2 projects is not available in this version";

template <class T>
std::unique_ptr<T> MakeForm() {
  return std::unique_ptr<T>(amgSkerry() ? amgSkerry()->CreateForm<T>() : new T());
}

// The interface of a network found on a serial port (Port) or a network
// interface (Address).
void SetLocalInterface(TKelvoNetwork* Network, const std::string& Port, const std::string& Address) {
  TNetworkInterface* itf = Network->GetInterfaceObject();
  if (!itf) return;
  if (!Port.empty()) {
    itf->SetInterfaceType(nitSerial);
    itf->InterfaceAddress->SetAsString(Port);
  } else {
    itf->SetInterfaceType(nitKNI);
    itf->InterfaceAddress->SetAsString(Address);
  }
}

// A name read from the bus becomes a server command argument when its
// project is created; only what the project name dialog accepts may.
bool UsableProjectName(const std::string& Name) {
  if (Name.empty()) return false;
  for (char c : Name)
    if (!TfrmProject::AcceptsCharacter(c)) return false;
  return true;
}

class TNetworkAgentScope {
public:
  explicit TNetworkAgentScope(TKelvoNetwork* Network) : Agent(NewFlash<TKelvoNetworkMarloAgent>()) {
    Agent->AgentObject = Network;
  }
  ~TNetworkAgentScope() { Agent->Free(); }
  TNetworkAgentScope(const TNetworkAgentScope&) = delete;
  TNetworkAgentScope& operator=(const TNetworkAgentScope&) = delete;
  TKelvoNetworkMarloAgent* Agent;
};

// The site nodes that listen for their command connection made again.
std::map<TnmInstallation*, std::shared_ptr<void>>& MadeAgainListening() {
  static std::map<TnmInstallation*, std::shared_ptr<void>> listening;
  return listening;
}

// Runs Act once the main window is at rest: no long action, no modal
// window, no node at work (its hourglass) and no selection or expansion of
// the tree under way. What asked for it (a unit dialog's OK that connected
// the site again, the closing of a dialog) is still at work then, and a read
// run inside another node's work would free what that work holds. Nothing
// runs once the site node is gone or the site disconnected, nor after ten
// minutes without rest.
void WhenWindowAtRest(TnmInstallation* Site, std::function<void()> Act, int Tries = 0) {
  constexpr int Interval = 100;
  constexpr int MostTries = 10 * 60 * 1000 / Interval;
  QTimer::singleShot(Tries == 0 ? 0 : Interval, [Site, Act = std::move(Act), Tries]() mutable {
    if (!MadeAgainListening().count(Site) || !Site->InstallationIsConnected()) return;
    const TExplorerManager* explorer = Site->ExplorerManager;
    if (TLongAction::Current() || QApplication::activeModalWidget() ||
        (amgSkerry() && amgSkerry()->HourGlassCount > 0) || (explorer && (explorer->Suspended || explorer->Expanding))) {
      if (Tries < MostTries) WhenWindowAtRest(Site, std::move(Act), Tries + 1);
      return;
    }
    Act();
  });
}

// The node of the site's tree the user left selected when its server was
// lost, shown again as a click on it shows it: the loss emptied its list.
// Only while it is still selected.
void ShowSelectedNodeAgain(TnmInstallation* Site) {
  WhenWindowAtRest(Site, [Site] {
    TExplorerManager* explorer = Site->ExplorerManager;
    QTreeWidgetItem* selected = explorer && explorer->TreeView ? explorer->TreeView->currentItem() : nullptr;
    bool underSite = false;
    for (QTreeWidgetItem* n = selected ? selected->parent() : nullptr; n && !underSite; n = n->parent())
      underSite = n == Site->Node;
    if (underSite) explorer->TreeViewChange(nullptr, selected);
  });
}

// A node of the tree as it is found again once the site was read again: by
// the kind of its manager and how the server names its object (its text
// carries states and counts that the read may change).
std::string NodeKey(TExplorerManager* Explorer, QTreeWidgetItem* Node) {
  TNodeManager* manager = Explorer->NodeManagerOf(Node);
  TCustomFlashObject* object = manager ? manager->GetExplorerObject() : nullptr;
  if (!object) return {};
  auto* marlo = dynamic_cast<TMarloObject*>(object);
  return manager->ClassName() + " " + (marlo ? marlo->GetOIDAsMarloID() : object->InternalGetDefaultRepresentation());
}

std::vector<std::string> SelectedKeysUnder(TnmInstallation* Site) {
  TExplorerManager* explorer = Site->ExplorerManager;
  QTreeWidgetItem* n = explorer && explorer->TreeView ? explorer->TreeView->currentItem() : nullptr;
  std::vector<std::string> keys;
  for (; n && n != Site->Node; n = n->parent()) keys.insert(keys.begin(), NodeKey(explorer, n));
  return n ? keys : std::vector<std::string>{};
}

void SelectKeysAgain(TnmInstallation* Site, const std::vector<std::string>& Keys) {
  TExplorerManager* explorer = Site->ExplorerManager;
  QTreeWidgetItem* node = Site->Node;
  for (const std::string& key : Keys) {
    explorer->ExpandNode(node);
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < node->childCount() && !next; ++i)
      if (NodeKey(explorer, node->child(i)) == key) next = node->child(i);
    if (!next) break;
    node = next;
  }
  if (node != Site->Node) explorer->SelectNode(node);
}

void ReadSiteAgain(TnmInstallation* Site);

// The site was connected again while a unit dialog held its projects: once
// the last dialog under the site has gone the window follows by itself. The
// site is read again, at rest, and the node the user had selected is shown
// again, as read over the new connection.
void FollowOnceDialogsGone(TnmInstallation* Site) {
  DirectorGoneListeners()[Site] = [Site] {
    if (DialogUnder(Site->Installation())) return;
    DirectorGoneListeners().erase(Site);
    WhenWindowAtRest(Site, [Site] {
      TKelvoInstallation* installation = Site->Installation();
      // Connected by the user meanwhile, or held by a dialog opened since.
      if (!installation || installation->ProjectsLoaded || !Site->Node || !Site->ExplorerManager) return;
      const std::vector<std::string> selected = SelectedKeysUnder(Site);
      ReadSiteAgain(Site);
      if (installation->ProjectsLoaded && Site->Node) SelectKeysAgain(Site, selected);
    });
  };
}

// Reads the site again from its projects down, as a first connect does. A
// unit dialog that edits one of the projects keeps them: the nodes are then
// read again as they are opened, and the one selected at once; once the
// dialogs have gone the whole site is read again.
void ReadSiteAgain(TnmInstallation* Site) {
  TKelvoInstallation* installation = Site->Installation();
  if (!installation) return;
  for (int i = 0; i < installation->Projects->GetCount(); ++i)
    installation->Projects->GetItem(i)->NetworksLoaded = false;
  TExplorerManager* explorer = Site->ExplorerManager;
  QTreeWidgetItem* node = Site->Node;
  if (!node || !explorer || ShowDialogUnder(installation)) {
    installation->ProjectsLoaded = false;
    Site->UpdateNodeState();
    if (node && explorer && explorer->TreeView && explorer->TreeView->currentItem() == node)
      Site->OnNodeFocus();
    else if (node && explorer)
      ShowSelectedNodeAgain(Site);
    if (node && explorer) FollowOnceDialogsGone(Site);
    return;
  }
  // Selected first, so that no node about to go is the current one.
  if (node->treeWidget() && node->treeWidget()->currentItem() != node) explorer->SelectNode(node);
  explorer->ClearChildren(node);
  installation->Projects->Clear();
  installation->ProjectsLoaded = false;
  Site->UpdateNodeState();
  if (Site->LoadInstallation()) explorer->ExpandNode(node);
}

// The command connection was made again by the communicator itself: what a
// read cut short by it left unread is read again.
void ReadAgainWhatWasNotRead(TnmInstallation* Site) {
  TKelvoInstallation* installation = Site->Installation();
  if (!installation || installation->ProjectsLoaded || !Site->ConnectAttempted || !Site->InstallationIsConnected())
    return;
  ReadSiteAgain(Site);
}

// Queued, so that it runs once the command that met the loss has ended and
// said so; by then the node may be gone.
void QueueReadAgain(TnmInstallation* Site) {
  TMainThread::Instance().Queue([Site] {
    if (MadeAgainListening().count(Site)) ReadAgainWhatWasNotRead(Site);
  });
}

// The site nodes asked to read again while they were reading their projects.
std::set<TnmInstallation*>& ReadAgainAfterLoad() {
  static std::set<TnmInstallation*> sites;
  return sites;
}


}  // namespace

TnmInstallation::TnmInstallation() {
  AddListViewHeaderInfo("Installation", 200);
  AddListViewHeaderInfo("Detail", 200);
  Heading = WelcomeHeading;
  UseHTML = true;
  RendererName = "IntroductionToKelvo";
  AllowInsert = true;
  InsertCaption = "Add Project";
  PrintCaption = "Print Records";
  AllowPrint = false;
  ShowPrint = false;
  AllowDelete = false;
  FConnectedWatcher = std::make_unique<TFlashObjectExpressionLink>();
}

namespace {
TServerLossToldByWork*& InnermostLossTeller() {
  static TServerLossToldByWork* innermost = nullptr;
  return innermost;
}
}  // namespace

TServerLossToldByWork::TServerLossToldByWork() : FOuter(InnermostLossTeller()) { InnermostLossTeller() = this; }
TServerLossToldByWork::~TServerLossToldByWork() { InnermostLossTeller() = FOuter; }
bool TServerLossToldByWork::Held() { return InnermostLossTeller() != nullptr; }
void TServerLossToldByWork::TakeLoss() {
  if (TServerLossToldByWork* work = InnermostLossTeller()) work->FLost = true;
}
bool TServerLossToldByWork::LossTaken() { return InnermostLossTeller() && InnermostLossTeller()->FLost; }

TnmInstallation::~TnmInstallation() {
  DirectorGoneListeners().erase(this);
  ReadAgainAfterLoad().erase(this);
  MadeAgainListening().erase(this);
  if (FConnectedWatcher) FConnectedWatcher->SetActive(false);
}

void TnmInstallation::OnObjectAssigned() {
  FConnectedWatcher->SetActive(false);
  TMarloCommunicator* communicator = Communicator();
  if (!communicator) return;
  TnmInstallation* self = this;
  MadeAgainListening()[this] = ListenCommandConnectionMadeAgain(communicator, [self] { QueueReadAgain(self); });
  FConnectedWatcher->SetFlashObject(communicator);
  FConnectedWatcher->SetExpression("Connected");
  FConnectedWatcher->SetOnExpressionChange(
      [this](TObject*, TFlashElement*, const std::string& Value) { HandleMarloConnectedChange(Value); });
  FConnectedWatcher->SetActive(true);
}

void TnmInstallation::HandleMarloConnectedChange(const std::string& Value) {
  TKelvoInstallationConnection* connection = Connection();
  if (ConnectAttempted && LowerCase(Value) == "false" && (!connection || !connection->Rejected) && !Connecting &&
      !Disconnecting) {
    // Marked before the message: a connect made while it is up finds the
    // site lost and reads it again.
    FServerLost = true;
    if (ExplorerManager) {
      ExplorerManager->ClearListView();
      ExplorerManager->ClearToolbarItems(false);
      // Only the pane of the lost site's content is locked: the menus and
      // the tree stay usable, so the user can reconnect (Ctrl+L), open
      // another site or leave.
      if (ExplorerManager->DirectorPanel) ExplorerManager->DirectorPanel->setEnabled(false);
    }
    UpdateNodeState();
    if (TServerLossToldByWork::Held())
      TServerLossToldByWork::TakeLoss();
    else
      QVAError(3029);
    return;
  }
  if (FServerLost && LowerCase(Value) == "true") {
    FServerLost = false;
    if (ExplorerManager && ExplorerManager->DirectorPanel) ExplorerManager->DirectorPanel->setEnabled(true);
    // What the server holds may have changed while it was away, and what
    // the tree shows was read from a server that is gone.
    ReadSiteAgain(this);
    return;
  }
  UpdateNodeState();
}

TKelvoInstallation* TnmInstallation::Installation() const {
  return dynamic_cast<TKelvoInstallation*>(GetExplorerObject());
}

TKelvoInstallationConnection* TnmInstallation::Connection() const {
  TKelvoInstallation* installation = Installation();
  return installation && amgSkerry() ? amgSkerry()->GetInstallationConnection(installation) : nullptr;
}

TMarloCommunicator* TnmInstallation::Communicator() const {
  TKelvoInstallation* installation = Installation();
  auto* workspace = installation ? dynamic_cast<TMarloWorkSpace*>(installation->GetWorkSpace()) : nullptr;
  return workspace ? workspace->Communicator.get() : nullptr;
}

bool TnmInstallation::InstallationIsConnected() const {
  if (TKelvoInstallationConnection* connection = Connection()) return connection->GetConnected();
  TMarloCommunicator* communicator = Communicator();
  return communicator && communicator->GetConnected();
}

void TnmInstallation::UpdateNode() { UpdateNodeState(); }

void TnmInstallation::UpdateNodeState() {
  if (!Node) return;
  if (!InstallationIsConnected()) {
    std::vector<QTreeWidgetItem*> pending{Node};
    while (!pending.empty()) {
      QTreeWidgetItem* n = pending.back();
      pending.pop_back();
      n->setExpanded(false);
      for (int i = 0; i < n->childCount(); ++i) pending.push_back(n->child(i));
    }
    Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    Node->setData(0, Qt::UserRole + 1, ImageFactory().FindImageIndex("TreeNodes", "netbroke"));
    if (ConnectAttempted) Node->setText(0, "Kelvo Projects (disconnected)");
    return;
  }
  Node->setData(0, Qt::UserRole + 1, ImageFactory().FindImageIndex("TreeNodes", "terminal16"));
  Node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  Node->setText(0, "Kelvo Projects");
}

void TnmInstallation::ConnectInstallation() {
  // Connected again without the window following (a read cut short, a unit
  // dialog that held the projects): connecting is reading the site again.
  if (TKelvoInstallation* installation = Installation();
      installation && !installation->ProjectsLoaded && !FLoading && ConnectAttempted && InstallationIsConnected()) {
    ReadSiteAgain(this);
    return;
  }
  // A connection lost before the site was connected here (under the first
  // read of its projects) is no loss the site followed: once it is made
  // again, what that read left unread is read.
  const bool lostUnfollowed = !InstallationIsConnected() && !FServerLost;
  ConnectAttempted = true;
  {
    TFlagScope connecting(Connecting);
    try {
      if (TKelvoInstallationConnection* connection = Connection()) connection->Connect();
    } catch (const EMarloServerException& E) {
      ShowPlainMessage(E.what());
    } catch (const EMarloCommand& E) {
      // A server that took the connection and then said nothing.
      if (!ReportServerNotAnswering(E)) ShowPlainMessage(E.what());
    }
  }
  UpdateNodeState();
  if (lostUnfollowed) ReadAgainWhatWasNotRead(this);
}

void TnmInstallation::DisconnectInstallation() {
  if (Node && ExplorerManager) ExplorerManager->SelectNode(Node);
  {
    TFlagScope disconnecting(Disconnecting);
    if (TKelvoInstallation* installation = Installation()) {
      for (int i = 0; i < installation->Projects->GetCount(); ++i)
        installation->Projects->GetItem(i)->NetworksLoaded = false;
      // Read again after a reconnect.
      installation->ProjectsLoaded = false;
    }
    try {
      if (TKelvoInstallationConnection* connection = Connection()) connection->Disconnect();
    } catch (const EMarloServerException& E) {
      ShowPlainMessage(E.what());
    }
  }
  // The pane a lost server locked belongs to the site that goes now: the
  // next site starts with it usable.
  if (FServerLost) {
    FServerLost = false;
    if (ExplorerManager && ExplorerManager->DirectorPanel) ExplorerManager->DirectorPanel->setEnabled(true);
  }
  UpdateNodeState();
  if (Node && ExplorerManager) ExplorerManager->DeleteNode(Node);
}

// File > Disconnect. A site that lost its server is disconnected too, never
// connected again behind the user's back: otherwise the site would stay in
// the tree and the next Connect would be refused as a second site.
void TnmInstallation::OnConnectionOption() {
  if (InstallationIsConnected() || ConnectAttempted)
    DisconnectInstallation();
  else
    ConnectInstallation();
}

void TnmInstallation::CrackedOnNodeExpand() {
  bool allow = true;
  OnNodeExpand(allow);
}

bool TnmInstallation::LoadInstallation() {
  TKelvoInstallation* installation = Installation();
  if (!installation) return false;
  if (installation->ProjectsLoaded) return true;
  // A focus run from inside the load below finds the load under way; a read
  // again asked for meanwhile (the connection made again under the load)
  // comes once it is over.
  if (FLoading) {
    ReadAgainAfterLoad().insert(this);
    return false;
  }
  if (UnitDialogsHoldProjects(Installation())) return false;
  TFlagScope loading(FLoading);
  TFinally readAgain{[this] {
    if (ReadAgainAfterLoad().erase(this) > 0) QueueReadAgain(this);
  }};
  try {
    installation->StorageLoad({"Projects"});
    installation->StorageLoad({"InstallationLoadHostAttributes"});
  } catch (const EMarloServerException& E) {
    ShowPlainMessage(E.what());
    return false;
  } catch (const EThreadedSocketException& E) {
    // The connection closed under the read: said as such; a connection made
    // again reads the projects again.
    ReportServerNotAnswering(E);
    return false;
  } catch (const EMarloCommand& E) {
    if (!ReportServerNotAnswering(E)) ShowPlainMessage(E.what());
    return false;
  }
  // The server can leave the list unread without failing; focusing again
  // would only load again, so that case is answered as a failed load.
  if (!installation->ProjectsLoaded) return false;
  if (!installation->SkippedProjects.empty()) {
    std::string text;
    for (const std::string& line : installation->SkippedProjects) text += (text.empty() ? "" : "\n") + line;
    ShowPlainMessage(text);
  }
  OnNodeFocus();
  SetHeading(WelcomeHeading);
  return true;
}

void TnmInstallation::OnNodeFocus() {
  TNodeManager::OnNodeFocus();
  if (!LoadInstallation() && Node) Node->setExpanded(false);
  if (ExplorerManager) ExplorerManager->SetHeading(WelcomeHeading);
}

void TnmInstallation::LoadInstallationCatalog() {
  TKelvoInstallation* installation = Installation();
  if (!installation || !installation->GetUnitCatalog()) return;
  installation->GetUnitCatalog()->LoadFromMarlo();
}

void TnmInstallation::OnNodeExpand(bool& Allow) {
  THourGlassScope hourGlass;
  TKelvoInstallation* installation = Installation();
  if (!installation) {
    Allow = false;
    return;
  }
  if (installation->ProjectsLoaded) {
    LoadInstallation();
    // A server without a unit catalogue still lists its projects.
    try {
      LoadInstallationCatalog();
    } catch (const EMarloCommand& E) {
      if (!ReportServerNotAnswering(E)) ShowPlainMessage(E.what());
    }
  }
  if (Allow && Node && ExplorerManager) {
    ExplorerManager->ClearChildren(Node);
    for (int i = 0; i < installation->Projects->GetCount(); ++i)
      ExplorerManager->AddNode(Node, installation->Projects->GetItem(i), new TnmProject());
  }
  if (ExplorerManager) ExplorerManager->SetHeading(WelcomeHeading);
}

void TnmInstallation::RefreshProjectsTree() {
  TKelvoInstallation* installation = Installation();
  if (!installation) return;
  if (Node && ExplorerManager && Node->treeWidget() && Node->treeWidget()->currentItem() != Node)
    ExplorerManager->SelectNode(Node);
  if (UnitDialogsHoldProjects(Installation())) return;
  if (Node && ExplorerManager) ExplorerManager->ClearChildren(Node);
  installation->Projects->Clear();
  installation->ProjectsLoaded = false;
  LoadInstallation();
  CrackedOnNodeExpand();
}

TnmProject* TnmInstallation::AddProjectNode(TProject* Project) {
  if (!Node || !ExplorerManager || !Project) return nullptr;
  auto* manager = new TnmProject();
  if (!ExplorerManager->AddNode(Node, Project, manager)) {
    delete manager;
    return nullptr;
  }
  return manager;
}

TProject* TnmInstallation::GetProjectForProjectName(const std::string& Name) {
  if (!Node || !ExplorerManager) return nullptr;
  for (int i = 0; i < Node->childCount(); ++i) {
    QTreeWidgetItem* child = Node->child(i);
    auto* project = dynamic_cast<TProject*>(ExplorerManager->NodeManagerOf(child)
                                                ? ExplorerManager->NodeManagerOf(child)->GetExplorerObject()
                                                : nullptr);
    if (!project || Folded(project->TagName->GetAsString()) != Folded(Name)) continue;
    ExplorerManager->SelectNode(child);
    if (static_cast<int>(project->Status) == TransformRequiredStatus) return nullptr;
    ExplorerManager->ExpandNode(child);
    return project;
  }
  return nullptr;
}

TnmProject* TnmInstallation::GetProjectNodeForProjectName(const std::string& Name) {
  TnmProject* found = nullptr;
  if (!Node || !ExplorerManager) return nullptr;
  for (int i = 0; i < Node->childCount(); ++i) {
    auto* manager = dynamic_cast<TnmProject*>(ExplorerManager->NodeManagerOf(Node->child(i)));
    TProject* project = manager ? manager->GetProject() : nullptr;
    if (project && Folded(project->TagName->GetAsString()) == Folded(Name)) found = manager;
  }
  return found;
}

void TnmInstallation::ValidateBasicProjectExists() {
  TKelvoInstallation* installation = Installation();
  if (!installation || GetProjectForProjectName("BASIC")) return;
  TProject* project = installation->Projects->Add();
  project->TagName->SetAsString("BASIC");
  project->Address->SetAsString("BASIC");
  project->StorageSave({"ProjectCreate"});
  project->StorageLoad({"SetActive"});
  TKelvoNetwork* network = project->Networks->Add(project->GetFirstAvailableNetworkNumber());
  if (TNetworkInterface* itf = network->GetInterfaceObject()) {
    itf->SetInterfaceType(nitSerial);
    itf->InterfaceAddress->SetAsString(SkerryPreferences().DefaultCOMPort->GetValue());
  }
  network->TagName->SetAsString("LOCALNETWORK");
  network->StorageSave({"GenerateAddress", "CreateNetwork"});
  network->StorageLoad({"NETLOADDB"});
  network->StorageSave({"NetworkNoSync"});
  project->StorageSave({"ProjectSave"});
  AddProjectNode(project);
}

TUnitsNodeHooks& TnmInstallation::UnitsNodeHooks() {
  static TUnitsNodeHooks hooks;
  return hooks;
}

void TnmInstallation::StopProjects() {
  TKelvoInstallation* installation = Installation();
  if (!installation) return;
  for (int i = 0; i < installation->Projects->GetCount(); ++i)
    installation->Projects->GetItem(i)->StorageLoad({"ProjectStop"});
}

void TnmInstallation::OpenProject(const std::string& Name, const std::string& Port, const std::string& Address) {
  TKelvoInstallation* installation = Installation();
  if (!installation) return;
  // The port or address ends up in the network's interface and in the
  // commands that open it.
  const bool serial = !Port.empty();
  if (serial ? !IsValidPortName(Port) : !IsValidKNIAddress(Address)) {
    ShowPlainMessage("The interface \"" + (serial ? Port : Address) +
                     "\" is not a valid serial port or KNI address");
    return;
  }
  const std::string name = Trim(Name);
  bool known = false;
  for (int i = 0; i < installation->Projects->GetCount() && !known; ++i)
    known = Folded(installation->Projects->GetItem(i)->TagName->GetAsString()) == Folded(name);
  auto form = MakeForm<TfrmSelectProjectAction>();
  form->SetProjectName(name);
  form->CanSelectFromList = installation->Projects->GetCount() > 0;
  form->SetMode(!known);
  if (form->exec() != QDialog::Accepted) return;
  const bool newProject = form->Mode;
  const int action = form->ProjectAction;
  form.reset();
  switch (action) {
    case TfrmSelectProjectAction::paOpen:
      if (newProject)
        CreateAndOpen(name, Port, Address);
      else
        NewOpenKnownProject(name, Port, Address);
      break;
    case TfrmSelectProjectAction::paSelectFromList:
      RenameAndOpenExisting(name, Port, Address);
      break;
    case TfrmSelectProjectAction::paCreateDifferent:
      RenameAndThenCreate(name, Port, Address);
      break;
    default:
      break;
  }
}

void TnmInstallation::NewOpenKnownProject(const std::string& Name, const std::string& Port,
                                          const std::string& Address) {
  const std::string key = Port.empty() ? Address : Port;
  TProject* project = GetProjectForProjectName(Name);
  if (!project) return;
  if (TKelvoNetwork* matching = project->Networks->FindMatchingNetwork(key))
    OpenKnownNetworkForProject(Name, matching);
  else if (project->Networks->GetFirstDirectConnectNetwork())
    OpenKnownProjectThatHasANonMatchingLocalNetwork(Name, Port, Address);
  else
    OpenKnownProjectThatHasNoNetworks(Name, Port, Address);
}

void TnmInstallation::CreateAndOpen(const std::string& Name, const std::string& Port, const std::string& Address) {
  if (!CreateProject(Name, Port, Address)) return;
  NewOpenKnownProject(Name, Port, Address);
}

void TnmInstallation::RenameAndOpenExisting(const std::string&, const std::string& Port,
                                            const std::string& Address) {
  auto form = MakeForm<TfrmSelectProject>();
  form->SetInstallation(Installation());
  if (form->exec() != QDialog::Accepted) return;
  const std::string selected = form->SelectedProject;
  form.reset();
  if (!selected.empty()) NewOpenKnownProject(selected, Port, Address);
}

void TnmInstallation::RenameAndThenCreate(const std::string&, const std::string& Port, const std::string& Address) {
  TKelvoInstallation* installation = Installation();
  if (!installation || !Node || !ExplorerManager) return;
  THourGlassScope hourGlass;
  TProjectGUIAgent agent;
  TProject* project = agent.AddProject(installation);
  if (project && Node->isExpanded()) {
    TKelvoNetwork* network = project->Networks->Add(project->GetFirstAvailableNetworkNumber());
    SetLocalInterface(network, Port, Address);
    network->TagName->SetAsString(LocalNetworkTagName);
    network->StorageSave({"GenerateAddress", "CreateNetwork"});
    network->StorageLoad({"NETLOADDB"});
    network->StorageSave({"NetworkNoSync"});
    network->SetMaintainState(true);
    AddProjectNode(project);
    NewOpenKnownProject(project->TagName->GetAsString(), Port, Address);
  }
  ExplorerManager->ExpandNode(Node);
}

TProject* TnmInstallation::CreateProject(const std::string& Name, const std::string& Port,
                                         const std::string& Address) {
  TKelvoInstallation* installation = Installation();
  if (!installation) return nullptr;
  const std::string name = Trim(Name);
  if (!UsableProjectName(name)) {
    ShowPlainMessage("The network's project name \"" + name + "\" cannot be used as a project name");
    return nullptr;
  }
  TProject* project = installation->Projects->Add();
  project->TagName->SetAsString(name);
  project->Address->SetAsString(name);
  try {
    project->StorageSave({"ProjectCreate"});
  } catch (...) {
    // A project the server did not create must not stay in the model.
    project->Free();
    throw;
  }
  project->StorageLoad({"SetActive"});
  TKelvoNetwork* network = project->Networks->Add(LocalNetworkNumber);
  SetLocalInterface(network, Port, Address);
  network->TagName->SetAsString(LocalNetworkTagName);
  network->StorageSave({"GenerateAddress", "CreateNetwork"});
  project->StorageSave({"ProjectSave"});
  project->StorageLoad({"SetActive", "SetActive", "ProjectLoad", "NetLoadDB"});
  network->StorageSave({"NetworkNoSync"});
  project->StorageLoad({"ProjectStart"});
  network->StorageSave({"NetworkSave"});
  if (TnmProject* manager = AddProjectNode(project)) {
    QTreeWidgetItem* node = manager->Node;
    ExplorerManager->ExpandNode(node);
    ExplorerManager->SelectNode(node);
  }
  return project;
}

void TnmInstallation::OpenKnownProjectThatHasNoNetworks(const std::string& Name, const std::string& Port,
                                                        const std::string& Address) {
  TnmProject* projectNode = GetProjectNodeForProjectName(Name);
  TProject* project = projectNode ? projectNode->GetProject() : nullptr;
  if (!project || !ExplorerManager) return;
  QTreeWidgetItem* node = projectNode->Node;
  TKelvoNetwork* network = project->Networks->Add(LocalNetworkNumber);
  network->TagName->SetAsString(LocalNetworkTagName);
  SetLocalInterface(network, Port, Address);
  network->StorageSave({"CreateNetwork"});
  network->StorageLoad({"NETLOADDB"});
  network->StorageSave({"NetworkNoSync"});
  ExplorerManager->SelectNode(node);
  ExplorerManager->AddNode(node, network, new TnmNetwork());
  OpenKnownNetworkForProject(Name, network);
}

void TnmInstallation::OpenKnownProjectThatHasANonMatchingLocalNetwork(const std::string& Name,
                                                                      const std::string& Port,
                                                                      const std::string& Address) {
  TnmProject* projectNode = GetProjectNodeForProjectName(Name);
  TProject* project = projectNode ? projectNode->GetProject() : nullptr;
  if (!project || !ExplorerManager) return;
  ExplorerManager->SelectNode(projectNode->Node);
  ExplorerManager->ExpandNode(projectNode->Node);
  TKelvoNetwork* network = project->Networks->GetFirstDirectConnectNetwork();
  if (!network) return;
  SetLocalInterface(network, Port, Address);
  if (TNetworkInterface* itf = network->GetInterfaceObject()) itf->StorageSave();
  project->StorageSave({"ProjectSave"});
  network->StorageLoad({"NETLOADDB"});
  network->StorageSave({"NetworkNoSync"});
  {
    // The server still runs the network on its old interface: it is
    // dropped and read back from the database with the new one.
    TNetworkAgentScope scope(network);
    scope.Agent->NetworkDelete();
    scope.Agent->NetLoadDB();
  }
  OpenKnownNetworkForProject(Name, network);
}

void TnmInstallation::OpenKnownNetworkForProject(const std::string& Name, TKelvoNetwork* Network) {
  if (!ExplorerManager || !Network) return;
  TnmProject* projectNode = GetProjectNodeForProjectName(Name);
  QTreeWidgetItem* networkNode = nullptr;
  if (projectNode && projectNode->Node)
    for (int i = 0; i < projectNode->Node->childCount() && !networkNode; ++i) {
      auto* m = dynamic_cast<TnmNetwork*>(ExplorerManager->NodeManagerOf(projectNode->Node->child(i)));
      if (m && m->GetNetwork() == Network) networkNode = m->Node;
    }
  if (!networkNode) {
    ShowPlainMessage(projectNode ? projectNode->ClassName() : std::string("nil"));
    ShowPlainMessage(Network->ClassName());
    return;
  }
  ExplorerManager->ExpandNode(networkNode);
  ExplorerManager->SelectNode(networkNode);
  if (auto* networkManager = dynamic_cast<TnmNetwork*>(ExplorerManager->NodeManagerOf(networkNode)))
    networkManager->OnOpenNetwork();
  const TUnitsNodeHooks& hooks = UnitsNodeHooks();
  QTreeWidgetItem* unitsNode = networkNode->childCount() > 1 ? networkNode->child(1) : nullptr;
  TNodeManager* units = unitsNode ? ExplorerManager->NodeManagerOf(unitsNode) : nullptr;
  if (units && hooks.IsUnitsNode && hooks.IsUnitsNode(units)) {
    if (hooks.SuppressPhysicalBootstrap) hooks.SuppressPhysicalBootstrap(units);
    ExplorerManager->SelectNode(unitsNode);
    if (hooks.ScanPhysicalNetwork && ExplorerManager->NodeManagerOf(unitsNode) == units)
      hooks.ScanPhysicalNetwork(units);
  }
  try {
    Network->StorageSave({"UpdateNetProjectName"});
  } catch (const std::exception&) {
    QVAError(3032);
  }
}

void TnmInstallation::RefreshProjectStates() {
  TKelvoInstallation* installation = Installation();
  if (!installation || !InstallationIsConnected()) return;
  try {
    RefreshNetworkStates(installation);
  } catch (const EMarloServerException& E) {
    // The texts stay as they were; the next focus reads them again.
    TZippedLog& log = LogManager().GetLog();
    if (log.GetActive()) log.Add(std::string("Network states not read again: ") + E.what());
  } catch (const EMarloCommand& E) {
    TZippedLog& log = LogManager().GetLog();
    if (log.GetActive()) log.Add(std::string("Network states not read again: ") + E.what());
  } catch (const EThreadedSocketException&) {
    // A lost connection: the connection's own watch tells the user.
    LogCaughtException("Network states not read again");
  }
  if (!Node || !ExplorerManager) return;
  for (int i = 0; i < Node->childCount(); ++i)
    if (TNodeManager* child = ExplorerManager->NodeManagerOf(Node->child(i))) child->UpdateNode();
}

namespace {

// Whatever way a scan or discovery ends, the projects' state texts follow
// the server afterwards: it stopped every project on the way in.
class TProjectStatesRefresh {
public:
  explicit TProjectStatesRefresh(TnmInstallation* Node) : FNode(Node) {}
  ~TProjectStatesRefresh() {
    try {
      FNode->RefreshProjectStates();
    } catch (...) {
      ReportCaughtExceptionLater("Reading the projects' states after a scan");
    }
  }
  TProjectStatesRefresh(const TProjectStatesRefresh&) = delete;
  TProjectStatesRefresh& operator=(const TProjectStatesRefresh&) = delete;

private:
  TnmInstallation* FNode;
};

}  // namespace

void TnmInstallation::OnScanDefaultInterface(TObject*) {
  // The scan dialog runs an event loop, in which F2 can come again.
  if (ScanRunning) return;
  TFlagScope running(ScanRunning);
  TProjectStatesRefresh refresh(this);
  {
    THourGlassScope hourGlass;
    StopProjects();
    std::this_thread::sleep_for(ScanSettleTime);
  }
  const TSkerryPreferences& preferences = SkerryPreferences();
  if (preferences.DefaultInterfaceType->GetValue().empty()) preferences.DefaultInterfaceType->SetValue("serial");
  if (preferences.DefaultCOMPort->GetValue().empty()) preferences.DefaultCOMPort->SetValue("COM1");
  auto form = MakeForm<TfrmScanDefaultInterface>();
  form->SetMarlo(Communicator());
  if (preferences.DefaultInterfaceType->GetValue().find("KNI") != std::string::npos) {
    form->SetInterfaceAddress(preferences.DefaultKNIAddress->GetValue());
    form->SetInterfaceType("KNI");
  } else {
    form->SetInterfaceAddress(preferences.DefaultCOMPort->GetValue());
    form->SetInterfaceType("serial");
  }
  if (form->exec() != QDialog::Accepted) return;
  const std::string type = form->InterfaceType;
  const std::string address = form->InterfaceAddress;
  const std::string name = form->ProjectName;
  form.reset();
  if (type == "KNI")
    OpenProject(name, std::string(), address);
  else if (type == "serial")
    OpenProject(name, address, std::string());
}

void TnmInstallation::IdentifyByDiscover(TObject*) {
  TProjectStatesRefresh refresh(this);
  {
    THourGlassScope hourGlass;
    StopProjects();
  }
  auto form = MakeForm<TfrmDiscoverProject>();
  form->SetMarlo(Communicator());
  form->exec();
  if (!form->ProjectSelected) return;
  const std::string name = form->ProjectName;
  const std::string port = form->SerialPort;
  const std::string address = form->KNIAddress;
  form.reset();
  OpenProject(name, port, address);
}

void TnmInstallation::OnKeyDown(TObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
  TNodeManager::OnKeyDown(Sender, Key, Shift);
  if (Key == Qt::Key_F2) OnScanDefaultInterface(Sender);
}

void TnmInstallation::OnImportProjects(TObject*) {
  if (!ImportExportSeams().ImportProjects) return ShowPlainMessage(ImportNotAvailableText);
  if (ImportExportSeams().ImportProjects(Installation(), ExplorerManager)) RefreshProjectsTree();
}

void TnmInstallation::OnExportProjects(TObject*) {
  if (!ImportExportSeams().ExportProjects) return ShowPlainMessage(ExportNotAvailableText);
  ImportExportSeams().ExportProjects(Installation());
}

void TnmInstallation::OnInsert(TObject* Sender) {
  TNodeManager::OnInsert(Sender);
  OnAddProject(Sender);
}

void TnmInstallation::OnPrint(TObject* Sender) {
  TNodeManager::OnPrint(Sender);
  ShowPlainMessage("Installation Print not implemented");
}

void TnmInstallation::OnAddProject(TObject*) {
  TKelvoInstallation* installation = Installation();
  if (!installation || !Node || !ExplorerManager) return;
  THourGlassScope hourGlass;
  TProjectGUIAgent agent;
  TProject* project = agent.AddProject(installation);
  if (!project) return;
  if (!Node->isExpanded()) {
    // Expanding lists every project, the new one included.
    ExplorerManager->ExpandNode(Node);
    return;
  }
  TnmProject* manager = AddProjectNode(project);
  if (!manager) return;
  QTreeWidgetItem* node = manager->Node;
  ExplorerManager->ExpandNode(node);
  ExplorerManager->SelectNode(node);
  if (QVAError(3028) == 1 && ExplorerManager->NodeManagerOf(node) == manager) manager->OnAddNetwork();
}

void TnmInstallation::OnCloseAllNetworks(TObject*) {
  THourGlassScope hourGlass;
  if (TKelvoInstallation* installation = Installation()) installation->CloseAllNetworks();
}

void TnmInstallation::OnRestoreProject(TObject*) {
  TKelvoInstallation* installation = Installation();
  if (!installation) return;
  TProjectRestore(installation).Execute([this] { RefreshProjectsTree(); });
}

void TnmInstallation::SetPopup(QMenu* Popup) {
  TNodeManager::SetPopup(Popup);
  if (!Popup || !InstallationIsConnected() || (amgSkerry() && amgSkerry()->BasicMode)) return;
  using M = TExplorerManager;
  auto image = [](const char* Name) { return ImageFactory().FindImageIndex("BrowserIcons", Name); };
  M::AddPopupItem(Popup, "&Scan Network...", true, QKeySequence(Qt::Key_F2),
                  "Connect to the Kelvo Network on the default Interface", image("IdentifyProject"),
                  [this](TObject* S) { OnScanDefaultInterface(S); });
  M::AddPopupItem(Popup, "Searc&h for Networks...", true, QKeySequence(),
                  "Scan all interfaces for Kelvo Networks, Serial and/or HIF", image("IdentifyProject"),
                  [this](TObject* S) { IdentifyByDiscover(S); });
  M::AddPopupItem(Popup, "&Import Projects...", true, QKeySequence(), "Import a project from V2", image("Import"),
                  [this](TObject* S) { OnImportProjects(S); });
  M::AddPopupItem(Popup, "&Export Projects...", true, QKeySequence(), "Export a project to V2", image("Export"),
                  [this](TObject* S) { OnExportProjects(S); });
  M::AddPopupItem(Popup, "-", true, QKeySequence(), std::string(), -1, nullptr);
  M::AddPopupItem(Popup, "&Close All Networks", true, QKeySequence(), "Close All Networks in All Projects",
                  image("CloseNetwork"), [this](TObject* S) { OnCloseAllNetworks(S); });
  M::AddPopupItem(Popup, "&Restore Project", true, QKeySequence(), "Restore Project", image("ProjectRestore"),
                  [this](TObject* S) { OnRestoreProject(S); });
}

TSiteNodeHooks InstallationSiteNodeHooks() {
  TSiteNodeHooks hooks;
  hooks.MakeNodeManager = [] { return static_cast<TNodeManager*>(new TnmInstallation()); };
  hooks.ConnectInstallation = [](TNodeManager* M) {
    if (auto* n = dynamic_cast<TnmInstallation*>(M)) n->ConnectInstallation_External();
  };
  hooks.AddProject = [](TNodeManager* M) {
    if (auto* n = dynamic_cast<TnmInstallation*>(M)) n->OnAddProject();
  };
  hooks.ValidateBasicProjectExists = [](TNodeManager* M) {
    if (auto* n = dynamic_cast<TnmInstallation*>(M)) n->ValidateBasicProjectExists();
  };
  hooks.ConnectionOption = [](TNodeManager* M) {
    if (auto* n = dynamic_cast<TnmInstallation*>(M)) n->OnConnectionOption();
  };
  return hooks;
}

void RegisterInstallationNodeErrors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  TErrorManager& m = ErrorManager();
  auto add = [&](int Number, TMsgDlgType Kind, const char* Text, std::vector<std::string> Buttons) {
    if (m.GetErrorByNumber(Number, false)) return;
    m.RegisterError(Number, Number, Text, false, -1, -1, Buttons.empty() ? std::vector<std::string>{""} : Buttons,
                    Kind);
  };
  add(3023, mtConfirmation, "Do you want to Nominate a HIF/KNI or Automatically Scan for available Intefaces?",
      {"Nominate", "Scan", "Cancel"});
  add(3024, mtConfirmation, "The selected Project does not exist, create or import?", {"Create", "Cancel"});
  add(3025, mtConfirmation, "What type of interface do you want to connect to", {"HIF/Serial", "KNI/IP", "Cancel"});
  add(3026, mtConfirmation,
      "Do you want to:\nOpen the Project\nChange the Network Project Name to another Project that already exists\n"
      "Change the Network Project Name then create a new Project for it\nCancel, do nothing",
      {"Open", "Rename", "Create", "Cancel"});
  add(3028, mtConfirmation, "Do you want to add a Network to the new Project?", {"Yes", "No"});
  add(3029, mtError, "Server disconnection detected", {});
  if (TQVAError* lost = m.GetErrorByNumber(3029, false); lost && lost->ExtraLines.Count() == 0)
    lost->ExtraLines.Add(
        "The site is shown disconnected. Once the Marlo server runs again, connect with File > Connect to Local "
        "Project Repository (Ctrl+L); the site is then read again.");
  add(3032, mtError, "An attempt to set the project name on the Network failed", {});
  add(13033, mtError, "Nominated project has no networks", {});
  RegisterProjectBackupErrors();
}
