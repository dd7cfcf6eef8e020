#include "MarloCoreCommands.h"

#include "QVA_SysUtils.h"

TmrcSimpleCommand::TmrcSimpleCommand(TMarloCommunicator* ACommunicator, std::string AText, std::string ACompletesOn)
    : TMarloCoreCommand(ACommunicator), FText(std::move(AText)), FCompletesOn(std::move(ACompletesOn)) {}

void TmrcSimpleCommand::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = FText;
}

void TmrcSimpleCommand::OnProcessResults(TObject* Sender, const std::string& Response,
                                         TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (HasResponse(Response, FCompletesOn)) SetCompleted(true);
}

void TmrcGet::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "get " + CommandArgument("object name", ObjectName) + " " + CommandArgument("parameter name", Parameter);
}

void TmrcGet::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  ResetCommandTimeOut();
  if (HasResponse(Response, "300 ")) {
    SetCompleted(true);
  } else {
    if (LowerCase(Response).find(LowerCase("Parameter " + Parameter + " not found")) != std::string::npos)
      SetRealExceptionToRaise(EmrcGetParameterNotFound());
    if (Response.find("Network not found") != std::string::npos) SetRealExceptionToRaise(EmrcGetNetworkNotFound());
    if (Response.find("Unit not found") != std::string::npos) SetRealExceptionToRaise(EmrcGetUnitNotFound());
    if (Value.find("Operation not supported by:") != std::string::npos)
      SetRealExceptionToRaise(EmrcGetParameterNotFound());
    if (Response.find("Bad application address") != std::string::npos)
      SetRealExceptionToRaise(EmrcGetApplicationNotFound());
    if (Response.find("Syntax Error") != std::string::npos) SetRealExceptionToRaise(EmrcGetSyntaxError());
    if (Response.find("Bad object") != std::string::npos) SetRealExceptionToRaise(EmrcGetBadObject());
  }
  if (Response.find(Parameter) != std::string::npos) {
    const size_t eq = Response.find('=');
    Value = Trim(Response.substr(eq == std::string::npos ? 0 : eq + 1, 255));
  }
}
