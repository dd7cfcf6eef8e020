/*
 * Keeps ordered lists of model objects, each item held through a heap-allocated reference that the
 * list frees. Appending, removing, moving and sorting alter the vector of references and then call
 * Changed, which tells the manager and OnCollectionChange; the loader's AddReference and
 * AddSessionID skip that step. GetItem first resolves pending references, and one that finds
 * nothing drops out, so a read can shorten the list. Delete frees an owned object with its
 * reference, while RemoveReference gives up ownership first. Owning collections make pending items
 * in SourceObject, and the manager finds collections by name and writes them as XML.
 */
#include "QVA_FlashCollection.h"

#include <algorithm>

#include "QVA_CaughtExceptions.h"
#include "QVA_FlashGuiLock.h"
#include "QVA_SysUtils.h"
#include "QVA_TCustomFlashObject.h"

void TCustomFlashObjectCollection::RemoveLastObject() { throw Exception("Method not implemented"); }
void TCustomFlashObjectCollection::RemoveObject(TCustomFlashObject*) { throw Exception("Method not implemented"); }

void TFlashRenderingCollection::LoadComboBox(IFlashComboItems* Combo) {
  Combo->ClearItems();
  for (int i = 0; i < GetCount(); ++i) {
    TCustomFlashObject* o = GetItem(i);
    // A null item still gets an entry, with empty text, so entry positions keep matching item
    // positions.
    Combo->AddItem(o ? o->InternalGetDefaultRepresentation() : std::string(), o);
  }
}

void TFlashRenderingCollection::SetupListViewColumns(IFlashListViewColumns* ListView) { ListView->ClearColumns(); }

// ---------------------------------------------------------------------------
// Construction

TFlashObjectReferenceCollection::TFlashObjectReferenceCollection(TCollectionManager* AManager,
                                                                 const std::string& AName) {
  SetName(AName);
  FCollectionManager = AManager;
  if (AManager) AManager->Add(this);
  Stored = true;
}

TFlashObjectReferenceCollection::~TFlashObjectReferenceCollection() {
  BeforeDestruction();
  try {
    InternalClear();
  } catch (...) {
    // Every item has been let go of; a subscriber's error cannot leave here.
    ReportCaughtExceptionLater("Clearing the collection " + GetName());
  }
  // Empty after a normal clear. References are left here only when a subscriber's error stopped
  // InternalClear halfway, and this loop then frees them without calling Changed.
  for (TFlashObjectReference* r : FReferences) delete r;
  FReferences.clear();
  // Freed by someone other than its manager: the manager must not keep it.
  if (FCollectionManager) FCollectionManager->Extract(this);
}

// ---------------------------------------------------------------------------
// Change

void TFlashObjectReferenceCollection::Changed() {
  TFlashRenderingCollection::Changed();
  if (FCollectionManager) FCollectionManager->Changed();
  // A handler that alters the collection does not call itself again: the inner change still
  // reaches the base class and the manager, but not OnCollectionChange. The flag has to drop on an
  // error too, or the handler would stay silent from then on.
  if (OnCollectionChange && !FInCollectionChange) {
    FInCollectionChange = true;
    try {
      OnCollectionChange(this);
    } catch (...) {
      FInCollectionChange = false;
      throw;
    }
    FInCollectionChange = false;
  }
}

void TFlashObjectReferenceCollection::ResolveChange() {
  TFlashRenderingCollection::ResolveChange();
  if (FCollectionManager) FCollectionManager->ResolveChange();
}

// ---------------------------------------------------------------------------
// Reading

int TFlashObjectReferenceCollection::GetCount() {
  ResolveChange();
  return ReferenceCount();
}

TFlashObjectReference* TFlashObjectReferenceCollection::GetReferences(int Index) const {
  if (Index < 0 || Index >= ReferenceCount())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FReferences[static_cast<size_t>(Index)];
}

TCustomFlashObject* TFlashObjectReferenceCollection::GetItem(int Index) {
  ResolveAllReferences();
  // The index is checked only after resolving, which can shorten the list: if one of three
  // references finds nothing and leaves, index 2 raises EListError.
  return GetReferences(Index)->GetFlashObject();
}

void TFlashObjectReferenceCollection::ResolveAllReferences() {
  if (!GetChangePending()) return;
  // A reference that finds nothing resets and leaves the list meanwhile.
  for (int i = ReferenceCount() - 1; i >= 0; --i) {
    // Going backwards, a departing reference does not shift those still to be visited; this test
    // covers a step in which more than one left.
    if (i >= ReferenceCount()) continue;
    FReferences[static_cast<size_t>(i)]->ResolveReference();
  }
  ResolveChange();
}

int TFlashObjectReferenceCollection::IndexOf(TCustomFlashObject* Object) {
  ResolveAllReferences();
  for (int i = 0; i < GetCount(); ++i) {
    // A resolved reference holds its object already: asking it again would
    // give the same answer at a far higher price, and every append to an
    // owning list searches the whole list.
    const TFlashObjectReference* r = GetReferences(i);
    if (r->GetReferenceState() == rsResolved) {
      if (r->GetResolvedObject() == Object) return i;
      continue;
    }
    if (GetItem(i) == Object) return i;
  }
  return -1;
}

TFlashObjectReference* TFlashObjectReferenceCollection::GetReferenceForObject(TCustomFlashObject* Object) {
  for (int i = 0; i < ReferenceCount(); ++i) {
    TFlashObjectReference* r = FReferences[static_cast<size_t>(i)];
    if (r->GetFlashObject() == Object) return r;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Adding

void TFlashObjectReferenceCollection::OnReferenceReset(TObject* Sender) {
  RemoveReference(static_cast<TFlashObjectReference*>(Sender));
}

void TFlashObjectReferenceCollection::OnReferencedObjectChange(TObject*) {
  if (FSortStyle != fcsNone) DoFullSort();
}

int TFlashObjectReferenceCollection::Append(TCustomFlashObject* Object) {
  QVAAssert(Object != nullptr, "TFlashObjectReferenceCollection can only be used with TFlashObjects or decendants");
  if (FIsSet) {
    const int i = IndexOf(Object);
    if (i >= 0) return i;
  }
  // An object whose parent is already this owner may be listed, and a second owning reference
  // would give it two owners to free it. Objects with another parent skip this search and are
  // added.
  if (FOwnsItems && Object->GetParent() == GetOwner()) {
    const int i = IndexOf(Object);
    if (i >= 0) return i;
  }
  return AppendUnlisted(Object);
}

int TFlashObjectReferenceCollection::AppendUnlisted(TCustomFlashObject* Object) {
  QVAAssert(Object != nullptr, "TFlashObjectReferenceCollection can only be used with TFlashObjects or decendants");
  auto* r = new TFlashObjectReference(FOwnsItems);
  int index;
  try {
    r->SetParent(GetOwner());
    r->SetFlashObject(Object);
    if (FSortStyle != fcsNone) {
      index = GetSortedInsertLocation(Object);
      FReferences.insert(FReferences.begin() + index, r);
    } else {
      FReferences.push_back(r);
      index = ReferenceCount() - 1;
    }
  } catch (...) {
    // The caller still holds the object: the failed reference must not free it.
    r->SetOwnsObject(false);
    delete r;
    throw;
  }
  // Wired up only once the reference is listed, so that setting the parent and object above calls
  // nothing in this collection; the single Changed below announces the finished append.
  r->OnReset = [this](TObject* s) { OnReferenceReset(s); };
  r->OnReferenceChanged = [this](TObject*) { Changed(); };
  r->OnObjectChanged = [this](TObject* s) { OnReferencedObjectChange(s); };
  r->OnUnLinked = [](TObject*) {};
  Changed();
  return index;
}

TFlashObjectReference* TFlashObjectReferenceCollection::NewLoadedReference() {
  auto* r = new TFlashObjectReference(FOwnsItems);
  r->SetParent(GetOwner());
  r->OnReset = [this](TObject* s) { OnReferenceReset(s); };
  // Differs from AppendUnlisted: a change here leads to a re-sort, or to nothing when the style is
  // fcsNone, and not straight to Changed.
  r->OnReferenceChanged = [this](TObject* s) { OnReferencedObjectChange(s); };
  r->OnUnLinked = [](TObject*) {};
  return r;
}

TFlashObjectReference* TFlashObjectReferenceCollection::AddReference(const std::string& ReferenceText) {
  TFlashObjectReference* r = NewLoadedReference();
  r->SetAsString(ReferenceText);
  FReferences.push_back(r);
  return r;
}

void TFlashObjectReferenceCollection::SetItem(int Index, TCustomFlashObject* Object) {
  if (!Object) throw EFlashCollectionError("Cannot set or append nil pointer to reference list");
  // Refuses an object that is already listed, even at this same Index.
  if (FIsSet && IndexOf(Object) >= 0) throw EFlashCollectionError("Collection does not allow duplicate elements");
  GetReferences(Index)->SetFlashObject(Object);
  ResolveAllReferences();
  if (FSortStyle != fcsNone) DoFullSort();
  Changed();
}

// ---------------------------------------------------------------------------
// Removing

void TFlashObjectReferenceCollection::Delete(int Index) {
  TFlashObjectReference* r = GetReferences(Index);
  FReferences.erase(FReferences.begin() + Index);
  try {
    // Subscribers see the list without the item, while the reference, and any object it owns, is
    // not freed until they return. It is freed even when one of them throws.
    Changed();
  } catch (...) {
    delete r;
    throw;
  }
  delete r;
}

void TFlashObjectReferenceCollection::InternalClear() {
  TGuiController* lock = FlashGuiLock();
  try {
    for (int i = ReferenceCount() - 1; i >= 0; --i)
      if (i < ReferenceCount()) Delete(i);
  } catch (...) {
    FlashGuiUnlock(lock);
    throw;
  }
  FlashGuiUnlock(lock);
}

void TFlashObjectReferenceCollection::RemoveReference(TFlashObjectReference* Reference) {
  if (!Reference) return;
  auto it = std::find(FReferences.begin(), FReferences.end(), Reference);
  // A reference that is no longer listed is left alone, neither freed nor announced.
  if (it == FReferences.end()) return;
  Reference->SetParent(nullptr);
  // Must come before the delete, so that the object outlives its reference; this is the difference
  // from Delete.
  Reference->SetOwnsObject(false);
  FReferences.erase(it);
  delete Reference;
  Changed();
}

void TFlashObjectReferenceCollection::RemoveReferenceAtIndex(int Index) { RemoveReference(GetReferences(Index)); }

void TFlashObjectReferenceCollection::Extract(TCustomFlashObject* Object) {
  while (TFlashObjectReference* r = GetReferenceForObject(Object)) RemoveReference(r);
  // Announces once more after the removals, and also when Object was not listed at all.
  Changed();
}

void TFlashObjectReferenceCollection::RemoveDuplicateFromIndexForward(int Index) {
  TCustomFlashObject* o = GetItem(Index);
  for (int j = ReferenceCount() - 1; j > Index; --j) {
    if (j >= ReferenceCount()) continue;
    TFlashObjectReference* r = FReferences[static_cast<size_t>(j)];
    if (r->GetFlashObject() == o) RemoveReference(r);
  }
}

void TFlashObjectReferenceCollection::RemoveDuplicateReferences() {
  // The first occurrence stays: A B A B A becomes A B B after position 0 and A B after position 1.
  // RemoveReference gives up ownership, so in an owning collection the object survives for the
  // reference that stays.
  for (int i = 0; i < ReferenceCount() - 1; ++i) RemoveDuplicateFromIndexForward(i);
}

void TFlashObjectReferenceCollection::SetIsSet(bool Value) {
  FIsSet = Value;
  if (Value) RemoveDuplicateReferences();
}

// ---------------------------------------------------------------------------
// Moving

void TFlashObjectReferenceCollection::ChangePosition(int CurrentPosition, int NewPosition) {
  const int n = ReferenceCount();
  QVAAssert(CurrentPosition >= 0 && CurrentPosition < n,
            "Cannot move an object at a \"Current Position\" that doesn't exist");
  QVAAssert(NewPosition >= 0 && NewPosition < n, "Cannot move an object at a \"Current Position\" that doesn't exist");
  TFlashObjectReference* r = FReferences[static_cast<size_t>(CurrentPosition)];
  // Inserts a second copy of the pointer first, then erases the old one, whose position depends on
  // which side the copy went in. In A B C D, moving 1 to 3 gives A B C D B and then A C D B;
  // moving 3 to 1 gives A D B C D and then A D B C. Equal positions leave the order as it was.
  if (NewPosition >= CurrentPosition)
    FReferences.insert(FReferences.begin() + NewPosition + 1, r);
  else
    FReferences.insert(FReferences.begin() + NewPosition, r);
  if (NewPosition < CurrentPosition)
    FReferences.erase(FReferences.begin() + CurrentPosition + 1);
  else
    FReferences.erase(FReferences.begin() + CurrentPosition);
  Changed();
}

// ---------------------------------------------------------------------------
// Sorting

void TFlashObjectReferenceCollection::SetSortStyle(TFlashCollectionSortStyle Value) {
  FSortStyle = Value;
  // For fcsCustom, assign OnCompare first: the sort runs at once, and without a handler all items
  // compare as equal. Going back to fcsNone keeps the current order.
  if (Value != fcsNone && ReferenceCount() > 0) DoFullSort();
}

int TFlashObjectReferenceCollection::Compare(TCustomFlashObject* A, TCustomFlashObject* B) {
  switch (FSortStyle) {
    case fcsAscending:
    case fcsDescending: {
      const std::string ta = A ? A->InternalGetDefaultRepresentation() : std::string();
      const std::string tb = B ? B->InternalGetDefaultRepresentation() : std::string();
      const int c = CompareText(ta, tb);
      return FSortStyle == fcsAscending ? c : -c;
    }
    case fcsCustom: {
      int position = 0;
      if (OnCompare) OnCompare(A, B, position);
      return position;
    }
    default:
      return 0;
  }
}

void TFlashObjectReferenceCollection::DoFullSort() {
  // QuickSort reads the resolved objects without resolving, so pending references must be settled
  // first.
  ResolveAllReferences();
  QuickSort(0, ReferenceCount() - 1);
  Changed();
}

void TFlashObjectReferenceCollection::QuickSort(int L, int R) {
  // An empty list arrives with R at -1 and would otherwise read element 0.
  if (ReferenceCount() < 2) return;
  auto item = [this](int i) { return FReferences[static_cast<size_t>(i)]->GetResolvedObject(); };
  do {
    int i = L;
    int j = R;
    // The pivot is kept as an object and not as a position, as the swaps move references about.
    // The scans below have no bounds test and stop only on a compare result, so OnCompare must
    // give a consistent order. Equal items may change places.
    TCustomFlashObject* pivot = item((L + R) / 2);
    do {
      while (Compare(item(i), pivot) < 0) ++i;
      while (Compare(item(j), pivot) > 0) --j;
      if (i <= j) {
        std::swap(FReferences[static_cast<size_t>(i)], FReferences[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (L < j) QuickSort(L, j);
    L = i;
  } while (L < R);
}

int TFlashObjectReferenceCollection::GetSortedInsertLocation(TCustomFlashObject* Object) {
  if (ReferenceCount() == 0) return 0;
  return QuickInsert(Object, 0, ReferenceCount() - 1);
}

int TFlashObjectReferenceCollection::QuickInsert(TCustomFlashObject* Object, int Low, int High) {
  // Binary search over a list that must already be in order. With b, d, f at 0 to 2, e goes after
  // d at 1, then before f at 2, and gets 2; g passes f at High and gets 3, the end. An equal item
  // gives its own position, so the new one goes in before it.
  const int c = (Low + High) / 2;
  const int d = Compare(Object, FReferences[static_cast<size_t>(c)]->GetFlashObject());
  if (d == 0) return c;
  if (d > 0) return c == High ? High + 1 : QuickInsert(Object, c + 1, High);
  return c == Low ? c : QuickInsert(Object, Low, c - 1);
}

// ---------------------------------------------------------------------------
// Expressions

TFlashElement* TFlashObjectReferenceCollection::EvaluateExpression(const std::string& Expression) {
  if (TFlashElement* e = TFlashRenderingCollection::EvaluateExpression(Expression)) return e;
  const size_t close = Expression.find(']');
  if (Expression.size() <= 2 || Expression[0] != '[' || close == std::string::npos || close < 2) return nullptr;
  const std::string index = Expression.substr(1, close - 1);
  int32_t n = 0;
  // Digits only, so "-1" is refused here and the range test below needs no lower bound; a number
  // TryStrToInt cannot take raises the same error.
  const bool digits = std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || !TryStrToInt(index, n))
    throw EFlashExpressionError("Invalid Expression \"" + Expression + "\" index does not evaluate as an integer \"" +
                                index + "\"");
  if (n >= GetCount())
    throw EFlashExpressionError("Invalid Expression \"" + Expression + "\" Index out of range of collection \"" +
                                index + "\"");
  TCustomFlashObject* item = GetItem(n);
  // For "[2].Name" the index is "2" and the rest ".Name", which the item itself evaluates; "[2]"
  // alone gives the item.
  const std::string rest = Expression.substr(close + 1);
  if (rest.empty() || !item) return item;
  return item->EvaluateExpression(rest);
}

TFlashElement* TFlashObjectReferenceCollection::QualifyCollection(TQualifier* Qualifier) {
  auto* q = dynamic_cast<TIntegerQualifier*>(Qualifier);
  if (!q) throw EFlashExpressionError("Only Integer qualifiers supported");
  if (q->Value < 0) throw EFlashExpressionError("Qualifer value must be greater than 0");
  if (q->Value >= GetCount()) throw EFlashExpressionError("Qualifer value must be less than " + IntToStr(GetCount() - 1));
  return GetItem(q->Value);
}

// ---------------------------------------------------------------------------
// Owning collections

TFlashObjectCollection::TFlashObjectCollection(TCollectionManager* AManager, const std::string& AName)
    : TFlashObjectReferenceCollection(AManager, AName) {
  // New references take this flag when they are made, so it has to be set before any item is
  // added.
  FOwnsItems = true;
}

int TFlashObjectCollection::Append(TCustomFlashObject* Object) {
  // The item being made adds itself through the model's own path.
  if (FCreating) return -1;
  return TFlashObjectReferenceCollection::Append(Object);
}

TCustomFlashObject* TFlashObjectCollection::SourceObject(IFlashObject* Record) {
  // A builder for the record is the first choice, and it is freed on both paths.
  if (TFlashObjectBuilder* builder = GetBuilder(Record)) {
    TCustomFlashObject* o = nullptr;
    try {
      o = builder->CreateFlashObject();
    } catch (...) {
      delete builder;
      throw;
    }
    delete builder;
    return o;
  }
  // While this is up, Append returns -1, so the object GenericAdd makes is not listed a second
  // time beside the reference that stands for it. Left up after an error, it would turn away every
  // later Append.
  FCreating = true;
  TCustomFlashObject* o = nullptr;
  try {
    o = GenericAdd();
  } catch (...) {
    FCreating = false;
    throw;
  }
  FCreating = false;
  return o;
}

TFlashObjectReference* TFlashObjectCollection::AddSessionID(TFlashWorkSpace* WorkSpace, int32_t SessionID) {
  TFlashObjectReference* r = NewLoadedReference();
  r->SetOwnsObject(true);
  r->SetFlashObjectSource(this, WorkSpace, SessionID);
  AppendReference(r);
  return r;
}

// ---------------------------------------------------------------------------
// Manager

void TCollectionManager::Add(TFlashObjectReferenceCollection* Collection) {
  AddObject(Collection);
  Collection->SetOwner(GetOwner());
}

void TCollectionManager::Extract(TFlashObjectReferenceCollection* Collection) {
  auto it = std::find(FList.begin(), FList.end(), Collection);
  if (it != FList.end()) FList.erase(it);
}

TFlashObjectReferenceCollection* TCollectionManager::CollectionByName(const std::string& Name) const {
  const std::string upper = UpperCase(Name);
  for (TObject* o : FList) {
    auto* c = static_cast<TFlashObjectReferenceCollection*>(o);
    if (c && c->GetUpperName() == upper) return c;
  }
  return nullptr;
}

void TCollectionManager::Empty() {
  for (int i = 0; i < GetCount(); ++i) GetItems(i)->Clear();
}

std::string TCollectionManager::AsXML() {
  std::string r;
  for (int i = 0; i < GetCount(); ++i) {
    TFlashObjectReferenceCollection* c = GetItems(i);
    if (!c->Stored) continue;
    // A stored collection without items still writes its two tag lines.
    r += "<" + c->GetName() + ">\r\n";
    // Without resolving: unmade owned records write their cached XML and
    // unresolved references their text.
    for (int j = 0; j < c->ReferenceCount(); ++j) r += Trim(c->GetReferences(j)->XMLRepresentation()) + "\r\n";
    r += "</" + c->GetName() + ">\r\n";
  }
  return r;
}
