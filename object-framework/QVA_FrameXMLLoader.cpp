/*
 * Turns XML text into pending records and loads them into real objects on demand. The importer
 * passes blocks of text to expat, keeps a stack of open elements, and decides from nesting and
 * text whether an element is an object, a relation, a reference or an attribute. A record knows
 * its owned records by session ID only, so a real object can later take a record's place under the
 * same ID. LoadIntoFlashObject does that swap and uses the record up; GetFlashObject first gets
 * the owner's object, then makes the record's own.
 */
#include "QVA_FrameXMLLoader.h"

#include <expat.h>

#include <algorithm>
#include <clocale>
#include <fstream>

#include "QVA_FlashAttribute.h"
#include "QVA_FlashCollection.h"
#include "QVA_FlashGuiLock.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_LongAction.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

namespace {
// A block is read in one step, between two looks at the window's events: a
// block of a large project makes hundreds of objects, slow to allocate on a
// heap that is still growing.
constexpr size_t ParseBlockBytes = 16 * 1024;

// Blanks and line breaks go; tabs stay.
std::string TrimValue(const std::string& S) {
  auto strip = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
  size_t b = 0;
  size_t e = S.size();
  while (b < e && strip(S[b])) ++b;
  while (e > b && strip(S[e - 1])) --e;
  return S.substr(b, e - b);
}

std::string ApplyRegionalNumericStandard(const std::string& S) {
  const lconv* lc = std::localeconv();
  // A missing or empty locale setting falls back to the dot; under a comma locale "1.5" becomes
  // "1,5".
  const char dp = (lc && lc->decimal_point && lc->decimal_point[0]) ? lc->decimal_point[0] : '.';
  return qvaCharReplace(S, '.', dp);
}

// "prefix:name" gives "name".
std::string LocalName(const char* Name) {
  std::string n(Name);
  const size_t colon = n.rfind(':');
  return colon == std::string::npos ? n : n.substr(colon + 1);
}

// A scheme such as "http://" or "file:" names a URL, not a local file.
bool LooksLikeURL(const std::string& Source) {
  const size_t colon = Source.find(':');
  // At least two characters must come before the colon, so a drive path such as "C:/data.xml"
  // counts as a local file, while "file:a.xml" has its colon at position 4 and counts as a URL.
  if (colon == std::string::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char c = Source[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') ||
                                                                                    c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

std::string ReadSourceFile(const std::string& FileName) {
  if (LooksLikeURL(FileName))
    throw EFlashObjectToXMLError("XML is loaded from local files only, not from \"" + FileName + "\"");
  std::ifstream f(FileName, std::ios::binary);
  if (!f) throw EFileNotFound("Cannot open XML file \"" + FileName + "\"");
  f.seekg(0, std::ios::end);
  const std::streamoff size = f.tellg();
  if (size < 0) throw EInOutError("Cannot read XML file \"" + FileName + "\"");
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<uint64_t>(size) > MaxXMLSourceBytes)
    throw EFlashObjectToXMLError("XML file \"" + FileName + "\" is larger than " + IntToStr(MaxXMLSourceBytes) +
                                 " bytes");
  f.seekg(0, std::ios::beg);
  std::string data(static_cast<size_t>(size), '\0');
  f.read(data.data(), size);
  if (!f) throw EInOutError("Cannot read XML file \"" + FileName + "\"");
  return data;
}
}  // namespace

// ---------------------------------------------------------------------------
// TFlashCachedObject

TFlashCachedObject::TFlashCachedObject() : FSessionID(GenerateNextSessionID()) {}

void TFlashCachedObject::AddAttribute(const std::string& Name, const std::string& Value) {
  // A record stands for one object: a second identifier is a damaged
  // document, not a programming error.
  if (Name == "OID" && FOIDSet)
    throw EFlashObjectToXMLError("The record \"" + FName + "\" with OID \"" + FOID + "\" holds a second OID \"" +
                                 Value + "\"");
  TValue v;
  // Text with line breaks is kept as separate lines; AttributeValue puts a carriage return and
  // line feed after each of them, the last included.
  if (Value.find_first_of("\r\n") != std::string::npos) {
    v.Multi = true;
    v.Lines = SplitLines(Value);
  } else {
    v.Text = Value;
  }
  // Names stay sorted without regard to case and point into FAttributeValues, which keeps arrival
  // order. Adding "B" and then "A" leaves the names A, B with positions 1, 0. A repeated name
  // overwrites the earlier value in place.
  auto at = std::lower_bound(FAttributeNames.begin(), FAttributeNames.end(), Name,
                             [](const auto& e, const std::string& key) { return CompareText(e.first, key) < 0; });
  if (at != FAttributeNames.end() && SameText(at->first, Name)) {
    FAttributeValues[static_cast<size_t>(at->second)] = std::move(v);
  } else {
    FAttributeValues.push_back(std::move(v));
    FAttributeNames.insert(at, {Name, static_cast<int>(FAttributeValues.size()) - 1});
  }
  if (Name == "OID") SetReference(Value);
}

std::string TFlashCachedObject::AttributeValue(int Position) const {
  const TValue& v = FAttributeValues.at(static_cast<size_t>(FAttributeNames.at(static_cast<size_t>(Position)).second));
  if (!v.Multi) return v.Text;
  std::string r;
  for (const std::string& line : v.Lines) r += line + "\r\n";
  return r;
}

std::string TFlashCachedObject::AttributeValue(const std::string& Name) const {
  for (size_t i = 0; i < FAttributeNames.size(); ++i)
    if (SameText(FAttributeNames[i].first, Name)) return AttributeValue(static_cast<int>(i));
  throw Exception("Attribute \"" + Name + "\" not found");
}

void TFlashCachedObject::AddRelationToObject(const std::string& RelationName, TFlashCachedObject* Owned) {
  QVAAssert(Owned->FOwnerSessionID == 0, "Owner Session ID already assigned. You can't have more than one owner");
  QVAAssert(Owned->FOwnerRelation.empty(),
            "Owner Session Relation already assigned. You can't have more than one owner");
  QVAAssert(Owned->FSessionID != FSessionID, "OwnerSessionID and Session ID cannot be the same value");
  // Both sides of the link are set here together. It holds a session ID, not a pointer, because
  // the owned record may later be replaced by its real object, which takes over the same ID.
  FComposite.emplace_back(UpperCase(RelationName), Owned->FSessionID);
  Owned->FOwnerSessionID = FSessionID;
  Owned->FOwnerRelation = UpperCase(RelationName);
}

void TFlashCachedObject::AddRelationToObject(const std::string& RelationName, const std::string& ReferenceText) {
  FReferences.push_back(ReferenceText);
  FAggregate.emplace_back(UpperCase(RelationName), static_cast<int>(FReferences.size()) - 1);
}

std::string TFlashCachedObject::CompositeRelationOID(int Position) const {
  return FReferences.at(static_cast<size_t>(FAggregate.at(static_cast<size_t>(Position)).second));
}

void TFlashCachedObject::SetReference(const std::string& OID) {
  QVAAssert(!FOIDSet, "Reference has already been set");
  FOID = OID;
  FOIDSet = true;
}

void TFlashCachedObject::SetOwnderSessionID(int32_t SessionID) {
  QVAAssert(SessionID != FSessionID, "OwnerSessionID and Session ID cannot be the same value");
  FOwnerSessionID = SessionID;
}

void TFlashCachedObject::SetWorkSpace(TFlashWorkSpace* WorkSpace) {
  QVAAssert(WorkSpace != nullptr, "FlashObjects cannot have a nil WorkSpace set");
  if (FWorkSpace == WorkSpace && FIndex >= 0) return;
  if (FWorkSpace) FWorkSpace->UnRegisterFlashObject(this);
  FWorkSpace = WorkSpace;
  FWorkSpace->RegisterFlashObject(this);
}

TFlashCachedObject* TFlashCachedObject::OwnedRecord(int32_t SessionID) {
  if (!FWorkSpace) return nullptr;
  IFlashObject* e = nullptr;
  FWorkSpace->FindObjectBySessionID(SessionID, e);
  // Records that were made are owned by their collections, not by this record.
  return e ? dynamic_cast<TFlashCachedObject*>(e->SelfObject()) : nullptr;
}

void TFlashCachedObject::DeleteOwnedRecords(size_t Position) {
  for (size_t i = Position; i < FComposite.size(); ++i)
    if (TFlashCachedObject* owned = OwnedRecord(FComposite[i].second)) owned->Delete();
}

void TFlashCachedObject::Delete() {
  // Owned records go first, while this one still has its relations and its workspace. Release may
  // free the record, so it must stay the last statement.
  DeleteOwnedRecords(0);
  if (FWorkSpace) FWorkSpace->UnRegisterFlashObject(this);
  // If the record outlives Release, GetFlashObject and AsXML refuse it by this flag.
  FDeleted = true;
  Release();
}

// Leaves owned records alone, unlike Delete: DiscardHanded calls this for each record it holds,
// owned ones included, and would otherwise reach records already released.
void TFlashCachedObject::Discard() {
  if (FWorkSpace) FWorkSpace->UnRegisterFlashObject(this);
  Release();
}

void TFlashCachedObject::LoadIntoFlashObject(TFlashObject* Target, TCustomFlashObject* Owner) {
  QVAAssert(FWorkSpace != nullptr, "Cannot load into an object unless the workspace is defined");
  QVAAssert(FWorkSpace == Target->GetWorkSpace(),
            "The workspace for the cached object and the object to load into must be the same");
  TFlashWorkSpace* ws = FWorkSpace;
  // Counts the relations already handed to the target. If the one at position 2 fails, claimed is
  // 2, and the handler below deletes the records from 2 on but leaves 0 and 1 to their new
  // holders.
  size_t claimed = 0;
  try {
    Target->Empty();
    // The target leaves the list before its session ID changes, because the session index removes
    // an entry by the ID the element has at that moment.
    ws->UnRegisterFlashObject(Target);
    Target->UnLink();
    // The owned records already name this session ID as their owner.
    Target->SetSessionID(FSessionID);

    for (int i = 0; i < AttributeCount(); ++i) {
      TQVAAttribute* a = Target->GetAttributeManager()->AttributeByName(AttributeName(i));
      if (!a) continue;
      std::string text = AttributeValue(i);
      if (a->GetAttributeType() == catFloat) text = ApplyRegionalNumericStandard(text);
      a->SetFromXML(text);
    }

    for (const auto& [relation, index] : FAggregate) {
      TFlashObjectReferenceCollection* c = Target->GetCollectionManager()->CollectionByName(relation);
      if (!c) continue;
      // An owning collection is also a reference collection by type, so CollectionByName can
      // return one; a bare reference must not be put into it.
      if (dynamic_cast<TFlashObjectCollection*>(c))
        throw Exception("Trying to add an reference to a collection that doesn't accept them");
      c->AddReference(FReferences[static_cast<size_t>(index)]);
    }

    for (; claimed < FComposite.size(); ++claimed) {
      const auto& [relation, sessionID] = FComposite[claimed];
      TFlashObjectReferenceCollection* c = Target->GetCollectionManager()->CollectionByName(relation);
      auto ownedRecord = [&]() {
        IFlashObject* e = nullptr;
        ws->FindObjectBySessionID(sessionID, e);
        auto* record = e ? dynamic_cast<TFlashCachedObject*>(e->SelfObject()) : nullptr;
        if (!record)
          throw Exception(
              "While assigning Owner ID to owned object an object retrieved from workspace wasn't a cached object, "
              "but an already created object.\r\nRetrieved Object Class = " +
              (e ? e->SelfObject()->ClassName() : std::string("nil")) +
              "\r\nOwner Object Class = " + Target->ClassName());
        record->SetOwnderSessionID(Target->GetSessionID());
        return record;
      };
      if (c) {
        auto* owning = dynamic_cast<TFlashObjectCollection*>(c);
        if (!owning) throw Exception("Trying to add an object to a collection that doesn't accept them");
        ownedRecord();
        // Only the ID is handed over. The owned record stays pending in the workspace and is
        // loaded by a later call of its own GetFlashObject.
        owning->AddSessionID(ws, sessionID);
        continue;
      }
      if (auto* oa = dynamic_cast<TObjectAttribute*>(Target->GetAttributeManager()->AttributeByName(relation))) {
        ownedRecord();
        oa->SetSessionID(ws, sessionID);
        continue;
      }
      // Nothing will ever ask for this record.
      if (TFlashCachedObject* orphan = OwnedRecord(sessionID)) orphan->Delete();
    }

    // The record must leave before the target enters: the indexes keep the first entry for a
    // session ID or identifier, so in the other order the target could not be found by the session
    // ID both share.
    ws->UnRegisterFlashObject(this);
    ws->RegisterFlashObject(Target);
    if (Owner) Target->SetParent(Owner);
    Target->FinishedLoading();
  } catch (...) {
    // The target stays findable; records that nobody took over go.
    DeleteOwnedRecords(claimed);
    // The try block may have failed before, during or after the swap, so both tests look at what
    // is still listed and do only the part that is due.
    if (FIndex >= 0) ws->UnRegisterFlashObject(this);
    if (Target->GetIndex() < 0 && Target->GetState() != fosDestroying) ws->RegisterFlashObject(Target);
    Release();
    throw;
  }
  // The record may be freed here; callers must not touch it once LoadIntoFlashObject has returned,
  // nor when it throws from its loading steps.
  Release();
}

// The owner holds this record either as a source reference in an owning collection, matched by
// session ID, or as the one object of an attribute. FromCollection tells GetFlashObject which it
// was, because it frees a collection item when loading fails but leaves an attribute's object
// alone.
TCustomFlashObject* TFlashCachedObject::FindCompositeSource(TCustomFlashObject* Owner, bool& FromCollection) {
  FromCollection = false;
  if (TFlashObjectReferenceCollection* c = Owner->GetCollectionManager()->CollectionByName(FOwnerRelation)) {
    auto* owning = dynamic_cast<TFlashObjectCollection*>(c);
    if (!owning) throw Exception("Trying to add an object to a collection that doesn't accept them");
    for (int i = 0; i < owning->ReferenceCount(); ++i) {
      TFlashObjectReference* r = owning->GetReferences(i);
      if (r->GetReferenceState() == rsSource && r->GetSessionID() == FSessionID) {
        FromCollection = true;
        return r->GetSource()->SourceObject(this);
      }
    }
    throw Exception("The collection did not contain a reference to this object");
  }
  if (auto* oa = dynamic_cast<TObjectAttribute*>(Owner->GetAttributeManager()->AttributeByName(FOwnerRelation)))
    return oa->SourceObject(this);
  throw Exception("Unable to locate the Owner target relation");
}

TCustomFlashObject* TFlashCachedObject::GetFlashObject() {
  if (FDeleted) throw Exception("This cached object has been deleted");
  if (!FWorkSpace) throw Exception("Cannot create the actual FlashObject with a WorkSpace");
  // A record that owned itself would find itself in the lookup below and recurse without end.
  QVAAssert(FOwnerSessionID != FSessionID, "Incorrectly cached object. Owner Session ID (" +
                                               IntToStr(FOwnerSessionID) + ") = Session ID (" +
                                               IntToStr(FSessionID) + ")");
  TFlashWorkSpace* ws = FWorkSpace;
  const int32_t sessionID = FSessionID;
  IFlashObject* ownerEntry = nullptr;
  ws->FindObjectBySessionID(FOwnerSessionID, ownerEntry);
  if (!ownerEntry) throw Exception("Unable to locate the Owner Object for this IFlashObject");
  // A cached owner is made first, so a chain of owners is made from the top.
  TCustomFlashObject* owner = ownerEntry->GetFlashObject();
  if (!owner) throw Exception("Unable to locate the Owner Object for this IFlashObject");
  // Making the owner (its AfterLoad reading its collections) may already have
  // made this record's object and used the record up: only the locals are safe.
  IFlashObject* current = nullptr;
  ws->FindObjectBySessionID(sessionID, current);
  if (current != this) {
    if (!current) throw Exception("This cached object has been deleted");
    return current->GetFlashObject();
  }

  bool fromCollection = false;
  TCustomFlashObject* made = FindCompositeSource(owner, fromCollection);
  auto* target = dynamic_cast<TFlashObject*>(made);
  if (!target) {
    if (made && fromCollection) made->Free();
    throw Exception("Unable to locate the Owner target relation");
  }
  try {
    LoadIntoFlashObject(target, owner);  // uses this record up
  } catch (...) {
    // Nothing holds an item that failed to load.
    if (fromCollection) target->Free();
    throw;
  }
  return target;
}

// Writes attributes first, then owned elements grouped under their relation, then references.
// Owned entries are looked up by session ID, so pending records and made objects can appear side
// by side. Without a name the result is just the body, with no element around it.
std::string TFlashCachedObject::AsXML() {
  if (FDeleted) throw Exception("This cached object has been deleted");
  std::string body;
  for (int i = 0; i < AttributeCount(); ++i) {
    if (i) body += "\r\n";
    body += "<" + AttributeName(i) + ">" + HTMLEncode(AttributeValue(i)) + "</" + AttributeName(i) + ">";
  }
  // Grouped by relation name; the stored order, used by a later apply, stays.
  auto groups = [](const auto& relations) {
    std::vector<std::string> names;
    for (const auto& r : relations)
      if (std::find(names.begin(), names.end(), r.first) == names.end()) names.push_back(r.first);
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> composite = groups(FComposite);
  for (size_t g = 0; g < composite.size(); ++g) {
    body += "\r\n<" + composite[g] + ">\r\n";
    for (const auto& [name, sessionID] : FComposite) {
      if (name != composite[g] || !FWorkSpace) continue;
      IFlashObject* e = nullptr;
      FWorkSpace->FindObjectBySessionID(sessionID, e);
      if (e) body += e->AsXML();
    }
    body += g + 1 < composite.size() ? "</" + composite[g] + ">\r\n" : "\r\n</" + composite[g] + ">";
  }
  const std::vector<std::string> aggregate = groups(FAggregate);
  for (size_t g = 0; g < aggregate.size(); ++g) {
    body += "\r\n<" + aggregate[g] + ">\r\n";
    for (const auto& [name, index] : FAggregate)
      if (name == aggregate[g]) body += "<REF>" + FReferences[static_cast<size_t>(index)] + "</REF>\r\n";
    body += g + 1 < aggregate.size() ? "</" + aggregate[g] + ">" : "\r\n</" + aggregate[g] + ">";
  }
  if (FName.empty()) return body;
  if (body.empty()) return "<" + FName + "></" + FName + ">\r\n";
  return "<" + FName + ">\r\n" + body + "\r\n</" + FName + ">\r\n";
}

// ---------------------------------------------------------------------------
// TFrameXMLStackItem

TFrameXMLStackItem::TFrameXMLStackItem(TFrameXMLImporter* AOwner) : FOwner(AOwner) {
  QVAAssert(AOwner != nullptr, "Needs to owned by a XML Loader");
}

TFrameXMLStackItem::~TFrameXMLStackItem() = default;

// An item's kind is settled once. From none or undecided it can become anything; the one later
// change is from aggregate to composite, for a relation that listed references first and then an
// owned object. Becoming an object also creates the record that collects the item's content.
void TFrameXMLStackItem::SetKind(TFrameXMLItemType Kind) {
  if (Kind == FKind) return;
  QVAAssert(FKind == xitNone || FKind == xitUndecided || (FKind == xitAggregate && Kind == xitComposite),
            "Item type already set, cannot change");
  FKind = Kind;
  if (Kind == xitObject) {
    auto* c = new TFlashCachedObject();
    c->SetName(FName);
    SetCachedObject(c);
  }
}

// More than a question: an undecided item becomes an object here, and gets its record, as a side
// effect.
bool TFrameXMLStackItem::IsObject() {
  if (FKind == xitUndecided) SetKind(xitObject);
  return FKind == xitObject;
}

void TFrameXMLStackItem::SetName(const std::string& Name) {
  FName = Name;
  if (FCachedObject) FCachedObject->SetName(Name);
}

void TFrameXMLStackItem::SetCachedObject(TFlashCachedObject* Cached) {
  QVAAssert(FCachedObject == nullptr, "Assertion failure");
  FCachedObject = Cached;
}

// The caller takes over the record. An item does not release its record when destroyed, so whoever
// deletes an item has to take the record out first.
TFlashCachedObject* TFrameXMLStackItem::TakeCachedObject() {
  TFlashCachedObject* c = FCachedObject;
  FCachedObject = nullptr;
  return c;
}

// ---------------------------------------------------------------------------
// TFrameXMLImporter

TFrameXMLImporter::TFrameXMLImporter(IFlashObjectList* AList) : FList(AList) {}

TFrameXMLImporter::~TFrameXMLImporter() { Clear(); }

void TFrameXMLImporter::Clear() {
  while (FCurrent) {
    TFrameXMLStackItem* item = FCurrent;
    FCurrent = item->Below;
    if (TFlashCachedObject* c = item->TakeCachedObject()) c->Release();
    delete item;
  }
  FRoot = nullptr;
}

void TFrameXMLImporter::CreateRoot() {
  FRoot = new TFrameXMLStackItem(this);
  FCurrent = FRoot;
  FRoot->SetKind(xitObject);
}

void TFrameXMLImporter::AddItem() {
  auto* item = new TFrameXMLStackItem(this);
  item->Below = FCurrent;
  FCurrent->Above = item;
  FCurrent = item;
}

void TFrameXMLImporter::Pop() {
  TFrameXMLStackItem* item = FCurrent;
  if (!item) return;
  if (TFlashCachedObject* c = item->GetCachedObject()) {
    // Add comes before TakeCachedObject: if it throws, the item still holds the record and Clear
    // releases it. Elements close from the inside out, so owned records enter the list before
    // their owners.
    FList->Add(c);
    FHanded.push_back(item->TakeCachedObject());
  }
  FCurrent = item->Below;
  if (FCurrent) FCurrent->Above = nullptr;
  if (item == FRoot) FRoot = nullptr;
  // Read before the delete. An object item that OnEndElement slipped in has no end tag of its own,
  // so the end tag of its relation pops the slipped-in item first, and PopThrough then pops the
  // relation with it.
  const bool through = item->PopThrough;
  delete item;
  if (through) Pop();
}

void TFrameXMLImporter::OnStartElement(const std::string& Name) {
  if (!FRoot)
    CreateRoot();
  else
    AddItem();
  TFrameXMLStackItem* e = FCurrent;
  e->SetName(Name);
  if (e == FRoot) return;
  TFrameXMLStackItem* p = e->Below;
  // A child inside an undecided element proves that element to be an object, its parent a relation
  // and the grandparent its owner. With A holding Items holding Item holding Name, the start of
  // Name makes Item an object, Items a composite relation, and Item's record an owned record of A.
  if (p->GetKind() == xitUndecided) {
    p->SetKind(xitObject);
    if (TFrameXMLStackItem* g = p->Below) {
      g->SetKind(xitComposite);
      if (TFrameXMLStackItem* o = g->Below) o->GetCachedObject()->AddRelationToObject(g->GetName(), p->GetCachedObject());
    }
  }
  // Directly below an object an element may be an attribute or a relation, and its kind stays at
  // none. One level further down it may be an owned object, a reference or an attribute of a
  // left-out object, and its children or text decide later.
  if (p->Below && p->Below->GetKind() == xitObject) e->SetKind(xitUndecided);
}

void TFrameXMLImporter::OnXMLChars(const char* Chars, int Length) {
  if (!FCurrent || Length <= 0) return;
  // The reader may deliver one text in several pieces, and also delivers the breaks between child
  // elements; OnEndElement trims the sum.
  FCurrent->Value.append(Chars, static_cast<size_t>(Length));
}

void TFrameXMLImporter::HandleReference(TFrameXMLStackItem* E) {
  QVAAssert(UpperCase(E->GetName()) == "REF", "Expected this element to be a object reference");
  TFrameXMLStackItem* p = E->Below;
  TFrameXMLStackItem* g = p ? p->Below : nullptr;
  if (!g) return;
  g->SetKind(xitObject);
  p->SetKind(xitAggregate);
  E->SetKind(xitReference);
  g->GetCachedObject()->AddRelationToObject(p->GetName(), E->Value);
}

void TFrameXMLImporter::OnEndElement() {
  TFrameXMLStackItem* e = FCurrent;
  if (!e) return;
  TFrameXMLStackItem* p = e->Below;
  TFrameXMLStackItem* g = p ? p->Below : nullptr;
  e->Value = TrimValue(e->Value);
  // An element whose children settled its kind skips this. What is left is a leaf, judged by its
  // text and by its place under an object or a relation.
  if (e->GetKind() == xitNone || e->GetKind() == xitUndecided) {
    if (!e->Value.empty()) {
      if (p && p->IsObject()) {
        e->SetKind(xitAttribute);
      } else if (g && g->IsObject()) {
        if (e->GetName() == "REF") {
          HandleReference(e);
        } else {
          // An attribute of an owned object whose own element was left out.
          auto* x = new TFrameXMLStackItem(this);
          // An unnamed object goes between the relation and the attribute. With A holding Items
          // holding Name with the text 5, the new object is owned by A under ITEMS and receives
          // Name; it stays on the stack to take further attributes until Items ends.
          x->PopThrough = true;
          x->Below = p;
          x->Above = e;
          p->Above = x;
          e->Below = x;
          x->SetKind(xitObject);
          p->SetKind(xitComposite);
          g->GetCachedObject()->AddRelationToObject(p->GetName(), x->GetCachedObject());
          e->SetKind(xitAttribute);
        }
      } else {
        throw Exception("Bad XML 2");
      }
    } else {
      // For an empty element the grandparent is asked first: an empty Item under Items of A is an
      // owned object with no attributes, while an empty Name directly under A is an attribute with
      // no text.
      if (g && g->IsObject()) {
        e->SetKind(xitObject);
        p->SetKind(xitComposite);
        g->GetCachedObject()->AddRelationToObject(p->GetName(), e->GetCachedObject());
      } else if (p && p->IsObject()) {
        e->SetKind(xitAttribute);
      } else {
        throw Exception("Bad XML 3");
      }
    }
  }
  if (e->GetKind() == xitAttribute) {
    TFrameXMLStackItem* owner = e->Below;
    QVAAssert(owner != nullptr, "Attributes previous stack item is not defined");
    QVAAssert(owner->GetKind() == xitObject, " previous stack item is not an object");
    owner->GetCachedObject()->AddAttribute(e->GetName(), e->Value);
  }
  // Taken before Pop, which moves the record from the item to the list.
  if (e == FRoot) FResult = e->GetCachedObject();
  Pop();
}

namespace {
struct TExpatContext {
  TFrameXMLImporter* Importer;
  XML_Parser Parser;
  std::exception_ptr* Error;
};

// Handlers must not let an exception pass through the C reader: the first
// one stops the parse and is raised once the reader has returned.
template <class Fn>
void Guarded(TExpatContext* Ctx, Fn&& fn) {
  // The reader may still make calls after it was told to stop; these are dropped so that the first
  // error is the one kept.
  if (*Ctx->Error) return;
  try {
    fn();
  } catch (...) {
    *Ctx->Error = std::current_exception();
    XML_StopParser(Ctx->Parser, XML_FALSE);
  }
}

void XMLCALL StartHandler(void* Data, const XML_Char* Name, const XML_Char**) {
  auto* ctx = static_cast<TExpatContext*>(Data);
  Guarded(ctx, [&] { ctx->Importer->OnStartElement(LocalName(Name)); });
}

void XMLCALL EndHandler(void* Data, const XML_Char*) {
  auto* ctx = static_cast<TExpatContext*>(Data);
  Guarded(ctx, [&] { ctx->Importer->OnEndElement(); });
}

void XMLCALL CharHandler(void* Data, const XML_Char* Chars, int Length) {
  auto* ctx = static_cast<TExpatContext*>(Data);
  Guarded(ctx, [&] { ctx->Importer->OnXMLChars(Chars, Length); });
}

void XMLCALL DoctypeHandler(void* Data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto* ctx = static_cast<TExpatContext*>(Data);
  // Entities are declared in a document type, so refusing it also refuses documents that define
  // entities of their own.
  Guarded(ctx, [] { throw EFlashObjectToXMLError("XML with a document type declaration is not accepted"); });
}

int XMLCALL ExternalEntityHandler(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
  return XML_STATUS_ERROR;  // never fetched
}

// The reader knows UTF-8, UTF-16, ISO-8859-1 and US-ASCII itself; documents
// written on the older platform may also declare its code page.
int XMLCALL UnknownEncodingHandler(void*, const XML_Char* Name, XML_Encoding* Info) {
  const std::string name = LowerCase(Name ? Name : "");
  if (name != "windows-1252" && name != "cp1252" && name != "x-cp1252") return XML_STATUS_ERROR;
  // Each byte is one character in this code page, so the table is all the reader needs and no
  // convert function is set.
  for (int i = 0; i < 256; ++i) Info->map[i] = static_cast<int>(Windows1252CodePoint(static_cast<uint8_t>(i)));
  Info->data = nullptr;
  Info->convert = nullptr;
  Info->release = nullptr;
  return XML_STATUS_OK;
}
}  // namespace

void TFrameXMLImporter::Parse(const char* Data, size_t Length) {
  // The document's own declaration decides; without one it is UTF-8.
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) throw Exception("Unable to create the XML reader");
  TExpatContext ctx{this, parser, &FHandlerError};
  XML_SetUserData(parser, &ctx);
  XML_SetElementHandler(parser, StartHandler, EndHandler);
  XML_SetCharacterDataHandler(parser, CharHandler);
  XML_SetStartDoctypeDeclHandler(parser, DoctypeHandler);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetExternalEntityRefHandler(parser, ExternalEntityHandler);
  XML_SetUnknownEncodingHandler(parser, UnknownEncodingHandler, nullptr);
  std::string error;
  size_t offset = 0;
  // The body runs at least once, so an empty file still gets its final call and is reported as an
  // error. A text of 40000 bytes goes in as 16384, 16384 and 7232, the third marked as last.
  do {
    const size_t n = std::min(ParseBlockBytes, Length - offset);
    const bool last = offset + n >= Length;
    if (XML_Parse(parser, Data + offset, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
      // When a handler stopped the parse, the reader's own error says only that it was stopped;
      // the stored exception is raised instead.
      if (!FHandlerError)
        error = "XML error at line " + IntToStr(static_cast<int64_t>(XML_GetCurrentLineNumber(parser))) + ": " +
                XML_ErrorString(XML_GetErrorCode(parser));
      break;
    }
    offset += n;
    // A large document (a whole project) is read inside a long action that
    // keeps the window alive; the objects read so far are not in any model yet.
    TLongAction::PumpIfDue();
  } while (offset < Length);
  XML_ParserFree(parser);
  if (FHandlerError) std::rethrow_exception(FHandlerError);
  if (!error.empty()) throw Exception(error);
}

void TFrameXMLImporter::DiscardHanded() {
  for (TFlashCachedObject* c : FHanded) c->Discard();
  FHanded.clear();
}

void TFrameXMLImporter::InternalLoadFromXML(const std::string& Source, TXMLStreamMethod Method) {
  // An empty source changes nothing here; LoadXMLintoObject then finds no result and raises.
  if (Source.empty()) return;
  if (Method != xsmFile && Method != xsmString) throw EFlashObjectToXMLError("Unsupport XML Streaming method");
  TGuiController* lock = FlashGuiLock();
  try {
    Clear();
    FResult = nullptr;
    FHandlerError = nullptr;
    if (Method == xsmFile) {
      const std::string data = ReadSourceFile(Source);
      Parse(data.data(), data.size());
    } else {
      if (Source.size() > MaxXMLSourceBytes)
        throw EFlashObjectToXMLError("XML text is larger than " + IntToStr(MaxXMLSourceBytes) + " bytes");
      Parse(Source.data(), Source.size());
    }
  } catch (...) {
    // Clear releases the records still on the stack and DiscardHanded takes back those already
    // given to the list, so a failed load does not leave half a document in the workspace.
    Clear();
    FResult = nullptr;
    DiscardHanded();
    FlashGuiUnlock(lock);
    throw;
  }
  // From here on the records belong to the list; a later failing load with this importer must not
  // discard them.
  FHanded.clear();
  FlashGuiUnlock(lock);
}

// ---------------------------------------------------------------------------
// TFrameXMLLoader

TFrameXMLLoader::TFrameXMLLoader(TManagedWorkSpace* AWorkSpace) : FWorkSpace(AWorkSpace) {
  QVAAssert(AWorkSpace != nullptr, "Cannot create XML Loader without a WorkSpace");
}

void TFrameXMLLoader::LoadXMLintoObject(TFlashObject* Object, const std::string& Source, TXMLStreamMethod Method) {
  QVAAssert(Object != nullptr, "Can't load XML into a nil object");
  TFlashWorkSpace* ws = Object->GetWorkSpace();
  QVAAssert(ws != nullptr, "Cannot load into an object unless the workspace is defined");
  // The importer fills the object's own workspace, not FWorkSpace, because LoadIntoFlashObject
  // requires record and target to share one.
  TFrameXMLImporter importer(ws);
  importer.InternalLoadFromXML(Source, Method);
  TFlashCachedObject* result = importer.GetResult();
  if (!result) throw Exception("Error loading XML into object");
  // The root record has no owner, so none is passed. It is used up here, while the records it owns
  // stay pending in the workspace until they are asked for.
  result->LoadIntoFlashObject(Object, nullptr);
}
