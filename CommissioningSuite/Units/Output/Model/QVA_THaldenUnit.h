// The twelve-channel DMX dimmer: per-channel curve, levels, voltage, Kelvo
// lock, DMX patch and the change-over between DMX and Kelvo control; a
// control-failure scene (scene 0) and user scenes recalled by a trigger
// group and action selector; two enable groups and, from firmware 1.9.03
// on, one logic group. TFDRPR12 and TFDRPR12L1 are the registered models.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_ParametersAsRead.h"
#include "QVA_TGOCUnit.h"

class TLevel;
class THaldenUnit;
class THaldenScene;
class THaldenSceneOnOffChannelCollection;

enum THaldenDimmerCurves { hdcLite1, hdcLite2, hdcLite3, hdcNonDim, hdcLinRMS, hdc1to1 };
PTypeInfo HaldenDimmerCurvesTypeInfo();

enum THaldenFadeTimes {
  hftInstantaneous, hft4s, hft8s, hft12s, hft20s, hft30s, hft40s, hft1min,
  hft1point5min, hft2min, hft3min, hft5min, hft7min, hft10min, hft15min, hft17min
};
PTypeInfo HaldenFadeTimesTypeInfo();
// Seconds of a fade time; only the low seven bits count, and anything
// outside 1..15 is 0.
int32_t FadeTimesToSeconds(int32_t FadeTime);

class THaldenChannel : public TGOCChannel {
  QVA_CLASS(THaldenChannel, TGOCChannel)
public:
  explicit THaldenChannel(TFlashWorkSpace* AWorkSpace = nullptr);
  ~THaldenChannel() override;

  int32_t GetDMXPatchInfo() { return DMXPatchInfo->AsInteger(); }
  // Clamps to 0..512; 0 is not patched.
  void SetDMXPatchInfo(int32_t Value);
  int32_t GetChannelDimmerCurve() { return ChannelDimmerCurve->AsInteger(); }
  void SetChannelDimmerCurve(int32_t Value) { ChannelDimmerCurve->SetAsInteger(Value); }
  bool GetDMXKelvoSwitchOverAction() { return DMXKelvoSwitchOverAction->AsBoolean(); }
  void SetDMXKelvoSwitchOverAction(bool Value) { DMXKelvoSwitchOverAction->SetAsBoolean(Value); }
  int32_t GetDMXKelvoSwitchOverFadeTime() { return DMXKelvoSwitchOverFadeTime->AsInteger(); }
  void SetDMXKelvoSwitchOverFadeTime(int32_t Value) { DMXKelvoSwitchOverFadeTime->SetAsInteger(Value); }
  int32_t GetKelvoDMXSwitchOverFadeTime() { return KelvoDMXSwitchOverFadeTime->AsInteger(); }
  void SetKelvoDMXSwitchOverFadeTime(int32_t Value) { KelvoDMXSwitchOverFadeTime->SetAsInteger(Value); }
  // 50..220 volts, or 255 for line voltage; 0 is never held.
  int32_t GetMaxChannelVoltage();
  void SetMaxChannelVoltage(int32_t Value);
  // The levels clamp to 0..255.
  int32_t GetChannelMaxLevel() { return ChannelMaxLevel->AsInteger(); }
  void SetChannelMaxLevel(int32_t Value);
  int32_t GetChannelMinLevel() { return ChannelMinLevel->AsInteger(); }
  void SetChannelMinLevel(int32_t Value);
  bool GetKelvoDisable() { return KelvoDisable->AsBoolean(); }
  void SetKelvoDisable(bool Value) { KelvoDisable->SetAsBoolean(Value); }
  bool GetDMXAlwaysChannelMode() { return DMXAlwaysChannelMode->AsBoolean(); }
  void SetDMXAlwaysChannelMode(bool Value) { DMXAlwaysChannelMode->SetAsBoolean(Value); }

  THaldenUnit* GetOwnerUnit() const { return FOwnerUnit; }
  void SetOwnerUnit(THaldenUnit* Value) { FOwnerUnit = Value; }
  // The address of the group the channel had before the last change of
  // "Group"; -1 for none.
  int32_t GetPreviousGroupAddress() const { return FPreviousGroupAddress; }
  void SetPreviousGroup(TKelvoGroup* Value);

  void HandleGroupChange() override;
  // The channel that joined a group gives its scene entries to the group's
  // other channels.
  void SyncScenePresets();
  // Leaving group 255 includes the channel where a scene gives it a level;
  // going to group 255 takes it out of every scene.
  void EnableSceneChannel();

  TIntegerAttribute* DMXPatchInfo;
  TEnumeratedTypeAttribute* ChannelDimmerCurve;
  TBooleanAttribute* DMXKelvoSwitchOverAction;
  TEnumeratedTypeAttribute* DMXKelvoSwitchOverFadeTime;
  TEnumeratedTypeAttribute* KelvoDMXSwitchOverFadeTime;
  TIntegerAttribute* MaxChannelVoltage;
  TIntegerAttribute* ChannelMaxLevel;
  TIntegerAttribute* ChannelMinLevel;
  TBooleanAttribute* KelvoDisable;
  TBooleanAttribute* DMXAlwaysChannelMode;

private:
  THaldenUnit* FOwnerUnit = nullptr;
  // Kept as the group's address (-1 for none), so a group deleted meanwhile
  // leaves nothing dangling.
  int32_t FPreviousGroupAddress = -1;
};

class THaldenChannelCollection : public TGOCChannelCollection {
  QVA_CLASS(THaldenChannelCollection, TGOCChannelCollection)
public:
  using TGOCChannelCollection::TGOCChannelCollection;

  TOutputChannel* Add() override { return AddNew<THaldenChannel>(); }
  THaldenChannel* GetItem(int Index) { return dynamic_cast<THaldenChannel*>(TFlashObjectCollection::GetItem(Index)); }

  // High byte, then low byte of each channel's DMX address.
  std::string GetAllDMXPatchInfoAsString();
  std::string GetAllChannelMinLevelAsString();
  std::string GetAllChannelMaxLevelAsString();
  std::string GetAllMaxChannelVoltageAsString();
  // "1" or "0" per channel.
  std::string GetDMXKelvoSwitchOverActionAsString();
  std::string GetAllKelvoDisableAsString();
  // Two channels per "$hh" item, the second channel in the high digit.
  std::string GetAllChannelDimmerCurveAsString();
  std::string GetAllDMXKelvoSwitchOverFadeTimeAsString();
  std::string GetAllKelvoDMXSwitchOverFadeTimeAsString();
};

// Four-bit values packed two to a "$hh" item, as the unit keeps them.
std::string FourBitArrayText(const std::vector<int32_t>& Values);
// Value Index of such a text; 0 when the item is missing or no number.
int32_t FourBitArrayElement(const std::string& Text, int Index);

class THaldenSceneOnOffChannel : public TKELVONonPersistantObject {
  QVA_CLASS(THaldenSceneOnOffChannel, TKELVONonPersistantObject)
public:
  explicit THaldenSceneOnOffChannel(TFlashWorkSpace* AWorkSpace = nullptr);
  ~THaldenSceneOnOffChannel() override;

  bool GetPresetOnChannel() { return PresetOnChannel->AsBoolean(); }
  void SetPresetOnChannel(bool Value) { PresetOnChannel->SetAsBoolean(Value); }
  bool GetPresetOffChannel() { return PresetOffChannel->AsBoolean(); }
  void SetPresetOffChannel(bool Value) { PresetOffChannel->SetAsBoolean(Value); }
  // The levels clamp to 0..255.
  int32_t GetPresetOnChannelLevel() { return PresetOnChannelLevel->AsInteger(); }
  void SetPresetOnChannelLevel(int32_t Value);
  int32_t GetPresetOffChannelLevel() { return PresetOffChannelLevel->AsInteger(); }
  void SetPresetOffChannelLevel(int32_t Value);
  // Copies the four values of Source.
  void AssignPresets(THaldenSceneOnOffChannel* Source);

  THaldenSceneOnOffChannelCollection* GetCollection() const { return FCollection; }
  void SetCollection(THaldenSceneOnOffChannelCollection* Value) { FCollection = Value; }

  TBooleanAttribute* PresetOnChannel;
  TBooleanAttribute* PresetOffChannel;
  TIntegerAttribute* PresetOnChannelLevel;
  TIntegerAttribute* PresetOffChannelLevel;

private:
  THaldenSceneOnOffChannelCollection* FCollection = nullptr;
};

class THaldenSceneOnOffChannelCollection : public TFlashObjectCollection {
  QVA_CLASS(THaldenSceneOnOffChannelCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  THaldenSceneOnOffChannel* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  THaldenSceneOnOffChannel* GetItem(int Index) {
    return dynamic_cast<THaldenSceneOnOffChannel*>(TFlashObjectCollection::GetItem(Index));
  }
};

// The groups offered as a scene's trigger group; never owned.
class THaldenSceneRecallGroupReferenceCollection : public TFlashObjectReferenceCollection {
  QVA_CLASS(THaldenSceneRecallGroupReferenceCollection, TFlashObjectReferenceCollection)
public:
  using TFlashObjectReferenceCollection::TFlashObjectReferenceCollection;
  TKelvoGroup* GetGroup(int Index);
};

class THaldenScene : public TKELVONonPersistantObject {
  QVA_CLASS(THaldenScene, TKELVONonPersistantObject)
public:
  explicit THaldenScene(TFlashWorkSpace* AWorkSpace = nullptr, int ChannelCount = 0, THaldenUnit* Unit = nullptr,
                        int SceneIndex = 0);
  ~THaldenScene() override;
  static THaldenScene* CreateInWorkSpace(int ChannelCount, TFlashWorkSpace* AWorkSpace, THaldenUnit* Unit,
                                         int SceneIndex) {
    return NewFlash<THaldenScene>(AWorkSpace, ChannelCount, Unit, SceneIndex);
  }

  // false basic, true advanced.
  bool GetScenePresetMode() { return ScenePresetMode->AsBoolean(); }
  void SetScenePresetMode(bool Value) { ScenePresetMode->SetAsBoolean(Value); }
  TKelvoGroup* GetKelvoRecallGroup();
  // Also clears the action selector, which belongs to one trigger group.
  void SetKelvoRecallGroup(TKelvoGroup* Value);
  TLevel* GetKelvoRecallLevel();
  void SetKelvoRecallLevel(TLevel* Value);
  int32_t GetKelvoLinkGroup() { return KelvoLinkGroup->AsInteger(); }
  void SetKelvoLinkGroup(int32_t Value) { KelvoLinkGroup->SetAsInteger(Value); }
  int32_t GetRampRateOn() { return RampRateOn->AsInteger(); }
  void SetRampRateOn(int32_t Value) { RampRateOn->SetAsInteger(Value); }
  int32_t GetRampRateOff() { return RampRateOff->AsInteger(); }
  void SetRampRateOff(int32_t Value) { RampRateOff->SetAsInteger(Value); }
  void SetRecallOffLevel(int32_t Value) { RecallOffLevel->SetAsInteger(Value); }
  THaldenSceneOnOffChannel* GetOnOffChannel(int Index) { return SceneOnOffChannels->GetItem(Index); }

  THaldenUnit* GetOwnerUnit() const { return FOwnerUnit; }
  int GetSceneIndex() const { return FSceneIndex; }
  int GetChannelCount() const { return FChannelCount; }

  // Every group of the trigger control application of the unit's network.
  void LoadKelvoRecallGroups();
  void CreateSceneOnOffChannels();
  bool CanRenameRecallGroup();
  bool CanRenameRecallLevel();
  bool CanCreateRecallLevel();

  // A channel's entry given to the other channels of its group (its group
  // neither none nor 255) in this scene: the on or off include flag, or the
  // on or off level.
  void SyncPresetOnChannel(int Channel);
  void SyncPresetOnChannelLevel(int Channel);
  void SyncPresetOffChannel(int Channel);
  void SyncPresetOffChannelLevel(int Channel);

  // Ramps the included channels' groups on the bus as the scene would; only
  // for a unit whose physical unit is on its network.
  void TestOn();
  void TestOff();

  TBooleanAttribute* ScenePresetMode;
  TObjectReferenceAttribute* KelvoRecallGroup;
  THaldenSceneRecallGroupReferenceCollection* KelvoRecallGroups;
  TObjectReferenceAttribute* KelvoRecallLevel;
  TIntegerAttribute* KelvoLinkGroup;
  THaldenSceneOnOffChannelCollection* SceneOnOffChannels;
  TEnumeratedTypeAttribute* RampRateOn;
  TEnumeratedTypeAttribute* RampRateOff;
  TIntegerAttribute* RecallOffLevel;

protected:
  void CreateComplete() override;
  void RecallGroupChanged();

private:
  // Ramps, for every channel whose entry Included accepts, its group to
  // Level at Seconds; nothing without a matching physical unit.
  void Test(bool On);
  // Copies Copy from the entry of Channel to the entries of the channels
  // on the same group.
  void SyncToGroup(int Channel, const std::function<void(THaldenSceneOnOffChannel* From,
                                                         THaldenSceneOnOffChannel* To)>& Copy);
  int FChannelCount;
  THaldenUnit* FOwnerUnit;
  int FSceneIndex;
};

class THaldenSceneCollection : public TFlashObjectCollection {
  QVA_CLASS(THaldenSceneCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  // A scene numbered by the count before adding.
  THaldenScene* Add(int ChannelCount);
  // Framework XML makes scenes of the owning unit's channel count.
  TCustomFlashObject* GenericAdd() override;
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return GenericAdd(); }
  THaldenScene* GetItem(int Index) { return dynamic_cast<THaldenScene*>(TFlashObjectCollection::GetItem(Index)); }
  THaldenUnit* GetOwnerUnit();
};

using THaldenUnitDecisionEvent = std::function<void(THaldenUnit* Sender, bool& Create)>;

class THaldenUnit : public TGOCUnit {
  QVA_CLASS(THaldenUnit, TGOCUnit)
public:
  explicit THaldenUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~THaldenUnit() override;

  bool GetRestoreMode() { return RestoreMode->AsBoolean(); }
  void SetRestoreMode(bool Value) { RestoreMode->SetAsBoolean(Value); }
  TKelvoGroup* GetKelvoDisableGroupAddress();
  void SetKelvoDisableGroupAddress(TKelvoGroup* Value);
  TKelvoGroup* GetDMXKelvoSwitchAddress();
  void SetDMXKelvoSwitchAddress(TKelvoGroup* Value);

  virtual int GetMaxScenes() { return 0; }
  virtual TGOCLogicGroupCollection* GetLogicGroups() { return nullptr; }
  // Back to a new unit's values: channels and scenes rebuilt from scratch.
  virtual void init();

  void ApplicationChanged() override;
  void RefreshGroupsFromApplication();
  void HandleUnitDecisionCreateApplicationGroups(THaldenUnit* Sender, bool& Create);
  void CreateChannels();
  void CreateScenes();
  THaldenChannel* GetChannel(int Index) { return Channels->GetItem(Index); }
  THaldenScene* GetScene(int Index) { return Scenes->GetItem(Index); }

  TBooleanAttribute* RestoreMode;
  TStringAttribute* CodeVersion;
  TStringAttribute* CompileDate;
  TStringAttribute* CompileTime;
  TObjectReferenceAttribute* KelvoDisableGroupAddress;
  TObjectReferenceAttribute* DMXKelvoSwitchAddress;
  THaldenChannelCollection* Channels;
  THaldenSceneCollection* Scenes;

  THaldenUnitDecisionEvent OnUnitDecisionCreateApplicationGroups;
  // The user answered "Yes" to creating missing groups since the last init.
  bool CreateGroupsDecided = false;
  // Nonzero while an agent loads the unit: the application it sets comes
  // before the groups the load gives the channels, so nothing is moved or
  // asked then.
  int BulkChanges = 0;
  // The unit's parameters as last read, for its agent.
  TParametersAsRead ParametersAsRead;

protected:
  void CreateComplete() override;

private:
  bool FConstructed = false;
};

class TFDRPR12 : public THaldenUnit {
  QVA_CLASS(TFDRPR12, THaldenUnit)
public:
  explicit TFDRPR12(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TFDRPR12() override;
  int GetMaxChannels() override { return 12; }
  int GetMaxScenes() override { return 33; }
};

// From firmware 1.9.03 on: one logic group over the twelve channels.
class TFDRPR12L1 : public TFDRPR12 {
  QVA_CLASS(TFDRPR12L1, TFDRPR12)
public:
  explicit TFDRPR12L1(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TFDRPR12L1() override;
  int GetMaxLogicGroups() override { return 1; }
  TGOCLogicGroupCollection* GetLogicGroups() override { return LogicGroups; }
  void init() override { Init(); }
  void Init();

  TGOCLogicGroupCollection* LogicGroups;
};
