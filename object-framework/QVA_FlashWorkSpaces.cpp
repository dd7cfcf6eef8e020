/*
 * Keeps objects findable by slot, identifier and session ID, and turns objects into reference
 * texts and back across workspaces. A managed workspace passes registration to its indexed list,
 * which stores the slot number in the element itself and keeps the lookup maps in step with the
 * slots. The studio walks the registered workspaces to find an object or to choose where a new one
 * goes, and falls back to a memory workspace made on demand. One counted studio instance is shared
 * by the whole process.
 */
#include "QVA_FlashWorkSpaces.h"

#include <algorithm>

#include "APIDlgs.h"
#include "QVA_FlashCollection.h"
#include "QVA_FlashOID.h"
#include "QVA_SysUtils.h"
#include "QVA_TCustomFlashObject.h"
#include "QVA_TGuiController.h"

namespace {
constexpr size_t ReservedEntries = 10000;

TFlashStudio* gStudio = nullptr;
// Counts the callers' references plus the module's own: the first Create takes it from 0 to 2, the
// matching Free brings it to 1, and Finalize releases the last.
int gStudioCount = 0;

// The module's end.
struct TStudioFinalization {
  ~TStudioFinalization() { TFlashStudio::Finalize(); }
} gStudioFinalization;
}  // namespace

// ---------------------------------------------------------------------------
// TFlashObjectList

TFlashObjectList::TFlashObjectList() { FSlots.reserve(ReservedEntries); }

IFlashObject* TFlashObjectList::Getitems(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FSlots[static_cast<size_t>(Index)];
}

int TFlashObjectList::ListedCount() const {
  return static_cast<int>(std::count_if(FSlots.begin(), FSlots.end(), [](IFlashObject* e) { return e; }));
}

// An index of -1 marks an element that is in no list. With slots A, B, C, removing B frees slot 1;
// the next Add takes slot 1 and the one after that appends slot 3.
void TFlashObjectList::Add(IFlashObject* Element) {
  QVAAssert(Element != nullptr, "Can't add a nil object to the list");
  QVAAssert(Element->GetIndex() == -1, "FlashObject is already being tracked by a list");
  int32_t slot;
  if (FFreeSlots.empty()) {
    FSlots.push_back(Element);
    slot = Count() - 1;
  } else {
    slot = FFreeSlots.back();
    QVAAssert(FSlots[static_cast<size_t>(slot)] == nullptr, "List and pool out of sync");
    FSlots[static_cast<size_t>(slot)] = Element;
    FFreeSlots.pop_back();
  }
  Element->SetIndex(slot);
}

bool TFlashObjectList::Remove(IFlashObject* Element) {
  const int32_t i = Element->GetIndex();
  // The slot must hold this very element, so an index that belongs to another list clears nothing
  // here.
  if (i < 0 || i >= Count() || FSlots[static_cast<size_t>(i)] != Element) return false;
  FSlots[static_cast<size_t>(i)] = nullptr;
  FFreeSlots.push_back(i);
  Element->SetIndex(-1);
  return true;
}

void TFlashObjectList::FlushAll() {
  for (int i = 0; i < Count(); ++i) {
    IFlashObject* e = FSlots[static_cast<size_t>(i)];
    if (!e) continue;
    // Leaving the list first means that any unregistering done inside Delete finds index -1 and
    // does nothing. Deleting a pending record also takes its owned records out of the list, so
    // later slots can become empty during this loop.
    Remove(e);
    e->Delete();
  }
}

// ---------------------------------------------------------------------------
// TIndexedFlashObjectList

bool TIndexedFlashObjectList::TTextLess::operator()(std::string_view A, std::string_view B) const {
  return CompareText(A, B) < 0;
}

TIndexedFlashObjectList::TIndexedFlashObjectList() { FIndexedUnder.reserve(ReservedEntries); }

void TIndexedFlashObjectList::Add(IFlashObject* Element) {
  // The slot comes first: its checks refuse a nil or already listed element before either index is
  // touched.
  TFlashObjectList::Add(Element);
  AddIndextoObject(Element);
}

bool TIndexedFlashObjectList::Remove(IFlashObject* Element) {
  if (!TFlashObjectList::Remove(Element)) return false;
  RemoveIndextoObject(Element);
  return true;
}

void TIndexedFlashObjectList::AddIndextoObject(IFlashObject* Element) {
  // emplace never replaces an entry: a second element with the same session ID is listed but not
  // found by that ID. Code that swaps a record for its object must therefore unregister the record
  // first.
  FSessionIndex.emplace(Element->GetSessionID(), Element);
  const std::string oid = Element->GetOID();
  InsertOID(oid, Element);
  Element->SetCachedOID(oid);
}

void TIndexedFlashObjectList::InsertOID(const std::string& OID, IFlashObject* Element) {
  // The first element keeps an identifier; a later one with the same text is
  // not indexed.
  if (FOIDIndex.emplace(OID, Element).second) FIndexedUnder[Element] = OID;
}

void TIndexedFlashObjectList::EraseOID(IFlashObject* Element) {
  // The text used at indexing time is looked up, not GetOID, because the element's identifier may
  // have changed since.
  auto under = FIndexedUnder.find(Element);
  if (under == FIndexedUnder.end()) return;
  auto entry = FOIDIndex.find(under->second);
  if (entry != FOIDIndex.end() && entry->second == Element) FOIDIndex.erase(entry);
  FIndexedUnder.erase(under);
}

void TIndexedFlashObjectList::RemoveIndextoObject(IFlashObject* Element) {
  // Only the element's own entry goes: another element indexed under the same
  // text keeps being found.
  EraseOID(Element);
  // No copy of the session ID is kept, so an element must leave the list before its session ID
  // changes; otherwise its old entry stays behind and still points at it.
  auto s = FSessionIndex.find(Element->GetSessionID());
  if (s != FSessionIndex.end() && s->second == Element) FSessionIndex.erase(s);
}

void TIndexedFlashObjectList::FindObjectByOID(const std::string& OID, IFlashObject*& Element) const {
  Element = nullptr;
  auto i = FOIDIndex.find(OID);
  if (i != FOIDIndex.end()) Element = i->second;
}

void TIndexedFlashObjectList::FindObjectBySessionID(int32_t SessionID, IFlashObject*& Element) const {
  Element = nullptr;
  auto s = FSessionIndex.find(SessionID);
  if (s != FSessionIndex.end()) Element = s->second;
}

void TIndexedFlashObjectList::FlashObjectChangedOID(IFlashObject* Element) {
  // Only an element that holds an entry moves to its new identifier.
  if (FIndexedUnder.find(Element) == FIndexedUnder.end()) return;
  // If another element already holds the new identifier, this one ends up without an entry, and
  // later changes of its identifier stop at the check above.
  EraseOID(Element);
  const std::string oid = Element->GetOID();
  InsertOID(oid, Element);
  Element->SetCachedOID(oid);
}

// ---------------------------------------------------------------------------
// TManagedWorkSpace

TManagedWorkSpace::TManagedWorkSpace(bool MakeDefault)
    : TFlashWorkSpace(MakeDefault), FFlashObjects(new TIndexedFlashObjectList()) {}

TManagedWorkSpace::~TManagedWorkSpace() {
  if (FFlashObjects->ListedCount() > 0 && DebuggerAttached())
    QuickShow("QVA Debug", "Workspace has been freed which still owns objects. Check Debug", TMsgDlgButtons{mbOK});
  delete FFlashObjects;
}

void TManagedWorkSpace::RegisterFlashObject(IFlashObject* Element) { FFlashObjects->Add(Element); }

void TManagedWorkSpace::UnRegisterFlashObject(IFlashObject* Element) { FFlashObjects->Remove(Element); }

TCustomFlashObject* TManagedWorkSpace::FindObjectByOID(const std::string& OID) {
  IFlashObject* e = nullptr;
  FFlashObjects->FindObjectByOID(OID, e);
  if (!e) return nullptr;
  // For a pending record this call builds the object and so changes the list while the lookup is
  // under way; e may be gone afterwards and is not used again.
  TCustomFlashObject* o = e->GetFlashObject();
  if (!o || o->GetState() == fosDestroying) return nullptr;
  return o;
}

void TManagedWorkSpace::FindObjectBySessionID(int32_t SessionID, IFlashObject*& Element) {
  FFlashObjects->FindObjectBySessionID(SessionID, Element);
}

// Unlike FindObjectByOID, this also returns an object that is being destroyed.
TCustomFlashObject* TManagedWorkSpace::ResolveObjectBySessionID(int32_t SessionID) {
  IFlashObject* e = nullptr;
  FFlashObjects->FindObjectBySessionID(SessionID, e);
  return e ? e->GetFlashObject() : nullptr;
}

void TManagedWorkSpace::PopulateCollection(TFlashObjectReferenceCollection* Collection, bool ClearFirst) {
  QVAAssert(Collection != nullptr, "Collection must be assigned");
  if (ClearFirst) Collection->Clear();
  for (int i = 0; i < FFlashObjects->Count(); ++i)
    if (IFlashObject* e = FFlashObjects->Getitems(i)) Collection->AddReference(GetReferenceForFlashObject(e));
}

void TManagedWorkSpace::UnLinkAllObjects() {
  TGuiLock lock;
  for (int i = 0; i < FFlashObjects->Count(); ++i)
    if (IFlashObject* e = FFlashObjects->Getitems(i)) e->UnLink();
}

void TManagedWorkSpace::FlashObjectChangedOID(TCustomFlashObject* Object) {
  if (auto* e = dynamic_cast<IFlashObject*>(Object)) FFlashObjects->FlashObjectChangedOID(e);
}

TOIDAttribute* TFlashMemoryWorkSpace::NewOID(TCustomFlashObject*) { return new TGuidOid(nullptr, "OID"); }

// ---------------------------------------------------------------------------
// TFlashWorkSpaceCollection

void TFlashWorkSpaceCollection::Remove(TFlashWorkSpace* WorkSpace) {
  auto it = std::find(FItems.begin(), FItems.end(), WorkSpace);
  if (it != FItems.end()) FItems.erase(it);
}

// ---------------------------------------------------------------------------
// TFlashStudio

TFlashStudio::TFlashStudio() : FWorkSpaces(new TFlashWorkSpaceCollection()) {}

TFlashStudio::~TFlashStudio() { delete FWorkSpaces; }

TFlashStudio* TFlashStudio::Create() {
  if (!gStudio) {
    gStudio = new TFlashStudio();
    ++gStudioCount;  // the module's own
  }
  ++gStudioCount;
  // Services installed by someone else are left in place; Free likewise removes them only if they
  // are this studio.
  if (!FlashStudioServices()) InstallFlashStudioServices(gStudio);
  return gStudio;
}

void TFlashStudio::Free() {
  if (--gStudioCount > 0) return;
  if (FlashStudioServices() == this) InstallFlashStudioServices(nullptr);
  // Cleared before the delete, so a Create from this point on makes a new instance.
  gStudio = nullptr;
  delete this;
}

int TFlashStudio::ReferenceCount() { return gStudioCount; }

void TFlashStudio::Finalize() {
  if (!gStudio) return;
  TFlashStudio* studio = gStudio;
  TFlashMemoryWorkSpace* ws = studio->FDefaultWorkSpace;
  studio->FDefaultWorkSpace = nullptr;
  delete ws;
  // Worked out before Free, which deletes the studio when the count reaches 0. A count of 3 here
  // means that two callers have not released theirs, and 2 is reported.
  const int left = gStudioCount - 1;
  studio->Free();
  if (left > 0 && DebuggerAttached())
    QuickShow("Error", "Dangling reference count for TFlashStudio class (" + IntToStr(left) + ")",
              TMsgDlgButtons{mbOK});
}

void TFlashStudio::RegisterWorkSpace(TFlashWorkSpace* WorkSpace) { FWorkSpaces->Add(WorkSpace); }

void TFlashStudio::UnRegisterWorkSpace(TFlashWorkSpace* WorkSpace) { FWorkSpaces->Remove(WorkSpace); }

TFlashMemoryWorkSpace* TFlashStudio::GetDefaultWorkSpace() {
  if (!FDefaultWorkSpace) FDefaultWorkSpace = new TFlashMemoryWorkSpace();
  return FDefaultWorkSpace;
}

TFlashWorkSpace* TFlashStudio::FindWorkSpace(const std::string& WorkSpaceType) {
  if (!WorkSpaceType.empty())
    for (int i = 0; i < FWorkSpaces->Count(); ++i)
      if (SameText(FWorkSpaces->GetItems(i)->GetWorkSpaceType(), WorkSpaceType)) return FWorkSpaces->GetItems(i);
  return GetDefaultWorkSpace();
}

TFlashWorkSpace* TFlashStudio::DefaultWorkspaceByClass(TClass Class) {
  TFlashMemoryWorkSpace* memory = GetDefaultWorkSpace();
  for (int i = 0; i < FWorkSpaces->Count(); ++i)
    if (FWorkSpaces->GetItems(i)->AcceptsClass(Class)) return FWorkSpaces->GetItems(i);
  return memory;
}

TFlashWorkSpace* TFlashStudio::DefaultWorkspaceByObject(TCustomFlashObject* Object) {
  return DefaultWorkspaceByClass(Object ? Object->ClassType() : nullptr);
}

std::string TFlashStudio::GetReferenceFromObject(TCustomFlashObject* Object) {
  QVAAssert(Object != nullptr, "Assertion failure");
  TFlashWorkSpace* ws = Object->GetWorkSpace();
  QVAAssert(ws != nullptr, "Assertion failure");
  const std::string type = ws->GetWorkSpaceType();
  // A bare identifier stands for an object of the memory workspace or of a workspace without a
  // type.
  if (!type.empty() && ws != GetDefaultWorkSpace()) {
    if (auto* e = dynamic_cast<IFlashObject*>(Object)) return ws->GetReferenceForFlashObject(e);
    // For example, type "DB" and identifier "7" give "DB|7", which ResolveReferenceToObject takes
    // apart again.
    return type + "|" + Object->GetOID();
  }
  return Object->GetOID();
}

TCustomFlashObject* TFlashStudio::ResolveReferenceToObject(const std::string& Reference) {
  const std::string type = ExtractWorkSpaceType(Reference);
  const std::string id = ExtractOID(Reference);
  // A typed reference is looked up in one workspace only, which is the memory workspace when the
  // type is unknown. A bare identifier is tried in each registered workspace in order, and the
  // first hit wins.
  if (!type.empty()) return FindWorkSpace(type)->FindObjectByOID(id);
  for (int i = 0; i < FWorkSpaces->Count(); ++i)
    if (TCustomFlashObject* o = FWorkSpaces->GetItems(i)->FindObjectByOID(id)) return o;
  return nullptr;
}

// ---------------------------------------------------------------------------

TFlashWorkSpace* DefaultWorkSpaceForClass(TClass Class) {
  if (IFlashStudioServices* services = FlashStudioServices()) return services->DefaultWorkspaceByClass(Class);
  TFlashStudio* studio = TFlashStudio::Create();
  TFlashWorkSpace* ws = studio->DefaultWorkspaceByClass(Class);
  // The workspace stays valid after Free because the module's own reference keeps the studio
  // alive.
  studio->Free();
  return ws;
}

TFlashWorkSpace* DefaultWorkSpace(TCustomFlashObject* Object) {
  TFlashStudio* studio = TFlashStudio::Create();
  TFlashWorkSpace* ws = studio->DefaultWorkspaceByObject(Object);
  studio->Free();
  return ws;
}

std::string ExtractWorkSpaceType(const std::string& Reference) {
  const size_t bar = Reference.find('|');
  // "A|B|C" gives "A" here and "B|C" in ExtractOID; "|7" gives no type and the identifier "7".
  return (bar != std::string::npos && bar >= 1) ? Reference.substr(0, bar) : std::string();
}

std::string ExtractOID(const std::string& Reference) {
  const size_t bar = Reference.find('|');
  return bar == std::string::npos ? Reference : Reference.substr(bar + 1);
}
