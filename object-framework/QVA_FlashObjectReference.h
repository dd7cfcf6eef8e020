// References between model objects: a reference holds a reference text that
// resolves on first use, a pending owned record of the XML loader, or a
// resolved object; every referenced object keeps the list of references that
// point at it and tells them when it changes, is unlinked or goes away.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"

class TCustomFlashObject;
class TFlashWorkSpace;
class IFlashObject;

enum TReferenceState : uint8_t { rsEmpty = 0, rsUnresolved = 1, rsSource = 2, rsResolved = 3 };

// Makes the object into which a pending record of the XML loader is loaded:
// the owning collection or object attribute the record belongs to.
class IFlashObjectSource {
public:
  virtual TCustomFlashObject* SourceObject(IFlashObject* Record) = 0;

protected:
  ~IFlashObjectSource() = default;
};

class TFlashObjectReference : public TBASEObject {
  QVA_CLASS(TFlashObjectReference, TBASEObject)
public:
  using TNotifyEvent = std::function<void(TObject* Sender)>;

  explicit TFlashObjectReference(bool AOwnsObject = false, bool AKeepResolved = false);
  ~TFlashObjectReference() override;

  // Lets go of the target (an owned object is freed, an owned pending record
  // deleted); the reference text stays but is no longer reported.
  void Clear();
  void Reset();
  std::string GetAsString() const;
  void SetAsString(const std::string& Text);
  // Resolves first.
  TCustomFlashObject* GetFlashObject();
  void SetFlashObject(TCustomFlashObject* Object);
  void ResolveReference();
  void SetFlashObjectSource(IFlashObjectSource* Source, TFlashWorkSpace* WorkSpace, int32_t SessionID);
  void SetParent(TCustomFlashObject* AParent);
  TFlashWorkSpace* GetWorkSpace();
  void UnResolvedReference();
  std::string XMLRepresentation();

  // Notices from the target.
  void ObjectChanged();
  void ObjectDestroyed();
  void ObjectUnLinked();

  bool GetOwnsObject() const { return FOwnsObject; }
  // An owning reference always stays resolved.
  void SetOwnsObject(bool Value) {
    FOwnsObject = Value;
    if (Value) KeepResolved = true;
  }
  TReferenceState GetReferenceState() const { return FReferenceState; }
  // The target as it stands, without resolving.
  TCustomFlashObject* GetResolvedObject() const { return FFlashObject; }
  const std::string& GetReferenceText() const { return FReferenceText; }
  int32_t GetSessionID() const { return FSessionID; }
  TCustomFlashObject* GetParent() const { return FParent; }
  IFlashObjectSource* GetSource() const { return FSource; }

  bool KeepResolved = false;
  TNotifyEvent OnObjectChanged;
  TNotifyEvent OnReferenceChanged;
  TNotifyEvent OnReset;
  TNotifyEvent OnObjectDestroyed;
  TNotifyEvent OnUnLinked;

private:
  // Tells a caller further up whether a handler freed the reference (a
  // collection frees a reference that resets).
  class TAliveGuard {
  public:
    explicit TAliveGuard(TFlashObjectReference* R) : FRef(R) { R->FAliveFlags.push_back(&FAlive); }
    ~TAliveGuard() {
      if (FAlive) FRef->FAliveFlags.pop_back();
    }
    bool Alive() const { return FAlive; }

  private:
    TFlashObjectReference* FRef;
    bool FAlive = true;
  };
  void CheckSource() const;
  IFlashObject* PendingRecord() const;

  TCustomFlashObject* FFlashObject = nullptr;
  bool FOwnsObject = false;
  std::string FReferenceText;
  TReferenceState FReferenceState = rsEmpty;
  IFlashObjectSource* FSource = nullptr;
  TFlashWorkSpace* FWorkSpace = nullptr;
  int32_t FSessionID = 0;
  TCustomFlashObject* FParent = nullptr;
  std::vector<bool*> FAliveFlags;
};

// The back-references of one object, in the order they subscribed.
class TFlashObjectReferenceList : public TObject {
  QVA_CLASS(TFlashObjectReferenceList, TObject)
public:
  TFlashObjectReferenceList() = default;
  ~TFlashObjectReferenceList() override;
  TFlashObjectReferenceList(const TFlashObjectReferenceList&) = delete;
  TFlashObjectReferenceList& operator=(const TFlashObjectReferenceList&) = delete;

  // Keeps a reference once.
  void Add(TFlashObjectReference* Reference);
  void Remove(TFlashObjectReference* Reference);
  int Count() const { return static_cast<int>(FItems.size()); }
  TFlashObjectReference* Getitems(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  bool Contains(const TFlashObjectReference* Reference) const;
  // First to last.
  void Changed();
  // Last to first, each leaving the list before it is told. When one raises,
  // the others are still told and the first error is passed on, so no
  // reference keeps pointing at the object.
  void Destroyed();
  // Last to first.
  void UnLinked();

private:
  std::vector<TFlashObjectReference*> FItems;
};
