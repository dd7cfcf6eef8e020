/*
 * Holds the display, nightlight and label settings of the dynamic-label units, answers which
 * features their firmware supports, and gathers the label flavours their keys use. The settings
 * are attributes made in the base constructor; the agent fills them on a load and reads them on a
 * save, using the two indicator mode conversions here. The four concrete models come from one
 * macro and add just their names; the unit type factory is then given each class under its type
 * name.
 */
#include "QVA_TKelvoDynamicLabelInputUnit.h"

#include "QVA_Strings.h"
#include "QVA_TGroupLanguage.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TUnitTypeFactory.h"

QVA_UNIT_CONSTRUCTOR(TKelvoDynamicLabelInputUnit);
QVA_REGISTER_CLASS(TKelvoDynamicLabelInputUnit);

PTypeInfo KelvoDynamicIndicatorModeTypeInfo() {
  // The static object lives to the end of the program, so the returned pointer stays valid. The
  // names count up from value 0 and have to follow the order of the enum.
  static const TEnumTypeInfo info{"TKelvoDynamicIndicatorMode", 0, {"dlmAlwaysOff", "dlmNormal", "dlmAlwaysOn"}};
  return &info;
}

// 2 and 3 both mean on; any number not listed, negative ones included, falls back to dlmNormal.
TKelvoDynamicIndicatorMode IntegerToKelvoDynamicIndicatorMode(int32_t Value) {
  if (Value == 0) return dlmAlwaysOff;
  if (Value == 2 || Value == 3) return dlmAlwaysOn;
  return dlmNormal;
}

int32_t KelvoDynamicIndicatorModeToInteger(TKelvoDynamicIndicatorMode Mode) {
  switch (Mode) {
    case dlmAlwaysOff:
      return 0;
    case dlmAlwaysOn:
      return 2;
    default:
      return 1;
  }
}

TKelvoDynamicLabelInputUnit::TKelvoDynamicLabelInputUnit(TFlashWorkSpace* AWorkSpace)
    : TKelvoViraProInputUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  EnablePageFallback = new TBooleanAttribute(am, "EnablePageFallback");
  EnableIndicatorPressed = new TBooleanAttribute(am, "EnableIndicatorPressed");
  EnableNightlightOnToggle = new TBooleanAttribute(am, "EnableNightlightOnToggle");
  EnableNightlightOnKeys = new TBooleanAttribute(am, "EnableNightlightOnKeys");
  IndicatorMode = new TEnumeratedTypeAttribute(am, "IndicatorMode", KelvoDynamicIndicatorModeTypeInfo());
  EnableKeySliders = new TBooleanAttribute(am, "EnableKeySliders");
  InvertDisplay = new TBooleanAttribute(am, "InvertDisplay");
  ShowClock = new TBooleanAttribute(am, "ShowClock");
  EnableScheduling = new TBooleanAttribute(am, "EnableScheduling");
  EnableDynamicLabels = new TBooleanAttribute(am, "EnableDynamicLabels");
  LCDMFirmwareVersion = new TStringAttribute(am, "LCDMFirmwareVersion");
  LCDMVocabularyVersion = new TStringAttribute(am, "LCDMVocabularyVersion");
  // The scene manager must exist by now, so this relies on the base constructor having run.
  GetSceneManager()->BucketMaximumSceneCommands->SetAsInteger(ViraSceneMaximumCommands);
}

// A model's destructor makes this call too, before this one runs, so BeforeDestruction has to bear
// being called more than once for an object.
TKelvoDynamicLabelInputUnit::~TKelvoDynamicLabelInputUnit() { BeforeDestruction(); }

// The four models convert to one another, as all derive from this class. A null unit gives false.
bool TKelvoDynamicLabelInputUnit::IsConvertableTo(TKELVOUnit* Unit) {
  return dynamic_cast<TKelvoDynamicLabelInputUnit*>(Unit) != nullptr;
}

bool TKelvoDynamicLabelInputUnit::IsSecondaryApplicationSupported() {
  return VersionStringCompare(GetFirmwareVersion(), "2.0.00") >= 0;
}

// Firmware from 1.4.11 up to but not including 2.0.00 has neither this feature nor the secondary
// application; 1.5.00 is such a case.
bool TKelvoDynamicLabelInputUnit::IsTriggerControlPrimaryApplicationSupported() {
  return VersionStringCompare(GetFirmwareVersion(), "1.4.11") < 0;
}

// For each key, finds the languages of its trigger level or group, then the flavour with the key's
// number, and adds a sachet for it. This is no pure read: it initialises languages and can add
// flavours to the level or group.
void TKelvoDynamicLabelInputUnit::ExtractDemSmokinFlavours(TLanguageType* LanguageType,
                                                           TGroupLanguageFlavourSachetCollection* Sachets) {
  for (int i = 0; i < InputKeys->GetCount(); ++i) {
    TInputKey* key = InputKeys->GetItem(i);
    TInputKeyExtensionVira* extension = ViraKeyExtension(key);
    TGroupLanguageCollection* languages = nullptr;
    std::string tagName;
    if (key->GetIsSceneInvokeKey()) {
      // A scene key without a trigger level leaves languages null and is passed over below.
      if (TLevel* level = extension->GetSceneTriggerLevel()) {
        level->InitialiseLanguages(true);
        languages = level->Languages;
        tagName = level->TagName->GetAsString();
      }
    } else {
      // A scene modify key labels the control group; a unit without one has
      // nothing to show on that key.
      TKelvoGroup* group = key->GetIsSceneModifyKey() ? GetControlAppGroup() : key->GetPrimaryQMXGroup();
      if (group) {
        group->InitialiseLanguages(true);
        languages = group->Languages;
        tagName = group->TagName->GetAsString();
      }
    }
    TGroupLanguage* language = languages ? languages->ItemByLanguageType(LanguageType) : nullptr;
    if (!language) continue;
    const int32_t number = extension->GetLabelFlavour();
    TGroupLanguageFlavour* flavour = language->Flavours->ItemByFlavour(number);
    // A flavour not there yet starts as a text label showing the tag name of the level or group;
    // an existing one keeps its label.
    if (!flavour) {
      flavour = language->Flavours->Add();
      flavour->SetFlavour(number);
      flavour->GetQMXTag()->SetTagType(ttText);
      flavour->GetQMXTag()->SetTagValue(tagName);
    }
    // A flavour gets one sachet however many keys share it. If keys 1 and 4 have the same group
    // and flavour 2, the sachet names key 1. Sachets the caller already had in the collection
    // count too.
    if (Sachets->ItemByGroupLanguageFlavour(flavour)) continue;
    TGroupLanguageFlavourSachet* sachet = Sachets->Add();
    sachet->SetFlavour(flavour);
    sachet->SetKelvoUnit(this);
    sachet->SetInputKey(key);
  }
}

// #Name turns the class name into text, so the unit's name keeps the leading T, as in "TPADBL5",
// while the factory's type names go without it.
#define KELVO_DYNAMIC_LABEL_MODEL(Name)                                                          \
  QVA_UNIT_CONSTRUCTOR(Name);                                                                    \
  QVA_REGISTER_CLASS(Name);                                                                      \
  Name::Name(TFlashWorkSpace* AWorkSpace) : TKelvoDynamicLabelInputUnit(AWorkSpace) { SetName(#Name); } \
  Name::~Name() { BeforeDestruction(); }

KELVO_DYNAMIC_LABEL_MODEL(TPADBL5)
KELVO_DYNAMIC_LABEL_MODEL(TPADML5)
KELVO_DYNAMIC_LABEL_MODEL(TPADDL4)
KELVO_DYNAMIC_LABEL_MODEL(TPADL5)

#undef KELVO_DYNAMIC_LABEL_MODEL

void RegisterDynamicLabelUnitTypes() {
  // A further model needs a line here, one with the macro above and one in
  // RegisterDynamicLabelAgents.
  TUnitTypeFactory& factory = UnitTypeFactory();
  factory.RegisterUnitType("PADBL5", TPADBL5::StaticClass(), "0", "9");
  factory.RegisterUnitType("PADML5", TPADML5::StaticClass(), "0", "9");
  factory.RegisterUnitType("PADDL4", TPADDL4::StaticClass(), "0", "9");
  factory.RegisterUnitType("PADL5", TPADL5::StaticClass(), "0", "9");
}
