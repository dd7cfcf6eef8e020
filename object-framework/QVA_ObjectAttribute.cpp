/*
 * Gives an attribute a model object as its value, held through a TFlashObjectReference whose
 * callbacks end in the attribute's own Changed. The base forwards expressions and property calls
 * to whatever the virtual GetFlashObject returns, without knowing how a subclass finds it. A slave
 * hooks its master's OnChange and takes over the master's object when that fires. The owning
 * attribute can also hold a pending record: SetSessionID notes a workspace and an ID, the first
 * GetFlashObject has the workspace load it, and FLoadMode tells the methods which state applies.
 */
#include "QVA_ObjectAttribute.h"

#include "QVA_CaughtExceptions.h"
#include "QVA_FlashElementState.h"
#include "QVA_TCustomFlashObject.h"
#include "QVA_TFlashWorkSpace.h"

// ---------------------------------------------------------------------------
// TCustomObjectAttribute

TCustomFlashObject* TCustomObjectAttribute::GetFlashObject() {
  ResolveChange();
  return nullptr;
}

TFlashVariant TCustomObjectAttribute::GetValue() {
  throw EFlashAttributeException("Attribute type is catObject, \"value\" cannot be read");
}

void TCustomObjectAttribute::SetValue(const TFlashVariant&) {
  throw EFlashAttributeException("Attribute type is catObject, \"value\" cannot be set");
}

void TCustomObjectAttribute::InternalSetAsString(const std::string& Value) {
  if (!Value.empty()) throw EFlashAttributeException("Attribute type is catObject, AsString cannot be set");
  Clear();
}

// An empty expression names the attribute itself, whether or not an object is set. Text without an
// object gives nullptr rather than an error, so callers must check the result.
TFlashElement* TCustomObjectAttribute::EvaluateExpression(const std::string& Expression) {
  TCustomFlashObject* o = GetFlashObject();
  if (o && !Expression.empty()) return o->EvaluateExpression(Expression);
  return Expression.empty() ? this : nullptr;
}

TFlashElement* TCustomObjectAttribute::CallProperty(const std::string& Name) {
  TCustomFlashObject* o = GetFlashObject();
  // A missing object is a quiet nullptr; an object that refuses property calls raises.
  if (!o) return nullptr;
  if (!o->SupportsPropertyCall()) throw EFlashExpressionError("Referenced object does not support Property Calls");
  return o->CallProperty(Name);
}

// ---------------------------------------------------------------------------
// TObjectReferenceAttribute

TObjectReferenceAttribute::TObjectReferenceAttribute(bool AOwnsObject)
    : FOwnsObject(AOwnsObject), FReference(new TFlashObjectReference(AOwnsObject, false)) {
  FReference->OnReset = [this](TObject*) { Changed(); };
  FReference->OnReferenceChanged = [this](TObject*) { Changed(); };
  // Changes inside the referenced object are not changes of the attribute.
  FReference->OnObjectDestroyed = [this](TObject*) {
    if (OnReferenceDestroyed) OnReferenceDestroyed(this);
  };
}

TObjectReferenceAttribute::TObjectReferenceAttribute(TAttributeManager* AManager, const std::string& AName,
                                                     const std::string& AText, bool AProgrammable, bool AOwnsObject)
    : TObjectReferenceAttribute(AOwnsObject) {
  Setup(AManager, AName, AText, AProgrammable);
}

TObjectReferenceAttribute::~TObjectReferenceAttribute() {
  // Runs first because virtual calls stop reaching this class's overrides once its destructor has
  // ended.
  BeforeDestruction();
  TFlashObjectReference* r = FReference;
  // The field is cleared before the delete, so a callback fired meanwhile gets nullptr from
  // GetFlashObject instead of a half-freed reference.
  FReference = nullptr;
  delete r;
}

TCustomFlashObject* TObjectReferenceAttribute::GetFlashObject() {
  ResolveChange();
  return FReference ? FReference->GetFlashObject() : nullptr;
}

void TObjectReferenceAttribute::SetFlashObject(TCustomFlashObject* Object) {
  if (!CanDoChange()) return;
  BeginUpdate();
  try {
    TCustomFlashObject* current = FReference->GetFlashObject();
    bool accept = Object != current;
    // The handler is asked even when the object stays the same, then with accept already false,
    // and its final value decides. Outside the live state nobody is asked.
    if (GetState() == fosLive && OnBeforeChange) OnBeforeChange(this, current, accept, Object);
    if (accept) FReference->SetFlashObject(Object);
  } catch (...) {
    // EndUpdate has to run on the failing path too, or the attribute would stay inside its update
    // and ignore later assignments.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TObjectReferenceAttribute::SetFromElement(TFlashElement* Element) {
  // A null element, or one that is no model object, is ignored, so this cannot clear the
  // reference.
  if (auto* o = dynamic_cast<TCustomFlashObject*>(Element)) SetFlashObject(o);
}

std::string TObjectReferenceAttribute::GetAsString() {
  TCustomFlashObject* o = FReference->GetFlashObject();
  std::string r = o ? o->InternalGetDefaultRepresentation() : std::string();
  ResolveChange();
  return r;
}

void TObjectReferenceAttribute::InternalSetAsString(const std::string& Value) {
  // The text goes to the referenced object, not to the reference, and TCustomFlashObject refuses
  // it unless a derived class overrides SetAsString. Without an object the text is dropped
  // silently. SetFromXML is what sets the reference itself by text.
  if (TCustomFlashObject* o = GetFlashObject()) o->SetAsString(Value);
}

void TObjectReferenceAttribute::SetFromXML(const std::string& Text) { FReference->SetAsString(Text); }

std::string TObjectReferenceAttribute::XMLRepresentation() {
  std::string r = FReference->XMLRepresentation();
  ResolveChange();
  return r;
}

void TObjectReferenceAttribute::InternalClear() { FReference->Clear(); }

void TObjectReferenceAttribute::MakeInitialised() {
  TCustomObjectAttribute::MakeInitialised();
  // Only an owned object is part of this attribute; one merely pointed at is left alone.
  if (FOwnsObject)
    if (TCustomFlashObject* o = FReference->GetFlashObject()) o->MakeInitialised();
}

// ---------------------------------------------------------------------------
// TObjectReferenceSlaveAttribute

TObjectReferenceSlaveAttribute::~TObjectReferenceSlaveAttribute() {
  BeforeDestruction();
  // The master's OnChange holds a lambda that captures this object, so it must be taken out before
  // the object goes.
  SetMasterAttribute(nullptr);
}

void TObjectReferenceSlaveAttribute::SetMasterAttribute(TObjectReferenceAttribute* Master) {
  if (!Master) {
    if (FMasterAttribute) FMasterAttribute->OnChange = FSavedMasterOnChange;
    FMasterAttribute = nullptr;
    FSavedMasterOnChange = nullptr;
    delete FMasterWatch;
    FMasterWatch = nullptr;
    return;
  }
  if (Master == FMasterAttribute) return;
  // Gives the old master its handler back and deletes its watch; hooking the new master without
  // this would overwrite both.
  SetMasterAttribute(nullptr);
  FMasterAttribute = Master;
  FSavedMasterOnChange = Master->OnChange;
  Master->OnChange = [this](TObject* Sender) { HandleMasterAttributeObjectChanged(Sender); };
  FMasterWatch = new TFlashElementStateSubscriber(Master, true, nullptr);
  FMasterWatch->OnObjectDestroyed = [this](TObject*, TObject*, TMessageResult*, TClass) {
    // The master is gone, so there is no handler to give back. The watch is running this very
    // callback and is not deleted here; the next SetMasterAttribute or the destructor does that.
    FMasterAttribute = nullptr;
    FSavedMasterOnChange = nullptr;
  };
}

void TObjectReferenceSlaveAttribute::HandleMasterAttributeObjectChanged(TObject* Sender) {
  // The slave follows before the saved handler runs, so that handler can already read the new
  // object from it.
  if (FMasterAttribute) SetFlashObject(FMasterAttribute->GetFlashObject());
  if (FSavedMasterOnChange) FSavedMasterOnChange(Sender);
}

// ---------------------------------------------------------------------------
// TObjectAttribute

TObjectAttribute::TObjectAttribute() {
  FReference = new TFlashObjectReference(true, true);
  // Every change of the owned object is a change of the attribute.
  FReference->OnObjectChanged = [this](TObject*) { Changed(); };
  FReference->OnObjectDestroyed = [this](TObject*) {
    // The record was meant for the object that is going, so it goes too.
    ReleasePendingRecord();
    Changed();
  };
  FReference->SetParent(GetParent());
  FLoadMode = 0;
}

TObjectAttribute::TObjectAttribute(TAttributeManager* AManager, const std::string& AName, const std::string& AText,
                                   bool AProgrammable)
    : TObjectAttribute() {
  Setup(AManager, AName, AText, AProgrammable);
}

TObjectAttribute::~TObjectAttribute() {
  BeforeDestruction();
  try {
    ReleasePendingRecord();
  } catch (...) {
    // The record stays in its workspace's index, unreferenced.
    ReportCaughtExceptionLater("Releasing the pending record of " + GetName());
  }
  TFlashObjectReference* r = FReference;
  FReference = nullptr;
  delete r;
}

void TObjectAttribute::SetSessionID(TFlashWorkSpace* WorkSpace, int32_t SessionID) {
  // Nothing is loaded here; the record waits until GetFlashObject is called.
  FLoadMode = 2;
  FPendingSessionID = SessionID;
  FPendingWorkSpace = WorkSpace;
}

TCustomFlashObject* TObjectAttribute::GetFlashObject() {
  TCustomFlashObject* o = FReference ? FReference->GetFlashObject() : nullptr;
  if (FLoadMode == 2) {
    QVAAssert(o != nullptr, "No object to load XML into");
    // Mode 1 marks the load in progress, so a GetFlashObject call made meanwhile returns the
    // object at once instead of starting the load again. Success and failure both end in mode 0: a
    // failed load raises once, and the next read returns the object as it then stands.
    FLoadMode = 1;
    try {
      if (!FPendingWorkSpace->ResolveObjectBySessionID(FPendingSessionID))
        throw Exception("Unable to resolve ID to Object");
    } catch (...) {
      FLoadMode = 0;
      throw;
    }
    FLoadMode = 0;
  }
  return o;
}

// Reads the reference directly, because GetFlashObject would start a load whenever a record is
// pending.
TCustomFlashObject* TObjectAttribute::SourceObject(IFlashObject*) { return FReference->GetFlashObject(); }

void TObjectAttribute::SetFlashObject(TCustomFlashObject* Object) {
  if (!CanDoChange()) return;
  BeginUpdate();
  try {
    if (Object != FReference->GetFlashObject()) {
      // A pending record belonged to the former object; left in mode 2, the next read would load
      // it into the new one.
      FLoadMode = 0;
      FReference->SetFlashObject(Object);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TObjectAttribute::ReleasePendingRecord() {
  if (FLoadMode != 2) return;
  // Reset before the delete, so a second call, such as one from OnObjectDestroyed, returns at
  // once.
  FLoadMode = 0;
  if (!FPendingWorkSpace) return;
  IFlashObject* e = nullptr;
  FPendingWorkSpace->FindObjectBySessionID(FPendingSessionID, e);
  if (e) e->Delete();
}

std::string TObjectAttribute::GetAsString() {
  std::string r;
  // A pending record is shown from its own XML and stays pending. If the workspace no longer finds
  // it, the text is empty even though an owned object exists.
  if (FLoadMode == 2) {
    IFlashObject* e = nullptr;
    if (FPendingWorkSpace) FPendingWorkSpace->FindObjectBySessionID(FPendingSessionID, e);
    if (e) r = e->AsXML();
  } else if (TCustomFlashObject* o = FReference->GetFlashObject()) {
    r = o->AsXML();
  }
  ResolveChange();
  return r;
}

std::string TObjectAttribute::AsXML() {
  return "<" + GetName() + ">\r\n" + XMLRepresentation() + "</" + GetName() + ">";
}

void TObjectAttribute::InternalClear() {
  // Left pending, the record would fill the emptied object again on the next read.
  ReleasePendingRecord();
  if (TCustomFlashObject* o = FReference->GetFlashObject()) o->Empty();
}

void TObjectAttribute::MakeInitialised() {
  TCustomObjectAttribute::MakeInitialised();
  if (TCustomFlashObject* o = FReference->GetFlashObject()) o->MakeInitialised();
}

void TObjectAttribute::SetParent(TCustomFlashObject* AParent) {
  TCustomObjectAttribute::SetParent(AParent);
  // The reference is null once the destructor has detached it.
  if (FReference) FReference->SetParent(AParent);
}
