/*
 * Holds the state of one input block, that is its group, light levels, timer and expiry commands,
 * and the collection that keeps a unit's blocks. Changes travel through attribute handlers: the
 * secondary flag selects the application, the application moves the group to the same address
 * there, and a new group refreshes the keys that use the block. A lock and a flag cut this chain
 * where a step is already being handled. The collection also turns one value per block into
 * separated text.
 */
#include "QVA_TInputBlock.h"

#include <functional>

#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TInputKey.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKeyMicroFunction.h"

QVA_REGISTER_CLASS(TInputBlock);
QVA_REGISTER_CLASS(TInputBlockCollection);

namespace {
// Ranges used here are 0 to 255 for one-byte values and 0 to 0xFFFF for two-byte timers.
TIntegerAttribute* RangedInteger(TAttributeManager* Manager, const std::string& Name, int32_t Max) {
  auto* attribute = new TIntegerAttribute(Manager, Name);
  attribute->SetMin(0);
  attribute->SetMax(Max);
  return attribute;
}

}  // namespace

TInputBlock::TInputBlock(TFlashWorkSpace* AWorkSpace) : TKELVOObject(AWorkSpace) {
  SetName("InputBlock");
  TAttributeManager* am = GetAttributeManager();
  LightLevel = RangedInteger(am, "LightLevel", 255);
  LightStoredLevel1 = RangedInteger(am, "LightStoredLevel1", 255);
  LightStoredLevel2 = RangedInteger(am, "LightStoredLevel2", 255);
  Group = new TObjectReferenceAttribute(am, "Group");
  Group->OnAttributeChange = [this](TObject*) { HandleGroupAfterChange(); };
  Timer = RangedInteger(am, "Timer", 0xFFFF);
  // The handler compares the timer with TimerMin, so Timer must not be given a value before
  // TimerMin is created below.
  Timer->OnAttributeChange = [this](TObject*) { HandleTimerAfterChange(); };
  TimerCached = RangedInteger(am, "TimerCached", 0xFFFF);
  TimerMin = RangedInteger(am, "TimerMin", 0xFFFF);
  TimerMin->OnAttributeChange = [this](TObject*) { HandleTimerMinAfterChange(); };
  TimerExpiryCommand = new TObjectReferenceAttribute(am, "TimerExpiryCommand");
  TimerExpiryCommandOverride = new TObjectReferenceAttribute(am, "TimerExpiryCommandOverride");
  SecondaryApplication = new TBooleanAttribute(am, "SecondaryApplication");
  SecondaryApplication->OnAttributeChange = [this](TObject*) { HandleSecondaryAfterChange(); };
  Application = new TObjectReferenceAttribute(am, "Application");
  Application->OnAttributeChange = [this](TObject*) { HandleApplicationForBlockAfterChange(); };
}

TInputBlock::~TInputBlock() {
  BeforeDestruction();
  // The handlers capture this block; they are detached so that no later change of these attributes
  // can call into it.
  Group->OnAttributeChange = nullptr;
  Timer->OnAttributeChange = nullptr;
  TimerMin->OnAttributeChange = nullptr;
  SecondaryApplication->OnAttributeChange = nullptr;
  Application->OnAttributeChange = nullptr;
}

// Numbers the block from 1 within its collection: the third block with a group shown as "Hall"
// gives "3 : Hall". Without a group the part after the colon is empty, and without a collection
// there is no number.
void TInputBlock::GetDefaultRepresentation(std::string& Text) {
  TKelvoGroup* group = GetGroup();
  const std::string groupText = group ? group->InternalGetDefaultRepresentation() : std::string();
  Text = FCollection ? IntToStr(FCollection->IndexOf(this) + 1) + " : " + groupText : groupText;
}

TKelvoGroup* TInputBlock::GetGroup() { return dynamic_cast<TKelvoGroup*>(Group->GetFlashObject()); }
void TInputBlock::SetGroup(TKelvoGroup* Value) { Group->SetFlashObject(Value); }

TKeyMicroFunction* TInputBlock::GetTimerExpiryCommand() {
  return dynamic_cast<TKeyMicroFunction*>(TimerExpiryCommand->GetFlashObject());
}
void TInputBlock::SetTimerExpiryCommand(TKeyMicroFunction* Value) { TimerExpiryCommand->SetFlashObject(Value); }
TKeyMicroFunction* TInputBlock::GetTimerExpiryCommandOverride() {
  return dynamic_cast<TKeyMicroFunction*>(TimerExpiryCommandOverride->GetFlashObject());
}
void TInputBlock::SetTimerExpiryCommandOverride(TKeyMicroFunction* Value) {
  TimerExpiryCommandOverride->SetFlashObject(Value);
}
// The override wins whenever it is set; GetAllTimerExpiryCommandAsString writes this result.
TKeyMicroFunction* TInputBlock::GetTimerExpiryCommandWritten() {
  TKeyMicroFunction* command = GetTimerExpiryCommandOverride();
  return command ? command : GetTimerExpiryCommand();
}

void TInputBlock::SetApplication(TKELVOApplication* Value) { Application->SetFlashObject(Value); }

// Sets the application without moving the block's group: the flag makes
// HandleApplicationForBlockAfterChange do nothing while the attribute changes. It is cleared on an
// exception as well, or later application changes would leave the group behind.
void TInputBlock::SetApplicationFromUnit(TKELVOApplication* Value) {
  FApplicationFromUnit = true;
  try {
    SetApplication(Value);
  } catch (...) {
    FApplicationFromUnit = false;
    throw;
  }
  FApplicationFromUnit = false;
}

TKELVOApplication* TInputBlock::GetApplicationForBlock() {
  // Filled on first use from the unit and the secondary flag. This goes through the normal setter,
  // so a mere read can also move the block's group to that application. Without an owner unit the
  // result stays null.
  if (!Application->GetFlashObject()) RefreshBlockApplicationFromBlockSecondary();
  return dynamic_cast<TKELVOApplication*>(Application->GetFlashObject());
}

bool TInputBlock::SecondaryApplicationMatchesApplicationState(TKeyApplicationState State) {
  switch (State) {
    case kaPrimary:
      return !GetSecondaryApplication();
    case kaSecondary:
      return GetSecondaryApplication();
    default:
      // States other than primary and secondary put no condition on the block.
      return true;
  }
}

TCustomKeyInputUnit* TInputBlock::GetOwnerUnit() { return FCollection ? FCollection->GetOwnerUnit() : nullptr; }

// Acts only for a live unit, outside a collection update and with a group set, so clearing the
// group refreshes no keys. While the block is locked the keys are skipped, but a core unit is
// still told of the change.
void TInputBlock::HandleGroupAfterChange() {
  TCustomKeyInputUnit* unit = GetOwnerUnit();
  if (!unit || !unit->GetIsLive() || FCollection->GetUpdating() || !GetGroup()) return;
  if (!Locked()) RefreshUnitKeysFromBlockGroup();
  if (auto* core = dynamic_cast<TCoreKeyInputUnit*>(unit)) core->InputBlockGroupChangedExternal(this);
}

void TInputBlock::RefreshUnitKeysFromBlockGroup() {
  auto* unit = dynamic_cast<TCoreKeyInputUnit*>(GetOwnerUnit());
  if (!unit) return;
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i) {
    TInputKey* key = unit->InputKeys->GetItem(i);
    // Only keys that use this block depend on its group.
    if (key->HasBlock(this)) key->PrimaryGroupRefresh();
  }
}

void TInputBlock::HandleTimerAfterChange() { ApplyTimerFloor(); }
void TInputBlock::HandleTimerMinAfterChange() { ApplyTimerFloor(); }

// Raises the timer to the minimum, never lowers it: with a minimum of 10, a timer of 4 becomes 10
// and one of 30 stays. SetTimer can bring control back here through the change handler, but the
// timer then equals the minimum and the second pass ends.
void TInputBlock::ApplyTimerFloor() {
  const int32_t minimum = GetTimerMin() & 0xFFFF;
  if ((GetTimer() & 0xFFFF) < minimum) SetTimer(minimum);
}

void TInputBlock::HandleSecondaryAfterChange() {
  // The application goes first, so that the keys are refreshed when the block already points to
  // the application that fits its flag.
  RefreshBlockApplicationFromBlockSecondary();
  RefreshKeysSecondaryFromBlockSecondary();
}

void TInputBlock::RefreshBlockApplicationFromBlockSecondary() {
  TCustomKeyInputUnit* unit = GetOwnerUnit();
  if (!unit) return;
  SetApplication(unit->ApplicationByType(GetSecondaryApplication()));
}

void TInputBlock::RefreshKeysSecondaryFromBlockSecondary() {
  auto* unit = dynamic_cast<TCoreKeyInputUnit*>(GetOwnerUnit());
  if (!unit) return;
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i) {
    TInputKey* key = unit->InputKeys->GetItem(i);
    // A key in the middle of its own update is passed over, so that the block does not change it
    // from outside meanwhile.
    if (key->GetUpdating()) continue;
    TUpdateScope bracket(this);
    key->RefreshKeySecondaryFromBlockSecondary();
  }
}

void TInputBlock::HandleApplicationForBlockAfterChange() {
  if (!FApplicationFromUnit) RefreshBlockGroupFromBlockApplication();
}

// Finds the group with the same address in the block's new application; a block without a group
// looks for address 255. Without an application the group is left as it is.
void TInputBlock::RefreshBlockGroupFromBlockApplication() {
  auto* application = dynamic_cast<TKELVOApplication*>(Application->GetFlashObject());
  if (!application) return;
  TKelvoGroup* group = GetGroup();
  const int32_t address = group ? group->GetAddressAsInteger() : 255;
  // A missing group is created unless the unit's decision handler says otherwise; with no handler,
  // or no owner unit, creation goes ahead.
  bool create = true;
  if (!application->Groups->FindGroupByAddress(address, false)) {
    TCustomKeyInputUnit* unit = GetOwnerUnit();
    if (unit && unit->OnUnitDecisionCreateApplicationGroups) unit->OnUnitDecisionCreateApplicationGroups(unit, create);
  }
  // SetGroup triggers HandleGroupAfterChange; the lock keeps it from refreshing the keys during
  // this move.
  TLockScope<TInputBlock> lock(*this);
  SetGroup(application->Groups->FindGroupByAddress(address, create));
}

// ---------------------------------------------------------------------------

TCustomKeyInputUnit* TInputBlockCollection::GetOwnerUnit() { return dynamic_cast<TCustomKeyInputUnit*>(GetOwner()); }

TInputBlock* TInputBlockCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* block = NewFlash<TInputBlock>(owner ? owner->GetWorkSpace() : nullptr);
  // The block learns its collection before it is appended, because it reaches its owner unit only
  // through the collection.
  block->SetCollection(this);
  Append(block);
  Changed();
  return block;
}

TInputBlock* TInputBlockCollection::ItemByIndex(int Index) {
  return Index >= 0 && Index < GetCount() ? GetItem(Index) : nullptr;
}

// Compares objects, not addresses, so a group with the same address in another application does
// not match. The first matching block wins, and a null group finds nothing, even if some block has
// no group.
TInputBlock* TInputBlockCollection::ItemByGroup(TKelvoGroup* Group) {
  if (!Group) return nullptr;
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetGroup() == Group) return GetItem(i);
  return nullptr;
}

// Only grows the collection: with a smaller size the surplus blocks stay, so the recorded size can
// be below the number of blocks.
void TInputBlockCollection::SetSize(int Size) {
  FSize = Size;
  while (GetCount() < Size) Add();
}

// Exchanges the contents while both blocks keep their places in the collection. TimerMin is not
// exchanged, and the application is not copied either, as it follows from the secondary flag.
bool TInputBlockCollection::SwapBlockData(TInputBlock* A, TInputBlock* B) {
  if (!A || !B || A == B) return false;
  struct TData {
    bool Secondary;
    TKelvoGroup* Group;
    int32_t Level, Stored1, Stored2, Timer, TimerCached;
    TKeyMicroFunction* Expiry;
    TKeyMicroFunction* ExpiryOverride;
  };
  auto read = [](TInputBlock* Block) {
    return TData{Block->GetSecondaryApplication(), Block->GetGroup(),      Block->GetLightLevel(),
                 Block->GetLightStoredLevel1(),    Block->GetLightStoredLevel2(), Block->GetTimer(),
                 Block->GetTimerCached(),          Block->GetTimerExpiryCommand(),
                 Block->GetTimerExpiryCommandOverride()};
  };
  auto write = [](TInputBlock* Block, const TData& Data) {
    TUpdateScope bracket(Block);
    // The flag goes before the group, because its change handler can move the current group to
    // another application; the group written next then has the last word.
    Block->SetSecondaryApplication(Data.Secondary);
    Block->SetGroup(Data.Group);
    Block->SetLightLevel(Data.Level);
    Block->SetLightStoredLevel1(Data.Stored1);
    Block->SetLightStoredLevel2(Data.Stored2);
    Block->SetTimer(Data.Timer);
    Block->SetTimerCached(Data.TimerCached);
    Block->SetTimerExpiryCommand(Data.Expiry);
    Block->SetTimerExpiryCommandOverride(Data.ExpiryOverride);
  };
  // Both blocks are read before either is written, otherwise the second write would copy back
  // values the first had just replaced.
  const TData a = read(A);
  const TData b = read(B);
  write(A, b);
  write(B, a);
  return false;
}

namespace {
// The separator follows the last value too, so values 1 and 2 with a comma give "1,2,". An empty
// collection gives empty text.
std::string JoinBlocks(TInputBlockCollection* Blocks, const std::string& Separator,
                       const std::function<std::string(TInputBlock*)>& Value) {
  std::string text;
  for (int i = 0; i < Blocks->GetCount(); ++i) text += Value(Blocks->GetItem(i)) + Separator;
  return text;
}
}  // namespace

std::string TInputBlockCollection::GetAllGroupsAsString(const std::string& Separator) {
  return JoinBlocks(this, Separator, [](TInputBlock* Block) {
    TKelvoGroup* group = Block->GetGroup();
    // A block without a group is written as address 255, so positions in the text still match
    // block positions.
    return group ? group->AsDecimalAddress() : ByteToKelvoStr(255);
  });
}

std::string TInputBlockCollection::GetAllLightLevelAsString(const std::string& Separator) {
  return JoinBlocks(this, Separator, [](TInputBlock* Block) { return ByteToKelvoStr(Block->GetLightLevel()); });
}

std::string TInputBlockCollection::GetAllLightStoredLevel1AsString(const std::string& Separator) {
  return JoinBlocks(this, Separator, [](TInputBlock* Block) { return ByteToKelvoStr(Block->GetLightStoredLevel1()); });
}

std::string TInputBlockCollection::GetAllLightStoredLevel2AsString(const std::string& Separator) {
  return JoinBlocks(this, Separator, [](TInputBlock* Block) { return ByteToKelvoStr(Block->GetLightStoredLevel2()); });
}

std::string TInputBlockCollection::GetAllTimerHighByteAsString(const std::string& Separator) {
  // A timer of 300 gives 1 here, since 300 is 1 * 256 + 44.
  return JoinBlocks(this, Separator, [](TInputBlock* Block) { return ByteToKelvoStr(Block->GetTimer() >> 8); });
}

std::string TInputBlockCollection::GetAllTimerLowByteAsString(const std::string& Separator) {
  // Passes the whole timer, so the result relies on ByteToKelvoStr keeping just the low eight
  // bits, 44 for a timer of 300.
  return JoinBlocks(this, Separator, [](TInputBlock* Block) { return ByteToKelvoStr(Block->GetTimer()); });
}

std::string TInputBlockCollection::GetAllTimerExpiryCommandAsString(const std::string& Separator) {
  return JoinBlocks(this, Separator, [](TInputBlock* Block) {
    TKeyMicroFunction* command = Block->GetTimerExpiryCommandWritten();
    // A block with neither an override nor a normal expiry command is written as kmfIDLE.
    return ByteToKelvoStr(command ? command->GetKelvoValue() : kmfIDLE);
  });
}
