/*
 * Implements the core of a model object: it joins one workspace, builds its attribute and
 * collection managers, and keeps the list of references that point at it. Change and destroy
 * notifications go out through that list, which is how attributes holding the object learn of
 * them. Names and path expressions are resolved step by step, each element handling its part and
 * passing the rest on. Construction has two stages: the constructor sets up the parts, and
 * CreateComplete makes a last attempt to find a workspace.
 */
#include "QVA_TCustomFlashObject.h"

#include "QVA_CaughtExceptions.h"
#include "QVA_FlashAttribute.h"
#include "QVA_FlashCollection.h"
#include "QVA_FlashOID.h"
#include "QVA_FlashObjectReference.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_SysUtils.h"
#include "QVA_TFlashObject.h"
#include "QVA_TFlashWorkSpace.h"
#include "QVA_TGuiController.h"

// SetWorkSpace is virtual, but during this constructor only this class's version runs, so no
// derived class can register a half-built object. With neither a workspace nor a class being made,
// FWorkSpace stays null until CreateComplete.
TCustomFlashObject::TCustomFlashObject(TFlashWorkSpace* AWorkSpace) : FSessionID(GenerateNextSessionID()) {
  // Taken in every case, so the parts this object makes do not take it.
  TClass making = TConstructionScope::Take(StaticClass());
  if (AWorkSpace)
    SetWorkSpace(AWorkSpace);
  else if (making)
    // Known before the derived constructors run, so the parts they make
    // join the same workspace.
    SetWorkSpace(DefaultWorkSpaceForClass(making));
  FGuiController = TGuiController::Create();
  FCollectionManager = new TCollectionManager(this);
  FAttributeManager = new TAttributeManager(this);
  FBackReferences = new TFlashObjectReferenceList();
}

TCustomFlashObject::~TCustomFlashObject() {
  BeforeDestruction();
  FGuiController->Lock();
  try {
    // Collections go before attributes: owned items may still read the
    // attributes of their parent while they go.
    if (FCollectionManager) FCollectionManager->Clear();
    delete FCollectionManager;
    FCollectionManager = nullptr;
    if (FAttributeManager) FAttributeManager->Clear();
    delete FAttributeManager;
    FAttributeManager = nullptr;
  } catch (...) {
    // The lock must still fall, and nothing may leave a destructor.
    ReportCaughtExceptionLater("Freeing the parts of " + ClassName());
  }
  FGuiController->UnLockReporting();
  FGuiController->Free();
  FGuiController = nullptr;
  // Goes last, so UnSubscribeReference still finds the list while the parts above are being freed.
  delete FBackReferences;
}

void TCustomFlashObject::CreateComplete() {
  TFlashElement::CreateComplete();
  // Here SetWorkSpace does reach derived overrides. TFlashObject holds back its registration at
  // this point, because its FComplete is still false and the identifier may not exist yet.
  if (!FWorkSpace)
    if (IFlashStudioServices* studio = FlashStudioServices())
      if (TFlashWorkSpace* ws = studio->DefaultWorkspaceByClass(ClassType())) SetWorkSpace(ws);
}

void TCustomFlashObject::SetWorkSpace(TFlashWorkSpace* AWorkSpace) {
  QVAAssert(AWorkSpace != nullptr, "FlashObjects cannot be assigned a nil WorkSpace");
  // Tested before the second assertion, so assigning the same workspace again is harmless.
  if (AWorkSpace == FWorkSpace) return;
  QVAAssert(FWorkSpace == nullptr, "Cannot change the workspace for an object once it has been assigned");
  FWorkSpace = AWorkSpace;
}

void TCustomFlashObject::SetParent(TCustomFlashObject* AParent) {
  // A parent that has no workspace yet counts as being in another one and is refused. A null
  // parent detaches.
  if (FWorkSpace && AParent && AParent->GetWorkSpace() != FWorkSpace)
    throw Exception("Cannot parent to an object not in same worksapce");
  FParent = AParent;
}

void TCustomFlashObject::SubscribeReference(TFlashObjectReference* Reference) {
  QVAAssert(GetState() != fosDestroying, "Cannot subscribe to an object that is being destroyed");
  FBackReferences->Add(Reference);
}

void TCustomFlashObject::UnSubscribeReference(TFlashObjectReference* Reference) {
  // Unlike subscribing, this is allowed while the object is being destroyed.
  if (FBackReferences) FBackReferences->Remove(Reference);
}

void TCustomFlashObject::UnLink() { FBackReferences->UnLinked(); }

void TCustomFlashObject::Empty() {
  // The identifier stays: clearing it would leave the object without identity
  // and its workspace's index pointing at a text the object no longer has.
  for (int i = 0; i < FAttributeManager->GetCount(); ++i) {
    // Attributes are cleared in place, not removed, so pointers to them such as a derived class's
    // FOID stay valid.
    TQVAAttribute* a = FAttributeManager->GetItem(i);
    if (!dynamic_cast<TOIDAttribute*>(a)) a->Clear();
  }
  FCollectionManager->Empty();
}

TFlashElement* TCustomFlashObject::ElementByName(const std::string& Name) {
  // An empty name means the object itself, which lets a path start with an arrow. An attribute
  // hides a collection of the same name, and an unknown name gives nullptr.
  if (Name.empty() || SameText(Name, "SELF")) return this;
  if (TFlashElement* a = FAttributeManager->AttributeByName(Name)) return a;
  return FCollectionManager->CollectionByName(Name);
}

void TCustomFlashObject::Changed() {
  if (FWorkSpace) FWorkSpace->SetDirty(true);
  // Objects resolve before every change, so every change is announced.
  ResolveChange();
  TFlashElement::Changed();
}

void TCustomFlashObject::DoChangeNotification() { FBackReferences->Changed(); }

void TCustomFlashObject::DoDestroyNotification() { FBackReferences->Destroyed(); }

void TCustomFlashObject::MakeInitialised() {
  TFlashElement::MakeInitialised();
  // Attributes that own an object pass the call on to it, so this walks down the tree of owned
  // objects.
  for (int i = 0; i < FAttributeManager->GetCount(); ++i) FAttributeManager->GetItem(i)->MakeInitialised();
  for (int i = 0; i < FCollectionManager->GetCount(); ++i) FCollectionManager->GetItems(i)->MakeInitialised();
}

std::string TCustomFlashObject::GetAsString() { return InternalGetDefaultRepresentation(); }

void TCustomFlashObject::SetAsString(const std::string&) { throw Exception("Cannot set an Object with a string"); }

std::string TCustomFlashObject::InternalGetDefaultRepresentation() {
  std::string text;
  GetDefaultRepresentation(text);
  // Resolved only after the virtual hook has built the text.
  ResolveChange();
  return text;
}

void TCustomFlashObject::GetDefaultRepresentation(std::string& Text) { Text.clear(); }

TFlashElement* TCustomFlashObject::EvaluateExpression(const std::string& Expression) {
  // Pos counts from 1 and gives 0 when nothing is found. For "Items[2]->Name" it gives 6, so the
  // name is "Items" and the collection receives "[2]->Name", bracket included.
  const int bracket = Pos("[", Expression);
  if (bracket > 0) {
    const std::string name = Copy(Expression, 1, bracket - 1);
    TFlashObjectReferenceCollection* c = FCollectionManager->CollectionByName(name);
    if (!c)
      throw EFlashExpressionError("Invalid Expression \"" + Expression + "\" unknown collection or attribute \"" +
                                  name + "\"");
    return c->EvaluateExpression(Expression.substr(static_cast<size_t>(bracket - 1)));
  }
  // For "Owner->Name" the arrow is at 6, so the name is "Owner". The 1-based position plus one is
  // 7, the 0-based index just past the two arrow characters, and "Name" goes on to the element
  // found.
  const int arrow = Pos("->", Expression);
  if (arrow > 0) {
    const std::string name = Copy(Expression, 1, arrow - 1);
    TFlashElement* e = ElementByName(name);
    if (!e)
      throw EFlashExpressionError("Invalid Expression \"" + Expression + "\" unknown collection or attribute \"" +
                                  name + "\"");
    return e->EvaluateExpression(Expression.substr(static_cast<size_t>(arrow + 1)));
  }
  TFlashElement* e = ElementByName(Expression);
  if (!e)
    throw EFlashExpressionError("Invalid Expression \"" + Expression + "\" unknown collection or attribute of " +
                                ClassName());
  return e;
}

TFlashElement* TCustomFlashObject::CallProperty(const std::string& Name) {
  // Takes a single name, not a path; an empty one returns the object itself.
  TFlashElement* e = ElementByName(Name);
  if (!e) throw EFlashExpressionError("\"" + Name + "\" is an unknown collection or attribute");
  return e;
}

std::string TCustomFlashObject::AsXML() {
  const std::string open = "<" + GetName() + ">";
  const std::string close = "</" + GetName() + ">";
  const std::string body = XMLRepresentation();
  if (body.empty()) return open + close + "\r\n";
  return open + "\r\n" + body + "\r\n" + close + "\r\n";
}

void TCustomFlashObject::AddObjectToListView(IFlashListItem* Item) {
  Item->ClearSubItems();
  Item->SetData(this);
}

void TCustomFlashObject::Assign(TCustomFlashObject* Source) {
  auto* source = dynamic_cast<TFoundationObject*>(Source);
  auto* self = dynamic_cast<TFoundationObject*>(this);
  // Checked before Empty, so a source of the wrong kind does not cost this object its content. The
  // source also needs a name, or saving it raises, and this object must be a TFlashObject in a
  // managed workspace, as InternalLoadFromXML asserts.
  QVAAssert(source != nullptr && self != nullptr, "Only foundation objects can be assigned");
  Empty();
  self->LoadFromXMLString(source->SaveToXMLString());
  AfterLoad();
}
