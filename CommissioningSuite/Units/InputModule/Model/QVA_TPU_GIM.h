// The general input module ("PU_GIM"): four input ports, each measuring a
// digital input or a voltage, current or resistance range, scaling its raw
// reading by a multiplier and an offset or by a lookup table, broadcasting
// the value and sending bus commands when the reading crosses the thresholds
// of its eight event elements; and the unit's own measurement identity,
// clock, burden, broadcast interval, direct-level sample rate and trigger
// group.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_MarloAttributes.h"
#include "QVA_ParametersAsRead.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TKelvoInputUnit.h"

class TKELVOApplication;
class TKelvoGroup;
class TKelvoNetwork;
class TLevel;

inline constexpr int PU_GIMPortCount = 4;
inline constexpr int PU_GIMElementCount = 8;

// The real-world units a port's value is in; the last two are "no units"
// and a custom unit.
enum TPUGIMMeasurementUnit : int32_t {
  utgCelsius, utgAmps, utgAngleDegrees, utgCoulombs, utgZeroFalse, utgFarads, utgHenrys, utgHertz, utgJoules,
  utgKatal, utgKgPerCubicMtr, utgKilograms, utgLitres, utgLitresPerHour, utgLitresPerMin, utgLitresPerSec, utgLux,
  utgMetres, utgMetresPerMin, utgMetresPerSec, utgMetresPerSecSq, utgMole, utgNewtonMetre, utgNewtons, utgOhms,
  utgPascals, utgPercent, utgDecibels, utgPPM, utgRPM, utgSeconds, utgMinutes, utgHours, utgSieverts, utgSteradian,
  utgTesla, utgVolts, utgWattHours, utgWatts, utgWebers, utgNONE, utgCUSTOM
};
inline constexpr int PUGIMMeasurementUnitCount = 42;
PTypeInfo PUGIMMeasurementUnitTypeInfo();
// The text the channel page's unit list shows for an ordinal ("Litres per hour").
std::string MeasurementUnitListText(int32_t Ordinal);
// The unit's own identifier of a measurement unit and back: 0 to 39 are
// their own, "no units" is 254 and custom 255; anything else is "no units".
int32_t UnitIndexToUnitID(int32_t Ordinal);
int32_t UnitIDToUnitIndex(int32_t Identifier);

class TPU_GIMPortElement : public TKELVONonPersistantObject {
  QVA_CLASS(TPU_GIMPortElement, TKELVONonPersistantObject)
public:
  explicit TPU_GIMPortElement(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPU_GIMPortElement() override;

  int32_t GetThreshold() { return Threshold->AsInteger(); }
  void SetThreshold(int32_t Value) { Threshold->SetAsInteger(Value); }
  TKelvoGroup* GetGroupAddress();
  void SetGroupAddress(TKelvoGroup* Value);
  int32_t GetAction() { return Action->AsInteger(); }
  void SetAction(int32_t Value) { Action->SetAsInteger(Value); }
  int32_t GetLevel() { return Level->AsInteger(); }
  void SetLevel(int32_t Value) { Level->SetAsInteger(Value); }
  TLevel* GetActionSelector();
  void SetActionSelector(TLevel* Value);
  int32_t GetRate() { return Rate->AsInteger(); }
  TKELVOApplication* GetApplication();
  void SetApplication(TKELVOApplication* Value);

  void ApplicationChanged();
  // The group keeps its address in the new application, created there when
  // missing; without a group it takes group 255; without an application
  // there is no group.
  void RefreshGroupFromApplication();

  TIntegerAttribute* Threshold;
  TObjectReferenceAttribute* GroupAddress;
  TIntegerAttribute* Action;
  TIntegerAttribute* Level;
  TObjectReferenceAttribute* ActionSelector;
  TIntegerAttribute* Rate;
  TObjectReferenceAttribute* Application;
};

class TPU_GIMPortElementCollection : public TFlashObjectCollection {
  QVA_CLASS(TPU_GIMPortElementCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TPU_GIMPortElement* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TPU_GIMPortElement* GetItem(int Index) {
    return dynamic_cast<TPU_GIMPortElement*>(TFlashObjectCollection::GetItem(Index));
  }
};

class TPU_GIMPort : public TKELVONonPersistantObject {
  QVA_CLASS(TPU_GIMPort, TKELVONonPersistantObject)
public:
  explicit TPU_GIMPort(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPU_GIMPort() override;

  // Appends elements until the port has eight.
  void init();

  double GetScaleFactorA() { return ScaleFactorA->asFloat(); }
  void SetScaleFactorA(double Value) { ScaleFactorA->SetAsFloat(Value); }
  double GetScaleFactorB() { return ScaleFactorB->asFloat(); }
  void SetScaleFactorB(double Value) { ScaleFactorB->SetAsFloat(Value); }
  int32_t GetDeltaT() { return DeltaT->AsInteger(); }
  void SetDeltaT(int32_t Seconds) { DeltaT->SetAsInteger(Seconds); }
  int32_t GetInputType() { return InputType->AsInteger(); }
  void SetInputType(int32_t Value) { InputType->SetAsInteger(Value); }
  double GetHysteresis() { return Hysteresis->asFloat(); }
  // Held to 0..100 percent.
  void SetHysteresis(double Percent);
  double GetDeltaV() { return DeltaV->asFloat(); }
  void SetDeltaV(double Percent) { DeltaV->SetAsFloat(Percent); }
  int32_t GetLibraryIndex() { return LibraryIndex->AsInteger(); }
  void SetLibraryIndex(int32_t Value) { LibraryIndex->SetAsInteger(Value); }
  int32_t GetUnits() { return Units->AsInteger(); }
  void SetUnits(int32_t Ordinal) { Units->SetAsInteger(Ordinal); }
  int32_t GetUnitsMultiplier() { return UnitsMultiplier->AsInteger(); }
  void SetUnitsMultiplier(int32_t Value) { UnitsMultiplier->SetAsInteger(Value); }
  void SetNetwork(TKelvoNetwork* Value);
  // The network number the unit holds when the project has no such
  // network, else -1: a port without a network keeps sending on it.
  int32_t GetNetworkNotInProject() const { return FNetworkNotInProject; }
  void SetNetworkNotInProject(int32_t Number) { FNetworkNotInProject = Number; }
  bool GetEnableFilter() { return EnableFilter->AsBoolean(); }
  void SetEnableFilter(bool Value) { EnableFilter->SetAsBoolean(Value); }
  bool GetBroadcasting() { return Broadcasting->AsBoolean(); }
  void SetBroadcasting(bool Value) { Broadcasting->SetAsBoolean(Value); }
  bool GetBankSwitch() { return BankSwitch->AsBoolean(); }
  void SetBankSwitch(bool Value) { BankSwitch->SetAsBoolean(Value); }
  bool GetSingleLoad() { return SingleLoad->AsBoolean(); }
  void SetSingleLoad(bool Value) { SingleLoad->SetAsBoolean(Value); }
  bool GetDirectLevel() { return DirectLevel->AsBoolean(); }
  void SetDirectLevel(bool Value) { DirectLevel->SetAsBoolean(Value); }
  bool GetEventMessaging() { return EventMessaging->AsBoolean(); }
  void SetEventMessaging(bool Value) { EventMessaging->SetAsBoolean(Value); }
  std::string GetChannelDescription() { return ChannelDescription->GetAsString(); }
  void SetChannelDescription(const std::string& Value) { ChannelDescription->SetAsString(Value); }
  // The lookup table: up to 128 (x, y) pairs of blank-separated integers,
  // decimal or "$hh"; a pair 255 255 is an unused entry.
  std::string GetLibraryArray() { return LibraryArray1->GetAsString(); }
  void SetLibraryArray(const std::string& Value) { LibraryArray1->SetAsString(Value); }
  int32_t GetAmbientInputSignal() { return AmbientInputSignal->AsInteger(); }
  void SetAmbientInputSignal(int32_t Value) { AmbientInputSignal->SetAsInteger(Value); }
  // Multiplier times the last raw reading plus the offset, halves to the even neighbour.
  int64_t GetAmbientInputSignalScaled();

  TPU_GIMPortElement* GetElement(int Index) { return PU_GIMPortElements->GetItem(Index); }

  TFloatAttribute* ScaleFactorA;
  TFloatAttribute* ScaleFactorB;
  TIntegerAttribute* DeltaT;
  TIntegerAttribute* InputType;
  TFloatAttribute* Hysteresis;
  TFloatAttribute* DeltaV;
  TIntegerAttribute* LibraryIndex;
  TIntegerAttribute* Units;
  TIntegerAttribute* UnitsMultiplier;
  TObjectReferenceAttribute* Network;
  TBooleanAttribute* EnableFilter;
  TBooleanAttribute* Broadcasting;
  TBooleanAttribute* BankSwitch;
  TBooleanAttribute* SingleLoad;
  TBooleanAttribute* DirectLevel;
  TBooleanAttribute* EventMessaging;
  TMarloAttribute* ChannelDescription;
  TMarloAttribute* LibraryArray1;
  TPU_GIMPortElementCollection* PU_GIMPortElements;
  TIntegerMarloAttribute* AmbientInputSignal;

protected:
  void CreateComplete() override;

private:
  int32_t FNetworkNotInProject = -1;
};

class TPU_GIMPortCollection : public TFlashObjectCollection {
  QVA_CLASS(TPU_GIMPortCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TPU_GIMPort* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TPU_GIMPort* GetItem(int Index) { return dynamic_cast<TPU_GIMPort*>(TFlashObjectCollection::GetItem(Index)); }
};

class TPU_GIM : public TKelvoInputUnit {
  QVA_CLASS(TPU_GIM, TKelvoInputUnit)
public:
  explicit TPU_GIM(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPU_GIM() override;

  // Appends ports until the unit has four, each with eight elements.
  void init();
  TPU_GIMPort* GetPort(int Index) { return PU_GIMPorts->GetItem(Index); }

  int32_t GetMeasurementApplicationID() { return MeasurementApplicationID->AsInteger(); }
  void SetMeasurementApplicationID(int32_t Value) { MeasurementApplicationID->SetAsInteger(Value); }
  bool GetClockEnabled() { return ClockEnabled->AsBoolean(); }
  void SetClockEnabled(bool Value) { ClockEnabled->SetAsBoolean(Value); }
  bool GetBurdenEnabled() { return BurdenEnabled->AsBoolean(); }
  void SetBurdenEnabled(bool Value) { BurdenEnabled->SetAsBoolean(Value); }
  int32_t GetBroadcastMinimumInterval() { return BroadcastMinimumInterval->AsInteger(); }
  void SetBroadcastMinimumInterval(int32_t Seconds) { BroadcastMinimumInterval->SetAsInteger(Seconds); }
  int32_t GetDirectLevelSampleRate() { return DirectLevelSampleRate->AsInteger(); }
  void SetDirectLevelSampleRate(int32_t Value) { DirectLevelSampleRate->SetAsInteger(Value); }
  TKelvoGroup* GetTriggerGroup();
  void SetTriggerGroup(TKelvoGroup* Value);

  TIntegerAttribute* ResetHardware;
  TIntegerAttribute* RunHaltFlag;
  TIntegerAttribute* FirmWareVersionNumber;
  TIntegerAttribute* LastReadings;
  TIntegerAttribute* CalibrationRequest;
  TPU_GIMPortCollection* PU_GIMPorts;
  // The module's parameters as last read, for its agent.
  TParametersAsRead ParametersAsRead;
  TIntegerAttribute* MeasurementApplicationID;
  TBooleanAttribute* ClockEnabled;
  TBooleanAttribute* BurdenEnabled;
  TIntegerAttribute* BroadcastMinimumInterval;
  TIntegerAttribute* DirectLevelSampleRate;
  TObjectReferenceAttribute* TriggerGroup;

protected:
  void CreateComplete() override;
};

// The measurement units' descriptions. Later calls do nothing.
void RegisterPU_GIMEnumerations();
