/*
 * Keeps a key's function in step in three forms: the chosen template, the macro function with its
 * six micro functions, and six key events, one per press state. Choosing a template flows down to
 * the macro function and then to the events' commands; changing one micro function flows back up
 * to the matching template, with a lock that stops it from flowing down again. A scene change
 * writes the scene's index into the events that carry scene commands. The events, indicator and
 * macro function exist only after CreateComplete, so a key must be fully created before its
 * function is set.
 */
#include "QVA_TWirelessInputKey.h"

#include "QVA_SysUtils.h"
#include "QVA_TBaseObject.h"
#include "QVA_TKELVOApplication.h"

QVA_REGISTER_CLASS(TWirelessInputIndicator);
QVA_REGISTER_CLASS(TWirelessInputKey);
QVA_REGISTER_CLASS(TWirelessKeySet);

PTypeInfo OrvinIndicatorModeTypeInfo() {
  // A local static, built on the first call, so each caller gets the same address.
  static const TEnumTypeInfo info{"TOrvinIndicatorMode",
                                  0,
                                  {"imAlwaysOff", "imAlwaysOn", "imStatusOfBlock", "imStatusOfBlockInverse",
                                   "imStatusOfBlockTimer", "imStatusOfBlockTimerInverse", "imLinkedToOutput"}};
  return &info;
}

PTypeInfo OrvinIndicatorColorTypeInfo() {
  static const TEnumTypeInfo info{"TOrvinIndicatorColor", 0, {"oicNone", "oicOrange"}};
  return &info;
}

void RegisterWirelessIndicatorEnumerations() {
  // The static's initializer runs once, even if several threads arrive together, so later calls
  // register nothing again.
  static const bool done = [] {
    // Texts pair with the mode names by position, as "Status & Timer" with imStatusOfBlockTimer,
    // so the two lists must change together.
    RegisterEnumeratedValueDescriptions(OrvinIndicatorModeTypeInfo(),
                                        {"Always Off", "Always On", "Status", "Status Inverse", "Status & Timer",
                                         "Status & Timer Inverse", "Output"});
    RegisterEnumeratedValueDescriptions(OrvinIndicatorColorTypeInfo(), {"<None>", "Orange"});
    return true;
  }();
  (void)done;
}

std::string ConvertIndicatorModeToString(TOrvinIndicatorMode Mode) {
  // Registers first, so the texts are there even if no indicator has been built yet.
  RegisterWirelessIndicatorEnumerations();
  return GetDescriptionFromEnumeratedValueOrdinalValue(OrvinIndicatorModeTypeInfo(), Mode);
}

TWirelessInputIndicator::TWirelessInputIndicator(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  RegisterWirelessIndicatorEnumerations();
  TAttributeManager* am = GetAttributeManager();
  IndicatorMode = new TEnumeratedTypeAttribute(am, "IndicatorMode", OrvinIndicatorModeTypeInfo());
  BlockNumber = new TIntegerAttribute(am, "BlockNumber");
  ColorOn = new TEnumeratedTypeAttribute(am, "ColorOn", OrvinIndicatorColorTypeInfo());
  ColorOff = new TEnumeratedTypeAttribute(am, "ColorOff", OrvinIndicatorColorTypeInfo());
  LowerLimit = new TIntegerAttribute(am, "LowerLimit");
  UpperLimit = new TIntegerAttribute(am, "UpperLimit");
}

// ---------------------------------------------------------------------------

TWirelessInputKey::TWirelessInputKey(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("WirelessInputKey");
  TAttributeManager* am = GetAttributeManager();
  JPEvent = new TObjectAttribute(am, "JPEvent");
  SREvent = new TObjectAttribute(am, "SREvent");
  LPEvent = new TObjectAttribute(am, "LPEvent");
  LREvent = new TObjectAttribute(am, "LREvent");
  DCEvent = new TObjectAttribute(am, "DCEvent");
  XREvent = new TObjectAttribute(am, "XREvent");
  KeyEnabled = new TBooleanAttribute(am, "KeyEnabled");
  AssociatedBlocks = new TWirelessInputBlockReferenceCollection(GetCollectionManager(), "AssociatedBlocks");
  Group = new TObjectReferenceAttribute(am, "Group");
  ApplicationType = new TEnumeratedTypeAttribute(am, "ApplicationType", WirelessUnitApplicationTypeTypeInfo());
  OrvinMacroFunctionTemplate = new TObjectReferenceAttribute(am, "OrvinMacroFunctionTemplate");
  // This handler and the scene's capture this; the destructor has to clear both.
  OrvinMacroFunctionTemplate->OnAttributeChange = [this](TObject*) {
    HandleOrvinMacroFunctionTemplateAfterChangeEvent();
  };
  OrvinMacroFunction = new TObjectReferenceAttribute(am, "OrvinMacroFunction");
  InputIndicator = new TObjectAttribute(am, "InputIndicator");
  InputIndicator->Stored = false;
  Scene = new TObjectReferenceAttribute(am, "Scene");
  Scene->OnAttributeChange = [this](TObject*) { HandleSceneAfterChange(); };
}

// The macro function, indicator and events live in the key's workspace,
// known for certain only once construction is complete.
void TWirelessInputKey::CreateComplete() {
  TKELVONonPersistantObject::CreateComplete();
  InputIndicator->SetFlashObject(NewFlash<TWirelessInputIndicator>(GetWorkSpace()));
  FMacroFunction = NewFlash<TOrvinMacroFunction>(GetWorkSpace());
  // The attribute only refers to the macro function; the key keeps its own pointer and frees the
  // object in the destructor.
  OrvinMacroFunction->SetFlashObject(FMacroFunction);
  SetKeyEvents();
}

TWirelessInputKey::~TWirelessInputKey() {
  BeforeDestruction();
  // Both handlers go first, because they read the events and the macro function that the following
  // lines release.
  OrvinMacroFunctionTemplate->OnAttributeChange = nullptr;
  Scene->OnAttributeChange = nullptr;
  FreeKeyEvents();
  InputIndicator->SetFlashObject(nullptr);
  if (FMacroFunction) {
    // The reference is emptied before the object is freed, so it does not point to a dead macro
    // function in between.
    OrvinMacroFunction->SetFlashObject(nullptr);
    FMacroFunction->Free();
    FMacroFunction = nullptr;
  }
}

void TWirelessInputKey::GetDefaultRepresentation(std::string& Text) {
  if (!GetCollection()) {
    TKELVONonPersistantObject::GetDefaultRepresentation(Text);
    return;
  }
  Text = "Key " + IntToStr(ListNumber(this));
}

// Maps a press state to its attribute. A value outside 0 to 5, such as 6, throws, so callers need
// to check only the event for null, not the attribute.
TObjectAttribute* TWirelessInputKey::EventAttribute(int State) {
  switch (State) {
    case okpsShortPress:
      return JPEvent;
    case okpsShortRelease:
      return SREvent;
    case okpsLongPress:
      return LPEvent;
    case okpsLongRelease:
      return LREvent;
    case okpsDoubleClick:
      return DCEvent;
    case okpsExclusiveRelease:
      return XREvent;
  }
  throw EInvalidKeyPressState("Invalid Key press state");
}

TKeyEvent* TWirelessInputKey::GetEvent(int State) {
  return dynamic_cast<TKeyEvent*>(EventAttribute(State)->GetFlashObject());
}

// Creates only missing events, so a second call keeps the existing ones and just sets their types
// again. The cast relies on the press states having the order of the first six event types: state
// 2, the long press, becomes event type 2. Commands are not set here; UpdateKeyEvents does that.
void TWirelessInputKey::SetKeyEvents() {
  for (int state = 0; state < OrvinKeyPressStateCount; ++state) {
    TObjectAttribute* attribute = EventAttribute(state);
    if (!attribute->GetFlashObject()) attribute->SetFlashObject(NewFlash<TKeyEvent>(GetWorkSpace()));
    GetEvent(state)->SetEventType(static_cast<TKeyEventType>(state));
  }
}

void TWirelessInputKey::FreeKeyEvents() {
  TUpdateScope bracket(this);
  for (int state = 0; state < OrvinKeyPressStateCount; ++state) EventAttribute(state)->SetFlashObject(nullptr);
}

TKelvoGroup* TWirelessInputKey::GetGroup() { return dynamic_cast<TKelvoGroup*>(Group->GetFlashObject()); }
void TWirelessInputKey::SetGroup(TKelvoGroup* Value) { Group->SetFlashObject(Value); }
TOrvinScene* TWirelessInputKey::GetScene() { return dynamic_cast<TOrvinScene*>(Scene->GetFlashObject()); }
void TWirelessInputKey::SetScene(TOrvinScene* Value) { Scene->SetFlashObject(Value); }

TWirelessInputIndicator* TWirelessInputKey::GetInputIndicator() {
  return dynamic_cast<TWirelessInputIndicator*>(InputIndicator->GetFlashObject());
}

// ---------------------------------------------------------------------------
// Key function and micro functions

TOrvinMacroFunctionTemplate* TWirelessInputKey::GetOrvinMacroFunctionTemplate() {
  return dynamic_cast<TOrvinMacroFunctionTemplate*>(OrvinMacroFunctionTemplate->GetFlashObject());
}

void TWirelessInputKey::SetOrvinMacroFunctionTemplate(TOrvinMacroFunctionTemplate* Value) {
  // The reference announces even an unchanged template, so its handler always runs.
  OrvinMacroFunctionTemplate->SetFlashObject(Value);
}

TOrvinMicroFunctionGroup* TWirelessInputKey::GetOrvinMicroFunctionGroup() {
  return FMacroFunction ? FMacroFunction->GetMicroFunctionGroup() : nullptr;
}

// A null group leaves the key as it is. Only the group's type is handed on, and all six events are
// then updated, since any micro function may have changed. This method does not look for a
// matching template; OrvinMacroFunctionRefresh does.
void TWirelessInputKey::SetOrvinMicroFunctionGroup(TOrvinMicroFunctionGroup* Group) {
  if (!Group) return;
  FMacroFunction->SetMicroFunctionGroupType(Group->GetGroupType());
  UpdateKeyEvents();
}

TOrvinMicroFunction* TWirelessInputKey::GetOrvinMicroFunction(int State) {
  return FMacroFunction ? FMacroFunction->GetMicroFunctionByState(State) : nullptr;
}

int32_t TWirelessInputKey::GetOrvinMicroFunctionType(int State) {
  TOrvinMicroFunction* micro = GetOrvinMicroFunction(State);
  // A missing micro function, or a key not yet fully created, counts as idle.
  return micro ? micro->GetFunctionType() : cmdIdle;
}

void TWirelessInputKey::SetOrvinMicroFunction(int State, TOrvinMicroFunction* Value) {
  if (FLoadingLock.Locked()) {
    // During a load the macro function is locked for this one call only; the lock ends with the
    // block, before the updating check below.
    TLockScope<TOrvinMacroFunction> hold(*FMacroFunction);
    FMacroFunction->SetMicroFunctionByState(State, Value);
  } else {
    FMacroFunction->SetMicroFunctionByState(State, Value);
  }
  // While the macro function is being updated, neither template nor event follows the change, so a
  // caller that sets several states in one update has to refresh both afterwards.
  if (FMacroFunction->GetUpdating()) return;
  RefreshTemplateFromOrvinMacroFunction();
  UpdateKeyEvent(State);
}

void TWirelessInputKey::RefreshOrvinMacroFunctionFromTemplate() {
  FMacroFunction->AssignTemplate(GetOrvinMacroFunctionTemplate());
}

// Looks up the template by the macro function's type and sets it under FTemplateLock. Without the
// lock the handler would assign the template back to the macro function it was just derived from.
// Blocks and pair keys are still refreshed.
void TWirelessInputKey::RefreshTemplateFromOrvinMacroFunction() {
  TLockScope<TLock> hold(FTemplateLock);
  SetOrvinMacroFunctionTemplate(OrvinMacroFunctionFactory().GetTemplate(FMacroFunction->GetFunctionType()));
}

void TWirelessInputKey::OrvinMacroFunctionRefresh() {
  TOrvinScene* scene = GetScene();
  TOrvinSceneVector* vector = scene ? scene->GetVector() : nullptr;
  // Here a key without a scene, or a scene without a vector, does not count as remote; only an
  // existing vector with no commands does.
  const bool remoteScene = vector && vector->Commands->GetCount() == 0;
  FMacroFunction->RefreshMacroFunction(remoteScene);
  RefreshTemplateFromOrvinMacroFunction();
}

// Without a template nothing follows, and the macro function and events keep what they had. An
// unlocked change was chosen directly, so it goes to the macro function first and then to the
// events, which read their commands from it. Blocks and pair keys follow in both cases.
void TWirelessInputKey::HandleOrvinMacroFunctionTemplateAfterChangeEvent() {
  if (!GetOrvinMacroFunctionTemplate()) return;
  if (!FTemplateLock.Locked()) {
    RefreshOrvinMacroFunctionFromTemplate();
    UpdateKeyEvents();
  }
  RefreshBlocksFromTemplate();
  RefreshPairKeys();
}

void TWirelessInputKey::UpdateKeyEvents() {
  for (int state = 0; state < OrvinKeyPressStateCount; ++state) UpdateKeyEvent(state);
}

// Finds the command through the type of the state's micro function and sets it only if it differs,
// so an unchanged event is left alone. If the event or the command is missing, nothing is set and
// an existing event keeps its command.
void TWirelessInputKey::UpdateKeyEvent(int State) {
  TKeyEvent* event = GetEvent(State);
  TOrvinMicroFunction* micro = GetOrvinMicroFunction(State);
  TKeyCommand* command = micro ? KeyCommandFactory().ItemByCommandType(micro->GetFunctionType()) : nullptr;
  if (event && command && event->GetKeyCommand() != command) event->SetKeyCommand(command);
}

void TWirelessInputKey::HandleSceneAfterChange() {
  // The events get the new index before OnSceneChange runs, so a listener finds them up to date.
  UpdateKeyDataSceneBlock();
  if (OnSceneChange) OnSceneChange(this);
}

// Writes to events whose command is a scene command at this moment; one that gets such a command
// later is not touched until this runs again. Without a scene the index is 0, which is also that
// of the first scene added, so the event data alone does not tell the two apart.
void TWirelessInputKey::UpdateKeyDataSceneBlock() {
  TOrvinScene* scene = GetScene();
  const int32_t index = scene ? scene->Index : 0;
  for (int state = 0; state < OrvinKeyPressStateCount; ++state) {
    TKeyEvent* event = GetEvent(state);
    TKeyCommand* command = event ? event->GetKeyCommand() : nullptr;
    if (command && command->IsSceneCommand()) event->SetDataSceneBlock(index);
  }
}

// One matching event is enough: a key with a scene command on its long press alone is a scene key.
// Events without a command are skipped, and since each test runs on its own, a key can be of
// several kinds at once.
template <class F>
bool TWirelessInputKey::AnyEventCommand(F Test) {
  for (int state = 0; state < OrvinKeyPressStateCount; ++state) {
    TKeyEvent* event = GetEvent(state);
    TKeyCommand* command = event ? event->GetKeyCommand() : nullptr;
    if (command && Test(command)) return true;
  }
  return false;
}

bool TWirelessInputKey::GetIsSceneKey() {
  return AnyEventCommand([](TKeyCommand* c) { return c->IsSceneCommand(); });
}
bool TWirelessInputKey::GetIsMacroKey() {
  return AnyEventCommand([](TKeyCommand* c) { return c->IsMacroCommand(); });
}
bool TWirelessInputKey::GetIsEnableControlKey() {
  return AnyEventCommand([](TKeyCommand* c) { return c->IsEnableControlCommand(); });
}

// Takes the first data group in press state order, so if both the short release and the long press
// hold one, the short release wins. It does not check whether the key is an enable control key.
TKelvoGroup* TWirelessInputKey::GetEnableControlGroup() {
  for (int state = 0; state < OrvinKeyPressStateCount; ++state)
    if (TKeyEvent* event = GetEvent(state); event && event->GetDataGroup()) return event->GetDataGroup();
  return nullptr;
}

// Searched separately from the group, so the two can come from different press states.
TLevel* TWirelessInputKey::GetEnableControlLevel() {
  for (int state = 0; state < OrvinKeyPressStateCount; ++state)
    if (TKeyEvent* event = GetEvent(state); event && event->GetDataGroupLevel()) return event->GetDataGroupLevel();
  return nullptr;
}

// ---------------------------------------------------------------------------
// Blocks

bool TWirelessInputKey::HasBlock(TWirelessInputBlock* Block) { return Block && AssociatedBlocks->IndexOf(Block) >= 0; }

void TWirelessInputKey::AddBlock(TWirelessInputBlock* Block) {
  // Null and already listed blocks are turned away before the update scope opens, so they neither
  // add a duplicate nor mark the list as modified.
  if (!Block || HasBlock(Block)) return;
  TUpdateScope bracket(this);
  AssociatedBlocks->Append(Block);
}

void TWirelessInputKey::RemoveBlock(TWirelessInputBlock* Block) {
  // HasBlock is false for null too, so no separate check is needed.
  if (!HasBlock(Block)) return;
  TUpdateScope bracket(this);
  AssociatedBlocks->Extract(Block);
}

// Replaces the list, keeping the source's order; a null source leaves the key without blocks.
// Source must be another key, because this key's list is cleared before the source's is read.
void TWirelessInputKey::CopyBlocks(TWirelessInputKey* Source) {
  TUpdateScope bracket(this);
  AssociatedBlocks->Clear();
  if (!Source) return;
  for (int i = 0; i < Source->AssociatedBlocks->GetCount(); ++i) AddBlock(Source->AssociatedBlocks->GetItem(i));
}

// ---------------------------------------------------------------------------

int TWirelessInputKeyCollection::Append(TCustomFlashObject* Object) {
  const int index = TWirelessOwningList::Append(Object);
  // The key has a position only after the base append. Numbers start at 1, so a key placed at
  // index 3 becomes number 4.
  if (auto* key = dynamic_cast<TWirelessInputKey*>(Object)) key->KeyNumber = IndexOf(key) + 1;
  return index;
}

void TWirelessInputKeyCollection::SetCount(int Count) {
  TUpdateScope bracket(this);
  ResizeTo(Count);
}

TWirelessInputKey* TWirelessInputKeyCollection::ItemByKeyNumber(int Number) {
  // Goes by position, not by the stored KeyNumber: with four keys, 4 gives the item at index 3,
  // while 0 and 5 give nullptr.
  return Number >= 1 && Number <= GetCount() ? GetItem(Number - 1) : nullptr;
}

bool TWirelessInputKeyCollection::HasSceneKeys() {
  return FirstItem([](TWirelessInputKey* key) { return key->GetIsSceneKey(); }) != nullptr;
}

// Sets Target up as the counterpart of Source; both must be in this collection. If Source has no
// template, or its pair type leads to none or to the unused one, Target stays as it is. The result
// is true on each path, so it does not tell whether anything was copied.
bool TWirelessInputKeyCollection::PairKeys(TWirelessInputKey* Source, TWirelessInputKey* Target) {
  QVAAssert(Source != nullptr && Target != nullptr, "Assertion failure");
  QVAAssert(IndexOf(Source) >= 0 && IndexOf(Target) >= 0, "Assertion failure");
  TOrvinMacroFunctionTemplate* sourceTemplate = Source->GetOrvinMacroFunctionTemplate();
  if (!sourceTemplate) return true;
  TOrvinMacroFunctionTemplate* pair = OrvinMacroFunctionFactory().GetTemplate(sourceTemplate->GetPairFunctionType());
  if (!pair || pair->GetFunctionType() == kfUnused) return true;
  // The template goes first because its handler refreshes Target's events and blocks; the copies
  // below then replace whatever blocks it set.
  Target->SetOrvinMacroFunctionTemplate(pair);
  Target->SetApplicationType(Source->GetApplicationType());
  Target->CopyBlocks(Source);
  // Both indicators are used unchecked, so both keys must be fully created.
  Target->GetInputIndicator()->SetBlockNumber(Source->GetInputIndicator()->GetBlockNumber());
  Target->SetGroup(Source->GetGroup());
  return true;
}

// Copies event data state for state. Target must still have its six events, since they are used
// without a null check.
void TWirelessInputKeyCollection::CopyKeyParameters(TWirelessInputKey* Source, TWirelessInputKey* Target) {
  for (int state = 0; state < OrvinKeyPressStateCount; ++state)
    Target->GetEvent(state)->CopyDataFromEvent(Source->GetEvent(state));
}

TWirelessInputKey* TWirelessInputKeyReferenceCollection::KeyByNumber(int Number) {
  TWirelessInputKey* found = nullptr;
  // Compares the stored number, as a position in this reference list need not match it. The loop
  // runs to the end, so the last of several keys with the same number wins.
  for (int i = 0; i < GetCount(); ++i)
    if (TWirelessInputKey* key = GetItem(i); key && key->KeyNumber == Number) found = key;
  return found;
}

// ---------------------------------------------------------------------------

TWirelessKeySet::TWirelessKeySet(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("WirelessKeySet");
  AssociatedKeys = new TWirelessInputKeyReferenceCollection(GetCollectionManager(), "AssociatedKeys");
  KeySetSelector = new TObjectReferenceAttribute(GetAttributeManager(), "KeySetSelector");
}

void TWirelessKeySet::GetDefaultRepresentation(std::string& Text) {
  if (!GetCollection()) {
    TKELVONonPersistantObject::GetDefaultRepresentation(Text);
    return;
  }
  Text = "Key Set " + IntToStr(ListNumber(this));
}

TLevel* TWirelessKeySet::GetKeySetSelector() { return dynamic_cast<TLevel*>(KeySetSelector->GetFlashObject()); }
void TWirelessKeySet::SetKeySetSelector(TLevel* Value) { KeySetSelector->SetFlashObject(Value); }

int TWirelessKeySetCollection::Append(TCustomFlashObject* Object) {
  const int index = TWirelessOwningList::Append(Object);
  // Numbered from 1 like the keys, once the append has given the set its position.
  if (auto* keySet = dynamic_cast<TWirelessKeySet*>(Object)) keySet->KeySetNumber = IndexOf(keySet) + 1;
  return index;
}

TWirelessKeySet* TWirelessKeySetCollection::GetNext(TWirelessKeySet* KeySet) {
  const int count = GetCount();
  if (count == 0) return nullptr;
  const int index = IndexOf(KeySet);
  // Wraps round: with three sets, index 0 leads to 1 and index 2 back to 0. A set that is not in
  // the list also gives the first one, and a single set gives itself.
  return GetItem(index < 0 || index + 1 >= count ? 0 : index + 1);
}
