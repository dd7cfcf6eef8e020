// Finding the interface through which the server reaches a network: its
// serial ports, the probe of one port for a PC interface unit, the scan of
// the sub-net for network interfaces, and which project the bus behind an
// interface belongs to.
#pragma once

#include <cstdint>
#include <string>

#include "Commands/MarloCommand.h"

// The scan datagram cannot be sent, or its port is taken.
QVA_DECLARE_EXCEPTION(EPORTKNIScanUPDPacketFailed, EMarloCommand);
// The server cannot send on the network.
QVA_DECLARE_EXCEPTION(EPORTKNIScanNetSendFailed, EMarloCommand);

class TmrcPortList : public TMarloCoreCommand {
  QVA_CLASS(TmrcPortList, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  TStringList Ports;
};

// A port without an interface unit completes with Found false and the reason
// in ErrorText; no reply fails the command.
class TmrcPortProbe : public TMarloCoreCommand {
  QVA_CLASS(TmrcPortProbe, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string Port;
  // The kind of port ("serial").
  std::string PortType;
  // Set false by the caller before executing.
  bool Found = false;
  std::string ErrorText;
};

class TmrcPortKNIScan : public TMarloCoreCommand {
  QVA_CLASS(TmrcPortKNIScan, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // Empty scans the server's own sub-net.
  std::string Subnet;
  // The interfaces found, address and port at the same index.
  TStringList Addresses;
  TStringList Ports;
};

class TmrcProjectIdentify : public TMarloCoreCommand {
  QVA_CLASS(TmrcProjectIdentify, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  void SetNumberUnits(int32_t Value) { NumberUnits = Value; }
  void SetProject(const std::string& Value) { Project = Value; }

  // The interface to ask through ("serial@COM3", or a network interface's
  // address and port).
  std::string Interface;
  bool Found = false;
  int32_t NumberUnits = 0;
  std::string Project;
};
