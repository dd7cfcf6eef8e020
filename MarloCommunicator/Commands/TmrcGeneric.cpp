#include "TmrcGeneric.h"

#include "QVA_SysUtils.h"

void TmrcGeneric::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = CommandTextToSend;
}

void TmrcGeneric::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  ResetCommandTimeOut();
  if (OnPartialResults) OnPartialResults(Response);
  const size_t blank = Response.find(' ');
  // Any final reply with a code above 100 ends the command.
  if (Response.size() >= 4 && Response[3] == ' ' && StrToIntDef(Response.substr(0, blank), 0) > 100)
    SetCompleted(true);
  else if (std::string_view("200 OK").starts_with(Response))
    SetCompleted(true);
  else if (Response.find("Done") != std::string::npos)
    SetCompleted(true);
}
