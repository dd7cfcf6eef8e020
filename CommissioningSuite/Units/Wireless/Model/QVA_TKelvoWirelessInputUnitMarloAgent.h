// The server agent of every wireless key input model. The unit's
// programming lives on the server as 139 named parameters, most of them
// blank-separated byte lists; the agent declares one attribute per
// parameter, in the order "pp set" and the checksum take them, and builds
// the model from them after a load: settings, channels, scenes, blocks,
// keys with their events and blocks, key sets, the key mask, indicators and
// the two remotes. Every value is checked before anything is built.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QVA_TKelvoWirelessUnitMarloAgent.h"

class TKelvoRemoteControl;
class TKelvoWirelessInputUnit;
class TKeyEvent;
class TLevel;

// An integer list whose every item holds two 4-bit values: value 2j in the
// low bits of item j, value 2j+1 in its high bits.
class T4BitIntArrayMarloAttribute : public TIntArrayMarloAttribute {
  QVA_CLASS(T4BitIntArrayMarloAttribute, TIntArrayMarloAttribute)
public:
  using TIntArrayMarloAttribute::TIntArrayMarloAttribute;
  int32_t AsArray4BitInteger(int Index, int32_t Default);
  void SetArray4BitInteger(int Index, int32_t Value);
};


inline constexpr int WirelessKeyEventCount = 6;
// The output lists of a unit hold this many channels.
inline constexpr int WirelessChannelSlots = 4;

class TKelvoWirelessInputUnitMarloAgent : public TKelvoWirelessUnitMarloAgent {
  QVA_CLASS(TKelvoWirelessInputUnitMarloAgent, TKelvoWirelessUnitMarloAgent)
public:
  TKelvoWirelessInputUnitMarloAgent();

  TKelvoWirelessInputUnit* GetKelvoUnit();

  void AgentLoad(const TVerbs& Verbs) override;
  using TKelvoWirelessUnitMarloAgent::AgentLoad;
  void AfterLoadProgrammingInformation() override;
  void AgentSave(const TVerbs& Verbs) override;
  using TKelvoWirelessUnitMarloAgent::AgentSave;
  void BeforeSaveProgrammingInformation() override;
  std::string GetCRCParameterName() override { return "InstallSWNumber"; }
  // Block groups then output groups, with their secondary flags.
  void LoadUnitGroupAddresses(std::string& Groups, std::string& Flags) override;
  // The groups the unit on the bus holds, by its slot lists.
  void GetPhysicalGroups() override;
  bool ExcludeParameterFromCRC(const std::string& Name) override;
  // Units of feature set 1 may not be programmed from here.
  bool SaveProgrammingToUnitAllowed() override;
  // Also puts the database record's checksum into the unit, so both are in step.
  void TransferNetworkToDatabase() override;
  // 4 for the enable control application, 0 for any other.
  static int32_t GetApplicationProcessorFromApplication(TKELVOApplication* Application);

  // Key index 0-15; nullptr for another index.
  TIntArrayMarloAttribute* KeyCommandLookupByKeyIdx(int Key);
  TIntArrayMarloAttribute* KeyFirstParameterByKeyIdx(int Key);
  TIntArrayMarloAttribute* KeySecondParameterByKeyIdx(int Key);
  TBooleanArrayMarloAttribute* KeyBlockByKeyIdx(int Key);
  // Element Event of the key's list; 0 (false) when missing.
  int32_t GetKeyCommandByte(int Key, int Event);
  int32_t GetKeyParam1Byte(int Key, int Event);
  int32_t GetKeyParam2Byte(int Key, int Event);
  bool GetKeyBlockMapBit(int Key, int Block);
  void SetKeyCommandByte(int Key, int Event, int32_t Value);
  void SetKeyParam1Byte(int Key, int Event, int32_t Value);
  void SetKeyParam2Byte(int Key, int Event, int32_t Value);
  void SetKeyBlockMapBit(int Key, int Block, bool Value);
  // The unit's secondary application when Secondary, else its primary one.
  TKELVOApplication* ApplicationByAppType(bool Secondary);

  void LoadRemotes();

  TIntegerMarloAttribute* Manufacturer;
  TMarloAttribute* ModelName;
  TIntegerMarloAttribute* InstalledKeys;
  TIntegerMarloAttribute* InstalledChannels;
  TIntegerMarloAttribute* ChannelRelayMask;
  TIntegerMarloAttribute* ChannelRelayDelay;
  TBooleanMarloAttribute* AllowFactoryClear;
  TIntegerMarloAttribute* FeatureSet;
  TIntegerMarloAttribute* KeyControlModifier;
  TIntegerMarloAttribute* TemperatureThreshold;
  TBooleanMarloAttribute* LearnAllowed;
  TBooleanMarloAttribute* LearnMasterMode;
  TBooleanMarloAttribute* LearnNetworkAllowed;
  TBooleanMarloAttribute* LearnedFlag;
  TIntegerMarloAttribute* DefaultDNCYCTimer;
  TIntegerMarloAttribute* StatusRequestInterval;
  TStringMarloAttribute* Password;
  TIntegerMarloAttribute* KeyDebounceDuration;
  TIntegerMarloAttribute* KeyDoubleClickDuration;
  TIntegerMarloAttribute* KeyLongPressDuration;
  TIntegerMarloAttribute* KeyExtraLongPressDuration;
  TBooleanMarloAttribute* KeyMaskAllowed;
  TBooleanMarloAttribute* KeyMaskSave;
  TIntegerMarloAttribute* KeyCurrentMask;
  std::array<TIntegerMarloAttribute*, 4> KeyEnableMask;
  TIntegerMarloAttribute* KeyMaskNetworkVariable;
  TIntArrayMarloAttribute* KeyMaskNetworkVariableLevels;
  TIntegerMarloAttribute* KeyOffsetAllowed;
  TIntegerMarloAttribute* KeyOffsetSave;
  TIntegerMarloAttribute* KeyCurrentOffset;
  TIntegerMarloAttribute* KeyOffsetNetworkVariable;
  TIntArrayMarloAttribute* KeyOffsetNetworkVariableLevels;
  TIntArrayMarloAttribute* KeyOffsets;
  TIntegerMarloAttribute* IndicatorBrightnessActivity;
  TIntegerMarloAttribute* IndicatorBrightnessBackground;
  TIntegerMarloAttribute* IndicatorBrightnessNightlight;
  TIntegerMarloAttribute* IndicatorBrightnessActivityTimeout;
  TIntegerMarloAttribute* IndicatorBrightnessActivityGroup;
  TIntegerMarloAttribute* IndicatorBrightnessBackgroundGroup;
  TIntegerMarloAttribute* IndicatorBrightnessNightlightGroup;
  TIntArrayMarloAttribute* OutputMinimumLevel;
  TIntArrayMarloAttribute* OutputMaximumLevel;
  TIntArrayMarloAttribute* OutputGroup;
  TIntArrayMarloAttribute* OutputLevelThreshold;
  TIntArrayMarloAttribute* OutputMapping;
  TIntArrayMarloAttribute* OutputLevelSaved;
  TBooleanMarloAttribute* OutputLevelSave;
  TBooleanMarloAttribute* OutputLevelRestore;
  TBooleanArrayMarloAttribute* OutputGroupSecondary;
  std::array<TIntArrayMarloAttribute*, 16> KeyCommandLookup;
  std::array<TIntArrayMarloAttribute*, 16> KeyParameter1;
  std::array<TIntArrayMarloAttribute*, 16> KeyParameter2;
  TIntArrayMarloAttribute* KeyMacroPool;
  std::array<TBooleanArrayMarloAttribute*, 16> KeyBlockMap;
  TBooleanArrayMarloAttribute* BlockGroupSecondary;
  TIntArrayMarloAttribute* BlockGroup;
  TIntArrayMarloAttribute* BlockMemory1;
  TIntArrayMarloAttribute* BlockMemory2;
  TIntArrayMarloAttribute* BlockExpiryCommand;
  TIntArrayMarloAttribute* BlockExpiryParameter1;
  TIntArrayMarloAttribute* BlockExpiryParameter2;
  TIntArrayMarloAttribute* IndicatorControlByte;
  TIntArrayMarloAttribute* IndicatorInformationSource;
  T4BitIntArrayMarloAttribute* IndicatorColourControl;
  TIntArrayMarloAttribute* IndicatorLowerLimit;
  TIntArrayMarloAttribute* IndicatorUpperLimit;
  TIntArrayMarloAttribute* SceneTriggerGroup;
  TIntArrayMarloAttribute* SceneTriggerLevel;
  TIntArrayMarloAttribute* SceneTriggerRate;
  TIntArrayMarloAttribute* SceneVectorOffset;
  TIntArrayMarloAttribute* SceneVector;
  std::array<TIntArrayMarloAttribute*, 2> RemoteIdentity;
  std::array<TIntArrayMarloAttribute*, 2> RemoteKeyMap;
  TIntArrayMarloAttribute* InstallSWNumber;

protected:
  void CheckServerValues() override;
  void CheckSceneApplications();

private:
  void LoadSelectedKeySetOffset();
  void LoadUnitSettings(TKelvoWirelessInputUnit* Unit);
  void LoadChannels(TKelvoWirelessInputUnit* Unit);
  void LoadScenes(TKelvoWirelessInputUnit* Unit);
  void LoadBlocks(TKelvoWirelessInputUnit* Unit);
  void LoadKeys(TKelvoWirelessInputUnit* Unit);
  void LoadKeySets(TKelvoWirelessInputUnit* Unit);
  void LoadKeyMask(TKelvoWirelessInputUnit* Unit);
  void LoadIndicators(TKelvoWirelessInputUnit* Unit);
  // Remote Number's unit by its identity; one the network lacks is the
  // unit's missing remote of that identity.
  void LoadRemote(TKelvoWirelessInputUnit* Unit, int Number);
  // Refuses, as the format error, scene keys the dialog's save would refuse.
  void CheckSceneKeys(TKelvoWirelessInputUnit* Unit);
  void LoadEvent(TKeyEvent* Event, int32_t Command, int32_t Parameter1, int32_t Parameter2);
  TKelvoGroup* EnableControlGroup(int32_t Address);
  // Saving: each step writes its parameters and, in a changes-only save,
  // marks those the user's edits touch.
  void SaveUnitSettings(TKelvoWirelessInputUnit* Unit);
  void SaveIndicators(TKelvoWirelessInputUnit* Unit);
  void SaveChannels(TKelvoWirelessInputUnit* Unit);
  void SaveBlocks(TKelvoWirelessInputUnit* Unit);
  void SaveKeys(TKelvoWirelessInputUnit* Unit);
  void SaveKeySets(TKelvoWirelessInputUnit* Unit);
  void SaveKeyMask(TKelvoWirelessInputUnit* Unit);
  void SaveScenes(TKelvoWirelessInputUnit* Unit);
  std::vector<TQVAAttribute*> SceneParameters();
  // The scene parameters as the model holds them; false when the scenes do
  // not fit the unit's scene memory.
  bool WriteScenes(TKelvoWirelessInputUnit* Unit);
  void SaveRemote(TKelvoWirelessInputUnit* Unit, int Number);
  // Every parameter of the input unit but the scenes from the model, as a
  // save writes them (marking those the user's edits touch in a
  // changes-only save); the radio parameters are the base's.
  void WriteModel(TKelvoWirelessInputUnit* Unit);
  // At a save, after the rest: what no control changes in the unit's state
  // goes back as read.
  void KeepWhatNoControlChanges(TKelvoWirelessInputUnit* Unit);
  // The parameters WriteModel writes, and those the model never writes, each
  // kept as read where the user left it: all but the scenes, which keep
  // their own, and the checksum.
  std::vector<TQVAAttribute*> ModelParameters();
  // Sets the parameter's edited flag in a changes-only save.
  void Mark(TQVAAttribute* Parameter, bool Send);
  bool FChangesOnly = false;
  TLevel* LevelOf(TKelvoGroup* Group, int32_t Address);
};
