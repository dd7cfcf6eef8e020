#include "ServerMarloAgent.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "Commands/MarloCoreCommands.h"
#include "MarloCommunicator.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Files.h"
#include "QVA_TRegistry.h"
#include "QVA_Tick.h"

TServerMarloAgent& ServerMarloAgent() {
  static TServerMarloAgent agent;
  return agent;
}

std::string FindProgramOnPath(const std::string& Program) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty() || dir[0] != '/') continue;
    const std::string candidate = dir + "/" + Program;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

bool TServerMarloAgent::QueryServer() { return FShell.GetProcessActive(); }

bool TServerMarloAgent::ProbeServer(TMarloCommunicator* Communicator) {
  TmrcNoop noop(Communicator);
  noop.SetTimeOut(10000);
  return noop.CommandExecute() == TMarloCommand::ceCompleted;
}

std::string TServerMarloAgent::GetServerPathFromRegistry() {
  TRegistry reg(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(MarloRegistryKey)) return {};
  std::string folder = reg.ReadString("PathToMarlo");
  if (folder.empty()) return {};
  if (folder.back() != '/') folder += '/';
  return folder;
}

void TServerMarloAgent::DeleteMarloLockFile(const std::string& Folder) {
  DeleteFile(Folder + "marlo.lock");
}

bool TServerMarloAgent::StartServer() {
  std::string folder;
  try {
    folder = GetServerPathFromRegistry();
  } catch (const ERegistryException&) {
    return false;
  }
  // Without a configured folder there is nothing to start (and no lock file
  // to delete at the root of the file system).
  if (folder.empty()) return false;
  DeleteMarloLockFile(folder);
  // An absolute path, so the server's folder (the new current folder) is
  // never searched for the runtime.
  const std::string java = FindProgramOnPath("java");
  if (java.empty()) return false;
  FShell.ClearProcessInfo();
  FShell.FileName = java;
  FShell.Params = "-jar marlo.jar";
  FShell.StartDir = folder;
  FShell.Minimized = true;
  FShell.Hidden = !ShowServerWindow;
  FShell.Wait = false;
  try {
    FShell.ExecuteProcess();
  } catch (const EOSError&) {
    return false;
  }
  Sleep(1000);
  return true;
}

void TServerMarloAgent::StopServerShell() { FShell.SetProcessActive(false); }

void TServerMarloAgent::StopServer(TMarloCommunicator* Communicator) {
  try {
    TmrcShutdown shutdown(Communicator);
    shutdown.SetTimeOut(500);
    shutdown.CommandExecute();
    TmrcShutdownConfirm confirm(Communicator);
    confirm.SetTimeOut(500);
    confirm.CommandExecute();
  } catch (const std::exception&) {
    // A server that does not answer is on its way down or already gone.
    LogCaughtException("Shutting the server down");
  }
}
