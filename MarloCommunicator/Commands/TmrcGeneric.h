// Passes any command text through to the server unchanged.
#pragma once

#include "Commands/MarloCommand.h"

class TmrcGeneric : public TMarloCoreCommand {
  QVA_CLASS(TmrcGeneric, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string CommandTextToSend;
};
