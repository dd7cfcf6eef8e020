/*
 * Keeps a block's group and application in step with its unit and keys. A change of group runs a
 * handler that has the keys using the block refresh their primary group and then tells the unit; a
 * change of the secondary flag derives the application again. Both paths reach the unit through
 * the collection, so a block without one stays passive.
 */
#include "QVA_TInputBlock.h"

#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TInputKey.h"
#include "QVA_TKELVOApplication.h"

QVA_REGISTER_CLASS(TInputBlock);
QVA_REGISTER_CLASS(TInputBlockCollection);

TInputBlock::TInputBlock(TFlashWorkSpace* AWorkSpace) : TKELVOObject(AWorkSpace) {
  SetName("InputBlock");
  TAttributeManager* am = GetAttributeManager();
  Group = new TObjectReferenceAttribute(am, "Group");
  Group->OnAttributeChange = [this](TObject*) { HandleGroupAfterChange(); };
  SecondaryApplication = new TBooleanAttribute(am, "SecondaryApplication");
  SecondaryApplication->OnAttributeChange = [this](TObject*) { HandleSecondaryAfterChange(); };
  Application = new TObjectReferenceAttribute(am, "Application");
}

// The handlers capture this, so they are detached here; a later change to either attribute must
// not call into a destroyed block.
TInputBlock::~TInputBlock() {
  BeforeDestruction();
  Group->OnAttributeChange = nullptr;
  SecondaryApplication->OnAttributeChange = nullptr;
}

TKelvoGroup* TInputBlock::GetGroup() { return dynamic_cast<TKelvoGroup*>(Group->GetFlashObject()); }
void TInputBlock::SetGroup(TKelvoGroup* Value) { Group->SetFlashObject(Value); }
void TInputBlock::SetApplication(TKELVOApplication* Value) { Application->SetFlashObject(Value); }

TKELVOApplication* TInputBlock::GetApplicationForBlock() {
  if (!Application->GetFlashObject()) RefreshBlockApplicationFromBlockSecondary();
  return dynamic_cast<TKELVOApplication*>(Application->GetFlashObject());
}

// A state of kaBoth falls to the default and accepts a block on either application.
bool TInputBlock::SecondaryApplicationMatchesApplicationState(TKeyApplicationState State) {
  switch (State) {
    case kaPrimary:
      return !GetSecondaryApplication();
    case kaSecondary:
      return GetSecondaryApplication();
    default:
      return true;
  }
}

TCustomKeyInputUnit* TInputBlock::GetOwnerUnit() { return FCollection ? FCollection->GetOwnerUnit() : nullptr; }

void TInputBlock::HandleGroupAfterChange() {
  TCustomKeyInputUnit* unit = GetOwnerUnit();
  // A unit is only found through FCollection, so the pointer needs no check of its own. Clearing
  // the group stops here too, and the keys are not refreshed.
  if (!unit || !unit->GetIsLive() || FCollection->GetUpdating() || !GetGroup()) return;
  // The lock holds back only the key refresh; the unit is still told of the new group.
  if (!Locked()) RefreshUnitKeysFromBlockGroup();
  if (auto* core = dynamic_cast<TCoreKeyInputUnit*>(unit)) core->InputBlockGroupChangedExternal(this);
}

void TInputBlock::RefreshUnitKeysFromBlockGroup() {
  auto* unit = dynamic_cast<TCoreKeyInputUnit*>(GetOwnerUnit());
  if (!unit) return;
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i) {
    TInputKey* key = unit->InputKeys->GetItem(i);
    if (key->HasBlock(this)) key->PrimaryGroupRefresh();
  }
}

void TInputBlock::HandleSecondaryAfterChange() { RefreshBlockApplicationFromBlockSecondary(); }

void TInputBlock::RefreshBlockApplicationFromBlockSecondary() {
  TCustomKeyInputUnit* unit = GetOwnerUnit();
  if (!unit) return;
  SetApplication(unit->ApplicationByType(GetSecondaryApplication()));
}

// ---------------------------------------------------------------------------

TCustomKeyInputUnit* TInputBlockCollection::GetOwnerUnit() { return dynamic_cast<TCustomKeyInputUnit*>(GetOwner()); }

TInputBlock* TInputBlockCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* block = NewFlash<TInputBlock>(owner ? owner->GetWorkSpace() : nullptr);
  // Set before the block is appended, so that its handlers can already find the unit.
  block->SetCollection(this);
  Append(block);
  Changed();
  return block;
}

TInputBlock* TInputBlockCollection::ItemByIndex(int Index) {
  return Index >= 0 && Index < GetCount() ? GetItem(Index) : nullptr;
}

TInputBlock* TInputBlockCollection::ItemByGroup(TKelvoGroup* Group) {
  if (!Group) return nullptr;
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetGroup() == Group) return GetItem(i);
  return nullptr;
}

void TInputBlockCollection::SetSize(int Size) {
  // With 8 blocks and a Size of 4, FSize becomes 4 while all 8 blocks stay.
  FSize = Size;
  while (GetCount() < Size) Add();
}
