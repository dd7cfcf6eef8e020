/*
 * Keeps a network's state in memory and answers how the network is reached, which applications it
 * holds and which languages label it. The constructor builds the attributes and collections and
 * hooks up handlers that keep the address text and the network number in step. The interface type
 * is kept as server text, in which wired and wireless bridges look the same, so the network's
 * units are asked to tell them apart. A bridge's address names the nearer network, and that link
 * is followed through the project's networks to open a chain. Language entries become language
 * types after loading and are brought back in line by FinaliseLanguages.
 */
#include "QVA_TKelvoNetwork.h"

#include <set>

#include "QVA_Dialogs.h"
#include "QVA_ProjectSaveScope.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetworkSynchroniser.h"
#include "QVA_TLanguageType.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TUnitTypeFactory.h"

QVA_REGISTER_CLASS(TKelvoNetwork);
QVA_REGISTER_CLASS(TNetworkInterface);
QVA_REGISTER_CLASS(TNetworkInterfaceProperty);
QVA_REGISTER_CLASS(TCalculatorResults);

namespace {
struct TInterfaceTypeText {
  const char* Marlo;
  const char* Display;
};
// Indexed by TNetworkInterfaceType, so the rows must follow the enum values 0 to 6. Rows 4 and 5,
// the two bridge types, share one text; row 6 is "modem" to the server but is shown as "KVTI".
constexpr TInterfaceTypeText InterfaceTypeTexts[] = {{"Serial", "Serial"}, {"KNI", "KNI"},       {"Etherlite", "Etherlite"},
                                                     {"Socket", "Socket"}, {"Bridge", "Bridge"}, {"Bridge", "Bridge"},
                                                     {"modem", "KVTI"}};

// The server's interface texts, each with the type it reads as when written
// back; "Bridge" is decided by the network.
int32_t InterfaceTypeFromText(const std::string& Text) {
  if (SameText(Text, "Serial")) return nitSerial;
  if (SameText(Text, "KNI")) return nitKNI;
  if (SameText(Text, "Etherlite")) return nitEtherlite;
  if (SameText(Text, "Socket")) return nitSocket;
  if (SameText(Text, "Bridge")) return nitBridge;
  if (SameText(Text, "modem")) return nitKVTI;
  // Empty or unknown text reads as serial, so a network whose type was never filled in counts as
  // directly connected in GetFirstDirectConnectNetwork.
  return nitSerial;
}
}  // namespace

PTypeInfo NetworkInterfaceTypeInfo() {
  // Built on the first call and kept until the program ends, so the returned pointer stays valid
  // for the attributes that hold it. The names stand in enum order; a new type needs a name here
  // as well as a row in InterfaceTypeTexts.
  static const TEnumTypeInfo info{"TNetworkInterfaceType",
                                  0,
                                  {"nitSerial", "nitKNI", "nitEtherlite", "nitSocket", "nitBridge",
                                   "nitBridgeWireless", "nitKVTI"}};
  return &info;
}

std::string NetworkInterfaceTypeMarloString(TNetworkInterfaceType Value) {
  // A value beyond nitKVTI, such as 9 cast from an integer, takes row 0 and gives "Serial" instead
  // of reading past the end of the table.
  return InterfaceTypeTexts[static_cast<size_t>(Value) <= nitKVTI ? Value : 0].Marlo;
}

std::string NetworkInterfaceTypeDisplayString(TNetworkInterfaceType Value) {
  return InterfaceTypeTexts[static_cast<size_t>(Value) <= nitKVTI ? Value : 0].Display;
}

// ---------------------------------------------------------------------------
// Interface

TNetworkInterfaceProperty::TNetworkInterfaceProperty(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  PropertyName = new TStringAttribute(GetAttributeManager(), "Name");
  Value = new TStringAttribute(GetAttributeManager(), "Value");
}

TNetworkInterfaceProperty* TNetworkInterfacePropertyManager::Add() {
  auto* p = NewFlash<TNetworkInterfaceProperty>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
  Append(p);
  return p;
}

TNetworkInterfaceProperty* TNetworkInterfacePropertyManager::GetItem(int Index) {
  return dynamic_cast<TNetworkInterfaceProperty*>(TMarloObjectManager::GetItem(Index));
}

TNetworkInterfaceProperty* TNetworkInterfacePropertyManager::FindPropertyByName(const std::string& Name) {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->PropertyName->GetAsString() == Name) return GetItem(i);
  return nullptr;
}

std::string TNetworkInterfacePropertyManager::GetPropertyValue(const std::string& Name) {
  TNetworkInterfaceProperty* p = FindPropertyByName(Name);
  // A missing property and one with an empty value both give an empty string; only
  // FindPropertyByName tells them apart.
  return p ? p->Value->GetAsString() : std::string();
}

void TNetworkInterfacePropertyManager::SetPropertyValue(const std::string& Name, const std::string& Value) {
  TNetworkInterfaceProperty* p = FindPropertyByName(Name);
  // The first time a name is set it gets a new property, and later calls reuse that one, so this
  // method makes no duplicates.
  if (!p) {
    p = Add();
    p->PropertyName->SetAsString(Name);
  }
  p->Value->SetAsString(Value);
}

TNetworkInterface::TNetworkInterface(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  InterfaceAddress = new TStringAttribute(am, "InterfaceAddress");
  InterfaceType = new TStringAttribute(am, "InterfaceType");
  InterfaceTypeEnum = new TEnumeratedTypeAttribute(am, "InterfaceTypeEnum", NetworkInterfaceTypeInfo());
  Property = new TNetworkInterfacePropertyManager(GetCollectionManager(), "Property");
}

TKelvoNetwork* TNetworkInterface::Network() { return dynamic_cast<TKelvoNetwork*>(GetParent()); }

TNetworkInterfaceType TNetworkInterface::GetInterfaceType() {
  // The type is worked out from the text, not from InterfaceTypeEnum, so a change to the text
  // alone changes the answer.
  const int32_t type = InterfaceTypeFromText(InterfaceType->GetAsString());
  if (type == nitBridge) {
    TKelvoNetwork* network = Network();
    // For a bridge the network's units decide between 5 (wireless) and 4; without a parent network
    // the answer is 4. The result can therefore change when units are added or removed, though the
    // interface itself was not touched.
    return network && network->GetIsWireless() ? nitBridgeWireless : nitBridge;
  }
  return static_cast<TNetworkInterfaceType>(type);
}

void TNetworkInterface::SetInterfaceType(TNetworkInterfaceType Value) {
  // Both attributes are written together to keep them in step. Setting nitBridgeWireless stores 5
  // here but "Bridge" as the text, and GetInterfaceType gives 5 back only while the network counts
  // as wireless.
  InterfaceTypeEnum->SetAsInteger(Value);
  InterfaceType->SetAsString(NetworkInterfaceTypeMarloString(Value));
}

void TNetworkInterface::SetInterfaceTypeAsMarloString(const std::string& Text) {
  // The text is turned into a type and back, so unknown text is stored as "Serial". "Bridge" puts
  // 4 in the enum attribute even when the network is wireless.
  SetInterfaceType(static_cast<TNetworkInterfaceType>(InterfaceTypeFromText(Text)));
}

TCalculatorResults::TCalculatorResults(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  ResultString = new TStringAttribute(am, "ResultString");
  CurrentSupply = new TIntegerAttribute(am, "CurrentSupply");
  CurrentConsumption = new TIntegerAttribute(am, "CurrentConsumption");
  Impedance = new TFloatAttribute(am, "Impedance");
  UnitsCalculated = new TIntegerAttribute(am, "UnitsCalculated");
  UnitsNotCalculated = new TIntegerAttribute(am, "UnitsNotCalculated");
}

// ---------------------------------------------------------------------------
// Network

TKelvoNetwork::TKelvoNetwork(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("Network");
  TAttributeManager* am = GetAttributeManager();
  TCollectionManager* cm = GetCollectionManager();
  Address->OnAttributeChange = [this](TObject*) { HandleNetworkAddressChange(); };
  SuspectUnitAddresses.Duplicates = dupIgnore;
  SuspectUnitAddresses.SetSorted(true);
  Units = new TKELVOUnitManager(cm, "Units");
  // Only the database units raise this flag; PhysicalUnits has no such handler, so changes there
  // leave UnitsChanged as it is.
  Units->OnCollectionChange = [this](TObject*) { UnitsChanged = true; };
  PhysicalUnits = new TKELVOUnitManager(cm, "PhysicalUnits");
  Applications = new TKELVOApplicationManager(cm, "Applications");
  NetworkNumber = new TIntegerAttribute(am, "NetworkNumber");
  NetworkNumber->OnAttributeChange = [this](TObject*) { HandleNetworkNumberChange(); };
  Interface = new TObjectAttribute(am, "Interface");
  Interface->SetFlashObject(NewFlash<TNetworkInterface>(AWorkSpace));
  Synchroniser = new TObjectAttribute(am, "Synchroniser");
  // The network is passed on while it is still being built. That works because the synchroniser's
  // constructor only stores the pointer and uses none of the members set up further down.
  Synchroniser->SetFlashObject(TKelvoNetworkSynchroniser::CreateInWorkSpace(this, AWorkSpace));
  CalculatorResults = new TObjectAttribute(am, "CalculatorResults");
  CalculatorResults->Stored = false;
  CalculatorResults->SetFlashObject(NewFlash<TCalculatorResults>(AWorkSpace));
  Status = new TStringAttribute(am, "Status");
  NetFailMessage = new TStringAttribute(am, "NetFailMessage");
  InterfaceState = new TStringAttribute(am, "InterfaceState");
  Languages = new TNetworkLanguageTypeCollection(cm, "Languages");
  LanguageTypes = new TLanguageTypeReferenceCollection(cm, "LanguageTypes");
  LanguageTypeDefault = new TObjectReferenceAttribute(am, "LanguageTypeDefault");
  UnitsChanged = true;
}

TKelvoNetwork::~TKelvoNetwork() {
  BeforeDestruction();
  // The parts outlive this class's part of the object while they are freed.
  Address->OnAttributeChange = nullptr;
  // The handlers capture this network. One left in place could run while the attributes and units
  // are being freed and would then touch FUpdating or UnitsChanged after they are gone.
  NetworkNumber->OnAttributeChange = nullptr;
  Units->OnCollectionChange = nullptr;
  MaintainState = false;
}

void TKelvoNetwork::InitialiseLanguages() {
  TLanguageTypeFactory& factory = LanguageTypeFactory();
  for (int i = 0; i < Languages->GetCount(); ++i) {
    TNetworkLanguageType* entry = Languages->GetItem(i);
    if (!entry) continue;
    const int32_t identifier = entry->GetIdentifier();
    if (identifier == 0) {
      // Identifier 0 marks the entry that names the default language: its tag value is that
      // language's identifier as text, so "2" selects language 2. Text that is not a number counts
      // as 0. If there are several such entries the last one wins, which is also the one
      // FinaliseLanguages keeps.
      SetLanguageTypeDefault(factory.ItemByIdentifier(StrToIntDef(entry->GetTagValue(), 0)));
    } else if (!LanguageTypes->ItemByIdentifier(identifier)) {
      // A language the factory does not know is left out of LanguageTypes, so unless it is added
      // later, FinaliseLanguages drops its stored entry.
      if (TLanguageType* type = factory.ItemByIdentifier(identifier)) LanguageTypes->Append(type);
    }
  }
  factory.PopulateNetworkDefaults(LanguageTypes);
  // Comes last so that a default named by an entry takes precedence; the factory's default only
  // fills the gap.
  if (!GetLanguageTypeDefault()) SetLanguageTypeDefault(factory.GetDefaultLanguageType());
}

void TKelvoNetwork::FinaliseLanguages() {
  // Entries of languages no longer in use go, and all but the last entry
  // naming the default language.
  bool defaultKept = false;
  // Counting down keeps the remaining indexes valid while entries are taken out, and it makes the
  // last default entry the first one met. With entries 0, 7, 0 and language 7 no longer in use,
  // the last 0 stays while 7 and the first 0 go.
  for (int i = Languages->GetCount() - 1; i >= 0; --i) {
    TNetworkLanguageType* entry = Languages->GetItem(i);
    if (!entry) continue;
    bool drop;
    if (entry->GetIdentifier() == 0) {
      drop = defaultKept;
      defaultKept = true;
    } else {
      drop = !LanguageTypes->ItemByIdentifier(entry->GetIdentifier());
    }
    if (!drop) continue;
    // The order matters: the entry must still exist to be deleted from storage, and it must leave
    // the collection before it is freed, or the collection would keep a dangling pointer.
    entry->StorageDelete();
    Languages->Extract(entry);
    entry->Free();
  }
  for (int i = 0; i < LanguageTypes->GetCount(); ++i) {
    TLanguageType* type = LanguageTypes->GetItem(i);
    // An entry that already exists is neither changed nor saved again; only languages without one
    // get a new entry.
    if (!type || Languages->ItemByIdentifier(type->GetIdentifier())) continue;
    TNetworkLanguageType* entry = Languages->Add();
    entry->SetIdentifier(type->GetIdentifier());
    entry->SetTagValue(type->GetDescription());
    entry->StorageSave({"CreateNetworkLanguageType"});
  }
  TNetworkLanguageType* defaultEntry = Languages->ItemByIdentifier(0);
  // The loop above left at most one entry with identifier 0, so it is reused, and one is added
  // only if there was none.
  if (!defaultEntry) defaultEntry = Languages->Add();
  defaultEntry->SetIdentifier(0);
  auto* defaultType = dynamic_cast<TLanguageType*>(GetLanguageTypeDefault());
  if (!defaultType) defaultType = LanguageTypeFactory().GetDefaultLanguageType();
  // Stored as an identifier in text form, which is what InitialiseLanguages reads back; the
  // language entries added above carry the description instead.
  defaultEntry->SetTagValue(IntToStr(defaultType->GetIdentifier()));
  defaultEntry->StorageSave();
}

TProject* TKelvoNetwork::Project() { return dynamic_cast<TProject*>(GetParent()); }

std::string TKelvoNetwork::GetAddressAsPath() { return IntToStr(GetNetworkNumber()); }

void TKelvoNetwork::HandleNetworkAddressChange() {
  if (FUpdating) return;
  FUpdating = true;
  try {
    // Setting the number fires HandleNetworkNumberChange, which returns at once because FUpdating
    // is set. An address of "12" thus gives number 12 without being written back. Text that is not
    // a number raises an exception and leaves the number unchanged.
    NetworkNumber->SetAsInteger(StrToInt(Address->GetAsString()));
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TKelvoNetwork::HandleNetworkNumberChange() {
  if (FUpdating) return;
  FUpdating = true;
  try {
    SetAddressAsInteger(NetworkNumber->AsInteger());
  } catch (...) {
    // Without this reset a failed update would leave FUpdating set, and both handlers would ignore
    // every later change.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

TKELVOApplication* TKelvoNetwork::FindOrCreateApplicationByAddress(int32_t Address) {
  // Units name these while they are read: a missing one is held in memory.
  return Applications->ApplicationByAddress(Address, true);
}

TKELVOApplication* TKelvoNetwork::ApplicationByName(const std::string& Name) {
  return ApplicationByNameExcludingCurrent(Name, nullptr);
}

TKELVOApplication* TKelvoNetwork::ApplicationByNameExcludingCurrent(const std::string& Name,
                                                                    TKELVOApplication* Application) {
  const std::string wanted = UpperCase(Name);
  for (int i = 0; i < Applications->GetCount(); ++i) {
    TKELVOApplication* a = Applications->GetItem(i);
    // The application to leave out is recognised by its pointer, not by its name, and null leaves
    // none out. Names are compared in upper case, so case does not matter.
    if (a != Application && UpperCase(a->TagName->GetAsString()) == wanted) return a;
  }
  return nullptr;
}

void TKelvoNetwork::CheckStandardConfiguration() {
  // Each application or group made here saves the project; the project is
  // saved once, at the end, whatever was made.
  TProjectSaveScope saveOnce(Project());
  // Comes first so that the group check below also covers applications made here and the look-up
  // of 56 can find its application.
  for (int32_t number : {56, 224, 202, 203, 136, 255}) Applications->CheckAndCreate(number);
  Applications->CheckAllHaveUnusedGroup();
  TKELVOApplication* lighting = Applications->FindApplicationByAddress(56);
  // Only a tag containing "_a56" is replaced by the standard name; any other tag stays as it is.
  if (lighting && lighting->TagName->GetAsString().find("_a56") != std::string::npos) {
    lighting->TagName->SetAsString(StandardKelvoApplications().GetApplicationName(56));
    lighting->StorageSave();
  }
  if (TProject* project = Project()) project->StorageSave({"ProjectSave"});
  saveOnce.End();
}

int32_t TKelvoNetwork::UpdateProjectNameInUnits() {
  int32_t updated = 0;
  const int count = PhysicalUnits->GetCount();
  for (int i = 0; i < count; ++i) {
    TKELVOUnit* unit = PhysicalUnits->GetItem(i);
    // Reported before the unit is handled and counted from 1, so the first of 12 units shows as
    // "1/12".
    if (OnProgress) OnProgress(IntToStr(i + 1) + "/" + IntToStr(count));
    try {
      unit->StorageLoad({"UpdateSingleParameter", "Project"});
      // Reached only when the call above raised nothing, so a unit that failed to save is not
      // counted. Exceptions of other types are not caught and end the run.
      ++updated;
    } catch (const EMarloUnitFailedToSave&) {
      QVAError(ProjectNameUpdateFailedMessage, {unit->GetUnitType() + " at address " + unit->GetAddressAsString()});
    }
  }
  return updated;
}

void TKelvoNetwork::ReplaceUnitsWithCorrectTypes() {
  for (int i = 0; i < Units->GetCount(); ++i) {
    TKELVOUnit* old = Units->GetItem(i);
    TKELVOUnit* unit = UnitTypeFactory().GetUnit(old->GetUnitType(), old->GetFirmwareVersion());
    // The plain base class means the factory has no special class for this type and firmware
    // version. The new object is then freed and the old unit stays in place.
    if (unit->ClassType() == TKELVOUnit::StaticClass()) {
      unit->Free();
      continue;
    }
    try {
      // Until SetItem takes it, the new unit belongs to this method, so it has to be freed if
      // copying fails.
      unit->Assign(old);
    } catch (...) {
      unit->Free();
      throw;
    }
    // Replaces at the same index, so the order of the units stays the same and the loop can go on
    // counting.
    Units->SetItem(i, unit);
  }
}

bool TKelvoNetwork::GetIsWireless() {
  if (Units->GetCount() > 0) {
    for (int i = 0; i < Units->GetCount(); ++i) {
      const std::string type = Units->GetItem(i)->GetUnitType();
      // A single wired unit settles the answer; units marked DELETED have no say.
      if (type != "DELETED" && !TMarloUnitCatalog::IsWireless(type)) return false;
    }
    return true;
  }
  // Physical units are asked only when there are no database units at all, and the test is the
  // other way round: one wireless unit is enough.
  for (int i = 0; i < PhysicalUnits->GetCount(); ++i)
    if (TMarloUnitCatalog::IsWireless(PhysicalUnits->GetItem(i)->GetUnitType())) return true;
  return false;
}

void TKelvoNetwork::EnsureInterveningNetworksOpen() {
  // Networks already on the chain; a bridge path that leads back to one of
  // them would otherwise be followed for ever.
  std::set<TKelvoNetwork*> visited;
  std::vector<TKelvoNetwork*> toOpen;
  TKelvoNetwork* current = this;
  visited.insert(current);
  for (;;) {
    TNetworkInterface* interface = current->GetInterfaceObject();
    if (!interface) break;
    const TNetworkInterfaceType type = interface->GetInterfaceType();
    if (type != nitBridge && type != nitBridgeWireless) break;
    const std::string address = interface->InterfaceAddress->GetAsString();
    // The part before the slash is the number of the nearer network, so "20/5" gives 20. Without a
    // slash the whole text is used.
    const std::string nearPart = address.substr(0, address.find('/'));
    if (nearPart.empty()) break;
    TProject* project = current->Project();
    int32_t number = 0;
    // A link that cannot be followed ends the chain without an error, and the networks found up to
    // then are still opened.
    if (!project || !TryStrToInt(nearPart, number)) break;
    TKelvoNetwork* nearNetwork = project->Networks->NetworkByNetworkNumber(number);
    if (!nearNetwork) break;
    // The insert fails when the network is already on the chain. The exception comes before the
    // opening loop, so no network has been opened by then.
    if (!visited.insert(nearNetwork).second)
      throw EBridgeChainCycle("The bridges to network " + GetAddressAsPath() + " lead back to network " +
                              nearNetwork->GetAddressAsPath());
    toOpen.push_back(nearNetwork);
    current = nearNetwork;
  }
  // The network nearest the directly connected one opens first.
  for (auto it = toOpen.rbegin(); it != toOpen.rend(); ++it) {
    // From network 30 at "20/5", with 20 at "10/7" and 10 on a serial line, toOpen holds 20, 10,
    // so 10 opens before 20. Network 30 itself is not opened here.
    TKelvoNetwork* network = *it;
    if (network->GetInterfaceState() == "running") continue;
    network->StorageSave({"NetworkNoSync"});
    network->StorageLoad({"NetworkOpen"});
    // Loaded after the open, so that it reflects the network once it has been opened.
    network->StorageLoad({"LoadStatus"});
  }
}

void TKelvoNetwork::CopyTagsFrom(TKelvoNetwork* Other) {
  for (int i = 0; i < Other->Applications->GetCount(); ++i) {
    TKELVOApplication* source = Other->Applications->GetItem(i);
    // What only a look-up made there is none of that network's to copy.
    if (source->MadeByLookUp) continue;
    // Applications missing here are created first. Those that exist only in this network are left
    // alone.
    Applications->CheckAndCreate(source->GetAddressAsInteger())->CopyTagsFrom(source);
  }
}

bool TKelvoNetwork::Synchronise() {
  TKelvoNetworkSynchroniser* synchroniser = GetSynchroniser();
  QVAAssert(synchroniser != nullptr, "Synchroniser not assigned.");
  synchroniser->Synchronise();
  return true;
}

bool TKelvoNetwork::SynchroniseCancel() {
  if (TKelvoNetworkSynchroniser* synchroniser = GetSynchroniser()) synchroniser->Cancel();
  return true;
}

bool TKelvoNetwork::SetProgrammingLockName(const std::string& Name) {
  ProgrammingLockName = Name;
  // An empty name releases the lock, so the return value is the new lock state and not a sign of
  // success. The database lock below works the same way but is independent of this one.
  ProgrammingLocked = !Name.empty();
  return ProgrammingLocked;
}

bool TKelvoNetwork::SetDBProgrammingLockName(const std::string& Name) {
  DBProgrammingLockName = Name;
  DBProgrammingLocked = !Name.empty();
  return DBProgrammingLocked;
}

TCalculatorResults* TKelvoNetwork::GetCalculatorResults() {
  return dynamic_cast<TCalculatorResults*>(CalculatorResults->GetFlashObject());
}

TNetworkInterface* TKelvoNetwork::GetInterfaceObject() {
  return dynamic_cast<TNetworkInterface*>(Interface->GetFlashObject());
}

TKelvoNetworkSynchroniser* TKelvoNetwork::GetSynchroniser() {
  return dynamic_cast<TKelvoNetworkSynchroniser*>(Synchroniser->GetFlashObject());
}

// ---------------------------------------------------------------------------
// Network collections

TKelvoNetwork* TKelvoNetworkManager::Add(int32_t Number) {
  auto* network = NewFlash<TKelvoNetwork>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
  // Set before the network joins the collection; the change handler also fills in the address, so
  // the collection receives a network that already has both.
  network->NetworkNumber->SetAsInteger(Number);
  Append(network);
  return network;
}

TKelvoNetwork* TKelvoNetworkManager::GetItem(int Index) {
  return dynamic_cast<TKelvoNetwork*>(TMarloObjectManager::GetItem(Index));
}

TKelvoNetwork* TKelvoNetworkManager::NetworkByNetworkNumber(int32_t Number) {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetNetworkNumber() == Number) return GetItem(i);
  return nullptr;
}

TKelvoNetwork* TKelvoNetworkManager::NetworkByNetworkDesc(const std::string& Text) {
  for (int i = 0; i < GetCount(); ++i)
    if (SameText(GetItem(i)->TagName->GetAsString(), Text)) return GetItem(i);
  return nullptr;
}

TKelvoNetwork* TKelvoNetworkManager::FindMatchingNetwork(const std::string& Text) {
  const std::string wanted = UpperCase(Trim(Text));
  for (int i = 0; i < GetCount(); ++i) {
    TNetworkInterface* interface = GetItem(i)->GetInterfaceObject();
    // Case and surrounding spaces are ignored on both sides. Blank text matches the first network
    // whose interface address is blank as well.
    if (interface && UpperCase(Trim(interface->InterfaceAddress->GetAsString())) == wanted) return GetItem(i);
  }
  return nullptr;
}

TKelvoNetwork* TKelvoNetworkManager::GetFirstDirectConnectNetwork() {
  for (int i = 0; i < GetCount(); ++i) {
    TNetworkInterface* interface = GetItem(i)->GetInterfaceObject();
    if (!interface) continue;
    const TNetworkInterfaceType type = interface->GetInterfaceType();
    // Only these two types count as direct; Etherlite, socket, KVTI and both kinds of bridge are
    // passed over.
    if (type == nitSerial || type == nitKNI) return GetItem(i);
  }
  return nullptr;
}

TKELVOApplication* TKelvoNetworkManager::ApplicationWithSameNameDiffAddress(const std::string& Name,
                                                                            int32_t Address) {
  for (int i = 0; i < GetCount(); ++i) {
    TKELVOApplication* a = GetItem(i)->Applications->ApplicationByTagName(Name);
    // Each network offers at most one candidate, the application its name look-up returns, and the
    // first one at another address ends the search.
    if (a && a->GetAddressAsInteger() != Address) return a;
  }
  return nullptr;
}

TKELVOApplication* TKelvoNetworkManager::ApplicationWithSameAddressDiffName(int32_t Address,
                                                                            const std::string& CurrentName,
                                                                            const std::string& NewName) {
  for (int i = 0; i < GetCount(); ++i) {
    TKELVOApplication* a = GetItem(i)->Applications->FindApplicationByAddress(Address);
    if (!a) continue;
    const std::string tag = a->TagName->GetAsString();
    // The new name is compared without regard to case, the current one exactly. Renaming
    // "Lighting" to "Lamps" passes over "LAMPS" and "Lighting" in other networks but returns an
    // application tagged "Heating".
    if (!SameText(tag, NewName) && tag != CurrentName) return a;
  }
  return nullptr;
}
