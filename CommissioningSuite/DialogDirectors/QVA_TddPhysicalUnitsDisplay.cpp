/*
 * Lists the units found on the physical network and runs the scans that find them. OnRescanNetwork
 * locks the form and calls ScanSteps, which sets the old units aside, opens the network and starts
 * the synchroniser; its messages come back through HandleNetworkSynchroniseMessage, which creates
 * units and rows as they arrive. Rows follow their units through subscribers, while
 * FScanCancelled, FScanFinished and the ScanKeeping entry decide which units remain when a scan
 * ends early. CloseScan must follow a started scan on each way out, as it gives back the hourglass
 * and the locks. Selecting a row also selects the matching database unit in the explorer.
 */
#include "QVA_TddPhysicalUnitsDisplay.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_set>

#include "Commands/MarloCommand.h"
#include "Commands/MarloObjectExceptions.h"
#include "Commands/MarloScanCommands.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_FlashElementState.h"
#include "QVA_Graphics.h"
#include "QVA_LongAction.h"
#include "QVA_TInfoBus.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TKelvoNetworkSynchroniser.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"
#include "QVA_TfrmCompatibleUnits.h"
#include "QVA_TfrmUnravel.h"
#include "QVA_TnmKelvoUnit.h"
#include "QVA_TnmNetwork.h"
#include "QVA_TnmUnits.h"
#include "QVA_UnitAddressConflicts.h"
#include "QVA_UserQuestions.h"

QVA_REGISTER_CLASS(TddPhysicalUnitsDisplay);

namespace {

bool BasicMode() { return amgSkerry() && amgSkerry()->BasicMode; }
bool LegacyDuplicateDetection() { return SkerryPreferences().LegacyDuplicateUnitsDetection->Value; }

std::string Red(const std::string& Text) { return AddColourTag(Text, QColor(255, 0, 0)); }
std::string Silver(const std::string& Text) { return AddColourTag(Text, QColor(192, 192, 192)); }
std::string Bold(const std::string& Text) { return "<B>" + Text + "</B>"; }

// Inside a long action its own display says what is being done.
void ShowDelay(const std::string& Text, bool Animate = false) {
  // Sending the text to the application's own delay display as well would put up a second one
  // beside that of the long action.
  if (TLongAction::Current())
    TLongAction::Step(Text);
  else if (amgSkerry())
    amgSkerry()->ExtendedDelay(Text, Animate);
}
void CloseDelay() {
  // Inside a long action there is nothing to close: ShowDelay opened no display of its own there.
  if (!TLongAction::Current() && amgSkerry()) amgSkerry()->DelayFinished();
}
// The user asked the running scan to stop.
bool ScanCancelRequested() {
  // Outside a long action the answer is false, so code shared with other callers must look
  // elsewhere for a cancel, as ImportGroupsFromUnits does.
  TLongAction* action = TLongAction::Current();
  return action && action->Cancelled();
}
void AddHourGlass() {
  if (amgSkerry()) amgSkerry()->AddHourGlass();
}
void RemoveHourGlass() {
  if (amgSkerry()) amgSkerry()->RemoveHourGlass();
}

// Lets the main thread's events run for a while, as a pause between two
// bus operations.
void Pause(int Milliseconds) {
  // A nested event loop runs here, so clicks, timers and queued calls are handled before the
  // function returns. Callers must not rely on state that such an event could change.
  QEventLoop loop;
  QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// The network agent for one operation, freed on every way out.
class TNetworkAgentScope {
public:
  explicit TNetworkAgentScope(TKelvoNetwork* Network) : Agent(NewFlash<TKelvoNetworkMarloAgent>()) {
    Agent->AgentObject = Network;
  }
  ~TNetworkAgentScope() { Agent->Free(); }
  // A copy would free the same agent twice.
  TNetworkAgentScope(const TNetworkAgentScope&) = delete;
  TNetworkAgentScope& operator=(const TNetworkAgentScope&) = delete;
  TKelvoNetworkMarloAgent* Agent;
};

// Number of a word, or Default when the word is not a number.
int NumberOr(const std::string& Word, int Default) {
  const std::string t = Trim(Word);
  if (t.empty()) return Default;
  // stoi stops at the first character that is no digit, so the count of used characters must equal
  // the length: "12" gives 12, while "12x" uses 2 of 3 characters and gives Default. Text without
  // a number and numbers out of range throw and end in Default too.
  size_t used = 0;
  try {
    const int value = std::stoi(t, &used);
    return used == t.size() ? value : Default;
  } catch (const std::exception&) {
    return Default;
  }
}

// The units listed before a scan are held aside while it runs: a scan
// that ends frees them, a cancelled one lists again each unit it did not
// reach and the values it did not read again.
struct TScanKeeping {
  std::vector<TKELVOUnit*> Previous;  // owned while a scan runs
  std::set<TKELVOUnit*> ReadAgain;    // units the scan read beyond their identity
};

// One entry per display, removed by its destructor. References into a std::map stay valid when
// other entries are added, which OnRescanNetwork relies on when it holds its entry through a whole
// scan.
std::map<const TddPhysicalUnitsDisplay*, TScanKeeping>& ScanKeeping() {
  static std::map<const TddPhysicalUnitsDisplay*, TScanKeeping> keeping;
  return keeping;
}

void SetPreviousUnitsAside(TKelvoNetwork* network, TScanKeeping& Keeping) {
  // Frees units still held from an earlier scan before the list is reused, since this list is
  // their owner.
  for (TKELVOUnit* unit : Keeping.Previous) unit->Free();
  Keeping.Previous.clear();
  network->BeginUpdate();
  try {
    while (network->PhysicalUnits->GetCount() > 0) {
      TKELVOUnit* unit = network->PhysicalUnits->GetItem(network->PhysicalUnits->GetCount() - 1);
      network->PhysicalUnits->Extract(unit);
      // Units are taken from the end and put in front, so the order survives: from A, B, C come C,
      // then B, then A, and Previous reads A, B, C.
      Keeping.Previous.insert(Keeping.Previous.begin(), unit);
    }
  } catch (...) {
    // Each BeginUpdate needs its EndUpdate, also when taking a unit out throws.
    network->EndUpdate();
    throw;
  }
  network->EndUpdate();
}

// Merges the list of a cancelled scan with the units held before it. Say units 1, 2 and 3 were
// known, and the scan read 1 fully but merely identified 2: the new 1, the old 2 and the old 3 are
// listed, while the old 1 and the new 2 go back into Previous for the caller to free.
void KeepUnitsNotReadAgain(TKelvoNetwork* network, TScanKeeping& Keeping) {
  // The address alone does not prove it is the same device, so type, serial number and firmware
  // version must agree too.
  const auto sameUnit = [](TKELVOUnit* A, TKELVOUnit* B) {
    return A->GetAddressAsInteger() == B->GetAddressAsInteger() && A->GetUnitType() == B->GetUnitType() &&
           A->GetSerialNumber() == B->GetSerialNumber() && A->GetFirmwareVersion() == B->GetFirmwareVersion();
  };
  std::vector<TKELVOUnit*> scanned;
  for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) scanned.push_back(network->PhysicalUnits->GetItem(i));
  std::vector<TKELVOUnit*> kept;
  std::vector<TKELVOUnit*> dropped;
  for (TKELVOUnit* unit : scanned) {
    const auto previous = std::find_if(Keeping.Previous.begin(), Keeping.Previous.end(),
                                       [&](TKELVOUnit* P) { return P->GetAddressAsInteger() == unit->GetAddressAsInteger(); });
    if (previous == Keeping.Previous.end()) {
      kept.push_back(unit);
      continue;
    }
    TKELVOUnit* before = *previous;
    // Taking the matched unit out leaves in Previous just the units the scan did not reach, which
    // are added to the list further down.
    Keeping.Previous.erase(previous);
    if (!sameUnit(before, unit)) {
      // Another unit answers at that address now.
      kept.push_back(unit);
      dropped.push_back(before);
    } else if (Keeping.ReadAgain.count(unit)) {
      // Its applications and groups were read again; its part name was not.
      if (unit->GetUnitName().empty()) unit->SetUnitName(before->GetUnitName());
      kept.push_back(unit);
      dropped.push_back(before);
    } else {
      // Only found again: the unit as it was holds everything the scan read.
      kept.push_back(before);
      dropped.push_back(unit);
    }
  }
  // The units the scan did not reach.
  kept.insert(kept.end(), Keeping.Previous.begin(), Keeping.Previous.end());
  // From here Previous means the units to free. This must follow the insert above, which still
  // needs the old contents.
  Keeping.Previous = std::move(dropped);
  // The merged list mixes scanned and earlier units. The stable sort puts it in address order and
  // leaves units that share an address in the order they had.
  std::stable_sort(kept.begin(), kept.end(),
                   [](TKELVOUnit* A, TKELVOUnit* B) { return A->GetAddressAsInteger() < B->GetAddressAsInteger(); });
  network->BeginUpdate();
  try {
    // The scanned units leave the list first, so one that is kept is not listed twice when the
    // merged units are appended.
    for (TKELVOUnit* unit : scanned) network->PhysicalUnits->Extract(unit);
    for (TKELVOUnit* unit : kept) network->PhysicalUnits->Append(unit);
  } catch (...) {
    // What could not be listed again is freed with the units let go.
    for (TKELVOUnit* unit : kept)
      if (network->PhysicalUnits->IndexOf(unit) < 0) Keeping.Previous.push_back(unit);
    network->EndUpdate();
    throw;
  }
  network->EndUpdate();
}

// Ends the holding of the old units. After a full scan they are freed as they are; after a
// cancelled one KeepUnitsNotReadAgain first swaps in the units to let go. A failure there is
// logged and not passed on, so the freeing below still runs.
void SettlePreviousUnits(TKelvoNetwork* Network, TScanKeeping& Keeping, bool Cancelled) {
  if (Cancelled) {
    try {
      KeepUnitsNotReadAgain(Network, Keeping);
    } catch (...) {
      LogCaughtException("Listing again the units a cancelled scan did not reach");
    }
  }
  for (TKELVOUnit* unit : Keeping.Previous) unit->Free();
  Keeping.Previous.clear();
}

}  // namespace

// The sweeper is the target of the queued call in RetireSubscribers. Qt drops calls still queued
// for an object when it is destroyed, so none runs after this display has gone.
TddPhysicalUnitsDisplay::TddPhysicalUnitsDisplay() : FSweeper(std::make_unique<QObject>()) {}

TddPhysicalUnitsDisplay::~TddPhysicalUnitsDisplay() {
  // Set first, so that notices sent while the rows and held units go are ignored by
  // UnitHasChanged.
  FDestroying = true;
  ClearListView();
  // ClearListView leaves the freeing of subscribers to a queued call; here it is done at once,
  // because that call will not run any more.
  FRetired.clear();
  if (auto kept = ScanKeeping().find(this); kept != ScanKeeping().end()) {
    // Units still set aside belong to this display and to no network list, so they are freed here.
    for (TKELVOUnit* unit : kept->second.Previous) unit->Free();
    ScanKeeping().erase(kept);
  }
}

// Null before Initialise and for a form of another type; the callers test for it.
TfrmPhysicalUnitsDisplay* TddPhysicalUnitsDisplay::GetForm() const {
  return dynamic_cast<TfrmPhysicalUnitsDisplay*>(Form);
}

void TddPhysicalUnitsDisplay::Initialise() {
  // A second call keeps the form that exists.
  if (Form) return;
  TfrmPhysicalUnitsDisplay* form = amgSkerry() ? amgSkerry()->CreateForm<TfrmPhysicalUnitsDisplay>(ParentControl)
                                               : new TfrmPhysicalUnitsDisplay(ParentControl);
  Form = form;
  form->move(1, 1);
  TPhysicalUnitsView::Initialise();
  const int address = form->ColumnByCaption("Address");
  if (address >= 0) form->lsvUnits->sortByColumn(address, Qt::AscendingOrder);
}

// Every handler wired through it gets the same treatment: an exception is reported under the given
// name and does not reach Qt's event loop.
void TddPhysicalUnitsDisplay::Run(const char* What, void (TddPhysicalUnitsDisplay::*Handler)()) {
  try {
    (this->*Handler)();
  } catch (...) {
    ReportCaughtException(What);
  }
}

void TddPhysicalUnitsDisplay::SetEvents() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  // Connecting twice would run each handler twice per click, so the flag lets this happen once,
  // and not before a form exists.
  if (!form || FEventsSet) return;
  FEventsSet = true;
  TPhysicalUnitsView::SetEvents();
  // Disabled until OnUnitChange finds a reason to offer it.
  form->btnUnravel->setEnabled(false);
  using D = TddPhysicalUnitsDisplay;
  // The action is also the context of its connection, so the connection ends when the action is
  // destroyed.
  auto wire = [this](QAction* Action, const char* What, void (D::*Handler)()) {
    QObject::connect(Action, &QAction::triggered, Action, [this, What, Handler] { Run(What, Handler); });
  };
  wire(form->btnPing, "Ping", &D::OnPingUnits);
  QObject::connect(form->lsvUnits, &QTreeWidget::itemDoubleClicked, form,
                   [this] { Run("Editing a unit", &D::OnProgramAttempt); });
  wire(form->btnAddUnitToDatabase, "Adding units to the database", &D::OnAddUnitToDatabase);
  wire(form->btnReaddressToMatchDatabase, "Readdressing a unit to match the database",
       &D::OnReAddressUnitToMatchDatabase);
  // Wired by hand because OnRescanNetwork takes a parameter and does not fit the signature that
  // Run expects.
  QObject::connect(form->btnRescanNetwork, &QAction::triggered, form->btnRescanNetwork, [this] {
    try {
      OnRescanNetwork(nullptr);
    } catch (...) {
      ReportCaughtException("Scanning the network");
    }
  });
  wire(form->btnReaddress, "Readdressing a unit", &D::OnSimpleReAddress);
  form->btnReaddress->setText("Readdress");
  wire(form->btnIdentify, "Identifying a unit", &D::OnIdentifyUnit);
  wire(form->btnUnravel, "Unravelling", &D::OnUnravel);
  form->SetOnUnitChange([this] { Run("Selecting a unit", &D::OnUnitChange); });
  QObject::connect(form->btnTransferProgramming, &QAction::triggered, form->btnTransferProgramming, [this] {
    try {
      OnTransferProgrammingToDatabase();
    } catch (...) {
      ReportCaughtException("Transferring all units to the database");
    }
  });
  wire(form->btnSingleUnitProgrammingToDatabase, "Transferring a unit to the database",
       &D::OnSingleUnitTransferToDatabase);
  wire(form->btnMatchSerials, "Matching serial numbers", &D::OnMatchSerials);
  wire(form->btnEditUnit, "Editing a unit", &D::OnProgramAttempt);
  wire(form->btnUpdateWirelessGatewayCache, "Updating the wireless gateway cache", &D::OnUpdateWirelessGatewayCache);
  wire(form->btnMakeNetwork, "Making a network from a bridge", &D::OnMakeNetworkFromBridge);
  wire(form->btnScanForNew, "Scanning for new units", &D::OnScanNewUnits);
  wire(form->btnVolts, "Unit voltages", &D::OnVolts);

  // The basic mode hides the actions for duplicates, matching and transfers, offers the snapshot
  // in their place and gives scanning the F2 key.
  if (BasicMode()) {
    for (QAction* a : {form->btnUnravel, form->btnScanForNew, form->btnPing, form->btnAddUnitToDatabase,
                       form->btnReaddressToMatchDatabase, form->btnMatchSerials, form->btnTransferProgramming,
                       form->btnSingleUnitProgrammingToDatabase, form->btnMakeNetwork,
                       form->btnUpdateWirelessGatewayCache})
      a->setVisible(false);
    form->btnCreateDB->setVisible(true);
    wire(form->btnCreateDB, "Snapshot of the network", &D::OnSnapshotToDB);
    form->btnRescanNetwork->setText("Scan Kelvo");
    form->btnRescanNetwork->setShortcut(QKeySequence(Qt::Key_F2));
    form->WithoutStoringWidths([form] {
      for (const char* caption : {"Exists in Database", "Group 1", "Group 2"}) {
        const int column = form->ColumnByCaption(caption);
        // Width 0 takes the column out of sight without removing it, so the cell positions
        // produced by RowTexts still fit.
        if (column >= 0) form->lsvUnits->setColumnWidth(column, 0);
      }
    });
  }
}

// ---------------------------------------------------------------------------
// The list

void TddPhysicalUnitsDisplay::BootstrapPhysicalModel() {
  if (!FNetwork) return;
  TNetworkAgentScope agent(FNetwork);
  agent.Agent->BootstrapPhysicalModel();
}

QTreeWidgetItem* TddPhysicalUnitsDisplay::RowOf(TKELVOUnit* Unit) const {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  if (!form || !Unit) return nullptr;
  // A unit being read changes many times: its row is looked up, not walked
  // for.
  QTreeWidget* list = form->lsvUnits;
  const auto known = [&]() -> QTreeWidgetItem* {
    const auto found = FRowOfUnit.find(Unit);
    if (found == FRowOfUnit.end()) return nullptr;
    QTreeWidgetItem* row = found->second;
    // The map may be out of date. The row is first looked for in the list, by address, and is
    // asked for its unit only if found there; a row that has been deleted is therefore not read.
    return list->indexOfTopLevelItem(row) >= 0 && TfrmPhysicalUnitsDisplay::UnitOfRow(row) == Unit ? row : nullptr;
  };
  if (QTreeWidgetItem* row = known()) return row;
  // After a miss the whole map is rebuilt from the list in one pass, so later lookups of other
  // units are quick again. A unit that has no row still ends in null.
  FRowOfUnit.clear();
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* each = list->topLevelItem(i))
      FRowOfUnit.emplace(TfrmPhysicalUnitsDisplay::UnitOfRow(each), each);
  return known();
}

// Widens the list for networks whose units have many groups; despite its name it takes no column
// away. The last two columns become Group 13 and Group 14, and Firmware and Network Specific move
// to the new end.
void TddPhysicalUnitsDisplay::ShowHideGroupColumns() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  if (!form || !FNetwork) return;
  QTreeWidget* list = form->lsvUnits;
  const int slotCount = FNetwork->GetMaxUnitGroupsCount();
  if (slotCount <= 12 || list->columnCount() >= slotCount + 7) return;
  form->WithoutStoringWidths([list, slotCount] {
    QTreeWidgetItem* header = list->headerItem();
    // Example with 21 columns and 16 slots: first is 19, so columns 19 to 22 become Group 13 to
    // Group 16, Firmware goes to 23 and Network Specific to 24. Setting the text of a header
    // column beyond the end makes the tree wider.
    const int first = list->columnCount() - 2;
    header->setText(first, "Group 13");
    header->setText(first + 1, "Group 14");
    int column = first + 2;
    for (int g = 15; g <= slotCount; ++g) header->setText(column++, QString("Group %1").arg(g));
    header->setText(column++, "Firmware");
    header->setText(column, "Network Specific");
    for (int c = first; c < column - 1; ++c) list->setColumnWidth(c, 80);
  });
}

// Builds the cell texts of one row in column order: caption, serial number, address, name, two
// applications, database match, the group slots, firmware and voltage. PopulateListItem writes
// them by position, so a new cell needs a column at the same place.
std::vector<std::string> TddPhysicalUnitsDisplay::RowTexts(TKELVOUnit* Unit) {
  TKelvoNetwork* network = FNetwork;
  TMarloUnitCatalog* catalog = Unit->FindUnitCatalog();
  const std::string type = Unit->GetUnitType();
  const int32_t address = Unit->GetAddressAsInteger();
  // Two units listed at one address are a conflict whatever the duplicate
  // detection in use: the scan itself found them.
  const bool conflict =
      (!LegacyDuplicateDetection() && Unit->IsSuspect()) || SharesAddress(network->PhysicalUnits, Unit);

  std::string catalogNumber = Unit->CatalogNumber->GetAsString();
  // When the database holds a matching unit, its catalog number is used to look up the
  // description.
  if (Unit->HasMatchingDatabaseUnit())
    if (TKELVOUnit* twin = network->Units->UnitByAddress(address)) catalogNumber = twin->CatalogNumber->GetAsString();
  std::string description = catalog ? catalog->GetDescriptionForUnitType(type, catalogNumber) : std::string();
  if (conflict) description = "Unit Address Conflict - Unravel Required " + description;

  std::string caption;
  if (!description.empty())
    caption = conflict ? description : type + " - " + description;
  else
    caption = SameText(type, "ERROR") ? Red("Error - Failed to scan unit") : type;

  std::vector<std::string> cells;
  cells.push_back(TnmKelvoUnit::SerialText(Unit));
  cells.push_back(TnmKelvoUnit::AddressText(address));
  cells.push_back(Unit->GetUnitName());
  cells.push_back(TnmKelvoUnit::FormatApplicationDesc(Unit->DisplayPrimaryApplication()));
  cells.push_back(TnmKelvoUnit::FormatApplicationDesc(Unit->DisplaySecondaryApplication()));
  // The stronger match is tested first. A unit that agrees by serial number and type alone is
  // shown as partial, which usually means its address differs.
  if (network->Units->HasMatchingUnitByAddressAndType(Unit))
    cells.push_back("Yes");
  else if (network->Units->HasMatchingUnitBySerialNumberAndType(Unit))
    cells.push_back(Red("Partial - Serial Only"));
  else
    cells.push_back(Red("No"));
  TKELVOApplication* secondary = Unit->GetApplication2Object();
  const int slotCount = network->GetMaxUnitGroupsCount();
  // Runs over the slots of the network, not those of this unit, so the columns after the groups
  // line up in all rows. With 12 slots, a unit of 4 groups gets at least 8 cells "Unused", and its
  // firmware is still at column 19 counted from 0.
  for (int i = 0; i < slotCount; ++i) {
    auto* group = i < Unit->Groups->GetCount() ? dynamic_cast<TKelvoGroup*>(Unit->Groups->GetItem(i)) : nullptr;
    if (group && Unit->IsInteractionGroup(i) && group->GetAddressAsInteger() != 255) {
      const bool onSecondary = secondary && group->GetApplication() == secondary;
      cells.push_back((onSecondary ? "(S) " : "") + group->TagName->GetAsString());
    } else {
      cells.push_back(Silver("Unused"));
    }
  }
  cells.push_back(Unit->GetFirmwareVersion());
  std::string voltage;
  // A voltage of 0 is treated as not read and leaves the cell empty; 27.46 would show as
  // "Voltage=27.5V".
  if (!network->GetIsWireless() && Unit->NetworkVoltage != 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Voltage=%.1fV", Unit->NetworkVoltage);
    voltage = buf;
  }
  cells.push_back(voltage);

  if (Unit->NewlyAdded) {
    caption = Bold(caption);
    for (std::string& c : cells) c = Bold(c);
  }
  if (conflict) {
    caption = Red(Bold(caption));
    for (std::string& c : cells) c = Red(c);
  }
  // Added last because caption already carries its own markup and must not go through the loops
  // over the cells again.
  cells.insert(cells.begin(), caption);
  return cells;
}

// Fills a row and, for a new one, starts watching its unit. With Refresh false and a Row already
// in the list, Row is deleted if the unit has another row, so the caller must not use it
// afterwards. Rows outside the list skip that test, and DisplayUnits keeps out repeats itself.
void TddPhysicalUnitsDisplay::PopulateListItem(TKELVOUnit* Unit, QTreeWidgetItem* Row, bool Refresh) {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  if (!form || !Unit || !Row || !FNetwork) return;
  QTreeWidget* list = form->lsvUnits;
  if (!Refresh && Row->treeWidget()) {
    QTreeWidgetItem* shown = RowOf(Unit);
    if (shown && shown != Row) {
      delete Row;
      return;
    }
  }
  const std::vector<std::string> texts = RowTexts(Unit);
  bool changed = false;
  // Texts beyond the last column are dropped. The changed flag records whether a cell really
  // differs, which decides about scrolling below.
  for (size_t c = 0; c < texts.size() && static_cast<int>(c) < list->columnCount(); ++c)
    changed |= TnmKelvoUnit::SetCellText(Row, static_cast<int>(c), texts[c]);
  TfrmPhysicalUnitsDisplay::SetUnitOfRow(Row, Unit);
  // A row filled off the list (DisplayUnits) joins it with the others. A
  // refresh that changed nothing leaves the view where it is: scrolling lays
  // the row out, and a unit being read changes many times.
  if (Row->treeWidget() && (changed || !Refresh)) TnmKelvoUnit::ShowRowInView(Row);
  // A refreshed row is watched already; going on would add one more subscriber with each change of
  // the unit.
  if (Refresh) return;
  auto subscriber = std::make_unique<TFlashElementStateSubscriber>(
      Unit, true, [this](TObject*, TObject* Observed, TMessageResult*, TClass Kind) {
        UnitHasChanged(Observed, Kind && Kind->InheritsFrom(TObjectDestroyedMessage::StaticClass()));
      });
  FSubscribers.push_back(std::move(subscriber));
}

void TddPhysicalUnitsDisplay::UnitHasChanged(TObject* Observed, bool Destroyed) {
  // During destruction the destructor does the clearing, and rows must not be filled again.
  if (FDestroying) return;
  auto* unit = dynamic_cast<TKELVOUnit*>(Observed);
  if (Destroyed) {
    // Every row may point at a unit of the collection that is going.
    ClearListView();
    return;
  }
  // A unit has one row (the list is filled without repeats).
  if (QTreeWidgetItem* row = RowOf(unit)) PopulateListItem(unit, row, true);
}

// Stops the notices at once but keeps the subscriber objects until the event loop runs again,
// since one of them may be the caller of this very function. Moving them to FRetired keeps them
// alive until then.
void TddPhysicalUnitsDisplay::RetireSubscribers() {
  for (auto& s : FSubscribers) {
    s->Unsubscribe();
    FRetired.push_back(std::move(s));
  }
  FSubscribers.clear();
  if (FRetired.empty()) return;
  // A notice may be running through one of them right now.
  QMetaObject::invokeMethod(FSweeper.get(), [this] { FRetired.clear(); }, Qt::QueuedConnection);
}

void TddPhysicalUnitsDisplay::ClearListView() {
  RetireSubscribers();
  TfrmPhysicalUnitsDisplay* form = GetForm();
  if (!form) return;
  // Keeps OnUnitChange from reacting to the cleared selection and changing the selection in the
  // explorer.
  FSelecting = true;
  form->lsvUnits->clearSelection();
  FSelecting = false;
  // The map holds bare row pointers, so it is emptied before clear deletes the rows.
  FRowOfUnit.clear();
  form->lsvUnits->clear();
}

void TddPhysicalUnitsDisplay::UpdateTotal() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  if (!form || !FNetwork) return;
  form->lblHeading->setText(
      QString("Units on Network (%1)").arg(FNetwork->PhysicalUnits ? FNetwork->PhysicalUnits->GetCount() : 0));
}

// Builds the list anew from PhysicalUnits with painting and sorting switched off. What is restored
// afterwards is the row number that was selected, not the unit, so another unit can be selected if
// the list has changed.
void TddPhysicalUnitsDisplay::DisplayUnits() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  if (!form || !FNetwork) return;
  QTreeWidget* list = form->lsvUnits;
  QTreeWidgetItem* current = list->currentItem();
  // Must be read before ClearListView deletes the current row; -1 means nothing to restore.
  const int selected = current && current->isSelected() ? list->indexOfTopLevelItem(current) : -1;
  list->setUpdatesEnabled(false);
  const bool sorting = list->isSortingEnabled();
  list->setSortingEnabled(false);
  ShowHideGroupColumns();
  ClearListView();
  // The rows are filled off the list and join it together, so thousands of
  // units are laid out once rather than once a row.
  QList<QTreeWidgetItem*> rows;
  std::unordered_set<TKELVOUnit*> listed;
  for (int i = 0; i < FNetwork->PhysicalUnits->GetCount(); ++i) {
    TKELVOUnit* unit = FNetwork->PhysicalUnits->GetItem(i);
    // PopulateListItem cannot find repeats among rows that are not in the list yet, so a unit
    // listed twice is skipped here.
    if (!unit || !listed.insert(unit).second) continue;
    auto* row = new QTreeWidgetItem();
    PopulateListItem(unit, row, false);
    rows.push_back(row);
  }
  list->addTopLevelItems(rows);
  if (!rows.isEmpty()) list->scrollToItem(rows.back());
  UpdateTotal();
  // Sorting is on again before the selection is restored, because the remembered number counts
  // rows in sorted order.
  list->setSortingEnabled(sorting);
  list->setUpdatesEnabled(true);
  if (selected >= 0 && selected < list->topLevelItemCount()) {
    list->setCurrentItem(list->topLevelItem(selected));
    list->topLevelItem(selected)->setSelected(true);
  }
  form->btnUpdateWirelessGatewayCache->setVisible(FNetwork->GetIsWireless());
  form->lsvUnitsChange();
}

// Selects a unit's row on behalf of the database side, with a red highlight if the two do not
// fully match. A unit without a row leaves nothing selected.
void TddPhysicalUnitsDisplay::SelectUnit(TKELVOUnit* Unit, bool Mismatch) {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  if (!form) return;
  // Without this flag the selection would run OnUnitChange, which selects on the database side in
  // turn and resets the palette.
  FSelecting = true;
  QTreeWidget* list = form->lsvUnits;
  list->clearSelection();
  QPalette p = list->palette();
  if (Mismatch) {
    p.setColor(QPalette::Highlight, QColor(255, 0, 0));
    p.setColor(QPalette::HighlightedText, Qt::white);
  } else {
    p.setColor(QPalette::Highlight, QApplication::palette().color(QPalette::Highlight));
    p.setColor(QPalette::HighlightedText, QApplication::palette().color(QPalette::HighlightedText));
  }
  list->setPalette(p);
  if (QTreeWidgetItem* row = RowOf(Unit)) {
    list->setCurrentItem(row);
    row->setSelected(true);
    list->scrollToItem(row);
  }
  FSelecting = false;
}

void TddPhysicalUnitsDisplay::ClearSelection() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  if (!form) return;
  FSelecting = true;
  form->lsvUnits->clearSelection();
  FSelecting = false;
}

TnmUnits* TddPhysicalUnitsDisplay::SelectedUnitsNode() const {
  if (!FExplorer || !FExplorer->TreeView) return nullptr;
  // Null when the explorer's current node is of another kind, and OnUnitChange then leaves the
  // explorer as it is.
  return dynamic_cast<TnmUnits*>(FExplorer->NodeManagerOf(FExplorer->TreeView->currentItem()));
}

void TddPhysicalUnitsDisplay::OnUnitChange() {
  if (FSelecting) return;
  TfrmPhysicalUnitsDisplay* form = GetForm();
  if (!form || !FNetwork) return;
  QPalette p = form->lsvUnits->palette();
  // A choice made by the user takes back the red highlight an earlier SelectUnit may have set.
  p.setColor(QPalette::Highlight, QApplication::palette().color(QPalette::Highlight));
  p.setColor(QPalette::HighlightedText, QApplication::palette().color(QPalette::HighlightedText));
  form->lsvUnits->setPalette(p);
  TKELVOUnit* unit = form->SelectedUnit();
  if (!unit) {
    const std::vector<TKELVOUnit*> units = form->SelectedUnits();
    // With several rows selected and no single unit given, the first one stands for them.
    unit = units.empty() ? nullptr : units.front();
  }
  if (TnmUnits* node = SelectedUnitsNode(); node && unit) {
    node->ClearSelection();
    TKELVOUnit* twin = nullptr;
    bool mismatch = false;
    const int32_t address = unit->GetAddressAsInteger();
    // Looks for the database twin from the surest match down: address and type, then serial
    // number, then a unit at the same address that can be converted to this one. The last two
    // count as a mismatch and colour the explorer's selection red.
    if (FNetwork->Units->HasMatchingUnitByAddressAndType(unit)) {
      twin = FNetwork->Units->UnitByAddress(address);
    } else if ((twin = DatabaseUnitBySerial(unit)) != nullptr) {
      mismatch = true;
    } else if (TKELVOUnit* atAddress = FNetwork->Units->UnitByAddress(address);
               atAddress && atAddress->IsConvertableTo(unit)) {
      twin = atAddress;
      mismatch = true;
    }
    if (twin) {
      node->SelectUnit(twin);
      if (FExplorer && FExplorer->ListView) {
        QPalette lp = FExplorer->ListView->palette();
        lp.setColor(QPalette::Highlight, mismatch ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::Highlight));
        lp.setColor(QPalette::HighlightedText,
                    mismatch ? QColor(Qt::white) : QApplication::palette().color(QPalette::HighlightedText));
        FExplorer->ListView->setPalette(lp);
      }
    } else if (FExplorer) {
      FExplorer->ClearToolbarItems(true);
      // No twin exists, so the explorer must not keep showing an unrelated unit as selected.
      FExplorer->SetSelectedItem(nullptr);
    }
  }
  // The legacy check examines the whole network and needs no selection; otherwise the button
  // depends on the selected unit being suspect.
  form->btnUnravel->setEnabled(LegacyDuplicateDetection() || (unit && unit->IsSuspect()));
}

void TddPhysicalUnitsDisplay::UpdateDatabaseUnitsStatus() {
  if (!FExplorer || !FExplorer->ListView) return;
  QTreeWidget* list = FExplorer->ListView;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (TNodeManager* m = FExplorer->NodeManagerOf(list->topLevelItem(i))) m->UpdateItem();
}

void TddPhysicalUnitsDisplay::RefreshDatabaseList() { UpdateDatabaseUnitsStatus(); }

// ---------------------------------------------------------------------------
// The scan

void TddPhysicalUnitsDisplay::SetFormControlsEnabled(bool Enabled) {
  if (!Form) return;
  // Direct children are enough, as Qt disables what lies inside a disabled widget along with it.
  for (QWidget* w : Form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(Enabled);
}

// Runs one complete scan from the checks before it to the closing message. Up to the hourglass
// below it can simply return; after that CloseScan has to run, whether the scan succeeds, is
// cancelled or throws.
void TddPhysicalUnitsDisplay::OnRescanNetwork(TnmUnits*) {
  TKelvoNetwork* network = FNetwork;
  if (!network) return;
  // A unit dialog may still be working on a unit that the scan would replace, so the scan is
  // refused while one is open.
  if (FExplorer && FExplorer->TreeView && FExplorer->TreeView->currentItem())
    if (auto* node = dynamic_cast<TnmNetwork*>(FExplorer->NodeManagerOf(FExplorer->TreeView->currentItem()->parent())))
      if (node->NetworkHasPhysicalUnitsGUIOpen()) {
        QVAError(32090);
        return;
      }
  // Emptied for the new scan, because CloseScan offers to unravel whatever is in this list at the
  // end.
  network->SuspectUnitAddresses.Clear();
  // In basic mode the network is set up again for the serial port from the preferences, saved, and
  // loaded back into the server before the scan. A close that fails is logged or reported, and the
  // setup goes on.
  if (BasicMode()) {
    SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = true;
    try {
      network->StorageLoad({"NetworkClose"});
    } catch (const EMarloNetFailedToCloseOperationInProgress&) {
      LogCaughtException("Closing the network before a scan");
    } catch (const EMarloCommandTimeOut&) {
      QVAError(23120);
    }
    network->GetInterfaceObject()->SetInterfaceType(nitSerial);
    network->GetInterfaceObject()->InterfaceAddress->SetAsString(SkerryPreferences().DefaultCOMPort->GetValue());
    network->GetInterfaceObject()->StorageSave(TVerbs{});
    if (TProject* project = network->Project()) project->StorageSave({"ProjectSave"});
    network->StorageLoad({"NETLOADDB"});
    network->StorageSave({"NetworkNoSync"});
    TNetworkAgentScope agent(network);
    agent.Agent->NetworkDelete();
    agent.Agent->NetLoadDB();
  }
  ClearListView();
  // Failures here return before anything is locked, so there is nothing to undo.
  try {
    network->StorageSave({"NetworkNoSync"});
    network->StorageLoad({"NetFlush"});
  } catch (const EMarloObjectException&) {
    LogCaughtException("Preparing the network for a scan");
    QVAError(22920);
    return;
  } catch (const EMarloCommandTimeOut&) {
    LogCaughtException("Preparing the network for a scan");
    QVAError(52123);
    return;
  }
  FScanCancelled = FScanFinished = false;
  FUnitCount = 0;
  FRetrieved = 0;

  AddHourGlass();
  FScanHourGlass = true;
  // A cancel left over from an earlier action would otherwise stop this scan at once.
  if (amgSkerry()) amgSkerry()->ClearCancelRequest();
  if (FExplorer) FExplorer->LockForm();
  SetFormControlsEnabled(false);
  // The same entry that ScanSteps and ImportGroupsFromUnits reach through ScanKeeping, so the
  // marks they set are visible here.
  TScanKeeping& keeping = ScanKeeping()[this];
  keeping.ReadAgain.clear();
  try {
    // The window stays alive during the scan; its Cancel (or Escape) stops
    // the scan at the next line the server sends, keeping what was found.
    TLongAction action("Scan Network");
    // Lies inside the life of the long action, since the clean-up has to ask it whether the scan
    // was cancelled.
    try {
      ScanSteps();
    } catch (...) {
      SettlePreviousUnits(network, keeping, action.Cancelled());
      throw;
    }
    // The user may cancel after the last message was handled, for instance while part names are
    // read. The flag is brought up to date so that the old units are merged back.
    if (action.Cancelled()) FScanCancelled = true;
    SettlePreviousUnits(network, keeping, FScanCancelled);
    // SettlePreviousUnits has exchanged units in the network's list, so the rows are built from it
    // again.
    if (FScanCancelled) DisplayUnits();
  } catch (...) {
    CloseScan();
    throw;
  }
  CloseScan();
  // The scan ends with a word of what it found; failures have said theirs.
  if (FScanCancelled) {
    const std::string where = "network " + IntToStr(network->GetNetworkNumber());
    std::string got;
    // Chooses the text by how far the scan got: no units announced, stopped while finding them, or
    // stopped while reading them. With 12 of 40 units identified the middle text says 12 of 40.
    if (FUnitCount <= 0)
      got = "The scan of " + where + " was stopped before any unit was found.";
    else if (!FScanFinished)
      got = "The scan of " + where + " was stopped after " + IntToStr(FRetrieved) + " of " + IntToStr(FUnitCount) +
            " unit(s) were found.";
    else
      got = "The scan of " + where + " was stopped after the applications and groups of " +
            IntToStr(static_cast<int32_t>(keeping.ReadAgain.size())) + " of " + IntToStr(FUnitCount) +
            " unit(s) were read.";
    // The size was needed for the text above. The pointers are dropped now, as the units may be
    // freed later while this entry lives on.
    keeping.ReadAgain.clear();
    ShowNotice("Scan Network", got + " The units it did not read again are listed with what they showed before.");
    return;
  }
  keeping.ReadAgain.clear();
  // Stays false when ScanSteps returned early after an error, so no success is announced then.
  if (FScanFinished)
    ShowNotice("Scan Network", "Scan complete: " + IntToStr(network->PhysicalUnits->GetCount()) +
                                   " unit(s) found on network " + IntToStr(network->GetNetworkNumber()) + ".");
}

// Notes what each listed unit showed, by address, for KeepWhatWasKnown. It has to run before
// SetPreviousUnitsAside empties the list it reads.
void TddPhysicalUnitsDisplay::RememberKnownUnits() {
  FKnownUnits.clear();
  TKelvoNetwork* network = FNetwork;
  for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) {
    TKELVOUnit* unit = network->PhysicalUnits->GetItem(i);
    TKELVOApplication* primary = unit->GetApplicationObject();
    // Without a primary application there is nothing worth restoring for this unit.
    if (!primary) continue;
    TKELVOApplication* secondary = unit->GetApplication2Object();
    TKnownUnit known;
    known.Type = unit->GetUnitType();
    known.Serial = unit->GetSerialNumber();
    // The two addresses in one string, with 255 for a missing secondary application: primary 56
    // alone gives "56 255". Groups are joined with commas, such as "1,2,7".
    known.Applications = IntToStr(primary->GetAddressAsInteger()) + " " +
                         IntToStr(secondary ? secondary->GetAddressAsInteger() : 255);
    for (int g = 0; g < unit->Groups->GetCount(); ++g)
      if (auto* group = dynamic_cast<TKelvoGroup*>(unit->Groups->GetItem(g)))
        known.Groups += (known.Groups.empty() ? "" : ",") + IntToStr(group->GetAddressAsInteger());
    FKnownUnits[unit->GetAddressAsInteger()] = known;
  }
}

// Fills gaps left by reads the unit did not answer; a value just read is not overwritten.
void TddPhysicalUnitsDisplay::KeepWhatWasKnown(TKELVOUnit* Unit) {
  const auto known = FKnownUnits.find(Unit->GetAddressAsInteger());
  // Only the same unit at the same address keeps what it showed.
  if (known == FKnownUnits.end() || known->second.Type != Unit->GetUnitType() ||
      known->second.Serial != Unit->GetSerialNumber())
    return;
  try {
    if (!Unit->GetApplicationObject()) Unit->StorageLoad({"CachedPhysicalApplication", known->second.Applications});
    // Bridges and HIF units are left out here as in ImportGroupsFromUnits, which does not read
    // groups from them.
    if (Unit->Groups->GetCount() == 0 && !known->second.Groups.empty() && !Unit->IsBridge() && !Unit->IsHIF())
      Unit->StorageLoad({"CachedPhysicalGroups", known->second.Groups});
  } catch (const std::exception&) {
    LogCaughtException("Keeping the groups of the unit at " + IntToStr(Unit->GetAddressAsInteger()));
  }
}

// Carries out the scan proper. Most failures show their own message and return normally, leaving
// FScanFinished false; other exceptions pass to OnRescanNetwork, which cleans up.
void TddPhysicalUnitsDisplay::ScanSteps() {
  TKelvoNetwork* network = FNetwork;
  // The order of these two calls matters: the second one empties the list that the first one
  // reads.
  RememberKnownUnits();
  SetPreviousUnitsAside(network, ScanKeeping()[this]);

  ShowDelay("Attempting to open Network", true);
  try {
    network->StorageLoad({"NetworkOpen"});
  } catch (const EMarloHIFFailedToReset&) {
    QVAError(22918);
    return;
  } catch (const ENetOpenMMIFailed&) {
    QVAError(41921);
    return;
  } catch (const EUnableToCreateBridgeUnit&) {
    QVAError(22929);
    return;
  } catch (const EBridgeUnitNotFound&) {
    QVAError(22929);
    return;
  } catch (const EProposedUnitIsNotABridge&) {
    QVAError(22921);
    return;
  } catch (const EMarloCommandTimeOut&) {
    QVAError(3051);
    return;
  } catch (const EMarloPortDoesntExist&) {
    if (BasicMode()) {
      QVAError(22950);
    } else {
      TNetworkInterface* itf = network->GetInterfaceObject();
      QVAError(3050, {itf ? itf->InterfaceAddress->GetAsString() : std::string()});
    }
    return;
  } catch (const ENetworkNotFound&) {
    // The interface type selects the message: for a bridged network it points to the path,
    // otherwise it just says that opening failed.
    const TNetworkInterfaceType type = network->GetInterfaceObject() ? network->GetInterfaceObject()->GetInterfaceType()
                                                                      : nitSerial;
    QVAError(type == nitBridge || type == nitBridgeWireless ? 3085 : 3086);
    return;
  }

  // The legacy way looks for duplicates before the scan. Otherwise the suspect addresses are
  // looked at after it, in CloseScan.
  if (LegacyDuplicateDetection()) {
    ShowDelay("Checking for duplicate units");
    std::string duplicates;
    try {
      duplicates = CheckUnravelRequired();
    } catch (const ECheckUnravelFailed&) {
      LogCaughtException("Checking network " + IntToStr(network->GetNetworkNumber()) + " for duplicate units");
      QVAError(3051);
      return;
    }
    if (!duplicates.empty() && QVAError(7092) == 1) {
      // The unravel dialog needs the normal cursor. The hourglass is put back on both ways out, so
      // adding and removing stay balanced.
      RemoveHourGlass();
      try {
        DoUnravel(duplicates);
      } catch (...) {
        AddHourGlass();
        throw;
      }
      AddHourGlass();
    }
    Pause(200);
  }

  TKelvoNetworkSynchroniser* synchroniser = network->GetSynchroniser();
  // Made once and then held by the network, so later scans use the same one.
  if (!synchroniser) {
    synchroniser = TKelvoNetworkSynchroniser::CreateInWorkSpace(network, network->GetWorkSpace());
    network->Synchroniser->SetFlashObject(synchroniser);
  }
  synchroniser->Network = network;
  synchroniser->OnMessage = [this](TKelvoNetworkSynchroniser* Sender, const TKelvoNetworkSynchroniserMessage& M) {
    HandleNetworkSynchroniseMessage(Sender, M);
  };
  // The callback holds this display, while the synchroniser lives on with the network. It is cut
  // off on every way out, so no message reaches a display that is gone.
  struct TDisconnect {
    TKelvoNetworkSynchroniser* S;
    ~TDisconnect() { S->OnMessage = nullptr; }
  } disconnect{synchroniser};
  // A Cancel pressed while the network was opened or checked starts no scan.
  if (ScanCancelRequested()) {
    FScanCancelled = true;
    return;
  }
  ShowDelay("Scanning Network");
  try {
    network->Synchronise();
  } catch (const ENetSyncAlreadyInProgress&) {
    QVAError(22920);
    return;
  } catch (const EKNINotAccessible&) {
    TNetworkInterface* itf = network->GetInterfaceObject();
    QVAError(22947, {itf ? itf->InterfaceAddress->GetAsString() : std::string()});
    return;
  } catch (const EMarloNetworkSyncFailed&) {
    // Unlike the failures above, this one shows the units found so far and goes on to load the
    // status.
    LogCaughtException("Scanning network " + IntToStr(network->GetNetworkNumber()));
    QVAError(52123);
    DisplayUnits();
  }
  network->StorageLoad({"LoadStatus"});
}

// Undoes what OnRescanNetwork set up and saves the project. It runs after failed and cancelled
// scans as well, so it must not depend on a scan that finished.
void TddPhysicalUnitsDisplay::CloseScan() {
  TKelvoNetwork* network = FNetwork;
  try {
    if (TProject* project = network->Project()) project->StorageSave({"ProjectSave"});
  } catch (...) {
    // The scan's closing steps run whatever the save does; the next save
    // writes the project.
    LogCaughtException("Saving the project after a scan");
  }
  CloseDelay();
  // A cancelled scan gave its hourglass back already.
  if (FScanHourGlass) RemoveHourGlass();
  FScanHourGlass = false;
  if (FExplorer) FExplorer->UnlockForm();
  SetFormControlsEnabled(true);
  // Comes last because the unravel dialog and a following rescan need the form unlocked.
  // OnUnravelAll can start a whole new scan from inside this call.
  if (!LegacyDuplicateDetection() && network->SuspectUnitAddresses.Count() > 0 && QVAError(7092) == 1)
    OnUnravelAll();
  FOfferToAddUnits = false;
}

// Receives the synchroniser's messages in the course of a scan: the count first, then one message
// per identified unit, then the end, at which the values of the units are read.
void TddPhysicalUnitsDisplay::HandleNetworkSynchroniseMessage(TKelvoNetworkSynchroniser*,
                                                              const TKelvoNetworkSynchroniserMessage& Message) {
  using M = TKelvoNetworkSynchroniserMessage;
  TKelvoNetwork* network = FNetwork;
  if (!network) return;
  // After a cancel, messages still on their way must add no more units to the list.
  if (Message.Kind == M::smDatabaseUnitFailed || FScanCancelled) return;
  TKelvoNetworkSynchroniserStatus* status = network->GetSynchroniser()->Status.get();
  switch (Message.Kind) {
    case M::smUnitCount:
      ClearListView();
      FUnitCount = status->UnitCount;
      ShowDelay("Unit Count : " + IntToStr(FUnitCount) + " - starting unit scan");
      break;
    case M::smUnitIdent: {
      // Counted even when the factory has no unit for the type, so the progress keeps in step with
      // the announced total.
      ++FRetrieved;
      ShowDelay("Retrieving unit " + IntToStr(FRetrieved) + " of " + IntToStr(FUnitCount));
      TKELVOUnit* unit = UnitTypeFactory().GetUnit(status->UnitType, status->Version);
      if (!unit) break;
      network->PhysicalUnits->Append(unit);
      unit->SetIsPhysicalUnit(true);
      unit->SetUnitType(UpperCase(status->UnitType));
      // An address that cannot be read as a number becomes 0.
      const int32_t address = NumberOr(status->Address, 0);
      unit->SetUnitAddress(address);
      unit->SetAddressAsInteger(address);
      unit->SetFirmwareVersion(status->Version);
      unit->SetSerialNumber(status->Serial);
      if (TfrmPhysicalUnitsDisplay* form = GetForm()) {
        // The row is made inside the list, so PopulateListItem can find and drop a repeat. It
        // follows the setters above because it shows their values and only then starts watching
        // the unit.
        PopulateListItem(unit, new QTreeWidgetItem(form->lsvUnits), false);
        UpdateTotal();
        form->lsvUnits->viewport()->update();
      }
      break;
    }
    case M::smFinished: {
      FScanFinished = true;
      // Reads applications, groups and voltage before the list is built, since RowTexts shows
      // them.
      ImportGroupsFromUnits();
      // The part names are not needed to list the units found.
      if (ScanCancelRequested()) {
        UpdateDatabaseUnitsStatus();
        DisplayUnits();
        break;
      }
      UpdateDatabaseUnitsStatus();
      // Holds back the network's updates while the names of what may be a great many units are
      // read; DisplayUnits afterwards builds the rows once.
      network->BeginUpdate();
      try {
        for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) {
          TKELVOUnit* unit = network->PhysicalUnits->GetItem(i);
          unit->BeginUpdate();
          try {
            unit->StorageLoad({"Partname"});
          } catch (const std::exception&) {
            LogCaughtException("Reading the part name of the unit at " + IntToStr(unit->GetAddressAsInteger()));
          }
          // Reached also after a failed read, which was logged above, so the unit's updates are
          // not left blocked.
          unit->EndUpdate();
        }
      } catch (...) {
        network->EndUpdate();
        throw;
      }
      network->EndUpdate();
      DisplayUnits();
      break;
    }
    default:
      break;
  }
  // A unit just listed stays listed; the scan stops at once.
  if ((Message.Kind == M::smUnitCount || Message.Kind == M::smUnitIndex || Message.Kind == M::smUnitIdent) &&
      ScanCancelRequested()) {
    // Set before the cancel call, so messages sent while it runs are already ignored at the top.
    FScanCancelled = true;
    network->SynchroniseCancel();
  }
}

void TddPhysicalUnitsDisplay::ImportGroupsFromUnits() {
  TKelvoNetwork* network = FNetwork;
  const std::string text = "Retrieving Groups from Unit (ESC to Cancel): ";
  AddHourGlass();
  ShowDelay(text);
  network->BeginUpdate();
  // Ends the update, the hourglass and the delay display on every way out, including the return on
  // a cancel.
  struct TClose {
    TKelvoNetwork* Network;
    ~TClose() {
      Network->EndUpdate();
      RemoveHourGlass();
      CloseDelay();
    }
  } close{network};
  for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) {
    TKELVOUnit* unit = network->PhysicalUnits->GetItem(i);
    ShowDelay(text + unit->GetUnitType() + " at address " + IntToStr(unit->GetAddressAsInteger()));
    // During a long action its own cancel button counts, otherwise the application's. Units after
    // this point do not enter ReadAgain, so a cancelled scan lists them with their earlier values.
    if (TLongAction::Current() ? ScanCancelRequested() : amgSkerry() && amgSkerry()->CancelRequested()) return;
    unit->BeginUpdate();
    // Each value is read on its own: one the unit does not answer loses
    // none of the others, and the unit is listed with what could be read.
    const auto read = [unit](const char* Verb) {
      try {
        unit->StorageLoad({Verb});
      } catch (const std::exception&) {
        LogCaughtException(std::string("Reading ") + Verb + " of the unit at " + IntToStr(unit->GetAddressAsInteger()));
      }
    };
    read("ResyncUnitQuick");
    read("PhysicalApplication");
    if (!unit->IsBridge() && !unit->IsHIF()) read("PhysicalGroups");
    read("NetVoltage");
    // Follows the reads, so that it sees which values are still missing.
    KeepWhatWasKnown(unit);
    // Tells KeepUnitsNotReadAgain to prefer this new unit to the one held from before the scan.
    ScanKeeping()[this].ReadAgain.insert(unit);
    unit->EndUpdate();
  }
}

void TddPhysicalUnitsDisplay::OnScanNewUnits() {
  TKelvoNetwork* network = FNetwork;
  if (!network) return;
  // Clears the marks of an earlier search, so the count below and the bold rows stand for this one
  // alone.
  for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) network->PhysicalUnits->GetItem(i)->SetNewlyAdded(false);
  bool cancelled = false, failed = false;
  {
    // The window stays alive; Cancel stops the scan after the units the
    // server announced so far, which stay listed.
    TLongAction action("Scan New");
    ShowDelay("Scanning for new units");
    try {
      network->StorageLoad({"SyncNetworkForNewUnits"});
    } catch (const EMarloCommand&) {
      // A time-out as well.
      LogCaughtException("Scanning for new units");
      failed = true;
    }
    // Has to be read while the action still exists; the block ends right after, which closes its
    // window before any message is shown.
    cancelled = action.Cancelled();
  }
  if (failed) {
    QVAError(22945);
    return;
  }
  DisplayUnits();
  int added = 0;
  for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i)
    if (network->PhysicalUnits->GetItem(i)->NewlyAdded) ++added;
  // After a cancel the count would not cover the whole network, so the message is left out; the
  // units found are listed all the same.
  if (!cancelled) QVAError(41919, {IntToStr(added)});
  UpdateDatabaseUnitsStatus();
}

// ---------------------------------------------------------------------------
// Duplicate addresses

std::string TddPhysicalUnitsDisplay::CheckUnravelRequired() {
  TNetworkAgentScope agent(FNetwork);
  // The callback passes each progress line through PartialUnravelText; an empty result leaves the
  // text shown before in place.
  return agent.Agent->CheckUnravelRequired(SkerryPreferences().MMICount->Value, [](const std::string& Line) {
    const std::string text = PartialUnravelText(Line);
    if (!text.empty()) ShowDelay(text);
  });
}

// Turns a progress line of the server into text for the user, or into an empty string if it should
// not be shown. The replacements build on each other: MMI becomes Duplicate Check first, and the
// later patterns look for those words.
std::string TddPhysicalUnitsDisplay::PartialUnravelText(const std::string& Line) {
  std::string text = StringReplaceAll(Line, "120-", "");
  text = StringReplaceAll(text, "MMI", "Duplicate Check");
  text = StringReplaceAll(text, "completed", "Completed");
  text = StringReplaceAll(text, "Duplicate Check failed - delaying for bridge recovery", "Waiting for Bridge...");
  if (text.find("Completed Duplicate Check") != std::string::npos) {
    // Used when the line names no numbers or they cannot be read, which stands for half way.
    int progress = 8, total = 16;
    if (const size_t of = text.find(" of "); of != std::string::npos) {
      // From "Completed Duplicate Check 3 of 16." the last word before " of " gives 3, and the
      // text after it, cut at the full stop, gives 16. The 4 is the length of " of ".
      const std::string before = text.substr(0, of);
      const size_t blank = before.find_last_of(' ');
      progress = NumberOr(blank == std::string::npos ? before : before.substr(blank + 1), 8);
      const std::string after = text.substr(of + 4);
      total = NumberOr(after.substr(0, after.find('.')), 16);
    }
    // A total of none cannot give a share of it.
    if (total <= 0) total = 16;
    text = "Duplicate Unit Check " + IntToStr(TnmNetwork::ConvertProgressToPercentage(progress, total)) + "% complete";
  }
  // Lines with these words are dropped whole; the caller reports a failed check in its own
  // message.
  for (const char* hidden : {"CheckUnravel", "error", "errors"})
    if (text.find(hidden) != std::string::npos) return std::string();
  return text;
}

bool TddPhysicalUnitsDisplay::DoUnravel(const std::string& Addresses) {
  // Outside a long action the delay display is taken down first, so it does not stay up beside the
  // dialog.
  CloseDelay();
  return ShowUnravelDialog(FNetwork, Addresses, Form);
}

void TddPhysicalUnitsDisplay::OnUnravel() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  if (!form || !FNetwork) return;
  bool unravelled = false;
  // The legacy way searches the whole network again and passes on all duplicates; otherwise just
  // the address of the selected unit goes to the dialog.
  if (LegacyDuplicateDetection()) {
    ShowDelay("Checking for duplicate units");
    std::string duplicates;
    try {
      duplicates = CheckUnravelRequired();
    } catch (const ECheckUnravelFailed&) {
      LogCaughtException("Checking for duplicate units");
      CloseDelay();
      QVAError(3082);
      return;
    }
    CloseDelay();
    if (duplicates.empty()) {
      QVAError(3076);
      return;
    }
    unravelled = DoUnravel(duplicates);
  } else {
    TKELVOUnit* unit = form->SelectedUnit();
    if (!unit) return;
    unravelled = DoUnravel(IntToStr(unit->GetAddressAsInteger()));
  }
  // A rescan is offered after a real unravel, because the listed addresses are then out of date.
  // The answer 1 is taken as yes.
  if (unravelled && QVAError(4033) == 1) OnRescanNetwork(nullptr);
}

void TddPhysicalUnitsDisplay::OnUnravelAll() {
  if (!FNetwork) return;
  std::string addresses;
  // Joins the addresses with commas and no blanks: 5 and 12 give "5,12", the form DoUnravel passes
  // to the dialog.
  for (int i = 0; i < FNetwork->SuspectUnitAddresses.Count(); ++i)
    addresses += (i ? "," : "") + FNetwork->SuspectUnitAddresses[i];
  if (DoUnravel(addresses) && QVAError(4033) == 1) OnRescanNetwork(nullptr);
}

// ---------------------------------------------------------------------------
// Registration

namespace {

// One message of this view. Text may hold %1, %2 and so on, filled from the list given to
// QVAError; ExtraLines adds hints below it.
struct TViewMessage {
  int32_t Number;
  TMsgDlgType Kind;
  int Buttons;  // 0: the dialog's own, 1: OK, 2: Yes/No
  const char* Text;
  std::vector<std::string> ExtraLines;
};

}  // namespace

// Has to run before the view reports anything by number and before a physical units view is asked
// for, as it supplies both the messages and the function that creates the view.
void RegisterPhysicalUnitsDisplay() {
  static const std::vector<TViewMessage> messages = {
      {3054, mtConfirmation, 2, "OK to re-address unit based on Database Unit Match by Serial Number", {}},
      {3055, mtConfirmation, 2,
       "The Destination Address of %1 is occupied by a %2 on the Network\r Change address of %3 currently at Address "
       "%4",
       {}},
      {3056, mtWarning, 1, "Unit at Address %1 of type %2 already exists in Database, Unit not added", {}},
      {9088, mtError, 1,
       "Unit with that Serial Number already exists in Database but with a different address, Unit not added", {}},
      {3053, mtConfirmation, 2, "Serial Number not found in Database, Readdress by selecting from compatible units",
       {}},
      {3057, mtInformation, 1, "Readdress not required, Database and unit already match", {}},
      {3058, mtConfirmation, 2, "Scan Complete but Unravel required, Unravel now", {}},
      {3059, mtError, 1, "Unit readdress failed", {"Check Network and Unit"}},
      {3060, mtError, 1,
       "Unit at Address %1 of type %2 exists at this address in the Database\rDestination Address in Database must be "
       "available. Unit not added",
       {"You could delete the unit in the database", "You could readdress the unit in the database",
        "You could readdress the unit on the Network"}},
      {3051, mtError, 0, "Network failed to open", {}},
      {3050, mtError, 0, "The port defined for the Network, %1, does not exist, cannot scan the Network",
       {"Change the COM Port that is defined for the Network"}},
      {33061, mtConfirmation, 2, "Add all units found on the Network to the Database", {}},
      {3062, mtConfirmation, 2, "Unit was readdressed, Transfer programming from the Database to the Network?", {}},
      {3063, mtError, 0, "Transfer of Programming Information failed", {}},
      {3064, mtError, 0, "Transfer of programming information failed for unit type %1.  %2.", {}},
      {4031, mtInformation, 0, "All units that can be matched are already matched", {}},
      {2039, mtError, 2, "Selected Unit is not in the Database, add it now?", {}},
      {4032, mtError, 0,
       "Unable to transfer programming from Unit %1, unit may be faulty or Network Communications may be unreliable",
       {}},
      {7092, mtError, 2, "Units with duplicate Unit Addresses were found. Do you want to resolve this conflict?", {}},
      {4033, mtConfirmation, 2, "The network has been unravelled, do you want to Scan the Units now?", {}},
      {4034, mtConfirmation, 2,
       "Do you want to retrieve Groups from all Units, this will enable the software to work \"live\" with Groups", {}},
      {7132, mtError, 0, "No matching database unit exists, cannot transfer", {}},
      {22919, mtError, 0, "Failed to check for duplicate units, network isnt communicating", {}},
      {22920, mtError, 0, "A Network Sync is already in progress", {}},
      {22921, mtError, 0,
       "Attempt to open a network via a Bridge, but the proposed unit is not a Bridge, cannot open", {}},
      {41921, mtError, 0, "Attempt to open a Network failed, MMI was unsuccessful", {}},
      {3052, mtInformation, 0, "Unit/s added to the Database", {}},
      {3069, mtError, 0, "Original Unit cannot be readdressed unless the unit at the destination address is moved aside",
       {}},
      {52123, mtError, 0, "Scan failed, please check interface setup", {}},
      {3071, mtInformation, 0, "Programming information transferred from Database to Network", {}},
      {3072, mtInformation, 0, "Programming information transferred from Network to Database", {}},
      {3073, mtConfirmation, 2, "Transfer programming from Network to Database for selected Units?", {}},
      {3074, mtError, 0, "No compatible units exist", {}},
      {3076, mtInformation, 0, "An unravel is not required", {}},
      {3082, mtError, 0, "Unravel failed", {}},
      {3077, mtInformation, 0, "Unit Programming has been transferred to the Database", {}},
      {3078, mtInformation, 0,
       "Wireless Gateway Cache was updated. Please rescan the network in approximately 50 seconds.", {}},
      {3079, mtError, 0, "Wireless Gateway unit not found. Please scan the network first.", {}},
      {3080, mtInformation, 0, "Cannot access Wireless Gateway to update the list of cached units", {}},
      {3081, mtConfirmation, 2,
       "Update cache of the Wireless Gateway? This will enable reliable rescanning of wireless network.", {}},
      {32921, mtError, 0, "The selected unit already forms an entry point for a Network named %1", {}},
      {32922, mtError, 0,
       "The address of the selected bridge is already in use as a Network Number, please readdress the Bridge", {}},
      {41919, mtInformation, 0, "The Network has been scanned for new units, %1 new units were found", {}},
      {42923, mtError, 0, "This unit failed to scan and therefore cannot be transferred", {}},
      {3083, mtError, 0, "Cannot transfer Unit to Database as it currently being edited", {}},
      {3084, mtError, 0, "Cannot readress Unit as it currently being edited", {}},
      {3085, mtError, 0, "Cannot scan Network. Path to this bridged Network may not be valid.", {}},
      {3086, mtError, 0, "Failed to open Network", {}},
  };
  TErrorManager& manager = ErrorManager();
  for (const TViewMessage& m : messages) {
    // A number that is registered already keeps its entry, so calling this again adds nothing.
    if (manager.GetErrorByNumber(m.Number, false)) continue;
    // Stays empty when Buttons is 0, which leaves the choice of buttons to the dialog. The order
    // counts: callers compare the answer with 1 to recognise Yes.
    std::vector<std::string> buttons;
    if (m.Buttons == 1) buttons = {"OK"};
    if (m.Buttons == 2) buttons = {"Yes", "No"};
    TQVAError* entry = manager.RegisterError(m.Number, m.Number, m.Text, false, -1, -1, buttons, m.Kind);
    for (const std::string& line : m.ExtraLines) entry->ExtraLines.Add(line);
  }
  RegisterCompatibleUnitsErrors();
  // Lets other code create this view without including its class.
  UnitViewSeams().MakePhysicalUnitsView = [] { return new TddPhysicalUnitsDisplay(); };
}
