// The agents of the DIN-rail output units: they turn the unit's programming
// parameters into the model's channels and logic groups and back. Channels
// travel in per-channel lists; "GroupAddress" and "LightLevel" have sixteen
// slots, twelve for channels and four for the logic groups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "QVA_MarloAttributes.h"
#include "QVA_TKelvoUnitMarloAgent.h"

class TKelvoDimmerUnit;
class TDimmerChannel;
class TFDRDUX;

class TDinRailOutputMarloAgent : public TKelvoUnitMarloAgent {
  QVA_CLASS(TDinRailOutputMarloAgent, TKelvoUnitMarloAgent)
public:
  TDinRailOutputMarloAgent();

  void BeforeSaveProgrammingInformation() override;
  void AfterLoadProgrammingInformation() override;
  // A channel in the logic of a logic group on group <Unused>, which OK
  // would refuse, fails the load.
  void CheckServerValues() override;
  int32_t GetProgrammingTimeout() override { return 100; }
  TKelvoDimmerUnit* GetDinRailOutputUnit();

  TBooleanMarloAttribute* CheckSum;
  TBooleanMarloAttribute* Burden;
  TBooleanMarloAttribute* LocalToggleEnable;
  TBooleanMarloAttribute* ClockGenEnable;
  TBooleanMarloAttribute* LearnMode;
  TBooleanMarloAttribute* LearnAnyApplication;
  TBooleanMarloAttribute* LearnedFlag;
  TMarloAttribute* AreaGroupAddress;
  TMarloAttribute* InterLockingChannel;
  TIntArrayMarloAttribute* RestrikeChannel;
  TIntArrayMarloAttribute* PowerUpDelay;
  TMarloAttribute* RestrikeDelay;
  TBooleanMarloAttribute* NetworkPriority;
  TIntArrayMarloAttribute* LightLevel;
  TIntArrayMarloAttribute* LogicGA13Associations;
  TIntArrayMarloAttribute* LogicGA14Associations;
  TIntArrayMarloAttribute* LogicGA15Associations;
  TIntArrayMarloAttribute* LogicGA16Associations;
  TIntArrayMarloAttribute* LogicFunction;
  TIntArrayMarloAttribute* GroupAddress;
  TIntArrayMarloAttribute* MinDimmingLevel;
  TIntArrayMarloAttribute* MaxDimmingLevel;
  TIntArrayMarloAttribute* LevelStoreEnable;
  TIntArrayMarloAttribute* LogicLevelStoreEnable;

protected:
  // The per-channel lists as read from the unit.
  struct TChannelLists {
    std::vector<int32_t> LightLevel, LevelStoreEnable, Associations[4], LogicFunction, RestrikeChannel, GroupAddress,
        MinDimmingLevel, PowerUpDelay, MaxDimmingLevel;
  };
  TChannelLists ReadChannelLists();
  // The channels a load reads, and where channel Channel stands in the
  // per-channel lists.
  virtual int LoadedChannels();
  virtual size_t ChannelPosition(int Channel) { return static_cast<size_t>(Channel); }
  // The group of that address in the unit's application, created when missing.
  TKelvoGroup* UnitGroup(int32_t Address);
  // Reads Channel from position Position of the per-channel lists.
  void LoadChannel(TDimmerChannel* Channel, const TChannelLists& Lists, size_t Position);
  // Appends the channel's values to the per-channel lists.
  void AppendChannel(TDimmerChannel* Channel, bool WithMaxDimmingLevel);
  // Appends an empty slot: 255 to "GroupAddress", 0 to the other lists.
  void AppendEmptySlot(bool WithMaxDimmingLevel);
  // Empties the per-channel lists and the two sixteen-slot ones.
  void EmptyChannelLists(bool WithMaxDimmingLevel);
  // The logic groups' slots of "GroupAddress" and "LightLevel", and with
  // WithStore their "LogicLevelStoreEnable".
  void AppendLogicGroups(bool WithStore);
  // The model's values put into every parameter the unit's save writes.
  virtual void WriteOutputParameters();
  // Every parameter the unit's save writes.
  virtual std::vector<TQVAAttribute*> OutputParameters();
  // At the end of a load, once the model holds what was read.
  void RememberParametersAsRead();
};

class TFDRDNUXMarloAgent : public TDinRailOutputMarloAgent {
  QVA_CLASS(TFDRDNUXMarloAgent, TDinRailOutputMarloAgent)
public:
  TFDRDNUXMarloAgent();

  void BeforeSaveProgrammingInformation() override;
  void AfterLoadProgrammingInformation() override;
  // Every value the load reads, checked before the model changes.
  void CheckServerValues() override;
  TFDRDUX* GetFDRDUXUnit();

  TMarloAttribute* ErrorMode;
  TMarloAttribute* ErrorRefreshTime;
  TMarloAttribute* EnableErrorGroup;
  TMarloAttribute* TriggerErrorGroup;
  TMarloAttribute* TriggerErrorAcSel;
  TMarloAttribute* TriggerErrorClearAcSel;
  TIntArrayMarloAttribute* DimmingCurveBit1;
  TIntArrayMarloAttribute* DimmingCurveBit2;

protected:
  void WriteOutputParameters() override;
  std::vector<TQVAAttribute*> OutputParameters() override;
  int LoadedChannels() override;

private:
  // The unit's own values as the load reads them; a value the model cannot
  // take fails with EMarloUnitParameterFormatError.
  struct TUniversalValues {
    int32_t Installed, KickstartTime, ErrorMode, Refresh, EnableGroup, TriggerGroup, AcSel, ClearAcSel;
    std::vector<int32_t> Bit1, Bit2, MaxLevels, Kickstart;
  };
  TUniversalValues ReadUniversalValues();
  // The curve the channel's two bits name: (0, 0) and (1, 0) lighting,
  // (0, 1) fan control, (1, 1) none.
  static int32_t ChannelCurve(const TUniversalValues& Values, size_t Channel);
};
