/*
 * Builds the text of the communicator's own commands and judges the replies to them.
 * GenerateCommandText sets CommandText after the base class has run; OnProcessResults then gets
 * the reply lines, again after the base class. A command ends through SetCompleted(true) or
 * through an exception handed to SetRealExceptionToRaise instead of being thrown on the spot. The
 * get command also leaves what it read in Value.
 */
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
    // The server's error texts vary in letter case between versions ("Syntax
    // error", "Bad Object"): a reply matched only as one spelling would leave
    // the read waiting out its whole time-out.
    const std::string lower = LowerCase(Response);
    // Takes its text in lower case, since it searches the lowered reply; that is why the sentence
    // with the parameter name is lowered below.
    const auto holds = [&lower](std::string_view LowerText) { return lower.find(LowerText) != std::string::npos; };
    if (holds(LowerCase("Parameter " + Parameter + " not found"))) SetRealExceptionToRaise(EmrcGetParameterNotFound());
    if (holds("network not found")) SetRealExceptionToRaise(EmrcGetNetworkNotFound());
    if (holds("unit not found")) SetRealExceptionToRaise(EmrcGetUnitNotFound());
    if (Value.find("Operation not supported by:") != std::string::npos)
      SetRealExceptionToRaise(EmrcGetParameterNotFound());
    if (holds("bad application address")) SetRealExceptionToRaise(EmrcGetApplicationNotFound());
    if (holds("syntax error")) SetRealExceptionToRaise(EmrcGetSyntaxError());
    if (holds("bad object")) SetRealExceptionToRaise(EmrcGetBadObject());
  }
  // The name is matched with its letter case, and an empty Parameter matches any line. The value
  // is what follows the first "=", so "State= on" gives "on"; without "=" the line is taken from
  // its start. At most 255 characters are copied, before trimming.
  if (Response.find(Parameter) != std::string::npos) {
    const size_t eq = Response.find('=');
    Value = Trim(Response.substr(eq == std::string::npos ? 0 : eq + 1, 255));
  }
}
