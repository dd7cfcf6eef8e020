#pragma once
// What a command handler sees: the parsed command line, the way to answer
// it, and the installation it reads and changes. Handlers live in
// commands/Cmd<Family>.cpp, one file per command family, and are registered
// in CommandTable::Default().
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "MarloSim.h"
#include "SimState.h"

namespace marlosim {

class Connection;

// The server side that commands reach beyond their own connection.
class CommandHost {
 public:
  virtual ~CommandHost() = default;
  virtual std::mutex& StateMutex() = 0;
  virtual Installation& State() = 0;
  virtual size_t Push(PortKind port, const std::string& line) = 0;
  virtual std::chrono::milliseconds ProgressInterval() const = 0;
  virtual const Options& SimOptions() const = 0;
  // "confirm" after "shutdown": the server goes away once the reply is out.
  virtual void ShutdownConfirmed(Connection& conn) = 0;
  virtual bool Stopping() const = 0;
};

// Bookkeeping of one running command, shared by its worker thread and the
// connection thread (which delivers STOP and waits for the worker to yield).
struct CommandRun {
  std::string Id;
  std::mutex Mutex;
  std::condition_variable Cv;
  bool Stopped = false;
  bool Yielded = false;  // the worker finished or paused for the first time
  bool Done = false;
  std::string StopReason;

  void Stop(const std::string& reason);
  void Yield();
  bool WaitYield(std::chrono::milliseconds timeout);
};

class Command {
 public:
  Command(CommandHost& host, Connection& conn, CommandRun& run, std::string id, std::string text,
          std::vector<std::string> body);

  const std::string& Id() const { return FId; }
  // The command text after "&4[<id>]", exactly as sent.
  const std::string& Text() const { return FText; }
  const std::vector<std::string>& Tokens() const { return FTokens; }
  // Token i, or "" when the line is shorter.
  std::string Token(size_t i) const;
  // The text after the first n tokens (a value that may hold blanks).
  std::string Rest(size_t n) const;
  // Body lines of an upload heredoc, empty lines removed.
  const std::vector<std::string>& Body() const { return FBody; }

  // "[<id>] <code>-<text>": more lines follow.
  void Line(int code, const std::string& text);
  // "[<id>] <code> <text>": the last line.
  void Final(int code, const std::string& text);
  void Raw(const std::string& line);
  // The last line of a command that a STOP cut short (other lines are not
  // sent once a command is stopped).
  void FinalAfterStop(int code, const std::string& text);
  void Ok() { Final(200, "OK"); }

  bool Stopped() const;
  // Waits, letting later commands of the connection run meanwhile; false
  // when the command was stopped (or the server is stopping).
  bool Pause(std::chrono::milliseconds ms);
  // The pause between two progress lines.
  bool ProgressPause() { return Pause(FHost.ProgressInterval()); }

  std::unique_lock<std::mutex> LockState() { return std::unique_lock(FHost.StateMutex()); }
  Installation& State() { return FHost.State(); }
  std::string CurrentProject() const;
  void SetCurrentProject(const std::string& name);
  Resolved Resolve(const std::string& path) { return State().Resolve(path, CurrentProject()); }
  uint64_t ConnectionId() const;
  CommandHost& Host() { return FHost; }
  Connection& Conn() { return FConn; }

 private:
  CommandHost& FHost;
  Connection& FConn;
  CommandRun& FRun;
  std::string FId;
  std::string FText;
  std::vector<std::string> FTokens;
  std::vector<std::string> FBody;
};

using Handler = std::function<void(Command&)>;

// Handlers by the command's first token and, where a family shares its first
// word, its second (both compared in lower case). A handler registered with
// an empty second word takes every line of that first word that no
// two-word entry claims.
class CommandTable {
 public:
  void Add(const std::string& first, const std::string& second, Handler handler);
  const Handler* Find(const std::vector<std::string>& tokens) const;
  static const CommandTable& Default();

 private:
  std::map<std::pair<std::string, std::string>, Handler> FHandlers;
};

// One registration function per family file.
void RegisterMiscCommands(CommandTable& t);
void RegisterSessionCommands(CommandTable& t);
void RegisterProjectCommands(CommandTable& t);
void RegisterNetworkCommands(CommandTable& t);
void RegisterStatusCommands(CommandTable& t);
void RegisterBusCommands(CommandTable& t);
void RegisterDatabaseCommands(CommandTable& t);
void RegisterScanCommands(CommandTable& t);
void RegisterPortCommands(CommandTable& t);
void RegisterFileCommands(CommandTable& t);

// Reply texts several families share.
namespace replies {
inline const char* BadObject = "Bad object or device ID";
}

// Streams "120-<verb> i/total" lines (at most maxLines, the last one
// total/total) with the progress pause between them; false when stopped.
bool SendProgress(Command& cmd, const std::string& verb, size_t total, size_t maxLines = 20);

// Entry points one family lends another ("DO <net> unravel <addr>" shares
// the first word with the unit verbs of "do").
void UnravelUnit(Command& cmd);

// Sends a document as 347 lines: long lines, because the client reads about
// a hundred lines a second.
void SendXml(Command& cmd, const std::string& xml, size_t piece = 65536);

}  // namespace marlosim
