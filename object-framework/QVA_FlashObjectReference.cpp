/*
 * Moves a reference between empty, text, pending record and resolved object, and keeps both ends
 * of the link in step. GetFlashObject resolves on demand: a text goes through the studio services,
 * a record through its workspace, and a found object ends in SetFlashObject, which subscribes to
 * it. The target's list later calls back on change, unlinking or destruction. Handlers may free
 * the reference while it is still at work, so flags held by callers on the stack tell them whether
 * to go on.
 */
#include "QVA_FlashObjectReference.h"

#include <algorithm>
#include <exception>

#include "QVA_CaughtExceptions.h"
#include "QVA_TCustomFlashObject.h"
#include "QVA_TFlashWorkSpace.h"

// An owner stays resolved because unresolving drops the pointer without freeing the object.
TFlashObjectReference::TFlashObjectReference(bool AOwnsObject, bool AKeepResolved)
    : KeepResolved(AKeepResolved || AOwnsObject), FOwnsObject(AOwnsObject) {
  Clear();
}

TFlashObjectReference::~TFlashObjectReference() {
  // Each guard still on the stack learns that its reference is gone and won't touch the flag list
  // when it ends.
  for (bool* f : FAliveFlags) *f = false;
  try {
    Clear();
  } catch (...) {
    // The target has been let go of whatever its subscribers said.
    ReportCaughtExceptionLater("Freeing an object reference");
  }
}

void TFlashObjectReference::CheckSource() const {
  QVAAssert(FWorkSpace != nullptr, "WorkSpace should have been set");
  QVAAssert(FSource != nullptr, "Source should have been set");
}

IFlashObject* TFlashObjectReference::PendingRecord() const {
  IFlashObject* e = nullptr;
  FWorkSpace->FindObjectBySessionID(FSessionID, e);
  return e;
}

void TFlashObjectReference::Clear() {
  if (FFlashObject) FFlashObject->UnSubscribeReference(this);
  if (FOwnsObject && FReferenceState == rsSource) {
    // An owned record that was never made goes with the reference.
    CheckSource();
    if (IFlashObject* e = PendingRecord()) e->Delete();
  }
  FReferenceState = rsEmpty;
  // State and pointer are emptied before the object is freed, so code that runs during Free finds
  // no target here.
  TCustomFlashObject* o = FFlashObject;
  FFlashObject = nullptr;
  if (FOwnsObject && o) o->Free();
}

void TFlashObjectReference::Reset() {
  Clear();
  if (OnReset) OnReset(this);
}

std::string TFlashObjectReference::GetAsString() const {
  return FReferenceState == rsEmpty ? std::string() : FReferenceText;
}

void TFlashObjectReference::SetAsString(const std::string& Text) {
  Clear();
  FReferenceText = Text;
  // Nothing is looked up yet; even an empty text counts as unresolved until first use.
  FReferenceState = rsUnresolved;
  if (OnReferenceChanged) OnReferenceChanged(this);
}

TCustomFlashObject* TFlashObjectReference::GetFlashObject() {
  TAliveGuard guard(this);
  ResolveReference();
  return guard.Alive() ? FFlashObject : nullptr;
}

void TFlashObjectReference::ResolveReference() {
  if (FReferenceState == rsUnresolved) {
    IFlashStudioServices* studio = FlashStudioServices();
    // Without services or a match the null leads to Reset, so the text reads as empty from then on
    // and isn't looked up again until it is set anew.
    SetFlashObject(studio ? studio->ResolveReferenceToObject(FReferenceText) : nullptr);
  } else if (FReferenceState == rsSource) {
    CheckSource();
    IFlashObject* e = PendingRecord();
    if (e)
      SetFlashObject(e->GetFlashObject());
    else
      Reset();
  }
}

void TFlashObjectReference::SetFlashObject(TCustomFlashObject* Object) {
  if (Object != FFlashObject && FReferenceState == rsResolved) {
    TCustomFlashObject* old = FFlashObject;
    FReferenceState = rsEmpty;
    FFlashObject = nullptr;
    if (old) {
      // Unsubscribed before it is freed, so the old object's destruction isn't reported back to
      // this reference.
      old->UnSubscribeReference(this);
      if (FOwnsObject) old->Free();
    }
  }
  if (!Object) {
    Reset();
    return;
  }
  const TReferenceState before = FReferenceState;
  FFlashObject = Object;
  if (FOwnsObject) Object->SetParent(FParent);
  if (IFlashStudioServices* studio = FlashStudioServices()) FReferenceText = studio->GetReferenceFromObject(Object);
  if (!Object->GetBackReferences()->Contains(this)) Object->SubscribeReference(this);
  FSessionID = Object->GetSessionID();
  FWorkSpace = Object->GetWorkSpace();
  // Resolving a text or a pending record is not a change of the reference.
  if (before != rsUnresolved && before != rsSource && OnReferenceChanged) OnReferenceChanged(this);
  FReferenceState = rsResolved;
}

void TFlashObjectReference::SetFlashObjectSource(IFlashObjectSource* Source, TFlashWorkSpace* WorkSpace,
                                                 int32_t SessionID) {
  QVAAssert(FOwnsObject,
            "Cannot assign a FlashObjectSource to a reference unless this reference will own the resulting object");
  QVAAssert(Source != nullptr, "Must have a valid Source");
  QVAAssert(WorkSpace != nullptr, "Must have a valid WorkSpace");
  // Must precede the assignments: clearing may delete an earlier pending record, which is found by
  // the old workspace and session ID.
  Clear();
  FSource = Source;
  FWorkSpace = WorkSpace;
  FSessionID = SessionID;
  FReferenceState = rsSource;
}

void TFlashObjectReference::SetParent(TCustomFlashObject* AParent) {
  if (AParent == FParent) return;
  // Kept also while unresolved; SetFlashObject passes it on to an owned object later.
  FParent = AParent;
  if (FReferenceState == rsResolved && FFlashObject && FOwnsObject) FFlashObject->SetParent(AParent);
}

TFlashWorkSpace* TFlashObjectReference::GetWorkSpace() {
  TCustomFlashObject* o = GetFlashObject();
  return o ? o->GetWorkSpace() : nullptr;
}

void TFlashObjectReference::UnResolvedReference() {
  if (FReferenceState != rsResolved || KeepResolved) return;
  // The text stays, so the next GetFlashObject looks the object up again.
  FReferenceState = rsUnresolved;
  if (FFlashObject) FFlashObject->UnSubscribeReference(this);
  FFlashObject = nullptr;
  if (OnUnLinked) OnUnLinked(this);
}

// An owned pending record is asked for its own XML, without going through GetFlashObject. A
// reference that doesn't own its target writes just the text and resolves nothing; when empty it
// gives an empty REF element.
std::string TFlashObjectReference::XMLRepresentation() {
  if (FOwnsObject) {
    if (FReferenceState == rsSource) {
      CheckSource();
      IFlashObject* e = PendingRecord();
      return e ? e->AsXML() : std::string();
    }
    TCustomFlashObject* o = GetFlashObject();
    return o ? o->AsXML() : std::string();
  }
  return "<REF>" + GetAsString() + "</REF>";
}

void TFlashObjectReference::ObjectChanged() {
  if (OnObjectChanged) OnObjectChanged(this);
}

void TFlashObjectReference::ObjectDestroyed() {
  // The object is going; it is not ours to free any more.
  FFlashObject = nullptr;
  if (OnObjectDestroyed) {
    TAliveGuard guard(this);
    OnObjectDestroyed(this);
    // OnReset isn't raised on this path; only a reference without a destruction handler resets.
    if (guard.Alive()) Clear();
  } else {
    Reset();
  }
}

void TFlashObjectReference::ObjectUnLinked() {
  UnResolvedReference();
  // Raised also when KeepResolved left the target in place.
  if (OnObjectChanged) OnObjectChanged(this);
}

// ---------------------------------------------------------------------------

TFlashObjectReferenceList::~TFlashObjectReferenceList() {
  try {
    Destroyed();
  } catch (...) {
    // Every reference has been told and dropped.
    ReportCaughtExceptionLater("Telling the references of a destroyed object");
  }
}

bool TFlashObjectReferenceList::Contains(const TFlashObjectReference* Reference) const {
  return std::find(FItems.begin(), FItems.end(), Reference) != FItems.end();
}

void TFlashObjectReferenceList::Add(TFlashObjectReference* Reference) {
  if (!Contains(Reference)) FItems.push_back(Reference);
}

void TFlashObjectReferenceList::Remove(TFlashObjectReference* Reference) {
  auto it = std::find(FItems.begin(), FItems.end(), Reference);
  if (it != FItems.end()) FItems.erase(it);
}

void TFlashObjectReferenceList::Changed() {
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->ObjectChanged();
}

void TFlashObjectReferenceList::Destroyed() {
  std::exception_ptr first;
  while (!FItems.empty()) {
    TFlashObjectReference* r = FItems.back();
    // Removed before the call, so the entry is gone even if its handler raises; references added
    // meanwhile are told too.
    FItems.pop_back();
    try {
      r->ObjectDestroyed();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void TFlashObjectReferenceList::UnLinked() {
  for (int i = Count() - 1; i >= 0; --i) {
    // One call may remove several entries: with five, if the call at index 4 removes three, two
    // are left, so 3 and 2 are skipped and 1 is next.
    if (i >= Count()) continue;
    FItems[static_cast<size_t>(i)]->ObjectUnLinked();
  }
}
