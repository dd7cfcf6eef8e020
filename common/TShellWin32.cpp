/*
 * Starts a program as a child process and keeps track of it until it ends or is killed.
 * ProcessCreate stores the child's id in FProcess, where 0 means there is none. Once waitpid has
 * collected the child, its id may be reused, so FExited or ClearProcessInfo marks it as finished
 * before it could be signalled again.
 */
#include "TShellWin32.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// Quotes group blanks and are removed; hasArg lets an empty pair count as an argument. The text -o
// "my file" "" gives three: -o, my file and an empty one.
std::vector<std::string> SplitParams(const std::string& Params) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false;
  bool hasArg = false;
  for (char c : Params) {
    if (c == '"') {
      inQuotes = !inQuotes;
      hasArg = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (hasArg) args.push_back(current);
      current.clear();
      hasArg = false;
    } else {
      current += c;
      hasArg = true;
    }
  }
  if (hasArg) args.push_back(current);
  return args;
}

}  // namespace

TShellWin32::~TShellWin32() = default;

std::vector<std::string> TShellWin32::GetArguments() const {
  // By convention the first argument is the program's own name.
  std::vector<std::string> args{FileName};
  for (auto& a : SplitParams(Params)) args.push_back(a);
  return args;
}

int TShellWin32::GetShowWindowValue() const {
  // Hidden takes precedence when both flags are set.
  if (Hidden) return 0;
  if (Minimized) return 7;
  return 1;
}

bool TShellWin32::ProcessCreate() {
  // The pointers in argv refer to these strings, so args must stay alive and unchanged until the
  // spawn call returns.
  const std::vector<std::string> args = GetArguments();
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  if (!StartDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, StartDir.c_str());
  // The child inherits no open files beyond the standard three.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // Its own session, so it outlives a terminal closed under the program.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);

  pid_t pid = 0;
  // A name without a slash is looked up in PATH; one with a slash is used as a path.
  const bool searchPath = FileName.find('/') == std::string::npos;
  const int rc = searchPath ? posix_spawnp(&pid, FileName.c_str(), &actions, &attr, argv.data(), environ)
                            : posix_spawn(&pid, FileName.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The spawn functions return the error number directly and do not report through errno.
  if (rc != 0) {
    FLastError = rc;
    return false;
  }
  FProcess = pid;
  FExited = false;
  return true;
}

bool TShellWin32::ExecuteProcess() {
  // A failed start is thrown, so a normal return means the process was started.
  if (!ProcessCreate())
    throw EOSError("System Error.  Code: " + std::to_string(FLastError) + ".\n" + std::strerror(FLastError));
  // After waiting, the child has been collected and its id is forgotten; without Wait the id
  // stays, so the process can be queried or killed later.
  if (Wait) {
    ProcessHandleWaitForMultiple(FProcess);
    ClearProcessInfo();
  }
  return true;
}

bool TShellWin32::GetProcessActive() {
  if (FProcess == 0 || FExited) return false;
  if (ProcessHandleIsActive(FProcess)) return true;
  // Reaped now: the number may be given to another process, so it must
  // never be signalled again.
  FExited = true;
  return false;
}

void TShellWin32::SetProcessActive(bool Value) {
  if (Value) {
    // A process that has ended by itself still has its id here, so it must be set inactive before
    // it can be started again this way.
    if (FProcess == 0) ExecuteProcess();
    return;
  }
  if (FProcess == 0) return;
  if (!FExited) ProcessHandleTerminate(FProcess);
  ClearProcessInfo();
}

bool TShellWin32::ProcessHandleIsActive(pid_t Handle) {
  int status = 0;
  // With WNOHANG, 0 means still running. The child's id means it has just ended and been
  // collected, and an error also counts as not active.
  return ::waitpid(Handle, &status, WNOHANG) == 0;
}

bool TShellWin32::ProcessHandleTerminate(pid_t Handle) {
  if (::kill(Handle, SIGKILL) != 0) return false;
  int status = 0;
  // Collects the killed child so that no zombie remains, trying again when a signal interrupts the
  // wait.
  while (::waitpid(Handle, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

bool TShellWin32::ProcessHandleWaitForMultiple(pid_t Handle) {
  int status = 0;
  for (;;) {
    if (::waitpid(Handle, &status, 0) == Handle) return true;
    if (errno != EINTR) return false;
  }
}

void TShellWin32::ClearProcessInfo() {
  FProcess = 0;
  FExited = false;
}
