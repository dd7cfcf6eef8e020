/*
 * Drives the explorer node of a project: expanding it reads the networks and adds a child node for
 * each, focusing it fills the list with them, and the popup commands act on the project. Both
 * reads can find that the server wants the project upgraded; they then go through
 * TransformProject, which may first call the backup command, and try again once. The project's
 * status ties these steps together: a failed read or a pending upgrade sets it, SetPopup withholds
 * the commands while it lasts, and MarkLoaded lifts it after a good read. Several steps can
 * replace or free the node manager itself, so local copies are taken before them and members are
 * left alone afterwards.
 */
#include "QVA_TnmProject.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QKeySequence>
#include <QMenu>
#include <QStringDecoder>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Commands/MarloCommand.h"
#include "QVA_CaughtExceptions.h"
#include "Commands/MarloObjectExceptions.h"
#include "Commands/MarloProjectCommands.h"
#include "Helpers/MarloLoadChangeReceiver.h"
#include "MarloCommunicator.h"
#include "QVA_Dialogs.h"
#include "QVA_LongAction.h"
#include "QVA_OpenDialogs.h"
#include "QVA_Registry.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TDialogDirector.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetworkGUIAgent.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TProjectBackup.h"
#include "QVA_TProjectGUIAgent.h"
#include "QVA_TfrmConfirmTransformProject.h"
#include "QVA_TfrmOpenNetworks.h"
#include "QVA_TnmNetwork.h"
#include "QVA_TnmTopology.h"
#include "QVA_Strings.h"
#include "QVA_TSkerryErrors.h"

namespace fs = std::filesystem;

namespace {

// These numbers are compared with the project's status and cast into it. The code here sets 3 and
// 5 itself but only tests for 4, after the upgrade command.
constexpr int ProjectFailedToLoadStatus = 3;
constexpr int TransformFailedStatus = 4;
constexpr int TransformRequiredStatus = 5;

// Runs its action when the scope is left, by return or by exception. Copying is deleted because a
// copy would run the action a second time. The action must not throw, since an exception leaving a
// destructor ends the program.
class TScopeExit {
public:
  explicit TScopeExit(std::function<void()> Action) : FAction(std::move(Action)) {}
  ~TScopeExit() { FAction(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

private:
  std::function<void()> FAction;
};

// The application manager's wait window, closed on every way out.
class TDelayForm {
public:
  TDelayForm() = default;
  ~TDelayForm() { Close(); }
  TDelayForm(const TDelayForm&) = delete;
  TDelayForm& operator=(const TDelayForm&) = delete;
  void Show(const std::string& Text, QWidget* Owner) {
    // Without an application manager FShown stays false, so Close does not end a wait window that
    // this object never opened.
    if (!amgSkerry()) return;
    amgSkerry()->ExtendedDelay(Text, false, Owner);
    FShown = true;
  }
  void Close() {
    // Clearing FShown makes Close repeatable: TransformProject closes the window before its
    // message, and the destructor then does nothing.
    if (FShown && amgSkerry()) amgSkerry()->DelayFinished();
    FShown = false;
  }

private:
  bool FShown = false;
};

int ProjectImageIndex(const char* Set, const char* Name) { return ImageFactory().FindImageIndex(Set, Name); }

// A project's name for the screen; commands keep the name as the server
// gave it. A name that is not UTF-8 comes from a server on the older
// platform, in Windows-1252. The decoder is stateless so that a name ending
// in the first byte of a sequence counts as an error rather than as text
// still to come.
std::string ShownName(const std::string& Name) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoding happens when the result becomes a QString.
  const QString decoded = utf8.decode(QByteArrayView(Name.data(), qsizetype(Name.size())));
  // A valid UTF-8 name goes back byte for byte. Otherwise each byte becomes one character: the
  // single byte FC is not valid UTF-8 and turns into U+00FC. The cast to uint8_t in the loop
  // matters where char is signed, as FC would otherwise arrive as -4.
  if (!utf8.hasError()) return Name;
  QString converted;
  for (const char c : Name) converted += QChar(char16_t(Windows1252CodePoint(static_cast<uint8_t>(c))));
  return converted.toStdString();
}

// Gives null for a null project and for a work space of another type, so callers have to test the
// result.
TMarloWorkSpace* WorkSpaceOf(TProject* Project) {
  return Project ? dynamic_cast<TMarloWorkSpace*>(Project->GetWorkSpace()) : nullptr;
}

// A project read without failure leaves the failed and upgrade states, so
// its popup offers its commands again.
void MarkLoaded(TProject* Project) {
  const int status = static_cast<int>(Project->Status);
  // Only 3 and 5 are lifted; another status, such as 4 or one set by the load itself, stays as it
  // is.
  if (status == ProjectFailedToLoadStatus || status == TransformRequiredStatus) Project->Status = psLoaded;
}

// The networks the read of the project's document left out, said in one box
// by whichever node shows the read's result first: the list is emptied once
// said, so another node showing the same read says nothing.
void SaySkippedNetworks(TProject* Project) {
  if (Project->SkippedNetworks.empty()) return;
  TMessageBoxRequest box;
  // The exchange empties the list before the box opens, so a call arriving while the box is up
  // finds nothing to say. The lines are joined with line breaks between them and none at the end.
  for (const std::string& line : std::exchange(Project->SkippedNetworks, {}))
    box.Text += (box.Text.empty() ? "" : "\n") + line;
  box.Buttons = {mbOK};
  DialogService().MessageBox(box);
}

}  // namespace

TnmProject::TnmProject() {
  AllowInsert = true;
  InsertCaption = "Add Network";
  AllowDelete = true;
  DeleteCaption = "Delete Project";
  AllowEdit = true;
  EditCaption = "Rename Project";
  ShowPrint = false;
  UseDirector = false;
  // The columns describe networks, not the project, because the rows that OnNodeFocus adds to the
  // list are networks.
  const std::pair<const char*, int> columns[] = {
      {"Network", 150},        {"Units", 100},          {"Network Number", 100},
      {"Interface Type", 150}, {"Interface Address", 150}, {"Network Status", 150},
      {"Interface Status", 150}, {"Network Information", 150}, {"Last Connection Attempt", 150}};
  for (const auto& [caption, width] : columns) AddListViewHeaderInfo(caption, width);
}

TProject* TnmProject::GetProject() { return dynamic_cast<TProject*>(GetExplorerObject()); }

std::string TnmProject::NodeText(TProject* Project) {
  std::string text = "Project - " + ShownName(Project->TagName->GetAsString());
  if (Project->HasOpenNetworks()) text += " (Open Networks)";
  return text;
}

void TnmProject::UpdateNode() {
  TnmBASE::UpdateNode();
  TProject* project = GetProject();
  if (!project || !Node) return;
  Node->setText(0, QString::fromStdString(NodeText(project)));
  Node->setData(0, Qt::UserRole + 1, ProjectImageIndex("TreeNodes", "ftp_server16"));
  // The expand arrow has to show even with no children, because the network nodes are made only
  // when OnNodeExpand runs.
  Node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void TnmProject::UpdateItem() {
  TnmBASE::UpdateItem();
  TProject* project = GetProject();
  if (project && Item) Item->setText(0, QString::fromStdString(ShownName(project->TagName->GetAsString())));
}

void TnmProject::UpdateHeading() {
  TProject* project = GetProject();
  if (!project) return;
  Heading = "Project - " + ShownName(project->TagName->GetAsString());
  if (ExplorerManager) ExplorerManager->SetHeading(Heading);
}

// Reaches only the networks that are loaded at the moment of the call, which is why the expand,
// focus and start paths each call it after their own loading.
void TnmProject::MaintainNetworkStatus() {
  TProject* project = GetProject();
  if (!project) return;
  for (int i = 0; i < project->Networks->GetCount(); ++i) project->Networks->GetItem(i)->SetMaintainState(true);
}

void TnmProject::EnableToolbarButtons() {
  TProject* project = GetProject();
  if (!project || !ExplorerManager) return;
  // The button is found by its caption, so this text must stay equal to the one the toolbar uses.
  // A toolbar without such a button is simply left alone.
  if (QAction* a = ExplorerManager->ToolbarButtonByCaption("Open All Networks"))
    a->setEnabled(!project->HasAllNetworksOpen());
}

// Goes through all dialog directors of the application and is true at the first one bound to a
// physical unit, whichever project that unit belongs to. Directors of other kinds, or bound to
// other objects, drop out when a cast gives null.
bool TnmProject::NetworksHavePhysicalUnitsGUIOpen() const {
  if (!amgSkerry()) return false;
  for (TDialogDirector* d : amgSkerry()->Directors) {
    auto* f = dynamic_cast<TddFoundationObject*>(d);
    auto* unit = f ? dynamic_cast<TKELVOUnit*>(f->FoundationObject) : nullptr;
    if (unit && unit->IsPhysicalUnit) return true;
  }
  return false;
}

void TnmProject::OnNodeExpand(bool& Allow) {
  THourGlassScope hourGlass;
  // Refusing first means that each early return below leaves the node closed; only the end of a
  // full read allows the expansion.
  Allow = false;
  TProject* project = GetProject();
  if (!project || !Node || !ExplorerManager) return;
  // A large project is read in many exchanges with the server: the window
  // stays alive meanwhile, and Cancel lists the networks whose state is not
  // read yet with the state they have (their upkeep reads it later).
  TLongAction action("Opening Project - " + ShownName(project->TagName->GetAsString()));
  bool upgraded = false;
  try {
    project->StorageLoad({"Networks"});
  } catch (const ETransformProjectRequired&) {
    project->Status = static_cast<TProjectStatus>(TransformRequiredStatus);
    // The guard is up only during the second attempt. A refusal met then, for instance when the
    // tree change below expands this node again, ends with the message and does not offer the
    // upgrade a second time.
    if (FExpandUpgradeGuard || !TransformProject()) {
      QVAError(13047);
      return;
    }
    upgraded = true;
  } catch (const std::exception& E) {
    if (!ReportServerNotAnswering(E)) QVAError(13046);
    return;
  }
  if (upgraded) {
    FExpandUpgradeGuard = true;
    bool reloaded = false;
    try {
      project->StorageLoad({"Networks"});
      reloaded = true;
    } catch (const ETransformProjectRequired&) {
      project->Status = static_cast<TProjectStatus>(TransformRequiredStatus);
      QVAError(13047);
    } catch (const std::exception& E) {
      if (!ReportServerNotAnswering(E)) QVAError(13046);
    }
    if (reloaded) {
      // The list shown may be this project's, read before it was upgraded.
      TExplorerManager* explorer = ExplorerManager;
      QTreeWidgetItem* node = Node;
      QTreeWidgetItem* selected = explorer->TreeView ? explorer->TreeView->currentItem() : nullptr;
      explorer->TreeViewChange(nullptr, selected ? selected : explorer->CurrentNode);
      // The focus of another node may have taken this one away.
      if (explorer->NodeManagerOf(node) != this) return;
    }
    FExpandUpgradeGuard = false;
    if (!reloaded) return;
  }
  MarkLoaded(project);
  const int count = project->Networks->GetCount();
  // When another long action is already the current one, its progress display is left alone and
  // only the states are read here.
  const bool ownProgress = TLongAction::Current() == &action;
  bool readStates = true;
  for (int i = 0; i < count; ++i) {
    TKelvoNetwork* network = project->Networks->GetItem(i);
    ExplorerManager->AddNode(Node, network, new TnmNetwork());
    // Cancelling stops the reading of states, not the listing. With five networks and a cancel
    // noticed at the third, all five get nodes but only the first two have had their state read.
    if (readStates && action.Cancelled()) readStates = false;
    if (!readStates) continue;
    if (ownProgress) {
      action.SetItem(TnmNetwork::NodeText(network), i + 1, count);
      TLongAction::Step("Reading the network's state");
    }
    try {
      network->StorageLoad({"LoadStatus"});
    } catch (const ELongActionCancelled&) {
      readStates = false;
    } catch (const EMarloCommandInvalidText&) {
      // An identifier from the server that cannot be sent: said once, and
      // the other networks are still listed.
      ReportCaughtException("Reading the state of a network");
    }
  }
  MaintainNetworkStatus();
  // The topology node is added after the loop so that it stands below the networks. The message
  // about skipped networks comes last, when the tree is complete and the expansion allowed.
  ExplorerManager->AddNode(Node, project, new TnmTopology());
  UpdateNode();
  Allow = true;
  SaySkippedNetworks(project);
}

void TnmProject::OnNodeFocus() {
  TProject* project = GetProject();
  try {
    TnmBASE::OnNodeFocus();
  } catch (const ETransformProjectRequired&) {
    if (!project) return;
    project->Status = static_cast<TProjectStatus>(TransformRequiredStatus);
    // After a successful upgrade the method calls itself once with the guard raised. If the server
    // refuses again, the inner call stops here with the message; the scope exit then lowers the
    // guard, so a later focus may offer the upgrade anew.
    if (FFocusUpgradeGuard || !TransformProject()) {
      QVAError(13047);
      return;
    }
    FFocusUpgradeGuard = true;
    TScopeExit clearGuard{[this] { FFocusUpgradeGuard = false; }};
    OnNodeFocus();
    return;
  } catch (const std::exception&) {
    // This status makes SetPopup withhold the commands until a later read succeeds and MarkLoaded
    // resets it.
    if (project) project->Status = static_cast<TProjectStatus>(ProjectFailedToLoadStatus);
    return;
  }
  if (!project) return;
  // Level lines arriving while the whole project is read would change
  // objects that are being made; they wait until the project stands.
  TmrLoadChangeReceiver* levels = nullptr;
  // The receiver stays null without a work space or communicator, or when it is of another type;
  // the pause and the resume are then both skipped.
  if (TMarloWorkSpace* ws = WorkSpaceOf(project); ws && ws->Communicator)
    levels = dynamic_cast<TmrLoadChangeReceiver*>(ws->Communicator->GetLoadChangeReceiver());
  if (levels) levels->Pause();
  // Resuming by scope covers the return after a failed read as well. It happens when the method
  // ends, so the levels also stay paused while the list is filled.
  TScopeExit resume{[levels] {
    if (levels) levels->Resume();
  }};
  {
    THourGlassScope hourGlass;
    try {
      project->StorageLoad({"Networks"});
      // Reading each group's tag once brings every group in now, not one
      // by one while the lists are drawn.
      for (int n = 0; n < project->Networks->GetCount(); ++n) {
        TKELVOApplicationManager* apps = project->Networks->GetItem(n)->Applications;
        for (int a = 0; a < apps->GetCount(); ++a) {
          TKelvoGroupManager* groups = apps->GetItem(a)->Groups;
          for (int g = 0; g < groups->GetCount(); ++g) (void)groups->GetItem(g)->TagName->GetAsString();
        }
      }
    } catch (const std::exception& E) {
      if (!ReportServerNotAnswering(E)) QVAError(13046);
      return;
    }
  }
  MarkLoaded(project);
  MaintainNetworkStatus();
  UpdateHeading();
  if (ExplorerManager)
    for (int i = 0; i < project->Networks->GetCount(); ++i)
      ExplorerManager->AddItem(project->Networks->GetItem(i), new TnmNetwork());
  UpdateNode();
  SaySkippedNetworks(project);
}

bool TnmProject::ConfirmTransformProject(bool& Backup) {
  QWidget* owner = ExplorerManager ? ExplorerManager->Form : nullptr;
  auto form = std::make_unique<TfrmConfirmTransformProject>(owner);
  const bool confirmed = form->exec() == QDialog::Accepted;
  // The box is read even when the dialog was rejected, so Backup means something only together
  // with a true result.
  Backup = form->chkBackupProject->isChecked();
  return confirmed;
}

// Asks, backs up if wanted, then has the server convert the project. Success does not set the
// status to loaded: the caller must read the project again, and MarkLoaded does it after that
// read. Declining, or a backup that wrote nothing, returns false without a message and leaves the
// status the caller set.
bool TnmProject::TransformProject() {
  TProject* project = GetProject();
  if (!project) return false;
  bool backup = false;
  if (!ConfirmTransformProject(backup)) return false;
  Transforming = true;
  TScopeExit clearTransforming{[this] { Transforming = false; }};
  TDelayForm delay;
  try {
    if (backup) {
      // OnBackupProject returns nothing, and cancelling its file dialog is silent, so this flag is
      // the only sign of a written archive. It must be cleared first because it may still be true
      // from an earlier backup.
      FBackupWritten = false;
      OnBackupProject();
      // The upgrade cannot be undone: without the backup asked for, the
      // project is left as it is.
      if (!FBackupWritten) return false;
    }
    delay.Show("Upgrading project. Please wait...", ExplorerManager ? ExplorerManager->Form : nullptr);
    project->StorageSave({"TransformProject"});
    // A transform the server never answered leaves the project in its old
    // format without raising.
    if (static_cast<int>(project->Status) == TransformFailedStatus) throw EErrorTransformFailed();
    delay.Close();
    QVAError(13147);
    return true;
  } catch (const std::exception&) {
    delay.Close();
    // Failures of the backup arrive here too, as OnBackupProject passes exceptions on. Going back
    // to 5 replaces a status of 4, which SetPopup would not treat as blocked.
    project->Status = static_cast<TProjectStatus>(TransformRequiredStatus);
    QVAError(13146);
    return false;
  }
}

void TnmProject::SetPopup(QMenu* Popup) {
  TnmBASE::SetPopup(Popup);
  TProject* project = GetProject();
  if (!Popup || !project) return;
  const int status = static_cast<int>(project->Status);
  // The base class has already had its turn with the menu, so the menu is cleared rather than just
  // left without the project's own entries.
  if (status == ProjectFailedToLoadStatus || status == TransformRequiredStatus) {
    TExplorerManager::ClearPopup(Popup);
    AllowInsert = false;
    return;
  }
  using M = TExplorerManager;
  auto add = [&](const char* Caption, const char* Image, bool Enabled, void (TnmProject::*Handler)(TObject*)) {
    // The entry fires long after SetPopup has returned, so it holds copies of this and of the
    // handler pointer. The manager has to outlive the menu entry.
    M::AddPopupItem(Popup, Caption, Enabled, QKeySequence(), Caption, ProjectImageIndex("BrowserIcons", Image),
                    [this, Handler](TObject* S) { (this->*Handler)(S); });
  };
  M::AddPopupItem(Popup, "-", true, QKeySequence(), std::string(), -1, nullptr);
  add("Copy Project", "Copy", true, &TnmProject::OnCopyProject);
  add("Close All Networks", "StopProject", true, &TnmProject::OnStopProject);
  add("Open All Networks", "StartProject", !project->HasAllNetworksOpen(), &TnmProject::OnStartProject);
  add("Backup Project", "ProjectBackup", true, &TnmProject::OnBackupProject);
  M::AddPopupItem(Popup, "-", true, QKeySequence(), std::string(), -1, nullptr);
}

void TnmProject::OnInsert(TObject* Sender) {
  TnmBASE::OnInsert(Sender);
  OnAddNetwork(Sender);
}

void TnmProject::OnModify(TObject* Sender) {
  TnmBASE::OnModify(Sender);
  OnRenameProject(Sender);
}

void TnmProject::OnDelete(TObject* Sender) { OnDeleteProject(Sender); }

void TnmProject::OnAddNetwork(TObject*) {
  TProject* project = GetProject();
  if (!project || !Node || !ExplorerManager) return;
  TKelvoNetworkGUIAgent agent;
  TKelvoNetwork* network = agent.AddNetwork(project);
  // A null network, as when nothing was added, takes this branch as well and merely opens the
  // node. Only an already expanded node gets the new network added by hand, once to the tree and
  // once to the list, each with its own manager.
  if (!network || !Node->isExpanded()) {
    // Expanding lists every network, a new one included.
    ExplorerManager->ExpandNode(Node);
    return;
  }
  QTreeWidgetItem* node = ExplorerManager->AddNode(Node, network, new TnmNetwork(), true);
  ExplorerManager->AddItem(network, new TnmNetwork());
  ExplorerManager->SelectNode(node);
  ExplorerManager->ExpandNode(node);
}

void TnmProject::OnRenameProject(TObject*) {
  TProject* project = GetProject();
  if (!project) return;
  TProjectGUIAgent agent;
  if (!agent.RenameProject(project)) return;
  UpdateHeading();
  UpdateNode();
}

void TnmProject::OnCopyProject(TObject*) {
  TProject* project = GetProject();
  if (!project || !Node || !ExplorerManager) return;
  TProjectGUIAgent agent;
  if (!agent.CopyProject(project) || agent.CopyName.empty()) return;
  TKelvoInstallation* installation = project->Installation();
  // The agent hands back only the name of the copy, so the object is looked up among the
  // installation's projects. It is loaded before its node is added beside the original, under the
  // same parent.
  TProject* copy = installation ? installation->Projects->ItemByTagName(agent.CopyName) : nullptr;
  QTreeWidgetItem* parent = Node->parent();
  if (!copy || !parent) return;
  copy->StorageLoad({"ProjectLoad", "SetActive"});
  QTreeWidgetItem* node = ExplorerManager->AddNode(parent, copy, new TnmProject());
  if (!node) return;
  ExplorerManager->ExpandNode(node);
  ExplorerManager->SelectNode(node);
}

void TnmProject::OnDeleteProject(TObject*) {
  TProject* project = GetProject();
  if (!project || !ExplorerManager) return;
  // Its units' open dialogs would be left on freed objects.
  if (ShowDialogUnder(project)) {
    TMessageBoxRequest box;
    box.Caption = "Error";
    box.Icon = 3;
    box.Text = ProjectDialogsOpenText;
    box.Buttons = {mbOK};
    DialogService().MessageBox(box);
    return;
  }
  // The message doubles as the question, and only the answer 1 goes on.
  if (QVAError(2052) != 1) return;
  TExplorerManager* explorer = ExplorerManager;
  QTreeWidget* tree = Node ? Node->treeWidget() : nullptr;
  QTreeWidgetItem* first = tree && tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
  // The focus moves to the first top node before the deletion, so the explorer does not stand on
  // the node about to go. The same change runs again at the end, through the local explorer
  // pointer, to show that node without the project.
  if (first) {
    explorer->SelectNode(first);
    explorer->TreeViewChange(nullptr, first);
  }
  // This manager goes with the project's node; nothing of it is used after.
  try {
    // The server deletes first. If that throws, Free is not reached and the project object stays
    // in the explorer.
    project->StorageDelete();
    project->Free();
  } catch (const std::exception&) {
    QVAError(13144);
    return;
  }
  if (first) explorer->TreeViewChange(nullptr, first);
}

void TnmProject::OnStartProject(TObject*) {
  TProject* project = GetProject();
  if (!project) return;
  if (project->Networks->GetCount() == 0) {
    QVAError(13145);
    return;
  }
  TExplorerManager* explorer = ExplorerManager;
  TExplorerFormLock lock(explorer);
  // All projects of the installation are stopped before this one starts, this one included. Its
  // database load and the NetworkNoSync command for each network follow, and only then is a
  // network opened.
  if (TKelvoInstallation* installation = project->Installation())
    for (int i = 0; i < installation->Projects->GetCount(); ++i)
      installation->Projects->GetItem(i)->StorageLoad({"ProjectStop"});
  project->StorageLoad({"NetLoadDB"});
  for (int i = 0; i < project->Networks->GetCount(); ++i) project->Networks->GetItem(i)->StorageSave({"NetworkNoSync"});
  if (project->Networks->GetCount() > 1) {
    auto form = std::make_unique<TfrmOpenNetworks>();
    form->SetProject(project);
    form->exec();
  } else {
    // Item 0 exists, since a project without networks returned earlier. A lone network is opened
    // directly, with a message for each known failure; those failures return before the tree is
    // touched. Several networks go through the dialog instead.
    TKelvoNetwork* network = project->Networks->GetItem(0);
    auto address = [network] {
      TNetworkInterface* itf = network->GetInterfaceObject();
      return itf ? itf->InterfaceAddress->GetAsString() : std::string();
    };
    try {
      network->StorageLoad({"NetworkOpen"});
    } catch (const EMarloHIFFailedToReset&) {
      QVAError(22918);
      return;
    } catch (const EMarloCommandTimeOut&) {
      QVAError(3051);
      return;
    } catch (const EMarloPortInUse&) {
      QVAError(23112);
      return;
    } catch (const EKNINotAccessible&) {
      QVAError(22947, {address()});
      return;
    } catch (const EMarloPortDoesntExist&) {
      QVAError(3050, {address()});
      return;
    }
  }
  if (Node && explorer) {
    if (QTreeWidget* tree = Node->treeWidget(); tree && tree->topLevelItemCount() > 0) {
      QTreeWidgetItem* site = tree->topLevelItem(0);
      for (int i = 0; i < site->childCount(); ++i) {
        // Collapses each project's whole branch with a list used as a stack instead of recursion:
        // for P with children A and B it takes P, then B, then A. The top node itself stays open.
        // Afterwards only this project and its first child are expanded again.
        std::vector<QTreeWidgetItem*> pending{site->child(i)};
        while (!pending.empty()) {
          QTreeWidgetItem* n = pending.back();
          pending.pop_back();
          n->setExpanded(false);
          for (int j = 0; j < n->childCount(); ++j) pending.push_back(n->child(j));
        }
      }
    }
  }
  MaintainNetworkStatus();
  if (Node && explorer) {
    explorer->ExpandNode(Node);
    if (Node->childCount() > 0) explorer->ExpandNode(Node->child(0));
  }
  for (int i = 0; i < project->Networks->GetCount(); ++i) {
    TKelvoNetwork* network = project->Networks->GetItem(i);
    // The states are read anew before Changed is called and before UpdateNode, whose text and the
    // toolbar button depend on which networks are open.
    network->StorageLoad({"LoadStatus"});
    network->Changed();
  }
  UpdateNode();
  EnableToolbarButtons();
}

void TnmProject::OnStopProject(TObject*) {
  TProject* project = GetProject();
  if (!project) return;
  // Stopping is refused while a physical unit has a dialog open; the check comes before anything
  // is sent, so a refusal changes nothing.
  if (NetworksHavePhysicalUnitsGUIOpen()) {
    QVAError(23123);
    return;
  }
  THourGlassScope hourGlass;
  project->StorageLoad({"ProjectStop"});
  UpdateNode();
  EnableToolbarButtons();
}

void TnmProject::OnBackupProject(TObject*) {
  TProject* project = GetProject();
  TMarloWorkSpace* workspace = WorkSpaceOf(project);
  if (!project || !workspace) return;
  THourGlassScope hourGlass;
  TMarloCommunicator* communicator = workspace->Communicator.get();
  const bool remote = communicator && !communicator->IsLocalHost();
  const std::string tag = project->TagName->GetAsString();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string proposed =
      TProjectBackup::GetBackupsFolder() + TProjectBackup::GenerateUniqueFileName(tag, remote, local);
  const std::string archive = GetSaveAsFileName(proposed, ProjectBackupFilter);
  // An empty name means no file was chosen. FBackupWritten is left untouched, which
  // TransformProject reads as no backup because it cleared the flag beforehand.
  if (archive.empty()) return;
  std::error_code ec;
  if (fs::exists(archive, ec)) {
    if (QVAError(3159, {archive}) != 1) return;
    // A read-only file is left as it is: the server folder may hold the
    // only other copy.
    const auto permissions = fs::status(archive, ec).permissions();
    // Permissions that cannot be read count as not writable, so in doubt the existing file is
    // kept.
    const bool writable = !ec && (permissions & fs::perms::owner_write) != fs::perms::none;
    if (!writable) {
      QVAError(22941, {archive});
      return;
    }
  }
  // The new archive is made beside the old one, which it replaces only once
  // it is complete: a backup that fails leaves the old one as it was.
  const std::string partial = archive + ".partial";
  // Clears what an interrupted attempt may have left under this name. A file that is not there is
  // no error.
  fs::remove(partial, ec);
  // A server on this machine whose folder is not set here is asked for the
  // project's files as a remote one is: its files are reachable either way.
  const std::string tagFolder = remote ? std::string() : workspace->GetTagDir();
  try {
    // A remote server is always asked for the files, and a local one when no tag folder is set.
    // With a local server and a known folder, the files are taken straight from disk.
    if (remote || (communicator && tagFolder.empty()))
      TProjectBackup::BackupFromServer(partial, communicator, tag);
    else
      TProjectBackup::BackupFromFolder(partial, tagFolder, tag);
  } catch (const ENoProjectFilesToBackup& E) {
    fs::remove(partial, ec);
    TMessageBoxRequest box;
    box.Caption = "Error";
    box.Icon = 3;
    box.Text = E.what();
    box.Buttons = {mbOK};
    DialogService().MessageBox(box);
    return;
  } catch (...) {
    // The unfinished file goes, but the exception is passed on: during an upgrade TransformProject
    // catches it and gives up the conversion.
    fs::remove(partial, ec);
    throw;
  }
  // Being in the same folder, the partial file can be renamed over the old archive in one step. If
  // that fails, the partial file is removed and the old archive remains.
  fs::rename(partial, archive, ec);
  if (ec) {
    fs::remove(partial, ec);
    QVAError(22941, {archive});
    return;
  }
  std::string folder = fs::path(archive).parent_path().string();
  // The folder is stored with a closing slash because the proposed path is built by putting the
  // file name directly behind the backups folder. For example, /data/backups/p1.zip gives
  // /data/backups/.
  if (folder.empty() || folder.back() != '/') folder += '/';
  UpdateProjectRepositoryBackupsFolder(folder);
  // Set only once the archive stands under its final name, as an upgrade goes ahead on the
  // strength of it.
  FBackupWritten = true;
  if (!Transforming) QVAError(2161, {archive});
}

void RegisterProjectNodeErrors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterNodeManagerErrors();
  RegisterNetworkNodeErrors();
  TErrorManager& m = ErrorManager();
  auto add = [&](int Number, TMsgDlgType Kind, const char* Text) {
    // A number that is already registered keeps its text and kind. The base and network messages
    // are registered first, so theirs win over an entry here with the same number.
    if (m.GetErrorByNumber(Number, false)) return;
    m.RegisterError(Number, Number, Text, false, -1, -1, std::vector<std::string>{""}, Kind);
  };
  add(13144, mtError, "Project failed to delete");
  add(13145, mtError, "This project has no Networks defined, it cannot be started");
  add(13146, mtError, "Failed to upgrade Project");
  add(13147, mtInformation, "Project has been upgraded successfully");
}
