// The base of the DIN-rail output units, which learn like key units do: the
// unit-wide options every DIN-rail output model carries and the area group.
#pragma once

#include <cstdint>

#include "QVA_ObjectAttribute.h"
#include "QVA_TKelvoLearnUnit.h"

class TKelvoGroup;

class TKelvoDINRailOutputUnit : public TKelvoLearnUnit {
  QVA_CLASS(TKelvoDINRailOutputUnit, TKelvoLearnUnit)
public:
  explicit TKelvoDINRailOutputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoDINRailOutputUnit() override;

  TKelvoGroup* GetAreaAddress();
  void SetAreaAddress(TKelvoGroup* Value);
  bool GetCheckSum() { return CheckSum->AsBoolean(); }
  void SetCheckSum(bool Value) { CheckSum->SetAsBoolean(Value); }
  bool GetLocalToggleEnable() { return LocalToggleEnable->AsBoolean(); }
  void SetLocalToggleEnable(bool Value) { LocalToggleEnable->SetAsBoolean(Value); }
  bool GetNetworkPriority() { return NetworkPriority->AsBoolean(); }
  void SetNetworkPriority(bool Value) { NetworkPriority->SetAsBoolean(Value); }
  int32_t GetRestrikeDelay() { return RestrikeDelay->AsInteger(); }
  void SetRestrikeDelay(int32_t Value) { RestrikeDelay->SetAsInteger(Value); }
  int32_t GetInterlockingChannel() { return InterLockingChannel->AsInteger(); }
  void SetInterlockingChannel(int32_t Value) { InterLockingChannel->SetAsInteger(Value); }
  int32_t GetNetworkAddress() { return NetworkAddress->AsInteger(); }
  // Both clamp to 0..255.
  void SetNetworkAddress(int32_t Value);
  // The model's own unit address. It hides the unit base's setter on
  // purpose: the bus address is the base's server attribute, reached through
  // a TKELVOUnit pointer, and init must never reset it.
  void SetUnitAddress(int32_t Value);
  int32_t GetOwnUnitAddress() { return OwnUnitAddress->AsInteger(); }

  TKelvoGroup* GetAreaIfAvailable() override { return GetAreaAddress(); }
  bool LearnModePropertiesEnabled() override { return true; }
  bool IsOutputUnit() override { return true; }
  // Back to the values a new unit has; every load starts here.
  virtual void init();

  // Construction finished and not being destroyed: only then do changes
  // cascade.
  bool GetIsLive() const { return FConstructed && GetState() == fosLive; }

  TBooleanAttribute* LocalToggleEnable;
  TBooleanAttribute* CheckSum;
  TBooleanAttribute* LevelStoreEnable;
  TBooleanAttribute* NetworkPriority;
  // The unit base already names its bus address "UnitAddress"; the model's
  // integer takes its own name so that lookups by name and framework XML
  // reach exactly one of them.
  TIntegerAttribute* OwnUnitAddress;
  TIntegerAttribute* RestrikeDelay;
  TIntegerAttribute* InterLockingChannel;
  TIntegerAttribute* NetworkAddress;
  TObjectReferenceAttribute* AreaGroup;

protected:
  void CreateComplete() override;

private:
  bool FConstructed = false;
};

// A model's answer to IsConvertableTo: the other unit's type code is one of
// Codes, compared exactly.
bool OutputTypeCodeIsOneOf(TKELVOUnit* Unit, std::initializer_list<const char*> Codes);
