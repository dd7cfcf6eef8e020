/*
 * Builds the input module's object tree, a unit with its ports and each port's event elements,
 * whose values live in attributes created by the constructors. Creation ends in CreateComplete,
 * which calls init to fill the tree to its fixed size; the agent calls init again before it walks
 * the ports by index. An element listens to its own application attribute and moves its group
 * along when that changes. The measurement unit tables and the mapping between list ordinals and
 * the unit's identifiers are here too, and both depend on the order of the enumeration.
 */
#include "QVA_TPU_GIM.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"

QVA_REGISTER_CLASS(TPU_GIMPortElement);
QVA_REGISTER_CLASS(TPU_GIMPortElementCollection);
QVA_REGISTER_CLASS(TPU_GIMPort);
QVA_REGISTER_CLASS(TPU_GIMPortCollection);
QVA_UNIT_CONSTRUCTOR(TPU_GIM);
QVA_REGISTER_CLASS(TPU_GIM);

namespace {

constexpr int32_t NoUnitsIdentifier = 254;
constexpr int32_t CustomUnitIdentifier = 255;
// Up to this value, utgWebers, ordinal and identifier are the same number, so inserting or
// reordering units below it would change what is written to the module.
constexpr int32_t LastOwnIdentifier = 39;
// The address an element asks for in a new application when it had no group before.
constexpr int32_t NoGroup = 255;

// Indexed directly by ordinal, so the texts must stand in the order of TPUGIMMeasurementUnit. The
// array size is fixed at 42: a text left out would still compile, shift the later ones and leave a
// null pointer at the end. The wording differs in places from the descriptions in
// RegisterPU_GIMEnumerations, so a new unit needs an entry in both.
const std::array<const char*, PUGIMMeasurementUnitCount>& ListTexts() {
  static const std::array<const char*, PUGIMMeasurementUnitCount> texts = {
      "°C", "Amps", "Angle (degrees)", "Coulomb", "False = 0 True otherwise", "Farads", "Henrys", "Hertz", "Joules",
      "Katal", "Kg / m3", "Kilograms", "Litre", "Litres per hour", "Litres per minute", "Litres per second", "Lux",
      "Metres", "Metres per minute", "Metres per second", "Metres/s2", "Mole", "Newton metre", "Newtons", "Ohms",
      "Pascal", "Percent", "Decibels", "PPM", "RPM", "Second", "Minutes", "Hours", "Sieverts", "Steradian", "Tesla",
      "Volts", "Watt hours", "Watts", "Webers", "No units", "Custom"};
  return texts;
}

}  // namespace

// The type info is a function static: built on the first call and handed out by address, so each
// caller gets the same pointer. Its names follow the enumeration's order.
PTypeInfo PUGIMMeasurementUnitTypeInfo() {
  static const TEnumTypeInfo info{
      "TPUGIMMeasurementUnit",
      0,
      {"utgCelsius", "utgAmps", "utgAngleDegrees", "utgCoulombs", "utgZeroFalse", "utgFarads", "utgHenrys",
       "utgHertz", "utgJoules", "utgKatal", "utgKgPerCubicMtr", "utgKilograms", "utgLitres", "utgLitresPerHour",
       "utgLitresPerMin", "utgLitresPerSec", "utgLux", "utgMetres", "utgMetresPerMin", "utgMetresPerSec",
       "utgMetresPerSecSq", "utgMole", "utgNewtonMetre", "utgNewtons", "utgOhms", "utgPascals", "utgPercent",
       "utgDecibels", "utgPPM", "utgRPM", "utgSeconds", "utgMinutes", "utgHours", "utgSieverts", "utgSteradian",
       "utgTesla", "utgVolts", "utgWattHours", "utgWatts", "utgWebers", "utgNONE", "utgCUSTOM"}};
  return &info;
}

void RegisterPU_GIMEnumerations() {
  // The initializer of a function static runs once, which is what makes repeated calls harmless;
  // the bool itself carries no information.
  static const bool registered = [] {
    RegisterEnumeratedValueDescriptions(
        PUGIMMeasurementUnitTypeInfo(),
        {"°C", "Amps", "Angle (degrees)", "Coulombs", "False=0 Else True", "Farads", "Henrys", "Hertz", "Joules",
         "Katal", "Kg/m3", "Kilograms", "Litres", "Litres/Hour", "Litres/Min", "Litres/Sec", "Lux", "Metres",
         "Metres/Min", "Metres/Sec", "Metres/Sec2", "Mole", "Newton Metre", "Newtons", "Ohms", "Pascals", "Percent",
         "Decibels", "PPM", "RPM", "Seconds", "Minutes", "Hours", "Sieverts", "Steradian", "Tesla", "Volts",
         "Watt Hours", "Watts", "Webers", "NO UNITS", "CUSTOM"});
    return true;
  }();
  (void)registered;
}

// An ordinal outside 0 to 41 gives an empty string instead of reading past the table.
std::string MeasurementUnitListText(int32_t Ordinal) {
  if (Ordinal < 0 || Ordinal >= PUGIMMeasurementUnitCount) return std::string();
  return ListTexts()[static_cast<size_t>(Ordinal)];
}

// Used when saving. Ordinal 12 (utgLitres) stays 12, 40 (utgNONE) becomes 254 and 41 (utgCUSTOM)
// becomes 255; a stray ordinal such as -1 or 77 also ends as 254.
int32_t UnitIndexToUnitID(int32_t Ordinal) {
  if (Ordinal >= 0 && Ordinal <= LastOwnIdentifier) return Ordinal;
  return Ordinal == utgCUSTOM ? CustomUnitIdentifier : NoUnitsIdentifier;
}

// Used when loading, the reverse of UnitIndexToUnitID: 12 stays 12, 255 becomes 41 and 254 becomes
// 40. An identifier in the gap, such as 100, becomes 40 too, so it would not survive a round trip;
// the agent therefore refuses those before calling this.
int32_t UnitIDToUnitIndex(int32_t Identifier) {
  if (Identifier >= 0 && Identifier <= LastOwnIdentifier) return Identifier;
  return Identifier == CustomUnitIdentifier ? utgCUSTOM : utgNONE;
}

// ---------------------------------------------------------------------------

TPU_GIMPortElement::TPU_GIMPortElement(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("PU_GIMPortElement");
  TAttributeManager* am = GetAttributeManager();
  Threshold = new TIntegerAttribute(am, "Threshold");
  GroupAddress = new TObjectReferenceAttribute(am, "GroupAddress");
  Action = new TIntegerAttribute(am, "Action");
  Level = new TIntegerAttribute(am, "Level");
  ActionSelector = new TObjectReferenceAttribute(am, "ActionSelector");
  Rate = new TIntegerAttribute(am, "Rate");
  Application = new TObjectReferenceAttribute(am, "Application");
  // From here on, setting the application also replaces the group, so code that sets both must set
  // the application first.
  Application->OnAttributeChange = [this](TObject*) { ApplicationChanged(); };
}

TPU_GIMPortElement::~TPU_GIMPortElement() {
  BeforeDestruction();
  // The handler captures this, so it is detached before the element's memory goes.
  Application->OnAttributeChange = nullptr;
}

// Null both when nothing is referenced and when the referenced object is not a group; the getters
// below follow the same pattern.
TKelvoGroup* TPU_GIMPortElement::GetGroupAddress() {
  return dynamic_cast<TKelvoGroup*>(GroupAddress->GetFlashObject());
}
void TPU_GIMPortElement::SetGroupAddress(TKelvoGroup* Value) { GroupAddress->SetFlashObject(Value); }
TLevel* TPU_GIMPortElement::GetActionSelector() { return dynamic_cast<TLevel*>(ActionSelector->GetFlashObject()); }
void TPU_GIMPortElement::SetActionSelector(TLevel* Value) { ActionSelector->SetFlashObject(Value); }
TKELVOApplication* TPU_GIMPortElement::GetApplication() {
  return dynamic_cast<TKELVOApplication*>(Application->GetFlashObject());
}
void TPU_GIMPortElement::SetApplication(TKELVOApplication* Value) { Application->SetFlashObject(Value); }

void TPU_GIMPortElement::ApplicationChanged() { RefreshGroupFromApplication(); }

// Groups are looked up inside an application, so the old group object cannot simply be carried
// over; only its address can. An element on group 12 ends up on group 12 of the new application.
void TPU_GIMPortElement::RefreshGroupFromApplication() {
  TKELVOApplication* application = GetApplication();
  if (!application) {
    SetGroupAddress(nullptr);
    return;
  }
  // The address has to be read before SetGroupAddress below replaces the group it comes from.
  TKelvoGroup* current = GetGroupAddress();
  const int32_t address = current ? current->GetAddressAsInteger() : NoGroup;
  SetGroupAddress(application->Groups->FindGroupByAddress(address, true));
}

TPU_GIMPortElement* TPU_GIMPortElementCollection::Add() {
  // The new element shares the owner's workspace; a collection without an owner creates it with
  // none.
  TCustomFlashObject* owner = GetOwner();
  auto* element = NewFlash<TPU_GIMPortElement>(owner ? owner->GetWorkSpace() : nullptr);
  Append(element);
  // Reported after the append, when the collection already holds the element.
  Changed();
  return element;
}

// ---------------------------------------------------------------------------

TPU_GIMPort::TPU_GIMPort(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("PU_GIMPort");
  TAttributeManager* am = GetAttributeManager();
  ScaleFactorA = new TFloatAttribute(am, "ScaleFactorA");
  ScaleFactorB = new TFloatAttribute(am, "ScaleFactorB");
  DeltaT = new TIntegerAttribute(am, "DeltaT");
  InputType = new TIntegerAttribute(am, "InputType");
  Hysteresis = new TFloatAttribute(am, "Hysteresis");
  DeltaV = new TFloatAttribute(am, "DeltaV");
  LibraryIndex = new TIntegerAttribute(am, "LibraryIndex");
  Units = new TIntegerAttribute(am, "Units");
  UnitsMultiplier = new TIntegerAttribute(am, "UnitsMultiplier");
  Network = new TObjectReferenceAttribute(am, "Network");
  EnableFilter = new TBooleanAttribute(am, "EnableFilter");
  Broadcasting = new TBooleanAttribute(am, "Broadcasting");
  BankSwitch = new TBooleanAttribute(am, "BankSwitch");
  SingleLoad = new TBooleanAttribute(am, "SingleLoad");
  DirectLevel = new TBooleanAttribute(am, "DirectLevel");
  EventMessaging = new TBooleanAttribute(am, "EventMessaging");
  ChannelDescription = new TMarloAttribute(am, "ChannelDescription");
  LibraryArray1 = new TMarloAttribute(am, "LibraryArray1");
  PU_GIMPortElements = new TPU_GIMPortElementCollection(GetCollectionManager(), "PU_GIMPortElements");
  AmbientInputSignal = new TIntegerMarloAttribute(am, "AmbientInputSignal");
}

TPU_GIMPort::~TPU_GIMPort() { BeforeDestruction(); }

// The base class finishes its own creation first, then the elements are added.
void TPU_GIMPort::CreateComplete() {
  TKELVONonPersistantObject::CreateComplete();
  init();
}

// Adds just what is lacking, so it can be called repeatedly: a port with five elements gets three
// more, and one with eight is left alone.
void TPU_GIMPort::init() {
  while (PU_GIMPortElements->GetCount() < PU_GIMElementCount) PU_GIMPortElements->Add();
}

// 120 is stored as 100 and -5 as 0, which keeps the value within what the agent turns into one
// byte.
void TPU_GIMPort::SetHysteresis(double Percent) { Hysteresis->SetAsFloat(std::clamp(Percent, 0.0, 100.0)); }

void TPU_GIMPort::SetNetwork(TKelvoNetwork* Value) { Network->SetFlashObject(Value); }

// With a multiplier of 0.5 and an offset of 0, a reading of 5 gives 2.5 and so 2, while 7 gives
// 3.5 and so 4.
int64_t TPU_GIMPort::GetAmbientInputSignalScaled() {
  // nearbyint rounds in the default mode: halves to the even neighbour.
  return static_cast<int64_t>(std::nearbyint(GetScaleFactorA() * GetAmbientInputSignal() + GetScaleFactorB()));
}

TPU_GIMPort* TPU_GIMPortCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  // Created in the owner's workspace, as the elements are in their collection.
  auto* port = NewFlash<TPU_GIMPort>(owner ? owner->GetWorkSpace() : nullptr);
  Append(port);
  Changed();
  return port;
}

// ---------------------------------------------------------------------------

TPU_GIM::TPU_GIM(TFlashWorkSpace* AWorkSpace) : TKelvoInputUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  ResetHardware = new TIntegerAttribute(am, "ResetHardware");
  RunHaltFlag = new TIntegerAttribute(am, "RunHaltFlag");
  FirmWareVersionNumber = new TIntegerAttribute(am, "FirmWareVersionNumber");
  LastReadings = new TIntegerAttribute(am, "LastReadings");
  CalibrationRequest = new TIntegerAttribute(am, "CalibrationRequest");
  PU_GIMPorts = new TPU_GIMPortCollection(GetCollectionManager(), "PU_GIMPorts");
  MeasurementApplicationID = new TIntegerAttribute(am, "MeasurementApplicationID");
  ClockEnabled = new TBooleanAttribute(am, "ClockEnabled");
  BurdenEnabled = new TBooleanAttribute(am, "BurdenEnabled");
  BroadcastMinimumInterval = new TIntegerAttribute(am, "BroadcastMinimumInterval");
  DirectLevelSampleRate = new TIntegerAttribute(am, "DirectLevelSampleRate");
  TriggerGroup = new TObjectReferenceAttribute(am, "TriggerGroup");
  PartialSave = true;
}

TPU_GIM::~TPU_GIM() { BeforeDestruction(); }

// Base class first, as for the ports, then the unit's own ports.
void TPU_GIM::CreateComplete() {
  TKelvoInputUnit::CreateComplete();
  init();
}

void TPU_GIM::init() {
  while (PU_GIMPorts->GetCount() < PU_GIMPortCount) PU_GIMPorts->Add();
  // Ports that were already there may hold fewer than eight elements, so init runs on each of them
  // and not just on the new ones.
  for (int i = 0; i < PU_GIMPorts->GetCount(); ++i) GetPort(i)->init();
}

TKelvoGroup* TPU_GIM::GetTriggerGroup() { return dynamic_cast<TKelvoGroup*>(TriggerGroup->GetFlashObject()); }
void TPU_GIM::SetTriggerGroup(TKelvoGroup* Value) { TriggerGroup->SetFlashObject(Value); }
