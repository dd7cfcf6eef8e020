// The DIN-rail dimmers, relays and analogue outputs: a unit with one channel
// object per output channel and four logic groups, and the capability flags
// by which the dialogs and the status page tell the models apart.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QVA_ParametersAsRead.h"
#include "QVA_TKelvoDINRailOutputUnit.h"
#include "QVA_TMarloObject.h"

class TKelvoDimmerUnit;
class TDimmerChannelCollection;

class TDimmerChannel : public TKELVONonPersistantObject {
  QVA_CLASS(TDimmerChannel, TKELVONonPersistantObject)
public:
  explicit TDimmerChannel(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TDimmerChannel() override;

  // The level setters clamp to 0..255.
  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);
  int32_t GetLightLevel() { return LightLevel->AsInteger(); }
  void SetLightLevel(int32_t Value);
  bool GetLevelStoreEnable() { return LevelStoreEnable->AsBoolean(); }
  void SetLevelStoreEnable(bool Value) { LevelStoreEnable->SetAsBoolean(Value); }
  int32_t GetMinimumDimmingLevel() { return MinDimmingLevel->AsInteger(); }
  void SetMinimumDimmingLevel(int32_t Value);
  int32_t GetMaximumDimmingLevel() { return MaxDimmingLevel->AsInteger(); }
  void SetMaximumDimmingLevel(int32_t Value);
  int32_t GetPowerUpDelay() { return PowerUpDelay->AsInteger(); }
  void SetPowerUpDelay(int32_t Value) { PowerUpDelay->SetAsInteger(Value); }
  bool GetRestrike() { return Restrike->AsBoolean(); }
  void SetRestrike(bool Value) { Restrike->SetAsBoolean(Value); }
  int32_t GetLogicFunction() { return LogicFunction->AsInteger(); }
  void SetLogicFunction(int32_t Value) { LogicFunction->SetAsInteger(Value); }
  // Logic group 1 to 4 (Index 0 to 3).
  bool GetLogicAssociation(int Index);
  void SetLogicAssociation(int Index, bool Value);

  virtual void init();
  TKelvoDimmerUnit* GetOwnerUnit();
  void SetCollection(TDimmerChannelCollection* Value) { FCollection = Value; }

  TIntegerAttribute* MinDimmingLevel;
  TIntegerAttribute* MaxDimmingLevel;
  TObjectReferenceAttribute* Group;
  TIntegerAttribute* LightLevel;
  TBooleanAttribute* Restrike;
  TBooleanAttribute* LogicGA13Associations;
  TBooleanAttribute* LogicGA14Associations;
  TBooleanAttribute* LogicGA15Associations;
  TBooleanAttribute* LogicGA16Associations;
  TIntegerAttribute* LogicFunction;
  TIntegerAttribute* PowerUpDelay;
  TBooleanAttribute* LevelStoreEnable;

protected:
  void GroupChanged();
  void RestrikeChanged();
  // Takes the recovery values of the other channels on the same group.
  void RefreshRecoveryParameters();

private:
  TBooleanAttribute* Association(int Index);
  TDimmerChannelCollection* FCollection = nullptr;
};

class TLogicGroup : public TKELVONonPersistantObject {
  QVA_CLASS(TLogicGroup, TKELVONonPersistantObject)
public:
  explicit TLogicGroup(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TLogicGroup() override;

  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);
  int32_t GetLightLevel() { return LightLevel->AsInteger(); }
  void SetLightLevel(int32_t Value);
  bool GetLevelStoreEnable() { return LogicLevelStoreEnable->AsBoolean(); }
  void SetLevelStoreEnable(bool Value) { LogicLevelStoreEnable->SetAsBoolean(Value); }

  TObjectReferenceAttribute* Group;
  TIntegerAttribute* LightLevel;
  TBooleanAttribute* LogicLevelStoreEnable;
};

class TDimmerChannelCollection : public TFlashObjectCollection {
  QVA_CLASS(TDimmerChannelCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TDimmerChannel* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TDimmerChannel* GetItem(int Index) { return dynamic_cast<TDimmerChannel*>(TFlashObjectCollection::GetItem(Index)); }

protected:
  virtual TDimmerChannel* NewChannel(TFlashWorkSpace* WorkSpace) { return NewFlash<TDimmerChannel>(WorkSpace); }
};

class TLogicGroupCollection : public TFlashObjectCollection {
  QVA_CLASS(TLogicGroupCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TLogicGroup* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TLogicGroup* GetItem(int Index) { return dynamic_cast<TLogicGroup*>(TFlashObjectCollection::GetItem(Index)); }
};

using TDimmerUnitDecisionEvent = std::function<void(TKelvoDimmerUnit* Unit, bool& Create)>;

class TKelvoDimmerUnit : public TKelvoDINRailOutputUnit {
  QVA_CLASS(TKelvoDimmerUnit, TKelvoDINRailOutputUnit)
public:
  explicit TKelvoDimmerUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoDimmerUnit() override;

  virtual int GetMaxChannels() { return 0; }
  virtual int GetMaxLogicGroups() { return 0; }
  virtual bool GetBurdenPresent() { return true; }
  bool IsInteractionGroup(int Index) override { return Index >= 0 && Index < GetMaxChannels(); }
  bool IsMarshallingBox() override { return MarshallingBox; }

  void ApplicationChanged() override;
  void RefreshGroupsFromApplication();
  void HandleUnitDecisionCreateApplicationGroups(TKelvoDimmerUnit* Unit, bool& Create);
  // Counts the channels with restrike set; Changed is the channel whose
  // flag moved.
  void RefreshAllowRestrikeDelay(TDimmerChannel* Changed);

  void init() override;

  TDimmerChannelCollection* Channels;
  TLogicGroupCollection* LogicGroups;
  bool AllowRestrikeDelay = false;
  std::function<void(bool Allow)> OnAllowRestrikeDelayChange;
  // Asked whether to make the groups a new application lacks; the dialog
  // hangs its question here while it is open. Without one, as while the
  // unit is read, a missing group is held in memory only.
  TDimmerUnitDecisionEvent OnUnitDecisionCreateApplicationGroups;
  // The user answered "Yes" to creating missing groups since the last init.
  bool CreateGroupsDecided = false;

  // The unit's parameters as last read, for its agent.
  TParametersAsRead ParametersAsRead;

  // Nonzero while an agent loads the unit or its groups move to a new
  // application: channels then take their values as they come.
  int BulkChanges = 0;

  // Capability flags, all false after init; the models' init sets theirs.
  bool IsRelay = false;
  bool NoRecoveryDelay = false;
  bool MarshallingBox = false;
  bool IsDSI = false;
  bool HasChannelCurrent = false;
  bool IsUniversalDimmer = false;
  bool IsAnalogueOutput = false;

protected:
  // The universal dimmer's channels carry more; its class asks for them.
  TKelvoDimmerUnit(TFlashWorkSpace* AWorkSpace, TDimmerChannelCollection* (*MakeChannels)(TCollectionManager*));
};

// What OK refuses, and a load therefore refuses too: a channel taking part in
// the logic of a logic group that stands on group <Unused> (255).
// Associated(Channel, Logic) says whether the channel takes part in the
// logic of logic group Logic (0 to 3), LogicGroupAddress(Logic) the group
// that logic group stands on (-1 for none). The first such logic group, or
// -1 where there is none.
int UnusedGroupInLogic(int Channels, int LogicGroups, const std::function<bool(int Channel, int Logic)>& Associated,
                       const std::function<int32_t(int Logic)>& LogicGroupAddress);
// The same asked of the unit's model.
int UnusedGroupInLogic(TKelvoDimmerUnit* Unit);

// Every model names its element after its own class.
#define KELVO_OUTPUT_MODEL_BODY(Name, Base)                                        \
  QVA_UNIT_CONSTRUCTOR(Name);                                                      \
  QVA_REGISTER_CLASS(Name);                                                        \
  Name::Name(TFlashWorkSpace* AWorkSpace) : Base(AWorkSpace) { SetName(#Name); }   \
  Name::~Name() { BeforeDestruction(); }
