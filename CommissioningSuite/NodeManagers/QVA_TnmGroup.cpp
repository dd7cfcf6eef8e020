/*
 * Puts groups, the units that depend on them and their levels into the explorer, through managers
 * bound to the objects on display. The tree fills top down: expanding the groups node adds group
 * nodes, expanding a group adds one levels node, and expanding that adds the levels. Focusing a
 * node fills the list instead, so the same object can have one manager for its tree node and
 * another for its list row. UpdateNode writes to Node and UpdateItem to Item, and both do nothing
 * while that target is absent. Deleting clears the selection, removes the stored object and then
 * frees it, which can take the manager itself away.
 */
#include "QVA_TnmGroup.h"

#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TDialogDirector.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TddApplication.h"
#include "QVA_TnmApplication.h"
#include "QVA_UnitAddresses.h"

namespace {

// Address of the application whose levels get a trigger command in their popup; TnmLevel::SetPopup
// compares against it.
constexpr int TriggerApplication = 202;

int GroupImageIndex(const char* Set, const char* Name) { return ImageFactory().FindImageIndex(Set, Name); }

// Leaves a cell alone when it already holds the text, so a repeated refresh writes nothing to the
// row.
void SetGroupText(QTreeWidgetItem* Row, int Column, const std::string& Text) {
  const QString text = QString::fromStdString(Text);
  if (Row->text(Column) != text) Row->setText(Column, text);
}

// Gives null for a missing group as well as for a group without a network, so the GetProject
// methods can pass on an unchecked cast.
TProject* ProjectOfGroup(TKelvoGroup* Group) {
  TKelvoNetwork* network = Group ? Group->Network() : nullptr;
  return network ? network->Project() : nullptr;
}

// A group without an application yields -1, which lets callers go on to the application lookup
// without a null check of their own.
int ApplicationNumber(TKELVOApplication* Application) {
  return Application ? Application->GetAddressAsInteger() : -1;
}

// Holds a re-entry flag for a scope.
class TGroupFlagHold {
public:
  // The destructor sets the flag to false rather than to its earlier value. Callers therefore test
  // the flag before they construct a hold; a nested hold on the same flag would clear it while the
  // outer one still runs.
  explicit TGroupFlagHold(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TGroupFlagHold() { FFlag = false; }
  // A copy would clear the flag at its own end, while the first hold is still in force.
  TGroupFlagHold(const TGroupFlagHold&) = delete;
  TGroupFlagHold& operator=(const TGroupFlagHold&) = delete;

private:
  // Refers to a member of the calling manager, which has to outlive the hold.
  bool& FFlag;
};

}  // namespace

// ---------------------------------------------------------------------------
// The groups of an application

TnmGroups::TnmGroups() {
  AllowInsert = true;
  InsertCaption = "New Group Name";
  // These seven captions head the rows of the groups list, so their order must match columns 0 to
  // 6 as TnmGroup::UpdateItem writes them.
  for (const char* caption :
       {"Tag Name", "&Address", "Hex Address", "Level", "Last Unit to Set", "Unit Address", "Unit Type"})
    AddListViewHeaderInfo(caption, 150);
}

// The node is bound to the application, not to its group collection. The cast gives null when
// another object or none is bound, and callers check for that.
TKELVOApplication* TnmGroups::GetApplication() const { return dynamic_cast<TKELVOApplication*>(GetExplorerObject()); }

TProject* TnmGroups::GetProject() {
  TKELVOApplication* application = GetApplication();
  TKelvoNetwork* network = application ? application->Network() : nullptr;
  return network ? network->Project() : nullptr;
}

void TnmGroups::UpdateNode() {
  TKELVOApplication* application = GetApplication();
  if (!application || !Node) return;
  const int number = application->GetAddressAsInteger();
  // Replaces the caption from the constructor, because the word for a group depends on the
  // application.
  InsertCaption = "Add " + StandardKelvoApplications().GetGroupName(number);
  const int count = application->Groups->CountExcludingUnused();
  SetGroupText(Node, 0, StandardKelvoApplications().GetGroupsName(number) + " (" + std::to_string(count) + ")");
  Node->setData(0, Qt::UserRole + 1, GroupImageIndex("TreeNodes", "folders16"));
  Node->setChildIndicatorPolicy(count > 0 ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
  // A collapsed node is left for OnNodeExpand to fill. GetCount takes in the unused group, which
  // gets no node: with 5 entries, one of them unused, a complete branch has 4 children and the
  // counts still differ. The call then finds nothing to add, so the comparison is just a cheap
  // first test.
  if (Node->isExpanded() && application->Groups->GetCount() != Node->childCount()) ResolveMissingGroupNodes();
}

void TnmGroups::AddGroupNode(TKelvoGroup* Group) {
  if (ExplorerManager && Node) ExplorerManager->AddNode(Node, Group, new TnmGroup());
}

// Adds what is missing and neither removes nor reorders nodes. Every group is searched for among
// the children, so the cost grows with groups times children.
void TnmGroups::ResolveMissingGroupNodes() {
  TKELVOApplication* application = GetApplication();
  if (!application || !Node || !ExplorerManager) return;
  for (int i = 0; i < application->Groups->GetCount(); ++i) {
    TKelvoGroup* group = application->Groups->GetItem(i);
    if (group->GetAddressAsInteger() == UnusedGroupAddress) continue;
    bool shown = false;
    for (int c = 0; c < Node->childCount() && !shown; ++c) {
      TNodeManager* child = ExplorerManager->NodeManagerOf(Node->child(c));
      // Compares the bound object itself, not the caption, so groups with equal names are told
      // apart. A child without a manager counts as no match.
      shown = child && child->GetExplorerObject() == group;
    }
    if (!shown) AddGroupNode(group);
  }
}

// Runs through the whole collection without looking for children already there;
// ResolveMissingGroupNodes is the variant that looks.
void TnmGroups::OnNodeExpand(bool& Allow) {
  Allow = true;
  TKELVOApplication* application = GetApplication();
  if (!application) return;
  SetHeading(StandardKelvoApplications().GetGroupsName(application->GetAddressAsInteger()));
  THourGlassScope hourGlass;
  for (int i = 0; i < application->Groups->GetCount(); ++i) {
    TKelvoGroup* group = application->Groups->GetItem(i);
    if (group->GetAddressAsInteger() != UnusedGroupAddress) AddGroupNode(group);
  }
}

void TnmGroups::OnNodeFocus() {
  TnmBASE::OnNodeFocus();
  TKELVOApplication* application = GetApplication();
  if (!application || !ExplorerManager) return;
  SetHeading(StandardKelvoApplications().GetGroupsName(application->GetAddressAsInteger()));
  THourGlassScope hourGlass;
  // Levels are asked for on the first focus of this manager. The flag is set before the loop and
  // nothing here clears it, so later visits show what the groups already hold.
  const bool readLevels = !GroupLevelsRequested;
  GroupLevelsRequested = true;
  for (int i = 0; i < application->Groups->GetCount(); ++i) {
    TKelvoGroup* group = application->Groups->GetItem(i);
    // Stands before the test for the unused group, so that group is loaded too although it gets no
    // row.
    if (readLevels) group->StorageLoad({"GroupPhysicalLevel"});
    if (group->GetAddressAsInteger() != UnusedGroupAddress) ExplorerManager->AddItem(group, new TnmGroup());
  }
}

void TnmGroups::OnAddGroup() {
  TKELVOApplication* application = GetApplication();
  if (Adding || !application) return;
  // Keeps a second insert command from opening another dialog while this one is up, and lets go on
  // every way out, exceptions included.
  TGroupFlagHold adding(Adding);
  TKelvoGroup* group = nullptr;
  ExecuteDialog_AddGroup(group, application, std::string());
  // Its tree node comes with the collection's change notice.
  if (group && ExplorerManager) ExplorerManager->AddItem(group, new TnmGroup());
}

// ---------------------------------------------------------------------------
// One group

TnmGroup::TnmGroup() {
  AllowEdit = true;
  AllowDelete = true;
  DeleteCaption = "Delete Group";
  DirectorClass = TddGroup::StaticClass();
  // These two columns are for the dependency rows listed when the group has the focus. The group's
  // own row appears under the columns of TnmGroups.
  AddListViewHeaderInfo("Dependency Type", 150);
  AddListViewHeaderInfo("Details", 150);
}

TKelvoGroup* TnmGroup::GetGroup() const { return dynamic_cast<TKelvoGroup*>(GetExplorerObject()); }

TProject* TnmGroup::GetProject() { return ProjectOfGroup(GetGroup()); }

void TnmGroup::UpdateNode() {
  TKelvoGroup* group = GetGroup();
  if (!group || !Node) return;
  const QString tag = QString::fromStdString(group->TagName->GetAsString());
  // The caption serves as the sign that nothing changed. Picture, expand indicator and heading are
  // redone together with a new tag name, so a change to anything else in the group does not reach
  // the node here.
  if (Node->text(0) == tag) return;
  const bool unused = group->GetAddressAsInteger() == UnusedGroupAddress;
  Node->setData(0, Qt::UserRole + 1, GroupImageIndex("TreeNodes", unused ? "stop16" : "properties16"));
  // Must agree with the conditions in OnNodeExpand, or a node would offer to expand and then add
  // nothing.
  const bool levels =
      !unused && StandardKelvoApplications().GetAllowLevels(ApplicationNumber(group->GetApplication()));
  Node->setChildIndicatorPolicy(levels ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
  Node->setText(0, tag);
  // A group renamed while its node is shown takes its new name into the heading.
  if (ExplorerManager && ExplorerManager->CurrentNode == Node) {
    // Has the same wording as the heading OnNodeFocus builds; change both together.
    SetHeading("Details - " + group->TagName->GetAsString());
    ExplorerManager->SetHeading(Heading);
  }
}

std::string TnmGroup::CurrentLevelText(TLevel* Level) {
  // A null level is treated as type 0, which falls to the default and reads "Not Known", as does a
  // type other than 1, 2 or 3.
  switch (Level ? Level->GetValueAsType() : 0) {
    case 1:
      return "On";
    case 2:
      return "Off";
    case 3:
      return "Ramped to " + std::to_string(Level->GetValue()) + " (" + std::to_string(LevelToPercent(Level->GetValue())) +
             "%)";
    default:
      return "Not Known";
  }
}

void TnmGroup::UpdateItem() {
  TKelvoGroup* group = GetGroup();
  if (Refreshing || !group || !Item) return;
  // If filling the cells sets off a notice that leads back here, the inner call returns at once.
  TGroupFlagHold refreshing(Refreshing);
  SetGroupText(Item, 0, group->TagName->GetAsString());
  SetGroupText(Item, 1, group->Address->GetDisplayAddress());
  SetGroupText(Item, 2, group->Address->GetSimpleHexaDecimalAddress());
  SetGroupText(Item, 3, CurrentLevelText(group->GetCurrentLevel()));
  std::string last, address, type;
  // A unit known just from the bus has no database name to show, hence the fixed text for it
  // below. Its address and type are still filled in.
  if (TKELVOUnit* unit = UnitReportedAt(group->Network(), group->LastSourceUnit)) {
    last = unit->IsPhysicalUnit ? "Unit not in database" : unit->TagName->GetAsString();
    address = std::to_string(unit->GetUnitAddress());
    type = unit->GetUnitType();
  } else if (group->LastSourceUnit != -1) {
    // -1 means that no unit is recorded. With 12 and no unit found, the column reads "Unit at
    // Address : 12", and address and type stay empty.
    last = "Unit at Address : " + std::to_string(group->LastSourceUnit);
  }
  // Written even when empty, so that details of an earlier unit do not stay in the row.
  SetGroupText(Item, 4, last);
  SetGroupText(Item, 5, address);
  SetGroupText(Item, 6, type);
}

void TnmGroup::OnNodeFocus() {
  TnmBASE::OnNodeFocus();
  TKelvoGroup* group = GetGroup();
  TKelvoNetwork* network = group ? group->Network() : nullptr;
  if (!network || !ExplorerManager) return;
  SetHeading("Details - " + group->TagName->GetAsString());
  {
    // The unit groups are loaded before the loop below asks the units about their dependencies.
    // The inner scope ends the agent's life before that loop, and the local guard calls Free even
    // if the load throws.
    auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
    struct TFree {
      TKelvoNetworkMarloAgent* Agent;
      ~TFree() { Agent->Free(); }
    } free{agent};
    agent->AgentObject = network;
    agent->LoadAllUnitGroups();
  }
  for (int i = 0; i < network->Units->GetCount(); ++i) {
    TKELVOUnit* unit = network->Units->GetItem(i);
    // The two tests are independent, so one unit can give two rows: one for its programming and
    // one for a described dependency.
    if (unit->IsUnitDependentOnGroup(group)) {
      auto* item = new TnmGroupDependency();
      item->Kind = 0;
      item->Unit = unit;
      // The row is bound to the group and carries the unit as a plain pointer, which is why
      // TnmGroupDependency::GetProject casts its object to a group.
      ExplorerManager->AddItem(group, item);
    }
    std::string description;
    unit->DescribeGroupDependency(group, description);
    if (!description.empty()) {
      auto* item = new TnmGroupDependency();
      item->Kind = 3;
      item->Unit = unit;
      item->SetDescription(description);
      ExplorerManager->AddItem(group, item);
    }
  }
}

void TnmGroup::OnNodeExpand(bool& Allow) {
  Allow = true;
  TKelvoGroup* group = GetGroup();
  if (!group || !ExplorerManager || group->GetAddressAsInteger() == UnusedGroupAddress) return;
  if (!StandardKelvoApplications().GetAllowLevels(ApplicationNumber(group->GetApplication()))) return;
  // The levels node is bound to the same group as its parent; TnmLevels reaches the collection
  // through it.
  ExplorerManager->AddNode(Node, group, new TnmLevels());
}

void TnmGroup::SetPopup(QMenu* Popup) {
  // Set ahead of the base call, so that the base class finds the caption in place when it handles
  // the popup.
  EditCaption = "Edit Group";
  TnmBASE::SetPopup(Popup);
  if (!Popup) return;
  using M = TExplorerManager;
  // The handlers capture this manager, so it has to be alive when a command is chosen.
  M::AddPopupItem(Popup, "QMX Labels", true, QKeySequence(), "", GroupImageIndex("BrowserIcons", "Languages"),
                  [this](TObject* S) { OnEditLanguages(S); });
  M::AddPopupItem(Popup, "Set Group On", true, QKeySequence(), "", GroupImageIndex("BrowserIcons", "SetGroup"),
                  [this](TObject* S) { OnGroupOn(S); });
  M::AddPopupItem(Popup, "Set Group Off", true, QKeySequence(), "", GroupImageIndex("BrowserIcons", "SetGroup"),
                  [this](TObject* S) { OnGroupOff(S); });
  M::AddPopupItem(Popup, "-", true, QKeySequence(), "", -1, nullptr);
  M::AddPopupItem(Popup, "Modify Last Unit to Set", true, QKeySequence(), "", GroupImageIndex("BrowserIcons", "MarloComms"),
                  [this](TObject* S) { OnModifyLastUnitToSet(S); });
}

// Goes through the target level, with 255 for on and 0 in OnGroupOff. A group without a target
// level is left as it is, and the list row is not touched here.
void TnmGroup::OnGroupOn(TObject*) {
  if (TKelvoGroup* group = GetGroup())
    if (TTargetLevel* target = group->GetTargetLevel()) target->SetValue(255);
}

void TnmGroup::OnGroupOff(TObject*) {
  if (TKelvoGroup* group = GetGroup())
    if (TTargetLevel* target = group->GetTargetLevel()) target->SetValue(0);
}

void TnmGroup::OnDelete(TObject*) {
  TKelvoGroup* group = GetGroup();
  if (!group || QVAError(2043) != YesButton) return;
  // The selection is dropped while the group still exists, since the selected item may be the one
  // about to vanish. StorageDelete likewise needs the live object and so comes before Free.
  if (ExplorerManager) ExplorerManager->SetSelectedItem(nullptr);
  group->StorageDelete();
  // The destroy notice takes this manager away with its node or item.
  group->Free();
}

void TnmGroup::OnModifyLastUnitToSet(TObject*) {
  TKelvoGroup* group = GetGroup();
  TKelvoNetwork* network = group ? group->Network() : nullptr;
  // Searches the network's own units, whereas the row text comes from UnitReportedAt, which can
  // also return a unit on the bus. A row may thus name a unit that ends in message 3795 here.
  TKELVOUnit* unit = network ? network->Units->UnitByAddress(group->LastSourceUnit) : nullptr;
  if (!unit) {
    QVAError(3795);
    return;
  }
  EditUnitOrSay(unit);
}

void TnmGroup::OnEditLanguages(TObject*) {
  TKelvoGroup* group = GetGroup();
  if (!group) return;
  TKelvoGroupGUIAgent agent;
  agent.Group = group;
  agent.EditQMXTags();
}

// ---------------------------------------------------------------------------
// A unit that depends on a group

TnmGroupDependency::TnmGroupDependency() {
  AllowEdit = true;
  AddListViewHeaderInfo("GroupDependency", 150);
  AddListViewHeaderInfo("Value", 150);
}

TProject* TnmGroupDependency::GetProject() { return ProjectOfGroup(dynamic_cast<TKelvoGroup*>(GetExplorerObject())); }

void TnmGroupDependency::UpdateItem() {
  if (!Item) return;
  // Any kind other than 0 shows the text handed over by SetDescription.
  SetGroupText(Item, 0, Kind == 0 ? std::string("Unit Programming") : Description);
  SetGroupText(Item, 1, Unit ? Unit->TagName->GetAsString() + " - " + Unit->GetUnitType() : std::string());
}

void TnmGroupDependency::OnModify(TObject* Sender) { OnModifyUnit(Sender); }

void TnmGroupDependency::OnModifyUnit(TObject*) {
  // Described dependencies stop here, as does an edit that could not be opened.
  if (Kind != 0 || !Unit || !EditUnitOrSay(Unit)) return;
  // The edit may have changed whether the unit uses the group, so the current tree node is
  // refreshed rather than this row alone.
  if (ExplorerManager && ExplorerManager->TreeView)
    ExplorerManager->RefreshNode(ExplorerManager->TreeView->currentItem());
}

// ---------------------------------------------------------------------------
// The levels of a group

TnmLevels::TnmLevels() {
  AllowInsert = true;
  InsertCaption = "Add Level";
  DirectorClass = TddLevel::StaticClass();
  AddListViewHeaderInfo("Name", 150);
  AddListViewHeaderInfo("Address", 150);
}

TKelvoGroup* TnmLevels::GetGroup() const { return dynamic_cast<TKelvoGroup*>(GetExplorerObject()); }

TProject* TnmLevels::GetProject() { return ProjectOfGroup(GetGroup()); }

void TnmLevels::UpdateNode() {
  TKelvoGroup* group = GetGroup();
  if (!group || !Node) return;
  SetGroupText(Node, 0, group->Levels->GetDisplayName() + " (" + std::to_string(group->Levels->GetCount()) + ")");
  Node->setData(0, Qt::UserRole + 1, GroupImageIndex("TreeNodes", "graph_bar16"));
  if (Node->childCount() == 0) Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void TnmLevels::OnNodeExpand(bool& Allow) {
  Allow = true;
  TKelvoGroup* group = GetGroup();
  if (!group || !ExplorerManager) return;
  THourGlassScope hourGlass;
  for (int i = 0; i < group->Levels->GetCount(); ++i)
    ExplorerManager->AddNode(Node, group->Levels->GetItem(i), new TnmLevel());
}

void TnmLevels::OnNodeFocus() {
  TnmBASE::OnNodeFocus();
  TKelvoGroup* group = GetGroup();
  if (!group || !ExplorerManager) return;
  // The word for a level comes from the group's collection, so it can be set only once a group is
  // bound, not in the constructor.
  InsertCaption = "Add " + group->Levels->GetSingularDisplayName();
  // Column 1 is the address, as TnmLevel::UpdateItem writes it.
  ExplorerManager->SortColumn = 1;
  SetHeading(group->Levels->GetDisplayName());
  THourGlassScope hourGlass;
  for (int i = 0; i < group->Levels->GetCount(); ++i) ExplorerManager->AddItem(group->Levels->GetItem(i), new TnmLevel());
}

void TnmLevels::OnAddLevel() {
  TKelvoGroup* group = GetGroup();
  if (Adding || !group) return;
  TGroupFlagHold adding(Adding);
  TLevel* level = nullptr;
  ExecuteDialog_AddLevel(group, level, group->GetApplication(), std::string());
  // The level is still null when the dialog created none; then there is no row to add and no
  // change to announce.
  if (!level) return;
  if (ExplorerManager) ExplorerManager->AddItem(level, new TnmLevel());
  // Announces the new level explicitly, which lets the levels node bring its count up to date.
  group->Levels->Changed();
}

// ---------------------------------------------------------------------------
// One level

TnmLevel::TnmLevel() {
  AllowEdit = true;
  AllowDelete = true;
  Heading = "Level";
  AddListViewHeaderInfo("Level", 150);
  AddListViewHeaderInfo("Value", 150);
}

TLevel* TnmLevel::GetLevel() const { return dynamic_cast<TLevel*>(GetExplorerObject()); }

TProject* TnmLevel::GetProject() { return ProjectOfGroup(GetLevel() ? GetLevel()->Group() : nullptr); }

// Falls back to "Level" when the level or its group is missing, so captions are never left without
// a noun.
std::string TnmLevel::SingularCaption() const {
  TLevel* level = GetLevel();
  TKelvoGroup* group = level ? level->Group() : nullptr;
  return group ? group->Levels->GetSingularDisplayName() : std::string("Level");
}

// Called at the time of use, because a manager is constructed before its level is bound to it.
void TnmLevel::SetCaptions() {
  DeleteCaption = "Delete " + SingularCaption();
  EditCaption = "Edit " + SingularCaption();
}

void TnmLevel::UpdateNode() {
  TLevel* level = GetLevel();
  if (!level || !Node) return;
  SetGroupText(Node, 0, level->TagName->GetAsString());
  Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void TnmLevel::UpdateItem() {
  TLevel* level = GetLevel();
  if (!level || !Item) return;
  SetCaptions();
  SetGroupText(Item, 0, level->TagName->GetAsString());
  SetGroupText(Item, 1, std::to_string(level->GetAddressAsInteger()));
}

void TnmLevel::SetPopup(QMenu* Popup) {
  SetCaptions();
  TnmBASE::SetPopup(Popup);
  TLevel* level = GetLevel();
  TKelvoGroup* group = level ? level->Group() : nullptr;
  TKELVOApplication* application = group ? group->GetApplication() : nullptr;
  // Without an application the popup keeps just what the base class put there.
  if (!Popup || !application) return;
  using M = TExplorerManager;
  // With the noun "Level" the command reads "Trigger Level".
  if (application->GetAddressAsInteger() == TriggerApplication)
    M::AddPopupItem(Popup, "Trigger " + SingularCaption(), true, QKeySequence(), "",
                    GroupImageIndex("BrowserIcons", "SetGroup"), [this](TObject* S) { OnTrigger(S); });
  if (application->GetHasActionSelectors())
    M::AddPopupItem(Popup, "QMX Labels", true, QKeySequence(), "", GroupImageIndex("BrowserIcons", "Languages"),
                    [this](TObject* S) { OnEditLanguages(S); });
}

// Fills the director by hand because the dialog also needs the group and the noun. It runs
// modally, so the local director lasts as long as the dialog.
void TnmLevel::OnModify(TObject*) {
  TLevel* level = GetLevel();
  if (!level) return;
  TddLevel director;
  director.Mode = TDialogDirector::dmModal;
  director.FoundationObject = level;
  director.AddMode = false;
  director.Group = level->Group();
  director.Noun = SingularCaption();
  // Just the director's own failure is caught and logged; other exceptions travel on to the
  // caller.
  try {
    director.Direct();
  } catch (const EDirectorFailed&) {
    // The director told the user before it gave up.
    LogCaughtException("Editing a level");
  }
}

void TnmLevel::OnDelete(TObject* Sender) {
  TnmBASE::OnDelete(Sender);
  TLevel* level = GetLevel();
  // Any answer but yes leaves the level untouched.
  if (!level || QVAError(2034) != YesButton) return;
  if (ExplorerManager) {
    ExplorerManager->SetSelectedItem(nullptr);
    // Moves the keyboard focus to the tree, as the list row that had it may disappear with the
    // level.
    if (ExplorerManager->TreeView) ExplorerManager->TreeView->setFocus();
  }
  level->StorageDelete();
  // The destroy notice takes this manager away with its node or item.
  level->Free();
}

void TnmLevel::OnTrigger(TObject*) {
  // The trigger is sent by saving this one named element; the level's other data is not named in
  // the call.
  if (TLevel* level = GetLevel()) level->StorageSave({"TriggerActionSelector"});
}

void TnmLevel::OnEditLanguages(TObject*) {
  TLevel* level = GetLevel();
  if (!level) return;
  TLevelGUIAgent agent;
  agent.Level = level;
  agent.EditQMXTags();
}
