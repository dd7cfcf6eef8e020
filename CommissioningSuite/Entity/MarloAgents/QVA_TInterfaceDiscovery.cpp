/*
 * Runs one server command per question: each method sets up a command on the shared communicator,
 * executes it and copies the answer into plain values. Only the serial probe turns an exception
 * into a result; the other methods let it reach the caller.
 */
#include "QVA_TInterfaceDiscovery.h"

#include "Commands/MarloPortCommands.h"
#include "MarloCommunicator.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Exception.h"
#include "QVA_Log.h"

bool TInterfaceDiscovery::ListPorts(TStringList& Ports) {
  TmrcPortList list(FCommunicator);
  // Ports is replaced even when the result is false; only an exception leaves it as it was.
  const bool completed = list.CommandExecute() == TMarloCommand::ceCompleted;
  Ports = list.Ports;
  return completed;
}

TInterfaceDiscovery::TPortProbe TInterfaceDiscovery::ProbeSerialPort(const std::string& Port) {
  TmrcPortProbe probe(FCommunicator);
  probe.Port = Port;
  probe.PortType = "serial";
  // Preset so that a probe ended by an exception still returns a definite "not found".
  probe.Found = false;
  probe.SetTimeOut(28000);
  try {
    probe.CommandExecute();
  } catch (const std::exception&) {
    // A port that does not answer is one without an interface; the scan goes on.
    LogCaughtException("Probing port " + Port);
  }
  return {probe.Found, probe.ErrorText};
}

TInterfaceDiscovery::TNetworkInterfaces TInterfaceDiscovery::ScanNetworkInterfaces() {
  TmrcPortKNIScan scan(FCommunicator);
  scan.Subnet = std::string();
  scan.SetTimeOut(120000);
  scan.CommandExecute();
  return {scan.Addresses, scan.Ports};
}

TInterfaceDiscovery::TProjectIdentity TInterfaceDiscovery::IdentifyProject(const std::string& Interface) {
  TmrcProjectIdentify identify(FCommunicator);
  identify.Interface = Interface;
  identify.CommandExecute();
  if (!identify.Found) throw Exception("No project identified");
  return {identify.Project, identify.NumberUnits};
}
