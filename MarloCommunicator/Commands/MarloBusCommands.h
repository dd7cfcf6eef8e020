// Commands that act on the bus rather than on the project: group levels,
// trigger events, raw bus messages to a unit and application labels.
#pragma once

#include <cstdint>
#include <string>

#include "Commands/MarloCommand.h"

// The base of the level commands. Every answer the server gives to a group
// (also an unknown group or a closed network) ends the command without an
// error; only silence ends it, with a time-out.
class TmrcRampCustom : public TMarloCoreCommand {
  QVA_CLASS(TmrcRampCustom, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  // " force" with its leading blank, or nothing.
  std::string GetForceOptionAsString() const;

  // How the server names the group: "!" and its identifier, or its path.
  std::string Group;
  bool Force = false;
};

class TmrcOn : public TmrcRampCustom {
  QVA_CLASS(TmrcOn, TmrcRampCustom)
public:
  using TmrcRampCustom::TmrcRampCustom;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

class TmrcOff : public TmrcRampCustom {
  QVA_CLASS(TmrcOff, TmrcRampCustom)
public:
  using TmrcRampCustom::TmrcRampCustom;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

class TmrcRamp : public TmrcRampCustom {
  QVA_CLASS(TmrcRamp, TmrcRampCustom)
public:
  using TmrcRampCustom::TmrcRampCustom;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  int32_t Level = 0;
  int32_t Seconds = 0;
};

// One object ramps several groups in turn; any reply line ends each ramp.
class TmrcRampGroup : public TMarloCoreCommand {
  QVA_CLASS(TmrcRampGroup, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  // "ramp <Group> <Level> <Rate>", then executes; the result of CommandExecute.
  uint8_t Ramp(const std::string& AGroup, int32_t ALevel, int32_t ARate);

  std::string RampText;
};

class TmrcTriggerEvent : public TMarloCoreCommand {
  QVA_CLASS(TmrcTriggerEvent, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string Group;
  int32_t ActionSelector = 0;
};

// Reads one identify attribute of a unit straight off the bus. A unit that
// does not answer leaves the command waiting for its 5000 ms time-out.
class TmrcSendCALIdentify : public TMarloCoreCommand {
  QVA_CLASS(TmrcSendCALIdentify, TMarloCoreCommand)
public:
  explicit TmrcSendCALIdentify(TMarloCommunicator* ACommunicator);
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  // Byte Index (0 = first) of the answer: -1 when that piece is not
  // hexadecimal, Default when the answer is shorter.
  int32_t ResponseByte(int32_t Index, int32_t Default) const;

  std::string Network;
  int32_t UnitAddress = 0;
  int32_t Attribute = 0;
  // The answer bytes as hexadecimal digits.
  std::string Response;
};

// Sends a raw bus message to a unit and keeps its answer.
class TmrcSendRaw : public TMarloCoreCommand {
  QVA_CLASS(TmrcSendRaw, TMarloCoreCommand)
public:
  explicit TmrcSendRaw(TMarloCommunicator* ACommunicator);
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string Network;
  int32_t UnitAddress = 0;
  // Hexadecimal digits of the message after the unit address.
  std::string Payload;
  std::string Response;
};

// A label line for the display units of an application.
class TmrcApplicationLabel : public TMarloCoreCommand {
  QVA_CLASS(TmrcApplicationLabel, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // Set exactly when Kind is "DYNAMIC": a graphic takes the server longer.
  bool Dynamic = false;
  std::string ApplicationType;
  std::string Address;
  std::string Field1;
  std::string Field2;
  std::string Field3;
  std::string Field4;
  std::string Kind;
  std::string Data;
};
