// Starts, probes and stops the server program on this machine.
#pragma once

#include <string>

#include "QVA_Class.h"
#include "TShellWin32.h"

class TMarloCommunicator;

// Local-machine registry key of the server installation.
inline constexpr const char* MarloRegistryKey = "\\Software\\Norvane Rudevidivo Systems\\Marlo\\CurrentVersion\\";

class TServerMarloAgent : public TObject {
  QVA_CLASS(TServerMarloAgent, TObject)
public:
  TServerMarloAgent() = default;

  // The process this agent started still runs.
  bool QueryServer();
  // A noop with a 10000 ms time-out completes.
  bool ProbeServer(TMarloCommunicator* Communicator);
  // Deletes "marlo.lock" and starts "java -jar marlo.jar" in the server's
  // folder without waiting for it; false when it cannot be started.
  bool StartServer();
  // Ends the process this agent started.
  void StopServerShell();
  // "shutdown" then "confirm"; any failure ends it silently.
  void StopServer(TMarloCommunicator* Communicator);
  // The folder from "PathToMarlo" with a trailing separator; empty when the
  // value is not set.
  std::string GetServerPathFromRegistry();
  void DeleteMarloLockFile(const std::string& Folder);

  bool ShowServerWindow = true;

private:
  TShellWin32 FShell;
};

// The one agent of the program.
TServerMarloAgent& ServerMarloAgent();

// The absolute path of Program found in the absolute folders of PATH; empty
// when none holds it. Relative entries (and so the current folder) are never
// searched.
std::string FindProgramOnPath(const std::string& Program);
