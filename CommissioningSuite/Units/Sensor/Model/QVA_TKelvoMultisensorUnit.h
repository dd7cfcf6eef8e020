// The multisensor: a ceiling unit whose occupancy sensor, light-level cell,
// two potentiometers, infrared receiver and corridor link fire the eight
// virtual keys of a Vira key unit. Each block has a bank switch (its group
// switched by light level between the block's two stored levels) and each
// key a record of the occupancy events it answers; the rules below keep
// keys, blocks, bank switches and those records consistent while the user
// edits. Where a rule needs the user's word the model asks its dialog
// through two decision events and takes its default answer without one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashCollection.h"
#include "QVA_FlashElementState.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_ParametersAsRead.h"
#include "QVA_SensorReadings.h"
#include "QVA_TKelvoViraInputUnit.h"

// Holds the editable settings in attribute objects, with typed getters and setters over them, so
// that every read or write of a setting reaches its attribute. The unit keeps two collections, one
// of bank switches by block and one of occupancy records by key, whose elements point back to it
// with plain pointers. Data runs both ways: block levels and key templates are copied into the
// elements, and edited lux levels and flags are copied out to the block or key. Subscribers on the
// block and on the key's template start the inward copies. An element therefore needs its
// multisensor and its block or key set before its refreshes have anything to work on. Free
// functions turn the model's values into the numbers exchanged with the unit.
class TKelvoMultisensorUnit;
class TInputKeyOccupancy;

// The first four values equal the bank numbers 0 to 3 used by the converters, so their order must
// stay as it is. irMBankNone is 4, outside that range, and needs separate handling when read or
// written.
enum TKelvoMultisensorInfraredBank : uint8_t { irMBankAB, irMBankCD, irMBankEF, irMBankGH, irMBankNone };
enum TKelvoMultisensorPowerUpState : uint8_t { pfDisabled, pfEnabled, pfRestore };
enum TKelvoPotentiometerFunction : uint8_t { ptUnused, ptLightThreshold, ptBlockTimer, ptPIRSensitivity };
// Two values carry a "none" name, 0 and 3. They stay distinct, so a 3 that was read goes back as 3
// and not as 0; code asking whether the indicator is unused has to test both.
enum TKelvoMultisensorIndicatorControl : uint8_t { icNoneA, icBlock1, icPECell, icNoneB };

PTypeInfo KelvoMultisensorInfraredBankTypeInfo();
// The power-up enumeration has type information like the others but no pair of integer converters
// below; its state is kept with the element it came from, in TPowerUpAsRead.
PTypeInfo KelvoMultisensorPowerUpStateTypeInfo();
PTypeInfo KelvoPotentiometerFunctionTypeInfo();
PTypeInfo KelvoMultisensorIndicatorControlTypeInfo();

// Server integers to and from the enumerations; 0 to 3 only, anything else
// raises with the enumeration's name in the text. The bank "none" is
// written as bank 0, since the unit holds it in a flag of its own.
TKelvoMultisensorInfraredBank IntegerToMultisensorInfraredBank(int32_t Value);
// Not an exact inverse of the function above: irMBankNone goes out as 0, and 0 comes back as
// irMBankAB. Whoever loads the unit must therefore consult the separate flag as well, or "none"
// turns into bank AB after one save and load.
int32_t MultisensorInfraredBankToInteger(TKelvoMultisensorInfraredBank Value);
TKelvoPotentiometerFunction IntegerToPotentiometerFunction(int32_t Value);
// Here the numbers match the enumeration one for one, so ptBlockTimer goes out as 2 and 2 comes
// back as ptBlockTimer.
int32_t PotentiometerFunctionToInteger(TKelvoPotentiometerFunction Value);
TKelvoMultisensorIndicatorControl IntegerToMultisensorIndicatorControl(int32_t Value);
int32_t MultisensorIndicatorControlToInteger(TKelvoMultisensorIndicatorControl Value);

// Lux and the unit's bytes by the firmware's light formula (0, 1 or 3).
int32_t MultisensorByteToLux(int32_t Formula, int32_t Byte);
// Pass the same formula as for the opposite conversion, normally the one from GetLuxFormula, since
// a byte stands for a lux value only under a given formula. A byte has just 256 values, so several
// lux values can share one, and a level typed by the user may come back slightly different after
// the round trip.
int32_t MultisensorLuxToByte(int32_t Formula, int32_t Lux);

// Asked when a key whose flags followed an occupancy template gets another
// template: Clear says whether the flags go.
using TDecisionMacroFunctionChangeOccupancyEvent =
    std::function<void(TInputKeyOccupancy* Occupancy, bool& Clear, bool& TemplateWasOccupancy)>;
// Asked when an occupancy flag changed: Refresh (entering false) says
// whether the key's template follows the flags.
using TDecisionOccupancyRefreshMacroFunctionEvent = std::function<void(TInputKeyOccupancy* Occupancy, bool& Refresh)>;

// The light-level bank of one block: the block's group is switched between
// the low and high levels, which live in the block's stored levels 2 and 1.
class TInputBlockBankSwitch : public TKELVONonPersistantObject {
  QVA_CLASS(TInputBlockBankSwitch, TKELVONonPersistantObject)
public:
  // The workspace may be left out, which gives a switch that stands outside any workspace. Block
  // and multisensor are not parameters, so both have to be set after construction.
  explicit TInputBlockBankSwitch(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TInputBlockBankSwitch() override;

  TInputBlock* GetBlock();
  void SetBlock(TInputBlock* Value);
  bool GetSwitchAllowed() { return SwitchAllowed->AsBoolean(); }
  // Goes through the attribute and not through a plain field, as do the other setters here, so
  // that whatever listens to the attribute learns of the change.
  void SetSwitchAllowed(bool Value) { SwitchAllowed->SetAsBoolean(Value); }
  bool GetSwitchActive() { return SwitchActive->AsBoolean(); }
  void SetSwitchActive(bool Value) { SwitchActive->SetAsBoolean(Value); }
  bool GetEnableGroupOff() { return EnableGroupOff->AsBoolean(); }
  void SetEnableGroupOff(bool Value) { EnableGroupOff->SetAsBoolean(Value); }
  int32_t GetLowLevelLux() { return LowLevelLux->AsInteger(); }
  void SetLowLevelLux(int32_t Value) { LowLevelLux->SetAsInteger(Value); }
  int32_t GetHighLevelLux() { return HighLevelLux->AsInteger(); }
  void SetHighLevelLux(int32_t Value) { HighLevelLux->SetAsInteger(Value); }

  // The owning multisensor's formula; 0 without one.
  int32_t GetLuxFormula();
  TKelvoMultisensorUnit* GetMultisensor() const { return FUnit; }
  // Stores the pointer and nothing more. GetLuxFormula answers 0 until this is set, and lux levels
  // already worked out are not converted again here, so set the unit before refreshing them from
  // the block.
  void SetMultisensor(TKelvoMultisensorUnit* Value) { FUnit = Value; }

  void RefreshSwitchAllowedFromBlock();
  // The inward half of the level exchange, from the block's stored levels to the lux attributes;
  // StoreBlockLevel is the outward half. The levels cross over: the low level comes from stored
  // level 2 and the high level from stored level 1.
  void RefreshLuxLevelsFromBlock();

  TObjectReferenceAttribute* Block;
  TBooleanAttribute* SwitchAllowed;
  TBooleanAttribute* SwitchActive;
  TBooleanAttribute* EnableGroupOff;
  TIntegerAttribute* LowLevelLux;
  TIntegerAttribute* HighLevelLux;

protected:
  // These hooks are virtual so that a derived switch can extend the reaction to a change.
  // EnableGroupOff has no hook, as no other value of the switch is declared to follow it.
  virtual void SwitchAllowedChanged();
  virtual void SwitchActiveChanged();
  virtual void LowLevelLuxChanged();
  virtual void HighLevelLuxChanged();

private:
  void HandleBlockChange();
  void WatchBlock();
  // The setter arrives as a pointer to member, so one routine serves both levels: the low level
  // passes the block's setter for level 2, the high level the one for level 1. Swapping them would
  // exchange the two light levels in the block.
  void StoreBlockLevel(void (TInputBlock::*Set)(int32_t), int32_t Lux);

  TKelvoMultisensorUnit* FUnit = nullptr;
  // Owned by the switch, so assigning a new watch destroys the one before it, and no watch
  // outlives the switch whose handler it serves.
  std::unique_ptr<TFlashElementStateSubscriber> FBlockWatch;
  bool FDestroying = false;
};

class TInputBlockBankSwitchCollection : public TFlashObjectCollection {
  QVA_CLASS(TInputBlockBankSwitchCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TInputBlockBankSwitch* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  // The class name is ignored because this collection creates a single element type; code that
  // adds by name gets the same object as Add gives.
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TInputBlockBankSwitch* GetItem(int Index) {
    // The qualified call is needed: a plain GetItem would find this method again and recurse
    // without end. The cast yields null for an element of another type.
    return dynamic_cast<TInputBlockBankSwitch*>(TFlashObjectCollection::GetItem(Index));
  }
  TInputBlockBankSwitch* ItemByBlock(TInputBlock* Block);
};

// The occupancy events one key answers.
class TInputKeyOccupancy : public TKELVONonPersistantObject {
  QVA_CLASS(TInputKeyOccupancy, TKELVONonPersistantObject)
public:
  explicit TInputKeyOccupancy(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TInputKeyOccupancy() override;

  // Returns the key whose template and flags this record ties together.
  TInputKey* GetInputKey();
  // Also watches the key's template from now on.
  void SetInputKey(TInputKey* Value);
  // The three flags are independent, so a key may answer several events at once. That gives seven
  // non-empty combinations against three occupancy template types, and a template type alone
  // cannot tell them all apart. Don't assume that copying flags to the template and back restores
  // the same flags.
  bool GetLightAndMovement() { return LightAndMovement->AsBoolean(); }
  void SetLightAndMovement(bool Value) { LightAndMovement->SetAsBoolean(Value); }
  bool GetDarkAndMovement() { return DarkAndMovement->AsBoolean(); }
  void SetDarkAndMovement(bool Value) { DarkAndMovement->SetAsBoolean(Value); }
  bool GetSunset() { return Sunset->AsBoolean(); }
  void SetSunset(bool Value) { Sunset->SetAsBoolean(Value); }
  // None of the three flags is set.
  bool IsCompatibleWithLightLevelBroadcast();
  // The exact opposite of the test above: with only Sunset set this is true and the key is not
  // compatible with the broadcast, while with all three flags clear it is false and the key is
  // compatible.
  bool AnyFlag() { return !IsCompatibleWithLightLevelBroadcast(); }

  TKelvoMultisensorUnit* GetMultisensor() const { return FUnit; }
  // Stores a plain pointer; the record doesn't own the unit, and the flags are not recomputed
  // here.
  void SetMultisensor(TKelvoMultisensorUnit* Value) { FUnit = Value; }

  // The flags as the key's template says.
  void RefreshEventFlagsFromMacroFunction();
  // The key's template as the flags say, then the bank switches of its blocks.
  void RefreshMacroFunctionFromEventFlags();
  // Callable by itself as well, for the case where the flags have changed but the key's template
  // is to stay as it is.
  void RefreshBlockBankSwitchFromEventFlags();

  TObjectReferenceAttribute* InputKey;
  TBooleanAttribute* LightAndMovement;
  TBooleanAttribute* DarkAndMovement;
  TBooleanAttribute* Sunset;

  // Remembered from one template change to the next. A new record starts as if its template had
  // been an occupancy one and its flags were to be cleared on leaving it.
  bool TemplateWasOccupancy = true;
  bool ClearOnNonOccupancy = true;
  // One marker for each direction of copying. Flags can rewrite the template and a template change
  // can rewrite the flags, so the two would answer each other without something to show that a
  // change comes from the copy itself.
  bool RefreshingMacroFunction = false;
  bool RefreshingEventFlags = false;

protected:
  virtual void EventFlagChanged();

private:
  void HandleMacroFunctionChange();
  void RefreshEventFlagsFromMacroFunctionSmart();
  // Takes the three flags together, so a template is turned into a complete set and no flag from
  // the previous template is left behind.
  void SetFlags(bool Light, bool Dark, bool SunsetFlag);

  TKelvoMultisensorUnit* FUnit = nullptr;
  // Watches the template of the current key only. The record owns it, so taking another key
  // replaces the watch and destroys the old one.
  std::unique_ptr<TFlashElementStateSubscriber> FTemplateWatch;
  bool FDestroying = false;
};

class TInputKeyOccupancyCollection : public TFlashObjectCollection {
  QVA_CLASS(TInputKeyOccupancyCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TInputKeyOccupancy* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TInputKeyOccupancy* GetItem(int Index) {
    // Qualified for the same reason as in the bank switch collection: the unqualified name would
    // call this method itself.
    return dynamic_cast<TInputKeyOccupancy*>(TFlashObjectCollection::GetItem(Index));
  }
  TInputKeyOccupancy* ItemByInputKey(TInputKey* Key);
};

class TKelvoMultisensorUnit : public TKelvoViraInputUnit {
  QVA_CLASS(TKelvoMultisensorUnit, TKelvoViraInputUnit)
public:
  explicit TKelvoMultisensorUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoMultisensorUnit() override;

  void AfterLoad() override;
  // The occupancy records and the broadcast block both depend on which blocks the keys use,
  // through the two private refreshes at the end of this class. A key moved to another block would
  // leave them out of date without this notice.
  void InputKeyBlocksChanged(TInputKey* Key) override;
  bool InfraredBankPropertyEnabled() override { return true; }
  // Brightness and function are the inherited indicator settings; this unit turns both off and
  // offers IndicatorControl in their place, subject to its firmware.
  bool IndicatorBrightnessPropertyEnabled() override { return false; }
  bool IndicatorFunctionPropertyEnabled() override { return false; }
  // Names the set of templates offered to this unit's keys. The string is a lookup key, as is the
  // one for keys without occupancy functions, so it must agree exactly with the name under which
  // the set is stored.
  std::string MacroFunctionSubsetName() override { return "DETPILL"; }
  void RefreshMacroFunctionOverrides() override;
  void RefreshKeyBlockOverrides() override;
  bool IsViraStandard() override { return false; }
  bool IsViraMultisensor() override { return true; }
  // From firmware 1.9.03, compared part by part.
  virtual bool IndicatorControlPropertyEnabled();
  // What keys on which occupancy functions are not allowed may take.
  std::string MacroFunctionNoOccupancySubsetName() { return "DETPILL_NOC"; }

  // 3 from firmware 1.9.03, 1 from 1.8.01, else 0.
  int32_t GetLuxFormula();
  // The margin is stored as a percentage, while the target is in lux, so it has to be converted
  // before the two range getters can add or subtract it.
  int32_t GetLightLevelMarginAsLux();
  // The range lies evenly around the target: a target of 500 lux with a margin worth 50 lux runs
  // from 450 to 550. Both ends are computed at each call, so they follow a change of target or
  // margin at once.
  int32_t GetLightLevelTargetRangeMin() { return GetLightLevelTargetLux() - GetLightLevelMarginAsLux(); }
  int32_t GetLightLevelTargetRangeMax() { return GetLightLevelTargetLux() + GetLightLevelMarginAsLux(); }

  // Reading on: "Checking..." until the unit answers, then a reading every
  // 5 s while a dialog shows it.
  void SetLightLevelAmbientLuxRefreshing(bool Value);
  // Asks the refresh helper itself and not a copy kept in the unit, so the answer cannot drift
  // from what the helper is doing.
  bool GetLightLevelAmbientLuxRefreshing() const { return FAmbientRefresh.GetRefreshing(); }
  TFlashRefreshTask* GetAmbientLightRefreshTask() const { return FAmbientRefresh.GetTask(); }

  void RefreshManualOnDefaults();
  void RefreshLightLevelBankCollection();
  void RefreshOccupancyKeyCollection();
  // A key with an occupancy flag set is incompatible with the light-level broadcast, so switching
  // the broadcast on or giving it another block can affect the key records too.
  void RefreshFromLightLevelBroadcast();

  TKelvoMultisensorInfraredBank GetInfraredBankM() {
    // The attribute holds a plain integer and the cast does no range check. Numbers from the unit
    // should therefore pass through IntegerToMultisensorInfraredBank first, which rejects anything
    // outside 0 to 3.
    return static_cast<TKelvoMultisensorInfraredBank>(InfraredBankM->AsInteger());
  }
  void SetInfraredBankM(TKelvoMultisensorInfraredBank Value) { InfraredBankM->SetAsInteger(Value); }
  // Gives null when no key is referenced or the referenced object is not a key, so callers have to
  // test the result. The block getters further down work the same way.
  TInputKey* GetInfraredKeyOffset() { return dynamic_cast<TInputKey*>(InfraredKeyOffset->GetFlashObject()); }
  void SetInfraredKeyOffset(TInputKey* Value) { InfraredKeyOffset->SetFlashObject(Value); }
  bool GetInfraredLightLevelActive() { return InfraredLightLevelActive->AsBoolean(); }
  void SetInfraredLightLevelActive(bool Value) { InfraredLightLevelActive->SetAsBoolean(Value); }
  TInputKey* GetInfraredLightLevelKey() { return dynamic_cast<TInputKey*>(InfraredLightLevelKey->GetFlashObject()); }
  void SetInfraredLightLevelKey(TInputKey* Value) { InfraredLightLevelKey->SetFlashObject(Value); }
  bool GetInfraredOccupancyActive() { return InfraredOccupancyActive->AsBoolean(); }
  void SetInfraredOccupancyActive(bool Value) { InfraredOccupancyActive->SetAsBoolean(Value); }
  TInputKey* GetInfraredOccupancyKey() { return dynamic_cast<TInputKey*>(InfraredOccupancyKey->GetFlashObject()); }
  void SetInfraredOccupancyKey(TInputKey* Value) { InfraredOccupancyKey->SetFlashObject(Value); }
  TKelvoMultisensorIndicatorControl GetIndicatorControl() {
    return static_cast<TKelvoMultisensorIndicatorControl>(IndicatorControl->AsInteger());
  }
  void SetIndicatorControl(TKelvoMultisensorIndicatorControl Value) { IndicatorControl->SetAsInteger(Value); }
  int32_t GetLightLevelTargetLux() { return LightLevelTargetLux->AsInteger(); }
  void SetLightLevelTargetLux(int32_t Value) { LightLevelTargetLux->SetAsInteger(Value); }
  int32_t GetLightLevelMarginPerc() { return LightLevelMarginPerc->AsInteger(); }
  void SetLightLevelMarginPerc(int32_t Value) { LightLevelMarginPerc->SetAsInteger(Value); }
  int32_t GetLightLevelScale() { return LightLevelScale->AsInteger(); }
  void SetLightLevelScale(int32_t Value) { LightLevelScale->SetAsInteger(Value); }
  int32_t GetLightLevelAmbientLux() { return LightLevelAmbientLux->AsInteger(); }
  void SetLightLevelAmbientLux(int32_t Value) { LightLevelAmbientLux->SetAsInteger(Value); }
  bool GetLightLevelMaintActive() { return LightLevelMaintActive->AsBoolean(); }
  void SetLightLevelMaintActive(bool Value) { LightLevelMaintActive->SetAsBoolean(Value); }
  TInputBlock* GetLightLevelMaintBlock() { return dynamic_cast<TInputBlock*>(LightLevelMaintBlock->GetFlashObject()); }
  void SetLightLevelMaintBlock(TInputBlock* Value) { LightLevelMaintBlock->SetFlashObject(Value); }
  TKelvoGroup* GetLightLevelMaintEnableGroup();
  void SetLightLevelMaintEnableGroup(TKelvoGroup* Value);
  bool GetLightLevelMaintEnableGroupOff() { return LightLevelMaintEnableGroupOff->AsBoolean(); }
  void SetLightLevelMaintEnableGroupOff(bool Value) { LightLevelMaintEnableGroupOff->SetAsBoolean(Value); }
  bool GetLightLevelBroadcastActive() { return LightLevelBroadcastActive->AsBoolean(); }
  void SetLightLevelBroadcastActive(bool Value) { LightLevelBroadcastActive->SetAsBoolean(Value); }
  TInputBlock* GetLightLevelBroadcastBlock() {
    return dynamic_cast<TInputBlock*>(LightLevelBroadcastBlock->GetFlashObject());
  }
  void SetLightLevelBroadcastBlock(TInputBlock* Value) { LightLevelBroadcastBlock->SetFlashObject(Value); }
  TKelvoGroup* GetOccupancyEnableGroup();
  void SetOccupancyEnableGroup(TKelvoGroup* Value);
  bool GetOccupancyEnableGroupOff() { return OccupancyEnableGroupOff->AsBoolean(); }
  void SetOccupancyEnableGroupOff(bool Value) { OccupancyEnableGroupOff->SetAsBoolean(Value); }
  bool GetOccupancyManualOn() { return OccupancyManualOn->AsBoolean(); }
  void SetOccupancyManualOn(bool Value) { OccupancyManualOn->SetAsBoolean(Value); }
  TKelvoMultisensorPowerUpState GetPowerUpLightLevelState() {
    return static_cast<TKelvoMultisensorPowerUpState>(PowerUpLightLevelState->AsInteger());
  }
  void SetPowerUpLightLevelState(TKelvoMultisensorPowerUpState Value) { PowerUpLightLevelState->SetAsInteger(Value); }
  TKelvoMultisensorPowerUpState GetPowerUpOccupancyState() {
    return static_cast<TKelvoMultisensorPowerUpState>(PowerUpOccupancyState->AsInteger());
  }
  void SetPowerUpOccupancyState(TKelvoMultisensorPowerUpState Value) { PowerUpOccupancyState->SetAsInteger(Value); }
  TKelvoPotentiometerFunction GetPotentiometerAFunction() {
    return static_cast<TKelvoPotentiometerFunction>(PotentiometerAFunction->AsInteger());
  }
  void SetPotentiometerAFunction(TKelvoPotentiometerFunction Value) { PotentiometerAFunction->SetAsInteger(Value); }
  TInputBlock* GetPotentiometerABlock() { return dynamic_cast<TInputBlock*>(PotentiometerABlock->GetFlashObject()); }
  void SetPotentiometerABlock(TInputBlock* Value) { PotentiometerABlock->SetFlashObject(Value); }
  int32_t GetPotentiometerAReading() { return PotentiometerAReading->AsInteger(); }
  void SetPotentiometerAReading(int32_t Value) { PotentiometerAReading->SetAsInteger(Value); }
  TKelvoPotentiometerFunction GetPotentiometerBFunction() {
    return static_cast<TKelvoPotentiometerFunction>(PotentiometerBFunction->AsInteger());
  }
  void SetPotentiometerBFunction(TKelvoPotentiometerFunction Value) { PotentiometerBFunction->SetAsInteger(Value); }
  TInputBlock* GetPotentiometerBBlock() { return dynamic_cast<TInputBlock*>(PotentiometerBBlock->GetFlashObject()); }
  void SetPotentiometerBBlock(TInputBlock* Value) { PotentiometerBBlock->SetFlashObject(Value); }
  int32_t GetPotentiometerBReading() { return PotentiometerBReading->AsInteger(); }
  void SetPotentiometerBReading(int32_t Value) { PotentiometerBReading->SetAsInteger(Value); }
  bool GetCorridorLinkActive() { return CorridorLinkActive->AsBoolean(); }
  void SetCorridorLinkActive(bool Value) { CorridorLinkActive->SetAsBoolean(Value); }
  TKelvoGroup* GetCorridorLinkGroup();
  void SetCorridorLinkGroup(TKelvoGroup* Value);
  TCorridorLinkAttributeNames CorridorLinkAttributeNames() override {
    // The order is fixed by the structure: active flag, group, corridor block, office block. The
    // names are plain strings that the compiler can't check against the attributes, so renaming an
    // attribute means changing it here too.
    return {"CorridorLinkActive", "CorridorLinkGroup", "CorridorLinkCorridorBlock", "CorridorLinkOfficeBlock"};
  }
  // This getter and the office one override the base class, so shared corridor link code can reach
  // the blocks without knowing this unit type. The setters belong to this class alone.
  TInputBlock* GetCorridorLinkCorridorBlock() override {
    return dynamic_cast<TInputBlock*>(CorridorLinkCorridorBlock->GetFlashObject());
  }
  void SetCorridorLinkCorridorBlock(TInputBlock* Value) { CorridorLinkCorridorBlock->SetFlashObject(Value); }
  TInputBlock* GetCorridorLinkOfficeBlock() override {
    return dynamic_cast<TInputBlock*>(CorridorLinkOfficeBlock->GetFlashObject());
  }
  void SetCorridorLinkOfficeBlock(TInputBlock* Value) { CorridorLinkOfficeBlock->SetFlashObject(Value); }

  // These pointers have no initial value here, and the getters and setters use them without a null
  // test, so the constructor must fill in each one before any accessor runs.
  TEnumeratedTypeAttribute* InfraredBankM;
  TObjectReferenceAttribute* InfraredKeyOffset;
  TBooleanAttribute* InfraredLightLevelActive;
  TObjectReferenceAttribute* InfraredLightLevelKey;
  TBooleanAttribute* InfraredOccupancyActive;
  TObjectReferenceAttribute* InfraredOccupancyKey;
  TEnumeratedTypeAttribute* IndicatorControl;
  TIntegerAttribute* LightLevelTargetLux;
  TIntegerAttribute* LightLevelMarginPerc;
  TIntegerAttribute* LightLevelScale;
  TIntegerAttribute* LightLevelAmbientLux;
  TBooleanAttribute* LightLevelMaintActive;
  TObjectReferenceAttribute* LightLevelMaintBlock;
  TObjectReferenceAttribute* LightLevelMaintEnableGroup;
  TBooleanAttribute* LightLevelMaintEnableGroupOff;
  TBooleanAttribute* LightLevelBroadcastActive;
  TObjectReferenceAttribute* LightLevelBroadcastBlock;
  // Elements are found by block through ItemByBlock and not by position, so code shouldn't rely on
  // an index matching a block's number.
  TInputBlockBankSwitchCollection* LightLevelBanks;
  TObjectReferenceAttribute* OccupancyEnableGroup;
  TBooleanAttribute* OccupancyEnableGroupOff;
  TBooleanAttribute* OccupancyManualOn;
  TInputKeyOccupancyCollection* OccupancyKeys;
  TEnumeratedTypeAttribute* PowerUpLightLevelState;
  TEnumeratedTypeAttribute* PowerUpOccupancyState;
  TEnumeratedTypeAttribute* PotentiometerAFunction;
  TObjectReferenceAttribute* PotentiometerABlock;
  TIntegerAttribute* PotentiometerAReading;
  TEnumeratedTypeAttribute* PotentiometerBFunction;
  TObjectReferenceAttribute* PotentiometerBBlock;
  TIntegerAttribute* PotentiometerBReading;
  TBooleanAttribute* CorridorLinkActive;
  TObjectReferenceAttribute* CorridorLinkGroup;
  TObjectReferenceAttribute* CorridorLinkCorridorBlock;
  TObjectReferenceAttribute* CorridorLinkOfficeBlock;
  // The sensor's own parameters as last read, for its agent, and the two
  // power-up elements of the light levels with the states they loaded as
  // (-1 for an element the unit did not give).
  TParametersAsRead ParametersAsRead;
  struct TPowerUpAsRead {
    // pfDisabled is also the starting value, so by itself it doesn't show that the unit reported
    // this state; Element tells whether anything was read.
    TKelvoMultisensorPowerUpState State = pfDisabled;
    // Test this against -1 and not against zero before using it as an element number. Comparing
    // State with the current setting then shows whether the user has changed it since loading.
    int32_t Element = -1;
  } PowerUpLightLevelAsRead, PowerUpOccupancyAsRead;

  // Holds one handler at a time, and assigning another replaces it. An empty std::function throws
  // when called, so test it first and keep the default answer if it is empty. Clear and
  // TemplateWasOccupancy are passed by reference, so set them before the call and read them back
  // after it.
  TDecisionMacroFunctionChangeOccupancyEvent OnDecisionMacroFunctionChangeOccupancy;
  // Refresh must be false before the call: a handler that leaves it alone thereby declines, and
  // the key's template stays as it was.
  TDecisionOccupancyRefreshMacroFunctionEvent OnDecisionOccupancyRefreshMacroFunction;

protected:
  void CreateComplete() override;

private:
  void RefreshOccupancyKeysFromKeyBlocks();
  void RefreshLightLevelBroadcastBlockFromKeyBlocks();

  // Held by value, so the ambient reading helper lives and ends with the unit. The task pointer
  // handed out above comes from it and must not be kept beyond the unit's life.
  TSensorReadingRefresh FAmbientRefresh;
};

// Occupancy templates: PIR day move, night move and sunset.
bool IsOccupancyTemplateType(int32_t FunctionType);

// Nothing in this header calls it, so the program has to do so explicitly during start-up, before
// it relies on the descriptions.
void RegisterMultisensorDescriptions();
