// The scans that walk a whole network and report unit by unit while they
// run: synchronisation, the search for new units, the check for duplicated
// addresses and the separation of units that share one. Their events run in
// the main thread, from the reply handling, while CommandExecute still waits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Commands/MarloCommand.h"
#include "Commands/MarloObjectExceptions.h"

// The server is synchronising this network already.
QVA_DECLARE_EXCEPTION(ENetSyncAlreadyInProgress, EMarloCommand);

class TmrcNetSync : public TMarloCoreCommand {
  QVA_CLASS(TmrcNetSync, TMarloCoreCommand)
public:
  static constexpr uint8_t nsNone = 0, nsSynchronised = 1, nsFailed = 2;

  explicit TmrcNetSync(TMarloCommunicator* ACommunicator);
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  void SetDoFast(bool Value) { DoFast = Value; }

  uint8_t Result = nsNone;
  // The network's server path.
  std::string Network;
  std::function<void(TObject* Sender, int32_t Count)> OnUnitCount;
  std::function<void(TObject* Sender, int32_t Index, int32_t Total)> OnUnitIndex;
  std::function<void(TObject* Sender, const std::string& UnitType, const std::string& Address,
                     const std::string& Version, const std::string& Serial)>
      OnUnitIdent;
  // Some address is used by more than one unit.
  std::function<void(TObject* Sender)> OnUnravelRequired;
  std::function<void(TObject* Sender)> OnFinished;
  bool DoFast = false;
};

class TmrcNetSyncNew : public TMarloCoreCommand {
  QVA_CLASS(TmrcNetSyncNew, TMarloCoreCommand)
public:
  using TGotNewUnitEvent = std::function<void(TObject* Sender, int32_t Address, const std::string& UnitType,
                                              const std::string& Version, const std::string& Serial)>;

  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  void SetOnGotNewUnit(TGotNewUnitEvent Value) { OnGotNewUnit = std::move(Value); }

  std::string Network;
  // -1 searches all addresses.
  int32_t Address = -1;
  TGotNewUnitEvent OnGotNewUnit;
};

class TmrcNetCheckUnravel : public TMarloCoreCommand {
  QVA_CLASS(TmrcNetCheckUnravel, TMarloCoreCommand)
public:
  using TPartialUnravelResponseEvent = std::function<void(const std::string& Line)>;

  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  // How many bus management responses the server is to collect.
  void SetMMICount(int32_t Value) { MMICount = Value; }
  void SetOnPartialUnravelResponse(TPartialUnravelResponseEvent Value) { OnPartialUnravelResponse = std::move(Value); }
  void SetDuplicates(const std::string& Value) { Duplicates = Value; }

  std::string Network;
  TPartialUnravelResponseEvent OnPartialUnravelResponse;
  bool HasDuplicates = false;
  int32_t MMICount = 0;
  // The addresses with errors, as the server wrote them.
  std::string Duplicates;
};

class TmrcDoSingleUnravel : public TMarloCoreCommand {
  QVA_CLASS(TmrcDoSingleUnravel, TMarloCoreCommand)
public:
  using TSingleUnravelMessageEvent = std::function<void(int32_t Address, const std::string& Message)>;

  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  void SetSingleAddress(int32_t Value) { SingleAddress = Value; }
  void SetOnSingleUnravelMessage(TSingleUnravelMessageEvent Value) { OnSingleUnravelMessage = std::move(Value); }

  // The network's number in decimal.
  std::string Network;
  int32_t SingleAddress = 0;
  TSingleUnravelMessageEvent OnSingleUnravelMessage;
};
