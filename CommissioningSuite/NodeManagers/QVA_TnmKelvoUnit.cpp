/*
 * Shows one unit of a network's database as a row of the unit list and as a tree node, and carries
 * out that row's commands: edit, delete, transfer, copy, readdress and reinstall. The commands
 * that reach the hardware first look up the unit's counterpart in the network's PhysicalUnits, by
 * address and in some cases by type as well. UpdateItem fills the row and then subscribes to the
 * unit's groups; a later group change puts the row in a shared set, and one queued pass on the
 * main thread redraws the rows in it. Deleting or converting a unit frees this manager along with
 * its row, so such code must finish with local variables. Outcomes are told to the user by message
 * number, and RegisterUnitNodeErrors has to run before the numbers it defines are used.
 */
#include "QVA_TnmKelvoUnit.h"

#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "Commands/MarloCommand.h"
#include "Commands/MarloObjectExceptions.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_FlashElementState.h"
#include "QVA_Graphics.h"
#include "QVA_Log.h"
#include "QVA_MainThread.h"
#include "QVA_LongAction.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TDialogDirector.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TnmUnits.h"
#include "QVA_UnitAddressConflicts.h"
#include "QVA_UnitViewSeams.h"
#include "QVA_UnitAddresses.h"

namespace {

constexpr const char* UnitNotDeletedText = "The unit could not be deleted: ";

// Group columns start after the eight fixed sub-items and the caption.
constexpr int FirstGroupColumn = 9;

int ImageIndex(const char* Set, const char* Name) { return ImageFactory().FindImageIndex(Set, Name); }

std::string Silver(const std::string& Text) { return AddColourTag(Text, QColor(192, 192, 192)); }

void LogCaught(const std::string& Where, const std::exception& E) {
  LogManager().GetLog().Add(Where + ": " + E.what());
}

std::string TransferText(int Percent) {
  return "Transferring programming to Network: " + std::to_string(Percent) + "% complete";
}

// Every ";HideInCatalog=true" taken out, whatever its letter case.
std::string WithoutHideInCatalog(std::string Text) {
  // Written in lower case because it is searched for in a lower-cased copy. That copy has the same
  // length as Text, so a position found in one is valid in the other: in
  // "Relay;HideInCatalog=true" the marker is found at 5 and "Relay" remains. The copy is made anew
  // after each removal, since the positions have shifted.
  static const std::string marker = ";hideincatalog=true";
  for (;;) {
    std::string lower = Text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t at = lower.find(marker);
    if (at == std::string::npos) return Text;
    Text.erase(at, marker.size());
  }
}

// The item at Index after a deletion, or the last one when Index is past the end.
void SelectItemAfterDelete(TExplorerManager* Explorer, int Index) {
  // A negative Index means that no row was current before the deletion, so nothing is selected
  // now. Otherwise Index is capped at the last row: after deleting row 4 of five rows, four are
  // left and min(4, 3) selects row 3.
  if (Index < 0 || !Explorer || !Explorer->ListView) return;
  QTreeWidget* list = Explorer->ListView;
  const int count = list->topLevelItemCount();
  if (count == 0) return;
  QTreeWidgetItem* item = list->topLevelItem(std::min(Index, count - 1));
  list->setCurrentItem(item);
  item->setSelected(true);
}

// The unit on the network that has both the address and the type of Unit, or null. The combined
// test comes first because the lookup by address alone would also return a unit of another type.
TKELVOUnit* MatchingPhysicalUnit(TKELVOUnit* Unit) {
  TKelvoNetwork* network = Unit ? Unit->GetNetwork() : nullptr;
  if (!network || !network->PhysicalUnits->HasMatchingUnitByAddressAndType(Unit)) return nullptr;
  return network->PhysicalUnits->UnitByAddress(Unit->GetAddressAsInteger());
}

}  // namespace

namespace {
// Rows whose groups changed since the last pass. A burst of pushed levels
// changes the same groups thousands of times a second, and each change is
// told to every row naming the group: a row is redrawn once a pass, not once
// a change.
std::unordered_set<TnmKelvoUnit*>& GroupRowsDue() {
  // One set shared by all the rows. It holds bare pointers and owns nothing, so a manager has to
  // take itself out before it goes.
  static std::unordered_set<TnmKelvoUnit*> rows;
  return rows;
}
// A refresh is queued whenever rows are due.
void RefreshGroupRowsDue() {
  std::unordered_set<TnmKelvoUnit*> rows;
  // The shared set is emptied before any row is redrawn. A change that arrives during the redraw
  // then finds it empty and queues a new pass; clearing it afterwards would lose that change.
  rows.swap(GroupRowsDue());
  for (TnmKelvoUnit* row : rows) row->UpdateGroups();
}
}  // namespace

TnmKelvoUnit::TnmKelvoUnit() {
  AllowInsert = false;
  AllowEdit = true;
  EditCaption = "Edit Unit";
  AllowDelete = true;
  DeleteCaption = "Delete Unit";
  AddListViewHeaderInfo("Unit Type", 150);
  UseDirector = false;
  SetNonManagedModification(true);
}

TnmKelvoUnit::~TnmKelvoUnit() {
  // A pass may still be queued with this row in the set, and would call UpdateGroups on a
  // destroyed object. The watcher is unsubscribed for the same reason: its callback captures this.
  GroupRowsDue().erase(this);
  if (FGroupWatcher) FGroupWatcher->Unsubscribe();
}

TKELVOUnit* TnmKelvoUnit::GetKelvoUnit() const { return dynamic_cast<TKELVOUnit*>(GetExplorerObject()); }

TProject* TnmKelvoUnit::GetProject() {
  TKELVOUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = unit ? unit->GetNetwork() : nullptr;
  return network ? network->Project() : nullptr;
}

// Goes by the node currently selected in the tree, not by the unit's own place in it. The result
// is null whenever something other than a units node is selected, so callers must check it.
TnmUnits* TnmKelvoUnit::SelectedUnitsNode() const {
  if (!ExplorerManager || !ExplorerManager->TreeView) return nullptr;
  return dynamic_cast<TnmUnits*>(ExplorerManager->NodeManagerOf(ExplorerManager->TreeView->currentItem()));
}

// Decimal padded to three digits, then two hexadecimal digits: 12 gives "012 (0C)" and 255 gives
// "255 (FF)". The mask keeps the hexadecimal part to the low byte.
std::string TnmKelvoUnit::AddressText(int32_t Address) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d (%02X)", Address, static_cast<unsigned>(Address) & 0xFF);
  return buf;
}

// The trimmed serial number only decides whether there is one to show; the text itself comes from
// DisplayableSerialNumber. An empty number and NoSerialNumber both read "N/A".
std::string TnmKelvoUnit::SerialText(TKELVOUnit* Unit) {
  const std::string serial = Trim(Unit->GetSerialNumber());
  if (serial.empty() || serial == NoSerialNumber) return "N/A";
  return Unit->DisplayableSerialNumber();
}

// Only the exact text "<Unused>" is altered: its brackets are dropped and "Unused" is shown in
// silver. Other bracketed texts are returned as they are.
std::string TnmKelvoUnit::FormatApplicationDesc(const std::string& Text) {
  if (Text.size() >= 2 && Text.front() == '<' && Text.back() == '>' && Text == "<Unused>")
    return Silver(Text.substr(1, Text.size() - 2));
  return Text;
}

void TnmKelvoUnit::OnModify(TObject* Sender) {
  QVAError(2064);
  TnmBASE::OnModify(Sender);
}

void TnmKelvoUnit::OnNodeFocus() {
  TnmBASE::OnNodeFocus();
  if (TKELVOUnit* unit = GetKelvoUnit()) SetHeading("Unit Details - " + unit->TagName->GetAsString());
}

// Passes the focused unit on to the selected units node, so that node can follow the selection in
// the list. Nothing is passed on when another kind of node is selected.
void TnmKelvoUnit::OnItemFocus() {
  TnmBASE::OnItemFocus();
  if (TnmUnits* units = SelectedUnitsNode())
    if (TKELVOUnit* unit = GetKelvoUnit()) units->UnitSelected(unit);
}

void TnmKelvoUnit::UpdateNode() {
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit || !Node) return;
  Node->setText(0, QString::fromStdString(unit->GetUnitType() + " - " + unit->TagName->GetAsString()));
  Node->setData(0, Qt::UserRole + 1, 41);
  Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

// Returns true only when the cell was written. A column the row does not have yet reads as empty,
// so writing an empty text there changes nothing.
bool TnmKelvoUnit::SetCellText(QTreeWidgetItem* Row, int Column, const std::string& Text) {
  const QString text = QString::fromStdString(Text);
  if (Row->text(Column) == text) return false;
  Row->setText(Column, text);
  return true;
}

void TnmKelvoUnit::ShowRowInView(QTreeWidgetItem* Row) {
  QTreeWidget* list = Row ? Row->treeWidget() : nullptr;
  if (!list) return;
  // Only the height matters: the row may be wider than the view.
  const QRect row = list->visualItemRect(Row), view = list->viewport()->rect();
  // An invalid rectangle means the list has no visible place for the row, so that case goes on to
  // the scroll as well. A row that fits completely between top and bottom is left where it is,
  // which keeps the list from jumping.
  if (row.isValid() && row.top() >= view.top() && row.bottom() <= view.bottom()) return;
  list->scrollToItem(Row, QAbstractItemView::PositionAtTop);
}

void TnmKelvoUnit::SetSubItem(int Index, const std::string& Text) {
  if (Item) SetCellText(Item, Index, Text);
}

// FUpdating keeps this from running inside itself when loading or setting something on the unit
// reports a change back to the row. OnGroupsChanged ignores changes during that time too, which
// loses nothing because UpdateGroups is called further down.
void TnmKelvoUnit::UpdateItem() {
  if (FUpdating) return;
  FUpdating = true;
  // Resets the flag on every way out, including the early return and an exception passing through.
  // A flag left set would stop the row from ever being refreshed again.
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{FUpdating};
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit || !Item) {
    TnmBASE::UpdateItem();
    return;
  }
  // Each column is written only when its text changes, never emptied and
  // filled again: every change of a row makes the list lay the row out anew,
  // and the unit's rows are refreshed on each change of the unit while it is
  // read.
  TMarloUnitCatalog* catalog = unit->FindUnitCatalog();
  const std::string type = unit->GetUnitType();
  const std::string description =
      catalog ? catalog->GetDescriptionForUnitType(type, unit->CatalogNumber->GetAsString()) : std::string();
  std::string caption = description.empty() ? type : type + " - " + description;
  // Two records of the network at one address cannot both be the unit
  // there; the installer sorts them out before transferring either.
  if (TKelvoNetwork* network = unit->GetNetwork(); network && SharesAddress(network->Units, unit))
    caption = "<B>" + AddColourTag("Unit Address Conflict - " + caption, QColor(255, 0, 0)) + "</B>";
  SetSubItem(0, caption);
  // Once the user cancelled the action that lists the rows, a row shows the
  // groups already known and asks the server nothing.
  TLongAction* action = TLongAction::Current();
  if (!action || !action->Cancelled()) {
    try {
      unit->StorageLoad({"Groups"});
    } catch (const EMarloCommand& e) {
      // A row is still worth showing without its groups.
      LogCaught("Unit groups", e);
    }
  }
  const int address = unit->GetAddressAsInteger();
  SetSubItem(1, SerialText(unit));
  SetSubItem(2, AddressText(address));
  SetSubItem(3, unit->GetUnitName());
  SetSubItem(4, unit->TagName->GetAsString());
  SetSubItem(5, WithoutHideInCatalog(catalog ? catalog->GetCategoryForUnitType(type) : std::string()));
  unit->SetUnitAddress(address);
  // "No" in red stands unless one of the tests below succeeds. The address test goes first, so the
  // serial number text appears only for a unit that is on the network under another address.
  std::string exists = AddColourTag("No", QColor(255, 0, 0));
  if (TKelvoNetwork* network = unit->GetNetwork()) {
    if (network->PhysicalUnits->HasMatchingUnitByAddressAndType(unit))
      exists = "Yes";
    else if (network->PhysicalUnits->HasMatchingUnitBySerialNumberAndType(unit))
      exists = "Serial Number Matches, Address wrong";
  }
  SetSubItem(6, exists);
  SetSubItem(7, FormatApplicationDesc(unit->DisplayPrimaryApplication()));
  SetSubItem(8, FormatApplicationDesc(unit->DisplaySecondaryApplication()));
  UpdateGroups();
  // The last three columns follow the group columns, whose number depends on the network. With a
  // maximum of 16 groups they are columns 25, 26 and 27; without a network they start at 9.
  // UpdateGroups must therefore fill exactly that maximum.
  const int after = FirstGroupColumn + (unit->GetNetwork() ? unit->GetNetwork()->GetMaxUnitGroupsCount() : 0);
  SetSubItem(after, unit->GetFirmwareVersion());
  SetSubItem(after + 1, unit->GetHasBurden() ? "Yes" : "No");
  SetSubItem(after + 2, unit->GetClockGenEnable() ? "Yes" : "No");
  // Blanks what an earlier refresh left further right, as happens when the network's maximum
  // number of groups has become smaller.
  for (int i = after + 3; i < Item->columnCount(); ++i) SetSubItem(i, std::string());
  // Cleared before the groups are watched, so that a change reported from here on is no longer
  // ignored.
  FUpdating = false;
  MonitorGroups();
}

// Writes the group columns only. It is called by UpdateItem and, on its own, by the queued pass,
// so a changed group does not cost a reload of the whole row.
void TnmKelvoUnit::UpdateGroups() {
  TKELVOUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = unit ? unit->GetNetwork() : nullptr;
  if (!network || !Item) return;
  const int slotCount = network->GetMaxUnitGroupsCount();
  TKELVOApplication* secondary = unit->GetApplication2Object();
  // Counts the columns filled, not the groups visited, because groups that are not interaction
  // groups take no column. With four slots and three groups of which the second is skipped,
  // columns 9 and 10 show the first and third group, and 11 and 12 are filled with "Unused" by the
  // last loop.
  int column = 0;
  for (int j = 0; j < slotCount && j < unit->Groups->GetCount(); ++j) {
    if (!unit->IsInteractionGroup(j)) continue;
    auto* group = dynamic_cast<TKelvoGroup*>(unit->Groups->GetItem(j));
    std::string text;
    // Address 255 marks a group slot that is not in use, and a missing group is shown the same
    // way. The same value on the second application, tested below, means the unit has none in use,
    // so no "(S)" is put before the group's name.
    if (!group || group->GetAddressAsInteger() == 255) {
      text = Silver("Unused");
    } else {
      text = group->TagName->GetAsString();
      if (secondary && group->GetApplication() == secondary && secondary->GetAddressAsInteger() != 255)
        text = "(S) " + text;
    }
    SetSubItem(FirstGroupColumn + column++, text);
  }
  for (; column < slotCount; ++column) SetSubItem(FirstGroupColumn + column, Silver("Unused"));
}

// Runs at the end of each UpdateItem and builds the list of watched groups anew, because the unit
// may refer to other group objects after a load. The watcher itself is made once, on the first
// call.
void TnmKelvoUnit::MonitorGroups() {
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit) return;
  if (!FGroupWatcher)
    FGroupWatcher = std::make_unique<TFlashElementStateSubscriberList>(
        nullptr, true, [this](TObject*, TObject*, TMessageResult*, TClass) { OnGroupsChanged(); });
  FGroupWatcher->Clear();
  for (int i = 0; i < unit->Groups->GetCount(); ++i)
    if (TCustomFlashObject* group = unit->Groups->GetItem(i)) FGroupWatcher->AddObservedObject(group);
}


void TnmKelvoUnit::OnGroupsChanged() {
  if (FUpdating) return;
  // Read before the insertion: a set that already holds rows has its pass queued. If one group
  // named by three rows changes a thousand times before the pass runs, three insertions succeed,
  // only the first of them queues, and each row is redrawn once.
  const bool refreshQueued = !GroupRowsDue().empty();
  if (GroupRowsDue().insert(this).second && !refreshQueued) TMainThread::Instance().Queue(RefreshGroupRowsDue);
}

// The entries capture this, so they may only be triggered while this manager exists.
void TnmKelvoUnit::SetPopup(QMenu* Popup) {
  TnmBASE::SetPopup(Popup);
  if (!Popup) return;
  using M = TExplorerManager;
  M::AddPopupItem(Popup, "Unit -> Network", true, QKeySequence(),
                  "Transfer the programming in the database unit to the corresponding unit on the Network",
                  ImageIndex("BrowserIcons", "TransferAllUnitsToNetwork"), [this](TObject* S) { OnDatabaseToNetwork(S); });
  M::AddPopupItem(Popup, "Copy Unit", true, QKeySequence(), "Make a copy of this unit and add it to the Database",
                  ImageIndex("BrowserIcons", "Copy"), [this](TObject* S) { OnCopyUnit(S); });
  M::AddPopupItem(Popup, "Readdress", true, QKeySequence(), "Readdress the selected Unit",
                  ImageIndex("BrowserIcons", "ChangeUnitAddress"), [this](TObject* S) { OnChangeUnitAddress(S); });
  M::AddPopupItem(Popup, "Reinstall", true, QKeySequence(),
                  "Search for a unit at Address 255, change its address to the address of the selected unit and "
                  "download its programming",
                  ImageIndex("BrowserIcons", "ScanForNewUnits"), [this](TObject* S) { OnReinstallUnit(S); });
}

void TnmKelvoUnit::OnBeforeShowForm(TObject*) {
  TKELVOUnit* unit = GetKelvoUnit();
  // The conversion can free this manager, so nothing that uses a member may follow the call. Units
  // that are themselves physical ones are not converted.
  if (unit && !unit->IsPhysicalUnit) ConvertUnitIfRequired();
}

void TnmKelvoUnit::OnNoDirectorClass(TObject*) {
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit) return;
  try {
    TUnitNodeManagers::ShowUnitDialog(unit->GetUnitType(), unit);
  } catch (const EDirectorFailed&) {
    // The director told the user before it gave up.
    LogCaughtException("Opening the dialog of a " + unit->GetUnitType() + " unit");
  }
}

// ---------------------------------------------------------------------------
// Deleting

void TnmKelvoUnit::OnDelete(TObject* Sender) {
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit) return;
  TamgSkerry* amg = amgSkerry();
  if (amg && amg->CheckForExistingDirectorShowing(unit)) {
    QVAError(8121);
    amg->ShowExistingDirector(unit);
    return;
  }
  if (QVAError(2011) != 1) return;
  TExplorerManager* explorer = ExplorerManager;
  int index = -1;
  if (explorer && explorer->ListView && explorer->ListView->currentItem())
    index = explorer->ListView->indexOfTopLevelItem(explorer->ListView->currentItem());
  if (explorer) explorer->SetSelectedItem(nullptr);
  TnmBASE::OnDelete(Sender);
  // Both are fetched while the unit still exists; they are needed after the deletion, and the
  // network even after the unit is freed.
  TKelvoNetwork* network = unit->GetNetwork();
  TProject* project = GetProject();
  // Keeps the row from being refreshed for a unit that is being deleted. It is reset only when the
  // deletion fails, since on success the manager goes away with its row.
  FUpdating = true;
  // The unit is marked deleted only once the server deleted it: one the
  // server refuses stays as it was.
  try {
    unit->StorageDelete();
  } catch (const std::exception& E) {
    FUpdating = false;
    LogCaughtException("Deleting a unit");
    TMessageBoxRequest box;
    box.Caption = "Error";
    box.Icon = 3;
    box.Text = std::string(UnitNotDeletedText) + E.what();
    box.Buttons = {mbOK};
    DialogService().MessageBox(box);
    if (explorer) SelectItemAfterDelete(explorer, index);
    return;
  }
  unit->SetUnitType("DELETED");
  if (TnmUnits* units = SelectedUnitsNode()) units->UpdatePhysicalUnits();
  try {
    if (project) project->StorageSave({"ProjectSave"});
  } catch (const std::exception&) {
    // The unit is gone from the server's database; only the project file lags.
    ReportCaughtException("Saving the project after deleting a unit");
  }
  // Freeing the unit frees this manager with its list item.
  unit->Free();
  // Members can no longer be used at this point. That is why network, explorer and index are
  // locals and the row is selected through the free function rather than through SelectNextItem.
  if (network) network->Changed();
  SelectItemAfterDelete(explorer, index);
}

void TnmKelvoUnit::SelectNextItem(int Index) { SelectItemAfterDelete(ExplorerManager, Index); }

// ---------------------------------------------------------------------------
// Transfer to the network

void TnmKelvoUnit::TransferringToNetworkProgressStep(TObject*, int32_t Percent) {
  // Only the upper end is limited: a reported 104 is shown as 100.
  Percent = std::min(Percent, 100);
  if (amgSkerry()) amgSkerry()->ProgressDisplay(TransferText(Percent), Percent);
}

void TnmKelvoUnit::OnDatabaseToNetwork(TObject*) { TransferToNetwork(true); }

// Sends the database unit's programming to its counterpart on the network. Returns true only when
// the transfer and the update of the physical unit's object both went through; failures derived
// from std::exception are told to the user here and give false. The argument is not used.
bool TnmKelvoUnit::TransferToNetwork(bool) {
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit) return false;
  TKELVOUnit* physical = MatchingPhysicalUnit(unit);
  if (!physical) {
    QVAError(8123);
    return false;
  }
  // A programming session on either side blocks the transfer, because the unit is being edited
  // there.
  if (physical->GetIsInProgrammingSession() || unit->GetIsInDBProgrammingSession()) {
    QVAError(8125);
    return false;
  }
  THourGlassScope hourGlass;
  TamgSkerry* amg = amgSkerry();
  TExplorerManager* explorer = ExplorerManager;
  if (explorer) explorer->LockForm();
  if (amg) amg->ProgressDisplay(TransferText(0), 0);
  unit->OnProgress = [this](TObject* S, int32_t P) { TransferringToNetworkProgressStep(S, P); };
  // Undoes the lock, the progress display and the callback together, after success and after a
  // caught failure alike. The callback must not stay behind, as it captures this manager while the
  // unit may live on.
  auto finish = [&] {
    if (amg) amg->ProgressDisplayFinished();
    if (explorer) explorer->UnlockForm();
    unit->OnProgress = nullptr;
  };
  bool done = false;
  try {
    unit->TransferDatabaseToNetwork();
    // Brings the physical unit's object into line with what was just sent, without reading the
    // unit again.
    physical->SetUnitName(unit->GetUnitName());
    physical->SetApplicationObject(unit->GetApplicationObject());
    physical->SetApplication2Object(unit->GetApplication2Object());
    // Taken down before the message appears, so the progress display does not stand beside it. The
    // call in finish then comes a second time.
    if (amg) amg->ProgressDisplayFinished();
    QVAError(8122);
    done = true;
  } catch (const EMarloNoUnitSpecAvailable&) {
    QVAError(20040);
  } catch (const EMarloUnitFailedToSave& e) {
    QVAError(45127, {e.what()});
  } catch (const EMarloCommandTimeOut& e) {
    QVAError(45127, {"The Marlo server stopped answering while " +
                     (e.Operation.empty() ? std::string("saving the unit") : e.Operation)});
  } catch (const EUnitProgrammingNotAllowed&) {
    QVAError(20050);
  } catch (const EMarloSessionAlreadyOpen&) {
    QVAError(8125);
  } catch (const std::exception& e) {
    LogCaught("Unit transfer", e);
    QVAError(45127, {e.what()});
  }
  finish();
  return done;
}

// ---------------------------------------------------------------------------
// Copying

void TnmKelvoUnit::OnCopyUnit(TObject*) {
  // Clone makes the new record in the database and leaves its reference and address in the
  // original unit. A new object of the same type and firmware version is then pointed at that
  // record, loaded, given to the network's unit list and shown as a selected row.
  TKELVOUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = unit ? unit->GetNetwork() : nullptr;
  if (!network) return;
  TExplorerManager* explorer = ExplorerManager;
  TExplorerFormLock lock(explorer);
  bool cloned = false;
  try {
    // A false result and an exception are treated alike and end in message 45128.
    cloned = unit->Clone();
  } catch (const std::exception& e) {
    LogCaught("Unit copy", e);
  }
  if (!cloned) {
    QVAError(45128);
    return;
  }
  TKELVOUnit* copy = UnitTypeFactory().GetUnit(unit->GetUnitType(), unit->GetFirmwareVersion());
  try {
    // The reference and address must be set before StorageLoad, which reads the record they
    // identify. The fields set after the load replace whatever it brought in.
    copy->Get_OID()->SetAsString(unit->CloneReference);
    copy->SetAddressAsInteger(unit->CloneAddress);
    copy->StorageLoad({"UnitAttributes", "Database"});
    copy->SetUnitAddress(copy->GetAddressAsInteger());
    copy->SetUnitType(unit->GetUnitType());
    // A serial number belongs to one physical unit, so the copy starts without one and its row
    // shows "N/A".
    copy->SerialNumber->SetAsString(std::string());
    copy->SetFirmwareVersion(unit->GetFirmwareVersion());
    copy->CatalogNumber->SetAsString(unit->CatalogNumber->GetAsString());
    copy->SetUnitName("NEWUNIT");
  } catch (...) {
    // Until the network's unit list takes the copy, nobody else frees it.
    copy->Free();
    // Reported here: nothing may leave through the menu's own code.
    ReportCaughtException("Reading the copy of a unit");
    return;
  }
  network->Units->Append(copy);
  try {
    copy->StorageLoad({"ProgrammingParameters", "Database"});
    copy->StorageSave({"ProgrammingParameters", "Database"});
  } catch (...) {
    if (copy->GetIsInDBProgrammingSession()) copy->StorageLoad({"ProgrammingUnlock", "Database"});
    throw;
  }
  // The session is closed after success as well as after failure. A copy left in a database
  // programming session would be refused by TransferToNetwork with message 8125.
  if (copy->GetIsInDBProgrammingSession()) copy->StorageLoad({"ProgrammingUnlock", "Database"});
  if (!explorer) return;
  TNodeManager* manager = TUnitNodeManagers::GetNodeManager(copy->GetUnitType());
  explorer->AddItem(copy, manager);
  explorer->SelectListItemByFlashObject(copy);
}

// ---------------------------------------------------------------------------
// Readdressing

std::vector<int> TnmKelvoUnit::ReaddressCandidates(TKELVOUnit* Unit) {
  std::vector<int> out;
  TKelvoNetwork* network = Unit ? Unit->GetNetwork() : nullptr;
  if (!network) return out;
  for (int a = FirstUnitAddress; a <= LastUnitAddress; ++a) {
    if (network->Units->UnitByAddress(a)) continue;
    TKELVOUnit* physical = network->PhysicalUnits->UnitByAddress(a);
    if (!physical || physical->ClassType() == Unit->ClassType()) out.push_back(a);
  }
  return out;
}

void TnmKelvoUnit::OnChangeUnitAddress(TObject*) {
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit || !UnitViewSeams().GetNewAddress) return;
  // Looked up before the address changes: afterwards the search by address would no longer lead to
  // the unit that has to move along.
  TKELVOUnit* coupled = MatchingPhysicalUnit(unit);
  TNewAddressRequest request;
  request.Unit = unit;
  request.CoupledUnitAvailable = coupled != nullptr;
  request.Addresses = ReaddressCandidates(unit);
  // The lowest free address is the preset choice. A negative Chosen after the dialog counts as no
  // choice, like a cancelled dialog.
  if (!request.Addresses.empty()) request.Chosen = request.Addresses.front();
  TnmUnits* units = SelectedUnitsNode();
  try {
    if (!UnitViewSeams().GetNewAddress(request) || request.Chosen < 0) return;
    unit->SetAddressAsInteger(request.Chosen);
    unit->StorageSave({"DBReaddress"});
    // The database has been changed by now; the unit on the network follows only when the user
    // asked for it and there is one.
    if (request.ReaddressCoupledUnit && coupled) {
      coupled->SetMoveToAddress(request.Chosen);
      coupled->StorageLoad({"ReAddress"});
    }
    if (units) units->UpdatePhysicalUnits();
    UpdateItem();
    OnItemFocus();
  } catch (const std::exception& e) {
    LogCaught("Unit readdress", e);
    QVAError(3059);
    if (units) units->UpdatePhysicalUnits();
  }
}

// ---------------------------------------------------------------------------
// Reinstalling

void TnmKelvoUnit::OnReinstallUnit(TObject*) {
  TKELVOUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = unit ? unit->GetNetwork() : nullptr;
  if (!network) return;
  if (network->PhysicalUnits->UnitByAddress(unit->GetAddressAsInteger())) {
    QVAError(45126);
    return;
  }
  TKELVOUnit* candidate = network->PhysicalUnits->UnitByAddress(255);
  // The bus is scanned only when no unit at 255 is known yet. A failed scan is reported but does
  // not end the method: the lookup after it decides whether there is a unit to go on with.
  if (!candidate) {
    TamgSkerry* amg = amgSkerry();
    THourGlassScope hourGlass;
    if (amg) amg->ExtendedDelay("Scanning address 255", false);
    try {
      network->StorageLoad({"SyncNetworkAtAddress255"});
      if (amg) amg->DelayFinished();
    } catch (const EMarloCommand& e) {
      LogCaught("Scan of address 255", e);
      if (amg) amg->DelayFinished();
      QVAError(22945);
    }
    candidate = network->PhysicalUnits->UnitByAddress(255);
  }
  if (!candidate) {
    QVAError(45121);
    return;
  }
  if (!candidate->IsCompatibleWith(unit)) {
    QVAError(45122);
    return;
  }
  try {
    // The move must come before the transfer, because TransferToNetwork finds its target by the
    // selected unit's address and type.
    candidate->SetMoveToAddress(unit->GetAddressAsInteger());
    candidate->StorageLoad({"ReAddress"});
  } catch (const std::exception& e) {
    LogCaught("Reinstall readdress", e);
    QVAError(45123);
    return;
  }
  bool transferred = false;
  try {
    THourGlassScope hourGlass;
    // The transfer reports its own failure; the unit then holds no programming yet.
    transferred = TransferToNetwork(true);
  } catch (const std::exception& e) {
    LogCaught("Reinstall transfer", e);
    QVAError(45124);
    return;
  }
  // The success message depends on the transfer, but the refresh below does not: the new unit has
  // been moved in either case.
  if (transferred) QVAError(45125);
  if (TnmUnits* units = SelectedUnitsNode()) units->UpdatePhysicalUnits();
}

// ---------------------------------------------------------------------------
// Converting before the dialog opens

void TnmKelvoUnit::ConvertUnitIfRequired() {
  TKELVOUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = unit ? unit->GetNetwork() : nullptr;
  if (!network) return;
  // Compared by address alone, because a unit of another type at this address is one of the cases
  // to be offered for conversion. Both types must be supported by the catalog.
  TKELVOUnit* physical = network->PhysicalUnits->UnitByAddress(unit->GetAddressAsInteger());
  TMarloUnitCatalog* catalog = unit->FindUnitCatalog();
  if (!physical || !catalog || !catalog->IsSupported(unit->GetUnitType()) ||
      !catalog->IsSupported(physical->GetUnitType()))
    return;
  const bool sameType = SameText(unit->GetUnitType(), physical->GetUnitType());
  // For the same type, an offer is made only when the firmware versions differ and the unit can be
  // converted. For different types, being compatible or convertible is enough. Equal type and
  // equal firmware thus open the dialog without a question.
  const bool offer = sameType ? unit->GetFirmwareVersion() != physical->GetFirmwareVersion() &&
                                    unit->IsConvertableTo(physical)
                              : unit->IsCompatibleWith(physical) || unit->IsConvertableTo(physical);
  if (!offer || !ExplorerManager) return;
  // Answer 1 is "Yes". With any other answer the existing database unit is kept and opened as it
  // is.
  if (QVAError(sameType ? 45130 : 45129) != 1) return;
  TUnitConversionResult result;
  if (UnitViewSeams().ConvertUnit)
    result = UnitViewSeams().ConvertUnit(unit, physical->GetUnitType(), physical->GetFirmwareVersion());
  else
    result.Failed = true;
  // Also reached when no conversion function is installed. The message ends in %1, so an error
  // "timeout" gives "Unit Conversion failed: timeout", while an empty error leaves no stray colon.
  if (!result.NewUnit || result.Failed)
    QVAError(45131, {result.Error.empty() ? std::string() : ": " + result.Error});
  // A new unit has taken the old one's place in the database, also when the
  // conversion failed after the old one was deleted.
  if (!result.NewUnit) return;
  TExplorerManager* explorer = ExplorerManager;
  // The new unit gets its row and the selection before the old one is freed, since ExplorerManager
  // cannot be read from this object afterwards.
  explorer->AddItem(result.NewUnit, TUnitNodeManagers::GetNodeManager(result.NewUnit->GetUnitType()));
  explorer->SelectListItemByFlashObject(result.NewUnit);
  // Frees this manager with its item.
  unit->Free();
}

// ---------------------------------------------------------------------------

TnmInputUnit::TnmInputUnit() {
  AllowEdit = true;
  UseDirector = true;
  // The base constructors have already run, so this drops the header columns they added.
  ListViewHeaderInfo.clear();
}

TnmKeyInputUnit::TnmKeyInputUnit() {
  AllowEdit = true;
  UseDirector = true;
  AddListViewHeaderInfo("Unit Type", 150);
}

TnmKeyViraInputUnit::TnmKeyViraInputUnit() {
  AllowEdit = true;
  UseDirector = true;
  // Emptied first so that the column added next is the only one.
  ListViewHeaderInfo.clear();
  AddListViewHeaderInfo("Unit Type", 150);
}

// Defines the texts, kinds and buttons of messages used above. The static flag makes further calls
// do nothing, so it may be called from several places.
void RegisterUnitNodeErrors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  TErrorManager& m = ErrorManager();
  auto add = [&](int Number, TMsgDlgType Kind, const char* Text, std::vector<std::string> Buttons,
                 const char* Line = nullptr) {
    // A number that is already registered keeps its existing text and buttons.
    if (m.GetErrorByNumber(Number, false)) return;
    // A message without buttons of its own is registered with a single empty caption, not with an
    // empty list.
    TQVAError* e = m.RegisterError(Number, Number, Text, false, -1, -1,
                                   Buttons.empty() ? std::vector<std::string>{""} : Buttons, Kind);
    if (Line && e) e->ExtraLines.Add(Line);
  };
  add(8121, mtError,
      "This unit is being edited, it cannot be deleted, please finish editing the unit or cancel the editing process",
      {});
  add(8122, mtInformation, "Unit has been transferred to the Network", {});
  add(8123, mtError, "Unit does not have a corresponding match on the Network, cannot download", {});
  add(8124, mtInformation, "Unit has been transferred to the Database", {});
  add(8125, mtError, "Cannot transfer Unit to Network as it currently being edited", {});
  add(45121, mtError, "No unit was found at address 255", {});
  add(45122, mtError, "Incompatible unit found at 255", {});
  add(45123, mtError, "Failed to readdress new unit", {});
  add(45124, mtError, "Failed to readdress new unit", {});
  add(45125, mtConfirmation, "New unit successfully installed", {});
  add(45126, mtError, "A unit at the same address as the selected Unit is already on the Network", {});
  add(45127, mtError, "Unit Transfer failed", {}, "%1");
  add(45128, mtError, "Copy Unit failed", {});
  add(45129, mtWarning,
      "Database and Network Units have different but compatible types.\r\nConvert Database Unit to the same type as "
      "on the Network?",
      {"Yes", "No"}, "If you choose No, the existing database unit will be opened for programming");
  add(45130, mtWarning,
      "Database and Network Units have different firmware versions, for which different GUIs are used.\r\nChange the "
      "firmware version of the Database Unit to be the same as on the Network Unit?",
      {"Yes", "No"}, "If you choose No, the existing database unit will be opened for programming");
  add(45131, mtError, "Unit Conversion failed%1", {}, "Current Database Unit GUI will be opened.");
  add(3059, mtError, "Unit readdress failed", {});
}
