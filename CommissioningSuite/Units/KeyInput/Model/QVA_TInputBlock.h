// The blocks of a key input unit: each is one bus group the unit controls,
// on the unit's primary or secondary application, with its three levels and
// a timer whose expiry runs a micro function. The unit's collection owns
// them; keys only refer to them. The collection also writes every block's
// values as the text lists the unit's programming parameters hold.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_FlashAttributeKinds.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TLock.h"
#include "QVA_TMarloObject.h"

class TKELVOApplication;
class TKelvoGroup;
class TKeyMicroFunction;
class TInputBlockCollection;
class TCustomKeyInputUnit;
enum TKeyApplicationState : uint8_t;

class TInputBlock : public TKELVOObject {
  QVA_CLASS(TInputBlock, TKELVOObject)
public:
  explicit TInputBlock(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TInputBlock() override;

  // "<number> : <group>"; only the group's text outside a collection.
  void GetDefaultRepresentation(std::string& Text) override;

  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);
  int32_t GetLightLevel() { return LightLevel->AsInteger(); }
  void SetLightLevel(int32_t Value) { LightLevel->SetAsInteger(Value); }
  int32_t GetLightStoredLevel1() { return LightStoredLevel1->AsInteger(); }
  void SetLightStoredLevel1(int32_t Value) { LightStoredLevel1->SetAsInteger(Value); }
  int32_t GetLightStoredLevel2() { return LightStoredLevel2->AsInteger(); }
  void SetLightStoredLevel2(int32_t Value) { LightStoredLevel2->SetAsInteger(Value); }
  // The timer setters keep the low 16 bits.
  int32_t GetTimer() { return Timer->AsInteger(); }
  void SetTimer(int32_t Value) { Timer->SetAsInteger(Value & 0xFFFF); }
  int32_t GetTimerCached() { return TimerCached->AsInteger(); }
  void SetTimerCached(int32_t Value) { TimerCached->SetAsInteger(Value & 0xFFFF); }
  int32_t GetTimerMin() { return TimerMin->AsInteger(); }
  void SetTimerMin(int32_t Value) { TimerMin->SetAsInteger(Value & 0xFFFF); }
  TKeyMicroFunction* GetTimerExpiryCommand();
  void SetTimerExpiryCommand(TKeyMicroFunction* Value);
  TKeyMicroFunction* GetTimerExpiryCommandOverride();
  void SetTimerExpiryCommandOverride(TKeyMicroFunction* Value);
  // The override when set, else the expiry command.
  TKeyMicroFunction* GetTimerExpiryCommandWritten();
  bool GetSecondaryApplication() { return SecondaryApplication->AsBoolean(); }
  void SetSecondaryApplication(bool Value) { SecondaryApplication->SetAsBoolean(Value); }
  void SetApplication(TKELVOApplication* Value);
  // For the unit's application cascade, which moves the groups of all its
  // blocks itself after one decision: the block does not move its group.
  void SetApplicationFromUnit(TKELVOApplication* Value);
  // Derived from the secondary flag first when none is set yet.
  TKELVOApplication* GetApplicationForBlock();
  bool SecondaryApplicationMatchesApplicationState(TKeyApplicationState State);

  void RefreshUnitKeysFromBlockGroup();
  void RefreshBlockApplicationFromBlockSecondary();
  void RefreshBlockGroupFromBlockApplication();
  void RefreshKeysSecondaryFromBlockSecondary();

  TInputBlockCollection* GetCollection() const { return FCollection; }
  void SetCollection(TInputBlockCollection* Value) { FCollection = Value; }
  TCustomKeyInputUnit* GetOwnerUnit();

  void Lock() { FLock.Lock(); }
  void Unlock() { FLock.Unlock(); }
  bool Locked() const { return FLock.Locked(); }

  TIntegerAttribute* LightLevel;
  TIntegerAttribute* LightStoredLevel1;
  TIntegerAttribute* LightStoredLevel2;
  TObjectReferenceAttribute* Group;
  TIntegerAttribute* Timer;
  TIntegerAttribute* TimerCached;
  TIntegerAttribute* TimerMin;
  TObjectReferenceAttribute* TimerExpiryCommand;
  TObjectReferenceAttribute* TimerExpiryCommandOverride;
  TBooleanAttribute* SecondaryApplication;
  TObjectReferenceAttribute* Application;

private:
  void HandleGroupAfterChange();
  void HandleTimerAfterChange();
  void HandleTimerMinAfterChange();
  void HandleSecondaryAfterChange();
  void HandleApplicationForBlockAfterChange();
  void ApplyTimerFloor();

  TInputBlockCollection* FCollection = nullptr;
  TLock FLock;
  bool FApplicationFromUnit = false;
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

  // Exchanges everything a block is programmed with; the keys' use of the
  // two blocks is the key collection's business. Always false.
  bool SwapBlockData(TInputBlock* A, TInputBlock* B);

  // One value per block, each followed by Separator (the last one too).
  std::string GetAllGroupsAsString(const std::string& Separator);
  std::string GetAllLightLevelAsString(const std::string& Separator);
  std::string GetAllLightStoredLevel1AsString(const std::string& Separator);
  std::string GetAllLightStoredLevel2AsString(const std::string& Separator);
  std::string GetAllTimerHighByteAsString(const std::string& Separator);
  std::string GetAllTimerLowByteAsString(const std::string& Separator);
  // A block without any expiry micro function is written as idle (0x00).
  std::string GetAllTimerExpiryCommandAsString(const std::string& Separator);

private:
  int FSize = 0;
};
