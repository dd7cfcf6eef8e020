// Agents of the key input units: the core agent carries the blocks, the
// press timing, ramp rates, indicator brightness and infrared bank between
// the model and the unit's programming parameters; the key agent adds the
// keys' micro functions, the indicators and the group address broadcast of
// the plain key input models. A parameter the model lacks the capability for
// is never written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TKelvoInputUnitMarloAgent.h"

class TCoreKeyInputMarloAgent : public TKelvoInputUnitMarloAgent {
  QVA_CLASS(TCoreKeyInputMarloAgent, TKelvoInputUnitMarloAgent)
public:
  TCoreKeyInputMarloAgent();

  TCoreKeyInputUnit* GetCoreKeyInputUnit();

  void CheckServerValues() override;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;
  int32_t GetProgrammingTimeout() override { return 9; }
  // The ranges with blocks on two applications set the blocks' flags here.
  virtual void GetBlockApplications() {}

  TMarloAttribute* GroupAddress;
  TMarloAttribute* DebounceTime;
  TMarloAttribute* IndicatorBrightness;
  TMarloAttribute* LongPressTime;
  TBooleanMarloAttribute* EEPROMLevelStore;
  TMarloAttribute* RampRate;
  TMarloAttribute* InfraRedBank;
  TMarloAttribute* JPCommand;
  TMarloAttribute* SRCommand;
  TMarloAttribute* LPCommand;
  TMarloAttribute* LRCommand;
  TIntArrayMarloAttribute* BlockAllocation;
  TIntArrayMarloAttribute* IndicatorBlockAssignment;
  TIntArrayMarloAttribute* IndicatorFunction;
  TMarloAttribute* LightIndex;
  TIntArrayMarloAttribute* LightLevel;
  TMarloAttribute* LightLevelStore1;
  TMarloAttribute* LightLevelStore2;
  TMarloAttribute* TimerHighByte;
  TMarloAttribute* TimerLowByte;
  TMarloAttribute* TimerExpiryCommand;

protected:
  // The stage's command list of a key agent.
  TMarloAttribute* CommandParameter(TKeyPressStage Stage);
  // Each key's four micro functions from the four command lists (element i
  // for key i + 1, 0 for a missing one), and back as "0x" bytes.
  void LoadKeyValues(TCoreKeyInputUnit* Unit);
  void SaveKeyValues(TCoreKeyInputUnit* Unit);
  // The model's blocks, timing, levels and key allocations into their
  // parameters, without the unit-wide ones a save adds.
  void WriteCoreKeyParameters(TCoreKeyInputUnit* Unit);
  // Every parameter the agent writes from the model: the learn flags, the
  // core's, and the keys' four command lists, indicator blocks and
  // functions, which every key agent writes. A save with no edit gives each
  // back as read.
  virtual std::vector<TQVAAttribute*> ParametersFromModel();
  // The model's values into those parameters as a save writes them, with
  // no other effect on the unit.
  virtual void WriteParametersFromModel(TCoreKeyInputUnit* Unit);
  // At the end of a load: those parameters as the unit gave them, beside
  // what the model writes for them.
  void RememberParametersAsRead(TCoreKeyInputUnit* Unit);
  // At the end of a save's writing: each the user left alone as the unit
  // gave it, lists with the entries the model has no place for, and none
  // the unit gave no text for.
  void GiveBackParametersAsRead(TCoreKeyInputUnit* Unit);

private:
  void LoadUnitSettings(TCoreKeyInputUnit* Unit);
  void LoadBlockValues(TCoreKeyInputUnit* Unit);
  void LoadKeyBlocks(TCoreKeyInputUnit* Unit);
  void SaveBlockValues(TCoreKeyInputUnit* Unit);
  std::string LightLevelText(TCoreKeyInputUnit* Unit);
};

class TKelvoKeyInputMarloAgent : public TCoreKeyInputMarloAgent {
  QVA_CLASS(TKelvoKeyInputMarloAgent, TCoreKeyInputMarloAgent)
public:
  TKelvoKeyInputMarloAgent();

  void CheckServerValues() override;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;
  int32_t GetProgrammingTimeout() override { return 9; }

  TMarloAttribute* GAVBroadcastFlag;

protected:
  std::vector<TQVAAttribute*> ParametersFromModel() override;
  void WriteParametersFromModel(TCoreKeyInputUnit* Unit) override;

private:
  void LoadIndicators(TCoreKeyInputUnit* Unit);
  // The writing of the parameters this agent adds to the core's.
  void WriteKeyParameters(TCoreKeyInputUnit* Unit);
};

// The unit's bank numbers: 0 to 2 are banks A to C, 3 is no bank. Any other
// value raises "Invalid TKelvoInfraredBank index".
TKelvoInfraredBank DataToInfraredBank(int32_t Value);
int32_t InfraredBankToData(TKelvoInfraredBank Bank);

// The key agent serves the plain key input unit and every model of it.
void RegisterKeyInputAgents();
