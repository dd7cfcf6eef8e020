/*
 * Loads the catalogue of unit types from the server and answers questions about them by unit code,
 * catalogue number and firmware version. LoadFromMarlo fetches the XML, and LoadFromXMLText turns
 * it into a tree of types with their firmware revisions and sub-units, then completes it in a
 * fixed order: extra units, derived fields, copies for alternative catalogue numbers. The Find
 * methods of TUnitTypeManager search sub-units too, whereas the catalogue's index lookups see
 * top-level types alone. The bridge, wireless and similar tests look at the code text and need no
 * loaded catalogue.
 */
#include "QVA_TMarloUnitCatalog.h"

#include "Commands/ProgrammingSessionCommands.h"
#include "QVA_Log.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TUnitTypeFactory.h"

QVA_REGISTER_CLASS(TMarloUnitCatalog);
QVA_REGISTER_CLASS(TUnitType);
QVA_REGISTER_CLASS(TFirmwareRevision);
QVA_REGISTER_CLASS(TMarloCalculator);

namespace {
bool CodeIsOneOf(const std::string& Code, std::initializer_list<const char*> Codes) {
  for (const char* c : Codes)
    if (SameText(Code, c)) return true;
  return false;
}

// Letter case matters here, unlike in CodeIsOneOf; CalcCategoryAndFamilyName therefore passes
// upper-cased text.
bool Contains(const std::string& S, const char* Sub) { return S.find(Sub) != std::string::npos; }
}  // namespace

// ---------------------------------------------------------------------------

TFirmwareRevision::TFirmwareRevision(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("FirmwareRevision");
  TAttributeManager* am = GetAttributeManager();
  MinVersion = new TStringAttribute(am, "MinVersion");
  MaxVersion = new TStringAttribute(am, "MaxVersion");
  RevisionClassName = new TStringAttribute(am, "ClassName");
  UnitType = new TStringAttribute(am, "UnitType");
  UnitSpecName = new TStringAttribute(am, "UnitSpecName");
  IsDefault = new TBooleanAttribute(am, "IsDefault");
  IsReleased = new TBooleanAttribute(am, "IsReleased");
}

// Copies field by field, so an attribute added to the constructor must be added here too.
// TUnitType::Clone walks the attribute list instead and needs no such change.
void TFirmwareRevision::Clone(TFirmwareRevision* Source) {
  MinVersion->SetAsString(Source->MinVersion->GetAsString());
  MaxVersion->SetAsString(Source->MaxVersion->GetAsString());
  RevisionClassName->SetAsString(Source->RevisionClassName->GetAsString());
  UnitType->SetAsString(Source->UnitType->GetAsString());
  UnitSpecName->SetAsString(Source->UnitSpecName->GetAsString());
  IsDefault->SetAsBoolean(Source->IsDefault->AsBoolean());
  IsReleased->SetAsBoolean(Source->IsReleased->AsBoolean());
}

TFirmwareRevision* TFirmwareRevisionManager::Add() {
  auto* revision = NewFlash<TFirmwareRevision>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
  Append(revision);
  return revision;
}

// ---------------------------------------------------------------------------

TUnitType::TUnitType(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("Unit");
  TAttributeManager* am = GetAttributeManager();
  TCollectionManager* cm = GetCollectionManager();
  UnitCode = new TStringAttribute(am, "UnitCode");
  Description = new TStringAttribute(am, "Description");
  SubUnits = new TUnitTypeManager(cm, "SubUnits");
  Barcode = new TStringAttribute(am, "Barcode");
  FirmwareRevisions = new TFirmwareRevisionManager(cm, "FirmwareRevisions");
  UnitTitle = new TStringAttribute(am, "UnitTitle");
  MarketingURL = new TStringAttribute(am, "MarketingURL");
  SupportURL = new TStringAttribute(am, "SupportURL");
  CatalogNumber = new TStringAttribute(am, "CatalogNumber");
  AlternativeCatalogNumbers = new TStringAttribute(am, "AlternativeCatalogNumbers");
  InputCount = new TIntegerAttribute(am, "InputCount");
  OutputCount = new TIntegerAttribute(am, "OutputCount");
  GroupCount = new TIntegerAttribute(am, "GroupCount");
  Impedance = new TFloatAttribute(am, "Impedance");
  HasClock = new TBooleanAttribute(am, "HasClock");
  HasBurden = new TBooleanAttribute(am, "HasBurden");
  CurrentDrawn = new TFloatAttribute(am, "CurrentDrawn");
  CurrentSupplied = new TFloatAttribute(am, "CurrentSupplied");
  IsAddressable = new TBooleanAttribute(am, "IsAddressable");
  HasJumpers = new TBooleanAttribute(am, "HasJumpers");
  Family = new TStringAttribute(am, "Family");
  Category = new TStringAttribute(am, "Category");
  HideInCatalog = new TBooleanAttribute(am, "HideInCatalog");
}

std::string TUnitType::FirstRevisionUnitType() {
  if (FirmwareRevisions->GetCount() == 0) return std::string();
  return FirmwareRevisions->GetItem(0)->UnitType->GetAsString();
}

// The first revision marked as default decides, then the first revision of all, then a fixed
// version. The answer is the lower end of that revision's version range.
std::string TUnitType::GetDefaultFirmwareRevision() {
  for (int i = 0; i < FirmwareRevisions->GetCount(); ++i)
    if (FirmwareRevisions->GetItem(i)->IsDefault->AsBoolean())
      return FirmwareRevisions->GetItem(i)->MinVersion->GetAsString();
  if (FirmwareRevisions->GetCount() > 0) return FirmwareRevisions->GetItem(0)->MinVersion->GetAsString();
  return "1.0.0";
}

bool TUnitType::HasCatalogNumberInAlternates(const std::string& CatalogNo) {
  const std::string alternates = AlternativeCatalogNumbers->GetAsString();
  // This quick test rejects most misses before the list is split. It is not enough by itself:
  // "501" occurs in "5012,5013" but equals neither item, so the loop below returns false.
  if (alternates.empty() || alternates.find(CatalogNo) == std::string::npos) return false;
  TStringList items;
  items.SetCommaText(alternates);
  for (int i = 0; i < items.Count(); ++i)
    if (SameText(items[i], CatalogNo)) return true;
  return false;
}

// Reads settings embedded in the unit title. "Family=Dimmers;Category=Output" has its first
// semicolon at 14, so the family is the 7 characters from 7, "Dimmers", and the category starts at
// 15 + 9 = 24, "Output". Keywords are found in the upper-cased copy, but values are cut from the
// original title to keep their letter case. Without a keyword the family or category stays as it
// was.
void TUnitType::CalcCategoryAndFamilyName() {
  const std::string title = UnitTitle->GetAsString();
  const std::string upper = UpperCase(title);
  HideInCatalog->SetAsBoolean(Contains(upper, "HIDEINCATALOG=TRUE"));
  if (const size_t p = upper.find("FAMILY="); p != std::string::npos) {
    const size_t semicolon = title.find(';');
    const size_t from = p + 7;
    Family->SetAsString(semicolon == std::string::npos || semicolon < from
                            ? Trim(semicolon == std::string::npos ? title.substr(from) : std::string())
                            : Trim(title.substr(from, semicolon - from)));
  }
  // The category runs to the end of the title, up to 255 characters, so nothing else may follow
  // it.
  if (const size_t q = upper.find("CATEGORY="); q != std::string::npos)
    Category->SetAsString(Trim(title.substr(q + 9, 255)));
  // IsSupported and the searches by UnitCode rely on this value; a type without revisions keeps
  // the code it had.
  if (FirmwareRevisions->GetCount() > 0) UnitCode->SetAsString(FirstRevisionUnitType());
}

// Makes a deep copy. Source must be another object, because this one's sub-units and revisions are
// cleared before the source's are read.
void TUnitType::Clone(TUnitType* Source) {
  TAttributeManager* mine = GetAttributeManager();
  TAttributeManager* theirs = Source->GetAttributeManager();
  for (int i = 0; i < theirs->GetCount(); ++i) {
    TQVAAttribute* from = theirs->GetItem(i);
    // The identifier is left out so that the copy keeps its own.
    if (from == Source->Get_OID()) continue;
    // Values travel as text and are matched by attribute name; a name missing on this side is
    // skipped.
    if (TQVAAttribute* to = mine->AttributeByName(from->GetName())) to->SetAsString(from->GetAsString());
  }
  SubUnits->Clear();
  for (int i = 0; i < Source->SubUnits->GetCount(); ++i) SubUnits->Add()->Clone(Source->SubUnits->GetItem(i));
  FirmwareRevisions->Clear();
  for (int i = 0; i < Source->FirmwareRevisions->GetCount(); ++i)
    FirmwareRevisions->Add()->Clone(Source->FirmwareRevisions->GetItem(i));
}

// ---------------------------------------------------------------------------

TUnitType* TUnitTypeManager::Add() {
  auto* type = NewFlash<TUnitType>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
  Append(type);
  return type;
}

// Searches depth first: a type, then its sub-units, then the next type. The first match wins.
TUnitType* TUnitTypeManager::FindUnitByCode(const std::string& UnitType) {
  for (int i = 0; i < GetCount(); ++i) {
    TUnitType* type = GetItem(i);
    if (SameText(type->UnitCode->GetAsString(), UnitType)) return type;
    if (TUnitType* sub = type->SubUnits->FindUnitByCode(UnitType)) return sub;
  }
  return nullptr;
}

TUnitType* TUnitTypeManager::FindUnitByCatalogCode(const std::string& CatalogNo) {
  for (int i = 0; i < GetCount(); ++i) {
    TUnitType* type = GetItem(i);
    if (SameText(type->CatalogNumber->GetAsString(), CatalogNo) || type->HasCatalogNumberInAlternates(CatalogNo))
      return type;
    if (TUnitType* sub = type->SubUnits->FindUnitByCatalogCode(CatalogNo)) return sub;
  }
  return nullptr;
}

TUnitType* TUnitTypeManager::FindUnitByCatalogCodeAndFamily(const std::string& CatalogNo, const std::string& Family) {
  for (int i = 0; i < GetCount(); ++i) {
    TUnitType* type = GetItem(i);
    const bool numberMatches =
        SameText(type->CatalogNumber->GetAsString(), CatalogNo) || type->HasCatalogNumberInAlternates(CatalogNo);
    // The family must match exactly, letter case included, though the number need not. When only
    // the number fits, the search goes on into the sub-units and the following types.
    if (numberMatches && type->Family->GetAsString() == Family) return type;
    if (TUnitType* sub = type->SubUnits->FindUnitByCatalogCodeAndFamily(CatalogNo, Family)) return sub;
  }
  return nullptr;
}

// Finds the revision whose range holds the version, both ends included: with a range of 1.2.0 to
// 1.9.0, versions 1.2.0, 1.5.0 and 1.9.0 all match. The unit type is compared with the revision's
// own, not with the UnitCode of the type that holds it. An empty SpecName tells the caller that
// nothing was found.
void TUnitTypeManager::FindSpecFileNameByCodeAndVersion(const std::string& UnitType, const std::string& Version,
                                                        std::string& SpecName) {
  SpecName.clear();
  for (int i = 0; i < GetCount(); ++i) {
    TUnitType* type = GetItem(i);
    for (int j = 0; j < type->FirmwareRevisions->GetCount(); ++j) {
      TFirmwareRevision* r = type->FirmwareRevisions->GetItem(j);
      if (SameText(r->UnitType->GetAsString(), UnitType) &&
          VersionStringCompare(r->MinVersion->GetAsString(), Version) <= 0 &&
          VersionStringCompare(r->MaxVersion->GetAsString(), Version) >= 0) {
        SpecName = r->UnitSpecName->GetAsString();
        return;
      }
    }
    // The nested call clears SpecName first, so a non-empty text afterwards can only be its own
    // find.
    type->SubUnits->FindSpecFileNameByCodeAndVersion(UnitType, Version, SpecName);
    if (!SpecName.empty()) return;
  }
}

// Looks at top-level types only. Nothing stops the loops at a match, so the last default revision
// wins, unlike in GetDefaultFirmwareRevision, where the first does.
std::string TUnitTypeManager::GetDefaultFirmwareForType(const std::string& UnitType) {
  std::string result = "1.00";
  for (int i = 0; i < GetCount(); ++i) {
    TUnitType* type = GetItem(i);
    if (!SameText(type->UnitCode->GetAsString(), UnitType)) continue;
    for (int j = 0; j < type->FirmwareRevisions->GetCount(); ++j)
      if (type->FirmwareRevisions->GetItem(j)->IsDefault->AsBoolean())
        result = type->FirmwareRevisions->GetItem(j)->MinVersion->GetAsString();
  }
  return result;
}

void TUnitTypeManager::AddAlternativeCatalogNumberUnits() {
  // The count is taken before the loop because Add appends to this same list; the copies must not
  // be visited as originals.
  const int present = GetCount();
  for (int i = 0; i < present; ++i) {
    TUnitType* type = GetItem(i);
    const std::string alternates = type->AlternativeCatalogNumbers->GetAsString();
    if (alternates.empty()) continue;
    TStringList parts;
    StringDelimToStrings(alternates, parts, ";");
    for (int k = 0; k < parts.Count(); ++k) {
      TUnitType* copy = Add();
      // Alternates of "A1;A2" give two further types, numbered A1 and A2, each with its own
      // sub-units and revisions. The original keeps its number and its alternates.
      copy->Clone(type);
      copy->CatalogNumber->SetAsString(parts[k]);
      copy->AlternativeCatalogNumbers->SetAsString(std::string());
    }
  }
}

// ---------------------------------------------------------------------------

TMarloCalculator::TMarloCalculator(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  MaxSupplyCurrent = new TFloatAttribute(am, "MaxSupplyCurrent");
  MinImpedance = new TFloatAttribute(am, "MinImpedance");
  MaxImpedance = new TFloatAttribute(am, "MaxImpedance");
}

TMarloUnitCatalog::TMarloUnitCatalog(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("UnitCatalog");
  TAttributeManager* am = GetAttributeManager();
  Units = new TUnitTypeManager(GetCollectionManager(), "Units");
  Calculator = new TObjectAttribute(am, "Calculator");
  // The calculator exists from construction on, before any catalogue has been loaded.
  Calculator->SetFlashObject(NewFlash<TMarloCalculator>(AWorkSpace));
  ApprovalDate = new TStringAttribute(am, "ApprovalDate");
  Status = new TStringAttribute(am, "Status");
  Author = new TStringAttribute(am, "Author");
  FileVersion = new TStringAttribute(am, "FileVersion");
}

void TMarloUnitCatalog::LoadFromMarlo() {
  auto* workspace = dynamic_cast<TMarloWorkSpace*>(GetWorkSpace());
  // The command needs a communicator, which only a server workspace has, so a catalogue made
  // elsewhere can be filled through LoadFromXMLText alone.
  QVAAssert(workspace != nullptr && workspace->Communicator, "The unit catalogue is not in a server workspace");
  TZippedLog& log = LogManager().GetLog();
  if (log.GetActive()) log.Add(RetrievingUnitCatalogLogLine);
  std::string xml;
  {
    TmrcPPGetUnitSpecCatalog command(workspace->Communicator.get());
    command.SetTimeOut(35500);
    // The catalogue is large and says nothing about the user's work.
    log.Pause();
    // The destructor resumes the log even when the command throws. It is declared after Pause so
    // that each Unpause has its Pause.
    struct TResume {
      TZippedLog& Log;
      ~TResume() { Log.Unpause(); }
    } resume{log};
    command.CommandExecute();
    // The text is copied out because the command is destroyed at the end of this block.
    xml = command.CatalogXML;
  }
  // An empty answer is refused here, before the units already held are touched.
  if (xml.empty()) throw Exception("Could not load Unit Catalog");
  LoadFromXMLText(xml);
}

void TMarloUnitCatalog::LoadFromXMLText(const std::string& Xml) {
  StreamInFromXMLString(Xml);
  Changed();
  // Extra units join before the loop below so that their family, category and code are worked out
  // too.
  RegisterExtraUnits(Units);
  for (int i = 0; i < Units->GetCount(); ++i) Units->GetItem(i)->CalcCategoryAndFamilyName();
  // This comes last because Clone copies the derived fields; copies made earlier would lack them.
  Units->AddAlternativeCatalogNumberUnits();
}

bool TMarloUnitCatalog::IsSupported(const std::string& UnitType) {
  for (int i = 0; i < Units->GetCount(); ++i)
    if (SameText(Units->GetItem(i)->UnitCode->GetAsString(), UnitType)) return true;
  return false;
}

int TMarloUnitCatalog::IndexOfByCode(const std::string& UnitType) {
  for (int i = 0; i < Units->GetCount(); ++i) {
    TUnitType* type = Units->GetItem(i);
    // FirstRevisionUnitType is empty for a type without revisions, so the count check keeps an
    // empty UnitType from matching such a type.
    if (type->FirmwareRevisions->GetCount() > 0 && SameText(type->FirstRevisionUnitType(), UnitType)) return i;
  }
  return -1;
}

int TMarloUnitCatalog::IndexOfByCodeAndCatalogNo(const std::string& UnitType, const std::string& CatalogNo) {
  for (int i = 0; i < Units->GetCount(); ++i) {
    TUnitType* type = Units->GetItem(i);
    if (type->FirmwareRevisions->GetCount() > 0 && SameText(type->FirstRevisionUnitType(), UnitType) &&
        SameText(type->CatalogNumber->GetAsString(), CatalogNo))
      return i;
  }
  return -1;
}

std::string TMarloUnitCatalog::GetDescriptionForUnitType(const std::string& UnitType, const std::string& CatalogNo) {
  int index = -1;
  if (!CatalogNo.empty()) index = IndexOfByCodeAndCatalogNo(UnitType, CatalogNo);
  // A catalogue number that is not found falls back to the first type with the code, so the
  // description may belong to a sibling product.
  if (index < 0) index = IndexOfByCode(UnitType);
  return index >= 0 ? Units->GetItem(index)->Description->GetAsString() : std::string();
}

std::string TMarloUnitCatalog::GetFamilyForUnitType(const std::string& UnitType) {
  const int index = IndexOfByCode(UnitType);
  return index >= 0 ? Units->GetItem(index)->Family->GetAsString() : std::string();
}

std::string TMarloUnitCatalog::GetCategoryForUnitType(const std::string& UnitType) {
  const int index = IndexOfByCode(UnitType);
  return index >= 0 ? Units->GetItem(index)->Category->GetAsString() : std::string();
}

// Two units are compatible when their type and firmware lead to the same specification name. Each
// type must also be the first revision's type of some top-level entry, or its name is never looked
// up.
bool TMarloUnitCatalog::AreCompatible(const std::string& TypeA, const std::string& FirmwareA,
                                      const std::string& TypeB, const std::string& FirmwareB) {
  std::string specA, specB;
  for (int i = 0; i < Units->GetCount(); ++i) {
    TUnitType* type = Units->GetItem(i);
    if (type->FirmwareRevisions->GetCount() == 0) continue;
    const std::string code = type->FirstRevisionUnitType();
    if (SameText(code, TypeA)) Units->FindSpecFileNameByCodeAndVersion(TypeA, FirmwareA, specA);
    if (SameText(code, TypeB)) Units->FindSpecFileNameByCodeAndVersion(TypeB, FirmwareB, specB);
  }
  // Two failed lookups would compare as equal, hence the check for an empty name; a firmware
  // outside all ranges is thus incompatible even with itself.
  return !specA.empty() && SameText(specA, specB);
}

bool TMarloUnitCatalog::IsBridge(const std::string& UnitType) {
  return CodeIsOneOf(UnitType, {"LNKR1N", "LNKR2N", "LNKR1F", "LNKR2F", "AIRGWY", "AIRGWYN", "AIRGWYF", "AIRGW5N",
                                "AIRGW5F", "AIRGW5XN", "AIRGW5XF"});
}

bool TMarloUnitCatalog::IsNearBridge(const std::string& UnitType) {
  // These codes all appear in IsBridge as well, so a new one belongs in both lists.
  return CodeIsOneOf(UnitType, {"LNKR1F", "LNKR2N", "AIRGWYN", "AIRGW5N"});
}

bool TMarloUnitCatalog::IsHIF(const std::string& UnitType) { return Contains(UnitType, "PU_"); }

bool TMarloUnitCatalog::IsWireless(const std::string& UnitType) {
  const std::string code = UpperCase(Trim(UnitType));
  if (code.rfind("AQ", 0) == 0) return true;
  // A digit must follow the prefix: "AIRGW5N" has '5' at index 5 and passes, while "AIRGWYN" has
  // 'Y' there and does not. The size check keeps the index within the text.
  return code.rfind("AIRGW", 0) == 0 && code.size() > 5 && code[5] >= '0' && code[5] <= '9';
}

bool TMarloUnitCatalog::IsQMX(const std::string& UnitType) {
  // The parts may stand anywhere in the code, but their letter case counts: "PADL5" matches and
  // "padl5" does not.
  return Contains(UnitType, "PAD") && (Contains(UnitType, "L5") || Contains(UnitType, "L4"));
}

// ---------------------------------------------------------------------------

TUnitTypeDetails::TUnitTypeDetails(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("Units");
  Units = new TUnitTypeManager(GetCollectionManager(), "Units");
}

TMarloPatchCatalog::TMarloPatchCatalog(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  PatchTargets = new TUnitPatchManager(GetCollectionManager(), "PatchTargets");
}
