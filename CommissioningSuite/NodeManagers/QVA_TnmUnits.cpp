/*
 * Lists a network's database units and keeps that list in step with the view of the physical units
 * below it. Focusing the node sizes the second panel, creates the physical view when needed, reads
 * the units' groups and adds their rows. Selections travel both ways: UnitSelected looks for the
 * physical counterpart of a database unit, while SelectUnit marks a database row, with FSelecting
 * stopping the echo. The commands for adding, transferring and converting go through UnitViewSeams
 * and do nothing while their entry is empty; serial numbers and the CSV list are handled here.
 */
#include "QVA_TnmUnits.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "Commands/MarloCommand.h"
#include "Commands/MarloObjectExceptions.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_ExplorerItemBatch.h"
#include "QVA_Finally.h"
#include "QVA_Log.h"
#include "QVA_LongAction.h"
#include "QVA_ProjectSaveScope.h"
#include "QVA_Registry.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TStringList.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TProjectBackup.h"
#include "QVA_TnmKelvoUnit.h"
#include "QVA_UnitViewSeams.h"

namespace {

constexpr const char* SecondPanelValue = "SecondPanelHeightPercentage";
// The main window's section under "Forms\".
constexpr const char* MainFormSection = "frmSkerryMain";

bool BasicMode() { return amgSkerry() && amgSkerry()->BasicMode; }

// The delay window for a scope, closed also when the scope is left by an exception.
class TDelayScope {
public:
  explicit TDelayScope(const std::string& Text) {
    if (amgSkerry()) amgSkerry()->ExtendedDelay(Text, false);
  }
  ~TDelayScope() {
    if (amgSkerry()) amgSkerry()->DelayFinished();
  }
  TDelayScope(const TDelayScope&) = delete;
  TDelayScope& operator=(const TDelayScope&) = delete;
};

}  // namespace

TUnitViewSeams& UnitViewSeams() {
  // Being local, the static is built on the first call, so a module may install its entries even
  // while other statics are still being initialised.
  static TUnitViewSeams seams;
  return seams;
}

TnmUnits::TnmUnits() {
  AllowInsert = true;
  InsertCaption = "Add Unit";
  Heading = "Units in Database";
  SecondPanelHeightPercentage = 50;
}

TnmUnits::~TnmUnits() {
  if (TPhysicalUnitsView* view = GetPhysicalView()) view->ClearListView();
}

TKelvoNetwork* TnmUnits::GetNetwork() const { return dynamic_cast<TKelvoNetwork*>(GetExplorerObject()); }

TProject* TnmUnits::GetProject() { return GetNetwork() ? GetNetwork()->Project() : nullptr; }

TPhysicalUnitsView* TnmUnits::GetPhysicalView() const { return dynamic_cast<TPhysicalUnitsView*>(SecondPanelDirector); }

std::string TnmUnits::NodeText(TKelvoNetwork* Network) {
  const int database = Network->Units->GetCount();
  const int physical = Network->PhysicalUnits->GetCount();
  if (physical == 0) return "Units (" + std::to_string(database) + ")";
  return "Units (" + std::to_string(database) + "/" + std::to_string(physical) + ")";
}

std::string TnmUnits::SelectedHeading() {
  TKelvoNetwork* network = GetNetwork();
  return "Units in Database (" + std::to_string(network->Units->GetCount()) + ") - " +
         network->TagName->GetAsString();
}

// Rebuilds the columns from nothing, so repeated calls add no duplicates. The group columns stand
// between the nine fixed ones and Firmware: with at most two groups there are 12 columns, and
// Firmware has index 11. OnNodeFocus finds its sort column by caption.
void TnmUnits::UpdateColumnHeaders() {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  ListViewHeaderInfo.clear();
  const std::pair<const char*, int> fixed[] = {
      {"Unit Type", 150},        {"Serial No.", 150},         {"Address", 75},         {"Part Name", 75},
      {"Tag Name", 75},          {"Category", 75},            {"Exists on Network", 75}, {"Prim Application", 75},
      {"Sec Application", 75}};
  for (const auto& [caption, width] : fixed) AddListViewHeaderInfo(caption, width);
  for (int i = 1; i <= network->GetMaxUnitGroupsCount(); ++i) AddListViewHeaderInfo("Group " + std::to_string(i), 20);
  AddListViewHeaderInfo("Firmware", 75);
}

void TnmUnits::UpdateNode() {
  TKelvoNetwork* network = GetNetwork();
  if (!network || !Node) return;
  Node->setText(0, QString::fromStdString(NodeText(network)));
  // The heading belongs to whichever node is selected, so it is changed only while this one is the
  // tree's current item.
  if (ExplorerManager && ExplorerManager->TreeView && ExplorerManager->TreeView->currentItem() == Node) {
    Heading = SelectedHeading();
    ExplorerManager->SetHeading(Heading);
  }
  Node->setData(0, Qt::UserRole + 1, ImageFactory().FindImageIndex("TreeNodes", "switch16"));
  Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  UpdateColumnHeaders();
}

// ---------------------------------------------------------------------------
// The height of the second panel

std::string TnmUnits::SecondPanelRegistryKey() { return std::string(KelvoRegistryRoot) + "Forms\\"; }

// Reads the height as text and forces it into the permitted range: "5" gives 20 and "99" gives 95,
// while a missing value or text without a leading number gives 50.
double TnmUnits::StoredSecondPanelHeight() {
  TStringList lines;
  lines.Add(std::string(SecondPanelValue) + "=");
  RegistryStringsLoad(SecondPanelRegistryKey(), MainFormSection, lines);
  std::string text = lines.Values(SecondPanelValue);
  if (text.empty()) text = "50";
  // Written with "." by this program; a value written with "," is read the same.
  std::replace(text.begin(), text.end(), ',', '.');
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) value = 50;
  return std::clamp(value, 20.0, 95.0);
}

bool TnmUnits::StoreSecondPanelHeight(double Percent) {
  // Written as a negated range so that NaN, for which both comparisons are false, is refused too.
  // Heights below 20 are accepted here, but StoredSecondPanelHeight raises them when reading: 10
  // is stored and comes back as 20.
  if (!(Percent > 0 && Percent <= 95)) return false;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2.2f", Percent);
  TStringList lines;
  lines.Add(std::string(SecondPanelValue) + "=" + buf);
  try {
    RegistryStringsSave(SecondPanelRegistryKey(), MainFormSection, lines);
  } catch (const std::exception& e) {
    // The height is a convenience; the next focus falls back to the default.
    LogManager().GetLog().Add(std::string("Second panel height not stored: ") + e.what());
    return false;
  }
  return true;
}

// Works on the manager of the node being left, not on this object, and keeps the height only if
// that manager has a second panel. In basic mode nothing is stored, so the fixed 90 and 99 per
// cent that OnNodeFocus sets there do not replace the stored height.
void TnmUnits::OnHideNode(QTreeWidgetItem* HiddenNode) {
  TNodeManager* manager = ExplorerManager ? ExplorerManager->NodeManagerOf(HiddenNode) : nullptr;
  if (!manager || !manager->SecondPanelDirector || BasicMode()) return;
  StoreSecondPanelHeight(manager->GetSecondPanelCurrentHeightPercentage());
}

// ---------------------------------------------------------------------------
// Focus

void TnmUnits::OnNodeFocus() {
  TKelvoNetwork* network = GetNetwork();
  TExplorerManager* explorer = ExplorerManager;
  if (!network || !explorer) return;
  explorer->LockForm();
  // Scope objects are destroyed in reverse order, so the form is unlocked last, after the long
  // action and the save scope have ended, also when an exception leaves the method.
  TFinally unlock{[explorer] { explorer->UnlockForm(); }};
  // The groups and applications the units name that the project lacks are
  // made as they are read, each saving the project: it is saved once.
  TProjectSaveScope saveOnce(network->Project());
  // A network's units are read one server exchange at a time: the window
  // stays alive meanwhile, and Cancel lists the units not yet read without
  // their groups.
  TLongAction action("Loading Network Units");
  const bool basic = BasicMode();

  if (basic) {
    SetSecondPanelHeightPercentage(90);
    if (explorer->ListView) explorer->ListView->hide();
  } else {
    // The node being left stores its height first, so that StoredSecondPanelHeight below reads
    // what the user last set when moving from one units node to another.
    if (explorer->CurrentNode && explorer->CurrentNode != Node)
      if (TNodeManager* old = explorer->NodeManagerOf(explorer->CurrentNode)) old->OnHideNode(explorer->CurrentNode);
    SetSecondPanelHeightPercentage(StoredSecondPanelHeight());
  }

  // The physical view needs a running network, except in basic mode, where the second panel is
  // used in either state.
  if (network->GetInterfaceState() != NetworkRunningText && !basic) {
    SetUseSecondPanel(false);
  } else {
    SetUseSecondPanel(true);
    // The view is made once and kept as SecondPanelDirector; a later focus finds it through
    // GetPhysicalView and does not bootstrap it again. The network must be handed over before the
    // bootstrap, which fills that network's physical units.
    if (!GetPhysicalView() && UnitViewSeams().MakePhysicalUnitsView) {
      TPhysicalUnitsView* view = UnitViewSeams().MakePhysicalUnitsView();
      SetSecondPanelDirector(view);
      view->SetNetwork(network);
      view->SetExplorerManager(explorer);
      TDelayScope delay("Loading Network Units, one moment...");
      if (!FSuppressPhysicalBootstrap) view->BootstrapPhysicalModel();
    }
    // The suppression holds for one focus with the second panel in use, whether or not a view was
    // made in it.
    FSuppressPhysicalBootstrap = false;
  }

  TnmBASE::OnNodeFocus();

  {
    TDelayScope delay("Loading Database Units, one moment...");
    const bool wasSuspended = explorer->Suspended;
    // The rows join the list together before it is sorted.
    std::optional<TExplorerItemBatch> batch(std::in_place, explorer);
    TFinally restore{[&] {
      // The batch is ended by hand because this block runs before the batch's own destructor, and
      // the rows must be in the list before it is sorted. As a scope guard it also runs when an
      // exception cuts the listing short, so the rows added until then are sorted and the physical
      // view is notified.
      batch.reset();
      explorer->Suspended = false;
      for (size_t i = 0; i < ListViewHeaderInfo.size(); ++i)
        if (SameText(ListViewHeaderInfo[i].Caption, "Address")) {
          explorer->SortListView(static_cast<int>(i));
          break;
        }
      if (explorer->ListView) explorer->ListView->viewport()->update();
      if (TPhysicalUnitsView* view = GetPhysicalView()) view->DisplayUnitsNotify();
      (void)wasSuspended;
    }};
    TProject* project = network->Project();
    if (project && project->GetStatusAsString() == "Started") LoadAllUnitApplications();
    explorer->Suspended = true;
    std::string unlisted;
    const int count = network->Units->GetCount();
    bool readGroups = true;
    // Inside another action the progress shown stays that action's.
    const bool ownProgress = TLongAction::Current() == &action;
    for (int i = 0; i < count; ++i) {
      TKELVOUnit* unit = network->Units->GetItem(i);
      if (!unit) continue;
      // A record the model cannot read is left out and named; the others
      // are listed whole.
      if (readGroups && action.Cancelled()) readGroups = false;
      if (readGroups) {
        if (ownProgress) {
          action.SetItem(unit->GetUnitType() + " at " + IntToStr(unit->GetAddressAsInteger()), i + 1, count);
          TLongAction::Step("Reading the unit's groups");
        }
        // Three failures are told apart: a record in a bad format drops its row and adds a line to
        // the report, a failed command costs the row only its groups, and a cancel during the read
        // also ends the reading for the units that follow. Any other exception ends the listing.
        try {
          unit->StorageLoad({"Groups"});
        } catch (const EMarloUnitParameterFormatError& e) {
          LogCaughtException("Listing the database units of network " + network->Address->GetAsString());
          unlisted += UnlistedUnitLine(unit->GetAddressAsInteger(), unit->GetUnitType(), e.Message);
          continue;
        } catch (const EMarloCommand&) {
          // The row is still shown, without its groups.
        } catch (const ELongActionCancelled&) {
          readGroups = false;
        }
      }
      explorer->AddItem(unit, TUnitNodeManagers::GetNodeManager(unit->GetUnitType()));
      // A row checks its address against every other unit's: the window gets
      // its events between rows also when no read waits.
      TLongAction::PumpIfDue();
    }
    if (!unlisted.empty()) ReportUnlistedUnits(network->Address->GetAsString(), unlisted);
  }

  if (explorer->TreeView && explorer->TreeView->currentItem() == Node) {
    Heading = SelectedHeading();
    explorer->SetHeading(Heading);
  }
  if (basic) {
    SetSecondPanelHeightPercentage(99);
    if (explorer->ListView) explorer->ListView->hide();
  }
  // Reached only when nothing was thrown; otherwise just the destructor of saveOnce runs.
  saveOnce.End();
}

void TnmUnits::LoadAllUnitApplications() {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
  TFinally free{[agent] { agent->Free(); }};
  agent->AgentObject = network;
  agent->LoadAllUnitApplications();
}

// ---------------------------------------------------------------------------
// The two lists in step

void TnmUnits::SelectUnit(TKELVOUnit* Unit) {
  if (!ExplorerManager || !ExplorerManager->ListView) return;
  // While FSelecting is set, UnitSelected returns at once, so a row that reports its selection
  // does not send it back to the physical view. The guard clears the flag even if an exception is
  // thrown. Rows are matched by comparing unit pointers, not addresses or serial numbers.
  FSelecting = true;
  TFinally clear{[this] { FSelecting = false; }};
  QTreeWidget* list = ExplorerManager->ListView;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    auto* m = dynamic_cast<TnmKelvoUnit*>(ExplorerManager->NodeManagerOf(item));
    if (!m || m->GetKelvoUnit() != Unit) continue;
    item->setSelected(true);
    list->scrollToItem(item);
  }
}

void TnmUnits::ClearSelection() {
  if (!ExplorerManager || !ExplorerManager->ListView) return;
  FSelecting = true;
  TFinally clear{[this] { FSelecting = false; }};
  if (QTreeWidgetItem* item = ExplorerManager->ListView->currentItem()) item->setSelected(false);
}

// Looks for the physical counterpart of a database unit in a fixed order: same address and type,
// then same address with a type the unit can be converted to, then the same serial number at any
// address. The last two pass true to mark a partial match. A database unit at address 5 whose
// serial number is found at address 9 thus selects the unit at 9 with the warning, unless address
// 5 holds a matching or convertible unit.
void TnmUnits::UnitSelected(TKELVOUnit* Unit) {
  if (FSelecting || !Unit) return;
  TPhysicalUnitsView* view = GetPhysicalView();
  if (view) view->ClearSelection();
  if (ExplorerManager && ExplorerManager->ListView) {
    QPalette p = ExplorerManager->ListView->palette();
    p.setColor(QPalette::Highlight, QApplication::palette().color(QPalette::Highlight));
    p.setColor(QPalette::HighlightedText, QApplication::palette().color(QPalette::HighlightedText));
    ExplorerManager->ListView->setPalette(p);
  }
  TKelvoNetwork* network = GetNetwork();
  if (!view || !network) return;
  const int address = Unit->GetAddressAsInteger();
  TKELVOUnit* atAddress = network->PhysicalUnits->UnitByAddress(address);
  if (atAddress && network->PhysicalUnits->HasMatchingUnitByAddressAndType(Unit)) {
    view->SelectUnit(atAddress, false);
    return;
  }
  if (atAddress && Unit->IsConvertableTo(atAddress)) {
    view->SelectUnit(atAddress, true);
    return;
  }
  const std::string serial = Unit->DisplayableSerialNumber();
  // Two units that both show "N/A" have no number in common, so this text must not count as a
  // match.
  if (serial != "N/A")
    for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) {
      TKELVOUnit* physical = network->PhysicalUnits->GetItem(i);
      if (physical && physical->DisplayableSerialNumber() == serial) {
        view->SelectUnit(physical, true);
        return;
      }
    }
  view->ClearSelection();
}

void TnmUnits::UpdatePhysicalUnits() {
  if (TPhysicalUnitsView* view = GetPhysicalView()) view->DisplayUnits();
}

void TnmUnits::ScanPhysicalNetwork() {
  TPhysicalUnitsView* view = GetPhysicalView();
  if (!view) return;
  view->SetOfferToAddUnits(true);
  view->OnRescanNetwork(this);
}

void TnmUnits::OnKeyDown(TObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
  TnmBASE::OnKeyDown(Sender, Key, Shift);
  // Key is a reference, so F5 is tested on whatever the base class leaves in it.
  if (Key == Qt::Key_F5) ScanPhysicalNetwork();
}

// ---------------------------------------------------------------------------
// Commands

void TnmUnits::SetPopup(QMenu* Popup) {
  TnmBASE::SetPopup(Popup);
  if (!Popup) return;
  using M = TExplorerManager;
  auto image = [](const char* Name) { return ImageFactory().FindImageIndex("BrowserIcons", Name); };
  M::AddPopupItem(Popup, "All -> Network", true, QKeySequence(),
                  "Transfer the programming in all units from the Database to the Network",
                  image("TransferAllUnitsToNetwork"), [this](TObject* S) { OnAllUnitsToNetwork(S); });
  M::AddPopupItem(Popup, "Get Serials", true, QKeySequence(),
                  "Update Database units with serial numbers from matching units on the Network",
                  image("TransferAllUnitsToNetwork"), [this](TObject* S) { OnGetSerials(S); });
  M::AddPopupItem(Popup, "Doc.", true, QKeySequence(), "Produce Documentation for Database Units", image("Document"),
                  [this](TObject* S) { OnDocument(S); });
  M::AddPopupItem(Popup, "Convert Units", true, QKeySequence(),
                  "This action allows you to convert Units in the Database from one type to another to match "
                  "Network Units",
                  image("ConvertUnits"), [this](TObject* S) { OnConvertUnits(S); });
}

void TnmUnits::OnInsert(TObject* Sender) { OnAddUnit(Sender); }

void TnmUnits::OnAddUnit(TObject*) {
  TKelvoNetwork* network = GetNetwork();
  TExplorerManager* explorer = ExplorerManager;
  if (!network || !explorer || !UnitViewSeams().AddUnits) return;
  std::vector<TKELVOUnit*> added;
  try {
    added = UnitViewSeams().AddUnits(network);
  } catch (const EWirelessUnitOnWiredNetwork&) {
    QVAError(32087);
  } catch (const EWiredUnitOnWirelessNetwork&) {
    QVAError(32086);
  }
  // The pointer stays null until a unit gets a row. The LNKR1F and LNKR2F types are skipped, yet
  // they count in added.size(), so the dialog below can open only when exactly one unit was added
  // and it has a row: a single LNKR1F opens none, and neither does an LNKR1F added together with
  // another unit.
  TNodeManager* last = nullptr;
  for (TKELVOUnit* unit : added) {
    const std::string type = unit->GetUnitType();
    if (SameText(type, "LNKR1F") || SameText(type, "LNKR2F")) continue;
    last = TUnitNodeManagers::GetNodeManager(type);
    QTreeWidgetItem* item = explorer->AddItem(unit, last);
    if (explorer->ListView && item) {
      explorer->ListView->setCurrentItem(item);
      item->setSelected(true);
    }
  }
  if (added.size() == 1 && last && SkerryPreferences().AutoInvokeDatabaseUnitDialog->Value)
    explorer->ListItemShowForm(last);
  UpdatePhysicalUnits();
}

void TnmUnits::OnAllUnitsToNetwork(TObject*) {
  TKelvoNetwork* network = GetNetwork();
  if (!network || !UnitViewSeams().TransferUnits) return;
  if (UnitViewSeams().TransferUnits(network, TUnitsTransferType::DatabaseToNetwork) && ExplorerManager &&
      ExplorerManager->TreeView)
    ExplorerManager->TreeViewChange(nullptr, ExplorerManager->TreeView->currentItem());
}

bool TnmUnits::OnAllUnitsToDatabase(TObject*, const std::function<void()>& BeforeTransfer) {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return false;
  // A caller that passes BeforeTransfer gets the transfer that replaces the database. There is no
  // falling back to the plain transfer when that entry is missing: the result is then false and
  // the callback does not run.
  if (BeforeTransfer)
    return UnitViewSeams().TransferUnitsReplacingDatabase &&
           UnitViewSeams().TransferUnitsReplacingDatabase(network, BeforeTransfer);
  if (!UnitViewSeams().TransferUnits) return false;
  return UnitViewSeams().TransferUnits(network, TUnitsTransferType::NetworkToDatabase);
}

void TnmUnits::OnGetSerials(TObject*) {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  THourGlassScope hourGlass;
  auto saveProject = [network] {
    if (TProject* project = network->Project()) project->StorageSave({"ProjectSave"});
  };
  // One server save a unit: the window stays alive meanwhile, and Cancel
  // stops between units with the serial numbers written so far kept.
  TLongAction action("Get Serials");
  bool cancelled = false;
  try {
    // The pairs are collected before anything is written, so the progress has its total from the
    // start.
    std::vector<std::pair<TKELVOUnit*, TKELVOUnit*>> matches;
    for (int i = 0; i < network->Units->GetCount(); ++i) {
      TKELVOUnit* unit = network->Units->GetItem(i);
      if (!unit || !unit->HasMatchingPhysicalUnit()) continue;
      if (TKELVOUnit* physical = network->PhysicalUnits->UnitByAddress(unit->GetAddressAsInteger()))
        matches.emplace_back(unit, physical);
    }
    int index = 0;
    for (const auto& [unit, physical] : matches) {
      // The answer is kept for the end of the method: with five pairs and a cancel after two, two
      // serial numbers and the project are saved, but the closing message is not shown.
      if ((cancelled = action.Cancelled())) break;
      action.SetItem(unit->GetUnitType() + " at " + IntToStr(unit->GetAddressAsInteger()), ++index,
                     int(matches.size()));
      TLongAction::Step("Writing the serial number");
      unit->SerialNumber->SetAsString(physical->GetSerialNumber());
      unit->StorageSave({"UpdateSerial"});
    }
  } catch (...) {
    // The serial numbers already written are kept; the failure of the unit
    // save is the one the user hears of.
    try {
      saveProject();
    } catch (const std::exception&) {
      LogCaughtException("Saving the project after a failed serial number update");
    }
    // Rethrows the failure from the loop; the inner handler has finished by then, so a failed
    // project save that it logged does not take its place.
    throw;
  }
  TLongAction::Step("Saving the project");
  saveProject();
  if (!cancelled) QVAError(32088);
}

void TnmUnits::OnDocument(TObject*) {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  const std::string chosen = GetSaveAsFileName(std::string(), "CSV Files (*.csv)|*.CSV");
  if (chosen.empty()) return;
  std::filesystem::path file(chosen);
  // Whatever follows the last dot of the name is replaced: "units" and "units.txt" both become
  // "units.CSV", and "net.1" becomes "net.CSV".
  file.replace_extension(".CSV");
  const std::string path = file.string();
  TStringList lines;
  network->Units->AsCSV(lines);
  lines.Add(std::string());
  try {
    lines.SaveToFile(path);
  } catch (const EInOutError& e) {
    // A file that could not be written is never reported as saved.
    LogCaughtException("Writing the units documentation");
    QVAError(2066, {std::string("Documentation not saved: ") + e.what()});
    return;
  }
  QVAError(32089, {path});
}

void TnmUnits::OnConvertUnits(TObject*) {
  TKelvoNetwork* network = GetNetwork();
  if (!network || !UnitViewSeams().ConvertUnits) return;
  if (UnitViewSeams().ConvertUnits(network) && ExplorerManager && ExplorerManager->TreeView)
    ExplorerManager->TreeViewChange(nullptr, ExplorerManager->TreeView->currentItem());
}

void RegisterUnitsNodeErrors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  TErrorManager& m = ErrorManager();
  auto add = [&](int Number, TMsgDlgType Kind, const char* Text) {
    // A number that is already registered keeps its text and kind, so it matters which module
    // registers it first.
    if (!m.GetErrorByNumber(Number, false)) m.RegisterError(Number, Number, Text, Kind);
  };
  add(2086, mtError, "Transfer cannot be done, Network not connected");
  add(2087, mtError, "Project not started, Transfer cannot be done");
  add(32086, mtError, "Non-Wireless Units cannot be added to a Wireless Network");
  add(32087, mtError, "Non-Cat5 units cannot be added to a Cat 5 Network");
  add(32088, mtInformation, "All available serial numbers have been retrieved");
  add(32089, mtInformation, "Documentation saved to %1");
  add(32090, mtError, "Cannot scan Network while units on it are being edited.");
}
