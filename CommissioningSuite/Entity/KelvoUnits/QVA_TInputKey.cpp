/*
 * Holds the blocks a key works on and derives the key's primary group and application from them.
 * Each edit of the block list ends in BlocksChanged, which recomputes the primary group and then
 * notifies the unit. The application is worked out on first request and kept in its attribute. The
 * collection gives every key it adds the unit's blocks, so that a key can be matched with the
 * block at its own index.
 */
#include "QVA_TInputKey.h"

#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKeyMacroFunction.h"

QVA_REGISTER_CLASS(TInputKey);
QVA_REGISTER_CLASS(TInputKeyCollection);

PTypeInfo KeyApplicationStateTypeInfo() {
  static const TEnumTypeInfo info{"TKeyApplicationState", 0, {"kaPrimary", "kaSecondary", "kaBoth"}};
  return &info;
}

TInputKey::TInputKey(TFlashWorkSpace* AWorkSpace) : TKELVOObject(AWorkSpace) {
  SetName("InputKey");
  TAttributeManager* am = GetAttributeManager();
  MacroFunctionTemplate = new TObjectReferenceAttribute(am, "MacroFunctionTemplate");
  PrimaryGroup = new TObjectReferenceAttribute(am, "PrimaryGroup");
  BlockListNew = new TInputBlockReferenceCollection(GetCollectionManager(), "BlockListNew");
  ApplicationState = new TEnumeratedTypeAttribute(am, "ApplicationState", KeyApplicationStateTypeInfo());
  Application = new TObjectReferenceAttribute(am, "Application");
}

TInputKey::~TInputKey() { BeforeDestruction(); }

TKeyMacroFunctionTemplate* TInputKey::GetMacroFunctionTemplate() {
  return dynamic_cast<TKeyMacroFunctionTemplate*>(MacroFunctionTemplate->GetFlashObject());
}
void TInputKey::SetMacroFunctionTemplate(TKeyMacroFunctionTemplate* Value) { MacroFunctionTemplate->SetFlashObject(Value); }

TKelvoGroup* TInputKey::GetPrimaryGroup() { return dynamic_cast<TKelvoGroup*>(PrimaryGroup->GetFlashObject()); }

// Clearing the group also calls Changed on the attribute, even when no group was set before.
void TInputKey::SetPrimaryGroup(TKelvoGroup* Value) {
  PrimaryGroup->SetFlashObject(Value);
  if (!Value) PrimaryGroup->Changed();
}

TCoreKeyInputUnit* TInputKey::GetOwnerUnit() { return FKeyCollection ? FKeyCollection->GetOwnerUnit() : nullptr; }

// A stored application is returned without looking at the state again, so after a change of state
// the old one stays until SetApplication replaces or clears it.
TKELVOApplication* TInputKey::GetApplicationForKey() {
  auto* application = dynamic_cast<TKELVOApplication*>(Application->GetFlashObject());
  if (application) return application;
  TCoreKeyInputUnit* unit = GetOwnerUnit();
  if (!unit) return nullptr;
  switch (GetApplicationState()) {
    case kaSecondary:
      application = unit->GetApplication2Object();
      break;
    case kaBoth:
      // For kaBoth any block matches, so the key's linear block wins if the key uses it, otherwise
      // the first in its list. The unit's primary application is the fallback.
      if (TInputBlock* block = FindBlockUsedByThisKey(true, kaBoth)) application = block->GetApplicationForBlock();
      if (!application) application = unit->GetApplicationObject();
      break;
    default:
      application = unit->GetApplicationObject();
  }
  SetApplication(application);
  return application;
}

void TInputKey::SetApplication(TKELVOApplication* Value) { Application->SetFlashObject(Value); }

// A kaBoth key matches either value of Secondary, unless ExcludeBoth is set, when it matches
// neither.
bool TInputKey::ApplicationStateMatchesSecondaryApplication(bool Secondary, bool ExcludeBoth) {
  switch (GetApplicationState()) {
    case kaPrimary:
      return !Secondary;
    case kaSecondary:
      return Secondary;
    default:
      return !ExcludeBoth;
  }
}

bool TInputKey::HasBlock(TInputBlock* Block) { return Block && BlockListNew->IndexOf(Block) >= 0; }

void TInputKey::AddBlock(TInputBlock* Block) {
  if (!Block || HasBlock(Block)) return;
  BeginUpdate();
  BlockListNew->Append(Block);
  EndUpdate();
  // Called after EndUpdate, because BlocksChanged skips the primary group while the key is
  // updating.
  BlocksChanged();
}

void TInputKey::RemoveBlock(TInputBlock* Block) {
  if (!HasBlock(Block)) return;
  BeginUpdate();
  BlockListNew->Extract(Block);
  EndUpdate();
  BlocksChanged();
}

void TInputKey::ClearBlocks() {
  BeginUpdate();
  BlockListNew->Clear();
  EndUpdate();
  BlocksChanged();
}

// The blocks are replaced as a whole, in Other's order, with a single BlocksChanged at the end.
void TInputKey::CopyBlocks(TInputKey* Other) {
  BeginUpdate();
  BlockListNew->Clear();
  for (int i = 0; i < Other->BlockListNew->GetCount(); ++i) BlockListNew->Append(Other->BlockListNew->GetItem(i));
  EndUpdate();
  BlocksChanged();
}

// Inside a caller's own update the primary group is left alone, but the unit is still notified.
void TInputKey::BlocksChanged() {
  if (!GetUpdating()) RefreshPrimaryGroupFromBlockGroups();
  if (TCoreKeyInputUnit* unit = GetOwnerUnit()) unit->InputKeyBlocksChangedExternal(this);
}

// The linear block has the key's own index: the key at index 3 goes with the block at index 3.
// With only 3 blocks, ItemByIndex gives nullptr for it.
TInputBlock* TInputKey::CalcLinearBlock() {
  if (!FKeyCollection || !FBlockCollection) return nullptr;
  return FBlockCollection->ItemByIndex(FKeyCollection->IndexOf(this));
}

TInputBlock* TInputKey::FindBlockUsedByThisKey(bool LinearFirst, TKeyApplicationState State) {
  if (LinearFirst) {
    TInputBlock* linear = CalcLinearBlock();
    if (linear && HasBlock(linear) && linear->SecondaryApplicationMatchesApplicationState(State)) return linear;
  }
  for (int i = 0; i < BlockListNew->GetCount(); ++i) {
    TInputBlock* block = BlockListNew->GetItem(i);
    if (block->SecondaryApplicationMatchesApplicationState(State)) return block;
  }
  return nullptr;
}

// Only a single block determines the primary group; with no blocks, or with two or more, the key
// has none.
void TInputKey::RefreshPrimaryGroupFromBlockGroups() {
  FPrimaryGroupLock.Lock();
  try {
    if (BlockListNew->GetCount() == 1) {
      TInputBlock* block = BlockListNew->GetItem(0);
      // The check is skipped while the key has no block collection to compare with.
      QVAAssert(!FBlockCollection || FBlockCollection->IndexOf(block) >= 0,
                ClassName() + " : the primary block is not one of the unit's blocks");
      SetPrimaryGroup(block->GetGroup());
    } else {
      SetPrimaryGroup(nullptr);
      Changed();
    }
  } catch (...) {
    // The assertion or a change handler may throw, and the lock must not stay held after that.
    FPrimaryGroupLock.Unlock();
    throw;
  }
  FPrimaryGroupLock.Unlock();
}

// ---------------------------------------------------------------------------

TCoreKeyInputUnit* TInputKeyCollection::GetOwnerUnit() { return dynamic_cast<TCoreKeyInputUnit*>(GetOwner()); }

TInputKey* TInputKeyCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* key = NewFlash<TInputKey>(owner ? owner->GetWorkSpace() : nullptr);
  // Both links are set before the key is appended, so it can already find its blocks and its unit.
  key->SetBlockCollection(FBlockCollection);
  key->SetKeyCollection(this);
  Append(key);
  Changed();
  return key;
}

// Keys are added and deleted at the end, so the remaining ones keep their index and with it their
// linear block. Going from 8 to 6 deletes index 7, then 6.
void TInputKeyCollection::SetCount(int Count) {
  while (GetCount() < Count) Add();
  while (GetCount() > Count && GetCount() > 0) Delete(GetCount() - 1);
  QVAAssert(GetCount() == Count, "TInputKeyCollection : cannot hold " + std::to_string(Count) + " keys");
  if (TCoreKeyInputUnit* unit = GetOwnerUnit()) unit->RefreshMacroFunctionOverrides();
}

// Remembered for keys added later and passed on to those already present.
void TInputKeyCollection::SetBlockCollection(TInputBlockCollection* Value) {
  FBlockCollection = Value;
  for (int i = 0; i < GetCount(); ++i) GetItem(i)->SetBlockCollection(Value);
}
