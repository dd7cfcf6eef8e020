// What the server finds behind its ports: the serial ports it has, whether a
// PC interface answers on one of them, the network interfaces on its
// sub-net, and which project the bus behind an interface belongs to. The
// screens that set up and discover interfaces ask through this; the command
// lines and their order are the server's exchange, kept here.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TStringList.h"

class TMarloCommunicator;

class TInterfaceDiscovery {
public:
  explicit TInterfaceDiscovery(TMarloCommunicator* Communicator) : FCommunicator(Communicator) {}

  // The server's serial ports into Ports; false when the server did not
  // complete the listing. A failed exchange throws and leaves Ports alone.
  bool ListPorts(TStringList& Ports);

  struct TPortProbe {
    bool Found = false;
    // Why no PC interface was found, as the server says it.
    std::string ErrorText;
  };
  // Probes a serial port the caller has checked (IsValidPortName) for a PC
  // interface, waiting up to 28 seconds; a failed exchange finds nothing.
  TPortProbe ProbeSerialPort(const std::string& Port);

  struct TNetworkInterfaces {
    // Address and port of each interface at the same index.
    TStringList Addresses;
    TStringList Ports;
  };
  // Scans the server's own sub-net, waiting up to two minutes; the server's
  // failures (EPORTKNIScanUPDPacketFailed, EPORTKNIScanNetSendFailed ...) are
  // thrown.
  TNetworkInterfaces ScanNetworkInterfaces();

  struct TProjectIdentity {
    std::string Project;
    int32_t NumberUnits = 0;
  };
  // The project of the bus behind a checked interface designator
  // ("serial@COM3", "kni@10.0.0.5:10001"); throws when none is identified.
  TProjectIdentity IdentifyProject(const std::string& Interface);

private:
  TMarloCommunicator* FCommunicator;
};
