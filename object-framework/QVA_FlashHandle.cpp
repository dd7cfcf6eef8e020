/*
 * Keeps a root element, derives the current element from it, and tells callbacks and followers
 * about changes. In a tracked handle, Update clamps the item index, rebuilds the sorted index list
 * and picks the current element, notifying only when that differs from before. Two subscribers
 * bring changes and destruction of the root and current elements back in. While a tracked handle
 * follows another, its getters forward there, and its follower object relays the other's events to
 * its callbacks. A pass-through handle holds only a follower and forwards its calls.
 */
#include "QVA_FlashHandle.h"

#include <algorithm>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashCollection.h"
#include "QVA_FlashElementState.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_SysUtils.h"
#include "QVA_TCustomFlashObject.h"

namespace {
// An element in its destroy notices is no longer a place to point at.
TFlashElement* Alive(TFlashElement* E) { return E && E->GetState() != fosDestroying ? E : nullptr; }

std::string TextOf(TFlashElement* E) { return E ? E->GetAsString() : std::string(); }
}  // namespace

// ---------------------------------------------------------------------------
// TFlashHandle

TFlashHandle::~TFlashHandle() {
  // Each follower drops its pointer here, so it will not later unregister from a handle that is
  // gone. The list is emptied first and a copy walked, so nothing done by a follower disturbs the
  // loop.
  const std::vector<TFlashHandleFollower*> followers = FFollowers;
  FFollowers.clear();
  for (TFlashHandleFollower* f : followers) f->FollowedHandleIsBeingDestroyed();
}

void TFlashHandle::RegisterFollower(TFlashHandleFollower* Follower) {
  // A follower is kept once however often it registers, so one event reaches it once.
  if (std::find(FFollowers.begin(), FFollowers.end(), Follower) == FFollowers.end()) FFollowers.push_back(Follower);
}

void TFlashHandle::UnRegisterFollower(TFlashHandleFollower* Follower) {
  FFollowers.erase(std::remove(FFollowers.begin(), FFollowers.end(), Follower), FFollowers.end());
}

// ---------------------------------------------------------------------------
// TFlashHandleFollower

TFlashHandleFollower::TFlashHandleFollower(TFlashHandle* AOwner) : FOwner(AOwner) {
  // The relay methods below use FOwner without testing it, so a null owner is refused here.
  QVAAssert(AOwner != nullptr, "FlashHandleFollowers must have a valid Owner FlashHandle");
}

// Unregisters from the followed handle, which would otherwise keep a pointer to a deleted
// follower.
TFlashHandleFollower::~TFlashHandleFollower() { SetFlashHandle(nullptr); }

void TFlashHandleFollower::SetFlashHandle(TFlashHandle* Handle) {
  if (Handle == FFlashHandle) return;
  if (FFlashHandle) FFlashHandle->UnRegisterFollower(this);
  FFlashHandle = Handle;
  if (FFlashHandle) FFlashHandle->RegisterFollower(this);
}

void TFlashHandleFollower::CurrentElementChanged(TFlashElement* Element) {
  // The first argument is the follower, not its owning handle, whereas the two list events below
  // pass the followed handle. The relay ends at the owner's callback and does not go on to the
  // owner's own followers.
  if (FOwner->OnFlashValueChanged) FOwner->OnFlashValueChanged(this, Element, TextOf(Element));
}

void TFlashHandleFollower::ListChanged() {
  if (FOwner->OnFlashListChanged) FOwner->OnFlashListChanged(FFlashHandle);
}

void TFlashHandleFollower::ListItemIndexChanged() {
  if (FOwner->OnFlashListItemIndexChanged) FOwner->OnFlashListItemIndexChanged(FFlashHandle);
}

void TFlashHandleFollower::RootElementChanged(TFlashElement* Element) { FOwner->SetRootElement(Element); }

void TFlashHandleFollower::FollowedHandleIsBeingDestroyed() { FFlashHandle = nullptr; }

// ---------------------------------------------------------------------------
// TFlashTrackedHandle

TFlashTrackedHandle::TFlashTrackedHandle()
    : FCurrentSubscriber(new TFlashElementStateSubscriber(
          nullptr, true,
          [this](TObject*, TObject* Element, TMessageResult*, TClass Kind) {
            // Destruction takes its own path because the element must be let go; any other message
            // counts as a change.
            if (Kind == TObjectDestroyedMessage::StaticClass())
              CurrentElementDestroyed(static_cast<TFlashElement*>(Element));
            else
              CurrentElementChanged();
          })),
      FFollower(new TFlashHandleFollower(this)),
      FRootSubscriber(new TFlashElementStateSubscriber(
          nullptr, true, [this](TObject*, TObject* Element, TMessageResult*, TClass Kind) {
            if (Kind == TObjectDestroyedMessage::StaticClass())
              RootElementDestroyed(static_cast<TFlashElement*>(Element));
            else
              DoRootElementChanged();
          })) {}

TFlashTrackedHandle::~TFlashTrackedHandle() {
  // Detaches this handle from the one it follows. The base destructor runs afterwards and detaches
  // the handles that follow this one.
  delete FFollower;
  delete FCurrentSubscriber;
  delete FRootSubscriber;
}

bool TFlashTrackedHandle::RootIsList() const {
  return QVAIs<TCustomFlashObjectCollection>(FRootElement) || QVAIs<TEnumeratedValues>(FRootElement);
}

int TFlashTrackedHandle::GetCount() {
  if (GetInFollowMode()) return GetFollowedFlashHandle()->GetCount();
  // A root in its destroy notices counts as no root, so the list is already empty while it goes
  // away.
  TFlashElement* root = Alive(FRootElement);
  if (!root) return 0;
  if (auto* c = dynamic_cast<TCustomFlashObjectCollection*>(root)) return c->GetCount();
  if (auto* e = dynamic_cast<TEnumeratedValues*>(root)) return e->GetCount();
  // A root that is not a list counts as a list of one, itself.
  return 1;
}

TFlashElement* TFlashTrackedHandle::GetCurrentElement() {
  if (GetInFollowMode()) return GetFollowedFlashHandle()->GetCurrentElement();
  return FCurrentElement;
}

int TFlashTrackedHandle::GetItemIndex() {
  if (GetInFollowMode()) return GetFollowedFlashHandle()->GetItemIndex();
  return FItemIndex;
}

TFlashElement* TFlashTrackedHandle::GetRealItems(int Index) {
  if (GetInFollowMode()) return GetFollowedFlashHandle()->GetItems(Index);
  TFlashElement* root = Alive(FRootElement);
  if (!root) return nullptr;
  if (auto* c = dynamic_cast<TCustomFlashObjectCollection*>(root)) return c->GetItem(Index);
  if (auto* e = dynamic_cast<TEnumeratedValues*>(root)) return e->GetItem(Index);
  return root;
}

TFlashElement* TFlashTrackedHandle::GetItems(int Index) {
  if (GetInFollowMode()) return GetFollowedFlashHandle()->GetItems(Index);
  const int count = GetCount();
  // A different size means the list grew or shrank since the index list was built, so it is
  // rebuilt before use.
  if (static_cast<int>(FIndexList.size()) != count) IndexList();
  int position = Index;
  // The index list is sorted ascending for both styles, and descending reads it from the end: with
  // five items, Index 0 gives position 4.
  if (FSortStyle == fssDescending) position = count - Index - 1;
  if (position >= 0 && position < static_cast<int>(FIndexList.size()))
    return GetRealItems(FIndexList[static_cast<size_t>(position)].second);
  // Out of range: the list itself reports it.
  return GetRealItems(position);
}

TFlashElement* TFlashTrackedHandle::GetRootElement() {
  if (GetInFollowMode()) return GetFollowedFlashHandle()->GetRootElement();
  return FRootElement;
}

// The result is a position in the list's own order, not in the sorted order GetItems uses, and -1
// without a live root.
int TFlashTrackedHandle::IndexOf(TFlashElement* Element) {
  if (GetInFollowMode()) return GetFollowedFlashHandle()->IndexOf(Element);
  TFlashElement* root = Alive(FRootElement);
  if (!root) return -1;
  auto* collection = dynamic_cast<TCustomFlashObjectCollection*>(root);
  auto* object = dynamic_cast<TCustomFlashObject*>(Element);
  if (collection && object) return collection->IndexOf(object);
  auto* values = dynamic_cast<TEnumeratedValues*>(root);
  auto* value = dynamic_cast<TEnumeratedValue*>(Element);
  if (values && value) return values->IndexOf(value);
  return 0;
}

// AsList hands over the whole list; otherwise a list root yields its selected item, or null when
// the index is outside the list. FItemIndex counts in the list's own order, hence GetRealItems.
TFlashElement* TFlashTrackedHandle::GetFollowedElement(bool AsList) {
  if (GetInFollowMode()) return GetFollowedFlashHandle()->GetFollowedElement(AsList);
  if (AsList || !RootIsList()) return FRootElement;
  return FItemIndex < 0 || FItemIndex >= GetCount() ? nullptr : GetRealItems(FItemIndex);
}

void TFlashTrackedHandle::SetItems(int, TFlashElement*) { throw Exception("Method call not yet implemented"); }

// Pairs each item's text with its position in the list. "pear" and "Apple" sort to (Apple, 1),
// (pear, 0), so GetItems(0) fetches real item 1 ascending and real item 0 descending. Letter case
// is ignored, and the stable sort keeps equal texts in list order.
void TFlashTrackedHandle::IndexList() {
  FIndexList.clear();
  const int count = GetCount();
  for (int i = 0; i < count; ++i) FIndexList.emplace_back(TextOf(GetRealItems(i)), i);
  if (FSortStyle != fssNone)
    std::stable_sort(FIndexList.begin(), FIndexList.end(),
                     [](const auto& A, const auto& B) { return UpperCase(A.first) < UpperCase(B.first); });
}

void TFlashTrackedHandle::Update() {
  const int count = GetCount();
  // With three items an index of 7 becomes 2; with an empty list it becomes -1, meaning no item.
  if (FItemIndex > count - 1) FItemIndex = count - 1;
  if (FItemIndex < -1) FItemIndex = -1;
  if (GetInFollowMode()) {
    // Only the cached element is refreshed. Events come from the followed handle through the
    // follower, so notifying here would report a change twice.
    FCurrentElement = GetFollowedFlashHandle()->GetCurrentElement();
    return;
  }
  TFlashElement* old = FCurrentElement;
  TFlashElement* current = nullptr;
  IndexList();
  if (TFlashElement* root = Alive(FRootElement)) {
    current = root;
    // A list root gives the item at the index, an object attribute gives the object it refers to,
    // and any other root is itself the current element.
    if (RootIsList())
      current = FItemIndex < 0 ? nullptr : GetRealItems(FItemIndex);
    else if (auto* a = dynamic_cast<TCustomObjectAttribute*>(root))
      current = a->GetFlashObject();
  }
  // The item or referenced object can be in its destroy notices even when the root is not.
  current = Alive(current);
  FCurrentElement = current;
  if (current == old) return;
  // The subscriber moves to the new element before anyone is told, so callbacks run with the
  // handle already consistent.
  FCurrentSubscriber->SetObservedObject(current);
  DoCurrentElementChanged();
}

void TFlashTrackedHandle::DoCurrentElementChanged() {
  if (!Notifying) return;
  // Taken once, so the callback and all followers get the same element even if the callback moves
  // the handle on.
  TFlashElement* current = FCurrentElement;
  if (OnFlashValueChanged) OnFlashValueChanged(this, current, TextOf(current));
  // A copy is walked because a follower may register or unregister others while it is being
  // notified.
  const std::vector<TFlashHandleFollower*> followers = FFollowers;
  for (TFlashHandleFollower* f : followers) f->CurrentElementChanged(current);
}

void TFlashTrackedHandle::DoListChanged() {
  if (!Notifying) return;
  if (OnFlashListChanged) OnFlashListChanged(this);
  const std::vector<TFlashHandleFollower*> followers = FFollowers;
  for (TFlashHandleFollower* f : followers) f->ListChanged();
}

void TFlashTrackedHandle::DoListitemIndexChanged() {
  if (Notifying) {
    if (OnFlashListItemIndexChanged) OnFlashListItemIndexChanged(this);
    const std::vector<TFlashHandleFollower*> followers = FFollowers;
    for (TFlashHandleFollower* f : followers) f->ListItemIndexChanged();
  }
  // Outside the Notifying test, so the sorted order is refreshed even when events are switched
  // off.
  IndexList();
}

void TFlashTrackedHandle::DoRootElementChanged() {
  // This also skips Update, so with Notifying off a change in the root leaves the current element
  // and index list as they were.
  if (!Notifying) return;
  Update();
  // A following handle reports the list it shares, so its controller's
  // control fills itself when it is (re-)bound.
  TFlashElement* root = GetRootElement();
  if (QVAIs<TCustomFlashObjectCollection>(root) || QVAIs<TEnumeratedValues>(root)) DoListChanged();
}

void TFlashTrackedHandle::SetRootElement(TFlashElement* Element) {
  // While following, the root belongs to the followed handle and a new one is ignored.
  if (GetInFollowMode() || Element == FRootElement) return;
  FRootElement = Element;
  // A root already being destroyed is stored but not observed. Update then reports a changed
  // current element; the list-changed event is not raised from here but from DoRootElementChanged.
  FRootSubscriber->SetObservedObject(Alive(Element));
  Update();
}

void TFlashTrackedHandle::SetItemIndex(int Index) {
  if (GetInFollowMode()) {
    GetFollowedFlashHandle()->SetItemIndex(Index);
    // The followed handle does the work and raises the events; the local copy counts again once
    // following ends.
    FItemIndex = Index;
    return;
  }
  if (Index == FItemIndex) return;
  FItemIndex = Index;
  // May clamp the index just stored: with three items and index 2, setting 9 ends at 2 again, and
  // the index event is still raised. A value change is reported before the index change.
  Update();
  DoListitemIndexChanged();
}

void TFlashTrackedHandle::SetSort(TFlashHandleSortStyle Style) {
  if (Style == FSortStyle) return;
  FSortStyle = Style;
  // With Notifying off only the style is stored; the index list is sorted by it when next rebuilt.
  if (Notifying) Update();
}

void TFlashTrackedHandle::SetFollowedFlashHandle(TFlashHandle* Handle) { FFollower->SetFlashHandle(Handle); }

void TFlashTrackedHandle::CurrentElementChanged() { DoCurrentElementChanged(); }

void TFlashTrackedHandle::CurrentElementDestroyed(TFlashElement* Element) {
  // Cleared before the callback runs, so GetCurrentElement no longer hands out the dying element.
  FCurrentElement = nullptr;
  if (OnFlashElementDestroyed) OnFlashElementDestroyed(this, Element);
  // Whatever comes next (often nothing) is reported: the element shown is gone.
  Update();
  // Update compares against the null set above, so it reports a replacement itself but stays
  // silent when there is none.
  if (!FCurrentElement) DoCurrentElementChanged();
}

void TFlashTrackedHandle::RootElementDestroyed(TFlashElement* Element) {
  // Dropping the root first makes Update report the lost current element before the callback and
  // followers hear about the root.
  SetRootElement(nullptr);
  if (OnRootElementDestroyed) OnRootElementDestroyed(this, Element);
  const std::vector<TFlashHandleFollower*> followers = FFollowers;
  for (TFlashHandleFollower* f : followers) f->RootElementChanged(nullptr);
}

// ---------------------------------------------------------------------------
// TFlashPassThruHandle

TFlashPassThruHandle::TFlashPassThruHandle(TFlashHandle* Handle) : FFollower(new TFlashHandleFollower(this)) {
  if (!Handle) {
    // A constructor that throws never gets its destructor run, so the follower is deleted by hand.
    delete FFollower;
    throw Exception("Cannot PassThru to a nil FlashHandle");
  }
  FFollower->SetFlashHandle(Handle);
}

TFlashPassThruHandle::~TFlashPassThruHandle() { delete FFollower; }

TFlashHandle* TFlashPassThruHandle::Followed() const {
  // Checked on every call, because the followed handle may be destroyed later, which sets the
  // follower's pointer to null.
  TFlashHandle* h = FFollower->GetFlashHandle();
  if (!h) throw Exception("Cannot PassThru to a nil FlashHandle");
  return h;
}

int TFlashPassThruHandle::GetCount() { return Followed()->GetCount(); }
TFlashElement* TFlashPassThruHandle::GetCurrentElement() { return Followed()->GetCurrentElement(); }
int TFlashPassThruHandle::GetItemIndex() { return Followed()->GetItemIndex(); }
TFlashElement* TFlashPassThruHandle::GetItems(int Index) { return Followed()->GetItems(Index); }
TFlashElement* TFlashPassThruHandle::GetRootElement() { return Followed()->GetRootElement(); }
// Moves the index of the followed handle itself, so whatever else uses that handle sees the move
// too.
void TFlashPassThruHandle::SetItemIndex(int Index) { Followed()->SetItemIndex(Index); }
void TFlashPassThruHandle::SetItems(int Index, TFlashElement* Element) { Followed()->SetItems(Index, Element); }
void TFlashPassThruHandle::SetRootElement(TFlashElement* Element) { Followed()->SetRootElement(Element); }
TFlashElement* TFlashPassThruHandle::GetFollowedElement(bool AsList) { return Followed()->GetFollowedElement(AsList); }
void TFlashPassThruHandle::Changed() { Followed()->Changed(); }
int TFlashPassThruHandle::IndexOf(TFlashElement* Element) { return Followed()->IndexOf(Element); }
