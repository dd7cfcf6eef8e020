// A project's networks on the server: list, open, close, delete, flush,
// renumber, learn, ping, the project name held on the bus, and the bus power
// calculator.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Commands/MarloCommand.h"
#include "Commands/MarloObjectExceptions.h"

// No unit of the network can hold the project name.
QVA_DECLARE_EXCEPTION(EMarloErrorNoUnitToSetProjectName, Exception);

// The network commands that report what became of the network.
class TmrcNetworkCommand : public TMarloCoreCommand {
  QVA_CLASS(TmrcNetworkCommand, TMarloCoreCommand)
public:
  static constexpr uint8_t nrNone = 0, nrDone = 1, nrFailed = 2;

  using TMarloCoreCommand::TMarloCoreCommand;

  std::string Network;
  uint8_t Result = nrNone;

protected:
  // Fails with "Syntax Error" when the server did not understand the line.
  void ApplySyntaxRule(const std::string& Response);
};

// One line per network, each made of blank-separated name=value items.
class TmrcNetListing : public TMarloCoreCommand {
  QVA_CLASS(TmrcNetListing, TMarloCoreCommand)
public:
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // Made at the first reply line.
  std::unique_ptr<TStringList> Networks;

protected:
  TmrcNetListing(TMarloCommunicator* ACommunicator, std::string AText, std::string ACode);

private:
  std::string FText;
  std::string FCode;
};

// The open networks of the current project.
class TmrcNetList : public TmrcNetListing {
  QVA_CLASS(TmrcNetList, TmrcNetListing)
public:
  explicit TmrcNetList(TMarloCommunicator* ACommunicator) : TmrcNetListing(ACommunicator, "net list", "131") {}
  void GenerateCommandText() override;
};

// The networks of every project.
class TmrcNetListAll : public TmrcNetListing {
  QVA_CLASS(TmrcNetListAll, TmrcNetListing)
public:
  explicit TmrcNetListAll(TMarloCommunicator* ACommunicator)
      : TmrcNetListing(ACommunicator, "net list_all", "135") {}
  void GenerateCommandText() override;
};

class TmrcNetOpen : public TmrcNetworkCommand {
  QVA_CLASS(TmrcNetOpen, TmrcNetworkCommand)
public:
  using TProgressEvent = std::function<void(const std::string& Line)>;

  using TmrcNetworkCommand::TmrcNetworkCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  void SetOnProgress(TProgressEvent Value) { OnProgress = std::move(Value); }

  TProgressEvent OnProgress;
};

// A closed network reports Result 0; one the server does not know, 1.
class TmrcNetClose : public TmrcNetworkCommand {
  QVA_CLASS(TmrcNetClose, TmrcNetworkCommand)
public:
  using TmrcNetworkCommand::TmrcNetworkCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

// A network the server does not have counts as deleted.
class TmrcNetDelete : public TmrcNetworkCommand {
  QVA_CLASS(TmrcNetDelete, TmrcNetworkCommand)
public:
  using TmrcNetworkCommand::TmrcNetworkCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

class TmrcNetFlush : public TmrcNetworkCommand {
  QVA_CLASS(TmrcNetFlush, TmrcNetworkCommand)
public:
  using TmrcNetworkCommand::TmrcNetworkCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

// Gives a network a new number; the live side and the database side each
// have their own command. Error replies end in the time-out.
class TmrcRenumberNetwork : public TMarloCoreCommand {
  QVA_CLASS(TmrcRenumberNetwork, TMarloCoreCommand)
public:
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  // How the server names the network now: "!" and its identifier, or its path.
  void SetOldAddress(const std::string& Value) { OldAddress = Value; }
  // The new network number in decimal.
  void SetNewAddress(const std::string& Value) { NewAddress = Value; }

  std::string OldAddress;
  std::string NewAddress;

protected:
  TmrcRenumberNetwork(TMarloCommunicator* ACommunicator, std::string AVerb);

private:
  std::string FVerb;
};

class TmrcNetRename : public TmrcRenumberNetwork {
  QVA_CLASS(TmrcNetRename, TmrcRenumberNetwork)
public:
  explicit TmrcNetRename(TMarloCommunicator* ACommunicator) : TmrcRenumberNetwork(ACommunicator, "net rename") {}
};

class TmrcDBRenameNet : public TmrcRenumberNetwork {
  QVA_CLASS(TmrcDBRenameNet, TmrcRenumberNetwork)
public:
  explicit TmrcDBRenameNet(TMarloCommunicator* ACommunicator) : TmrcRenumberNetwork(ACommunicator, "dbrenamenet") {}
};

class TmrcNetLearn : public TMarloCoreCommand {
  QVA_CLASS(TmrcNetLearn, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  void SetAppNo(int32_t Value) { AppNo = Value; }
  void SetGrade(int32_t Value) { Grade = Value; }
  void SetGroup(int32_t Value) { Group = Value; }

  std::string Network;
  int32_t AppNo = 0;
  int32_t Grade = 0;
  int32_t Group = 0;
};

class TmrcNetPingU : public TMarloCoreCommand {
  QVA_CLASS(TmrcNetPingU, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string Network;
  // The addresses that answered, as the server lists them.
  std::string Units;
};

class TmrcNetProjectIdentifySet : public TMarloCoreCommand {
  QVA_CLASS(TmrcNetProjectIdentifySet, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  void SetNetworkNumber(const std::string& Value) { NetworkNumber = Value; }
  void SetProjectName(const std::string& Value) { ProjectName = Value; }

  std::string NetworkNumber;
  std::string ProjectName;
};

// The server's bus power calculation for one network.
class TmrcCalculator : public TmrcNetworkCommand {
  QVA_CLASS(TmrcCalculator, TmrcNetworkCommand)
public:
  using TmrcNetworkCommand::TmrcNetworkCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string ResultText;
  int32_t Supply = 0;       // mA
  int32_t Consumption = 0;  // mA
  double Impedance = 0;     // ohms; 0 for an infinite impedance
  int32_t UnitsCalculated = 0;
  int32_t UnitsNotCalculated = 0;
};
