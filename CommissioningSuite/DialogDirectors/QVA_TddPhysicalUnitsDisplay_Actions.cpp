// The actions of the physical units view on the units it lists.
#include <QAction>
#include <QCoreApplication>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>
#include <set>

#include "Commands/MarloCommand.h"
#include "Commands/MarloObjectExceptions.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_LongAction.h"
#include "QVA_ProjectSaveScope.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_TddPhysicalUnitsDisplay.h"
#include "QVA_TfrmChooseProgrammingTransfer.h"
#include "QVA_TfrmCompatibleUnits.h"
#include "QVA_TfrmIdentifyUnit.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"
#include "QVA_TfrmPingUnits.h"
#include "QVA_TnmNetwork.h"
#include "QVA_TnmUnits.h"
#include "QVA_UnitAddresses.h"

namespace {

// Joins type, separator and address: type "ABC" at address 12 with " at " between gives "ABC at
// 12".
std::string UnitText(TKELVOUnit* Unit, const char* Between) {
  return Unit->GetUnitType() + Between + IntToStr(Unit->GetUnitAddress());
}

// Walks network, project, installation, catalogue. A null at any step gives null, so callers need
// to test just the result.
TMarloUnitCatalog* CatalogOf(TKelvoNetwork* Network) {
  TProject* project = Network ? Network->Project() : nullptr;
  TKelvoInstallation* installation = project ? project->Installation() : nullptr;
  return installation ? installation->GetUnitCatalog() : nullptr;
}

// The progress window of a transfer to the database, with the unit's
// progress reports going to the view, for the life of a scope.
class TTransferProgressScope {
public:
  // Both pointers are borrowed, so the view and the unit must outlive the scope. The window is put
  // up at 0% before the handler is set, so the first report finds it already there.
  TTransferProgressScope(TddPhysicalUnitsDisplay* View, TKELVOUnit* Unit) : FUnit(Unit) {
    if (amgSkerry()) amgSkerry()->ProgressDisplay(TddPhysicalUnitsDisplay::TransferringToDBText(0), 0);
    FUnit->OnProgress = [View](TObject* Sender, int32_t Percent) { View->TransferringToDBProgressStep(Sender, Percent); };
  }
  // Runs on exceptions too. The handler goes first, so no report can reach the view once the
  // window is finished. It is set to null, and a handler the unit had before is not put back.
  ~TTransferProgressScope() {
    FUnit->OnProgress = nullptr;
    if (amgSkerry()) amgSkerry()->ProgressDisplayFinished();
  }
  // A copy would clear the handler and finish the window a second time, while the first scope was
  // still running.
  TTransferProgressScope(const TTransferProgressScope&) = delete;
  TTransferProgressScope& operator=(const TTransferProgressScope&) = delete;

private:
  TKELVOUnit* FUnit;
};

}  // namespace

// The limit works at both ends: -5 reads as 0% and 130 as 100%.
std::string TddPhysicalUnitsDisplay::TransferringToDBText(int32_t Percent) {
  return "Transferring programming to Database: " + IntToStr(std::clamp(Percent, 0, 100)) + "% complete";
}

// Null counts as not edited, so callers can pass the result of a lookup that found nothing. The
// database session is asked about just for units that are not physical ones.
bool TddPhysicalUnitsDisplay::BeingEdited(TKELVOUnit* Unit) {
  return Unit && (Unit->GetIsInProgrammingSession() || (!Unit->IsPhysicalUnit && Unit->GetIsInDBProgrammingSession()));
}

// The record must agree in address and type. The final lookup goes by address alone, so it relies
// on the test before it: with another type recorded at that address the result is null, not that
// other unit.
TKELVOUnit* TddPhysicalUnitsDisplay::DatabaseTwin(TKELVOUnit* Physical) {
  if (!FNetwork || !FNetwork->Units->HasMatchingUnitByAddressAndType(Physical)) return nullptr;
  return FNetwork->Units->UnitByAddress(Physical->GetAddressAsInteger());
}

// Matches by serial number and type whatever the address, which is how a unit is paired with its
// record when the two addresses differ.
TKELVOUnit* TddPhysicalUnitsDisplay::DatabaseUnitBySerial(TKELVOUnit* Physical) {
  return FNetwork ? FNetwork->Units->MatchingUnitBySerialNumberAndType(Physical) : nullptr;
}

std::string TddPhysicalUnitsDisplay::TypeAtAddress(TKELVOUnit* Unit) { return Unit ? Unit->GetUnitType() : ""; }

// Runs the tree's change handler again for the item that is already current, so the node is drawn
// anew without the selection moving. Nothing happens unless a units node is selected.
void TddPhysicalUnitsDisplay::CauseUnitsNodeRedraw() {
  if (SelectedUnitsNode() && FExplorer->TreeView) FExplorer->TreeViewChange(nullptr, FExplorer->TreeView->currentItem());
}

// ---------------------------------------------------------------------------
// Adding units to the database

void TddPhysicalUnitsDisplay::OnAddUnitToDatabase() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  TKelvoNetwork* network = FNetwork;
  if (!form || !network) return;
  // Declared outside the block because they decide what is saved and shown after the locks below
  // have been released.
  bool added = false, cancelled = false;
  {
    // Both locks last until the inner block closes, so the project save, the refreshes and the
    // closing message come after their release.
    TExplorerFormLock lock(FExplorer);
    TProjectSaveScope saveLock(network->Project());
    // The programming question is put once, at the first unit that can be added, and its answer
    // serves for the rest of the selection.
    bool asked = false, transfer = false;
    const std::vector<TKELVOUnit*> selected = form->SelectedUnits();
    // The window stays alive; Cancel stops between two units, each unit
    // being added (and read) whole.
    TLongAction action("Add to Database");
    int index = 0;
    for (TKELVOUnit* unit : selected) {
      // The assignment is intended: the flag is needed after the loop to hold back the closing
      // message. A cancel during the last unit is not seen here, since no further pass tests it,
      // so that run ends as a complete one.
      if ((cancelled = action.Cancelled())) break;
      const std::string address = IntToStr(unit->GetAddressAsInteger());
      action.SetItem(unit->GetUnitType() + " at " + address, ++index, int(selected.size()));
      // A unit is skipped unless it passes the whole chain. With type A recorded at 5, a physical
      // A at 5 gets 3056 and a physical B at 5 gets 3060. An A at 9 with the recorded serial
      // number gets 9088, as the serial test comes before the occupied-address test.
      bool skip = true;
      if (network->Units->HasMatchingUnitByAddressAndType(unit))
        QVAError(3056, {address, unit->GetUnitType()});
      else if (network->Units->HasMatchingUnitBySerialNumberAndType(unit))
        QVAError(9088, {address, unit->GetUnitType()});
      else if (TKELVOUnit* occupant = network->Units->UnitByAddress(unit->GetAddressAsInteger()))
        QVAError(3060, {address, occupant->GetUnitType()});
      else if (UpperCase(unit->GetUnitType()).find("ERROR") != std::string::npos)
        QVAError(42923);
      else
        skip = false;
      // An open session ends the whole run, not just this unit, and it is tested even for a unit
      // the chain above has refused.
      if (BeingEdited(unit)) {
        // What was added so far stays; the bracket still saves it.
        QVAError(3084);
        return;
      }
      if (skip) continue;
      // Asked this late so that a selection in which every unit is refused never raises the
      // question. An answer other than 1 adds the units without their programming.
      if (!asked) {
        asked = true;
        transfer = QVAError(3073) == 1;
      }
      // Made anew for each unit and after the question, so the hourglass does not stand over the
      // messages above.
      THourGlassScope hourGlass;
      TLongAction::Step(transfer ? "Adding to the database with its programming" : "Adding to the database");
      TLongAction::TNoCancel whole;
      AddUnitToDatabase(unit, transfer, unit->GetUnitName());
      added = true;
    }
  }
  // With nothing added there is nothing to save or redraw, and the refusals have already been
  // reported unit by unit.
  if (!added) return;
  if (TProject* project = network->Project()) project->StorageSave({"ProjectSave"});
  DisplayUnits();
  RefreshDatabaseList();
  // The units added stay; the list shows which they are.
  if (!cancelled) QVAError(3052);
}

// Creates the database record, saves it, then optionally reads the programming into it and lists
// it in the explorer. A record with the same address and type makes the call do nothing, so
// repeating it for the same unit adds no second record.
void TddPhysicalUnitsDisplay::AddUnitToDatabase(TKELVOUnit* Physical, bool Transfer, const std::string& TagName) {
  TKelvoNetwork* network = FNetwork;
  if (!network || network->Units->HasMatchingUnitByAddressAndType(Physical)) return;
  // The factory is given type and firmware version together, so both must be read from the
  // physical unit before the record exists.
  TKELVOUnit* unit = UnitTypeFactory().GetUnit(Physical->GetUnitType(), Physical->GetFirmwareVersion());
  network->Units->Append(unit);
  unit->SetUnitType(Physical->GetUnitType());
  // Trimming serves the test alone: a blank name becomes NEWUNIT, while " Hall" is kept with its
  // leading space.
  const std::string tag = Trim(TagName).empty() ? std::string("NEWUNIT") : TagName;
  unit->TagName->SetAsString(tag);
  unit->SetSerialNumber(Physical->GetSerialNumber());
  unit->SetUnitAddress(Physical->GetUnitAddress());
  unit->SetFirmwareVersion(Physical->GetFirmwareVersion());
  unit->SetAddressAsInteger(Physical->GetUnitAddress());
  unit->SetUnitName(tag);
  // Without a catalogue, or with a type it does not list, the catalogue number is left as the
  // factory made it.
  if (TMarloUnitCatalog* catalog = CatalogOf(network))
    if (TUnitType* type = catalog->Units->FindUnitByCode(unit->GetUnitType()))
      unit->CatalogNumber->SetAsString(type->CatalogNumber->GetAsString());
  // Saved before any transfer, so the record is already stored if reading the programming fails.
  unit->StorageSave({"Database"});
  network->Changed();
  unit->SetApplicationObject(Physical->GetApplicationObject());
  unit->SetApplication2Object(Physical->GetApplication2Object());
  // TransferProgramming reports its own failures and returns normally, so the steps after it also
  // run when the transfer did not succeed. The groups are loaded after it, not before, to follow
  // whatever it stored.
  if (Transfer) {
    TransferProgramming(unit);
    unit->UnitNotFound = false;
    unit->StorageLoad({"Groups"});
    unit->Changed();
  }
  // The database work is finished here. What follows concerns the explorer's list alone, so
  // leaving early loses no data.
  if (!FExplorer || !FExplorer->ListView) return;
  // A row that already stands for this unit is kept, which prevents the unit from being listed
  // twice.
  for (int i = 0; i < FExplorer->ListView->topLevelItemCount(); ++i)
    if (TNodeManager* m = FExplorer->NodeManagerOf(FExplorer->ListView->topLevelItem(i)); m && m->GetExplorerObject() == unit)
      return;
  FExplorer->AddItem(unit, TUnitNodeManagers::GetNodeManager(unit->GetUnitType()));
}

// Receives the reports that TTransferProgressScope hooks up. A report of 130 is stored as 100, and
// the text function applies the limits again for itself.
void TddPhysicalUnitsDisplay::TransferringToDBProgressStep(TObject*, int32_t Percent) {
  FTransferProgress = std::min(Percent, 100);
  // Inside a long action its own display says it.
  if (TLongAction::Current())
    TLongAction::Step(TransferringToDBText(FTransferProgress));
  else if (amgSkerry())
    amgSkerry()->ProgressDisplay(TransferringToDBText(FTransferProgress), FTransferProgress);
}

// Shows each failure itself and returns normally, so a caller cannot tell from the call whether
// the programming was read. The specific exceptions must stay ahead of std::exception, which would
// otherwise take them and lose their own messages.
void TddPhysicalUnitsDisplay::TransferProgramming(TKELVOUnit* Database) {
  const std::string text = UnitText(Database, " at ");
  FTransferProgress = 0;
  TTransferProgressScope progress(this, Database);
  try {
    // Lives inside the try, so the save scope has ended before a handler shows its message. The
    // progress scope sits outside and lasts until the method returns.
    TProjectSaveScope saveLock(FNetwork ? FNetwork->Project() : nullptr);
    Database->TransferNetworkToDatabase();
  } catch (const EMarloReadFailed&) {
    LogCaughtException("Transferring " + text + " to the database");
    QVAError(4032, {text});
  } catch (const EMarloNoUnitSpecAvailable&) {
    LogCaughtException("Transferring " + text + " to the database");
    QVAError(3064, {text, "Software update required"});
  } catch (const EMarloRunHaltFlagFailed&) {
    LogCaughtException("Transferring " + text + " to the database");
    QVAError(20046, {text});
  } catch (const std::exception&) {
    LogCaughtException("Transferring " + text + " to the database");
    QVAError(3064, {text, ""});
  }
}

// ---------------------------------------------------------------------------
// Readdressing

int32_t TddPhysicalUnitsDisplay::GetNextAvailableAddress() { return FNetwork->PhysicalUnits->GetNextAvailableAddress(); }

// Needs a network. An address is free when neither list holds it: with physical units at 0 and 1
// and database units at 1 and 2, the result starts at 3. The order is ascending, and
// OnSimpleReAddress relies on that to offer the lowest one first.
std::vector<int> TddPhysicalUnitsDisplay::FreeAddresses() {
  std::vector<int> out;
  for (int a = FirstUnitAddress; a <= LastUnitAddress; ++a)
    if (!FNetwork->PhysicalUnits->UnitByAddress(a) && !FNetwork->Units->UnitByAddress(a)) out.push_back(a);
  return out;
}

// Clears an address for ReAddressUnit by sending what sits there to the next available one. It
// returns false, and the caller then gives up, when no address is left or when no unit was found
// at the address.
bool TddPhysicalUnitsDisplay::MoveUnitAside(int32_t Address) {
  const int32_t free = GetNextAvailableAddress();
  if (free < 0) {
    QVAError(2271, {"Unit"});
    return false;
  }
  bool moved = false;
  // The occupants are gathered before the first move, so changes to addresses or to the list
  // during a move cannot disturb the search.
  std::vector<TKELVOUnit*> occupants;
  for (int i = 0; i < FNetwork->PhysicalUnits->GetCount(); ++i)
    if (TKELVOUnit* u = FNetwork->PhysicalUnits->GetItem(i); u && u->GetAddressAsInteger() == Address)
      occupants.push_back(u);
  for (TKELVOUnit* unit : occupants) {
    // The target has to be set before the ReAddress load, which is the step that carries out the
    // move.
    unit->SetMoveToAddress(free);
    try {
      unit->StorageLoad({"ReAddress"});
      moved = true;
    } catch (const std::exception&) {
      // The caller reports that the destination stayed occupied.
      LogCaughtException("Moving the unit at " + IntToStr(Address) + " aside");
      moved = false;
    }
  }
  return moved;
}

// Moves a unit on the bus, first clearing the destination if another unit holds it. With a unit at
// 12 and 2 as the next available address, moving 7 to 12 sends the occupant to 2 and then 7 to 12.
// EUnitNotMovedAside and failures of the move itself pass to the caller, which words the message.
void TddPhysicalUnitsDisplay::ReAddressUnit(TKELVOUnit* Physical, int32_t NewAddress) {
  TKELVOUnit* bySerial = DatabaseUnitBySerial(Physical);
  if (BeingEdited(bySerial) || BeingEdited(Physical)) {
    QVAError(3084);
    return;
  }
  {
    THourGlassScope hourGlass;
    // A unit that is itself found at the new address is no obstacle, so the user is not asked to
    // move it out of its own way.
    if (TKELVOUnit* occupant = FNetwork->PhysicalUnits->UnitByAddress(NewAddress); occupant && occupant != Physical) {
      const std::string address = IntToStr(NewAddress);
      // An answer other than 1 throws before anything has been moved, so both units are still
      // where they were.
      if (QVAError(3055, {address, occupant->GetUnitType(), occupant->GetUnitType(), address}) != 1)
        throw EUnitNotMovedAside("The unit at " + address + " was not moved aside");
      if (!MoveUnitAside(NewAddress)) throw EUnitNotMovedAside("The unit at " + address + " was not moved aside");
    }
    Physical->SetMoveToAddress(NewAddress);
    Physical->StorageLoad({"ReAddress"});
  }
  // Skipped when something above throws, and run after the hourglass block has closed.
  DisplayUnits();
  RefreshDatabaseList();
}

void TddPhysicalUnitsDisplay::OnSimpleReAddress() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  TKELVOUnit* unit = form ? form->SelectedUnit() : nullptr;
  if (!unit || !FNetwork || !UnitViewSeams().GetNewAddress) return;
  // Looked up before the move, because the match goes by address: once the bus unit has moved, its
  // record at the old address would no longer be found.
  TKELVOUnit* twin = DatabaseTwin(unit);
  if (BeingEdited(twin) || BeingEdited(unit)) {
    QVAError(3084);
    return;
  }
  TNewAddressRequest request;
  request.Unit = unit;
  request.CoupledUnitAvailable = twin != nullptr;
  request.Addresses = FreeAddresses();
  // Preselects the lowest free address. If there is none, the choice keeps its initial value, and
  // a negative one ends the action below.
  if (!request.Addresses.empty()) request.Chosen = request.Addresses.front();
  if (!UnitViewSeams().GetNewAddress(request) || request.Chosen < 0) return;
  // Two failures get their own messages here, a destination that stayed occupied and a command
  // that timed out. Others go on to the caller.
  try {
    ReAddressUnit(unit, request.Chosen);
    // The record follows after the bus unit has moved, so an exception from the move leaves the
    // record at its old address.
    if (request.ReaddressCoupledUnit && twin) {
      twin->SetAddressAsInteger(request.Chosen);
      twin->StorageSave({"DBReaddress"});
      twin->Changed();
    }
    // ReAddressUnit refreshed the list before the record changed its address, so the comparison
    // has to be shown again. The selection comes last, so that it applies to the refreshed list.
    DisplayUnits();
    SelectUnit(unit, false);
  } catch (const EUnitNotMovedAside&) {
    LogCaughtException("Readdressing the unit at " + IntToStr(unit->GetAddressAsInteger()));
    QVAError(3069);
  } catch (const EMarloCommandTimeOut&) {
    LogCaughtException("Readdressing the unit at " + IntToStr(unit->GetAddressAsInteger()));
    QVAError(3059);
  }
}

// Three cases: a unit that already matches by address and type is refused, one whose serial number
// is known goes to its record's address, and another is offered compatible records. A unit found
// at 20 whose record says 7 is moved to 7.
void TddPhysicalUnitsDisplay::OnReAddressUnitToMatchDatabase() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  TKELVOUnit* unit = form ? form->SelectedUnit() : nullptr;
  if (!unit || !FNetwork) return;
  if (FNetwork->Units->HasMatchingUnitByAddressAndType(unit)) {
    QVAError(3057);
    return;
  }
  TKELVOUnit* bySerial = DatabaseUnitBySerial(unit);
  if (BeingEdited(bySerial) || BeingEdited(unit)) {
    QVAError(3084);
    return;
  }
  // A failed move returns before the record is touched or a transfer is offered, so the record's
  // firmware version changes just for a unit whose move raised no failure.
  if (bySerial) {
    try {
      ReAddressUnit(unit, bySerial->GetAddressAsInteger());
    } catch (const EUnitNotMovedAside&) {
      LogCaughtException("Readdressing a unit to its database twin");
      QVAError(3069);
      return;
    } catch (const std::exception&) {
      LogCaughtException("Readdressing a unit to its database twin");
      QVAError(3059);
      return;
    }
    // Written before the transfer is offered, so the record already carries the unit's version
    // when a transfer starts.
    UpdateDatabaseToMatchFirmwareVersionofPhysicalUnit(unit, bySerial);
    OfferChoiceOfProgrammingTransfer(unit, bySerial);
    return;
  }
  try {
    ReAddressBasedOnCompatibleUnit(unit);
  } catch (const EUnitNotMovedAside&) {
    LogCaughtException("Readdressing a unit to a compatible database unit");
    QVAError(3069);
    return;
  } catch (const std::exception&) {
    LogCaughtException("Readdressing a unit to a compatible database unit");
    QVAError(3059);
    return;
  }
  // Also reached when no candidate was found or the dialog was dismissed, since both return
  // normally.
  DisplayUnits();
  RefreshDatabaseList();
}

// Offers records that are compatible and that no unit on the bus already answers for. With type A
// recorded at 4 and 9 and found at 4 and 30, the unit at 30 is offered 9 alone.
void TddPhysicalUnitsDisplay::ReAddressBasedOnCompatibleUnit(TKELVOUnit* Physical) {
  std::vector<TKELVOUnit*> candidates;
  for (int i = 0; i < FNetwork->Units->GetCount(); ++i) {
    TKELVOUnit* unit = FNetwork->Units->GetItem(i);
    if (unit && unit->IsCompatibleWith(Physical) && !FNetwork->PhysicalUnits->HasMatchingUnitByAddressAndType(unit))
      candidates.push_back(unit);
  }
  if (candidates.empty()) {
    QVAError(3074);
    return;
  }
  TfrmCompatibleUnits dialog(Form);
  dialog.SetUnits(candidates);
  if (dialog.exec() != QDialog::Accepted) return;
  TKELVOUnit* chosen = dialog.SelectedUnit();
  if (!chosen) return;
  // An exception from here goes up to OnReAddressUnitToMatchDatabase and skips the firmware update
  // and the transfer offer.
  ReAddressUnit(Physical, chosen->GetAddressAsInteger());
  UpdateDatabaseToMatchFirmwareVersionofPhysicalUnit(Physical, chosen);
  OfferChoiceOfProgrammingTransfer(Physical, chosen);
}

void TddPhysicalUnitsDisplay::UpdateDatabaseToMatchFirmwareVersionofPhysicalUnit(TKELVOUnit* Physical,
                                                                                 TKELVOUnit* Database) {
  Database->SetFirmwareVersion(Physical->GetFirmwareVersion());
  Database->StorageSave({"FirmwareVersion"});
  // The unit's record is saved first and the project after it, so the project save includes the
  // new version.
  if (TProject* project = FNetwork->Project()) project->StorageSave({"ProjectSave"});
}

// Dismissing the dialog leaves the programming on both sides as it was.
void TddPhysicalUnitsDisplay::OfferChoiceOfProgrammingTransfer(TKELVOUnit*, TKELVOUnit* Database) {
  TfrmChooseProgrammingTransfer dialog(Form);
  if (dialog.exec() != QDialog::Accepted) return;
  THourGlassScope hourGlass;
  try {
    // Each button names the side that is overwritten: the network choice writes the record's
    // programming to the unit, the database choice the reverse.
    if (dialog.rdbNetwork->isChecked())
      TransferProgrammingDatabaseToNetwork(Database);
    else if (dialog.rdbDatabase->isChecked())
      TransferProgrammingNetworkToDatabase(Database);
  } catch (const std::exception&) {
    LogCaughtException("Transferring the programming of a readdressed unit");
    QVAError(3063);
  }
}

// Failures are shown here and do not reach the caller. This direction has one case more than the
// reverse, since the unit may refuse to be programmed.
void TddPhysicalUnitsDisplay::TransferProgrammingDatabaseToNetwork(TKELVOUnit* Database) {
  THourGlassScope hourGlass;
  const std::string text = UnitText(Database, " at ");
  try {
    Database->TransferDatabaseToNetwork();
    QVAError(3071);
  } catch (const EMarloNoUnitSpecAvailable&) {
    LogCaughtException("Transferring " + text + " to the network");
    QVAError(3064, {text, "Software update required"});
  } catch (const EMarloRunHaltFlagFailed&) {
    LogCaughtException("Transferring " + text + " to the network");
    QVAError(20046, {text});
  } catch (const EUnitProgrammingNotAllowed&) {
    LogCaughtException("Transferring " + text + " to the network");
    QVAError(20050);
  } catch (const std::exception&) {
    LogCaughtException("Transferring " + text + " to the network");
    QVAError(3064, {text, ""});
  }
}

void TddPhysicalUnitsDisplay::TransferProgrammingNetworkToDatabase(TKELVOUnit* Database) {
  THourGlassScope hourGlass;
  const std::string text = UnitText(Database, " at unit address ");
  try {
    {
      // The inner block ends the save scope before the success message is shown, so the project is
      // not held while the message waits for an answer.
      TProjectSaveScope saveLock(FNetwork ? FNetwork->Project() : nullptr);
      Database->TransferNetworkToDatabase();
    }
    QVAError(3072);
  } catch (const EMarloNoUnitSpecAvailable&) {
    LogCaughtException("Transferring " + text + " to the database");
    QVAError(3064, {text, "Software update required"});
  } catch (const EMarloRunHaltFlagFailed&) {
    LogCaughtException("Transferring " + text + " to the database");
    QVAError(20046, {text});
  } catch (const std::exception&) {
    LogCaughtException("Transferring " + text + " to the database");
    QVAError(3064, {text, ""});
  }
}

// Looks for at least one unit whose serial number and type are recorded but at a different
// address, such as one recorded at 7 and found at 20. The search stops at the first, since one is
// enough to make the run worthwhile.
void TddPhysicalUnitsDisplay::OnMatchSerials() {
  if (!FNetwork) return;
  bool any = false;
  for (int i = 0; i < FNetwork->PhysicalUnits->GetCount() && !any; ++i) {
    TKELVOUnit* unit = FNetwork->PhysicalUnits->GetItem(i);
    any = unit && !FNetwork->Units->HasMatchingUnitByAddressAndType(unit) &&
          FNetwork->Units->HasMatchingUnitBySerialNumberAndType(unit);
  }
  if (!any) {
    QVAError(4031);
    return;
  }
  if (UnitViewSeams().ReaddressBySerialNumber) UnitViewSeams().ReaddressBySerialNumber(FNetwork);
  DisplayUnits();
  CauseUnitsNodeRedraw();
}

// ---------------------------------------------------------------------------
// Transfers to the database

void TddPhysicalUnitsDisplay::OnSingleUnitTransferToDatabase() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  TKELVOUnit* unit = form ? form->SelectedUnit() : nullptr;
  if (!unit || !FNetwork) return;
  TKELVOUnit* twin = DatabaseTwin(unit);
  if (!twin) {
    QVAError(7132);
    return;
  }
  if (BeingEdited(twin) || BeingEdited(unit)) {
    QVAError(3083);
    return;
  }
  THourGlassScope hourGlass;
  TExplorerFormLock lock(FExplorer);
  FTransferProgress = 0;
  // Hooked to the physical unit because the transfer runs on that object. TransferProgramming
  // hooks the database unit for the same reason.
  TTransferProgressScope progress(this, unit);
  try {
    {
      TProjectSaveScope saveLock(FNetwork ? FNetwork->Project() : nullptr);
      unit->TransferNetworkToDatabase();
    }
    QVAError(3077);
  } catch (const EMarloNoUnitSpecAvailable&) {
    LogCaughtException("Transferring a unit to the database");
    QVAError(2064);
  } catch (const EMarloRunHaltFlagFailed&) {
    LogCaughtException("Transferring a unit to the database");
    QVAError(20046);
  } catch (const EMarloSessionAlreadyOpen&) {
    LogCaughtException("Transferring a unit to the database");
    // The same message as the check before the transfer: this covers a session that the check did
    // not see.
    QVAError(3083);
  } catch (const std::exception&) {
    LogCaughtException("Transferring a unit to the database");
    QVAError(3063);
  }
}

// Without a selected units node nothing is transferred and the result is false. The result is also
// kept for GetLastTransferResult, and the node is redrawn after a success alone.
bool TddPhysicalUnitsDisplay::OnTransferProgrammingToDatabase(const std::function<void()>& BeforeTransfer) {
  TnmUnits* node = SelectedUnitsNode();
  const bool transferred = node && node->OnAllUnitsToDatabase(nullptr, BeforeTransfer);
  if (transferred) CauseUnitsNodeRedraw();
  FLastTransferResult = transferred;
  return transferred;
}

// ---------------------------------------------------------------------------
// Dialogs on a unit or on the network

void TddPhysicalUnitsDisplay::OnProgramAttempt() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  TKELVOUnit* unit = form ? form->SelectedUnit() : nullptr;
  if (!unit) return;
  QTreeWidget* explorerList = FExplorer ? FExplorer->ListView : nullptr;
  // Disabled until the editor call returns, so the user cannot start a second edit or change the
  // selection meanwhile.
  form->btnEditUnit->setEnabled(false);
  form->lsvUnits->setEnabled(false);
  if (explorerList) explorerList->setEnabled(false);
  // Enables the controls again on every way out, including the refusal just below and exceptions.
  // It must therefore be set up before the first return that follows the disabling.
  struct TEnable {
    TfrmPhysicalUnitsDisplay* Form;
    QTreeWidget* List;
    ~TEnable() {
      Form->btnEditUnit->setEnabled(true);
      Form->lsvUnits->setEnabled(true);
      if (List) List->setEnabled(true);
    }
  } enable{form, explorerList};
  // With the legacy detection switched on, a suspect unit may be edited. Otherwise it is refused.
  if (!SkerryPreferences().LegacyDuplicateUnitsDetection->Value && unit->IsSuspect()) {
    QVAError(26001);
    return;
  }
  TKelvoUnitGUIAgent agent;
  // The director is looked up after EditUnit has succeeded. If there is none for the unit, or it
  // is of another class, the explorer is simply not passed on.
  if (agent.EditUnit(unit) && amgSkerry())
    if (auto* director = dynamic_cast<TddKelvoUnit*>(amgSkerry()->DirectorByEntityObject(unit)))
      director->ExplorerManager = FExplorer;
}

// The dialog opens for types the catalogue lists. A missing network or catalogue ends in the same
// message as an unknown type.
void TddPhysicalUnitsDisplay::OnIdentifyUnit() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  TKELVOUnit* unit = form ? form->SelectedUnit() : nullptr;
  if (!unit) return;
  TMarloUnitCatalog* catalog = CatalogOf(FNetwork);
  if (!catalog || !catalog->Units->FindUnitByCode(unit->GetUnitType())) {
    QVAError(2064);
    return;
  }
  ShowIdentifyUnitDialog(unit, Form);
}

void TddPhysicalUnitsDisplay::OnPingUnits() {
  if (FNetwork) ShowPingUnitsDialog(FNetwork, Form);
}

void TddPhysicalUnitsDisplay::OnVolts() {
  if (FNetwork && UnitViewSeams().ShowVoltages) UnitViewSeams().ShowVoltages(FNetwork);
}

// The wireless family's gateway class, found by name: the shell knows no family.
constexpr const char* WirelessGatewayUnitClassName = "TKelvoWirelessGatewayUnit";

// Null when the class is not registered. The loop runs to the end, so with gateways at positions 2
// and 6 the one at 6 is returned.
TKELVOUnit* TddPhysicalUnitsDisplay::GetWirelessGateway() {
  TClass gateway = FindClass(WirelessGatewayUnitClassName);
  if (!FNetwork || !gateway) return nullptr;
  TKELVOUnit* found = nullptr;
  for (int i = 0; i < FNetwork->PhysicalUnits->GetCount(); ++i)
    if (TKELVOUnit* unit = FNetwork->PhysicalUnits->GetItem(i); unit && unit->InheritsFrom(gateway)) found = unit;
  return found;
}

void TddPhysicalUnitsDisplay::OnUpdateWirelessGatewayCache() {
  TKELVOUnit* gateway = GetWirelessGateway();
  if (!gateway) {
    QVAError(3079);
    return;
  }
  try {
    if (QVAError(3081) != 1) return;
    // FNetwork needs no test of its own here: GetWirelessGateway returns null without a network.
    auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
    agent->AgentObject = FNetwork;
    bool reset = false;
    // The agent has no owner to release it, so it is freed on both paths before the exception
    // travels on.
    try {
      reset = agent->ResetUnitOpStats(gateway);
    } catch (...) {
      agent->Free();
      throw;
    }
    agent->Free();
    // Turns a plain refusal into an exception, so that it shares the log entry and message of the
    // other failures.
    if (!reset) throw Exception("The wireless gateway did not answer");
    QVAError(3078);
  } catch (const std::exception&) {
    LogCaughtException("Updating the wireless gateway cache");
    QVAError(3080);
  }
}

// The bridge's address serves twice: it ends the interface path and it is the new network's
// number. A bridge at 20 gives the current network's path followed by "/p/20" and network number
// 20.
void TddPhysicalUnitsDisplay::OnMakeNetworkFromBridge() {
  TfrmPhysicalUnitsDisplay* form = GetForm();
  TKELVOUnit* bridge = form ? form->SelectedUnit() : nullptr;
  TProject* project = FNetwork ? FNetwork->Project() : nullptr;
  if (!bridge || !project) return;
  const std::string path = FNetwork->GetAddressAsPath() + "/p/" + IntToStr(bridge->GetAddressAsInteger());
  const int32_t number = bridge->GetAddressAsInteger();
  // The paths of all networks are compared before any number, so a network already made from this
  // bridge is reported by name rather than as a number in use.
  for (int i = 0; i < project->Networks->GetCount(); ++i) {
    TKelvoNetwork* other = project->Networks->GetItem(i);
    TNetworkInterface* itf = other ? other->GetInterfaceObject() : nullptr;
    if (itf && itf->InterfaceAddress->GetAsString() == path) {
      QVAError(32921, {other->TagName->GetAsString()});
      return;
    }
  }
  // A different network may already have the number, with another path. Numbers have to be unique
  // in the project, so this stops before anything is created.
  for (int i = 0; i < project->Networks->GetCount(); ++i)
    if (TKelvoNetwork* other = project->Networks->GetItem(i); other && other->GetNetworkNumber() == number) {
      QVAError(32922);
      return;
    }
  TKelvoNetwork* network = project->Networks->Add(number);
  network->TagName->SetAsString(std::string("Net. ") + " " + IntToStr(number));
  // The interface type and path are set before the storage steps below, which run in order:
  // create, load, then save.
  network->GetInterfaceObject()->SetInterfaceType(nitBridge);
  network->GetInterfaceObject()->InterfaceAddress->SetAsString(path);
  network->StorageSave({"CreateNetwork"});
  network->StorageLoad({"NETLOADDB"});
  network->StorageSave({"NetworkNoSync"});
  network->SetMaintainState(true);
  // The bridge's record goes into the current network, not the new one, and is added together with
  // its programming.
  if (!bridge->HasMatchingDatabaseUnit()) AddUnitToDatabase(bridge, true, bridge->GetUnitName());
  // The network exists by now. Without a tree, or without a level above the current network's
  // node, it is just not shown or opened here.
  if (!FExplorer || !FExplorer->TreeView) return;
  // Relies on a units node being current: its parent is the network and the next one up holds the
  // networks, so the new node becomes a sibling of the current network.
  QTreeWidgetItem* holder = FExplorer->TreeView->currentItem();
  QTreeWidgetItem* networkNode = holder ? holder->parent() : nullptr;
  QTreeWidgetItem* parent = networkNode ? networkNode->parent() : nullptr;
  if (!parent) return;
  auto* manager = new TnmNetwork();
  QTreeWidgetItem* node = FExplorer->AddNode(parent, network, manager);
  FExplorer->SelectNode(node);
  FExplorer->ExpandNode(node);
  // Lets the events of the new node and its selection run before the network is opened.
  QCoreApplication::processEvents();
  manager->OnOpenNetwork(nullptr);
}

void TddPhysicalUnitsDisplay::OnSnapshotToDB() {
  TKelvoNetwork* network = FNetwork;
  TProject* project = network ? network->Project() : nullptr;
  if (!project) return;
  // The database units go only once the user has started the transfer that
  // replaces them: a cancelled transfer dialog leaves the database whole. A
  // unit whose twin answers on the bus keeps its record, which the transfer
  // writes the twin's programming into, as the plain transfer does: a twin
  // that cannot be read leaves it as it was rather than gone.
  auto emptyDatabase = [network, project] {
    // Goes from the last index down, so that a unit leaving the list does not shift those still to
    // be visited.
    for (int i = network->Units->GetCount() - 1; i >= 0; --i) {
      TKELVOUnit* unit = network->Units->GetItem(i);
      if (network->PhysicalUnits->HasMatchingUnitByAddressAndType(unit)) continue;
      // The stored record is deleted and the project saved while the object still exists. It is
      // freed after that.
      unit->StorageDelete();
      project->StorageSave({"ProjectSave"});
      unit->Free();
      network->Changed();
    }
  };
  // Cleared first, so that an exception during the transfer cannot leave an earlier success
  // standing.
  FLastTransferResult = false;
  // Without a physical unit there is none to take a project name from, so the copy is left out.
  if (!OnTransferProgrammingToDatabase(emptyDatabase) || network->PhysicalUnits->GetCount() == 0) return;
  // The last unit in the list supplies the name that is put to the user for confirmation.
  std::string name = network->PhysicalUnits->GetItem(network->PhysicalUnits->GetCount() - 1)->GetProject();
  if (!UnitViewSeams().ConfirmProjectName || !UnitViewSeams().ConfirmProjectName(network, name)) return;
  // A failed copy shows nothing here: CopyProject logs it and returns false.
  if (CopyProject("BASIC", name)) QVAError(24001);
}

bool TddPhysicalUnitsDisplay::CopyProject(const std::string&, const std::string& ProjectName) {
  TProject* project = FNetwork ? FNetwork->Project() : nullptr;
  if (!project) return false;
  try {
    project->StorageSave({"ProjectCopy", ProjectName});
  } catch (const std::exception&) {
    LogCaughtException("Copying the project as " + ProjectName);
    return false;
  }
  return true;
}
