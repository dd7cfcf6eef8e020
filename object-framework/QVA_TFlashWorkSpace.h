// What objects, references and collections need of workspaces and of the
// studio. The workspace classes (TManagedWorkSpace, TFlashMemoryWorkSpace)
// and the studio implement these; the framework core calls only what is
// declared here.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TBaseObject.h"

class TCustomFlashObject;
class TFlashWorkSpace;
class TFlashAgentFactory;
class TOIDAttribute;
class TFlashObjectReferenceCollection;
class TFlashStudio;

// A process-wide counter; the first value is 1. Real objects and the XML
// loader's cached records draw from it alike.
int32_t GenerateNextSessionID();

// An entry of a workspace's object list: a real object or a record the XML
// loader left there. Lifetimes are explicit; there is no reference counting.
class IFlashObject {
public:
  virtual TCustomFlashObject* GetFlashObject() = 0;  // a record makes its object here
  virtual int32_t GetSessionID() = 0;
  virtual std::string GetOID() = 0;
  virtual int32_t GetIndex() = 0;
  virtual void SetIndex(int32_t Index) = 0;
  virtual void UnLink() = 0;
  virtual std::string GetName() = 0;
  virtual TFlashWorkSpace* GetWorkSpace() = 0;
  virtual void SetWorkSpace(TFlashWorkSpace* WorkSpace) = 0;
  virtual void Delete() = 0;
  virtual std::string AsXML() = 0;
  virtual TObject* SelfObject() = 0;
  virtual std::string GetCachedOID() = 0;
  virtual void SetCachedOID(const std::string& OID) = 0;

protected:
  ~IFlashObject() = default;
};

class IFlashObjectList {
public:
  virtual void Add(IFlashObject* Element) = 0;
  virtual void Remove(IFlashObject* Element) = 0;

protected:
  ~IFlashObjectList() = default;
};

class TFlashWorkSpace : public TBASEObject, public IFlashObjectList {
  QVA_CLASS(TFlashWorkSpace, TBASEObject)
public:
  // Takes a reference to the shared studio and registers with it; the
  // destructor unregisters and lets the reference go.
  explicit TFlashWorkSpace(bool MakeDefault = false);
  ~TFlashWorkSpace() override;

  virtual bool GetDirty() = 0;
  virtual void SetDirty(bool Value) = 0;
  virtual std::string GetID() = 0;
  virtual void SetID(const std::string& Value) = 0;
  virtual std::string GetXMLBody() { return std::string(); }
  virtual std::string GetWorkSpaceType() { return ClassName(); }
  virtual void RegisterFlashObject(IFlashObject* Element) = 0;
  virtual void UnRegisterFlashObject(IFlashObject* Element) = 0;
  virtual TOIDAttribute* NewOID(TCustomFlashObject* Object) = 0;
  virtual TCustomFlashObject* FindObjectByOID(const std::string& OID) = 0;
  virtual void StorageSave() {}
  virtual void StorageLoad() {}
  virtual void UnLinkAllObjects() = 0;
  virtual void PopulateCollection(TFlashObjectReferenceCollection* Collection, bool ClearFirst) = 0;
  virtual void FlashObjectChangedOID(TCustomFlashObject* Object) = 0;
  // Element is nullptr when nothing has that session ID.
  virtual void FindObjectBySessionID(int32_t SessionID, IFlashObject*& Element) = 0;
  virtual TCustomFlashObject* ResolveObjectBySessionID(int32_t SessionID) = 0;
  // Whether objects of the class belong here when made without a workspace;
  // asked by class, since the answer is needed while they are being made.
  virtual bool AcceptsClass(TClass) { return false; }
  // "<workspace type>|<OID>".
  std::string GetReferenceForFlashObject(IFlashObject* Element);
  TFlashStudio* GetStudio() const { return FStudio; }
  // The registration interface: Add gives the element this workspace.
  void Add(IFlashObject* Element) override;
  void Remove(IFlashObject* Element) override;

  TFlashAgentFactory* AgentFactory = nullptr;
  std::string Version = "1.0";

private:
  TFlashStudio* FStudio = nullptr;
};

// The studio's services for the framework core. The studio installs itself
// when it is made; without one, objects get no default workspace, references
// get no text and reference texts resolve to nothing.
class IFlashStudioServices {
public:
  // The first registered workspace that accepts the class, else the memory
  // workspace.
  virtual TFlashWorkSpace* DefaultWorkspaceByClass(TClass Class) = 0;
  // "<workspace type>|<OID>", or the bare OID in the memory workspace.
  virtual std::string GetReferenceFromObject(TCustomFlashObject* Object) = 0;
  virtual TCustomFlashObject* ResolveReferenceToObject(const std::string& Reference) = 0;

protected:
  ~IFlashStudioServices() = default;
};

void InstallFlashStudioServices(IFlashStudioServices* Services);
IFlashStudioServices* FlashStudioServices();
