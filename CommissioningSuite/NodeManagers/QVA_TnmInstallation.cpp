#include "QVA_TnmInstallation.h"

#include <QKeySequence>
#include <QMenu>
#include <QTreeWidgetItem>
#include <vector>

#include "Commands/MarloCommand.h"
#include "MarloCommunicator.h"
#include "QVA_DialogService.h"
#include "QVA_Dialogs.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoInstallationConnection.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TProjectBackup.h"
#include "QVA_TProjectGUIAgent.h"
#include "QVA_TddSkerry.h"
#include "QVA_TnmProject.h"

namespace {

constexpr const char* WelcomeHeading = "Welcome to Kelvo";
constexpr int DisconnectedImageIndex = 15;

class THourGlass {
public:
  THourGlass() {
    if (amgSkerry()) amgSkerry()->AddHourGlass();
  }
  ~THourGlass() {
    if (amgSkerry()) amgSkerry()->RemoveHourGlass();
  }
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;
};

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

std::string Folded(const std::string& Text) { return LowerCase(Trim(Text)); }

}  // namespace

TnmInstallation::TnmInstallation() {
  RegisterInstallationNodeErrors();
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
    Node->setData(0, Qt::UserRole + 1, DisconnectedImageIndex);
    return;
  }
  Node->setData(0, Qt::UserRole + 1, ImageFactory().FindImageIndex("TreeNodes", "terminal16"));
  Node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  Node->setText(0, "Kelvo Projects");
}

void TnmInstallation::ConnectInstallation() {
  ConnectAttempted = true;
  {
    TFlagScope connecting(Connecting);
    try {
      if (TKelvoInstallationConnection* connection = Connection()) connection->Connect();
    } catch (const EMarloServerException& E) {
      ShowPlainMessage(E.what());
    }
  }
  UpdateNodeState();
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
  UpdateNodeState();
  if (Node && ExplorerManager) ExplorerManager->DeleteNode(Node);
}

void TnmInstallation::OnConnectionOption() {
  if (InstallationIsConnected())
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
  // A focus run from inside the load below finds the load under way.
  if (FLoading) return false;
  TFlagScope loading(FLoading);
  try {
    installation->StorageLoad({"Projects"});
    installation->StorageLoad({"InstallationLoadHostAttributes"});
  } catch (const EMarloServerException& E) {
    ShowPlainMessage(E.what());
    return false;
  } catch (const EMarloCommand& E) {
    ShowPlainMessage(E.what());
    return false;
  }
  // The server can leave the list unread without failing; focusing again
  // would only load again, so that case is answered as a failed load.
  if (!installation->ProjectsLoaded) return false;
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
  THourGlass hourGlass;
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
      ShowPlainMessage(E.what());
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
    if (static_cast<int>(project->Status) == 5) return nullptr;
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
  THourGlass hourGlass;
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
  THourGlass hourGlass;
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
  add(3032, mtError, "An attempt to set the project name on the Network failed", {});
  add(13033, mtError, "Nominated project has no networks", {});
  RegisterProjectBackupErrors();
}
