// The two model classes every key input unit derives from: the blocks with
// the unit-wide press timing, level store and ramp rates; and the keys, the
// indicator brightness settings, the infrared bank, the capability questions
// dialogs and agents ask, and the cascade that keeps keys, blocks and the
// indicator brightness group consistent when the unit's applications change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TInputBlock.h"
#include "QVA_TInputKey.h"
#include "QVA_TKelvoInputUnit.h"

enum TKelvoInfraredBank : uint8_t { irNone, irBankA, irBankB, irBankC };
PTypeInfo KelvoInfraredBankTypeInfo();

enum TIndicatorBrightnessSource : uint8_t { ibsAsLevel, ibsExtraBlock, ibsFirstBlock };
PTypeInfo IndicatorBrightnessSourceTypeInfo();

// Ordinal n stands for n x 10 %.
enum TIndicatorBrightnessLevel : uint8_t {
  ibl_0Percent, ibl_10Percent, ibl_20Percent, ibl_30Percent, ibl_40Percent, ibl_50Percent,
  ibl_60Percent, ibl_70Percent, ibl_80Percent, ibl_90Percent, ibl_100Percent
};
PTypeInfo IndicatorBrightnessLevelTypeInfo();

// 1, 2 and 3 are banks A to C; anything else is no bank.
TKelvoInfraredBank IntegerToInfraredBank(int32_t Value);
// Raises "Invalid TKelvoInfraredBank value" outside the four banks.
int32_t InfraredBankToInteger(TKelvoInfraredBank Bank);

// Bus level of a brightness; never below 4, the dimmest level an indicator shows.
int32_t IndicatorBrightnessLevelToLevel(TIndicatorBrightnessLevel Level);
TIndicatorBrightnessLevel LevelToIndicatorBrightnessLevel(int32_t Level);
// The 4-bit brightness form some ranges store.
TIndicatorBrightnessLevel HalfByteToIndicatorBrightnessLevel(int32_t HalfByte);
int32_t IndicatorBrightnessLevelToHalfByte(TIndicatorBrightnessLevel Level);

class TCustomKeyInputUnit : public TKelvoInputUnit {
  QVA_CLASS(TCustomKeyInputUnit, TKelvoInputUnit)
public:
  explicit TCustomKeyInputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TCustomKeyInputUnit() override;

  bool GetEEPROMLevelStore() { return EEPROMLevelStore->AsBoolean(); }
  void SetEEPROMLevelStore(bool Value) { EEPROMLevelStore->SetAsBoolean(Value); }
  void SetRampRate1(TKelvoRampRate Value) { RampRate1->SetAsInteger(Value); }
  void SetRampRate2(TKelvoRampRate Value) { RampRate2->SetAsInteger(Value); }

  // -1: not defined; every concrete model answers its count.
  virtual int MaximumBlockCount() { return -1; }

  void AfterLoad() override;

  TInputBlockCollection* Blocks;
  TEnumeratedTypeAttribute* DebounceTime;
  TEnumeratedTypeAttribute* LongPressTime;
  TBooleanAttribute* EEPROMLevelStore;
  TEnumeratedTypeAttribute* RampRate1;
  TEnumeratedTypeAttribute* RampRate2;
  // Each ramp rate as the unit holds it when that is a number the ramp-rate
  // table does not name (255, 101): written back while the rate is the one
  // loaded from it, until the user chooses a rate; -1 otherwise.
  int32_t RampRateAsRead[2] = {-1, -1};

protected:
  void CreateComplete() override;
  void SizeBlocks();
};

class TCoreKeyInputUnit : public TCustomKeyInputUnit {
  QVA_CLASS(TCoreKeyInputUnit, TCustomKeyInputUnit)
public:
  explicit TCoreKeyInputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TCoreKeyInputUnit() override;

  // Hooks and capability questions; the concrete models answer for themselves.
  virtual void InputKeysChanged() {}
  virtual void InputKeyBlocksChanged(TInputKey* /*Key*/) {}
  virtual void InputBlockGroupChanged(TInputBlock* Block);
  virtual int MaximumKeyCount() { return -1; }
  virtual int MaximumIndicatorCount() { return MaximumKeyCount(); }
  virtual bool EEPROMLevelPropertiesEnabled() { return true; }
  virtual bool EEPROMLevelStorePropertiesEnabled() { return true; }
  virtual bool InfraredBankPropertyEnabled() { return false; }
  virtual bool IndicatorBrightnessPropertyEnabled() { return true; }
  virtual bool IndicatorFunctionPropertyEnabled() { return true; }
  virtual bool IndicatorAllocationPropertyEnabled() { return true; }
  virtual bool IndicatorAllocationPropertySlaved() { return false; }
  virtual bool GroupAddressBroadcastPropertyEnabled() { return false; }
  virtual bool ExtensionViraPropertyEnabled() { return false; }
  virtual bool ExtensionQMXPropertyEnabled() { return false; }
  virtual std::string MacroFunctionSubsetName() { return "PAD"; }
  // The shortest debounce setting the unit's global page offers (an ordinal
  // of "DebounceTime").
  virtual int DebounceTimeMinimum() { return 0; }
  virtual void RefreshMacroFunctionOverrides() {}
  virtual void RefreshKeyBlockOverrides() {}

  // From firmware "1.2.63" on.
  bool LearnModePropertiesEnabled() override;
  // The unit's firmware is Version or later, compared part by part (1.2.9
  // is older than 1.2.63): every firmware threshold of the key and sensor
  // units asks this.
  bool FirmwareVersionAtLeast(const std::string& Version);
  // The addresses 0 to 3.
  bool IsInteractionGroup(int Address) override;
  void ApplicationChanged() override;
  void Application2Changed() override;
  void AfterLoad() override;

  TKelvoInfraredBank GetInfraredBank();
  void SetInfraredBank(TKelvoInfraredBank Value);
  TIndicatorBrightnessSource GetIndicatorBrightnessSource() {
    return static_cast<TIndicatorBrightnessSource>(IndicatorBrightnessSource->AsInteger());
  }
  void SetIndicatorBrightnessSource(TIndicatorBrightnessSource Value) { IndicatorBrightnessSource->SetAsInteger(Value); }
  TIndicatorBrightnessLevel GetIndicatorBrightnessLevel() {
    return static_cast<TIndicatorBrightnessLevel>(IndicatorBrightnessLevel->AsInteger());
  }
  void SetIndicatorBrightnessLevel(TIndicatorBrightnessLevel Value) { IndicatorBrightnessLevel->SetAsInteger(Value); }
  TKelvoGroup* GetIndicatorBrightnessGroup();
  void SetIndicatorBrightnessGroup(TKelvoGroup* Value);
  bool GetGroupAddressValuesBroadcast() { return GroupAddressValuesBroadcast->AsBoolean(); }
  void SetGroupAddressValuesBroadcast(bool Value) { GroupAddressValuesBroadcast->SetAsBoolean(Value); }
  int32_t GetLightLevelIndex() { return LightLevelIndex->AsInteger(); }
  void SetLightLevelIndex(int32_t Value) { LightLevelIndex->SetAsInteger(Value); }
  // The three brightness settings in the one byte the unit stores.
  uint8_t GetIndicatorBrightnessAsByte();
  void SetIndicatorBrightnessAsByte(uint8_t Value);

  // The application cascade without the liveness test, for the agent after a load.
  void ApplicationObjectRefresh();
  void Application2ObjectRefresh();
  void RefreshApplicationTypesFromApplication(bool Secondary);
  void RefreshGroupsFromApplication(bool Secondary);
  void RefreshBlockGroupsFromApplication(bool Secondary);
  void RefreshKeyPrimaryGroupsFromBlockGroups(bool Secondary);
  void RefreshPrimaryGroupsAsUnused(bool Secondary);
  void RefreshIndicatorGroupFromApplication(bool Secondary);
  void RefreshIndicatorGroupFromBlockGroups();
  void RefreshMacroFunctionsFromApplication(bool Secondary);
  void RefreshOtherApplicationFromApplication(bool Secondary);

  void InputKeyBlocksChangedExternal(TInputKey* Key) { InputKeyBlocksChanged(Key); }
  void InputBlockGroupChangedExternal(TInputBlock* Block) { InputBlockGroupChanged(Block); }
  // The target takes the pair of the source's template with a copy of its blocks.
  bool PairKeys(TInputKey* Source, TInputKey* Target);
  bool GetKeyPairOffer(int32_t SourceNumber, int32_t TargetNumber, std::string& SourceFunction,
                       std::string& PairFunction) override;
  void PairKeyNumbers(int32_t SourceNumber, int32_t TargetNumber) override;
  void RefreshKeyPairs() {}

  TInputKeyCollection* InputKeys;
  // Reserved for key pairing; always none.
  TObject* KeyPairManager = nullptr;
  TEnumeratedTypeAttribute* InfraredBank;
  TEnumeratedTypeAttribute* IndicatorBrightnessSource;
  TEnumeratedTypeAttribute* IndicatorBrightnessLevel;
  // Group 255 stands for none.
  TObjectReferenceAttribute* IndicatorBrightnessGroup;
  TBooleanAttribute* GroupAddressValuesBroadcast;
  TIntegerAttribute* LightLevelIndex;
  // Entries of the unit's light-level parameter as last read.
  int32_t LightLevelCount = 0;
  // What the last load read that the model has no place for, so that it is
  // written back as read: per key the allocation bits of blocks the unit
  // lacks; the light levels as read, the index they were read at (-1: not
  // read) and each block's level as loaded, so that only a level the user
  // changes changes its entry.
  std::vector<int32_t> AllocationBeyondBlocks;
  std::vector<int32_t> LightLevelsAsRead;
  std::vector<int32_t> BlockLevelsAsLoaded;
  int32_t LightIndexAsRead = -1;

protected:
  void CreateComplete() override;

private:
  void SizeKeys();
  void RunApplicationCascade(bool Secondary);
};
