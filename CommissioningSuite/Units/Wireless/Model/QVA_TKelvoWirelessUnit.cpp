/*
 * Builds the attribute-backed model of a wireless unit's radio settings and of one output channel,
 * and supplies the type descriptions and integer conversions they need. The constructors create
 * the attributes that the inline getters and setters in the header read and write, and
 * constructing a channel first makes sure the display texts are registered. Enumerated settings
 * are held as integers, so the conversions decide what happens to a number outside its
 * enumeration: repeater kinds and application types are asserted, while dimming curves fall back
 * to a default.
 */
#include "QVA_TKelvoWirelessUnit.h"

#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"

QVA_REGISTER_CLASS(TKelvoWirelessUnit);
QVA_REGISTER_CLASS(TWirelessChannel);
QVA_REGISTER_CLASS(TWirelessChannelCollection);

// The static is built on the first call and lives until the program ends, so the returned pointer
// stays valid. Names follow the numeric order of the enumerators, and a new enumerator needs its
// name at the matching position.
PTypeInfo WirelessRepeaterKindTypeInfo() {
  static const TEnumTypeInfo info{"TWirelessRepeaterKind", 0, {"wrkNone", "wrkAutomaticType1"}};
  return &info;
}

PTypeInfo WirelessUnitApplicationTypeTypeInfo() {
  static const TEnumTypeInfo info{"TWirelessUnitApplicationType", 0, {"uapPrimary", "uapSecondary"}};
  return &info;
}

PTypeInfo WirelessChannelOutputTypeTypeInfo() {
  static const TEnumTypeInfo info{"TWirelessChannelOutputType", 0, {"wotDimmer", "wotRelay", "wotLatchingRelay"}};
  return &info;
}

PTypeInfo WirelessChannelDimmingCurveTypeInfo() {
  static const TEnumTypeInfo info{"TWirelessChannelDimmingCurve", 0, {"wdcNone", "wdcIncandescent", "wdcFanControl"}};
  return &info;
}

void RegisterWirelessUnitEnumerations() {
  // Initialising a local static runs the lambda once, even with several threads calling; if a
  // registration throws, the next call tries again.
  static const bool done = [] {
    // The latching relay has never had a text of its own.
    RegisterEnumeratedValueDescriptions(WirelessChannelOutputTypeTypeInfo(), {"Dimmer", "Relay"});
    RegisterEnumeratedValueDescriptions(WirelessChannelDimmingCurveTypeInfo(),
                                        {"None (1:1 mapping)", "Incandescent Lighting", "Fan Control"});
    return true;
  }();
  (void)done;
}

int32_t WirelessRepeaterKindAsInteger(TWirelessRepeaterKind Kind) { return static_cast<int32_t>(Kind); }

TWirelessRepeaterKind IntegerAsWirelessRepeaterKind(int32_t Value) {
  QVAAssert(Value == 0 || Value == 1, "WirelessRepeaterKind : invalid range");
  return static_cast<TWirelessRepeaterKind>(Value);
}

TWirelessUnitApplicationType IntegerAsWirelessUnitApplicationType(int32_t Value) {
  QVAAssert(Value == 0 || Value == 1, "WirelessUnitApplicationType : invalid range");
  return static_cast<TWirelessUnitApplicationType>(Value);
}

int32_t WirelessChannelDimmingCurveAsInteger(TWirelessChannelDimmingCurve Curve) { return static_cast<int32_t>(Curve); }

TWirelessChannelDimmingCurve IntegerAsWirelessChannelDimmingCurve(int32_t Value) {
  // Unlike the conversions above, this one never asserts: 2 gives fan control, but 3 or -1 gives
  // incandescent, which WirelessChannelDimmingCurveAsInteger then turns into 1.
  if (Value >= wdcNone && Value <= wdcFanControl) return static_cast<TWirelessChannelDimmingCurve>(Value);
  return wdcIncandescent;
}

// ---------------------------------------------------------------------------

std::string TLockFlagBooleanAttribute::GetDisplayValue() { return AsBoolean() ? "ENABLED" : "DISABLED"; }

// Creates the attributes in the same order as the wireless agent creates its parameters; keep the
// two in step.
TKelvoWirelessUnit::TKelvoWirelessUnit(TFlashWorkSpace* AWorkSpace) : TKELVOUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  HouseCode = new TStringAttribute(am, "HouseCode");
  PropagateCollisions = new TBooleanAttribute(am, "PropagateCollisions");
  UseSecurity = new TBooleanAttribute(am, "UseSecurity");
  RepeatSALTransmission = new TBooleanAttribute(am, "RepeatSALTransmission");
  RepeaterKind = new TEnumeratedTypeAttribute(am, "RepeaterKind", WirelessRepeaterKindTypeInfo());
  MaxTransmitAttempts = new TIntegerAttribute(am, "MaxTransmitAttempts");
  MaxAvoidanceCollisions = new TIntegerAttribute(am, "MaxAvoidanceCollisions");
  MaxPacketCollisions = new TIntegerAttribute(am, "MaxPacketCollisions");
  LockFlag = new TLockFlagBooleanAttribute(am, "LockFlag");
}

// ---------------------------------------------------------------------------

TWirelessChannel::TWirelessChannel(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("WirelessChannel");
  // Comes before the attributes so that the texts exist by the time one is created with these
  // enumerated types.
  RegisterWirelessUnitEnumerations();
  TAttributeManager* am = GetAttributeManager();
  OutputType = new TEnumeratedTypeAttribute(am, "OutputType", WirelessChannelOutputTypeTypeInfo());
  ApplicationType = new TEnumeratedTypeAttribute(am, "ApplicationType", WirelessUnitApplicationTypeTypeInfo());
  Group = new TObjectReferenceAttribute(am, "Group");
  DimmingCurve = new TEnumeratedTypeAttribute(am, "DimmingCurve", WirelessChannelDimmingCurveTypeInfo());
  MinimumLevel = new TIntegerAttribute(am, "MinimumLevel");
  MaximumLevel = new TIntegerAttribute(am, "MaximumLevel");
  ThresholdLevel = new TIntegerAttribute(am, "ThresholdLevel");
  SavedLevel = new TIntegerAttribute(am, "SavedLevel");
}

void TWirelessChannel::GetDefaultRepresentation(std::string& Text) {
  // The number depends on a place in a collection, so a channel outside one uses the inherited
  // text.
  if (!GetCollection()) {
    TKELVONonPersistantObject::GetDefaultRepresentation(Text);
    return;
  }
  Text = IntToStr(ListNumber(this));
}

// Gives nullptr both when no object is referenced and when the object is not a group, so callers
// must test the result.
TKelvoGroup* TWirelessChannel::GetGroup() { return dynamic_cast<TKelvoGroup*>(Group->GetFlashObject()); }
void TWirelessChannel::SetGroup(TKelvoGroup* Value) { Group->SetFlashObject(Value); }
