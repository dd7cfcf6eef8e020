#include "QVA_TCoreKeyInputUnit.h"

#include <vector>

#include "QVA_Strings.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TLock.h"

QVA_REGISTER_CLASS(TCustomKeyInputUnit);
QVA_REGISTER_CLASS(TCoreKeyInputUnit);

namespace {
const bool DescriptionsRegistered = [] {
  RegisterEnumeratedValueDescriptions(KelvoInfraredBankTypeInfo(), {"Disabled", "Bank A", "Bank B", "Bank C"});
  RegisterEnumeratedValueDescriptions(IndicatorBrightnessLevelTypeInfo(),
                                      {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"});
  return true;
}();

// Firmware before this release has no learn settings.
const char* const LearnModeFirmware = "1.2.63";
}  // namespace

PTypeInfo KelvoInfraredBankTypeInfo() {
  static const TEnumTypeInfo info{"TKelvoInfraredBank", 0, {"irNone", "irBankA", "irBankB", "irBankC"}};
  return &info;
}

PTypeInfo IndicatorBrightnessSourceTypeInfo() {
  static const TEnumTypeInfo info{"TIndicatorBrightnessSource", 0, {"ibsAsLevel", "ibsExtraBlock", "ibsFirstBlock"}};
  return &info;
}

PTypeInfo IndicatorBrightnessLevelTypeInfo() {
  static const TEnumTypeInfo info{"TIndicatorBrightnessLevel",
                                  0,
                                  {"ibl_0Percent", "ibl_10Percent", "ibl_20Percent", "ibl_30Percent", "ibl_40Percent",
                                   "ibl_50Percent", "ibl_60Percent", "ibl_70Percent", "ibl_80Percent", "ibl_90Percent",
                                   "ibl_100Percent"}};
  return &info;
}

TKelvoInfraredBank IntegerToInfraredBank(int32_t Value) {
  switch (Value) {
    case 1:
      return irBankA;
    case 2:
      return irBankB;
    case 3:
      return irBankC;
    default:
      return irNone;
  }
}

int32_t InfraredBankToInteger(TKelvoInfraredBank Bank) {
  const int32_t ordinal = static_cast<int32_t>(Bank);
  if (ordinal < irNone || ordinal > irBankC) throw Exception("Invalid TKelvoInfraredBank value");
  return ordinal;
}

int32_t IndicatorBrightnessLevelToLevel(TIndicatorBrightnessLevel Level) {
  const int32_t n = static_cast<int32_t>(Level);
  QVAAssert(n >= 0 && n <= 10, "IndicatorBrightnessLevel : invalid range");
  const int32_t level = n * 10 * 255 / 100;
  return level < 4 ? 4 : level;
}

TIndicatorBrightnessLevel LevelToIndicatorBrightnessLevel(int32_t Level) {
  const int32_t n = (LevelToPercent(Level) + 5) / 10;
  QVAAssert(n >= 0 && n <= 10, "IndicatorBrightnessLevel : invalid range");
  return static_cast<TIndicatorBrightnessLevel>(n);
}

TIndicatorBrightnessLevel HalfByteToIndicatorBrightnessLevel(int32_t HalfByte) {
  QVAAssert(HalfByte >= 0 && HalfByte <= 15, "IndicatorBrightnessLevel : invalid range");
  // h x 100 / 15 to the nearest integer, then to the nearest ten.
  const int32_t percent = (HalfByte * 200 + 15) / 30;
  return static_cast<TIndicatorBrightnessLevel>((percent + 5) / 10);
}

int32_t IndicatorBrightnessLevelToHalfByte(TIndicatorBrightnessLevel Level) {
  const int32_t n = static_cast<int32_t>(Level);
  QVAAssert(n >= 0 && n <= 10, "IndicatorBrightnessLevel : invalid range");
  return n * 10 * 15 / 100;
}

// ---------------------------------------------------------------------------

TCustomKeyInputUnit::TCustomKeyInputUnit(TFlashWorkSpace* AWorkSpace) : TKelvoInputUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  Blocks = new TInputBlockCollection(GetCollectionManager(), "Blocks");
  DebounceTime = new TEnumeratedTypeAttribute(am, "DebounceTime", KelvoMSecSettingTypeInfo());
  LongPressTime = new TEnumeratedTypeAttribute(am, "LongPressTime", KelvoMSecSettingTypeInfo());
  EEPROMLevelStore = new TBooleanAttribute(am, "EEPROMLevelStore");
  RampRate1 = new TEnumeratedTypeAttribute(am, "RampRate1", KelvoRampRateTypeInfo());
  RampRate2 = new TEnumeratedTypeAttribute(am, "RampRate2", KelvoRampRateTypeInfo());
}

TCustomKeyInputUnit::~TCustomKeyInputUnit() { BeforeDestruction(); }

// The count is the concrete model's, known only once construction is complete.
void TCustomKeyInputUnit::CreateComplete() {
  TKelvoInputUnit::CreateComplete();
  SizeBlocks();
}

void TCustomKeyInputUnit::AfterLoad() {
  TKelvoInputUnit::AfterLoad();
  SizeBlocks();
}

void TCustomKeyInputUnit::SizeBlocks() {
  Blocks->SetSize(MaximumBlockCount());
  // Blocks read from framework XML were not made by the collection.
  for (int i = 0; i < Blocks->GetCount(); ++i) Blocks->GetItem(i)->SetCollection(Blocks);
}

// ---------------------------------------------------------------------------

TCoreKeyInputUnit::TCoreKeyInputUnit(TFlashWorkSpace* AWorkSpace) : TCustomKeyInputUnit(AWorkSpace) {
  SetName("TCoreKeyInputUnit");
  TAttributeManager* am = GetAttributeManager();
  InputKeys = new TInputKeyCollection(GetCollectionManager(), "InputKeys");
  InputKeys->SetBlockCollection(Blocks);
  InfraredBank = new TEnumeratedTypeAttribute(am, "InfraredBank", KelvoInfraredBankTypeInfo());
  IndicatorBrightnessSource =
      new TEnumeratedTypeAttribute(am, "IndicatorBrightnessSource", IndicatorBrightnessSourceTypeInfo());
  IndicatorBrightnessLevel =
      new TEnumeratedTypeAttribute(am, "IndicatorBrightnessLevel", IndicatorBrightnessLevelTypeInfo());
  IndicatorBrightnessGroup = new TObjectReferenceAttribute(am, "IndicatorBrightnessGroup");
  GroupAddressValuesBroadcast = new TBooleanAttribute(am, "GroupAddressValuesBroadcast");
  LightLevelIndex = new TIntegerAttribute(am, "LightLevelIndex");
}

TCoreKeyInputUnit::~TCoreKeyInputUnit() { BeforeDestruction(); }

void TCoreKeyInputUnit::CreateComplete() {
  TCustomKeyInputUnit::CreateComplete();
  SizeKeys();
  InputKeys->CreateAllExtensions();
  RefreshMacroFunctionOverrides();
}

void TCoreKeyInputUnit::AfterLoad() {
  TCustomKeyInputUnit::AfterLoad();
  InputKeys->SetBlockCollection(Blocks);
  for (int i = 0; i < InputKeys->GetCount(); ++i) InputKeys->GetItem(i)->SetKeyCollection(InputKeys);
  SizeKeys();
  InputKeys->CreateAllExtensions();
}

void TCoreKeyInputUnit::SizeKeys() {
  const int count = MaximumKeyCount();
  QVAAssert(count >= 0, ClassName() + " : the model defines no key count");
  InputKeys->SetCount(count);
}

bool TCoreKeyInputUnit::LearnModePropertiesEnabled() { return FirmwareVersionAtLeast(LearnModeFirmware); }

// As text 1.2.9 would sort after 1.2.63 and 1.10.0 before it.
bool TCoreKeyInputUnit::FirmwareVersionAtLeast(const std::string& Version) {
  return VersionStringCompare(GetFirmwareVersion(), Version) >= 0;
}

bool TCoreKeyInputUnit::IsInteractionGroup(int Address) { return Address >= 0 && Address <= 3; }

TKelvoInfraredBank TCoreKeyInputUnit::GetInfraredBank() {
  return IntegerToInfraredBank(InfraredBankToInteger(static_cast<TKelvoInfraredBank>(InfraredBank->AsInteger())));
}
void TCoreKeyInputUnit::SetInfraredBank(TKelvoInfraredBank Value) { InfraredBank->SetAsInteger(InfraredBankToInteger(Value)); }

TKelvoGroup* TCoreKeyInputUnit::GetIndicatorBrightnessGroup() {
  return dynamic_cast<TKelvoGroup*>(IndicatorBrightnessGroup->GetFlashObject());
}
void TCoreKeyInputUnit::SetIndicatorBrightnessGroup(TKelvoGroup* Value) { IndicatorBrightnessGroup->SetFlashObject(Value); }

uint8_t TCoreKeyInputUnit::GetIndicatorBrightnessAsByte() {
  switch (GetIndicatorBrightnessSource()) {
    case ibsFirstBlock:
      return 1;
    case ibsExtraBlock:
      return 0;
    default:
      return static_cast<uint8_t>(IndicatorBrightnessLevelToLevel(GetIndicatorBrightnessLevel()));
  }
}

void TCoreKeyInputUnit::SetIndicatorBrightnessAsByte(uint8_t Value) {
  if (Value == 0) {
    SetIndicatorBrightnessSource(ibsExtraBlock);
    SetIndicatorBrightnessLevel(ibl_0Percent);
  } else if (Value <= 3) {
    SetIndicatorBrightnessSource(ibsFirstBlock);
    SetIndicatorBrightnessLevel(ibl_0Percent);
  } else {
    SetIndicatorBrightnessSource(ibsAsLevel);
    SetIndicatorBrightnessLevel(LevelToIndicatorBrightnessLevel(Value));
  }
}

// ---------------------------------------------------------------------------
// Application cascade

void TCoreKeyInputUnit::ApplicationChanged() {
  TCustomKeyInputUnit::ApplicationChanged();
  if (GetIsLive() && GetApplicationObject()) RunApplicationCascade(false);
}

void TCoreKeyInputUnit::Application2Changed() {
  TCustomKeyInputUnit::Application2Changed();
  if (GetIsLive() && GetApplication2Object()) RunApplicationCascade(true);
}

void TCoreKeyInputUnit::ApplicationObjectRefresh() {
  if (GetApplicationObject())
    RunApplicationCascade(false);
  else
    RefreshApplicationTypesFromApplication(false);
}

void TCoreKeyInputUnit::Application2ObjectRefresh() {
  if (GetApplication2Object())
    RunApplicationCascade(true);
  else
    RefreshApplicationTypesFromApplication(true);
}

void TCoreKeyInputUnit::RunApplicationCascade(bool Secondary) {
  RefreshApplicationTypesFromApplication(Secondary);
  RefreshGroupsFromApplication(Secondary);
  RefreshMacroFunctionsFromApplication(Secondary);
  RefreshOtherApplicationFromApplication(Secondary);
}

void TCoreKeyInputUnit::RefreshApplicationTypesFromApplication(bool Secondary) {
  TKELVOApplication* application = ApplicationByType(Secondary);
  if (Secondary && (!application || application->GetAddressAsInteger() == 255)) {
    for (int i = 0; i < Blocks->GetCount(); ++i)
      if (Blocks->GetItem(i)->GetSecondaryApplication()) Blocks->GetItem(i)->SetSecondaryApplication(false);
    return;
  }
  for (int i = 0; i < Blocks->GetCount(); ++i)
    if (Blocks->GetItem(i)->GetSecondaryApplication() == Secondary) Blocks->GetItem(i)->SetApplicationFromUnit(application);
  for (int i = 0; i < InputKeys->GetCount(); ++i)
    if (InputKeys->GetItem(i)->ApplicationStateMatchesSecondaryApplication(Secondary, true))
      InputKeys->GetItem(i)->SetApplication(application);
  for (int i = 0; i < Blocks->GetCount(); ++i) Blocks->GetItem(i)->Changed();
  for (int i = 0; i < InputKeys->GetCount(); ++i) InputKeys->GetItem(i)->Changed();
}

void TCoreKeyInputUnit::RefreshGroupsFromApplication(bool Secondary) {
  TKELVOApplication* application = ApplicationByType(Secondary);
  if (!application) return;
  if (application->GetAddressAsInteger() == 255)
    RefreshPrimaryGroupsAsUnused(Secondary);
  else if (application->GetCanAddGroups())
    RefreshBlockGroupsFromApplication(Secondary);
  if (IndicatorBrightnessPropertyEnabled()) RefreshIndicatorGroupFromApplication(Secondary);
}

void TCoreKeyInputUnit::RefreshBlockGroupsFromApplication(bool Secondary) {
  struct TMove {
    TInputBlock* Block;
    TKELVOApplication* Application;
    int32_t Address;
  };
  std::vector<TMove> moves;
  bool missing = false;
  for (int i = 0; i < Blocks->GetCount(); ++i) {
    TInputBlock* block = Blocks->GetItem(i);
    if (block->GetSecondaryApplication() != Secondary) continue;
    TKELVOApplication* application = block->GetApplicationForBlock();
    // A block without an application has nowhere to move its group to.
    if (!application) continue;
    TKelvoGroup* group = block->GetGroup();
    const int32_t address = group ? group->GetAddressAsInteger() : 255;
    if (!application->Groups->FindGroupByAddress(address, false)) missing = true;
    moves.push_back({block, application, address});
  }
  const bool create = missing ? DecideCreateApplicationGroups() : true;
  for (const TMove& move : moves) {
    TLockScope<TInputBlock> guard(*move.Block);
    move.Block->SetGroup(move.Application->Groups->FindGroupByAddress(move.Address, create));
  }
  RefreshKeyPrimaryGroupsFromBlockGroups(Secondary);
}

void TCoreKeyInputUnit::RefreshKeyPrimaryGroupsFromBlockGroups(bool Secondary) {
  for (int i = 0; i < InputKeys->GetCount(); ++i)
    if (InputKeys->GetItem(i)->ApplicationStateMatchesSecondaryApplication(Secondary, false))
      InputKeys->GetItem(i)->PrimaryGroupRefresh();
}

void TCoreKeyInputUnit::RefreshPrimaryGroupsAsUnused(bool Secondary) {
  for (int i = 0; i < InputKeys->GetCount(); ++i) {
    TInputKey* key = InputKeys->GetItem(i);
    const TKeyApplicationState state = key->GetApplicationState();
    if (state == kaBoth) {
      std::vector<TInputBlock*> secondaryBlocks;
      for (int b = 0; b < key->GetBlocks()->GetCount(); ++b)
        if (key->GetBlocks()->GetItem(b)->GetSecondaryApplication()) secondaryBlocks.push_back(key->GetBlocks()->GetItem(b));
      TInputBlock* kept = key->FindBlockUsedByThisKey(true, kaBoth);
      for (TInputBlock* block : secondaryBlocks) {
        if (block == kept)
          block->SetSecondaryApplication(false);
        else
          key->RemoveBlock(block);
      }
    } else if ((state == kaPrimary && !Secondary) || (state == kaSecondary && Secondary)) {
      TKELVOApplication* application = key->GetApplicationForKey();
      BeginUpdate();
      try {
        key->SetAllowMultipleKeyBlocks(false);
        key->ClearBlocks();
        key->SetPrimaryGroup(application ? application->Groups->FindGroupByAddress(255, true) : nullptr);
      } catch (...) {
        EndUpdate();
        throw;
      }
      EndUpdate();
    }
  }
}

void TCoreKeyInputUnit::RefreshIndicatorGroupFromApplication(bool Secondary) {
  if (Secondary) return;
  TKELVOApplication* primary = GetApplicationObject();
  if (!primary) return;
  TKelvoGroup* current = GetIndicatorBrightnessGroup();
  const int32_t address = current ? current->GetAddressAsInteger() : 255;
  if (primary->GetAddressAsInteger() != 255) {
    TKelvoGroup* group = primary->Groups->FindGroupByAddress(address, false);
    SetIndicatorBrightnessGroup(group);
    if (group) return;
  }
  SetIndicatorBrightnessGroup(primary->Groups->FindGroupByAddress(255, true));
}

void TCoreKeyInputUnit::InputBlockGroupChanged(TInputBlock* /*Block*/) { RefreshIndicatorGroupFromBlockGroups(); }

void TCoreKeyInputUnit::RefreshIndicatorGroupFromBlockGroups() {
  TKelvoGroup* brightness = GetIndicatorBrightnessGroup();
  TKELVOApplication* primary = GetApplicationObject();
  if (!brightness || !primary) return;
  for (int i = 0; i < Blocks->GetCount(); ++i) {
    TInputBlock* block = Blocks->GetItem(i);
    if (!block->GetSecondaryApplication() && block->GetGroup() == brightness) {
      SetIndicatorBrightnessGroup(primary->Groups->FindGroupByAddress(255, true));
      return;
    }
  }
}

void TCoreKeyInputUnit::RefreshMacroFunctionsFromApplication(bool Secondary) {
  for (int i = 0; i < InputKeys->GetCount(); ++i) {
    TInputKey* key = InputKeys->GetItem(i);
    TKeyMacroFunctionTemplate* keyTemplate = key->GetMacroFunctionTemplate();
    if (!keyTemplate || !key->ApplicationStateMatchesSecondaryApplication(Secondary, true)) continue;
    TKELVOApplication* application = key->GetApplicationForKey();
    const int32_t address = application ? application->GetAddressAsInteger() : 0;
    if (!KeyMacroFunctionSubsetFactory().CheckKeyMacroFunctionSubset(MacroFunctionSubsetName(), address, keyTemplate))
      key->SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfUnused));
  }
}

void TCoreKeyInputUnit::RefreshOtherApplicationFromApplication(bool Secondary) {
  if (Secondary) return;
  TKELVOApplication* primary = GetApplicationObject();
  TKELVOApplication* secondary = GetApplication2Object();
  if (!primary || !secondary) return;
  if (primary->GetAddressAsInteger() != 255 || secondary->GetAddressAsInteger() == 255) return;
  if (TKelvoNetwork* network = GetNetwork()) SetApplication2Object(network->GetUnassignedApplication());
}

bool TCoreKeyInputUnit::GetKeyPairOffer(int32_t SourceNumber, int32_t TargetNumber, std::string& SourceFunction,
                                        std::string& PairFunction) {
  TInputKey* source = InputKeys->ItemByKeyNumber(SourceNumber);
  TInputKey* target = InputKeys->ItemByKeyNumber(TargetNumber);
  QVAAssert(source != nullptr && target != nullptr, "Cannot pair these keys");
  TKeyMacroFunctionTemplate* sourceTemplate = source->GetMacroFunctionTemplate();
  if (!sourceTemplate) return false;
  const TKeyMacroFunctionType pair = sourceTemplate->GetPairFunctionType();
  TKeyMacroFunctionTemplate* targetTemplate = target->GetMacroFunctionTemplate();
  if (pair == kfUnused || (targetTemplate && targetTemplate->GetFunctionType() == pair)) return false;
  TKeyMacroFunctionTemplate* pairTemplate = KeyMacroFunctionFactory().GetTemplate(pair);
  SourceFunction = sourceTemplate->GetDescription();
  PairFunction = pairTemplate ? pairTemplate->GetDescription() : std::string();
  return true;
}

void TCoreKeyInputUnit::PairKeyNumbers(int32_t SourceNumber, int32_t TargetNumber) {
  TInputKey* source = InputKeys->ItemByKeyNumber(SourceNumber);
  TInputKey* target = InputKeys->ItemByKeyNumber(TargetNumber);
  QVAAssert(source != nullptr && target != nullptr, "Cannot pair these keys");
  PairKeys(source, target);
}

bool TCoreKeyInputUnit::PairKeys(TInputKey* Source, TInputKey* Target) {
  QVAAssert(Source != nullptr && Target != nullptr, "PairKeys : both keys must be given");
  QVAAssert(InputKeys->IndexOf(Source) >= 0 && InputKeys->IndexOf(Target) >= 0,
            "PairKeys : both keys must belong to the unit");
  if (TKeyMacroFunctionTemplate* source = Source->GetMacroFunctionTemplate()) {
    TKeyMacroFunctionTemplate* pair = KeyMacroFunctionFactory().GetTemplate(source->GetPairFunctionType());
    if (pair && pair->GetFunctionType() != kfUnused) {
      Target->SetMacroFunctionTemplate(pair);
      Target->CopyBlocks(Source);
      Target->CopyIndicators(Source);
    }
  }
  return true;
}
