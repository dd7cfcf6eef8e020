// The agents of the DMX dimmer: they carry its model to and from the unit's
// programming parameters. Channels travel in per-channel lists, bit arrays
// and "$hh" four-bit arrays; each scene in one "PresetRec" record. A load or
// save on the physical unit runs with the event connection closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_MarloAttributes.h"
#include "QVA_TKelvoUnitMarloAgent.h"

class TFDRPR12;
class TFDRPR12L1;
class THaldenScene;
class TLevel;

inline constexpr const char* BitArrayLengthText = "Bit array is not 16 bits long";

class TFDRPR12MarloAgent : public TKelvoUnitMarloAgent {
  QVA_CLASS(TFDRPR12MarloAgent, TKelvoUnitMarloAgent)
public:
  static constexpr int SceneRecords = 33;

  TFDRPR12MarloAgent();

  void AgentSave(const TVerbs& Verbs) override;
  using TKelvoUnitMarloAgent::AgentSave;
  void AgentLoad(const TVerbs& Verbs) override;
  using TKelvoUnitMarloAgent::AgentLoad;
  void BeforeSaveProgrammingInformation() override;
  void AfterLoadProgrammingInformation() override;
  int32_t GetProgrammingTimeout() override { return 30; }

  TKELVOUnit* KelvoUnit() { return GetKelvoUnit(); }
  TFDRPR12* FDRPR12();

  // Bit Bit of a sixteen-bit array parameter; a text that is not sixteen
  // "0"/"1" digits fails the load with EMarloUnitParameterFormatError.
  bool GetBitArrayElementValue(TQVAAttribute* Parameter, int Bit);
  bool GetBitKelvoDisable(int Bit) { return GetBitArrayElementValue(KelvoDisable, Bit); }
  bool GetBitDMXKelvoSwitchOverAction(int Bit) {
    return GetBitArrayElementValue(DMXKelvoSwitchOverActionAndRestoreMode, Bit);
  }
  // A scene's on or off word: its high byte, a blank, its low byte.
  std::string PresetChannelBitsToStr(THaldenScene* Scene, bool Off);
  std::string PresetOnChannelBitsToStr(THaldenScene* Scene) { return PresetChannelBitsToStr(Scene, false); }
  std::string PresetOffChannelBitsToStr(THaldenScene* Scene) { return PresetChannelBitsToStr(Scene, true); }
  // Existing groups only: none when the address has no group.
  // Create: a group the project lacks is made in memory (stored by nothing).
  TKelvoGroup* FindTriggerControlGroupBySimpleAddress(int32_t Address, bool Create = false);
  TLevel* FindTriggerControlGroupLevelBySimpleAddress(TKelvoGroup* Group, int32_t Address);
  // Falls back to the application's group 255 where it exists.
  TKelvoGroup* FindEnableControlGroupBySimpleAddress(int32_t Address);
  std::string GetSafeRecallGroupAsString(THaldenScene* Scene);
  std::string GetSafeRecallLevelAsString(THaldenScene* Scene);

  TBooleanMarloAttribute* CheckSum;
  TBooleanMarloAttribute* Burden;
  TBooleanMarloAttribute* LocalToggleEnable;
  TBooleanMarloAttribute* NetworkPriority;
  TBooleanMarloAttribute* ClockGenEnable;
  TMarloAttribute* AreaGroupAddress;
  TBooleanMarloAttribute* LearnMode;
  TBooleanMarloAttribute* LearnAnyApplication;
  TBooleanMarloAttribute* LearnedFlag;
  // The lists are plain texts: a word that is no number, or no byte, fails
  // the load before the model changes.
  TMarloAttribute* LightLevelOnPowerUp;
  TMarloAttribute* GroupAddress;
  TMarloAttribute* DMXKelvoSwitchAddress;
  TMarloAttribute* KelvoDisableGroupAddress;
  TMarloAttribute* DMXPatchInfo;
  TMarloAttribute* KelvoDisable;
  TMarloAttribute* ChannelMinLevel;
  TMarloAttribute* ChannelMaxLevel;
  TMarloAttribute* MaxChannelVoltage;
  TMarloAttribute* ChannelDimmerCurve;
  TMarloAttribute* DMXKelvoSwitchOverActionAndRestoreMode;
  TMarloAttribute* DMXKelvoSwitchOverFadeTime;
  TMarloAttribute* KelvoDMXSwitchOverFadeTime;
  // "PresetRec00" (the control-failure scene) to "PresetRec32".
  std::vector<TMarloAttribute*> PresetRec;

  // Every text the load reads, checked before the model changes.
  void CheckServerValues() override;

protected:
  // The model's values put into every parameter the save writes.
  virtual void WriteDimmerParameters();
  // The unit's own parameters, flags among them.
  virtual std::vector<TQVAAttribute*> DimmerParameters();
  // Once the model holds what was read: what the save gives back unedited.
  void RememberParametersAsRead();

private:
  void LoadScene(THaldenScene* Scene, const std::vector<int32_t>& Items);
  std::string SceneRecord(THaldenScene* Scene);
  // The communicator whose event connection a load or save with these
  // verbs closes; none when it stays as it is.
  TMarloCommunicator* EventConnectionToClose(const TVerbs& Verbs);
};

class TFDRPR12L1MarloAgent : public TFDRPR12MarloAgent {
  QVA_CLASS(TFDRPR12L1MarloAgent, TFDRPR12MarloAgent)
public:
  TFDRPR12L1MarloAgent();

  void CheckServerValues() override;
  void AfterLoadProgrammingInformation() override;
  TFDRPR12L1* FDRPR12L1();

  TMarloAttribute* LogicGroupAddress;
  TMarloAttribute* LogicAttributes;

protected:
  void WriteDimmerParameters() override;
  std::vector<TQVAAttribute*> DimmerParameters() override;
};

// Sixteen bits as the unit keeps them: "0"/"1" digits each followed by a
// blank, bits 8 to 15 first, then bits 0 to 7.
std::string SixteenBitArrayText(const std::vector<bool>& Bits);

// Registers "FDRPR12" (TFDRPR12 up to firmware 1.9.02, TFDRPR12L1 from
// 1.9.03 on) and the agents of both. Later calls do nothing.
void RegisterDMXDimmerModel();
