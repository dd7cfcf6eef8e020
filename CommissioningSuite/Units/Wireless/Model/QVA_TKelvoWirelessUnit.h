// The radio settings every wireless unit shares (house code, security,
// repeating, collision and retry limits, the parameter lock), the selector
// of which of a unit's two applications a channel, block or key works in,
// and the output channels of the wireless input units. The model holds
// values only; the wireless agents move them to and from the server.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_WirelessCollections.h"

class TKelvoGroup;

enum TWirelessRepeaterKind : uint8_t { wrkNone = 0, wrkAutomaticType1 };
enum TWirelessUnitApplicationType : uint8_t { uapPrimary = 0, uapSecondary };
enum TWirelessChannelOutputType : uint8_t { wotDimmer = 0, wotRelay, wotLatchingRelay };
enum TWirelessChannelDimmingCurve : uint8_t { wdcNone = 0, wdcIncandescent, wdcFanControl };

PTypeInfo WirelessRepeaterKindTypeInfo();
PTypeInfo WirelessUnitApplicationTypeTypeInfo();
PTypeInfo WirelessChannelOutputTypeTypeInfo();
PTypeInfo WirelessChannelDimmingCurveTypeInfo();
// The display texts of the output types and dimming curves; only the first call counts.
void RegisterWirelessUnitEnumerations();

int32_t WirelessRepeaterKindAsInteger(TWirelessRepeaterKind Kind);
// Only 0 and 1 name a kind; callers check server values before they get here.
TWirelessRepeaterKind IntegerAsWirelessRepeaterKind(int32_t Value);
TWirelessUnitApplicationType IntegerAsWirelessUnitApplicationType(int32_t Value);
int32_t WirelessChannelDimmingCurveAsInteger(TWirelessChannelDimmingCurve Curve);
// A value outside the three curves is taken as incandescent lighting.
TWirelessChannelDimmingCurve IntegerAsWirelessChannelDimmingCurve(int32_t Value);

// The unit's parameter protection, shown as "ENABLED" or "DISABLED".
class TLockFlagBooleanAttribute : public TBooleanAttribute {
  QVA_CLASS(TLockFlagBooleanAttribute, TBooleanAttribute)
public:
  using TBooleanAttribute::TBooleanAttribute;
  std::string GetDisplayValue();
};

class TKelvoWirelessUnit : public TKELVOUnit {
  QVA_CLASS(TKelvoWirelessUnit, TKELVOUnit)
public:
  explicit TKelvoWirelessUnit(TFlashWorkSpace* AWorkSpace = nullptr);

  // Eight hexadecimal digits, most significant byte first.
  std::string GetHouseCode() { return HouseCode->GetAsString(); }
  void SetHouseCode(const std::string& Value) { HouseCode->SetValue(Value); }
  bool GetPropagateCollisions() { return PropagateCollisions->AsBoolean(); }
  void SetPropagateCollisions(bool Value) { PropagateCollisions->SetValue(Value); }
  bool GetUseSecurity() { return UseSecurity->AsBoolean(); }
  void SetUseSecurity(bool Value) { UseSecurity->SetValue(Value); }
  bool GetRepeatSALTransmission() { return RepeatSALTransmission->AsBoolean(); }
  void SetRepeatSALTransmission(bool Value) { RepeatSALTransmission->SetValue(Value); }
  TWirelessRepeaterKind GetRepeaterKind() { return static_cast<TWirelessRepeaterKind>(RepeaterKind->AsInteger()); }
  void SetRepeaterKind(TWirelessRepeaterKind Value) { RepeaterKind->SetValue(static_cast<int32_t>(Value)); }
  int32_t GetMaxTransmitAttempts() { return MaxTransmitAttempts->AsInteger(); }
  void SetMaxTransmitAttempts(int32_t Value) { MaxTransmitAttempts->SetValue(Value); }
  int32_t GetMaxAvoidanceCollisions() { return MaxAvoidanceCollisions->AsInteger(); }
  void SetMaxAvoidanceCollisions(int32_t Value) { MaxAvoidanceCollisions->SetValue(Value); }
  int32_t GetMaxPacketCollisions() { return MaxPacketCollisions->AsInteger(); }
  void SetMaxPacketCollisions(int32_t Value) { MaxPacketCollisions->SetValue(Value); }
  bool GetLockFlag() { return LockFlag->AsBoolean(); }
  void SetLockFlag(bool Value) { LockFlag->SetValue(Value); }
  std::string GetLockFlagDisplay() { return LockFlag->GetDisplayValue(); }

  // Whether the model repeats transmissions on request; the networking page
  // hides the choice on models that cannot.
  virtual bool GetRepeatSALTransmissionEnabled() { return true; }

  // In this order: the agents pair them by position with their parameters.
  TStringAttribute* HouseCode;
  TBooleanAttribute* PropagateCollisions;
  TBooleanAttribute* UseSecurity;
  TBooleanAttribute* RepeatSALTransmission;
  TEnumeratedTypeAttribute* RepeaterKind;
  TIntegerAttribute* MaxTransmitAttempts;
  TIntegerAttribute* MaxAvoidanceCollisions;
  TIntegerAttribute* MaxPacketCollisions;
  TLockFlagBooleanAttribute* LockFlag;
};

// One output channel of a wireless input unit.
class TWirelessChannel : public TKELVONonPersistantObject, public TWirelessListMember {
  QVA_CLASS(TWirelessChannel, TKELVONonPersistantObject)
public:
  explicit TWirelessChannel(TFlashWorkSpace* AWorkSpace = nullptr);

  // "1", "2" ... by position in the unit's channels.
  void GetDefaultRepresentation(std::string& Text) override;

  TWirelessChannelOutputType GetOutputType() {
    return static_cast<TWirelessChannelOutputType>(OutputType->AsInteger());
  }
  void SetOutputType(TWirelessChannelOutputType Value) { OutputType->SetAsInteger(Value); }
  TWirelessUnitApplicationType GetApplicationType() {
    return static_cast<TWirelessUnitApplicationType>(ApplicationType->AsInteger());
  }
  void SetApplicationType(TWirelessUnitApplicationType Value) { ApplicationType->SetAsInteger(Value); }
  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);
  TWirelessChannelDimmingCurve GetDimmingCurve() {
    return static_cast<TWirelessChannelDimmingCurve>(DimmingCurve->AsInteger());
  }
  void SetDimmingCurve(TWirelessChannelDimmingCurve Value) { DimmingCurve->SetAsInteger(Value); }
  int32_t GetMinimumLevel() { return MinimumLevel->AsInteger(); }
  void SetMinimumLevel(int32_t Value) { MinimumLevel->SetAsInteger(Value); }
  int32_t GetMaximumLevel() { return MaximumLevel->AsInteger(); }
  void SetMaximumLevel(int32_t Value) { MaximumLevel->SetAsInteger(Value); }
  int32_t GetThresholdLevel() { return ThresholdLevel->AsInteger(); }
  void SetThresholdLevel(int32_t Value) { ThresholdLevel->SetAsInteger(Value); }
  int32_t GetSavedLevel() { return SavedLevel->AsInteger(); }
  void SetSavedLevel(int32_t Value) { SavedLevel->SetAsInteger(Value); }

  // In this order: the input unit's agent clears their edited flags by position.
  TEnumeratedTypeAttribute* OutputType;
  TEnumeratedTypeAttribute* ApplicationType;
  TObjectReferenceAttribute* Group;
  TEnumeratedTypeAttribute* DimmingCurve;
  TIntegerAttribute* MinimumLevel;
  TIntegerAttribute* MaximumLevel;
  TIntegerAttribute* ThresholdLevel;
  TIntegerAttribute* SavedLevel;
};

class TWirelessChannelCollection : public TWirelessOwningList<TWirelessChannel> {
  QVA_CLASS(TWirelessChannelCollection, TFlashObjectCollection)
public:
  using TWirelessOwningList::TWirelessOwningList;
  virtual TWirelessChannel* Add() { return AddItem(); }
  virtual void SetCount(int Count) { ResizeTo(Count); }
};
