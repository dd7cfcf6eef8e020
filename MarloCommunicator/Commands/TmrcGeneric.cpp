#include "TmrcGeneric.h"

#include <algorithm>

#include "QVA_SysUtils.h"

namespace {
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
}  // namespace

void TmrcGeneric::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = CommandTextToSend;
}

void TmrcGeneric::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  ResetCommandTimeOut();
  if (OnPartialResults) OnPartialResults(Response);
  // Only a whole status ends the command: three digits, then the end of the
  // line or a blank. A partial "2" or an empty reply is no status.
  const bool status = Response.size() >= 3 && std::all_of(Response.begin(), Response.begin() + 3, IsDigit) &&
                      (Response.size() == 3 || Response[3] == ' ');
  if (status && StrToIntDef(Response.substr(0, 3), 0) > 100)
    SetCompleted(true);
  else if (Response.find("Done") != std::string::npos)
    SetCompleted(true);
}
