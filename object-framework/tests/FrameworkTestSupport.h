// A small model for the framework tests: a workspace and studio that find
// objects by name, and an object with a Name attribute and two collections.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "QVA_FlashAttributeKinds.h"
#include "QVA_FlashCollection.h"
#include "QVA_FlashElementState.h"
#include "QVA_TCustomFlashObject.h"
#include "QVA_TFlashWorkSpace.h"

// Keeps a plain list in which the object's name plays the part of the identifier. The registration
// calls do nothing, since TTestObject adds and removes itself, and lookup by session ID finds
// nothing.
class TTestWorkSpace : public TFlashWorkSpace {
  QVA_CLASS(TTestWorkSpace, TFlashWorkSpace)
public:
  bool GetDirty() override { return Dirty; }
  void SetDirty(bool Value) override { Dirty = Value; }
  std::string GetID() override { return {}; }
  void SetID(const std::string&) override {}
  void RegisterFlashObject(IFlashObject*) override {}
  void UnRegisterFlashObject(IFlashObject*) override {}
  TOIDAttribute* NewOID(TCustomFlashObject*) override { return nullptr; }
  // The comparison is exact, letter case included, and the first match in order of making wins. An
  // object being destroyed is passed over, so a reference cannot resolve to it again while it
  // goes.
  TCustomFlashObject* FindObjectByOID(const std::string& OID) override {
    for (TCustomFlashObject* o : Objects)
      if (o->GetName() == OID && o->GetState() != fosDestroying) return o;
    return nullptr;
  }
  void UnLinkAllObjects() override {
    for (TCustomFlashObject* o : Objects) o->UnLink();
  }
  void PopulateCollection(TFlashObjectReferenceCollection*, bool) override {}
  void FlashObjectChangedOID(TCustomFlashObject*) override {}
  void FindObjectBySessionID(int32_t, IFlashObject*& Element) override { Element = nullptr; }
  TCustomFlashObject* ResolveObjectBySessionID(int32_t) override { return nullptr; }

  bool Dirty = false;
  // Not owned: the tests free the objects, and each takes itself out in its destructor.
  std::vector<TCustomFlashObject*> Objects;
};

// Reference texts are "<workspace type>|<object name>".
class TTestStudio : public IFlashStudioServices {
public:
  // Installs itself as the studio in use, and the destructor leaves none installed. Two of these
  // must therefore not overlap, as the first to go would also remove the other.
  explicit TTestStudio(TTestWorkSpace* AWorkSpace) : WorkSpace(AWorkSpace) { InstallFlashStudioServices(this); }
  ~TTestStudio() { InstallFlashStudioServices(nullptr); }
  TFlashWorkSpace* DefaultWorkspaceByClass(TClass) override { return WorkSpace; }
  std::string GetReferenceFromObject(TCustomFlashObject* Object) override {
    return Object->GetWorkSpace()->GetWorkSpaceType() + "|" + Object->GetName();
  }
  TCustomFlashObject* ResolveReferenceToObject(const std::string& Reference) override {
    const auto bar = Reference.find('|');
    // The type is ignored because there is only one workspace: "TTestWorkSpace|Target" and plain
    // "Target" both look up "Target".
    return WorkSpace->FindObjectByOID(bar == std::string::npos ? Reference : Reference.substr(bar + 1));
  }
  TTestWorkSpace* WorkSpace;
};

// Its default text is its Name attribute; it is found by its element name.
class TTestObject : public TCustomFlashObject {
  QVA_CLASS(TTestObject, TCustomFlashObject)
public:
  // Without a workspace the object is not listed, so no reference text can find it.
  TTestObject() : TTestObject(nullptr, "") {}
  TTestObject(TTestWorkSpace* AWorkSpace, const std::string& AName) : TCustomFlashObject(AWorkSpace) {
    SetName(AName);
    Name = new TStringAttribute(GetAttributeManager(), "Name");
    Name->SetAsString(AName);
    Refs = new TFlashObjectReferenceCollection(GetCollectionManager(), "Refs");
    Items = new TQVACollection(GetCollectionManager(), "Items");
    if (AWorkSpace) AWorkSpace->Objects.push_back(this);
    FWS = AWorkSpace;
  }
  ~TTestObject() override {
    // Comes first, while the object is still listed and its members can still be read; delisting
    // and logging follow.
    BeforeDestruction();
    if (FWS) std::erase(FWS->Objects, this);
    // Written before the base destructor runs, so a holder's name stands in the log ahead of the
    // parts that its attributes own.
    if (Log) Log->push_back(GetName());
  }
  void GetDefaultRepresentation(std::string& Text) override { Text = Name->GetAsString(); }

  TStringAttribute* Name;
  TFlashObjectReferenceCollection* Refs;
  TQVACollection* Items;
  // Names of freed objects, when a test wants to know.
  std::vector<std::string>* Log = nullptr;

private:
  TTestWorkSpace* FWS;
};

// Counts the notices an element gives.
struct TNoticeCounter {
  // Any kind other than the change message counts as a destruction. The callback keeps a pointer
  // to this counter, so the counter must stay where it was made and must not be copied.
  explicit TNoticeCounter(TFlashElement* Element)
      : Subscriber(Element, true, [this](TObject*, TObject*, TMessageResult*, TClass Kind) {
          if (Kind == TObjectChangedMessage::StaticClass()) ++Changes;
          else ++Destructions;
        }) {}
  TFlashElementStateSubscriber Subscriber;
  int Changes = 0;
  int Destructions = 0;
};
