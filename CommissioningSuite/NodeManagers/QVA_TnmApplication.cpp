/*
 * Shows a network's applications in the explorer, with each application's log and the messages in
 * it. Expanding a node creates child managers, and focusing one fills the list with rows that have
 * managers of their own, so one application can have a node and a row at once. Factories choose an
 * application's manager by its address. The log node observes the log as well as its application,
 * and adds pending messages to the list while it is the current node. Removal runs through destroy
 * notices: freeing an application or clearing a log takes the matching nodes and rows away.
 */
#include "QVA_TnmApplication.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <cstdio>

#include "Helpers/MarloLoadChangeReceiver.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_FlashElementState.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TDialogDirector.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkGUIAgent.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TnmGroup.h"
#include "QVA_UnitAddresses.h"

namespace {


int ImageIndex(const char* Set, const char* Name) { return ImageFactory().FindImageIndex(Set, Name); }

// Stores the picture's index as item data instead of setting an icon, so whatever reads it must
// use the same role, Qt::UserRole + 1.
void SetNodeImage(QTreeWidgetItem* Node, const char* Name) {
  Node->setData(0, Qt::UserRole + 1, ImageIndex("TreeNodes", Name));
}

// Writes a cell only when its text differs, so refreshing unchanged data leaves the widget alone.
void SetText(QTreeWidgetItem* Row, int Column, const std::string& Text) {
  const QString text = QString::fromStdString(Text);
  if (Row->text(Column) != text) Row->setText(Column, text);
}

// Null at any step gives null, so callers can pass an application or network that may be missing.
TProject* ProjectOf(TKELVOApplication* Application) {
  TKelvoNetwork* network = Application ? Application->Network() : nullptr;
  return network ? network->Project() : nullptr;
}

// The popup entry and the context-toolbar button of that caption.
void EnableCommand(TExplorerManager* Explorer, const char* Caption, bool Enabled) {
  // Matching is by exact caption, ampersand included, so the captions passed here must equal those
  // used when the popup was built.
  if (!Explorer) return;
  if (Explorer->TreePopup)
    for (QAction* a : Explorer->TreePopup->actions())
      if (a->text() == Caption) a->setEnabled(Enabled);
  if (QAction* button = Explorer->ToolbarButtonByCaption(Caption)) button->setEnabled(Enabled);
}

}  // namespace

// ---------------------------------------------------------------------------
// The applications of a network

TnmApplications::TnmApplications() {
  AllowInsert = true;
  InsertCaption = "Add Application to Network";
  for (const char* caption : {"Name", "Description", "Address"}) AddListViewHeaderInfo(caption, 150);
}

// Null when nothing is bound, when the object has been destroyed, or when it is not a network;
// callers test for this.
TKelvoNetwork* TnmApplications::GetNetwork() const { return dynamic_cast<TKelvoNetwork*>(GetExplorerObject()); }

TProject* TnmApplications::GetProject() { return GetNetwork() ? GetNetwork()->Project() : nullptr; }

std::string TnmApplications::NodeText(TKelvoNetwork* Network) {
  return "Applications (" + std::to_string(Network->Applications->CountExcludingUnused()) + ")";
}

void TnmApplications::UpdateNode() {
  TKelvoNetwork* network = GetNetwork();
  if (!network || !Node) return;
  SetText(Node, 0, NodeText(network));
  SetNodeImage(Node, "network_places16");
  // Children are created on expansion, so Qt would draw no expand button on the still empty node
  // unless told to.
  Node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void TnmApplications::OnNodeExpand(bool& Allow) {
  // Without a child the explorer takes the expand button away.
  Allow = true;
  // Stores the text in this manager and does not touch the explorer's heading.
  SetHeading("Applications");
  TKelvoNetwork* network = GetNetwork();
  if (!network || !ExplorerManager) return;
  for (int i = 0; i < network->Applications->GetCount(); ++i) {
    TKELVOApplication* application = network->Applications->GetItem(i);
    // Applications at the unused address get no node here and no row in OnNodeFocus; both loops
    // must skip the same ones.
    if (application->GetAddressAsInteger() == UnusedGroupAddress) continue;
    ExplorerManager->AddNode(Node, application,
                             ApplicationNodeManagerFactory().GetNodeManager(application->GetAddressAsInteger()));
  }
}

// The base call comes first because it resets the panels and can throw when the project fails to
// open, in which case no rows are added.
void TnmApplications::OnNodeFocus() {
  TnmBASE::OnNodeFocus();
  SetHeading("Applications");
  TKelvoNetwork* network = GetNetwork();
  if (!network || !ExplorerManager) return;
  for (int i = 0; i < network->Applications->GetCount(); ++i) {
    TKELVOApplication* application = network->Applications->GetItem(i);
    if (application->GetAddressAsInteger() == UnusedGroupAddress) continue;
    // Asks the factory for a fresh manager, since a manager serves a node or a row and the
    // application's tree node has its own.
    ExplorerManager->AddItem(application,
                             ApplicationNodeManagerFactory().GetNodeManager(application->GetAddressAsInteger()));
  }
}

void TnmApplications::OnAddApplication() {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  TKelvoNetworkGUIAgent agent;
  TKELVOApplication* application = agent.AddApplication(network);
  // Null means the agent added nothing, so the list and tree stay as they are.
  if (!application || !ExplorerManager) return;
  const int number = application->GetAddressAsInteger();
  ExplorerManager->AddItem(application, ApplicationNodeManagerFactory().GetNodeManager(number));
  // A collapsed node needs no child now, because expanding it builds the children from the
  // network. The lookup prevents a second node if the application already has one.
  if (Node && Node->isExpanded() && !ExplorerManager->GetNodeByExplorerObject(application))
    ExplorerManager->AddNode(Node, application, ApplicationNodeManagerFactory().GetNodeManager(number));
  // Brings the count in the caption up to date.
  UpdateNode();
}

// ---------------------------------------------------------------------------
// One application

TnmApplication::TnmApplication() {
  AllowDelete = true;
  DeleteCaption = "Delete Application";
  // The order must match the column numbers in UpdateItem: 0 name, 1 description, 2 address.
  for (const char* caption : {"Name", "Description", "Address"}) AddListViewHeaderInfo(caption, 150);
}

TKELVOApplication* TnmApplication::GetApplication() const {
  return dynamic_cast<TKELVOApplication*>(GetExplorerObject());
}

TProject* TnmApplication::GetProject() { return ProjectOf(GetApplication()); }

void TnmApplication::UpdateNode() {
  TKELVOApplication* application = GetApplication();
  if (!application || !Node) return;
  SetText(Node, 0, application->TagName->GetAsString());
  SetNodeImage(Node, NodeImage());
  Node->setChildIndicatorPolicy(HasChildren() ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicator);
}

void TnmApplication::UpdateItem() {
  TKELVOApplication* application = GetApplication();
  if (!application || !Item) return;
  SetText(Item, 0, application->TagName->GetAsString());
  SetText(Item, 1, application->GetDescription());
  SetText(Item, 2, std::to_string(application->GetAddressAsInteger()));
}

void TnmApplication::OnNodeExpand(bool& Allow) {
  // Set before the early return, so the expansion is allowed even when no child is added.
  Allow = true;
  TKELVOApplication* application = GetApplication();
  if (!HasChildren() || !application || !ExplorerManager) return;
  SetHeading("Application");
  auto* log = new TnmApplicationLog();
  // Set before the node is added, because the log manager reads its application from this field
  // and not from the bound object.
  log->SetApplication(application);
  ExplorerManager->AddNode(Node, application, log);
  // The groups node is bound to the application just as the log node is, so the application's
  // destroy notice reaches both.
  ExplorerManager->AddNode(Node, application, new TnmGroups());
}

// The list shows a single row, the application itself.
void TnmApplication::OnNodeFocus() {
  TnmBASE::OnNodeFocus();
  TKELVOApplication* application = GetApplication();
  if (!application || !ExplorerManager) return;
  ExplorerManager->AddItem(application,
                           ApplicationNodeManagerFactory().GetNodeManager(application->GetAddressAsInteger()));
}

// These fields must be set before the base call, which reads them while building the menu. Since
// AllowEdit is switched on here, OnEditNodeManager does nothing in this class until a popup has
// been built, unless other code sets it.
void TnmApplication::SetPopup(QMenu* Popup) {
  DeleteCaption = "Delete Application";
  EditCaption = "Edit Application";
  AllowEdit = true;
  TnmBASE::SetPopup(Popup);
}

void TnmApplication::EditApplication() {
  TKELVOApplication* application = GetApplication();
  if (!application) return;
  TKelvoApplicationGUIAgent agent;
  agent.Application = application;
  agent.EditApplication();
}

// Replaces the base behaviour entirely. Nothing is touched until the application reports that it
// can be deleted and the user has answered yes; any other answer leaves it alone.
void TnmApplication::OnDelete(TObject*) {
  TKELVOApplication* application = GetApplication();
  if (!application) return;
  if (!application->GetCanBeDeleted()) {
    QVAError(2045);
    return;
  }
  if (QVAError(2044) != YesButton) return;
  THourGlassScope hourGlass;
  // The selection and the child nodes go first, so that no child manager still works with the
  // application while it is being deleted.
  if (ExplorerManager) ExplorerManager->SetSelectedItem(nullptr);
  ClearChildNodes();
  // Storage comes before memory: if this throws, the object and its node are still there.
  application->StorageDelete();
  // The destroy notice takes this manager away with its node or item.
  application->Free();
}

// ---------------------------------------------------------------------------
// The log

TnmApplicationLog::TnmApplicationLog() {
  // The order must match the columns 0 to 4 that TnmApplicationMessage::UpdateItem writes.
  const std::pair<const char*, int> columns[] = {
      {"Date/Time", 125}, {"Group Address", 100}, {"Group Name", 120}, {"Event", 150}, {"Originating Unit", 125}};
  for (const auto& [caption, width] : columns) AddListViewHeaderInfo(caption, width);
}

// The log subscription is this class's own, so it must end here, before the base destructor
// handles the one on the application. Its callback captures this manager and must not fire
// afterwards. The explorer takes the subscriber over for the same reason as in the base.
TnmApplicationLog::~TnmApplicationLog() {
  if (FLogSubscriber) {
    FLogSubscriber->Unsubscribe();
    if (ExplorerManager)
      ExplorerManager->RetireSubscriber(std::move(FLogSubscriber));
    else
      FLogSubscriber.reset();
  }
}

// Adds a second subscription, on the log, beside the base's one on the application. Without a log
// an existing subscriber is kept but observes nothing, and a later call points it at the new log.
void TnmApplicationLog::SetApplication(TKELVOApplication* Value) {
  Application = Value;
  TApplicationLog* log = GetLog();
  if (!log) {
    if (FLogSubscriber) FLogSubscriber->SetObservedObject(nullptr);
    return;
  }
  if (!FLogSubscriber) {
    FLogSubscriber = std::make_unique<TFlashElementStateSubscriber>(
        log, true, [this](TObject* Sender, TObject* Observed, TMessageResult*, TClass Kind) {
          // The log goes with its application, whose notice removes this node.
          if (Kind && Kind->InheritsFrom(TObjectDestroyedMessage::StaticClass())) return;
          // Passes other notices to the base handler, which calls UpdateNode and so brings new
          // messages into the list. A destroy notice passed on here would drop the reference to
          // the application and delete the node.
          OnExplorerObjectChange(Sender, Observed, Kind);
        });
  } else {
    FLogSubscriber->SetObservedObject(log);
  }
}

// Application is a plain pointer that nothing here clears, so the gone flag of the bound object
// stands in for it. That holds because TnmApplication::OnNodeExpand binds the node to the same
// application it passes to SetApplication.
TApplicationLog* TnmApplicationLog::GetLog() const {
  // The application reference goes once the application is destroyed.
  if (GetExplorerObjectGone() || !Application) return nullptr;
  return Application->GetLog();
}

TProject* TnmApplicationLog::GetProject() { return GetExplorerObjectGone() ? nullptr : ProjectOf(Application); }

std::string TnmApplicationLog::NodeText() {
  return BooleanPreferenceValue("ApplicationLogDisable") ? "Application Log (disabled)" : "Application Log";
}

// The caption is refreshed each time, but rows are added only while this node is current, since
// the list belongs to the current node. Until then new messages stay pending in the log.
void TnmApplicationLog::UpdateNode() {
  if (!Node) return;
  const std::string text = NodeText();
  SetText(Node, 0, text);
  SetNodeImage(Node, "attach16");
  Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  TApplicationLog* log = GetLog();
  if (!log || !ExplorerManager || !ExplorerManager->TreeView || ExplorerManager->TreeView->currentItem() != Node)
    return;
  SetHeading(text);
  ExplorerManager->SetHeading(text);
  QTreeWidgetItem* last = nullptr;
  // With 200 messages of which 3 are pending, a change notice adds 3 rows and a focus adds 200.
  const int count = FullRefresh ? log->GetCount() : log->GetNotDisplayedItemsCount();
  for (int i = 0; i < count; ++i) {
    TApplicationMessage* message = FullRefresh ? log->GetItem(i) : log->GetNotDisplayedItems(i);
    if (!message) continue;
    auto* item = new TnmApplicationMessage();
    // The row's manager needs the application to find the group, the network and the project, so
    // it is set before the row is added.
    item->SetApplication(Application);
    last = ExplorerManager->AddItem(message, item);
  }
  // Scrolls once after the loop instead of per row, and not at all when nothing was added.
  if (last && ExplorerManager->ListView) ExplorerManager->ListView->scrollToItem(last);
  // Needed after a full refresh too, because that has already shown the pending messages and the
  // next notice would add them again.
  log->ClearNotDisplayed();
}

void TnmApplicationLog::OnNodeFocus() {
  TnmBASE::OnNodeFocus();
  // The flag makes UpdateNode list the whole log, as messages shown earlier are no longer pending.
  // It is cleared straight after, so that later notices just append.
  FullRefresh = true;
  UpdateNode();
  FullRefresh = false;
  if (GroupLevelsRequested || !Application || GetExplorerObjectGone()) return;
  // Set before the loop, so the group levels are requested once per manager, even if a load fails
  // part way.
  GroupLevelsRequested = true;
  THourGlassScope hourGlass;
  for (int i = 0; i < Application->Groups->GetCount(); ++i)
    Application->Groups->GetItem(i)->StorageLoad({"GroupPhysicalLevel"});
}

void TnmApplicationLog::SetPopup(QMenu* Popup) {
  TnmBASE::SetPopup(Popup);
  TApplicationLog* log = GetLog();
  if (!Popup || !log) return;
  using M = TExplorerManager;
  M::AddPopupItem(Popup, "&Clear Log", true, QKeySequence(), "", ImageIndex("BrowserIcons", "ClearLog"),
                  [this](TObject* S) { OnClearLog(S); });
  // Pause and Resume are enabled in turn from the log's state at this moment; SetPausedCommands
  // keeps them in step after a click.
  M::AddPopupItem(Popup, "&Pause", !log->Paused, QKeySequence(), "", ImageIndex("BrowserIcons", "PauseLog"),
                  [this](TObject* S) { OnPause(S); });
  M::AddPopupItem(Popup, "&Resume", log->Paused, QKeySequence(), "", ImageIndex("BrowserIcons", "ResumeLog"),
                  [this](TObject* S) { OnResume(S); });
}

void TnmApplicationLog::OnClearLog(TObject*) {
  TApplicationLog* log = GetLog();
  if (!log) return;
  QTreeWidget* list = ExplorerManager ? ExplorerManager->ListView : nullptr;
  // Clearing can remove many rows one by one, so painting is held back until the last has gone.
  if (list) list->setUpdatesEnabled(false);
  // Each message's destroy notice takes its list item away.
  log->Clear();
  if (list) list->setUpdatesEnabled(true);
}

void TnmApplicationLog::OnPause(TObject*) {
  if (TApplicationLog* log = GetLog()) log->Paused = true;
  SetPausedCommands(true);
}

void TnmApplicationLog::OnResume(TObject*) {
  if (TApplicationLog* log = GetLog()) log->Paused = false;
  SetPausedCommands(false);
}

void TnmApplicationLog::SetPausedCommands(bool Paused) {
  EnableCommand(ExplorerManager, "&Pause", !Paused);
  EnableCommand(ExplorerManager, "&Resume", Paused);
}

// ---------------------------------------------------------------------------
// One message of the log

TApplicationMessage* TnmApplicationMessage::GetMessage() const {
  return dynamic_cast<TApplicationMessage*>(GetExplorerObject());
}

TProject* TnmApplicationMessage::GetProject() { return ProjectOf(Application); }

// Looks the group up afresh on each call by the identifier in the message, so no pointer is kept
// to a group that may be deleted meanwhile. Null when the message, application, identifier or
// workspace is missing, or when the object found is not a group.
TKelvoGroup* TnmApplicationMessage::GetGroup() const {
  TApplicationMessage* message = GetMessage();
  if (!message || !Application || message->GroupNumber.empty() || !Application->GetWorkSpace()) return nullptr;
  return dynamic_cast<TKelvoGroup*>(Application->GetWorkSpace()->FindObjectByOID(message->GroupNumber));
}

std::string TnmApplicationMessage::GroupAddressText(int32_t Address) {
  char text[32];
  // Decimal, then hexadecimal: 5 gives "005 (05)" and 200 gives "200 (C8)". The widths are
  // minimums, so 300 gives "300 (12C)".
  std::snprintf(text, sizeof text, "%03d (%02X)", Address, static_cast<unsigned>(Address));
  return text;
}

// The database unit wins only if the physical units include one matching its address and type. If
// a different type is found at that address, the physical unit is returned; if there is none, the
// result is null even though the database has a unit there.
TKELVOUnit* UnitReportedAt(TKelvoNetwork* Network, int32_t Address) {
  if (!Network) return nullptr;
  TKELVOUnit* database = Network->Units->UnitByAddress(Address);
  if (database && Network->PhysicalUnits->HasMatchingUnitByAddressAndType(database)) return database;
  return Network->PhysicalUnits->UnitByAddress(Address);
}

// An address of -1 gives an empty text. For address 12 and type T, a database unit tagged Hall
// gives "12, Hall (T)", an untagged one "12 (T)", a physical one "12, Network Unit (T)", and no
// unit at all just "12".
std::string TnmApplicationMessage::OriginatingUnitText(TKelvoNetwork* Network, int32_t Address) {
  if (Address == -1) return std::string();
  std::string text = std::to_string(Address);
  TKELVOUnit* unit = UnitReportedAt(Network, Address);
  if (!unit) return text;
  if (unit->IsPhysicalUnit)
    text += ", Network Unit";
  else if (!unit->TagName->GetAsString().empty())
    text += ", " + unit->TagName->GetAsString();
  return text + " (" + unit->GetUnitType() + ")";
}

void TnmApplicationMessage::UpdateItem() {
  TApplicationMessage* message = GetMessage();
  if (!message || !Item) return;
  // A missing group blanks the name column, while the address beside it still shows.
  TKelvoGroup* group = GetGroup();
  SetText(Item, 0, FormatExplorerDateTime(message->Time));
  SetText(Item, 1, GroupAddressText(message->GroupAddress));
  SetText(Item, 2, group ? group->TagName->GetAsString() : std::string());
  SetText(Item, 3, message->Event);
  SetText(Item, 4, OriginatingUnitText(Application ? Application->Network() : nullptr, message->OriginatingUnit));
}

// The entries stay enabled even when the unit or group cannot be found; their handlers report that
// when chosen.
void TnmApplicationMessage::SetPopup(QMenu* Popup) {
  TnmBASE::SetPopup(Popup);
  if (!Popup) return;
  using M = TExplorerManager;
  M::AddPopupItem(Popup, "Modify Unit", true, QKeySequence(), "", ImageIndex("BrowserIcons", "MarloComms"),
                  [this](TObject* S) { OnModifyUnit(S); });
  M::AddPopupItem(Popup, "Modify Group", true, QKeySequence(), "", ImageIndex("ButtonIcons", "Modify"),
                  [this](TObject* S) { OnModifyGroup(S); });
  M::AddPopupItem(Popup, "Edit Languages", true, QKeySequence(), "", ImageIndex("BrowserIcons", "Languages"),
                  [this](TObject* S) { OnEditLanguages(S); });
}

void TnmApplicationMessage::OnModifyUnit(TObject*) {
  TApplicationMessage* message = GetMessage();
  TKelvoNetwork* network = Application ? Application->Network() : nullptr;
  // Searches the database units alone, so a unit that the row names from the physical list can
  // still end in message 3790.
  TKELVOUnit* unit = message && network ? network->Units->UnitByAddress(message->OriginatingUnit) : nullptr;
  if (!unit) {
    QVAError(3790);
    return;
  }
  EditUnitOrSay(unit);
}

// Reports the missing group itself, so callers just return on null.
TKelvoGroup* TnmApplicationMessage::GetGroupOrSay() const {
  TKelvoGroup* group = GetGroup();
  if (!group) QVAError(3791);
  return group;
}

void TnmApplicationMessage::OnModifyGroup(TObject*) {
  TKelvoGroup* group = GetGroupOrSay();
  if (!group) return;
  TKelvoGroupGUIAgent agent;
  agent.Group = group;
  try {
    agent.RenameGroup();
  } catch (const EDirectorFailed&) {
    // The director told the user before it gave up.
    LogCaughtException("Editing the group of a log message");
  }
  // The message may have been destroyed while the dialog was open, hence the check. The row is
  // bound to the message and not to the group, so a new group name is written here directly.
  if (!GetExplorerObjectGone()) UpdateItem();
}

void TnmApplicationMessage::OnEditLanguages(TObject*) {
  TKelvoGroup* group = GetGroupOrSay();
  if (!group) return;
  TKelvoGroupGUIAgent agent;
  agent.Group = group;
  agent.EditQMXTags();
}

bool EditUnitOrSay(TKELVOUnit* Unit) {
  // The agent has already said why a unit could not be opened.
  TKelvoUnitGUIAgent agent;
  return agent.EditUnit(Unit);
}

// Texts for the messages reported by the log rows. A number that is already registered keeps its
// existing text, and repeated calls do nothing.
void RegisterApplicationNodeErrors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  TErrorManager& m = ErrorManager();
  for (const auto& [number, text] : {std::pair{3790, "The unit that generated this event is not in the Database"},
                                     std::pair{3791, "The group that generated this event is not in the Database"},
                                     std::pair{3795, "The last unit to set this Group cannot be located"}})
    if (!m.GetErrorByNumber(number, false)) m.RegisterError(number, number, text, mtError);
}
