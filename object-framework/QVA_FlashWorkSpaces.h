// Workspaces and the studio. A managed workspace lists its objects (real
// objects and the XML loader's pending records alike), finds them by
// identifier and by session ID, and makes the identifier of each new object.
// The studio is the process-wide registry of workspaces: it turns objects
// into reference texts and back, and owns the memory workspace that takes
// every object made without one.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "QVA_TFlashWorkSpace.h"

class TFlashMemoryWorkSpace;

// Object slots with a stack of free slot numbers: an element keeps its slot
// (its Index) while it is listed, and a freed slot is taken by the next one.
class TFlashObjectList : public TObject {
  QVA_CLASS(TFlashObjectList, TObject)
public:
  TFlashObjectList();
  ~TFlashObjectList() override = default;
  TFlashObjectList(const TFlashObjectList&) = delete;
  TFlashObjectList& operator=(const TFlashObjectList&) = delete;

  // Slots, empty ones included.
  virtual int Count() const { return static_cast<int>(FSlots.size()); }
  // Every listed element leaves the list and is deleted.
  virtual void FlushAll();
  virtual void Add(IFlashObject* Element);
  // False when Element is not in the slot its index names.
  virtual bool Remove(IFlashObject* Element);
  // nullptr for an empty slot.
  IFlashObject* Getitems(int Index) const;
  int ListedCount() const;

private:
  std::vector<IFlashObject*> FSlots;
  std::vector<int32_t> FFreeSlots;
};

// Adds sorted indexes by identifier (letter case ignored; an identifier
// already indexed is not indexed again, so the first element keeps it) and by
// session ID.
class TIndexedFlashObjectList : public TFlashObjectList {
  QVA_CLASS(TIndexedFlashObjectList, TFlashObjectList)
public:
  TIndexedFlashObjectList();

  void Add(IFlashObject* Element) override;
  bool Remove(IFlashObject* Element) override;
  void FindObjectByOID(const std::string& OID, IFlashObject*& Element) const;
  void FindObjectBySessionID(int32_t SessionID, IFlashObject*& Element) const;
  // Re-indexes an element whose identifier changed.
  void FlashObjectChangedOID(IFlashObject* Element);
  int OIDIndexCount() const { return static_cast<int>(FOIDIndex.size()); }

private:
  void AddIndextoObject(IFlashObject* Element);
  void RemoveIndextoObject(IFlashObject* Element);
  void InsertOID(const std::string& OID, IFlashObject* Element);
  // Takes Element's own entry out of the identifier index, if it has one.
  void EraseOID(IFlashObject* Element);

  struct TTextLess {
    bool operator()(std::string_view A, std::string_view B) const;
  };
  // Identifier to the element that holds it, and back: a workspace of many
  // thousand objects finds, adds and removes in logarithmic time.
  std::map<std::string, IFlashObject*, TTextLess> FOIDIndex;
  std::unordered_map<IFlashObject*, std::string> FIndexedUnder;
  std::map<int32_t, IFlashObject*> FSessionIndex;
};

class TManagedWorkSpace : public TFlashWorkSpace {
  QVA_CLASS(TManagedWorkSpace, TFlashWorkSpace)
public:
  explicit TManagedWorkSpace(bool MakeDefault = false);
  // Listed objects are not freed: their owners free them.
  ~TManagedWorkSpace() override;

  bool GetDirty() override { return FDirty; }
  void SetDirty(bool Value) override { FDirty = Value; }
  TIndexedFlashObjectList* GetFlashObjects() const { return FFlashObjects; }
  void RegisterFlashObject(IFlashObject* Element) override;
  void UnRegisterFlashObject(IFlashObject* Element) override;
  // nullptr also for an object being destroyed; a pending record makes its object.
  TCustomFlashObject* FindObjectByOID(const std::string& OID) override;
  void UnLinkAllObjects() override;
  void PopulateCollection(TFlashObjectReferenceCollection* Collection, bool ClearFirst) override;
  void FlashObjectChangedOID(TCustomFlashObject* Object) override;
  void FindObjectBySessionID(int32_t SessionID, IFlashObject*& Element) override;
  TCustomFlashObject* ResolveObjectBySessionID(int32_t SessionID) override;

private:
  bool FDirty = false;
  TIndexedFlashObjectList* FFlashObjects;
};

// Objects get GUID identifiers.
class TFlashMemoryWorkSpace : public TManagedWorkSpace {
  QVA_CLASS(TFlashMemoryWorkSpace, TManagedWorkSpace)
public:
  explicit TFlashMemoryWorkSpace(bool MakeDefault = false) : TManagedWorkSpace(MakeDefault) {}
  std::string GetID() override { return FID; }
  void SetID(const std::string& Value) override { FID = Value; }
  TOIDAttribute* NewOID(TCustomFlashObject* Object) override;

private:
  std::string FID;
};

// The registered workspaces in registration order; it does not own them.
class TFlashWorkSpaceCollection : public TBASEObject {
  QVA_CLASS(TFlashWorkSpaceCollection, TBASEObject)
public:
  void Add(TFlashWorkSpace* WorkSpace) { FItems.push_back(WorkSpace); }
  void Remove(TFlashWorkSpace* WorkSpace);
  int Count() const { return static_cast<int>(FItems.size()); }
  TFlashWorkSpace* GetItems(int Index) const { return FItems.at(static_cast<size_t>(Index)); }

private:
  std::vector<TFlashWorkSpace*> FItems;
};

// One shared instance. Create adds a reference that Free releases; the
// module holds one more until the program ends, so registrations and the
// memory workspace outlive every user. The first instance installs itself as
// the framework's studio services.
class TFlashStudio : public TObject, public IFlashStudioServices {
  QVA_CLASS(TFlashStudio, TObject)
public:
  static TFlashStudio* Create();
  void Free();
  // References still held, the module's own included; 0 when there is no instance.
  static int ReferenceCount();

  void RegisterWorkSpace(TFlashWorkSpace* WorkSpace);
  void UnRegisterWorkSpace(TFlashWorkSpace* WorkSpace);
  // The first workspace of that type (letter case ignored); an empty or
  // unknown type gives the memory workspace.
  TFlashWorkSpace* FindWorkSpace(const std::string& WorkSpaceType);
  TCustomFlashObject* ResolveReferenceToObject(const std::string& Reference) override;
  std::string GetReferenceFromObject(TCustomFlashObject* Object) override;
  // Made on first need.
  TFlashMemoryWorkSpace* GetDefaultWorkSpace();
  // The default is always the studio's own memory workspace.
  void SetDefaultWorkSpace(TFlashWorkSpace*) {}
  TFlashWorkSpace* DefaultWorkspaceByClass(TClass Class) override;
  TFlashWorkSpace* DefaultWorkspaceByObject(TCustomFlashObject* Object);
  TFlashWorkSpaceCollection* GetWorkSpaces() const { return FWorkSpaces; }

  // The module's end: frees the memory workspace and the module's reference.
  static void Finalize();

  TFlashStudio(const TFlashStudio&) = delete;
  TFlashStudio& operator=(const TFlashStudio&) = delete;

private:
  TFlashStudio();
  ~TFlashStudio() override;

  TFlashWorkSpaceCollection* FWorkSpaces;
  TFlashMemoryWorkSpace* FDefaultWorkSpace = nullptr;
};

// The workspace a new object joins: the first registered workspace that
// accepts it, else the memory workspace.
TFlashWorkSpace* DefaultWorkSpace(TCustomFlashObject* Object);
// The same for an object of that class, asked while it is being made; the
// studio services installed are asked, else the studio.
TFlashWorkSpace* DefaultWorkSpaceForClass(TClass Class);
// The text before the first "|" when that bar is not the first character.
std::string ExtractWorkSpaceType(const std::string& Reference);
// The text after the first "|", or all of it.
std::string ExtractOID(const std::string& Reference);
