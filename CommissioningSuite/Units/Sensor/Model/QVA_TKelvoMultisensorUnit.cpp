/*
 * Models the multisensor and keeps two helper collections in step with it: one bank switch for
 * each block and one occupancy record for each input key. CreateComplete and AfterLoad fill both
 * by position; from then on attribute handlers carry changes. A block's stored levels become lux
 * levels and lux edits go back to the block, while a key's function template and its occupancy
 * flags follow each other. Flags set on a key also forbid bank switching on its blocks. Update
 * scopes and the two Refreshing members keep these two-way links from echoing.
 */
#include "QVA_TKelvoMultisensorUnit.h"

#include <cmath>

#include "QVA_CaughtExceptions.h"
#include "QVA_KelvoConversions.h"
#include "QVA_Strings.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TKeyMicroFunction.h"

QVA_REGISTER_CLASS(TInputBlockBankSwitch);
QVA_REGISTER_CLASS(TInputBlockBankSwitchCollection);
QVA_REGISTER_CLASS(TInputKeyOccupancy);
QVA_REGISTER_CLASS(TInputKeyOccupancyCollection);
QVA_REGISTER_CLASS(TKelvoMultisensorUnit);

namespace {

// The agent chooses its ambient light query by this exact text, so it must equal the verb
// registered there.
const char* const UnitAmbientLightVerb = "UnitDETPILLGetAmbientLight";
// The broadcast block's timer while the unit broadcasts its light level.
constexpr int32_t BroadcastTimer = 30;
constexpr int32_t ManualOnTimer = 300;

TKeyMacroFunctionTemplate* TemplateOfType(TKeyMacroFunctionType Type) {
  return KeyMacroFunctionFactory().GetTemplate(Type);
}

// Gives -1 both for a missing key and for a key without a template, so callers can compare the
// result with a function type without testing for null first.
int32_t TemplateType(TInputKey* Key) {
  TKeyMacroFunctionTemplate* t = Key ? Key->GetMacroFunctionTemplate() : nullptr;
  return t ? static_cast<int32_t>(t->GetFunctionType()) : -1;
}

TKeyMicroFunction* MicroFunction(int32_t BusValue) { return KeyMicroFunctionFactory().GetKeyMicroFunction(BusValue); }

// The limit 3 suits the four potentiometer functions and indicator controls. For the infrared bank
// it admits the four real banks and leaves out irMBankNone, which comes after them.
template <class E>
E CheckedOrdinal(int32_t Value, const char* Text) {
  if (Value < 0 || Value > 3) throw Exception(Text);
  return static_cast<E>(Value);
}

// An item of the multisensor's collections, made in its owner's workspace.
template <class TItem, class TCollection>
TItem* AddItemOf(TCollection* Collection) {
  TCustomFlashObject* owner = Collection->GetOwner();
  auto* item = NewFlash<TItem>(owner ? owner->GetWorkSpace() : nullptr);
  // The cast gives null when the owner is missing or is not a multisensor. The unit's refresh
  // methods set the multisensor again before they attach a block or key.
  item->SetMultisensor(dynamic_cast<TKelvoMultisensorUnit*>(owner));
  Collection->Append(item);
  Collection->Changed();
  return item;
}

// Searches from the front and returns the first match, or null when there is none. A null Target
// is compared like any other, so it finds the first item whose getter returns null.
template <class TCollection, class TTarget, class TItem, class TValue>
TItem* FirstItemOn(TCollection* Collection, TTarget* Target, TValue* (TItem::*Get)()) {
  for (int i = 0; i < Collection->GetCount(); ++i)
    if ((Collection->GetItem(i)->*Get)() == Target) return Collection->GetItem(i);
  return nullptr;
}

// Ties go to the even neighbour, as the unit's tools round.
int32_t UnitRoundHalfEven(double Value) { return static_cast<int32_t>(std::nearbyint(Value)); }

}  // namespace

// The static is built on the first call, and later calls return the same address. The names are
// matched to values by position, here as in the three functions below, so their order must follow
// the enum.
PTypeInfo KelvoMultisensorInfraredBankTypeInfo() {
  static const TEnumTypeInfo info{"TKelvoMultisensorInfraredBank",
                                  0,
                                  {"irMBankAB", "irMBankCD", "irMBankEF", "irMBankGH", "irMBankNone"}};
  return &info;
}

PTypeInfo KelvoMultisensorPowerUpStateTypeInfo() {
  static const TEnumTypeInfo info{"TKelvoMultisensorPowerUpState", 0, {"pfDisabled", "pfEnabled", "pfRestore"}};
  return &info;
}

PTypeInfo KelvoPotentiometerFunctionTypeInfo() {
  static const TEnumTypeInfo info{
      "TKelvoPotentiometerFunction", 0, {"ptUnused", "ptLightThreshold", "ptBlockTimer", "ptPIRSensitivity"}};
  return &info;
}

PTypeInfo KelvoMultisensorIndicatorControlTypeInfo() {
  static const TEnumTypeInfo info{
      "TKelvoMultisensorIndicatorControl", 0, {"icNoneA", "icBlock1", "icPECell", "icNoneB"}};
  return &info;
}

// The static initialiser runs the lambda once for the whole process, however many units are
// constructed. Descriptions pair with the type's names by position; the first and last indicator
// controls deliberately read the same, "Fixed".
void RegisterMultisensorDescriptions() {
  static const bool registered = [] {
    RegisterEnumeratedValueDescriptions(KelvoMultisensorInfraredBankTypeInfo(),
                                        {"Bank AB", "Bank CD", "Bank EF", "Bank GH", "Disabled"});
    RegisterEnumeratedValueDescriptions(KelvoMultisensorPowerUpStateTypeInfo(), {"Disabled", "Enabled", "Restore"});
    RegisterEnumeratedValueDescriptions(
        KelvoPotentiometerFunctionTypeInfo(),
        {"Unused", "Light Level & Sunset Adjust", "Block Timer Adjust", "Occupancy Sensitivity Adjust"});
    RegisterEnumeratedValueDescriptions(KelvoMultisensorIndicatorControlTypeInfo(),
                                        {"Fixed", "Block 1 Level", "PE Cell Level", "Fixed"});
    return true;
  }();
  (void)registered;
}

// Throws for 4, so irMBankNone cannot be made from a number; the agent sets it from its DisableIR
// flag instead.
TKelvoMultisensorInfraredBank IntegerToMultisensorInfraredBank(int32_t Value) {
  return CheckedOrdinal<TKelvoMultisensorInfraredBank>(Value, "Invalid TKelvoMultisensorInfraredBank index");
}

// irMBankNone becomes 0, the same number as the first bank, so the result alone cannot be turned
// back; the caller has to store the disabled state separately. Values outside the enum throw.
int32_t MultisensorInfraredBankToInteger(TKelvoMultisensorInfraredBank Value) {
  const int32_t ordinal = static_cast<int32_t>(Value);
  if (ordinal == irMBankNone) return 0;
  if (ordinal < 0 || ordinal > irMBankNone) throw Exception("Invalid TKelvoMultisensorInfraredBank value");
  return ordinal;
}

TKelvoPotentiometerFunction IntegerToPotentiometerFunction(int32_t Value) {
  return CheckedOrdinal<TKelvoPotentiometerFunction>(Value, "Invalid TKelvoPotentiometerFunction index");
}

// Passes the value through the same range check as the opposite direction, so an enum variable
// holding a number outside 0 to 3 throws and is not written out.
int32_t PotentiometerFunctionToInteger(TKelvoPotentiometerFunction Value) {
  return static_cast<int32_t>(
      CheckedOrdinal<TKelvoPotentiometerFunction>(static_cast<int32_t>(Value), "Invalid TKelvoPotentiometerFunction value"));
}

TKelvoMultisensorIndicatorControl IntegerToMultisensorIndicatorControl(int32_t Value) {
  return CheckedOrdinal<TKelvoMultisensorIndicatorControl>(Value, "Invalid TKelvoMultisensorIndicatorControl index");
}

int32_t MultisensorIndicatorControlToInteger(TKelvoMultisensorIndicatorControl Value) {
  return static_cast<int32_t>(CheckedOrdinal<TKelvoMultisensorIndicatorControl>(
      static_cast<int32_t>(Value), "Invalid TKelvoMultisensorIndicatorControl value"));
}

// The formula comes from GetLuxFormula, which returns 3, 1 or 0; 0 takes the default branch.
// MultisensorLuxToByte has to keep the same cases, or a level would change each time it is read
// and stored.
int32_t MultisensorByteToLux(int32_t Formula, int32_t Byte) {
  switch (Formula) {
    case 3:
      return ByteToLux2550(Byte);
    case 1:
      return ByteToLux4717(Byte);
    default:
      return ByteToLux4080(Byte);
  }
}

int32_t MultisensorLuxToByte(int32_t Formula, int32_t Lux) {
  switch (Formula) {
    case 3:
      return Lux2550ToByte(Lux);
    case 1:
      return Lux4717ToByte(Lux);
    default:
      return Lux4080ToByte(Lux);
  }
}

// These three templates each correspond to one occupancy flag. kfUnused is not among them, so a
// key emptied of its function counts as having left the occupancy templates.
bool IsOccupancyTemplateType(int32_t FunctionType) {
  return FunctionType == kfPIRManualOn || FunctionType == kfPIRAutoOn || FunctionType == kfPIRSunset;
}

// ---------------------------------------------------------------------------

TInputBlockBankSwitch::TInputBlockBankSwitch(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("TInputBlockBankSwitch");
  TAttributeManager* am = GetAttributeManager();
  Block = new TObjectReferenceAttribute(am, "Block");
  SwitchAllowed = new TBooleanAttribute(am, "SwitchAllowed");
  SwitchActive = new TBooleanAttribute(am, "SwitchActive");
  EnableGroupOff = new TBooleanAttribute(am, "EnableGroupOff");
  LowLevelLux = new TIntegerAttribute(am, "LowLevelLux");
  HighLevelLux = new TIntegerAttribute(am, "HighLevelLux");
  // A new block reference moves the subscription first and then reads permission and lux levels
  // from the new block. The handlers below keep permission, active state and the two levels
  // consistent among themselves.
  Block->OnAttributeChange = [this](TObject*) {
    WatchBlock();
    HandleBlockChange();
  };
  SwitchAllowed->OnAttributeChange = [this](TObject*) { SwitchAllowedChanged(); };
  SwitchActive->OnAttributeChange = [this](TObject*) { SwitchActiveChanged(); };
  LowLevelLux->OnAttributeChange = [this](TObject*) { LowLevelLuxChanged(); };
  HighLevelLux->OnAttributeChange = [this](TObject*) { HighLevelLuxChanged(); };
}

TInputBlockBankSwitch::~TInputBlockBankSwitch() {
  // Set before anything is torn down, so that HandleBlockChange returns early if it is still
  // called. The subscription and the handlers capture this object and are dropped for the same
  // reason.
  FDestroying = true;
  FBlockWatch.reset();
  BeforeDestruction();
  Block->OnAttributeChange = nullptr;
  SwitchAllowed->OnAttributeChange = nullptr;
  SwitchActive->OnAttributeChange = nullptr;
  LowLevelLux->OnAttributeChange = nullptr;
  HighLevelLux->OnAttributeChange = nullptr;
}

TInputBlock* TInputBlockBankSwitch::GetBlock() { return dynamic_cast<TInputBlock*>(Block->GetFlashObject()); }

// WatchBlock may already have run through the attribute's handler. The second call then finds the
// same block under observation and returns.
void TInputBlockBankSwitch::SetBlock(TInputBlock* Value) {
  Block->SetFlashObject(Value);
  WatchBlock();
}

void TInputBlockBankSwitch::WatchBlock() {
  TInputBlock* block = GetBlock();
  // Keeps a subscription that already observes the right block. In other cases the old one is
  // dropped before the null test, so clearing the block also ends the observation.
  if (FBlockWatch && FBlockWatch->GetObservedObject() == block) return;
  FBlockWatch.reset();
  if (!block) return;
  FBlockWatch = std::make_unique<TFlashElementStateSubscriber>(
      block, true, [this](TObject*, TObject*, TMessageResult*, TClass Kind) {
        // The subscriber hears other kinds of message too; just a changed object leads to a
        // refresh.
        if (Kind == TObjectChangedMessage::StaticClass()) HandleBlockChange();
      });
}

// Without a unit the formula is 0, which converts on the 4080 scale.
int32_t TInputBlockBankSwitch::GetLuxFormula() { return FUnit ? FUnit->GetLuxFormula() : 0; }

void TInputBlockBankSwitch::HandleBlockChange() {
  TInputBlock* block = GetBlock();
  // Read now, so that the block's next change is announced again.
  if (block) block->ResolveChange();
  // ResolveChange stands above this test on purpose: a change ignored during an update or while an
  // object is not live still has to be read, or later changes would go unannounced.
  if (FDestroying || GetUpdating() || GetState() != fosLive || !block || block->GetState() != fosLive) return;
  RefreshSwitchAllowedFromBlock();
  RefreshLuxLevelsFromBlock();
}

// The block is occupied as soon as one key assigned to it has an occupancy flag set, and bank
// switching is then not allowed. The loop ends at the first such key.
void TInputBlockBankSwitch::RefreshSwitchAllowedFromBlock() {
  TInputBlock* block = GetBlock();
  if (!FUnit || !block) return;
  bool occupied = false;
  for (int i = 0; i < FUnit->OccupancyKeys->GetCount() && !occupied; ++i) {
    TInputKeyOccupancy* record = FUnit->OccupancyKeys->GetItem(i);
    TInputKey* key = record->GetInputKey();
    occupied = key && key->HasBlock(block) && record->AnyFlag();
  }
  // Writes only a real difference, so an unchanged permission does not set off the handlers.
  if (GetSwitchAllowed() != !occupied) SetSwitchAllowed(!occupied);
}

void TInputBlockBankSwitch::RefreshLuxLevelsFromBlock() {
  TInputBlock* block = GetBlock();
  if (!block) return;
  // Both levels are converted before either is set, because setting the high level can pull the
  // low one down through HighLevelLuxChanged. The low value computed here then puts it right
  // again.
  const int32_t formula = GetLuxFormula();
  const int32_t high = MultisensorByteToLux(formula, block->GetLightStoredLevel1());
  const int32_t low = MultisensorByteToLux(formula, block->GetLightStoredLevel2());
  // Stored level 1 is the high level and stored level 2 the low one. The comparisons keep equal
  // values from running the handlers, which would write the level back into the block.
  if (GetHighLevelLux() != high) SetHighLevelLux(high);
  if (GetLowLevelLux() != low) SetLowLevelLux(low);
}

// Losing the permission switches the bank off. Getting it back does not switch the bank on again.
void TInputBlockBankSwitch::SwitchAllowedChanged() {
  if (!GetSwitchAllowed() && GetSwitchActive()) SetSwitchActive(false);
}

// An active bank needs its low level at or below its high level. Activated with high 200 and low
// 300, it gets low 200; an inactive bank may hold the levels in any order.
void TInputBlockBankSwitch::SwitchActiveChanged() {
  if (GetSwitchActive() && GetHighLevelLux() < GetLowLevelLux()) SetLowLevelLux(GetHighLevelLux());
}

// The block's level is written inside an update of the switch and of the
// block, so the block's change does not come back to the switch.
void TInputBlockBankSwitch::StoreBlockLevel(void (TInputBlock::*Set)(int32_t), int32_t Lux) {
  // Without a block there is nowhere to store the level, and the lux value stays in the switch
  // alone.
  TInputBlock* block = GetBlock();
  if (!block) return;
  TUpdateScope own(this);
  TUpdateScope blockScope(block);
  (block->*Set)(MultisensorLuxToByte(GetLuxFormula(), Lux));
}

// Stores the level first and then restores the order of the pair by moving the other level. With
// low 300, lowering high to 200 sets low to 200 as well, and the low level's own handler stores
// that one in the block.
void TInputBlockBankSwitch::HighLevelLuxChanged() {
  StoreBlockLevel(&TInputBlock::SetLightStoredLevel1, GetHighLevelLux());
  if (GetSwitchActive() && GetHighLevelLux() < GetLowLevelLux()) SetLowLevelLux(GetHighLevelLux());
}

// Pushes the high level up when low passes it: with high 400, a low of 500 makes both 500. The two
// handlers do not keep calling each other, because equal levels fail both comparisons.
void TInputBlockBankSwitch::LowLevelLuxChanged() {
  StoreBlockLevel(&TInputBlock::SetLightStoredLevel2, GetLowLevelLux());
  if (GetSwitchActive() && GetLowLevelLux() > GetHighLevelLux()) SetHighLevelLux(GetLowLevelLux());
}

TInputBlockBankSwitch* TInputBlockBankSwitchCollection::Add() { return AddItemOf<TInputBlockBankSwitch>(this); }

TInputBlockBankSwitch* TInputBlockBankSwitchCollection::ItemByBlock(TInputBlock* Block) {
  return FirstItemOn(this, Block, &TInputBlockBankSwitch::GetBlock);
}

// ---------------------------------------------------------------------------

TInputKeyOccupancy::TInputKeyOccupancy(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("TInputKeyOccupancy");
  TAttributeManager* am = GetAttributeManager();
  InputKey = new TObjectReferenceAttribute(am, "InputKey");
  LightAndMovement = new TBooleanAttribute(am, "LightAndMovement");
  DarkAndMovement = new TBooleanAttribute(am, "DarkAndMovement");
  Sunset = new TBooleanAttribute(am, "Sunset");
  // One handler serves the three flags, so a change of several flags runs it for each flag that
  // changes.
  for (TBooleanAttribute* flag : {LightAndMovement, DarkAndMovement, Sunset})
    flag->OnAttributeChange = [this](TObject*) { EventFlagChanged(); };
}

TInputKeyOccupancy::~TInputKeyOccupancy() {
  // Stops the flag and template handlers from acting during teardown. The subscription goes before
  // the rest because it calls into this object.
  FDestroying = true;
  FTemplateWatch.reset();
  BeforeDestruction();
  for (TBooleanAttribute* flag : {LightAndMovement, DarkAndMovement, Sunset}) flag->OnAttributeChange = nullptr;
}

TInputKey* TInputKeyOccupancy::GetInputKey() { return dynamic_cast<TInputKey*>(InputKey->GetFlashObject()); }

void TInputKeyOccupancy::SetInputKey(TInputKey* Value) {
  InputKey->SetFlashObject(Value);
  // The old subscription is dropped even when the key is null, so a record without a key no longer
  // follows a template. What is watched is the key's template reference, not the key as a whole.
  FTemplateWatch.reset();
  if (!Value) return;
  // Read now, so that the template's next change is announced.
  Value->MacroFunctionTemplate->ResolveChange();
  FTemplateWatch = std::make_unique<TFlashElementStateSubscriber>(
      Value->MacroFunctionTemplate, true, [this](TObject*, TObject*, TMessageResult*, TClass Kind) {
        if (Kind == TObjectChangedMessage::StaticClass()) HandleMacroFunctionChange();
      });
}

bool TInputKeyOccupancy::IsCompatibleWithLightLevelBroadcast() {
  return !GetLightAndMovement() && !GetDarkAndMovement() && !GetSunset();
}

// The flags are set one after another, and the handler can see the states in between: going from
// dark to light has both set for a moment. RefreshMacroFunctionFromEventFlags leaves the template
// alone for such a mixture.
void TInputKeyOccupancy::SetFlags(bool Light, bool Dark, bool SunsetFlag) {
  SetLightAndMovement(Light);
  SetDarkAndMovement(Dark);
  SetSunset(SunsetFlag);
}

// At most one flag ends up set. A template outside the three occupancy types clears all of them,
// while a key that is missing or has no template leaves the flags as they are.
void TInputKeyOccupancy::RefreshEventFlagsFromMacroFunction() {
  const int32_t type = TemplateType(GetInputKey());
  if (type < 0) return;
  SetFlags(type == kfPIRManualOn, type == kfPIRAutoOn, type == kfPIRSunset);
}

// The direction from template to flags. It does nothing while RefreshingMacroFunction is set, as
// the flags are then the source of the template change. RefreshingEventFlags blocks the opposite
// direction in turn, and is reset on an exception as well, or the flags would stop driving the
// template for good.
void TInputKeyOccupancy::HandleMacroFunctionChange() {
  TInputKey* key = GetInputKey();
  if (key) key->MacroFunctionTemplate->ResolveChange();
  if (FDestroying || !FUnit || FUnit->GetState() != fosLive || RefreshingMacroFunction) return;
  RefreshingEventFlags = true;
  try {
    RefreshEventFlagsFromMacroFunctionSmart();
  } catch (...) {
    RefreshingEventFlags = false;
    throw;
  }
  RefreshingEventFlags = false;
}

void TInputKeyOccupancy::RefreshEventFlagsFromMacroFunctionSmart() {
  TInputKey* key = GetInputKey();
  if (!key) return;
  // A scene key is treated like a key with an occupancy template: its flags are taken over at
  // once, without a question, and its next departure counts as leaving occupancy.
  if (IsOccupancyTemplateType(TemplateType(key)) || key->GetIsSceneKey()) {
    TemplateWasOccupancy = true;
    RefreshEventFlagsFromMacroFunction();
    return;
  }
  // Asked once per departure from the occupancy templates; later changes
  // reuse the answer.
  if (TemplateWasOccupancy) {
    // Without a callback the answer is no, and the flags keep their values although the template
    // has changed.
    if (FUnit->OnDecisionMacroFunctionChangeOccupancy)
      FUnit->OnDecisionMacroFunctionChangeOccupancy(this, ClearOnNonOccupancy, TemplateWasOccupancy);
    else
      ClearOnNonOccupancy = false;
  }
  // The template is not an occupancy one at this point, so following it clears the three flags.
  // Resetting TemplateWasOccupancy afterwards is what keeps the question from being asked again at
  // the next change.
  if (ClearOnNonOccupancy) RefreshEventFlagsFromMacroFunction();
  TemplateWasOccupancy = false;
}

void TInputKeyOccupancy::EventFlagChanged() {
  if (FDestroying || !FUnit) return;
  // Starts as false, so flags drive the template only when a callback agrees. The blocks' bank
  // switches are updated at the end either way, even when the flags were set from the template.
  bool refresh = false;
  if (FUnit->OnDecisionOccupancyRefreshMacroFunction) FUnit->OnDecisionOccupancyRefreshMacroFunction(this, refresh);
  if (refresh && !RefreshingEventFlags) {
    RefreshingMacroFunction = true;
    try {
      RefreshMacroFunctionFromEventFlags();
    } catch (...) {
      RefreshingMacroFunction = false;
      throw;
    }
    RefreshingMacroFunction = false;
  }
  RefreshBlockBankSwitchFromEventFlags();
}

void TInputKeyOccupancy::RefreshMacroFunctionFromEventFlags() {
  TInputKey* key = GetInputKey();
  if (!key) return;
  // Light, dark and sunset become the bits 4, 2 and 1. Dark alone gives 2 and so the auto-on
  // template; no flag gives 0 and empties the key's function. Mixtures such as 6 have no template
  // of their own, so the key keeps the one it has.
  const int pattern = (GetLightAndMovement() ? 4 : 0) | (GetDarkAndMovement() ? 2 : 0) | (GetSunset() ? 1 : 0);
  TKeyMacroFunctionType type;
  switch (pattern) {
    case 4:
      type = kfPIRManualOn;
      break;
    case 2:
      type = kfPIRAutoOn;
      break;
    case 1:
      type = kfPIRSunset;
      break;
    case 0:
      type = kfUnused;
      break;
    default:
      return;
  }
  key->SetMacroFunctionTemplate(TemplateOfType(type));
  // The template now follows the flags, as if chosen from the list: leaving
  // an occupancy template given this way asks about the flags too.
  TemplateWasOccupancy = IsOccupancyTemplateType(type);
}

// Passes the flags on to the bank of each block the key is assigned to, and skips blocks that have
// no bank. The bank is switched off before its permission is withdrawn, so it is not left active
// without permission.
void TInputKeyOccupancy::RefreshBlockBankSwitchFromEventFlags() {
  TInputKey* key = GetInputKey();
  if (!key || !FUnit) return;
  const bool any = AnyFlag();
  TInputBlockReferenceCollection* blocks = key->GetBlocks();
  for (int i = 0; i < blocks->GetCount(); ++i) {
    TInputBlockBankSwitch* bank = FUnit->LightLevelBanks->ItemByBlock(blocks->GetItem(i));
    if (!bank) continue;
    if (any) bank->SetSwitchActive(false);
    bank->SetSwitchAllowed(!any);
  }
}

TInputKeyOccupancy* TInputKeyOccupancyCollection::Add() { return AddItemOf<TInputKeyOccupancy>(this); }

TInputKeyOccupancy* TInputKeyOccupancyCollection::ItemByInputKey(TInputKey* Key) {
  return FirstItemOn(this, Key, &TInputKeyOccupancy::GetInputKey);
}

// ---------------------------------------------------------------------------

TKelvoMultisensorUnit::TKelvoMultisensorUnit(TFlashWorkSpace* AWorkSpace) : TKelvoViraInputUnit(AWorkSpace) {
  SetName("TKelvoMultisensorUnit");
  // Called for each unit, but it registers just once.
  RegisterMultisensorDescriptions();
  TAttributeManager* am = GetAttributeManager();
  InfraredBankM = new TEnumeratedTypeAttribute(am, "InfraredBankM", KelvoMultisensorInfraredBankTypeInfo());
  InfraredKeyOffset = new TObjectReferenceAttribute(am, "InfraredKeyOffset");
  InfraredLightLevelActive = new TBooleanAttribute(am, "InfraredLightLevelActive");
  InfraredLightLevelKey = new TObjectReferenceAttribute(am, "InfraredLightLevelKey");
  InfraredOccupancyActive = new TBooleanAttribute(am, "InfraredOccupancyActive");
  InfraredOccupancyKey = new TObjectReferenceAttribute(am, "InfraredOccupancyKey");
  IndicatorControl = new TEnumeratedTypeAttribute(am, "IndicatorControl", KelvoMultisensorIndicatorControlTypeInfo());
  LightLevelTargetLux = new TIntegerAttribute(am, "LightLevelTargetLux");
  LightLevelMarginPerc = new TIntegerAttribute(am, "LightLevelMarginPerc");
  LightLevelScale = new TIntegerAttribute(am, "LightLevelScale");
  LightLevelAmbientLux = new TIntegerAttribute(am, "LightLevelAmbientLux");
  // Marks the value as not read yet, so that the zero of a fresh attribute is not taken for a
  // measurement. The two potentiometer readings start the same way.
  LightLevelAmbientLux->SetAsInteger(ReadingUnknown);
  LightLevelMaintActive = new TBooleanAttribute(am, "LightLevelMaintActive");
  LightLevelMaintBlock = new TObjectReferenceAttribute(am, "LightLevelMaintBlock");
  LightLevelMaintEnableGroup = new TObjectReferenceAttribute(am, "LightLevelMaintEnableGroup");
  LightLevelMaintEnableGroupOff = new TBooleanAttribute(am, "LightLevelMaintEnableGroupOff");
  LightLevelBroadcastActive = new TBooleanAttribute(am, "LightLevelBroadcastActive");
  LightLevelBroadcastBlock = new TObjectReferenceAttribute(am, "LightLevelBroadcastBlock");
  // Starts empty, like OccupancyKeys below; the refresh methods fill both once the blocks and keys
  // are there.
  LightLevelBanks = new TInputBlockBankSwitchCollection(GetCollectionManager(), "LightLevelBanks");
  OccupancyEnableGroup = new TObjectReferenceAttribute(am, "OccupancyEnableGroup");
  OccupancyEnableGroupOff = new TBooleanAttribute(am, "OccupancyEnableGroupOff");
  OccupancyManualOn = new TBooleanAttribute(am, "OccupancyManualOn");
  OccupancyKeys = new TInputKeyOccupancyCollection(GetCollectionManager(), "OccupancyKeys");
  PowerUpLightLevelState =
      new TEnumeratedTypeAttribute(am, "PowerUpLightLevelState", KelvoMultisensorPowerUpStateTypeInfo());
  PowerUpOccupancyState =
      new TEnumeratedTypeAttribute(am, "PowerUpOccupancyState", KelvoMultisensorPowerUpStateTypeInfo());
  PotentiometerAFunction = new TEnumeratedTypeAttribute(am, "PotentiometerAFunction", KelvoPotentiometerFunctionTypeInfo());
  PotentiometerABlock = new TObjectReferenceAttribute(am, "PotentiometerABlock");
  PotentiometerAReading = new TIntegerAttribute(am, "PotentiometerAReading");
  PotentiometerAReading->SetAsInteger(ReadingUnknown);
  PotentiometerBFunction = new TEnumeratedTypeAttribute(am, "PotentiometerBFunction", KelvoPotentiometerFunctionTypeInfo());
  PotentiometerBBlock = new TObjectReferenceAttribute(am, "PotentiometerBBlock");
  PotentiometerBReading = new TIntegerAttribute(am, "PotentiometerBReading");
  PotentiometerBReading->SetAsInteger(ReadingUnknown);
  CorridorLinkActive = new TBooleanAttribute(am, "CorridorLinkActive");
  CorridorLinkGroup = new TObjectReferenceAttribute(am, "CorridorLinkGroup");
  CorridorLinkCorridorBlock = new TObjectReferenceAttribute(am, "CorridorLinkCorridorBlock");
  CorridorLinkOfficeBlock = new TObjectReferenceAttribute(am, "CorridorLinkOfficeBlock");
  // Attached at the end, when the attributes that the shared handler reads have been created.
  // Switching the broadcast and choosing another block both redo the same full pass over the
  // blocks.
  LightLevelBroadcastActive->OnAttributeChange = [this](TObject*) { RefreshFromLightLevelBroadcast(); };
  LightLevelBroadcastBlock->OnAttributeChange = [this](TObject*) { RefreshFromLightLevelBroadcast(); };
}

TKelvoMultisensorUnit::~TKelvoMultisensorUnit() {
  // The handlers capture this unit, and the decision callbacks could lead back into it, so both
  // are cut here.
  BeforeDestruction();
  LightLevelBroadcastActive->OnAttributeChange = nullptr;
  LightLevelBroadcastBlock->OnAttributeChange = nullptr;
  OnDecisionMacroFunctionChangeOccupancy = nullptr;
  OnDecisionOccupancyRefreshMacroFunction = nullptr;
}

// The base class goes first because the two collections are sized and matched against Blocks and
// InputKeys.
void TKelvoMultisensorUnit::CreateComplete() {
  TKelvoViraInputUnit::CreateComplete();
  RefreshLightLevelBankCollection();
  RefreshOccupancyKeyCollection();
}

// A load can bring other blocks and keys, so banks and records are matched to them again. Calling
// the refreshes repeatedly adds nothing once the counts agree.
void TKelvoMultisensorUnit::AfterLoad() {
  TKelvoViraInputUnit::AfterLoad();
  RefreshLightLevelBankCollection();
  RefreshOccupancyKeyCollection();
}

// Uses the same firmware limit at which GetLuxFormula changes to 3.
bool TKelvoMultisensorUnit::IndicatorControlPropertyEnabled() {
  return VersionStringCompare(GetFirmwareVersion(), "1.9.03") >= 0;
}

// The newer limit has to be tested first, since a version that meets it also meets the older one.
// Firmware 1.8.01 itself gives 1, and anything below it gives 0.
int32_t TKelvoMultisensorUnit::GetLuxFormula() {
  const std::string firmware = GetFirmwareVersion();
  if (VersionStringCompare(firmware, "1.9.03") >= 0) return 3;
  if (VersionStringCompare(firmware, "1.8.01") >= 0) return 1;
  return 0;
}

int32_t TKelvoMultisensorUnit::GetLightLevelMarginAsLux() {
  // Multiplies before dividing, so no fraction is lost early: 500 lux at 10 percent gives 5000 /
  // 100 = 50. Ties go to the even number, so 25 lux at 10 percent is 2.5 and returns 2.
  const int32_t product = GetLightLevelTargetLux() * GetLightLevelMarginPerc();
  return UnitRoundHalfEven(product / 100.0);
}

// Returns null when the reference is empty or holds something other than a group, as do the two
// group getters below.
TKelvoGroup* TKelvoMultisensorUnit::GetLightLevelMaintEnableGroup() {
  return dynamic_cast<TKelvoGroup*>(LightLevelMaintEnableGroup->GetFlashObject());
}
void TKelvoMultisensorUnit::SetLightLevelMaintEnableGroup(TKelvoGroup* Value) {
  LightLevelMaintEnableGroup->SetFlashObject(Value);
}
TKelvoGroup* TKelvoMultisensorUnit::GetOccupancyEnableGroup() {
  return dynamic_cast<TKelvoGroup*>(OccupancyEnableGroup->GetFlashObject());
}
void TKelvoMultisensorUnit::SetOccupancyEnableGroup(TKelvoGroup* Value) { OccupancyEnableGroup->SetFlashObject(Value); }
TKelvoGroup* TKelvoMultisensorUnit::GetCorridorLinkGroup() {
  return dynamic_cast<TKelvoGroup*>(CorridorLinkGroup->GetFlashObject());
}
void TKelvoMultisensorUnit::SetCorridorLinkGroup(TKelvoGroup* Value) { CorridorLinkGroup->SetFlashObject(Value); }

void TKelvoMultisensorUnit::SetLightLevelAmbientLuxRefreshing(bool Value) {
  if (!Value) {
    FAmbientRefresh.SwitchOff();
    return;
  }
  // The marker is set before the refresh starts, so it cannot overwrite a reading that the refresh
  // brings. Switching off leaves the last value standing.
  SetLightLevelAmbientLux(ReadingAwaited);
  FAmbientRefresh.SwitchOn(this, UnitAmbientLightVerb);
}

void TKelvoMultisensorUnit::RefreshLightLevelBankCollection() {
  while (LightLevelBanks->GetCount() < Blocks->GetCount()) LightLevelBanks->Add();
  // Bank i belongs to block i, which the agent relies on when it loads and saves lists by
  // position. Banks are added but not removed here, so a surplus remains and the agent's size
  // check reports it.
  for (int i = 0; i < Blocks->GetCount(); ++i) {
    TInputBlockBankSwitch* bank = LightLevelBanks->GetItem(i);
    // Comes before SetBlock, because attaching a block reads the unit's lux formula and occupancy
    // records.
    bank->SetMultisensor(this);
    bank->SetBlock(Blocks->GetItem(i));
  }
}

// Same scheme as for the banks: record i follows key i, and surplus records are not removed. The
// unit is set first, since the record's handlers do nothing without one.
void TKelvoMultisensorUnit::RefreshOccupancyKeyCollection() {
  while (OccupancyKeys->GetCount() < InputKeys->GetCount()) OccupancyKeys->Add();
  for (int i = 0; i < InputKeys->GetCount(); ++i) {
    TInputKeyOccupancy* record = OccupancyKeys->GetItem(i);
    record->SetMultisensor(this);
    record->SetInputKey(InputKeys->GetItem(i));
  }
}

void TKelvoMultisensorUnit::RefreshMacroFunctionOverrides() {
  TKelvoViraInputUnit::RefreshMacroFunctionOverrides();
  // Set after the base class has run, so that its own refresh cannot replace the value.
  for (int i = 0; i < InputKeys->GetCount(); ++i) InputKeys->GetItem(i)->SetMacroFunctionDETPILLOverride(true);
}

// Lets keys 1 and 2 share block 2 just for the pairing of manual-on and auto-on. In other cases
// both permissions are withdrawn again, so this has to run after templates and blocks have been
// assigned. ItemByIndex counts from zero, hence index 1 for block 2.
void TKelvoMultisensorUnit::RefreshKeyBlockOverrides() {
  TInputKey* key1 = InputKeys->ItemByKeyNumber(1);
  TInputKey* key2 = InputKeys->ItemByKeyNumber(2);
  if (!key1 || !key2) return;
  TInputBlock* block2 = Blocks->ItemByIndex(1);
  const bool share = TemplateType(key1) == kfPIRManualOn && TemplateType(key2) == kfPIRAutoOn && block2 &&
                     key1->HasBlock(block2) && key2->HasBlock(block2);
  key1->SetAllowOtherKeysOnBlock(share);
  key2->SetAllowOtherKeysOnBlock(share);
}

void TKelvoMultisensorUnit::RefreshFromLightLevelBroadcast() {
  const bool active = GetLightLevelBroadcastActive();
  TInputBlock* broadcast = GetLightLevelBroadcastBlock();
  TKeyMicroFunction* start = MicroFunction(kmfSTART);
  for (int i = 0; i < Blocks->GetCount(); ++i) {
    TInputBlock* block = Blocks->GetItem(i);
    // Gives the start command to the broadcasting block and removes the override from the others
    // with null, so a former broadcast block loses it in the same pass.
    block->SetTimerExpiryCommandOverride(active && block == broadcast ? start : nullptr);
  }
  for (int i = 0; i < Blocks->GetCount(); ++i) {
    TInputBlock* block = Blocks->GetItem(i);
    if (active && block == broadcast) {
      // A broadcasting block needs a running timer, so 0 is replaced by 30 and remembered as the
      // cached value; a timer that is already set is kept. When the block stops broadcasting, the
      // 30 is replaced by the cached 0.
      if (block->GetTimer() == 0) {
        block->SetTimerCached(0);
        block->SetTimer(BroadcastTimer);
      }
    } else {
      if (block->GetTimer() == BroadcastTimer) block->SetTimer(block->GetTimerCached());
      block->SetTimerCached(0);
    }
  }
  // The broadcast block cannot also serve occupancy, so keys on it that have one of the three
  // occupancy templates are set to unused. Other templates on that block stay.
  if (!active || !broadcast) return;
  TKeyMacroFunctionTemplate* unused = KeyMacroFunctionFactory().ItemByFunctionType(kfUnused);
  for (int i = 0; i < InputKeys->GetCount(); ++i) {
    TInputKey* key = InputKeys->GetItem(i);
    if (key->HasBlock(broadcast) && IsOccupancyTemplateType(TemplateType(key))) key->SetMacroFunctionTemplate(unused);
  }
}

void TKelvoMultisensorUnit::InputKeyBlocksChanged(TInputKey* Key) {
  TKelvoViraInputUnit::InputKeyBlocksChanged(Key);
  // Before the unit is live the blocks are still being assigned, and the steps below would act on
  // an incomplete picture.
  if (GetState() != fosLive) return;
  // Flags are cleared on the broadcast block before a conflict is looked for, so an active
  // broadcast keeps its block where that already settles the matter. The changed key's own flags
  // are read from its template last.
  RefreshOccupancyKeysFromKeyBlocks();
  RefreshLightLevelBroadcastBlockFromKeyBlocks();
  if (TInputKeyOccupancy* record = OccupancyKeys->ItemByInputKey(Key)) record->RefreshEventFlagsFromMacroFunction();
}

// Applies only while the broadcast is active, and looks at the key's primary block, not at the
// others it may be assigned to.
void TKelvoMultisensorUnit::RefreshOccupancyKeysFromKeyBlocks() {
  if (!GetLightLevelBroadcastActive()) return;
  TInputBlock* broadcast = GetLightLevelBroadcastBlock();
  for (int i = 0; i < OccupancyKeys->GetCount(); ++i) {
    TInputKeyOccupancy* record = OccupancyKeys->GetItem(i);
    TInputKey* key = record->GetInputKey();
    if (key && key->GetPrimaryBlock() == broadcast) {
      record->SetLightAndMovement(false);
      record->SetDarkAndMovement(false);
      record->SetSunset(false);
    }
  }
}

// Moves the broadcast away from a block whose key reports occupancy. The new block is the primary
// block of the first key without flags: if key 1 has a flag on the broadcast block and key 2 is
// free on block 3, the broadcast goes to block 3. With no free key it stays where it is.
void TKelvoMultisensorUnit::RefreshLightLevelBroadcastBlockFromKeyBlocks() {
  TInputBlock* broadcast = GetLightLevelBroadcastBlock();
  bool conflict = false;
  TInputBlock* candidate = nullptr;
  for (int i = 0; i < InputKeys->GetCount(); ++i) {
    TInputKey* key = InputKeys->GetItem(i);
    TInputKeyOccupancy* record = OccupancyKeys->ItemByInputKey(key);
    TInputBlock* primary = key->GetPrimaryBlock();
    const bool occupied = record && record->AnyFlag();
    if (occupied && primary && primary == broadcast) conflict = true;
    if (!occupied && primary && !candidate) candidate = primary;
  }
  // Setting the block runs RefreshFromLightLevelBroadcast through its handler, which moves the
  // timer and the expiry override along.
  if (conflict && candidate) SetLightLevelBroadcastBlock(candidate);
}

// Sets up keys 1 to 3: manual-on and auto-on together on block 2, sunset on block 3. Keys, blocks
// or an indicator that the unit does not have are skipped.
void TKelvoMultisensorUnit::RefreshManualOnDefaults() {
  struct TDefault {
    int Key;
    int Block;
    TKeyMacroFunctionType Type;
  };
  for (const TDefault& d : {TDefault{1, 2, kfPIRManualOn}, TDefault{2, 2, kfPIRAutoOn}, TDefault{3, 3, kfPIRSunset}}) {
    TInputKey* key = InputKeys->ItemByKeyNumber(d.Key);
    if (!key) continue;
    // Old assignments go first, so each of these keys ends up on its default block alone.
    key->ClearBlocks();
    key->AddBlockByNumber(d.Block);
    key->SetMacroFunctionTemplate(TemplateOfType(d.Type));
  }
  // Needs the templates and blocks from the loop above; with the defaults in place keys 1 and 2
  // meet the condition for sharing block 2.
  RefreshKeyBlockOverrides();
  if (TInputKey* key1 = InputKeys->ItemByKeyNumber(1))
    if (TInputIndicator* indicator = key1->GetInputIndicator()) indicator->SetBlockNumber(2);
  // These are block numbers counted from one, so 2 and 3 become the indexes 1 and 2. Both blocks
  // get a timer of 300 and the off command when it runs out.
  for (int number : {2, 3}) {
    TInputBlock* block = Blocks->ItemByIndex(number - 1);
    if (!block) continue;
    block->SetTimer(ManualOnTimer);
    block->SetTimerExpiryCommand(MicroFunction(kmfOFFKEY));
  }
  // Records stand in key order, so positions 0, 1 and 2 match the templates given to keys 1, 2 and
  // 3. Records beyond them have their flags cleared, and each change also updates the bank
  // switches of the key's blocks.
  for (int i = 0; i < OccupancyKeys->GetCount(); ++i) {
    TInputKeyOccupancy* record = OccupancyKeys->GetItem(i);
    record->SetLightAndMovement(i == 0);
    record->SetDarkAndMovement(i == 1);
    record->SetSunset(i == 2);
  }
}
