/*
 * Models a unit on a network and the list that holds such units, with look-ups by address and
 * serial number. A unit reaches its network through its parent or a reference, and from there the
 * project, the unit catalogue and the two lists it is compared against, the physical units and the
 * database units. Transfers, cloning and status reads go out as verbs passed to StorageLoad, and
 * results come back through members of the unit that are read after the call. The list answers
 * address queries from a sorted index, rebuilt when change counters show it is stale, and walks
 * the units one by one when the index cannot be trusted.
 */
#include "QVA_TKELVOUnit.h"

#include <algorithm>

#include "QVA_FrameXMLLoader.h"
#include "QVA_LongAction.h"
#include "QVA_MarloAttributes.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_Tick.h"

QVA_UNIT_CONSTRUCTOR(TKELVOUnit);
QVA_UNIT_CONSTRUCTOR(TKelvoUnitGeneric);
QVA_REGISTER_CLASS(TKELVOUnit);
QVA_REGISTER_CLASS(TKelvoUnitGeneric);

namespace {
// UnusedText fills CSV group columns, while UnusedGroupText is what the secondary application
// shows for number 255.
const char* const UnusedText = "Unused";
const char* const UnusedGroupText = "<Unused>";

// The codes of units that cannot be asked to identify themselves.
const char* const NotIdentifiableTypes[] = {"PU_",     "HIFLOC",  "HIFNT",   "LNKR",  "AIRGWY", "AIRGW5",
                                            "SWTCH",   "VQ_OUT",  "FDRPR12", "CUECT5", "PU_GIM"};
}  // namespace

TKELVOUnit::TKELVOUnit(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("KELVOUnit");
  TAttributeManager* am = GetAttributeManager();
  TCollectionManager* cm = GetCollectionManager();
  ApplicationObject = new TObjectReferenceAttribute(am, "ApplicationObject");
  // The handlers set in this constructor capture this, so the destructor has to clear them again.
  ApplicationObject->OnAttributeChange = [this](TObject*) { ApplicationChanged(); };
  Application2Object = new TObjectReferenceAttribute(am, "Application2Object");
  Application2Object->OnAttributeChange = [this](TObject*) { Application2Changed(); };
  FirmwareVersion = new TMarloAttribute(am, "FirmwareVersion");
  Version2 = new TMarloAttribute(am, "Version2");
  Groups = new TKelvoGroupReferenceManager(cm, "Groups");
  CatalogNumber = new TStringMarloAttribute(am, "CatalogNumber");
  CatalogNumber->OnAttributeChange = [this](TObject*) { HandleUnitCatalogNumberChange(); };
  NetworkObject = new TObjectReferenceAttribute(am, "NetworkObject");
  Outputs = new TKELVOOutputManager(cm, "Outputs");
  Levels = new TKELVOReferenceLevelManager(cm, "Levels");
  PP = new TObjectAttribute(am, "PP");
  // PP gets a TPPDummy at once, so it holds an object before a real one is assigned.
  PP->SetFlashObject(NewFlash<TPPDummy>(AWorkSpace));
  ProgramBlocks = new TKELVOProgrammingBlockManager(cm, "ProgramBlocks");
  Project = new TMarloAttribute(am, "Project");
  SerialNumber = new TStringMarloAttribute(am, "SerialNumber");
  State = new TMarloAttribute(am, "State");
  UnitAddress = new TIntegerMarloAttribute(am, "UnitAddress");
  UnitName = new TMarloAttribute(am, "UnitName");
  UnitType = new TMarloAttribute(am, "UnitType");
  Burden = new TBooleanAttribute(am, "Burden");
  ClockGenEnable = new TBooleanAttribute(am, "ClockGenEnable");
}

TKELVOUnit::~TKELVOUnit() {
  BeforeDestruction();
  // The attributes outlive this class's part of the object while they are freed.
  ApplicationObject->OnAttributeChange = nullptr;
  Application2Object->OnAttributeChange = nullptr;
  CatalogNumber->OnAttributeChange = nullptr;
}

TKelvoNetwork* TKELVOUnit::GetNetwork() {
  // The parent wins when it is a network; NetworkObject serves a unit whose parent is something
  // else or missing. The result can be null, and callers have to check for that.
  if (auto* network = dynamic_cast<TKelvoNetwork*>(GetParent())) return network;
  return dynamic_cast<TKelvoNetwork*>(NetworkObject->GetFlashObject());
}

std::string TKELVOUnit::GetAddressAsPath() {
  TKelvoNetwork* network = GetNetwork();
  QVAAssert(network != nullptr, "Cannot determine a fully qualified address.");
  // Unit 12 gives the network's path followed by "/p/12". Without a network there is no full
  // address, hence the assertion above.
  return network->GetAddressAsPath() + "/p/" + IntToStr(GetUnitAddress());
}

std::string TKELVOUnit::GetAddressAsPathWithPFirst() {
  TKelvoNetwork* network = GetNetwork();
  QVAAssert(network != nullptr, "Cannot determine a fully qualified address.");
  // The same parts with the "p" in front: "p/", the network's path, then "/12" for unit 12.
  return "p/" + network->GetAddressAsPath() + "/" + IntToStr(GetUnitAddress());
}

TKELVOApplication* TKELVOUnit::GetApplicationObject() {
  return dynamic_cast<TKELVOApplication*>(ApplicationObject->GetFlashObject());
}
void TKELVOUnit::SetApplicationObject(TKELVOApplication* Value) { ApplicationObject->SetFlashObject(Value); }
TKELVOApplication* TKELVOUnit::GetApplication2Object() {
  return dynamic_cast<TKELVOApplication*>(Application2Object->GetFlashObject());
}
void TKELVOUnit::SetApplication2Object(TKELVOApplication* Value) { Application2Object->SetFlashObject(Value); }

void TKELVOUnit::SetSerialNumber(const std::string& Text) {
  std::string value = Text;
  // Text without a dot is split before its last four characters, and both halves are stored as
  // numbers, which drops leading zeros: "00120007" becomes "12.7". Text that already has a dot, or
  // whose halves do not both parse, is stored as given. DisplayableSerialNumber puts the zeros
  // back.
  if (!Text.empty() && Text.find('.') == std::string::npos) {
    const std::string a = Text.size() > 4 ? Text.substr(0, Text.size() - 4) : std::string();
    const std::string b = Text.size() > 4 ? Text.substr(Text.size() - 4) : Text;
    int64_t na = 0, nb = 0;
    if (TryStrToInt64(a, na) && TryStrToInt64(b, nb)) value = IntToStr(na) + "." + IntToStr(nb);
  }
  SerialNumber->SetAsString(value);
}

std::string TKELVOUnit::DisplayableSerialNumber() {
  std::string text = GetSerialNumber();
  if (text == NoSerialNumber) return "No serial #";
  // The part after the dot is padded to four digits before the dot goes, otherwise its lost zeros
  // would shift the digits: "12.7" becomes "120007", then "000000120007", shown as "0000 0012
  // 0007". Padding only the joined text would give "0000 0000 0127".
  if (const size_t dot = text.find('.'); dot != std::string::npos) {
    std::string after = text.substr(dot + 1);
    if (!after.empty()) {
      if (after.size() < 4) after.insert(0, 4 - after.size(), '0');
      text = text.substr(0, dot) + after;
    }
  }
  std::string digits;
  for (char c : text)
    if (c != '.' && c != ' ') digits += c;
  if (digits.size() < 12) digits.insert(0, 12 - digits.size(), '0');
  const std::string result = digits.substr(0, 4) + " " + digits.substr(4, 4) + " " + digits.substr(8, 4);
  // A serial made up of zeros identifies nothing, so it is shown as "N/A"; the serial number
  // look-ups of the manager test for that text.
  if (result == "0000 0000 0000") return "N/A";
  return result;
}

bool TKELVOUnit::GetIsIdentifiable() {
  // A code counts wherever it occurs in the unit type, not just at the start, so a short code such
  // as "PU_" excludes every type containing it.
  const std::string type = GetUnitType();
  for (const char* code : NotIdentifiableTypes)
    if (type.find(code) != std::string::npos) return false;
  return true;
}

bool TKELVOUnit::IsBridge() { return TMarloUnitCatalog::IsBridge(GetUnitType()); }
bool TKELVOUnit::IsHIF() { return TMarloUnitCatalog::IsHIF(GetUnitType()); }
bool TKELVOUnit::IsNearBridge() { return TMarloUnitCatalog::IsNearBridge(GetUnitType()); }

// Follows network, project and installation in turn, and returns null as soon as one of them is
// missing.
TMarloUnitCatalog* TKELVOUnit::FindUnitCatalog() {
  TKelvoNetwork* network = GetNetwork();
  TProject* project = network ? network->Project() : nullptr;
  TKelvoInstallation* installation = project ? project->Installation() : nullptr;
  return installation ? installation->GetUnitCatalog() : nullptr;
}

// The test is not symmetrical. Equal unit types match whatever the firmware; otherwise it is Other
// that may insist on a strict type match, and Other's catalogue that decides. Swapping the two
// units can therefore change the answer.
bool TKELVOUnit::IsCompatibleWith(TKELVOUnit* Other) {
  if (!Other) return false;
  if (GetUnitType() == Other->GetUnitType()) return true;
  if (Other->GetStrictTypeMatch()) return false;
  TMarloUnitCatalog* catalog = Other->FindUnitCatalog();
  if (!catalog) return false;
  return catalog->AreCompatible(Other->GetUnitType(), Other->GetFirmwareVersion(), GetUnitType(),
                                GetFirmwareVersion());
}

bool TKELVOUnit::IsUnitDependentOnGroup(TKelvoGroup* Group) {
  TKELVOApplication* primary = GetApplicationObject();
  if (!primary || !Group) return false;
  TKELVOApplication* groupApplication = Group->GetApplication();
  // Applications are compared by number rather than by pointer, so two objects for the same
  // application count as one. The secondary application is not considered.
  if (!groupApplication || groupApplication->GetAddressAsInteger() != primary->GetAddressAsInteger()) return false;
  return Groups->GroupAddressExists(Group->GetAddressAsInteger());
}

void TKELVOUnit::SetParameter(const std::string& Name, const std::string& Value) {
  TAttributeManager* am = GetAttributeManager();
  for (int i = 0; i < am->GetCount(); ++i) {
    TQVAAttribute* a = am->GetItem(i);
    // The loop does not stop at the first match: each attribute with this name, in any letter
    // case, gets the value. A name that matches nothing is ignored.
    if (SameText(a->GetName(), Name)) a->SetAsString(Value);
  }
}

bool TKELVOUnit::IsSuspect() {
  TKelvoNetwork* network = GetNetwork();
  int index = 0;
  return network && network->SuspectUnitAddresses.Find(IntToStr(GetUnitAddress()), index);
}

bool TKELVOUnit::StateNeedsChecking() {
  // A load tick of 0 stands for no load yet, so the state is due for checking whatever StateLoaded
  // says.
  if (!StateLoaded || StateLoadTick == 0) return true;
  // The state goes stale after 10000 ms. The difference is taken as an unsigned 32-bit number so
  // that it stays right when the tick counter wraps: loaded at 0xFFFFFF00 and asked at 0x00000100
  // gives 512 ms.
  return static_cast<uint32_t>(GetTickCount() - StateLoadTick) > 10000;
}

void TKELVOUnit::HandleProgress(TObject* Sender, int32_t Percent) {
  if (OnProgress) OnProgress(Sender, Percent);
}

void TKELVOUnit::HandleUnitCatalogNumberChange() {
  if (TKelvoNetwork* network = GetNetwork()) network->UnitsChanged = true;
}

bool TKELVOUnit::HasMatchingPhysicalUnit() {
  TKelvoNetwork* network = GetNetwork();
  // The listed unit is asked whether it is compatible with this one, so this unit's strict type
  // match and catalogue apply. HasMatchingDatabaseUnit does the same against the network's Units.
  return network && network->PhysicalUnits->HasMatchingUnitByAddressAndType(this);
}

bool TKELVOUnit::HasMatchingDatabaseUnit() {
  TKelvoNetwork* network = GetNetwork();
  return network && network->Units->HasMatchingUnitByAddressAndType(this);
}

void TKELVOUnit::AddToDatabase() {
  TKelvoNetwork* network = GetNetwork();
  QVAAssert(network != nullptr, "Cannot determine a fully qualified address.");
  // The factory picks the class from type and firmware version, so the database unit is a new
  // object and need not be of this object's class. The fields below are copied over one by one; a
  // new field that should survive has to be added there.
  TKELVOUnit* unit = UnitTypeFactory().GetUnit(GetUnitType(), GetFirmwareVersion());
  network->Units->Append(unit);
  unit->SetUnitType(GetUnitType());
  unit->TagName->SetAsString(GetUnitName());
  unit->SetUnitName(GetUnitName());
  unit->SerialNumber->SetAsString(GetSerialNumber());
  unit->SetUnitAddress(GetUnitAddress());
  unit->SetAddressAsInteger(GetUnitAddress());
  unit->SetFirmwareVersion(GetFirmwareVersion());
  // A blank name, or one of spaces only, gives the tag name "NEWUNIT"; the unit name keeps what
  // was copied.
  if (Trim(unit->TagName->GetAsString()).empty()) unit->TagName->SetAsString("NEWUNIT");
  unit->StorageSave(TVerbs{std::string()});
  network->Changed();
  unit->SetApplicationObject(GetApplicationObject());
  unit->SetApplication2Object(GetApplication2Object());
}

void TKELVOUnit::AlignWithPhysicalUnit() {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  TKELVOUnit* physical = network->PhysicalUnits->UnitByAddress(GetUnitAddress());
  if (!physical) return;
  // The slots are emptied first and refilled in order, because a group's position is its slot
  // number. Only references are copied; the groups still belong to their applications.
  physical->Groups->Clear();
  for (int i = 0; i < Groups->GetCount(); ++i) physical->Groups->Append(Groups->GetItem(i));
  physical->SetApplicationObject(GetApplicationObject());
  physical->SetApplication2Object(GetApplication2Object());
  physical->SetUnitName(GetUnitName());
}

void TKELVOUnit::TransferDatabaseToNetwork() {
  // The unit agent answers this exact spelling.
  StorageLoad({"TransferDatabaseToNEtwork"});
  // The matching physical unit held in memory is brought into line by copying groups, applications
  // and name, without reading it back from the network.
  if (HasMatchingPhysicalUnit()) AlignWithPhysicalUnit();
}

void TKELVOUnit::TransferNetworkToDatabase() { StorageLoad({"TransferNetworkToDatabase"}); }

bool TKELVOUnit::Clone() {
  StorageLoad({"CloneUnit"});
  TKelvoNetwork* network = GetNetwork();
  // The project is saved whether or not CloneReference was filled; a unit with no network or
  // project skips the save.
  if (TProject* project = network ? network->Project() : nullptr) project->StorageSave({"ProjectSave"});
  return !CloneReference.empty();
}

double TKELVOUnit::ReadStatusVoltage(bool& Reachable) {
  // Both members are preset because the load reports through them: a load that sets neither yields
  // 0 volts and reachable.
  NetworkVoltage = 0;
  StatusReadReachable = true;
  StorageLoad({"StatusVoltage"});
  Reachable = StatusReadReachable;
  return NetworkVoltage;
}

std::optional<std::string> TKELVOUnit::ReadStatusParameter(const std::string& Name) {
  // Cleared first so that a read bringing no value returns an empty optional instead of the
  // previous read's value.
  StatusReadValue.reset();
  StorageLoad({"StatusParameter", "Name=" + Name});
  return StatusReadValue;
}

std::string TKELVOUnit::GetFirmwareVersionDisplayName() { return "Firmware Version"; }

std::string TKELVOUnit::DisplayPrimaryApplication() {
  TKELVOApplication* application = GetApplicationObject();
  return application ? application->TagName->GetAsString() : std::string();
}

std::string TKELVOUnit::DisplaySecondaryApplication() {
  TKELVOApplication* application = GetApplication2Object();
  if (!application) return std::string();
  // Number 255 marks an unused secondary application, so the fixed text replaces its tag name. No
  // application at all gives an empty string.
  if (application->GetAddressAsInteger() == 255) return UnusedGroupText;
  return application->TagName->GetAsString();
}

// ---------------------------------------------------------------------------

TKelvoUnitGeneric::TKelvoUnitGeneric(TFlashWorkSpace* AWorkSpace) : TKELVOUnit(AWorkSpace) {
  SetName("KelvoUnitGeneric");
}

// ---------------------------------------------------------------------------

TFlashUnitBuilder::TFlashUnitBuilder(IFlashObject* AContext) : FContext(AContext) {
  QVAAssert(AContext != nullptr, "Must Supply a context for the builder");
}

TCustomFlashObject* TFlashUnitBuilder::CreateFlashObject() {
  // The unit's class depends on the stored UNITTYPE and FIRMWAREVERSION, which are read from the
  // cached object before the unit exists; another kind of context fails the assertion below.
  auto* cached = dynamic_cast<TFlashCachedObject*>(FContext->SelfObject());
  QVAAssert(cached != nullptr, "Can only construct units from cached objects");
  return UnitTypeFactory().GetUnit(cached->AttributeValue("UNITTYPE"), cached->AttributeValue("FIRMWAREVERSION"));
}

// ---------------------------------------------------------------------------

TKELVOUnit* TKELVOUnitManager::Add() {
  auto* unit = NewFlash<TKELVOUnit>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
  Append(unit);
  return unit;
}

TKELVOUnit* TKELVOUnitManager::GetItem(int Index) {
  return dynamic_cast<TKELVOUnit*>(TMarloObjectManager::GetItem(Index));
}

int32_t TKELVOUnitManager::GetNextAvailableAddress() {
  // Returns the lowest free address. 0 and 1 are not offered, and -1 means that 2 to 255 are all
  // taken.
  for (int32_t address = 2; address <= 255; ++address)
    if (ItemByAddress(address) < 0) return address;
  return -1;
}

void TKELVOUnitManager::Changed() {
  // UnitsAtAddress compares this counter with the value its index was built at, so a change of the
  // list makes the index stale.
  ++FChanges;
  TMarloObjectManager::Changed();
}

// On true, First and Last bound the entries at Address, and are equal when there are none. On
// false the index could not be built and the caller has to walk the list itself. The pointers lead
// into FAddressIndex, so they must be used before a later call rebuilds it.
bool TKELVOUnitManager::UnitsAtAddress(int32_t Address, const TAddressEntry*& First, const TAddressEntry*& Last) {
  // Reading the list first resolves what it holds, which may change it.
  const int count = GetCount();
  if (count > 0) GetItem(0);
  // Both counters are read after the list is resolved and before the index is built, so a change
  // made during the build shows up as a difference afterwards.
  const uint64_t changes = FChanges;
  const uint64_t addressChanges = TMarloAddressAttribute::ChangeCount();
  // The index is reused only if the list, the addresses and the count are all as they were. The
  // address counter belongs to the attribute class, not to this list, so address changes elsewhere
  // can force a rebuild too.
  if (changes != FIndexedChanges || addressChanges != FIndexedAddressChanges || GetCount() != FIndexedCount) {
    // The stamps are made invalid before the build starts, so leaving early below cannot let a
    // partial index pass as current; the next call builds it again.
    FIndexedChanges = FIndexedAddressChanges = ~uint64_t(0);
    FIndexedCount = -1;
    FAddressIndex.clear();
    try {
      for (int i = 0; i < GetCount(); ++i) {
        // The first look at a unit makes its model from the project's
        // record, which takes a while: in a long action the window gets its
        // events.
        TLongAction::PumpIfDue();
        if (TKELVOUnit* unit = GetItem(i)) FAddressIndex.push_back({unit->GetAddressAsInteger(), i, unit});
      }
    } catch (const EConvertError&) {
      // An address that is no number: the walk of the list meets it where
      // the old order of the units puts it.
      FAddressIndex.clear();
      return false;
    }
    // Making a unit's model or handling window events may have altered the list or an address
    // during the loop. The entries are then unreliable, and the stamps stay invalid.
    if (FChanges != changes || TMarloAddressAttribute::ChangeCount() != addressChanges) return false;
    // The sort must be stable: units sharing an address keep their list order, so the first entry
    // is the one a walk would find. Addresses 5, 3, 5 at indices 0, 1, 2 sort to indices 1, 0, 2;
    // a search for 5 yields 0 and 2, and a search for 4 an empty range.
    std::stable_sort(FAddressIndex.begin(), FAddressIndex.end(),
                     [](const TAddressEntry& A, const TAddressEntry& B) { return A.Address < B.Address; });
    FIndexedChanges = changes;
    FIndexedAddressChanges = addressChanges;
    FIndexedCount = GetCount();
  }
  const auto range = std::equal_range(
      FAddressIndex.begin(), FAddressIndex.end(), TAddressEntry{Address, 0, nullptr},
      [](const TAddressEntry& A, const TAddressEntry& B) { return A.Address < B.Address; });
  First = FAddressIndex.data() + (range.first - FAddressIndex.begin());
  Last = FAddressIndex.data() + (range.second - FAddressIndex.begin());
  return true;
}

int TKELVOUnitManager::ItemByAddress(int32_t Address) {
  if (GetCount() == 0) return -1;
  const TAddressEntry *first = nullptr, *last = nullptr;
  if (UnitsAtAddress(Address, first, last)) return first != last ? first->Index : -1;
  // The fallback walk gives the same answer, the lowest matching index. An address that is no
  // number raises its error here, unless a unit before it already matches.
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetAddressAsInteger() == Address) return i;
  return -1;
}

TKELVOUnit* TKELVOUnitManager::UnitByAddress(int32_t Address) {
  const int i = ItemByAddress(Address);
  return i >= 0 ? GetItem(i) : nullptr;
}

bool TKELVOUnitManager::HasOtherUnitAtAddress(TKELVOUnit* Unit) {
  if (!Unit || GetCount() == 0) return false;
  const int32_t address = Unit->GetAddressAsInteger();
  const TAddressEntry *first = nullptr, *last = nullptr;
  if (UnitsAtAddress(address, first, last)) {
    // Units are compared by pointer, so Unit may or may not be in this list itself; a second unit
    // at its address is what counts.
    for (const TAddressEntry* e = first; e != last; ++e)
      if (e->Unit != Unit) return true;
    return false;
  }
  for (int i = 0; i < GetCount(); ++i) {
    TLongAction::PumpIfDue();
    if (TKELVOUnit* other = GetItem(i); other != Unit && other->GetAddressAsInteger() == address) return true;
  }
  return false;
}

TKELVOUnit* TKELVOUnitManager::UnitBySerialNumber(const std::string& Text) {
  // These texts stand for a missing serial number and would match unrelated units.
  if (Text == "0000 0000 0000" || Text == "N/A") return nullptr;
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->DisplayableSerialNumber() == Text) return GetItem(i);
  return nullptr;
}

bool TKELVOUnitManager::HasMatchingUnitByAddressAndType(TKELVOUnit* Unit) {
  if (GetCount() == 0) return false;
  const int32_t address = Unit->GetAddressAsInteger();
  const TAddressEntry *first = nullptr, *last = nullptr;
  if (UnitsAtAddress(address, first, last)) {
    // Several units may share the address, so each is tried until one is compatible. Unit is
    // passed as the other side, so its strict type match and catalogue decide.
    for (const TAddressEntry* e = first; e != last; ++e)
      if (e->Unit->IsCompatibleWith(Unit)) return true;
    return false;
  }
  for (int i = 0; i < GetCount(); ++i) {
    TKELVOUnit* u = GetItem(i);
    if (u->GetAddressAsInteger() == address && u->IsCompatibleWith(Unit)) return true;
  }
  return false;
}

bool TKELVOUnitManager::HasMatchingUnitBySerialNumberAndType(TKELVOUnit* Unit) {
  return MatchingUnitBySerialNumberAndType(Unit) != nullptr;
}

TKELVOUnit* TKELVOUnitManager::MatchingUnitBySerialNumberAndType(TKELVOUnit* Unit) {
  const std::string serial = Trim(Unit->GetSerialNumber());
  // Units without a usable serial number are never matched, as they would all look alike.
  if (serial.empty() || serial == NoSerialNumber || Unit->DisplayableSerialNumber() == "N/A") return nullptr;
  // The displayed forms are compared because stored spellings differ: "12.7" and "120007" both
  // show as "0000 0012 0007".
  const std::string shown = Unit->DisplayableSerialNumber();
  for (int i = 0; i < GetCount(); ++i) {
    TKELVOUnit* u = GetItem(i);
    if (u->DisplayableSerialNumber() == shown && u->IsCompatibleWith(Unit)) return u;
  }
  return nullptr;
}

int TKELVOUnitManager::NewCount() {
  int n = 0;
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->NewlyAdded) ++n;
  return n;
}

void TKELVOUnitManager::AsCSV(TStringList& Lines) {
  Lines.Add(
      "Unit, Part Name, Unit Type, Application, Area, Group 1, Group 2, Group 3, Group 4, Group 5, Group 6, "
      "Group 7, Group 8, Group 9, Group 10, Group 11, Group 12, Group 13, Group 14, Group 15, Group 16");
  for (int i = 0; i < GetCount(); ++i) {
    TKELVOUnit* unit = GetItem(i);
    TKelvoGroup* area = unit->GetAreaIfAvailable();
    std::string groups;
    int skipped = 0;
    for (int k = 0; k < unit->Groups->GetCount(); ++k) {
      // Slots that are not interaction groups are left out and made up for at the end of the row,
      // which moves the remaining groups to the left. With slots A, B, C, D and B not an
      // interaction group, the columns read A, C, D, Unused.
      if (!unit->IsInteractionGroup(k)) {
        ++skipped;
        continue;
      }
      TKelvoGroup* group = unit->Groups->GetItem(k);
      // Group address 255 marks an empty slot, so its tag name is not written.
      groups += (group->GetAddressAsInteger() == 255 ? std::string(UnusedText) : group->TagName->GetAsString()) + ",";
    }
    for (int k = 0; k < skipped; ++k) groups += std::string(UnusedText) + ",";
    // A unit without a primary application leaves its column empty.
    Lines.Add(IntToStr(unit->GetAddressAsInteger()) + ", " + unit->GetUnitName() + "," + unit->GetUnitType() + ", " +
              unit->DisplayPrimaryApplication() + "," + (area ? area->TagName->GetAsString() : std::string()) + "," +
              groups);
  }
}

// ---------------------------------------------------------------------------

TDevice::TDevice(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  // Channels is created in the device's own collection manager, as the unit's collections are.
  Channels = new TChannelManager(GetCollectionManager(), "Channels");
}
