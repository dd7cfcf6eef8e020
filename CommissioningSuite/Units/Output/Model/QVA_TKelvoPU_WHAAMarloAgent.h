// The agent of the audio amplifier: its zone, levels, remote codes and
// alternate control to and from the unit's programming parameters; the live
// reads of the zone the unit serves and of its second firmware; the
// master/slave flag and the zone settings read or written on their own; the
// live level changes, sent as ramps on the amplifier's groups of application
// 205; and the hardware reset.
#pragma once

#include <array>
#include <vector>
#include <cstdint>

#include "QVA_MarloAttributes.h"
#include "QVA_TKelvoHIFMarloAgent.h"
#include "QVA_TPU_WHAA.h"

class TKelvoPU_WHAAMarloAgent : public TKelvoHIF2MarloAgent {
  QVA_CLASS(TKelvoPU_WHAAMarloAgent, TKelvoHIF2MarloAgent)
public:
  TKelvoPU_WHAAMarloAgent();

  void AgentLoad(const TVerbs& Verbs) override;
  using TKelvoHIF2MarloAgent::AgentLoad;
  void AgentSave(const TVerbs& Verbs) override;
  using TKelvoHIF2MarloAgent::AgentSave;
  // Refuses alternate control that names one group twice, as the dialog
  // refuses to save it.
  void CheckServerValues() override;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;
  TPU_WHAA* GetKelvoUnit();

  void LoadActiveZoneNumber();
  void LoadZone();
  void LoadMRAFirmwareVersion();
  void LoadMasterSlaveFlag();
  void LoadPnPAndZone();
  void SaveUsePnPParameter();
  // "ramp <net>/205/<Group> <Level> 0s force".
  void CommandRamp(int32_t Group, int32_t Level);
  void ResetAmplifierUnit();
  TKELVOApplication* GetAlternateApplicationObject();

  TMarloAttribute* ZoneNumber;
  TBooleanMarloAttribute* AudioSyncEnable;
  TBooleanMarloAttribute* LabelSyncEnable;
  TMarloAttribute* UsePnP;
  TMarloAttribute* MasterSlave;
  TMarloAttribute* LEDControl;
  TMarloAttribute* Volume;
  TMarloAttribute* Balance;
  TMarloAttribute* Bass;
  TMarloAttribute* Treble;
  TMarloAttribute* MuteLevel;
  TMarloAttribute* PUPMute;
  TBooleanMarloAttribute* HighPriority;
  TBooleanMarloAttribute* SpeakersOn;
  TMarloAttribute* IRKeyCodes;
  TMarloAttribute* IRManufacturerCode;
  TMarloAttribute* AlternateApplication;
  std::array<TMarloAttribute*, TPU_WHAA::AlternateGroupCount> AlternateGroups{};

private:
  // The amplifier's own parameters but its flags, and the model's values
  // put into them.
  std::vector<TQVAAttribute*> AmplifierParameters();
  void WriteAmplifierParameters();
  // Opens a network-side session for Body unless the unit has one open.
  void InOwnSession(const std::function<void()>& Body);
  // "get <unit> <Parameter>", 5000 ms.
  std::string GetLive(const std::string& Parameter);
};

// Registers the amplifier's types, its agent and its messages; later calls do nothing.
void RegisterPU_WHAAModel();
