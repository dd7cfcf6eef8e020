/*
 * Carries values between the model and bound controls. A link holds a handle on a part of the
 * model and tells its followers when that changes; a controller follows one link, evaluates its
 * expression on the element found there and reports the result through its events. Edits go the
 * other way: a setter caches the value and marks it modified, and Apply writes it to the result
 * when the controller is active, writable and not locked. Teardown order matters throughout,
 * because handles, followers and controllers hold plain pointers to each other.
 */
#include "QVA_FlashController.h"

#include <algorithm>

#include "QVA_CaughtExceptions.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_SysUtils.h"
#include "QVA_TCustomFlashObject.h"

// ---------------------------------------------------------------------------
// TFlashLinkFollower

TFlashLinkFollower::TFlashLinkFollower(TComponent* AOwner) : FOwner(AOwner) {
  QVAAssert(AOwner != nullptr, "Owner must be assigned");
}

TFlashLinkFollower::~TFlashLinkFollower() {
  // Without this the link would keep a pointer to a deleted follower and call it on its next
  // change.
  if (FFlashLink) FFlashLink->UnRegisterFollower(this);
}

void TFlashLinkFollower::SetFlashLink(TFlashLink* Link) {
  // Setting the same link again does nothing. A real change does not fire OnLinkChange either, so
  // the caller has to refresh itself, as SetRootLink does by calling Changed.
  if (Link == FFlashLink) return;
  if (FFlashLink) FFlashLink->UnRegisterFollower(this);
  FFlashLink = Link;
  if (FFlashLink) FFlashLink->RegisterFollower(this);
}

void TFlashLinkFollower::LinkChanged() {
  if (OnLinkChange) OnLinkChange(this, FFlashLink);
}

void TFlashLinkFollower::LinkListChanged() {
  if (OnLinkListChange) OnLinkListChange(this, FFlashLink);
}

void TFlashLinkFollower::LinkListItemIndexChanged() {
  if (OnLinkListItemIndexChange) OnLinkListItemIndexChange(this, FFlashLink);
}

void TFlashLinkFollower::FollowedLinkIsBeingDestroyed() {
  // Cleared before the event, so a handler that asks for the link gets nil, and the follower's
  // destructor will not unregister from a link that is gone.
  FFlashLink = nullptr;
  if (OnLinkChange) OnLinkChange(this, nullptr);
}

// ---------------------------------------------------------------------------
// TFlashExpressionController

TFlashExpressionController::TFlashExpressionController(TComponent* AOwner)
    : FExpression(nullptr), FHandle(nullptr), FOwner(AOwner), FRootLinkFollower(nullptr) {
  QVAAssert(AOwner != nullptr, "Owner must be assigned");
  FHandle = new TFlashTrackedHandle();
  // Value changes and the loss of the root element both end in DoFlashHandleChanged, so a control
  // is refreshed the same way when its element disappears.
  FHandle->OnFlashValueChanged = [this](TObject*, TFlashElement*, const std::string&) { FlashHandleValueChanged(); };
  FHandle->OnFlashListChanged = [this](TFlashHandle* H) { FlashHandleListChanged(H); };
  FHandle->OnFlashListItemIndexChanged = [this](TFlashHandle* H) { FlashHandleListItemIndexChanged(H); };
  FHandle->OnRootElementDestroyed = [this](TObject*, TFlashElement*) { FlashHandleRootChanged(); };
  FExpression = new TFlashExpression();
  FExpression->SetEvaluationMode(true);
  FExpression->OnElementChange = [this](TObject*, TFlashElement* E) { ExpressionElementChanged(E); };
  FRootLinkFollower = new TFlashLinkFollower(AOwner);
  FRootLinkFollower->OnLinkChange = [this](TObject*, TFlashLink*) { RootLinkChanged(); };
  FRootLinkFollower->OnLinkListChange = [this](TObject*, TFlashLink*) { RootLinkListChanged(); };
  FRootLinkFollower->OnLinkListItemIndexChange = [this](TObject*, TFlashLink*) { RootLinkListItemIndexChanged(); };
}

void TFlashExpressionController::BeforeDestroy() {
  // Runs once. The destructor of a kind calls it while the virtual Apply still resolves to that
  // kind; the base destructor's later call then returns here.
  if (FDestroyed) return;
  FDestroyed = true;
  try {
    ExitingControl();
  } catch (...) {
    // A destructor cannot pass it on; the model keeps its value, and the
    // user hears that his last entry was not taken.
    ReportCaughtExceptionLater("Taking the value of a control as it closed");
  }
  // From here on GetActive is false, so a late report from the handle is dropped instead of
  // reaching the control's handlers.
  FActive = false;
  FHandle->Notifying = false;
}

TFlashExpressionController::~TFlashExpressionController() {
  BeforeDestroy();
  delete FExpression;
  delete FRootLinkFollower;
  delete FHandle;
}

// Turns false as soon as the owner starts its teardown, even if FActive is still set. Apply then
// drops a pending edit instead of writing it. The owner has to outlive the controller, since it is
// asked here.
bool TFlashExpressionController::GetActive() const { return FActive && !FOwner->IsDestroying(); }

void TFlashExpressionController::SetActive(bool Value) {
  FActive = Value;
  if (GetActive()) {
    // Binds and evaluates before the evaluation mode is switched to false; the mode is true while
    // the controller is inactive.
    Changed();
    FExpression->SetEvaluationMode(false);
  } else {
    FExpression->SetEvaluationMode(true);
  }
  if (OnActiveStateChanged) OnActiveStateChanged(this);
}

void TFlashExpressionController::Changed() {
  // The lock is a counter, so nested notices may lock again. While it is held, the Apply of each
  // kind writes nothing, which keeps a control that echoes a value from writing it back to the
  // model.
  LockUpdate();
  try {
    TFlashLink* link = GetRootLink();
    // No link, or a link without a handle, gives a nil root, which clears the binding.
    TFlashElement* root = link && link->GetHandle() ? link->GetHandle()->GetFollowedElement(FRootLinkAsList) : nullptr;
    FExpression->SetRootElement(root);
    // An inactive controller only takes the new root; evaluation waits until SetActive calls this
    // again.
    if (GetActive()) {
      FExpression->Evaluate(true);
      FHandle->Changed();
    }
  } catch (...) {
    UnlockUpdate();
    throw;
  }
  UnlockUpdate();
}

void TFlashExpressionController::ExpressionElementChanged(TFlashElement* Element) {
  TFlashLink* link = GetRootLink();
  // The link's own handle can be followed only when the result would be exactly what the link
  // shows. An expression, a sort order or a reference at the root each need a root of the
  // controller's own.
  if (link && link->GetHandle() && FExpressionText.empty() && FHandle->GetSort() == fssNone && !RootIsReference()) {
    // Shares the root link's list and selection.
    FHandle->SetFollowedFlashHandle(link->GetHandle());
    return;
  }
  // Stops following the link's handle before the handle gets a root of its own.
  FHandle->SetFollowedFlashHandle(nullptr);
  FHandle->SetRootElement(Element);
}

void TFlashExpressionController::DoFlashHandleChanged() {
  if (!GetActive()) return;
  LockUpdate();
  try {
    // A report from the model discards the pending edit; the list and selection reports below do
    // the same.
    FModified = false;
    TFlashElement* element = FHandle->GetCurrentElement();
    // A nil attribute counts as no element. With a nil representation of "none", OnValueChange
    // gets a null element and the text "none", and a string controller caches "none", so
    // SetAsString("none") is then no edit.
    if (auto* a = dynamic_cast<TFlashAttribute*>(element); a && a->GetIsNil()) element = nullptr;
    if (FOnElementChange) FOnElementChange(FHandle);
    if (OnValueChange) {
      const std::string text = element ? element->GetAsString() : FNilRepresentation;
      OnValueChange(this, element, text);
      // Comes after the handler, because a control may echo an edit into the cache while it is
      // being updated; this puts the model's value back there.
      UpdateCachedValue(element, text);
    }
  } catch (...) {
    UnlockUpdate();
    throw;
  }
  UnlockUpdate();
}

void TFlashExpressionController::FlashHandleListChanged(TFlashHandle*) {
  if (!GetActive()) return;
  LockUpdate();
  try {
    FModified = false;
    if (OnListChange) OnListChange(FHandle);
  } catch (...) {
    UnlockUpdate();
    throw;
  }
  UnlockUpdate();
}

void TFlashExpressionController::FlashHandleListItemIndexChanged(TFlashHandle*) {
  if (!GetActive()) return;
  LockUpdate();
  try {
    FModified = false;
    if (OnListItemIndexChange) OnListItemIndexChange(FHandle);
  } catch (...) {
    UnlockUpdate();
    throw;
  }
  UnlockUpdate();
}

void TFlashExpressionController::EditArrived() {
  // Set before Apply, which writes nothing unless this flag is up. In the other modes the edit
  // stays pending until ExitingControl or an explicit Apply.
  FModified = true;
  if (UpdateMode == umChange) Apply();
}

void TFlashExpressionController::ExitingControl() {
  if (UpdateMode == umExit) Apply();
}

// The base only drops the pending mark. Each kind does its write first and then calls this, so an
// edit that may not be written (read-only, inactive or locked) is discarded, not kept for later.
void TFlashExpressionController::Apply() { FModified = false; }

void TFlashExpressionController::SetExpression(const std::string& Text) {
  // Has to come first: the pending edit belongs to the result of the old expression, and after the
  // next line it would be written to the new one. It happens in every update mode, umManual
  // included.
  Apply();
  FExpression->SetExpression(Text);
  FExpressionText = Text;
  if (OnExpressionChanged) OnExpressionChanged(this);
}

void TFlashExpressionController::SetRootLink(TFlashLink* Link) {
  if (Link == GetRootLink()) return;
  FRootLinkFollower->SetFlashLink(Link);
  // Needed because SetFlashLink changes the link without firing OnLinkChange.
  Changed();
}

void TFlashExpressionController::SetRootLinkAsList(bool Value) {
  if (Value == FRootLinkAsList) return;
  FRootLinkAsList = Value;
  Changed();
}

void TFlashExpressionController::SetSort(TFlashHandleSortStyle Style) {
  FHandle->SetSort(Style);
  // The sort order takes part in the choice made in ExpressionElementChanged between sharing the
  // link's handle and having a root of its own, so the binding is refreshed.
  Changed();
}

void TFlashExpressionController::SetNilRepresentation(const std::string& Text) {
  if (Text == FNilRepresentation) return;
  FNilRepresentation = Text;
  if (!FHandle->GetCurrentElement()) FlashHandleValueChanged();
}

void TFlashExpressionController::SetOnElementChange(TFlashHandleChangeEvent Handler) {
  FOnElementChange = std::move(Handler);
  if (FOnElementChange) FOnElementChange(FHandle);
}

bool TFlashExpressionController::HandleIsReference() {
  return QVAIs<TObjectReferenceAttribute>(FHandle->GetRootElement());
}

// Looks at the root of the link's handle, whereas HandleIsReference looks at the root of the
// controller's own handle.
bool TFlashExpressionController::RootIsReference() {
  TFlashLink* link = GetRootLink();
  return link && link->GetHandle() && QVAIs<TObjectReferenceAttribute>(link->GetHandle()->GetRootElement());
}

void TFlashExpressionController::SetFromElement(TFlashElement* Element) {
  // When the handle is rooted on a reference, the reference itself takes the new element, not the
  // handle's current element. The test also makes the static_cast valid. With neither a reference
  // nor a current element nothing is written; CanAcceptValue tests for the same two cases.
  if (HandleIsReference()) {
    static_cast<TObjectReferenceAttribute*>(FHandle->GetRootElement())->SetFromElement(Element);
  } else if (TFlashElement* current = FHandle->GetCurrentElement()) {
    current->SetFromElement(Element);
  }
}

bool TFlashExpressionController::CanAcceptValue() {
  return HandleIsReference() || FHandle->GetCurrentElement() != nullptr;
}

namespace {
// The write of a kind: an error shows the model's value again and is passed on.
template <class Fn>
void WriteBack(TFlashExpressionController* C, bool& Modified, Fn Write) {
  // Modified is the controller's protected FModified, handed in because this free function cannot
  // reach it.
  try {
    Write();
  } catch (...) {
    // Cleared here because the exception skips the base Apply at the end of the caller, and
    // DoFlashHandleChanged returns early on an inactive controller without clearing it.
    Modified = false;
    C->DoFlashHandleChanged();
    throw;
  }
}
}  // namespace

// ---------------------------------------------------------------------------
// Kinds

bool TFlashBooleanController::GetAsBoolean() {
  // While an edit is pending the control reads its own value back; otherwise the model is asked,
  // and a result that is missing or not boolean reads as false.
  if (FModified) return FCached;
  if (auto* b = dynamic_cast<TBooleanAttribute*>(ExpressionResult())) return b->AsBoolean();
  return false;
}

void TFlashBooleanController::SetAsBoolean(bool Value) {
  // Compared with the cache, not the model. If the cache is false, setting true and then false
  // makes two edits, and with umExit the final false is what gets written.
  if (ReadOnly || Value == FCached) return;
  FCached = Value;
  EditArrived();
}

void TFlashBooleanController::Apply() {
  // The lock test matters with umChange: an edit raised inside OnValueChange gets here at once, is
  // not written, and loses its mark below.
  if (FModified && !ReadOnly && GetActive() && !GetUpdateLocked()) {
    if (auto* b = dynamic_cast<TBooleanAttribute*>(ExpressionResult()))
      WriteBack(this, FModified, [&] { b->SetValue(FCached); });
  }
  TFlashExpressionController::Apply();
}

void TFlashBooleanController::UpdateCachedValue(TFlashElement*, const std::string& Text) {
  // Case and outer spaces are ignored: with a TrueText of "Yes", the text " yes " caches true and
  // "No" caches false. If the result is not boolean the cache stays as it was.
  if (auto* b = dynamic_cast<TBooleanAttribute*>(ExpressionResult()))
    FCached = UpperCase(Trim(Text)) == UpperCase(Trim(b->TrueText));
}

std::string TFlashStringController::GetAsString() {
  if (FModified) return FCached;
  // A missing result reads as the nil representation, the same text the control was sent.
  if (TFlashElement* e = ExpressionResult()) return e->GetAsString();
  return GetNilRepresentation();
}

void TFlashStringController::SetAsString(const std::string& Value) {
  if (ReadOnly || Value == FCached) return;
  FCached = Value;
  EditArrived();
}

void TFlashStringController::Apply() {
  if (FModified && !ReadOnly && GetActive() && !GetUpdateLocked()) {
    if (TFlashElement* e = ExpressionResult()) WriteBack(this, FModified, [&] { e->SetAsString(FCached); });
  }
  TFlashExpressionController::Apply();
}

void TFlashStringController::UpdateCachedValue(TFlashElement*, const std::string& Text) { FCached = Text; }

TFlashElement* TFlashElementController::GetAsElement() { return GetHandle()->GetFollowedElement(GetRootLinkAsList()); }

void TFlashElementController::SetAsElement(TFlashElement* Element) {
  // Compared with the handle's current element, since this kind does not override
  // UpdateCachedValue and its cache holds only the last edit.
  if (ReadOnly || Element == GetHandle()->GetCurrentElement()) return;
  FCached = Element;
  EditArrived();
}

void TFlashElementController::Apply() {
  if (FModified && !ReadOnly && GetActive() && !GetUpdateLocked())
    WriteBack(this, FModified, [&] { SetFromElement(FCached); });
  TFlashExpressionController::Apply();
}

// ---------------------------------------------------------------------------
// TFlashLink

void TFlashLink::InitialiseHandle() {
  // The virtual call is why concrete constructors call this method: from the base constructor it
  // would not reach an override such as the one in TFlashExpressionLink.
  FHandle = CreateRequiredFlashHandle();
  FHandle->OnFlashValueChanged = [this](TObject*, TFlashElement* E, const std::string& T) {
    FlashHandleValueChanged(E, T);
  };
  FHandle->OnFlashListChanged = [this](TFlashHandle*) { FlashHandleListChanged(); };
  FHandle->OnFlashElementDestroyed = [this](TObject*, TFlashElement* E) { FlashHandleElementDestroyed(E); };
  FHandle->OnFlashListItemIndexChanged = [this](TFlashHandle*) { FlashHandleListItemIndexChanged(); };
  FHandle->OnRootElementDestroyed = [this](TObject*, TFlashElement*) { FlashHandleRootElementDestroyed(); };
}

TFlashHandle* TFlashLink::CreateRequiredFlashHandle() { return new TFlashTrackedHandle(); }

TFlashLink::~TFlashLink() {
  // The list is copied and emptied first, so a follower that unregisters during its notice does
  // not disturb the loop.
  const std::vector<TFlashLinkFollower*> followers = FFollowers;
  FFollowers.clear();
  for (TFlashLinkFollower* f : followers) f->FollowedLinkIsBeingDestroyed();
  // Deleted after the followers were told, because a controller's handle may be following this one
  // until then. In an expression link it is already null here, and the delete does nothing.
  delete FHandle;
}

void TFlashLink::RegisterFollower(TFlashLinkFollower* Follower) {
  // A second registration is ignored, so a follower hears each change once.
  if (std::find(FFollowers.begin(), FFollowers.end(), Follower) == FFollowers.end()) FFollowers.push_back(Follower);
}

void TFlashLink::UnRegisterFollower(TFlashLinkFollower* Follower) {
  FFollowers.erase(std::remove(FFollowers.begin(), FFollowers.end(), Follower), FFollowers.end());
}

void TFlashLink::Changed() {
  // A notice may add or destroy followers. The loop runs over a copy and checks each one against
  // the live list: a follower removed meanwhile is skipped, and one just added waits for the next
  // change. The two methods below work the same way.
  const std::vector<TFlashLinkFollower*> followers = FFollowers;
  for (TFlashLinkFollower* f : followers)
    if (std::find(FFollowers.begin(), FFollowers.end(), f) != FFollowers.end()) f->LinkChanged();
}

void TFlashLink::FlashHandleListChanged() {
  const std::vector<TFlashLinkFollower*> followers = FFollowers;
  for (TFlashLinkFollower* f : followers)
    if (std::find(FFollowers.begin(), FFollowers.end(), f) != FFollowers.end()) f->LinkListChanged();
}

void TFlashLink::FlashHandleListItemIndexChanged() {
  const std::vector<TFlashLinkFollower*> followers = FFollowers;
  for (TFlashLinkFollower* f : followers)
    if (std::find(FFollowers.begin(), FFollowers.end(), f) != FFollowers.end()) f->LinkListItemIndexChanged();
}

void TFlashLink::ComponentDestroying() { ReleaseHandle(); }

void TFlashLink::ReleaseHandle() {
  // May run twice, first on the owner's destroying notice and again from the link's destructor.
  if (!FHandle) return;
  // Switched off first, so that clearing the root is not reported to followers.
  FHandle->Notifying = false;
  FHandle->SetRootElement(nullptr);
}

// ---------------------------------------------------------------------------
// TFlashObjectLink

TFlashObjectLink::TFlashObjectLink(TComponent* AOwner) : TFlashLink(AOwner), FReference(new TObjectLinkReferenceAttribute()) {
  FReference->OnReferenceDestroyed = [this](TObject*) { FlashReferenceObjectDestroyed(); };
  InitialiseHandle();
  // The root is set only after InitialiseHandle has made the handle and connected its events.
  FHandle->SetRootElement(FReference);
  FReference->MakeInitialised();
}

TFlashObjectLink::~TFlashObjectLink() {
  // The base destructor deletes the handle only after this body has run, so the handle must let go
  // of the reference before the reference is freed.
  ReleaseHandle();
  FReference->OnReferenceDestroyed = nullptr;
  FReference->Free();
}

TCustomFlashObject* TFlashObjectLink::GetFlashObject() { return FReference->GetFlashObject(); }

void TFlashObjectLink::SetFlashObject(TCustomFlashObject* Object) {
  FReference->SetFlashObject(Object);
  // Read back from the reference, so the record holds what the reference really names; setting nil
  // clears it.
  FLastObject = FReference->GetFlashObject();
}

void TFlashObjectLink::FlashHandleValueChanged(TFlashElement* Element, const std::string& Text) {
  TFlashLink::FlashHandleValueChanged(Element, Text);
  TCustomFlashObject* object = Element ? FReference->GetFlashObject() : nullptr;
  // A nil value leaves the record alone, so that FlashReferenceObjectDestroyed can still say which
  // object went away.
  if (object) FLastObject = object;
  if (OnFlashObjectChange) OnFlashObjectChange(this, object);
}

void TFlashObjectLink::FlashReferenceObjectDestroyed() {
  TCustomFlashObject* object = FLastObject;
  // Cleared before the event, so a handler that sets a new object does not have its record wiped
  // afterwards.
  FLastObject = nullptr;
  // No event is raised while the link or its owner is being torn down.
  if (IsDestroying() || (GetOwner() && GetOwner()->IsDestroying())) return;
  if (OnFlashObjectDestroyed) OnFlashObjectDestroyed(this, object);
}

// ---------------------------------------------------------------------------
// TFlashCollectionVariable

TFlashCollectionVariable::TFlashCollectionVariable(TComponent* AOwner)
    : TFlashLink(AOwner), FCollection(new TFlashObjectReferenceCollection(nullptr, "CollectionVariable")) {
  FCollection->OnCompare = [this](TCustomFlashObject* A, TCustomFlashObject* B, int& P) { InternalCustomSort(A, B, P); };
  InitialiseHandle();
  FHandle->SetRootElement(FCollection);
  FCollection->MakeInitialised();
}

TFlashCollectionVariable::~TFlashCollectionVariable() {
  // The handle is rooted on the collection, so it lets go before the collection is freed.
  ReleaseHandle();
  FCollection->Free();
}

void TFlashCollectionVariable::InternalCustomSort(TCustomFlashObject* A, TCustomFlashObject* B, int& Position) {
  // Without a handler Position keeps the value it came in with.
  if (OnCustomSort) OnCustomSort(A, B, Position);
}

void TFlashCollectionVariable::LoadFromCollection(TCustomFlashObjectCollection* Collection) {
  // Replaces the contents. The source must not be this link's own collection, since that would be
  // emptied before it is read.
  FCollection->Clear();
  for (int i = 0; i < Collection->GetCount(); ++i) FCollection->Append(Collection->GetItem(i));
}

void TFlashCollectionVariable::SaveToCollection(TCustomFlashObjectCollection* Collection) {
  Collection->Clear();
  for (int i = 0; i < FCollection->GetCount(); ++i) Collection->Append(FCollection->GetItem(i));
}

// ---------------------------------------------------------------------------
// TFlashExpressionLink

TFlashExpressionLink::TFlashExpressionLink(TComponent* AOwner) : TFlashLink(AOwner) { InitialiseHandle(); }

TFlashExpressionLink::~TFlashExpressionLink() {
  // Once inactive, the controller reports nothing more, and its own destructor drops a pending
  // edit instead of writing it.
  if (FFlashController) FFlashController->SetActive(false);
  if (FHandle) FHandle->Notifying = false;
  // The pass-through handle goes before the controller whose handle it follows.
  delete FHandle;
  // Nulled so that the delete in the base destructor has no effect.
  FHandle = nullptr;
  delete FFlashController;
  FFlashController = nullptr;
}

TFlashHandle* TFlashExpressionLink::CreateRequiredFlashHandle() {
  // Made here because the pass-through handle needs the controller's handle; this runs from
  // InitialiseHandle, inside the constructor.
  FFlashController = new TFlashElementController(this);
  FFlashController->OnValueChange = [this](TObject*, TFlashElement* E, const std::string& T) {
    ControllerValueChange(E, T);
  };
  FFlashController->OnListChange = [this](TFlashHandle*) { ControllerListChanged(); };
  return new TFlashPassThruHandle(FFlashController->GetHandle());
}

void TFlashExpressionLink::SetFlashController(TFlashElementController* Controller) {
  // Only settings are copied: the active state and the event handlers stay those of the owned
  // controller, and the argument, which must not be null, is not kept.
  TFlashElementController* c = FFlashController;
  c->SetRootLink(Controller->GetRootLink());
  c->SetExpression(Controller->GetExpression());
  c->SetRootLinkAsList(Controller->GetRootLinkAsList());
  c->SetNilRepresentation(Controller->GetNilRepresentation());
  c->SetSort(Controller->GetSort());
  c->UpdateMode = Controller->UpdateMode;
  c->ReadOnly = Controller->ReadOnly;
}

void TFlashExpressionLink::Loaded() {
  TFlashLink::Loaded();
  // EndLoading gets here only for a component that was loading. A link made in code has to be
  // activated by its maker, as AddObjectExpression does.
  FFlashController->SetActive(true);
}

void TFlashExpressionLink::ComponentDestroying() {
  FFlashController->SetActive(false);
  TFlashLink::ComponentDestroying();
}

void TFlashExpressionLink::ControllerListChanged() {
  Changed();
  if (!OnValueChange) return;
  TFlashElement* e = FHandle->GetCurrentElement();
  // With no current element the handler gets empty text, not the nil representation.
  OnValueChange(this, e, e ? e->GetAsString() : std::string());
}

void TFlashExpressionLink::ControllerValueChange(TFlashElement* Element, const std::string& Text) {
  Changed();
  if (!OnValueChange) return;
  // For a reference the handler gets the object it names and that object's default text, not the
  // attribute; a reference that names nothing gives nil and empty text.
  if (auto* r = dynamic_cast<TObjectReferenceAttribute*>(Element)) {
    if (TCustomFlashObject* o = r->GetFlashObject())
      OnValueChange(this, o, o->InternalGetDefaultRepresentation());
    else
      OnValueChange(this, nullptr, std::string());
    return;
  }
  OnValueChange(this, Element, Text);
}

// ---------------------------------------------------------------------------
// Small classes

TFlashObjectExpressionLink::TFlashObjectExpressionLink()
    : FObjectLink(new TFlashObjectLink()), FExpressionLink(new TFlashExpressionLink()) {
  FExpressionLink->GetFlashController()->SetRootLink(FObjectLink);
}

TFlashObjectExpressionLink::~TFlashObjectExpressionLink() {
  TFlashElementController* c = FExpressionLink->GetFlashController();
  // Deactivated first, so that clearing the root link and the expression evaluates nothing and
  // calls no handler.
  c->SetActive(false);
  c->SetRootLink(nullptr);
  c->SetExpression("");
  FObjectLink->SetFlashObject(nullptr);
  // The expression link goes first because its controller follows the object link.
  delete FExpressionLink;
  delete FObjectLink;
}

TFlashLinkManager::~TFlashLinkManager() {
  // Expression links go before the object links they are rooted on.
  while (!FList.empty()) {
    TObject* o = FList.back();
    FList.pop_back();
    delete o;
  }
}

TFlashExpressionLink* TFlashLinkManager::AddObjectExpression(TCustomFlashObject* Object, const std::string& Expression,
                                                             TExpressionValueChangeEvent Handler) {
  auto* objectLink = new TFlashObjectLink();
  // Added before the expression link, because the destructor deletes from the back of the list.
  AddObject(objectLink);
  objectLink->SetFlashObject(Object);
  auto* link = new TFlashExpressionLink();
  AddObject(link);
  TFlashElementController* c = link->GetFlashController();
  c->SetRootLink(objectLink);
  c->SetExpression(Expression);
  // Set before activation, which evaluates the expression, so that the handler can hear the first
  // value too.
  link->OnValueChange = std::move(Handler);
  c->SetActive(true);
  // The manager keeps ownership; the caller must not delete the link.
  return link;
}

TFlashExpressionLink* TFlashExpressionLinkList::AddLink() {
  // The new link has no root link or expression and is inactive; the caller sets these through its
  // controller.
  auto* link = new TFlashExpressionLink();
  AddObject(link);
  return link;
}

TFlashExpressionLink* TFlashExpressionLinkList::GetLink(int Index) const {
  QVAAssert(Index >= 0 && Index < GetCount(), "Invalid index");
  return GetItemAs<TFlashExpressionLink>(Index);
}
