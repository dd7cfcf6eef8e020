// Live facts about units: status values, voltage, channel and unit states,
// load, whether a function is active, named parameters, radio statistics, the
// applications of all units, and the unit actions that go with them. The
// routines map a missing unit or a silent network to a neutral value, so
// those never reach the user as errors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Commands/MarloCommand.h"
#include "Commands/MarloCoreCommands.h"
#include "QVA_TStringList.h"

QVA_DECLARE_EXCEPTION(EMarloGetStatusFail, Exception);
QVA_DECLARE_EXCEPTION(EMarloErrorRecallOpStatsUnitNotFound, Exception);
QVA_DECLARE_EXCEPTION(EMarloErrorResetOpStatsUnitNotFound, Exception);

enum class TDSIChannelStatus : uint8_t { OK, LampFault, CurrentLimit, Undetermined };
enum class TDSIUnitStatus : uint8_t { OK, CommError, NoResponse, Undetermined };
enum class TDimmerChannelStatus : uint8_t {
  OK,
  NoLoad,
  OverTemp,
  OverCurrent,
  ControlInterfaceCommError,
  StatusInterfaceCommError,
  NoHardware,
  Undetermined
};
enum class TDimmerChannelMode : uint8_t { TrailingEdge, LeadingEdge, Undetermined };
enum class TYesNoAnswer : uint8_t { Yes, No, Undetermined };

// A get of one object path whose reply ends it on the first line; the result
// readers decide from the text.
class TmrcGetCustom : public TmrcGet {
  QVA_CLASS(TmrcGetCustom, TmrcGet)
public:
  using TmrcGet::TmrcGet;
  // Checks ObjectPath only: each kind writes its own text after it.
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // The unit's path, or the path of one of its channels.
  std::string ObjectPath;

protected:
  // The reply lines joined and trimmed.
  std::string ReplyText() const;
  // The 20 characters after the first "=" of the reply; false when the reply
  // is empty or holds no "=".
  bool ReplyValue(std::string& Value) const;
};

class TmrcGetVoltage : public TmrcGetCustom {
  QVA_CLASS(TmrcGetVoltage, TmrcGetCustom)
public:
  using TmrcGetCustom::TmrcGetCustom;
  void GenerateCommandText() override;
  // Volts; -1 when the reply holds no value.
  double GetVoltage() const;
};

class TmrcGetDSITerminalStatus : public TmrcGetCustom {
  QVA_CLASS(TmrcGetDSITerminalStatus, TmrcGetCustom)
public:
  using TmrcGetCustom::TmrcGetCustom;
  void GenerateCommandText() override;
  TDSIChannelStatus GetDSITerminalStatus() const;
};

class TmrcGetDSIUnitStatus : public TmrcGetCustom {
  QVA_CLASS(TmrcGetDSIUnitStatus, TmrcGetCustom)
public:
  using TmrcGetCustom::TmrcGetCustom;
  void GenerateCommandText() override;
  TDSIUnitStatus GetDSIUnitStatus() const;
};

// A get of a named parameter of the object path.
class TmrcGetNamedParameter : public TmrcGetCustom {
  QVA_CLASS(TmrcGetNamedParameter, TmrcGetCustom)
public:
  using TmrcGetCustom::TmrcGetCustom;
  void GenerateCommandText() override;
  void SetParameterName(const std::string& Value) { ParameterName = Value; }

  std::string ParameterName;
};

// Asked once per fault flag; each answer is yes or no.
class TmrcGetFDRDUTerminalStatus : public TmrcGetNamedParameter {
  QVA_CLASS(TmrcGetFDRDUTerminalStatus, TmrcGetNamedParameter)
public:
  using TmrcGetNamedParameter::TmrcGetNamedParameter;
  TYesNoAnswer GetFDRDUTerminalParameterValue() const;
};

class TmrcGetFDRDUTerminalMode : public TmrcGetNamedParameter {
  QVA_CLASS(TmrcGetFDRDUTerminalMode, TmrcGetNamedParameter)
public:
  using TmrcGetNamedParameter::TmrcGetNamedParameter;
  TDimmerChannelMode GetFDRDUTerminalModeValue() const;
};

class TmrcGetParameterByName : public TmrcGetNamedParameter {
  QVA_CLASS(TmrcGetParameterByName, TmrcGetNamedParameter)
public:
  using TmrcGetNamedParameter::TmrcGetNamedParameter;
  // False when the server says the unit has no such parameter.
  bool GetFound() const;
};

class TmrcGetTerminalPower : public TmrcGetCustom {
  QVA_CLASS(TmrcGetTerminalPower, TmrcGetCustom)
public:
  using TmrcGetCustom::TmrcGetCustom;
  void GenerateCommandText() override;
  // The load on the channel; a load too small to tell from none reads 0.
  double GetTerminalPower() const;
};

class TmrcGetWirelessOperationalStatistics : public TmrcGetCustom {
  QVA_CLASS(TmrcGetWirelessOperationalStatistics, TmrcGetCustom)
public:
  using TmrcGetCustom::TmrcGetCustom;
  void GenerateCommandText() override;
  // Fills Statistics from the reply, with the readable labels of the known names.
  void ParseResults();
  void ExpandNames();

  // name=value items; made when first parsed.
  std::unique_ptr<TStringList> Statistics;
};

// Whether a function of the unit is active; each subclass names the parameter.
class TmrcGetParameterActive : public TmrcGetCustom {
  QVA_CLASS(TmrcGetParameterActive, TmrcGetCustom)
public:
  using TmrcGetCustom::TmrcGetCustom;
  void GenerateCommandText() override;
  virtual std::string GetParameter() const { return {}; }
  // False when the server says the unit has no such parameter.
  bool GetFound() const;
  bool GetActive() const;
};

#define KELVO_PARAMETER_ACTIVE_COMMAND(Name, ParameterText)                       \
  class Name : public TmrcGetParameterActive {                                    \
    QVA_CLASS(Name, TmrcGetParameterActive)                                       \
  public:                                                                         \
    using TmrcGetParameterActive::TmrcGetParameterActive;                         \
    std::string GetParameter() const override { return ParameterText; }         \
  }

KELVO_PARAMETER_ACTIVE_COMMAND(TmrcGetLearnActive, "LearnActive");
KELVO_PARAMETER_ACTIVE_COMMAND(TmrcGetClockGenActive, "GeneratingClock");
KELVO_PARAMETER_ACTIVE_COMMAND(TmrcGetBurdenActive, "BurdenActive");
KELVO_PARAMETER_ACTIVE_COMMAND(TmrcGetRestrikeTimingActive, "RestrikeTimingActive");
KELVO_PARAMETER_ACTIVE_COMMAND(TmrcGetLocalToggleActive, "LocalToggleActive");
KELVO_PARAMETER_ACTIVE_COMMAND(TmrcGetRemoteOnActive, "RemoteOnActive");
KELVO_PARAMETER_ACTIVE_COMMAND(TmrcGetRemoteOffActive, "RemoteOffActive");
KELVO_PARAMETER_ACTIVE_COMMAND(TmrcGetMainsPresent, "MainsPresent");
#undef KELVO_PARAMETER_ACTIVE_COMMAND

// One status value of a unit (153 a light level, 14 and 15 the two bytes of
// a temperature).
class TmrcGetStatus : public TMarloCoreCommand {
  QVA_CLASS(TmrcGetStatus, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  // 0 when no reply arrived; a reply that is no number raises EConvertError.
  int32_t GetStatus() const;

  std::string UnitPath;
  int32_t StatusIndex = 0;
};

// A parameter of every unit under Path; the caller reads the lines in Results.
class TmrcGetAsterisk : public TMarloCoreCommand {
  QVA_CLASS(TmrcGetAsterisk, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string Path;
  std::string Parameter;
};

class TmrcDoReadRawValues : public TMarloCoreCommand {
  QVA_CLASS(TmrcDoReadRawValues, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string UnitPath;
};

class TmrcDoResetHardware : public TMarloCoreCommand {
  QVA_CLASS(TmrcDoResetHardware, TMarloCoreCommand)
public:
  explicit TmrcDoResetHardware(TMarloCommunicator* ACommunicator);
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string UnitPath;
};

// Recall and reset of a wireless unit's radio statistics.
class TmrcWirelessOpStatsAction : public TMarloCoreCommand {
  QVA_CLASS(TmrcWirelessOpStatsAction, TMarloCoreCommand)
public:
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string UnitPath;

protected:
  TmrcWirelessOpStatsAction(TMarloCommunicator* ACommunicator, std::string AVerb);
  virtual void FailUnitNotFound() = 0;

private:
  std::string FVerb;
};

class TmrcRecallWirelessOpStats : public TmrcWirelessOpStatsAction {
  QVA_CLASS(TmrcRecallWirelessOpStats, TmrcWirelessOpStatsAction)
public:
  explicit TmrcRecallWirelessOpStats(TMarloCommunicator* ACommunicator)
      : TmrcWirelessOpStatsAction(ACommunicator, "RecallOpStats") {}

protected:
  void FailUnitNotFound() override { SetRealExceptionToRaise(EMarloErrorRecallOpStatsUnitNotFound()); }
};

class TmrcResetWirelessOpStats : public TmrcWirelessOpStatsAction {
  QVA_CLASS(TmrcResetWirelessOpStats, TmrcWirelessOpStatsAction)
public:
  explicit TmrcResetWirelessOpStats(TMarloCommunicator* ACommunicator)
      : TmrcWirelessOpStatsAction(ACommunicator, "ResetOpStats") {}

protected:
  void FailUnitNotFound() override { SetRealExceptionToRaise(EMarloErrorResetOpStatsUnitNotFound()); }
};

// The routines. Each makes its command on Communicator, names the unit by
// UnitID (the unit's server name: "!" and its identifier, or its address
// path) or, for a channel, by network number, unit address and channel, and
// frees the command before returning. A time-out, a bad object or a missing
// unit gives the neutral value; any other failure goes to the caller.

// CommandClass is TmrcGetParameterActive or one of its subclasses.
bool GetParameterActive(TClass CommandClass, TMarloCommunicator* Communicator, const std::string& UnitID,
                        bool& Found);
bool GetLearnActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found);
bool GetClockGenActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found);
bool GetBurdenActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found);
bool GetRestrikeTimingActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found);
bool GetLocalToggleActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found);
bool GetRemoteOnActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found);
bool GetRemoteOffActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found);
bool GetMainsPresent(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found);

// Value comes back in lower case, empty unless found.
void GetParameterByName(const std::string& ParameterName, TMarloCommunicator* Communicator,
                        const std::string& UnitID, bool& Found, std::string& Value);

TDSIChannelStatus GetDSITerminalStatus(TMarloCommunicator* Communicator, int32_t NetworkNumber,
                                       int32_t UnitAddress, int32_t Channel);
TDSIUnitStatus GetDSIUnitStatus(TMarloCommunicator* Communicator, const std::string& UnitID);
TDimmerChannelStatus GetFDRDUTerminalStatus(TMarloCommunicator* Communicator, int32_t NetworkNumber,
                                            int32_t UnitAddress, int32_t Channel);
TDimmerChannelMode GetFDRDUTerminalMode(TMarloCommunicator* Communicator, int32_t NetworkNumber,
                                        int32_t UnitAddress, int32_t Channel);
double GetTerminalPower(TMarloCommunicator* Communicator, int32_t NetworkNumber, int32_t UnitAddress,
                        int32_t Channel);
// True when the statistics were read; Target is then emptied and filled.
bool GetOperationalStatistics(TStringList* Target, TMarloCommunicator* Communicator, const std::string& UnitID);
// Only a time-out gives false; a missing unit or refused access raise.
bool RecallOpStats(TMarloCommunicator* Communicator, const std::string& UnitID);
bool ResetOpStats(TMarloCommunicator* Communicator, const std::string& UnitID);
