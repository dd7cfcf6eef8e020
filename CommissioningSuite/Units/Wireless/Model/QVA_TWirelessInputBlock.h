// The input blocks of a wireless input unit: what a key actually controls
// on the bus, a group in one of the unit's two applications with two memory
// values and the action run when the block's timer expires. The unit owns
// its blocks; a key's list only refers to them and remembers whether it was
// changed since the agent last loaded it.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TKelvoWirelessUnit.h"
#include "QVA_TKeyCommand.h"
#include "QVA_WirelessCollections.h"

class TKelvoGroup;

class TWirelessInputBlock : public TKELVONonPersistantObject, public TWirelessListMember {
  QVA_CLASS(TWirelessInputBlock, TKELVONonPersistantObject)
public:
  explicit TWirelessInputBlock(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TWirelessInputBlock() override;

  // Its position in the unit's blocks, from 1.
  void GetDefaultRepresentation(std::string& Text) override;

  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);
  TWirelessUnitApplicationType GetApplicationType() {
    return static_cast<TWirelessUnitApplicationType>(ApplicationType->AsInteger());
  }
  void SetApplicationType(TWirelessUnitApplicationType Value) { ApplicationType->SetAsInteger(Value); }
  // The first memory value lives in the attribute named "Memory2" and the
  // second in "Memory1", as stored units have them.
  int32_t GetMemory1() { return Memory2->AsInteger(); }
  void SetMemory1(int32_t Value) { Memory2->SetAsInteger(Value); }
  int32_t GetMemory2() { return Memory1->AsInteger(); }
  void SetMemory2(int32_t Value) { Memory1->SetAsInteger(Value); }
  TKeyEvent* GetExpiryEvent() { return dynamic_cast<TKeyEvent*>(ExpiryEvent->GetFlashObject()); }

  // In this order: the agent compares their edited flags by position.
  TObjectReferenceAttribute* Group;
  TEnumeratedTypeAttribute* ApplicationType;
  TIntegerAttribute* Memory2;
  TIntegerAttribute* Memory1;
  TObjectAttribute* ExpiryEvent;

protected:
  // The expiry event lives in the block's workspace, known for certain
  // only once construction is complete.
  void CreateComplete() override;
};

// A key's blocks; never owned. Every append and extract marks it modified.
class TWirelessInputBlockReferenceCollection : public TWirelessList<TWirelessInputBlock, TFlashObjectReferenceCollection> {
  QVA_CLASS(TWirelessInputBlockReferenceCollection, TFlashObjectReferenceCollection)
public:
  using TWirelessList::TWirelessList;

  virtual TWirelessInputBlock* Add() { return NewItem(); }
  int Append(TCustomFlashObject* Object) override;
  void Extract(TCustomFlashObject* Object) override;
  virtual void SetCount(int Count) { ResizeTo(Count); }

  // Reported by the agent as the edited state of a key's block map; it
  // clears the flag after a load.
  bool Modified = false;
};

// The unit's blocks; owned.
class TWirelessInputBlockCollection : public TWirelessInputBlockReferenceCollection {
  QVA_CLASS(TWirelessInputBlockCollection, TWirelessInputBlockReferenceCollection)
public:
  TWirelessInputBlockCollection(TCollectionManager* AManager, const std::string& AName)
      : TWirelessInputBlockReferenceCollection(AManager, AName) {
    FOwnsItems = true;
  }
  TWirelessInputBlock* Add() override { return AddItem(); }
};
