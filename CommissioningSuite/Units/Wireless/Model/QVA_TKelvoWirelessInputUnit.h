// The wireless key input unit: 16 keys sending on one of the unit's two
// applications, 16 input blocks, key sets, output channels, scenes, two
// remote controls with their key maps and the unit-wide settings (learning,
// key timings, key masks, indicator levels). Each concrete model only
// states its counts, its subset of key functions and its key-set offsets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QVA_ParametersAsRead.h"
#include "QVA_TKelvoRemoteControl.h"
#include "QVA_TKelvoWirelessUnit.h"
#include "QVA_TOrvinScene.h"
#include "QVA_TWirelessInputKey.h"

class TKELVOApplication;
class TKELVOReferenceApplicationManager;
class TKELVOReferenceLevelManager;
class TKelvoGroup;
class TLevel;

enum TExtraLongPressSecSetting : uint8_t {
  es5Seconds = 0,
  es6Seconds,
  es7Seconds,
  es8Seconds,
  es9Seconds,
  es10Seconds
};
PTypeInfo ExtraLongPressSecSettingTypeInfo();
// The six texts "5 seconds" ... "10 seconds"; only the first call counts.
void RegisterExtraLongPressSecEnumerations();

// A key timing of 0 to 1008 ms in steps of 16 ms.
class TKelvoMSecAttribute : public TEnumeratedTypeAttribute {
  QVA_CLASS(TKelvoMSecAttribute, TEnumeratedTypeAttribute)
public:
  TKelvoMSecAttribute(TAttributeManager* AManager, const std::string& AName);
};

// The extra long press of 5 to 10 seconds; the unit counts it in ticks of
// 1/61 s.
class TExtraLongPressSecAttribute : public TEnumeratedTypeAttribute {
  QVA_CLASS(TExtraLongPressSecAttribute, TEnumeratedTypeAttribute)
public:
  TExtraLongPressSecAttribute(TAttributeManager* AManager, const std::string& AName);
  int32_t GetUnitInternalIntegerValue();
  // Held to the six settings.
  void SetUnitInternalIntegerValue(int32_t Value);
};

inline constexpr int WirelessKeyMapSize = 16;
inline constexpr int WirelessInputKeyCount = 16;
inline constexpr int WirelessInputBlockCount = 16;

class TKelvoWirelessInputUnit : public TKelvoWirelessUnit {
  QVA_CLASS(TKelvoWirelessInputUnit, TKelvoWirelessUnit)
public:
  explicit TKelvoWirelessInputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoWirelessInputUnit() override;

  // Sizes keys, blocks, channels and key sets for the model and offers the
  // network's applications. The agent runs it after every load.
  void Init();
  void LoadApplications();
  TKELVOApplication* GetChannelApplication(bool Secondary);
  // A secondary application other than the unused one: without it keys and
  // channels can only be on the primary application.
  bool GetSecondaryApplicationSet();

  void ApplicationChanged() override;
  void Application2Changed() override;
  bool GetSupportsSecondaryApp() override { return true; }
  void DescribeGroupDependency(TKelvoGroup* /*Group*/, std::string& Text) override { Text.clear(); }
  bool IsUnitDependentOnGroup(TKelvoGroup* Group) override;

  // What a model states of itself; the base has none of anything.
  virtual int GetKeyCount() { return 0; }
  virtual int GetBlockCount() { return 0; }
  virtual int GetIndicatorCount() { return GetKeyCount(); }
  virtual int GetChannelCount() { return 0; }
  virtual int GetKeySetCount() { return 0; }
  virtual bool GetAllowKeySets() { return true; }
  virtual std::string MacroFunctionSubsetName() { return "AQT"; }
  // The key set whose first key is at Offset; nullptr for any other offset.
  virtual TWirelessKeySet* KeySetByOffset(int32_t Offset);
  // The key offset of a key set of this unit; 0 for one it does not have.
  virtual int32_t OffsetByKeySet(TWirelessKeySet* KeySet);

  // Scalar settings.
  int32_t GetInstalledKeys() { return InstalledKeys->AsInteger(); }
  void SetInstalledKeys(int32_t Value) { InstalledKeys->SetAsInteger(Value); }
  int32_t GetInstalledChannels() { return InstalledChannels->AsInteger(); }
  void SetInstalledChannels(int32_t Value) { InstalledChannels->SetAsInteger(Value); }
  int32_t GetFeatureSet() { return FeatureSet->AsInteger(); }
  void SetFeatureSet(int32_t Value) { FeatureSet->SetAsInteger(Value); }
  int32_t GetInstallSWNumber() { return InstallSWNumber->AsInteger(); }
  void SetInstallSWNumber(int32_t Value) { InstallSWNumber->SetAsInteger(Value); }
  bool GetKeyMaskAllowed() { return KeyMaskAllowed->AsBoolean(); }
  void SetKeyMaskAllowed(bool Value) { KeyMaskAllowed->SetAsBoolean(Value); }
  bool GetKeyMaskSave() { return KeyMaskSave->AsBoolean(); }
  void SetKeyMaskSave(bool Value) { KeyMaskSave->SetAsBoolean(Value); }
  bool GetOutputLevelSave() { return OutputLevelSave->AsBoolean(); }
  void SetOutputLevelSave(bool Value) { OutputLevelSave->SetAsBoolean(Value); }
  bool GetOutputLevelRestore() { return OutputLevelRestore->AsBoolean(); }
  void SetOutputLevelRestore(bool Value) { OutputLevelRestore->SetAsBoolean(Value); }
  bool GetEnableKeySets() { return EnableKeySets->AsBoolean(); }
  void SetEnableKeySets(bool Value) { EnableKeySets->SetAsBoolean(Value); }
  // Masks 1 to 4.
  void SetKeyEnableMask(int Number, int32_t Value);
  TKelvoGroup* GetKeySetControlGroup();
  void SetKeySetControlGroup(TKelvoGroup* Value);
  TWirelessKeySet* GetSelectedKeySet();
  // Marks the unit as selecting while it sets the reference, so the keys
  // page can tell its own change from the user's.
  void SetSelectedKeySet(TWirelessKeySet* Value);
  bool GetSelectingKeySet() const { return FSelectingKeySet; }
  TOrvinSceneDirector* GetSceneDirector();
  TLevel* GetPlaceholderLevel() const { return FPlaceholderLevel; }

  // "<Unused>" first, then every level of the key-set control group but 0.
  void ReloadKeySetControlGroupLevels();
  // The key's index in the first key set holding it; -1 for none.
  int IndexOfKeyInAnyKeySet(TWirelessInputKey* Key);
  bool BlockHasAssociatedKeys(TWirelessInputBlock* Block);
  // Gives Key exactly one block after its group or application changed: its
  // own block when free or already on its group, else a block already on
  // that group, else the first free block; none when every block is in use.
  void AssignDefaultSingleBlock(TWirelessInputKey* Key);
  // Reads the unit's current key-set offset into CurrentKeySetOffset.
  void LoadActiveKeySetFromNetwork();

  // Remotes.
  TKelvoRemoteControl* GetRemote(int Number);
  void SetRemote(int Number, TKelvoRemoteControl* Value);
  TKelvoRemoteControl* GetRemote1() { return GetRemote(1); }
  TKelvoRemoteControl* GetRemote2() { return GetRemote(2); }
  void SetRemote1(TKelvoRemoteControl* Value) { SetRemote(1, Value); }
  void SetRemote2(TKelvoRemoteControl* Value) { SetRemote(2, Value); }
  // Entry Index (0-15) of remote Number's key map.
  TObjectReferenceAttribute* Get_RemoteKeyMap(int Number, int Index);
  TWirelessInputKey* GetRemoteKeyMap(int Number, int Index);
  void SetRemoteKeyMap(int Number, int Index, TWirelessInputKey* Key);
  TWirelessInputKey* GetRemote1KeyMap(int Index) { return GetRemoteKeyMap(1, Index); }
  TWirelessInputKey* GetRemote2KeyMap(int Index) { return GetRemoteKeyMap(2, Index); }
  void SetRemote1KeyMap(int Index, TWirelessInputKey* Key) { SetRemoteKeyMap(1, Index, Key); }
  void SetRemote2KeyMap(int Index, TWirelessInputKey* Key) { SetRemoteKeyMap(2, Index, Key); }
  TObjectReferenceAttribute* Get_Remote1KeyMap(int Index) { return Get_RemoteKeyMap(1, Index); }
  TObjectReferenceAttribute* Get_Remote2KeyMap(int Index) { return Get_RemoteKeyMap(2, Index); }
  // Lists the network's remotes in "Remotes".
  void PopulateRemotesCollection();
  // The lowest address from 100 to 255 no unit of the network has; 0 for none.
  int32_t GetFirstUnusedAddressAfter100();
  // A new remote unit in the project database, saved; nullptr when the
  // remote's type is missing from the factory or the catalogue.
  TKelvoRemoteControl* CreateWirelessRemoteUnit();
  // The remote of identity Serial the project lacks, as a load finds it:
  // held by this unit in memory, the same one for the same serial; nothing
  // stored. nullptr when the remote's type is missing from the factory.
  TKelvoRemoteControl* MissingRemote(const std::string& Serial);
  // A new remote of the project database with the serial of Missing, saved;
  // nullptr as CreateWirelessRemoteUnit. The unit still names Missing.
  TKelvoRemoteControl* MakeRemoteInProject(TKelvoRemoteControl* Missing);

  // What the unit's scene keys lack, as both the dialog's save and a load
  // refuse it, the problem's text (the key counted from 1) or empty: the
  // first scene key without a scene; the first whose scene lacks its
  // trigger control group or action selector. Key, when given, is set to
  // the key's index.
  std::string SceneKeyWithoutScene(int* Key = nullptr);
  std::string SceneKeyWithoutSceneGroups(int* Key = nullptr);

  // Set by the agent: the unit reports another key count than the model's,
  // or another channel count than the unit's channels.
  bool InstalledKeysMismatch = false;
  bool InstalledChannelsMismatch = false;
  // The unit's key-set offset as the agent last read it; the agent writes it back.
  int32_t CurrentKeySetOffset = 0;
  // Set by the agent: the offset names none of the unit's key sets, so the
  // first one is selected.
  bool CurrentKeySetOffsetUnknown = false;
  // The scene parameters as the last load read them: scenes the user leaves
  // alone go back byte for byte, whatever layout the unit's memory had.
  TParametersAsRead ScenesAsRead;
  // The other programming parameters as the last load read them: what the
  // user leaves alone goes back as the unit held it.
  TParametersAsRead ParametersAsRead;
  std::function<void(TObject* Sender)> OnLearnedFlagChanged;
  std::function<void(TObject* Sender)> OnApplicationChanged;
  std::function<void(TObject* Sender)> OnApplication2Changed;

  TKELVOReferenceApplicationManager* Applications1;
  TKELVOReferenceApplicationManager* Applications2;
  TIntegerAttribute* Manufacturer;
  TStringAttribute* ModelName;
  TIntegerAttribute* InstalledKeys;
  TIntegerAttribute* InstalledChannels;
  TIntegerAttribute* ChannelRelayDelay;
  TBooleanAttribute* AllowFactoryClear;
  TIntegerAttribute* FeatureSet;
  TIntegerAttribute* KeyControlModifier;
  TIntegerAttribute* TemperatureThreshold;
  TBooleanAttribute* LearnAllowed;
  TBooleanAttribute* LearnMasterMode;
  TBooleanAttribute* LearnNetworkAllowed;
  TBooleanAttribute* LearnedFlag;
  TIntegerAttribute* DefaultDNCYCTimer;
  TIntegerAttribute* StatusRequestInterval;
  TStringAttribute* Password;
  TKelvoMSecAttribute* KeyDebounceDuration;
  TKelvoMSecAttribute* KeyDoubleClickDuration;
  TKelvoMSecAttribute* KeyLongPressDuration;
  TExtraLongPressSecAttribute* KeyExtraLongPressDuration;
  TBooleanAttribute* OutputLevelSave;
  TBooleanAttribute* OutputLevelRestore;
  TBooleanAttribute* KeyMaskAllowed;
  TBooleanAttribute* KeyMaskSave;
  std::array<TIntegerAttribute*, 4> KeyEnableMask;
  TObjectReferenceAttribute* KeyMaskControlGroup;
  std::array<TObjectReferenceAttribute*, 4> KeyMaskControlLevel;
  TObjectReferenceAttribute* KeySetControlGroup;
  TObjectReferenceAttribute* SelectedKeySet;
  TObjectReferenceAttribute* KeySetOnPowerUp;
  TBooleanAttribute* EnableKeySets;
  TBooleanAttribute* RestoreKeySetOnPowerup;
  TObjectReferenceAttribute* IndicatorActivityGroup;
  TIntegerAttribute* IndicatorActivityLevel;
  TIntegerAttribute* IndicatorActivityTimeout;
  TObjectReferenceAttribute* IndicatorBackgroundGroup;
  TIntegerAttribute* IndicatorBackgroundLevel;
  TObjectReferenceAttribute* IndicatorNightlightGroup;
  TIntegerAttribute* IndicatorNightlightLevel;
  TIntegerAttribute* InstallSWNumber;
  TWirelessChannelCollection* Channels;
  TWirelessInputKeyCollection* InputKeys;
  TWirelessInputBlockCollection* InputBlocks;
  TWirelessKeySetCollection* KeySets;
  TObjectAttribute* SceneDirector;
  TOrvinMacrosCollection* Macros;
  TKELVOReferenceLevelManager* KeySetControlGroupLevelsNoZero;
  TObjectReferenceAttribute* Remote1;
  TObjectReferenceAttribute* Remote2;
  TKelvoRemoteControlCollection* Remotes;

protected:
  void CreateComplete() override;

private:
  void OnLearnAllowedChange();
  void OnLearnMasterModeChange();
  void OnLearnNetworkAllowedChange();
  bool KeyUsesBlock(TWirelessInputBlock* Block);

  // Remote n's entries at [n - 1][index], made index by index, remote 1 first.
  std::array<std::array<TObjectReferenceAttribute*, WirelessKeyMapSize>, 2> FRemoteKeyMaps{};
  TLevel* FPlaceholderLevel = nullptr;
  // The missing remotes loads found, owned.
  std::vector<TKelvoRemoteControl*> FMissingRemotes;
  bool FSelectingKeySet = false;
};
