// The programming-session dialogue with the server (lock, start, load,
// get/set, save, end, unlock), the unit synchronisation commands and the
// unit specification catalogue. Each command builds one line when executed
// and judges every reply line by its own rules.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Commands/MarloCommand.h"
#include "Commands/MarloObjectExceptions.h"
#include "QVA_TStringList.h"

QVA_DECLARE_EXCEPTION(EMarloErrorPSyncUnitNotFound, Exception);
QVA_DECLARE_EXCEPTION(EMarloErrorQSyncUnitNotFound, Exception);
QVA_DECLARE_EXCEPTION(EMarloErrorAddressNotFound, Exception);

// What "pp get" hands each parameter to: the unit agents and the unit models
// take parameters by their server names (letter case ignored).
class IMarloParameterReceiver {
public:
  virtual ~IMarloParameterReceiver() = default;
  virtual void SetParameter(const std::string& Name, const std::string& Value) = 0;
};

// (command, percent) for loads and saves; (command, count) for reads.
using TMarloProgressEvent = std::function<void(TObject* Sender, int32_t Value)>;
using TMarloLineEvent = std::function<void(const std::string& Line)>;

class TmrcPPLock : public TMarloCoreCommand {
  QVA_CLASS(TmrcPPLock, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // The side's prefix ("" or "/db/") and the server's name of the network.
  std::string Network;
  std::string LockName;
};

class TmrcPPStart : public TMarloCoreCommand {
  QVA_CLASS(TmrcPPStart, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string LockName;
  std::string SessionName;
};

class TmrcPPLoad : public TMarloCoreCommand {
  QVA_CLASS(TmrcPPLoad, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // The unit on the bus, or the database prefix with "!" and the record's OID.
  std::string Source;
  std::string SessionName;
  bool All = false;
  TMarloProgressEvent OnProgress;
  bool Loaded = false;
};

class TmrcPPGet : public TMarloCoreCommand {
  QVA_CLASS(TmrcPPGet, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // Empty reads every parameter.
  void SetParameterToGet(const std::string& Value) { ParameterToGet = Value; }
  void SetSingleParameterREsult(const std::string& Value) { SingleParameterResult = Value; }

  // Must be an IMarloParameterReceiver once the first parameter arrives.
  TObject* Agent = nullptr;
  std::string SessionName;
  std::string ParameterToGet;
  TMarloLineEvent OnParameterLine;
  TMarloProgressEvent OnProgress;

  bool Finished = false;
  int32_t Count = 0;
  TStringList FormatErrorParameters;
  TStringList EmptyParameters;
  std::string SingleParameterResult;

private:
  TObject* FReceiverOf = nullptr;
  IMarloParameterReceiver* FReceiver = nullptr;
};

class TmrcppQuickGet : public TMarloCoreCommand {
  QVA_CLASS(TmrcppQuickGet, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  void SetParameterToGet(const std::string& Value) { ParameterToGet = Value; }
  void SetSingleParameterREsult(const std::string& Value) { SingleParameterResult = Value; }

  std::string UnitPath;
  std::string ParameterToGet;
  std::string SingleParameterResult;
};

class TmrcPPSet : public TMarloCoreCommand {
  QVA_CLASS(TmrcPPSet, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string ParameterName;
  std::string Value;
  std::string SessionName;
  bool Done = false;
};

class TmrcPPSave : public TMarloCoreCommand {
  QVA_CLASS(TmrcPPSave, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // The unit's path, or the database prefix with the unit's identifier.
  std::string Target;
  std::string SessionName;
  TMarloProgressEvent OnProgress;
  bool Saved = false;
};

class TmrcPPEnd : public TMarloCoreCommand {
  QVA_CLASS(TmrcPPEnd, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string SessionName;
};

class TmrcPPUnlock : public TMarloCoreCommand {
  QVA_CLASS(TmrcPPUnlock, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string LockName;
};

class TmrcppCancelLock : public TMarloCoreCommand {
  QVA_CLASS(TmrcppCancelLock, TMarloCoreCommand)
public:
  static constexpr uint8_t crNone = 0, crCancelled = 1, crSyntaxError = 2;

  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // The network agent passes the side's prefix and the network's name here.
  std::string LockName;
  uint8_t Result = crNone;
};

class TmrcPPUnits : public TMarloCoreCommand {
  QVA_CLASS(TmrcPPUnits, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // One '121-<session> ...' line per open session; made at the first reply.
  std::unique_ptr<TStringList> Units;
};

class TmrcGetRawData : public TMarloCoreCommand {
  QVA_CLASS(TmrcGetRawData, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  // The first reply line ends the command, an error reply with empty data.
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // What one reply's data is cut to (hexadecimal digits).
  static constexpr size_t MaxRawDataCharacters = 4090;

  std::string SessionName;
  int32_t Offset = 0;
  int32_t Count = 0;
  std::string RawData;
};

class TmrcSetRawData : public TMarloCoreCommand {
  QVA_CLASS(TmrcSetRawData, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string RawData;
  std::string SessionName;
  int32_t Offset = 0;
};

class TmrcPPGetUnitSpecCatalog : public TMarloCoreCommand {
  QVA_CLASS(TmrcPPGetUnitSpecCatalog, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string CatalogXML;
};

class TmrcDoPsync : public TMarloCoreCommand {
  QVA_CLASS(TmrcDoPsync, TMarloCoreCommand)
public:
  explicit TmrcDoPsync(TMarloCommunicator* ACommunicator);
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string UnitPath;
};

class TmrcDoQSync : public TMarloCoreCommand {
  QVA_CLASS(TmrcDoQSync, TMarloCoreCommand)
public:
  explicit TmrcDoQSync(TMarloCommunicator* ACommunicator);
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string UnitPath;
};

class TmrcSync : public TMarloCoreCommand {
  QVA_CLASS(TmrcSync, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string UnitPath;
};

// Never completed by a reply: it exercises the time-out path.
class TmrcMark : public TMarloCoreCommand {
  QVA_CLASS(TmrcMark, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};
