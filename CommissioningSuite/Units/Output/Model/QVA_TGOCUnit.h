// The learn-capable output unit with a number of output channels, each on a
// group of the unit's primary application, and logic groups that combine
// channels. It fixes no counts of its own: a concrete model (the DMX dimmer)
// sets how many channels and logic groups it has and makes the collections.
// The list texts here are what the unit's agent sends as parameter values.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_FlashCollection.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TKelvoLearnUnit.h"
#include "QVA_TMarloObject.h"

class TKelvoGroup;

class TOutputChannel : public TKELVONonPersistantObject {
  QVA_CLASS(TOutputChannel, TKELVONonPersistantObject)
public:
  explicit TOutputChannel(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TOutputChannel() override;

  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);
  // Runs after every change of "Group", loads included.
  virtual void HandleGroupChange() {}

  TObjectReferenceAttribute* Group;
};

class TOutputChannelCollection : public TFlashObjectCollection {
  QVA_CLASS(TOutputChannelCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  virtual TOutputChannel* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TOutputChannel* GetItem(int Index) {
    return dynamic_cast<TOutputChannel*>(TFlashObjectCollection::GetItem(Index));
  }
  // Each channel's group address, 255 for none.
  std::string GetAllGroupsAsString();

protected:
  TFlashWorkSpace* OwnerWorkSpace();
  // Appends the new channel and signals the change.
  template <class T>
  T* AddNew() {
    T* channel = NewFlash<T>(OwnerWorkSpace());
    Append(channel);
    Changed();
    return channel;
  }
};

class TGOCChannel : public TOutputChannel {
  QVA_CLASS(TGOCChannel, TOutputChannel)
public:
  explicit TGOCChannel(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TGOCChannel() override;

  int32_t GetLightLevelOnPowerUp() { return LightLevelOnPowerUp->AsInteger(); }
  // Clamps to 0..255.
  void SetLightLevelOnPowerUp(int32_t Value);

  TIntegerAttribute* LightLevelOnPowerUp;
};

class TGOCChannelCollection : public TOutputChannelCollection {
  QVA_CLASS(TGOCChannelCollection, TOutputChannelCollection)
public:
  using TOutputChannelCollection::TOutputChannelCollection;

  TOutputChannel* Add() override { return AddNew<TGOCChannel>(); }
  TGOCChannel* GetItem(int Index) { return dynamic_cast<TGOCChannel*>(TFlashObjectCollection::GetItem(Index)); }
  std::string GetAllLightLevelOnPowerUpAsString();
};

class TGOCLogicAttribute : public TKELVONonPersistantObject {
  QVA_CLASS(TGOCLogicAttribute, TKELVONonPersistantObject)
public:
  explicit TGOCLogicAttribute(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TGOCLogicAttribute() override;

  bool GetUseLogic() { return UseLogic->AsBoolean(); }
  void SetUseLogic(bool Value) { UseLogic->SetAsBoolean(Value); }
  // false combines by minimum, true by maximum.
  bool GetLogicOR() { return LogicOR->AsBoolean(); }
  void SetLogicOR(bool Value) { LogicOR->SetAsBoolean(Value); }

  TBooleanAttribute* UseLogic;
  TBooleanAttribute* LogicOR;
};

class TGOCLogicAttributesCollection : public TFlashObjectCollection {
  QVA_CLASS(TGOCLogicAttributesCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  virtual TGOCLogicAttribute* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TGOCLogicAttribute* GetItem(int Index) {
    return dynamic_cast<TGOCLogicAttribute*>(TFlashObjectCollection::GetItem(Index));
  }
  // Per attribute 1 for "UseLogic" plus 128 for "LogicOR".
  std::string GetAllLogicAttributesAsString();
};

class TGOCLogicGroup : public TKELVONonPersistantObject {
  QVA_CLASS(TGOCLogicGroup, TKELVONonPersistantObject)
public:
  // AttributeCount logic attributes, one per channel of the unit; fixed for
  // the logic group's life.
  explicit TGOCLogicGroup(TFlashWorkSpace* AWorkSpace = nullptr, int AttributeCount = 0);
  ~TGOCLogicGroup() override;
  static TGOCLogicGroup* CreateInWorkSpace(int AttributeCount, TFlashWorkSpace* AWorkSpace) {
    return NewFlash<TGOCLogicGroup>(AWorkSpace, AttributeCount);
  }

  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);
  int GetAttributeCount() const { return FAttributeCount; }

  TObjectReferenceAttribute* Group;
  TGOCLogicAttributesCollection* LogicAttributes;

protected:
  void CreateComplete() override;
  void Init();

private:
  int FAttributeCount;
};

class TGOCLogicGroupCollection : public TFlashObjectCollection {
  QVA_CLASS(TGOCLogicGroupCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TGOCLogicGroup* Add(int AttributeCount);
  // Framework XML makes logic groups with one attribute per channel of the owning unit.
  TCustomFlashObject* GenericAdd() override;
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return GenericAdd(); }
  TGOCLogicGroup* GetItem(int Index) { return dynamic_cast<TGOCLogicGroup*>(TFlashObjectCollection::GetItem(Index)); }
  // Each logic group's address (255 for none), padded with 0 to four entries.
  std::string GetAllLogicGroupAddressesAsString();
};

class TGOCUnit : public TKelvoLearnUnit {
  QVA_CLASS(TGOCUnit, TKelvoLearnUnit)
public:
  explicit TGOCUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TGOCUnit() override;

  bool GetLocalToggleEnable() { return LocalToggleEnable->AsBoolean(); }
  void SetLocalToggleEnable(bool Value) { LocalToggleEnable->SetAsBoolean(Value); }
  bool GetNetworkPriority() { return NetworkPriority->AsBoolean(); }
  void SetNetworkPriority(bool Value) { NetworkPriority->SetAsBoolean(Value); }
  bool GetCheckSum() { return CheckSum->AsBoolean(); }
  void SetCheckSum(bool Value) { CheckSum->SetAsBoolean(Value); }
  int32_t GetNetworkAddress() { return NetworkAddress->AsInteger(); }
  // Both clamp to 0..255.
  void SetNetworkAddress(int32_t Value);
  // The model's own unit address. It hides the unit base's setter on
  // purpose: the bus address is the base's, which programming uses and init
  // must never reset.
  void SetUnitAddress(int32_t Value);
  int32_t GetOwnUnitAddress() { return OwnUnitAddress->AsInteger(); }
  TKelvoGroup* GetAreaGroupAddress();
  void SetAreaGroupAddress(TKelvoGroup* Value);

  virtual int GetMaxChannels() { return 0; }
  virtual int GetMaxLogicGroups() { return 0; }
  TKelvoGroup* GetAreaIfAvailable() override { return GetAreaGroupAddress(); }
  bool LearnModePropertiesEnabled() override { return true; }
  void init();

  TBooleanAttribute* LocalToggleEnable;
  TBooleanAttribute* NetworkPriority;
  TBooleanAttribute* CheckSum;
  // The unit base names its burden flag and bus address "Burden" and
  // "UnitAddress"; the model's own take other names, so that lookups by
  // name and framework XML reach exactly one of each. Programming uses the
  // base's.
  TBooleanAttribute* OwnBurden;
  TIntegerAttribute* NetworkAddress;
  TObjectReferenceAttribute* AreaGroup;
  TIntegerAttribute* OwnUnitAddress;
};
