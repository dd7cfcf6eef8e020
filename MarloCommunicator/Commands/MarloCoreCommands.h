// The commands the communicator itself uses: noop, shutdown with its
// confirmation, and get.
#pragma once

#include "Commands/MarloCommand.h"

// Base of the get failures below, so one handler for EmrcGet catches them together, and a handler
// for EMarloCommand takes them in as well.
QVA_DECLARE_EXCEPTION(EmrcGet, EMarloCommand);
QVA_DECLARE_EXCEPTION(EmrcGetParameterNotFound, EmrcGet);
QVA_DECLARE_EXCEPTION(EmrcGetBadObject, EmrcGet);
QVA_DECLARE_EXCEPTION(EmrcGetUnitNotFound, EmrcGet);
QVA_DECLARE_EXCEPTION(EmrcGetNetworkNotFound, EmrcGet);
QVA_DECLARE_EXCEPTION(EmrcGetApplicationNotFound, EmrcGet);
QVA_DECLARE_EXCEPTION(EmrcGetSyntaxError, EmrcGet);

// A command that completes on the first reply line starting with a fixed text.
class TmrcSimpleCommand : public TMarloCoreCommand {
  QVA_CLASS(TmrcSimpleCommand, TMarloCoreCommand)
public:
  TmrcSimpleCommand(TMarloCommunicator* ACommunicator, std::string AText, std::string ACompletesOn);
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

private:
  std::string FText;
  // Compared with each reply line in OnProcessResults; a line that does not match leaves the
  // command uncompleted by this class.
  std::string FCompletesOn;
};

class TmrcNoop : public TmrcSimpleCommand {
  QVA_CLASS(TmrcNoop, TmrcSimpleCommand)
public:
  explicit TmrcNoop(TMarloCommunicator* ACommunicator) : TmrcSimpleCommand(ACommunicator, "noop", "200 OK") {}
};

// Completes on 600, not on the 200 OK that noop waits for, so a plain OK does not end it here.
class TmrcShutdown : public TmrcSimpleCommand {
  QVA_CLASS(TmrcShutdown, TmrcSimpleCommand)
public:
  explicit TmrcShutdown(TMarloCommunicator* ACommunicator) : TmrcSimpleCommand(ACommunicator, "shutdown", "600") {}
};

class TmrcShutdownConfirm : public TmrcSimpleCommand {
  QVA_CLASS(TmrcShutdownConfirm, TmrcSimpleCommand)
public:
  explicit TmrcShutdownConfirm(TMarloCommunicator* ACommunicator)
      : TmrcSimpleCommand(ACommunicator, "confirm", "206") {}
};

// Set ObjectName and Parameter before executing: both go into the command text, and Parameter is
// also used to recognise the reply line that carries the value.
class TmrcGet : public TMarloCoreCommand {
  QVA_CLASS(TmrcGet, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string ObjectName;
  std::string Parameter;
  // Filled from a reply line that contains Parameter; a later line of that kind overwrites it.
  std::string Value;
};
