// The blocks of a key input unit: each is one bus group the unit controls,
// on the unit's primary or secondary application. Only what the unit's
// application cascade relies on is here so far: the group with its handler,
// the application flag and the derived application, and the lock the unit
// holds while it sets a block's group itself.
#pragma once

#include <cstdint>

#include "QVA_ObjectAttribute.h"
#include "QVA_TLock.h"
#include "QVA_TMarloObject.h"

class TKELVOApplication;
class TKelvoGroup;
class TInputBlockCollection;
class TCustomKeyInputUnit;
enum TKeyApplicationState : uint8_t;

class TInputBlock : public TKELVOObject {
  QVA_CLASS(TInputBlock, TKELVOObject)
public:
  explicit TInputBlock(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TInputBlock() override;

  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);
  bool GetSecondaryApplication() { return SecondaryApplication->AsBoolean(); }
  void SetSecondaryApplication(bool Value) { SecondaryApplication->SetAsBoolean(Value); }
  void SetApplication(TKELVOApplication* Value);
  // Derived from the secondary flag first when none is set yet.
  TKELVOApplication* GetApplicationForBlock();
  bool SecondaryApplicationMatchesApplicationState(TKeyApplicationState State);

  void RefreshUnitKeysFromBlockGroup();
  void RefreshBlockApplicationFromBlockSecondary();

  TInputBlockCollection* GetCollection() const { return FCollection; }
  void SetCollection(TInputBlockCollection* Value) { FCollection = Value; }
  TCustomKeyInputUnit* GetOwnerUnit();

  void Lock() { FLock.Lock(); }
  void Unlock() { FLock.Unlock(); }
  bool Locked() const { return FLock.Locked(); }

  TObjectReferenceAttribute* Group;
  TBooleanAttribute* SecondaryApplication;
  TObjectReferenceAttribute* Application;

private:
  void HandleGroupAfterChange();
  void HandleSecondaryAfterChange();

  TInputBlockCollection* FCollection = nullptr;
  TLock FLock;
};

// A key's blocks; never owned.
class TInputBlockReferenceCollection : public TFlashObjectReferenceCollection {
  QVA_CLASS(TInputBlockReferenceCollection, TFlashObjectReferenceCollection)
public:
  using TFlashObjectReferenceCollection::TFlashObjectReferenceCollection;
  TInputBlock* GetItem(int Index) { return dynamic_cast<TInputBlock*>(TFlashObjectReferenceCollection::GetItem(Index)); }
};

// The unit's blocks, owned; the unit sizes it to its model's block count.
class TInputBlockCollection : public TFlashObjectCollection {
  QVA_CLASS(TInputBlockCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TInputBlock* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TInputBlock* GetItem(int Index) { return dynamic_cast<TInputBlock*>(TFlashObjectCollection::GetItem(Index)); }
  // Nullptr outside the collection.
  TInputBlock* ItemByIndex(int Index);
  // The first block controlling that group; nullptr for none.
  TInputBlock* ItemByGroup(TKelvoGroup* Group);
  // Adds blocks up to Size; a collection never shrinks, so programming read
  // from a larger model is kept.
  void SetSize(int Size);
  int GetSize() const { return FSize; }
  TCustomKeyInputUnit* GetOwnerUnit();

private:
  int FSize = 0;
};
