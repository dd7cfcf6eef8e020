/*
 * Builds the catalogue of label languages, translates the kinds of label content to and from their
 * text codes, and makes a network's language entries. The first call to LanguageTypeFactory fills
 * one catalogue for the whole program from a fixed table. PopulateNetworkDefaults then picks types
 * by the integer preferences and appends the catalogue's own objects to a network's list, so
 * changing such a type shows wherever it is listed. The network entries are separate objects, made
 * in the workspace of their collection's owner.
 */
#include "QVA_TLanguageType.h"

#include <utility>

#include "QVA_FlashWorkSpaces.h"
#include "QVA_Preferences.h"
#include "QVA_SysUtils.h"
#include "QVA_TKelvoNetwork.h"

QVA_REGISTER_CLASS(TLanguageType);
QVA_REGISTER_CLASS(TLanguageTag);
QVA_REGISTER_CLASS(TNetworkLanguageType);

TLanguageType::TLanguageType(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("LanguageType");
  Identifier = new TIntegerAttribute(GetAttributeManager(), "Identifier");
  Description = new TStringAttribute(GetAttributeManager(), "Description");
}

// ---------------------------------------------------------------------------

TLanguageTypeReferenceCollection::TLanguageTypeReferenceCollection(TCollectionManager* AManager,
                                                                   const std::string& AName)
    : TFlashObjectReferenceCollection(AManager, AName) {
  SetName("LanguageTypes");
}

TLanguageType* TLanguageTypeReferenceCollection::Add() {
  auto* type = NewFlash<TLanguageType>(FTypeWorkSpace);
  Append(type);
  return type;
}

TLanguageType* TLanguageTypeReferenceCollection::ItemByIdentifier(int32_t Identifier) {
  return LanguageTypeByIdentifier(this, Identifier);
}

TLanguageType* LanguageTypeByIdentifier(TFlashObjectReferenceCollection* Types, int32_t Identifier) {
  // A null list counts as an empty one, and items of another class are passed over.
  if (!Types) return nullptr;
  for (int i = 0; i < Types->GetCount(); ++i) {
    auto* type = dynamic_cast<TLanguageType*>(Types->GetItem(i));
    if (type && type->GetIdentifier() == Identifier) return type;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------

TLanguageTypeFactory::TLanguageTypeFactory()
    : TLanguageTypeReferenceCollection(nullptr, "LanguageTypes"), FWorkSpace(std::make_unique<TFlashMemoryWorkSpace>()) {
  FOwnsItems = true;
  // This has to be set before the first Add, which hands it to NewFlash as the place for the new
  // type.
  FTypeWorkSpace = FWorkSpace.get();
}

TLanguageTypeFactory::~TLanguageTypeFactory() {
  // The types go before the workspace they are listed in.
  BeforeDestruction();
  // FWorkSpace is destroyed as soon as this body ends, ahead of the base classes, so leaving the
  // clearing to a base destructor would be too late.
  InternalClear();
}

void TLanguageTypeFactory::RegisterLanguageType(int32_t Identifier, const std::string& Description) {
  // A repeated identifier is ignored, description included, so lookups by identifier stay
  // unambiguous.
  if (ItemByIdentifier(Identifier)) return;
  TLanguageType* type = Add();
  type->SetIdentifier(Identifier);
  type->SetDescription(Description);
}

// The first integer preference of that name wins, letter case ignored. Value is left untouched
// when the result is false, so callers should initialise it.
bool ReadIntegerPreference(const std::string& Name, int32_t& Value) {
  TPreferenceManager& preferences = PreferenceManager();
  for (int i = 0; i < preferences.GetCount(); ++i) {
    auto* p = dynamic_cast<TIntegerPreference*>(preferences.GetItem(i));
    if (p && SameText(p->GetPreferenceName(), Name)) {
      Value = p->Value;
      return true;
    }
  }
  return false;
}

void TLanguageTypeFactory::PopulateNetworkDefaults(TFlashObjectReferenceCollection* List) {
  if (!List) return;
  for (int n = 1; n <= MaxNetworkLanguages; ++n) {
    int32_t value = 0;
    const bool set = ReadIntegerPreference("Default Language " + IntToStr(n), value) && value > 0;
    // Only the first slot has a fallback. With slot 1 unset and slots 2 and 3 both 74, the list
    // gets English (1) and French (74) once; the other unset slots yield 0 and are skipped.
    const int32_t identifier = set ? value : (n == 1 ? DefaultLanguageIdentifier : 0);
    if (identifier <= 0) continue;
    // Entries already in the list count towards the limit and are not added twice.
    if (List->GetCount() >= MaxNetworkLanguages || LanguageTypeByIdentifier(List, identifier)) continue;
    // An identifier that the catalogue lacks, such as 15, adds nothing.
    if (TLanguageType* type = ItemByIdentifier(identifier)) List->Append(type);
  }
}

namespace {

// Identifiers must stay unique, since a second row with the same one would be dropped on
// registration. Row 1 has to exist for GetDefaultLanguageType to find anything. Row 0 cannot be
// chosen through the preferences, which need a value above 0.
const std::pair<int32_t, const char*> LanguageTable[] = {
    {0, "<None>"},
    {1, "English"},
    {2, "English (Australia)"},
    {3, "English (Belize)"},
    {4, "English (Canada)"},
    {5, "English (Carribean)"},
    {6, "English (Ireland)"},
    {7, "English (Jamaica)"},
    {8, "English (New Zealand)"},
    {9, "English (Phillipines)"},
    {10, "English (South Africa)"},
    {11, "English (Trinidad)"},
    {12, "English (UK)"},
    {13, "English (USA)"},
    {14, "English (Zimbabwe)"},
    {64, "Afrikaans"},
    {65, "Basque"},
    {66, "Catalan"},
    {67, "Danish"},
    {68, "Dutch (Belgium)"},
    {69, "Dutch (Netherlands)"},
    {70, "Faeroese"},
    {71, "Finnish"},
    {72, "French (Belgium)"},
    {73, "French (Canada)"},
    {74, "French"},
    {75, "French (Luxembourg)"},
    {76, "French (Monaco)"},
    {77, "French (Switzerland)"},
    {78, "Galician"},
    {79, "German (Austria)"},
    {80, "German"},
    {81, "German (Liechtenstein)"},
    {82, "German (Luxemburg)"},
    {83, "German (Switzerland)"},
    {84, "Icelandic"},
    {85, "Indonesian"},
    {86, "Italian"},
    {87, "Italian (Switzerland)"},
    {88, "Malay (Brunei)"},
    {89, "Malay"},
    {90, "Norwegian"},
    {91, "Norwegian (Nynorsk)"},
    {92, "Portuguese (Brazil)"},
    {93, "Portuguese"},
    {94, "Spanish (Argentine)"},
    {95, "Spanish (Bolivia)"},
    {96, "Spanish (Chile)"},
    {97, "Spanish (Columbia)"},
    {98, "Spanish (Costa Rica"},
    {99, "Spanish (Dominican Republic)"},
    {100, "Spanish (Ecuador)"},
    {101, "Spanish (El Salvador)"},
    {102, "Spanish (Guatemala)"},
    {103, "Spanish (Honduras)"},
    {104, "Spanish"},
    {105, "Spanish (Mexico)"},
    {106, "Spanish (Nicaragua)"},
    {107, "Spanish (Panama)"},
    {108, "Spanish (Paraguay)"},
    {109, "Spanish (Peru)"},
    {110, "Spanish (Perto Rico)"},
    {111, "Spanish (Traditional)"},
    {112, "Spanish (Uruguay)"},
    {113, "Spanish (Venesuela)"},
    {114, "Swahili"},
    {115, "Swedish"},
    {116, "Swedish (Finland)"},
    {202, "Chinese"},
};

}  // namespace

TLanguageTypeFactory& LanguageTypeFactory() {
  static TLanguageTypeFactory factory;
  // A static initialiser runs once, so later calls return the filled catalogue without registering
  // anything again.
  static const bool filled = [] {
    for (const auto& [identifier, description] : LanguageTable) factory.RegisterLanguageType(identifier, description);
    RegisterEnumerations();
    return true;
  }();
  (void)filled;
  return factory;
}

// ---------------------------------------------------------------------------

PTypeInfo LanguageTagTypeInfo() {
  // The names stand in the order of the enumeration's values 0, 1 and 2, and the descriptions in
  // RegisterEnumerations follow the same order; a new value must be added to all three.
  static const TEnumTypeInfo info{"TLanguageTagType", 0, {"ttText", "ttPredefined", "ttDynamic"}};
  return &info;
}

void RegisterEnumerations() {
  // Both the catalogue and the TLanguageTag constructor call this; the static lets whichever comes
  // first do the work.
  static const bool done = [] {
    RegisterEnumeratedValueDescriptions(LanguageTagTypeInfo(), {"Text", "Predefined Icon", "Dynamic Icon"});
    return true;
  }();
  (void)done;
}

std::string LanguageTagTypeCode(TLanguageTagType Value) {
  switch (Value) {
    case ttPredefined:
      return "ICON";
    case ttDynamic:
      return "DYNAMIC";
    case ttText:
    // A stored number outside the enumeration is written as a text.
    default:
      return "TEXT";
  }
}

TLanguageTagType LanguageTagTypeFromCode(const std::string& Code) {
  // Nothing is trimmed: "icon" gives ttPredefined, but "icon " with a trailing blank gives ttText.
  const std::string code = UpperCase(Code);
  if (code == "ICON") return ttPredefined;
  if (code == "DYNAMIC") return ttDynamic;
  return ttText;
}

TLanguageTag::TLanguageTag(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  RegisterEnumerations();
  SetName("LanguageTag");
  TagType = new TEnumeratedTypeAttribute(GetAttributeManager(), "TagType", LanguageTagTypeInfo());
  TagValue = new TStringAttribute(GetAttributeManager(), "TagValue");
  TagType->SetAsInteger(ttText);
}

// ---------------------------------------------------------------------------

TNetworkLanguageType::TNetworkLanguageType(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("Language");
  ID = new TIntegerAttribute(GetAttributeManager(), "ID");
  TagValue = new TStringAttribute(GetAttributeManager(), "TagValue");
}

// Null when the entry has no parent or its parent is not a network.
TKelvoNetwork* TNetworkLanguageType::GetNetwork() { return dynamic_cast<TKelvoNetwork*>(GetParent()); }

TNetworkLanguageTypeCollection::TNetworkLanguageTypeCollection(TCollectionManager* AManager, const std::string& AName)
    : TMarloObjectManager(AManager, AName) {
  SetName("Languages");
}

TNetworkLanguageType* TNetworkLanguageTypeCollection::Add() { return AddNetworkLanguageType(this); }

// Identifier 0 is a valid key here and finds the entry that holds the network's default language.
TNetworkLanguageType* TNetworkLanguageTypeCollection::ItemByIdentifier(int32_t Identifier) {
  for (int i = 0; i < GetCount(); ++i)
    if (TNetworkLanguageType* entry = GetItem(i); entry && entry->GetIdentifier() == Identifier) return entry;
  return nullptr;
}

TNetworkLanguageType* AddNetworkLanguageType(TFlashObjectCollection* Collection) {
  TCustomFlashObject* owner = Collection ? Collection->GetOwner() : nullptr;
  auto* entry = NewFlash<TNetworkLanguageType>(owner ? owner->GetWorkSpace() : nullptr);
  Collection->Append(entry);
  return entry;
}
