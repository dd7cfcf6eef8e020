// The agent of the general input module: it declares the module's 275
// programming parameters, packs the model into them before a save and reads
// it back after a load, and reads the four ports' raw readings on request
// (the verb "UnitPUGIMGetInputSignals", outside any programming session). A
// load or save on the bus runs with the event connection closed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "QVA_MarloAttributes.h"
#include "QVA_TKelvoUnitMarloAgent.h"

class TPU_GIM;
class TPU_GIMPort;
class TPU_GIMPortElement;

inline constexpr const char* GetInputSignalsVerb = "UnitPUGIMGetInputSignals";

class TPU_GIMMarloAgent : public TKelvoUnitMarloAgent {
  QVA_CLASS(TPU_GIMMarloAgent, TKelvoUnitMarloAgent)
public:
  struct TElementParameters {
    TIntegerMarloAttribute* Threshold = nullptr;
    TIntegerMarloAttribute* GroupAddress = nullptr;
    TIntegerMarloAttribute* Action = nullptr;
    TIntegerMarloAttribute* Level = nullptr;
    TIntegerMarloAttribute* Rate = nullptr;
    TIntegerMarloAttribute* Application = nullptr;
  };
  struct TPortParameters {
    TMarloAttribute* ScaleFactorA = nullptr;
    TMarloAttribute* ScaleFactorB = nullptr;
    TMarloAttribute* DeltaT = nullptr;
    TIntegerMarloAttribute* InputType = nullptr;
    TIntegerMarloAttribute* Hysteresis = nullptr;
    TIntegerMarloAttribute* DeltaV = nullptr;
    TIntegerMarloAttribute* LibraryIndex = nullptr;
    TIntegerMarloAttribute* Units = nullptr;
    TIntegerMarloAttribute* UnitsMultiplier = nullptr;
    TIntegerMarloAttribute* Network = nullptr;
    TBooleanMarloAttribute* EnableFilter = nullptr;
    TBooleanMarloAttribute* Broadcasting = nullptr;
    TBooleanMarloAttribute* BankSwitch = nullptr;
    TBooleanMarloAttribute* SingleLoad = nullptr;
    TBooleanMarloAttribute* DirectLevel = nullptr;
    TBooleanMarloAttribute* EventMessaging = nullptr;
    TMarloAttribute* ChannelDescription = nullptr;
    std::array<TElementParameters, 8> Elements{};
    TIntArrayMarloAttribute* LibraryArray1 = nullptr;
    TIntArrayMarloAttribute* LibraryArray2 = nullptr;
  };

  TPU_GIMMarloAgent();

  TPU_GIM* PU_GIM();
  int32_t GetProgrammingTimeout() override { return 15; }

  void AgentLoad(const TVerbs& Verbs) override;
  using TKelvoUnitMarloAgent::AgentLoad;
  void AgentSave(const TVerbs& Verbs) override;
  using TKelvoUnitMarloAgent::AgentSave;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;

  // Asks the unit to sample its inputs, then reads each port's reading; a
  // port whose reading the server does not have reads -1.
  void LoadRawValues();
  // False when the server did not finish the read.
  bool CommandReadRawValues();
  // Port 1 to 4; -1 when the server has no number for it.
  int32_t CommandGetRawValue(int Port);

  // Seconds from the unit's two bytes of tenths; $FF $FF (never programmed) is 30.
  static int32_t CalcDeltaT(int32_t High, int32_t Low);
  // "$01 $2C" for 30 seconds.
  static std::string DeltaTToIntArray(int32_t Seconds);

  std::array<TPortParameters, 4> Ports{};
  TIntegerMarloAttribute* MeasurementApplicationID;
  TBooleanMarloAttribute* ClockGenEnable;
  TBooleanMarloAttribute* Burden;
  TIntegerMarloAttribute* BroadcastReloadHighByte;
  TIntegerMarloAttribute* BroadcastReloadLowByte;
  TIntegerMarloAttribute* DirectTimerReload;
  TIntegerMarloAttribute* TriggerGroupAddress;

private:
  // The module's own parameters but its flags, and the model's values put
  // into all it writes.
  std::vector<TQVAAttribute*> ModuleParameters();
  void WriteModuleParameters();
  // The communicator whose event connection a load or save with these verbs
  // closes; none when it stays as it is.
  TMarloCommunicator* EventConnectionToClose(const TVerbs& Verbs);
  void SavePort(TPU_GIMPort* Port, TPortParameters& P);
  void SaveElement(TPU_GIMPortElement* Element, TElementParameters& E);
};

// Items First to Last of a lookup-table text, separated at commas and
// blanks; an item the text does not have is "$FF". Always Last - First + 1
// items, joined with single blanks.
std::string CopyIntArray(const std::string& Text, int First, int Last);

// Registers "PU_GIM" (every firmware) with TPU_GIM, its agent and verb, the
// scaling library and the enumerations. Later calls do nothing.
void RegisterPU_GIMModel();
