/*
 * Keeps a key's function, blocks, primary group and application in step with one another. Change
 * handlers carry the data both ways: a new template rewrites the macro function and a new micro
 * function looks up the template again; a new primary group picks a block and a changed block list
 * derives the group again. A lock held while one side writes the other stops the change from
 * running back. Blocks belong to the unit's collection, and the key collection tells which of them
 * other keys share. That collection also creates, sizes and numbers the keys.
 */
#include "QVA_TInputKey.h"

#include <vector>

#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoViraInputUnit.h"
#include "QVA_TKeyMacroFunction.h"

QVA_REGISTER_CLASS(TInputKey);
QVA_REGISTER_CLASS(TInputKeyCollection);

namespace {
// A null group is not an unused one: callers that need a real group test for null as well.
bool IsUnusedGroup(TKelvoGroup* Group) { return Group && Group->GetAddressAsInteger() == 255; }
}  // namespace

PTypeInfo KeyApplicationStateTypeInfo() {
  static const TEnumTypeInfo info{"TKeyApplicationState", 0, {"kaPrimary", "kaSecondary", "kaBoth"}};
  return &info;
}

// FMacroFunction stays null until CreateComplete has run, so a template or micro function must not
// be set before then. The getters below allow for the gap; the setters do not.
TInputKey::TInputKey(TFlashWorkSpace* AWorkSpace) : TKELVOObject(AWorkSpace) {
  SetName("InputKey");
  TAttributeManager* am = GetAttributeManager();
  MacroFunctionTemplate = new TObjectReferenceAttribute(am, "MacroFunctionTemplate");
  MacroFunctionTemplate->OnAttributeChange = [this](TObject*) { HandleMacroFunctionTemplateAfterChangeEvent(); };
  MacroFunction = new TObjectReferenceAttribute(am, "MacroFunction");
  PrimaryGroup = new TObjectReferenceAttribute(am, "PrimaryGroup");
  PrimaryGroup->OnAttributeChange = [this](TObject*) { HandlePrimaryGroupAfterChangeEvent(); };
  ExtensionVira = new TObjectAttribute(am, "ExtensionVira");
  InputIndicator = new TObjectAttribute(am, "InputIndicator");
  BlockListNew = new TInputBlockReferenceCollection(GetCollectionManager(), "BlockListNew");
  BlockListNew->OnCollectionChange = [this](TObject*) { HandleBlockListNewChange(); };
  ApplicationState = new TEnumeratedTypeAttribute(am, "ApplicationState", KeyApplicationStateTypeInfo());
  ApplicationState->OnAttributeChange = [this](TObject*) { HandleApplicationStateAfterChange(); };
  Application = new TObjectReferenceAttribute(am, "Application");
}

// The macro function and the indicator live in the key's workspace, known
// for certain only once construction is complete.
void TInputKey::CreateComplete() {
  TKELVOObject::CreateComplete();
  FMacroFunction = NewFlash<TKeyMacroFunction>(GetWorkSpace());
  MacroFunction->SetFlashObject(FMacroFunction);
  auto* indicator = NewFlash<TInputIndicator>(GetWorkSpace());
  // The indicator asks its owner whether extensions are enabled, and without an owner the answer
  // is no.
  indicator->SetOwnerKey(this);
  InputIndicator->SetFlashObject(indicator);
}

TInputKey::~TInputKey() {
  BeforeDestruction();
  // The handlers capture this key and lead on to its unit, blocks and paired keys, so they are cut
  // before anything is torn down.
  MacroFunctionTemplate->OnAttributeChange = nullptr;
  PrimaryGroup->OnAttributeChange = nullptr;
  BlockListNew->OnCollectionChange = nullptr;
  ApplicationState->OnAttributeChange = nullptr;
  DestroyExtensions();
  InputIndicator->SetFlashObject(nullptr);
  // The attribute only refers to the macro function; the key frees it itself, and clears the
  // reference first so that it never points at a freed object.
  if (FMacroFunction) {
    MacroFunction->SetFlashObject(nullptr);
    FMacroFunction->Free();
    FMacroFunction = nullptr;
  }
}

void TInputKey::GetDefaultRepresentation(std::string& Text) {
  if (!FKeyCollection) {
    TKELVOObject::GetDefaultRepresentation(Text);
    return;
  }
  // The third key of the collection reads "3 : " followed by its macro function's description.
  Text = IntToStr(FKeyCollection->IndexOf(this) + 1) + " : " + (FMacroFunction ? FMacroFunction->GetDescription() : "");
}

TCoreKeyInputUnit* TInputKey::GetOwnerUnit() { return FKeyCollection ? FKeyCollection->GetOwnerUnit() : nullptr; }

// ---------------------------------------------------------------------------
// Template, macro function and micro functions

TKeyMacroFunctionTemplate* TInputKey::GetMacroFunctionTemplate() {
  return dynamic_cast<TKeyMacroFunctionTemplate*>(MacroFunctionTemplate->GetFlashObject());
}
void TInputKey::SetMacroFunctionTemplate(TKeyMacroFunctionTemplate* Value) { MacroFunctionTemplate->SetFlashObject(Value); }

TKeyMicroFunctionGroup* TInputKey::GetMicroFunctionGroup() {
  return FMacroFunction ? FMacroFunction->GetMicroFunctionGroup() : nullptr;
}

TKeyMicroFunction* TInputKey::GetMicroFunction(TKeyPressStage Stage) {
  return FMacroFunction ? FMacroFunction->GetMicroFunctionByStage(Stage) : nullptr;
}

TKeyMicroFunctionType TInputKey::GetMicroFunctionType(TKeyPressStage Stage) {
  TKeyMicroFunction* micro = GetMicroFunction(Stage);
  return micro ? micro->GetFunctionType() : kmfIDLE;
}

// A stage without a micro function is written as idle rather than left out, so the collection's
// text keeps one value per key and positions still match key numbers.
std::string TInputKey::GetMicroFunctionAsHexString(TKeyPressStage Stage) {
  TKeyMicroFunction* micro = GetMicroFunction(Stage);
  return ByteToKelvoStr(micro ? micro->GetKelvoValue() : int32_t(kmfIDLE));
}

// Outside a load, each new micro function derives the template at once, unless the macro function
// is in the middle of an update. Under FMicroFunctionLock nothing is derived; MacroFunctionRefresh
// does it in one go when all stages are in.
void TInputKey::SetMicroFunction(TKeyPressStage Stage, TKeyMicroFunction* Value) {
  if (FMicroFunctionLock.Locked()) {
    // A loader sets all four stages; a half-set quadruple is no template.
    FMacroFunction->Lock();
    try {
      FMacroFunction->SetMicroFunctionByStage(Stage, Value);
    } catch (...) {
      FMacroFunction->Unlock();
      throw;
    }
    FMacroFunction->Unlock();
    return;
  }
  FMacroFunction->SetMicroFunctionByStage(Stage, Value);
  if (!FMacroFunction->GetUpdating()) RefreshTemplateFromMacroFunction();
}

void TInputKey::SetMicroFunctionGroup(TKeyMicroFunctionGroup* Group) {
  if (Group) FMacroFunction->SetMicroFunctionGroupType(Group->GetGroupType());
}

void TInputKey::MacroFunctionRefresh() {
  FMacroFunction->RefreshMacroFunction();
  RefreshTemplateFromMacroFunction();
}

bool TInputKey::GetIsSceneKey() { return GetIsSceneInvokeKey() || GetIsSceneModifyKey(); }

bool TInputKey::GetIsSceneInvokeKey() {
  TKeyMacroFunctionTemplate* keyTemplate = GetMacroFunctionTemplate();
  return keyTemplate && keyTemplate->GetFunctionType() == kfScene;
}

bool TInputKey::GetIsSceneModifyKey() {
  TKeyMacroFunctionTemplate* keyTemplate = GetMacroFunctionTemplate();
  return keyTemplate && keyTemplate->GetFunctionType() == kfSceneModify;
}

void TInputKey::SetMacroFunctionDETPILLOverride(bool Value) { FMacroFunction->DETPILLOverride = Value; }
void TInputKey::SetMacroFunctionDETPIROverride(bool Value) { FMacroFunction->DETPIROverride = Value; }
void TInputKey::SetMacroFunctionAUXOverride(bool Value) { FMacroFunction->AUXOverride = Value; }

// Brings the rest of the key in line with its new template. Blocks come first, because a scene has
// to settle on its linear block, then the commands, the range extension and the paired keys. A
// null template stops here and leaves the commands as they were.
void TInputKey::HandleMacroFunctionTemplateAfterChangeEvent() {
  TKeyMacroFunctionTemplate* keyTemplate = GetMacroFunctionTemplate();
  // A timer key with no time would switch off at once.
  if (keyTemplate && keyTemplate->GetFunctionType() == kfTimer) {
    TInputBlock* block = GetPrimaryBlock();
    // Only a time of zero is replaced; a time already set on the block stays.
    if (block && block->GetTimer() == 0) block->SetTimer(300);
  }
  if (!keyTemplate) return;
  RefreshBlocksFromTemplate();
  // The lock is held when the template was itself derived from the macro function; assigning it
  // back would overwrite the micro functions just set.
  if (!FTemplateLock.Locked()) RefreshMacroFunctionFromTemplate();
  RefreshSceneRampMacroFunctionFromTemplate();
  RefreshQMXFlavourFromTemplate();
  RefreshPairKeys();
}

namespace {

// The key's range extension; none on a unit of a range without one.
TInputKeyExtensionVira* ViraExtensionOf(TInputKey* Key) {
  return Key->GetExtensionViraPropertyEnabled() ? dynamic_cast<TInputKeyExtensionVira*>(Key->ExtensionVira->GetFlashObject())
                                                : nullptr;
}

}  // namespace

void TInputKey::RefreshTemplateFromMacroFunction() {
  TKeyMacroFunctionTemplate* derived = KeyMacroFunctionFactory().GetTemplate(FMacroFunction->GetFunctionType());
  // A scene-modify key keeps its template: its micro functions are the
  // scene's ramp, which the range extension names.
  if (TInputKeyExtensionVira* extension = ViraExtensionOf(this); extension && GetIsSceneModifyKey()) {
    TLockScope<TLock> hold(extension->UpdateLock());
    extension->SetSceneRampMacroFunctionTemplate(derived);
    return;
  }
  // Setting the template runs its change handler, which must not write the template back over the
  // macro function it came from.
  TLockScope<TLock> hold(FTemplateLock);
  SetMacroFunctionTemplate(derived);
}

void TInputKey::RefreshMacroFunctionFromTemplate() {
  // A scene-modify key's template names the scene function, not its commands; those come from the
  // ramp template instead.
  if (GetIsSceneModifyKey()) return;
  if (TKeyMacroFunctionTemplate* keyTemplate = GetMacroFunctionTemplate()) FMacroFunction->AssignTemplate(keyTemplate);
}

// The scene ramp template and the label flavour are members of the range
// extension; keys without one have nothing to bring in line.
void TInputKey::RefreshSceneRampMacroFunctionFromTemplate() {
  TInputKeyExtensionVira* extension = ViraExtensionOf(this);
  if (!extension || !GetIsSceneModifyKey()) return;
  TKeyMacroFunctionTemplate* ramp = extension->GetSceneRampMacroFunctionTemplate();
  // A ramp already chosen is kept. Only a missing or unused one becomes a dimmer, and only then
  // are the key's commands reloaded.
  if (ramp && ramp->GetFunctionType() != kfUnused) return;
  {
    TLockScope<TLock> hold(extension->UpdateLock());
    extension->SetSceneRampMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfDimmer));
  }
  // The key's commands follow the ramp it now shows: kept as they were, a
  // save would write commands of the key's former function.
  RefreshMacroFunctionFromSceneRampTemplate();
}

void TInputKey::RefreshMacroFunctionFromSceneRampTemplate() {
  TInputKeyExtensionVira* extension = ViraExtensionOf(this);
  TKeyMacroFunctionTemplate* ramp = extension ? extension->GetSceneRampMacroFunctionTemplate() : nullptr;
  if (!ramp) return;
  FMacroFunction->AssignTemplate(ramp);
  // The group type is adjusted after AssignTemplate, which sets the commands anew. A ramp that is
  // not a timer, or a timer of some other group type, stays as assigned.
  if (!GetIsSceneModifyKey() || FMacroFunction->GetFunctionType() != kfTimer) return;
  // A timer on a scene runs the scene's own toggle and retrigger.
  if (FMacroFunction->GetMicroFunctionGroupType() == kfgTimer_Toggle)
    FMacroFunction->SetMicroFunctionGroupType(kfgTimer_ScnToggle);
  else if (FMacroFunction->GetMicroFunctionGroupType() == kfgTimer_Retrigger)
    FMacroFunction->SetMicroFunctionGroupType(kfgTimer_ScnRetrigger);
}

void TInputKey::RefreshQMXFlavourFromTemplate() {
  if (TInputKeyExtensionVira* extension = ViraExtensionOf(this); extension && GetIsSceneInvokeKey())
    extension->SetLabelFlavour(1);
}

// ---------------------------------------------------------------------------
// Groups and blocks

TKelvoGroup* TInputKey::GetPrimaryGroup() { return dynamic_cast<TKelvoGroup*>(PrimaryGroup->GetFlashObject()); }

// Clearing the group calls Changed on the attribute even when it held no group before.
void TInputKey::SetPrimaryGroup(TKelvoGroup* Value) {
  PrimaryGroup->SetFlashObject(Value);
  if (!Value) PrimaryGroup->Changed();
}

TInputBlock* TInputKey::GetPrimaryBlock() { return BlockListNew->GetCount() > 0 ? BlockListNew->GetItem(0) : nullptr; }

// A key on several blocks has no primary group, so the group is then taken from one of its blocks
// that fits the application state, the linear block first. The same happens when the primary group
// is the unused one.
TKelvoGroup* TInputKey::GetPrimaryQMXGroup() {
  TKelvoGroup* group = GetPrimaryGroup();
  if (group && !IsUnusedGroup(group)) return group;
  TInputBlock* block = FindBlockUsedByThisKey(true, GetApplicationState());
  return block ? block->GetGroup() : nullptr;
}

void TInputKey::AllowMultipleKeyBlocksRefresh() {
  if (FAllowMultipleKeyBlocks) return;
  RefreshBlockGroupsFromPrimaryGroup();
  RefreshIndicatorsFromBlocks();
}

bool TInputKey::HasBlock(TInputBlock* Block) { return Block && BlockListNew->IndexOf(Block) >= 0; }

bool TInputKey::HasApplicationBlocks(bool Secondary) {
  for (int i = 0; i < BlockListNew->GetCount(); ++i)
    if (BlockListNew->GetItem(i)->GetSecondaryApplication() == Secondary) return true;
  return false;
}

void TInputKey::AddBlock(TInputBlock* Block) {
  // A block is listed at most once, so adding it again changes nothing and notifies nobody.
  if (!Block || HasBlock(Block)) return;
  {
    // The bracket has to close before BlocksChanged, which leaves the primary group alone while
    // the key is updating. An outer bracket, as in RefreshBlockGroupsFromPrimaryGroup, still holds
    // it back.
    TUpdateScope bracket(this);
    BlockListNew->Append(Block);
  }
  BlocksChanged(Block);
}

void TInputKey::RemoveBlock(TInputBlock* Block) {
  if (!HasBlock(Block)) return;
  {
    TUpdateScope bracket(this);
    BlockListNew->Extract(Block);
  }
  BlocksChanged(Block);
}

void TInputKey::ClearBlocks() {
  {
    TUpdateScope bracket(this);
    BlockListNew->Clear();
  }
  // No single block is concerned, so null is passed and only the primary group is derived again.
  BlocksChanged(nullptr);
}

// Other must be a different key, since this key's list is emptied before Other's is read. The
// order of Other's blocks is kept, and with it the primary block.
void TInputKey::CopyBlocks(TInputKey* Other) {
  {
    TUpdateScope bracket(this);
    BlockListNew->Clear();
    for (int i = 0; i < Other->BlockListNew->GetCount(); ++i) BlockListNew->Append(Other->BlockListNew->GetItem(i));
  }
  BlocksChanged(nullptr);
}

void TInputKey::BlocksChanged(TInputBlock* Block) {
  if (!GetUpdating()) RefreshPrimaryGroupFromBlockGroups();
  if (Block) Block->RefreshKeysSecondaryFromBlockSecondary();
}

void TInputKey::HandleBlockListNewChange() {
  if (TCoreKeyInputUnit* unit = GetOwnerUnit()) unit->InputKeyBlocksChangedExternal(this);
}

void TInputKey::AddBlockByNumber(int Number) {
  QVAAssert(FBlockCollection != nullptr, ClassName() + ".BlockCollection is nil");
  // Numbers start at 1, so number 1 is item 0 of the unit's collection.
  QVAAssert(Number >= 1 && Number <= FBlockCollection->GetCount(), ClassName() + " : invalid block number");
  AddBlock(FBlockCollection->GetItem(Number - 1));
}

void TInputKey::RemoveBlockByNumber(int Number) {
  QVAAssert(FBlockCollection != nullptr, ClassName() + ".BlockCollection is nil");
  QVAAssert(Number >= 1 && Number <= FBlockCollection->GetCount(), ClassName() + " : invalid block number");
  RemoveBlock(FBlockCollection->GetItem(Number - 1));
}

// Compares membership over the unit's blocks, so the order in each key's list does not matter:
// blocks 2, 5 equal blocks 5, 2. Without another key or a block collection the answer is false.
bool TInputKey::CompareBlocks(TInputKey* Other) {
  if (!Other || !FBlockCollection) return false;
  for (int i = 0; i < FBlockCollection->GetCount(); ++i) {
    TInputBlock* block = FBlockCollection->GetItem(i);
    if (HasBlock(block) != Other->HasBlock(block)) return false;
  }
  return true;
}

// Searches in the unit's order, not the key's: a key listing block 5 and then block 2 gives 2.
int TInputKey::FindFirstBlockNumber(int Default) {
  if (!FBlockCollection) return Default;
  for (int i = 0; i < FBlockCollection->GetCount(); ++i)
    if (HasBlock(FBlockCollection->GetItem(i))) return i + 1;
  return Default;
}

// The linear block sits at the same position as the key: the third key has the third block. A unit
// with eight keys and four blocks has none for key 6, so callers must expect null.
TInputBlock* TInputKey::CalcLinearBlock() {
  if (!FKeyCollection || !FBlockCollection) return nullptr;
  return FBlockCollection->ItemByIndex(FKeyCollection->IndexOf(this));
}

bool TInputKey::OtherKeyHasBlock(TInputBlock* Block) {
  return FKeyCollection && FKeyCollection->ItemByBlock(Block, this) != nullptr;
}

// Searches the key's own list only, and gives null when each of its blocks is shared.
TInputBlock* TInputKey::FindBlockUsedOnlyByThisKey(bool LinearFirst) {
  if (LinearFirst) {
    TInputBlock* linear = CalcLinearBlock();
    if (linear && HasBlock(linear) && !OtherKeyHasBlock(linear)) return linear;
  }
  for (int i = 0; i < BlockListNew->GetCount(); ++i)
    if (!OtherKeyHasBlock(BlockListNew->GetItem(i))) return BlockListNew->GetItem(i);
  return nullptr;
}

// Sharing does not matter here: the block only has to be one of this key's and fit the application
// state.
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

// Searches the whole unit, not just the key's list, so the block found may be this key's own or
// one that no key uses yet.
TInputBlock* TInputKey::FindBlockUsedByNoOtherKey(bool LinearFirst) {
  if (LinearFirst) {
    TInputBlock* linear = CalcLinearBlock();
    if (linear && !OtherKeyHasBlock(linear)) return linear;
  }
  if (!FBlockCollection) return nullptr;
  for (int i = 0; i < FBlockCollection->GetCount(); ++i)
    if (!OtherKeyHasBlock(FBlockCollection->GetItem(i))) return FBlockCollection->GetItem(i);
  return nullptr;
}

// Only a key with exactly one block has a primary group; with none or several it is cleared. The
// lock tells the group's change handler that the blocks are the source, so it does not pick blocks
// for the group in return.
void TInputKey::RefreshPrimaryGroupFromBlockGroups() {
  TLockScope<TLock> hold(FPrimaryGroupLock);
  if (BlockListNew->GetCount() == 1) {
    TInputBlock* block = BlockListNew->GetItem(0);
    // Catches a block that belongs to another unit; a key without a block collection cannot be
    // checked.
    QVAAssert(!FBlockCollection || FBlockCollection->IndexOf(block) >= 0,
              ClassName() + " : the primary block is not one of the unit's blocks");
    SetPrimaryGroup(block->GetGroup());
  } else {
    SetPrimaryGroup(nullptr);
    Changed();
  }
}

void TInputKey::HandlePrimaryGroupAfterChangeEvent() {
  if (!GetMacroFunctionTemplate()) return;
  // With the lock held the group came from the blocks, so only the LED and the paired keys follow.
  // Otherwise the blocks are settled first, because the application state and the LED's block
  // number are read from them.
  if (!FPrimaryGroupLock.Locked()) {
    RefreshBlockGroupsFromPrimaryGroup();
    RefreshKeySecondaryFromBlockSecondary();
    RefreshIndicatorsFromBlocks();
  }
  RefreshIndicatorStateFromBlocks();
  RefreshIndicatorStateFromPrimaryGroup();
  RefreshPairKeys();
}

// Puts the key on a block that carries its primary group. A block already controlling the group
// wins; otherwise the search goes from a block only this key uses, to one no other key uses, to
// the linear block even if shared. With no candidate the key keeps its blocks.
void TInputKey::RefreshBlockGroupsFromPrimaryGroup() {
  TKelvoGroup* group = GetPrimaryGroup();
  if (!group) return;
  // Holds back the refresh in BlocksChanged: ClearBlocks would otherwise reset the very primary
  // group being applied.
  TUpdateScope bracket(this);
  // Read before the list is cleared, since a key without blocks counts as primary when its state
  // is derived from them.
  const bool secondary = GetApplicationState() == kaSecondary;
  if (!IsUnusedGroup(group)) {
    if (TInputBlock* existing = FBlockCollection ? FBlockCollection->ItemByGroup(group) : nullptr) {
      // If the key is already on this block alone, clearing is skipped and AddBlock ignores the
      // duplicate, so nothing changes.
      const bool alreadyAlone = BlockListNew->GetCount() == 1 && HasBlock(existing);
      if (!FAllowMultipleKeyBlocks && !alreadyAlone) ClearBlocks();
      AddBlock(existing);
      return;
    }
    TInputBlock* block = FindBlockUsedOnlyByThisKey(true);
    // With sharing allowed, a block of this key is taken even if other keys use it, and the new
    // group then applies to those keys too.
    if (FAllowOtherKeysOnBlock) block = FindBlockUsedByThisKey(true, kaBoth);
    if (!block) block = FindBlockUsedByNoOtherKey(true);
    if (!block) block = CalcLinearBlock();
    if (!block) return;
    if (!FAllowMultipleKeyBlocks) ClearBlocks();
    // The flag goes first because a change of application can move the block's group; the wanted
    // group has to be the last one set.
    block->SetSecondaryApplication(secondary);
    block->SetGroup(group);
    AddBlock(block);
    return;
  }
  // The unused group does not identify a block, as several blocks may carry it, so ItemByGroup is
  // not asked: joining its first match could tie unrelated keys together.
  TInputBlock* block = FindBlockUsedByNoOtherKey(true);
  if (!block) block = CalcLinearBlock();
  if (!block) return;
  if (!FAllowMultipleKeyBlocks) ClearBlocks();
  block->SetSecondaryApplication(secondary);
  {
    TLockScope<TInputBlock> lock(*block);
    block->SetGroup(group);
  }
  AddBlock(block);
}

void TInputKey::RefreshBlocksFromTemplate() {
  if (GetIsSceneKey()) RefreshBlocksFromTemplateScene();
}

// Keeps the linear block if the key uses it, else another of its blocks, else takes on the linear
// block. A key with neither ends without blocks, as AddBlock ignores null.
void TInputKey::RefreshBlockAllocationsExactlyOne() {
  TInputBlock* kept = FindBlockUsedByThisKey(true, kaBoth);
  if (!kept) kept = CalcLinearBlock();
  // Runs backwards because RemoveBlock shortens the list.
  for (int i = BlockListNew->GetCount() - 1; i >= 0; --i)
    if (BlockListNew->GetItem(i) != kept) RemoveBlock(BlockListNew->GetItem(i));
  AddBlock(kept);
}

void TInputKey::RefreshBlocksFromTemplateScene() {
  RefreshBlockAllocationsExactlyOne();
  TInputBlock* linear = CalcLinearBlock();
  if (!linear) return;
  TInputBlock* own = GetPrimaryBlock();
  // The scene must sit on the linear block. If key 3 holds block 5, the data of blocks 5 and 3
  // change places and the keys' mappings follow, so a key that was on block 3 finds its former
  // values on block 5.
  if (own && own != linear) {
    TUpdateScope ownBracket(own);
    TUpdateScope linearBracket(linear);
    FBlockCollection->SwapBlockData(own, linear);
    FKeyCollection->SwapBlockMappings(own, linear);
  }
  // A scene key shares its block with no other key. Keys that shared its old block have just been
  // moved to the linear one with it, and lose it here.
  for (int i = 0; FKeyCollection && i < FKeyCollection->GetCount(); ++i) {
    TInputKey* other = FKeyCollection->GetItem(i);
    if (other != this) other->RemoveBlock(linear);
  }
  // Scenes work on the primary application only, and the scene is the
  // block's whole content: it addresses no group of its own.
  linear->SetSecondaryApplication(false);
  // Asked for after the flag is cleared, so that group 255 is looked up in the primary
  // application.
  TKELVOApplication* application = linear->GetApplicationForBlock();
  linear->SetGroup(application ? application->Groups->FindGroupByAddress(255, false) : nullptr);
}

void TInputKey::RefreshPairKeys() {
  if (TCoreKeyInputUnit* unit = GetOwnerUnit()) unit->RefreshKeyPairs();
}

// ---------------------------------------------------------------------------
// Application

TKELVOApplication* TInputKey::GetApplicationForKey() {
  // The application is derived on first use, so this getter can change the attribute. Outside a
  // unit it stays null.
  if (!Application->GetFlashObject()) RefreshKeyApplicationFromKeySecondary();
  return dynamic_cast<TKELVOApplication*>(Application->GetFlashObject());
}

void TInputKey::SetApplication(TKELVOApplication* Value) { Application->SetFlashObject(Value); }

// ExcludeBoth matters only for a key on both applications, which otherwise matches either one.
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

// The order matters: blocks change application before the primary group is read from them, since
// their groups can move with it.
void TInputKey::HandleApplicationStateAfterChange() {
  RefreshKeyApplicationFromKeySecondary();
  RefreshBlockSecondaryFromKeySecondary();
  RefreshPrimaryGroupFromBlockGroups();
  RefreshMacrofunctionFromKeySecondary();
}

void TInputKey::RefreshKeyApplicationFromKeySecondary() {
  TCoreKeyInputUnit* unit = GetOwnerUnit();
  if (!unit) return;
  TKELVOApplication* application = nullptr;
  switch (GetApplicationState()) {
    case kaSecondary:
      application = unit->GetApplication2Object();
      break;
    case kaBoth:
      // A key on both applications takes that of a block it uses, the linear one first, and falls
      // back to the unit's first application.
      if (TInputBlock* block = FindBlockUsedByThisKey(true, kaBoth)) application = block->GetApplicationForBlock();
      if (!application) application = unit->GetApplicationObject();
      break;
    default:
      application = unit->GetApplicationObject();
  }
  SetApplication(application);
}

void TInputKey::RefreshBlockSecondaryFromKeySecondary() {
  const TKeyApplicationState state = GetApplicationState();
  // The blocks of such a key differ on purpose, so there is no single flag to hand down.
  if (state == kaBoth) return;
  for (int i = 0; i < BlockListNew->GetCount(); ++i) {
    TInputBlock* block = BlockListNew->GetItem(i);
    // A block in the middle of its own update is passed over, so that its flag is not overwritten.
    if (block->GetUpdating()) continue;
    TUpdateScope bracket(this);
    block->SetSecondaryApplication(state == kaSecondary);
  }
}

// Blocks on both applications give kaBoth and secondary blocks alone kaSecondary; a key without
// blocks falls to kaPrimary.
void TInputKey::RefreshKeySecondaryFromBlockSecondary() {
  const bool onSecondary = HasApplicationBlocks(true);
  const bool onPrimary = HasApplicationBlocks(false);
  SetApplicationState(onSecondary && onPrimary ? kaBoth : onSecondary ? kaSecondary : kaPrimary);
}

// Scenes exist on the primary application only, so a scene key that leaves it becomes unused.
void TInputKey::RefreshMacrofunctionFromKeySecondary() {
  if (GetIsSceneKey() && GetApplicationState() != kaPrimary)
    SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfUnused));
}

// ---------------------------------------------------------------------------
// Indicator and extensions

TInputIndicator* TInputKey::GetInputIndicator() { return dynamic_cast<TInputIndicator*>(InputIndicator->GetFlashObject()); }

void TInputKey::CopyIndicators(TInputKey* Other) {
  TInputIndicator* mine = GetInputIndicator();
  TInputIndicator* theirs = Other ? Other->GetInputIndicator() : nullptr;
  if (!mine || !theirs) return;
  mine->SetBlockNumber(theirs->GetBlockNumber());
  mine->SetIndicatorFunction(theirs->GetIndicatorFunction());
}

void TInputKey::RefreshIndicatorsFromBlocks() {
  TInputIndicator* indicator = GetInputIndicator();
  // The LED follows the lowest-numbered block of the key. A key without blocks gives 0, and the
  // LED then keeps its former number.
  const int number = FindFirstBlockNumber(0);
  if (indicator && number > 0) {
    indicator->SetBlockNumber(number);
    indicator->Changed();
  }
  RefreshIndicatorStateFromBlocks();
}

void TInputKey::RefreshIndicatorStateFromBlocks() {
  TInputIndicator* indicator = GetInputIndicator();
  if (indicator && IsUnusedGroup(GetPrimaryGroup())) indicator->SetIndicatorFunction(isAlwaysOff);
}

// The counterpart of switching the LED off for the unused group: once a used group is set, an LED
// that is always off shows state and time again. An LED with another function keeps it.
void TInputKey::RefreshIndicatorStateFromPrimaryGroup() {
  TInputIndicator* indicator = GetInputIndicator();
  TKelvoGroup* group = GetPrimaryGroup();
  if (indicator && group && !IsUnusedGroup(group) && indicator->GetIndicatorFunction() == isAlwaysOff)
    indicator->SetIndicatorFunction(isStatusAndTimer);
}

bool TInputKey::GetExtensionViraPropertyEnabled() {
  TCoreKeyInputUnit* unit = GetOwnerUnit();
  return unit && unit->ExtensionViraPropertyEnabled();
}

TCustomFlashObject* TInputKey::GetExtensionVira() {
  TCustomFlashObject* extension = GetExtensionViraPropertyEnabled() ? ExtensionVira->GetFlashObject() : nullptr;
  QVAAssert(extension != nullptr, ClassName() + " : the Vira extension is not enabled");
  return extension;
}

void TInputKey::CreateExtensions() {
  if (GetExtensionViraPropertyEnabled() && !ExtensionVira->GetFlashObject()) {
    TCustomFlashObject* extension = CreateRangeExtension("TInputKeyExtensionVira", GetWorkSpace());
    extension->SetParent(this);
    ExtensionVira->SetFlashObject(extension);
  }
  if (TInputIndicator* indicator = GetInputIndicator()) indicator->CreateExtensions();
}

// Does not ask whether the extension is enabled, so it also works for a key that no longer has a
// unit.
void TInputKey::DestroyExtensions() {
  if (ExtensionVira->GetFlashObject()) ExtensionVira->SetFlashObject(nullptr);
  if (TInputIndicator* indicator = GetInputIndicator()) indicator->DestroyExtensions();
}

// Each trigger type looks only at its own stored level, and only on the key's first block:
// kfTrigger1 with a stored level 1 of 0 gives true whatever level 2 is.
bool TInputKey::HasTriggerLevelZero() {
  TInputBlock* block = GetPrimaryBlock();
  TKeyMacroFunctionTemplate* keyTemplate = GetMacroFunctionTemplate();
  if (!block || !keyTemplate) return false;
  return (keyTemplate->GetFunctionType() == kfTrigger1 && block->GetLightStoredLevel1() == 0) ||
         (keyTemplate->GetFunctionType() == kfTrigger2 && block->GetLightStoredLevel2() == 0);
}

// ---------------------------------------------------------------------------

TCoreKeyInputUnit* TInputKeyCollection::GetOwnerUnit() { return dynamic_cast<TCoreKeyInputUnit*>(GetOwner()); }

TInputKey* TInputKeyCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* key = NewFlash<TInputKey>(owner ? owner->GetWorkSpace() : nullptr);
  // Both links are set before Append, so that anything reacting to the new key can already reach
  // its unit and blocks.
  key->SetBlockCollection(FBlockCollection);
  key->SetKeyCollection(this);
  Append(key);
  Changed();
  return key;
}

// Keys are added and removed at the end, so lower key numbers keep their programming. A negative
// count empties the collection and then fails the assertion.
void TInputKeyCollection::SetCount(int Count) {
  while (GetCount() < Count) Add();
  while (GetCount() > Count && GetCount() > 0) Delete(GetCount() - 1);
  QVAAssert(GetCount() == Count, "TInputKeyCollection : cannot hold " + std::to_string(Count) + " keys");
  if (TCoreKeyInputUnit* unit = GetOwnerUnit()) unit->RefreshMacroFunctionOverrides();
}

// Hands the collection to the keys already present; Add passes it to later ones.
void TInputKeyCollection::SetBlockCollection(TInputBlockCollection* Value) {
  FBlockCollection = Value;
  for (int i = 0; i < GetCount(); ++i) GetItem(i)->SetBlockCollection(Value);
}

void TInputKeyCollection::CreateAllExtensions() {
  for (int i = 0; i < GetCount(); ++i) GetItem(i)->CreateExtensions();
}

TInputKey* TInputKeyCollection::ItemByKeyNumber(int Number) {
  return Number >= 1 && Number <= GetCount() ? GetItem(Number - 1) : nullptr;
}

// Gives the first match in key order. Except lets a key ask about the others without finding
// itself.
TInputKey* TInputKeyCollection::ItemByBlock(TInputBlock* Block, TInputKey* Except) {
  for (int i = 0; i < GetCount(); ++i) {
    TInputKey* key = GetItem(i);
    if (key != Except && key->HasBlock(Block)) return key;
  }
  return nullptr;
}

bool TInputKeyCollection::HasSceneInvokeKeys() {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetIsSceneInvokeKey()) return true;
  return false;
}

// Moves each key that uses just one of the two blocks to the other; a key with both or neither is
// left alone. Goes together with SwapBlockData, so that keys follow their values.
bool TInputKeyCollection::SwapBlockMappings(TInputBlock* A, TInputBlock* B) {
  bool changed = false;
  for (int i = 0; i < GetCount(); ++i) {
    TInputKey* key = GetItem(i);
    const bool hasA = key->HasBlock(A);
    const bool hasB = key->HasBlock(B);
    if (hasA == hasB) continue;
    key->RemoveBlock(hasA ? A : B);
    // The new block goes to the end of the list: with blocks 5 and 7, swapping 5 for 3 leaves 7,
    // 3, and block 7 is now the primary one.
    key->AddBlock(hasA ? B : A);
    key->RefreshIndicatorsFromBlocks();
    changed = true;
  }
  return changed;
}

// The separator follows the last value too: three keys with "," give three values and three
// commas.
std::string TInputKeyCollection::GetAllKeyPressStageCommandsAsHexString(TKeyPressStage Stage,
                                                                        const std::string& Separator) {
  std::string text;
  for (int i = 0; i < GetCount(); ++i) text += GetItem(i)->GetMicroFunctionAsHexString(Stage) + Separator;
  return text;
}
