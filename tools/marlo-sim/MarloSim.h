#pragma once
// marlosim::Server — a Marlo bus server simulator for tests and for trying
// the tool by hand. It binds the five server ports on one loopback address,
// answers command lines from an in-memory installation, and gives tests
// hooks to watch and steer the conversation. See README.md.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SimState.h"

namespace marlosim {

enum class PortKind {
  Tls,     // commands over TLS (20123)
  Plain,   // commands without TLS (20023)
  Events,  // event lines (20024)
  Levels,  // level-change lines (20025)
  Config,  // configuration-change lines (20026)
};
const char* PortKindName(PortKind kind);

// Folder of the test certificates made by the build: cacert.pem, ca.key, server.pem,
// server.key, publicclient.pem, publicclient.key, othercacert.pem,
// otherserver.pem, otherserver.key. The environment variable
// MARLOSIM_CERT_DIR overrides the folder the build chose.
std::string CertDir();

struct Options {
  std::string Address = "127.0.0.1";
  uint16_t TlsPort = 20123;
  uint16_t PlainPort = 20023;
  uint16_t EventPort = 20024;
  uint16_t LevelPort = 20025;
  uint16_t ConfigPort = 20026;
  bool EnableTls = true;  // false: the TLS port is not bound at all
  // PEM chain; empty: a certificate issued at Start by the test CA for
  // CertNames, with the key CertDir() + "/server.key".
  std::string CertFile;
  std::string KeyFile;  // empty: CertDir() + "/server.key"
  // The names the issued certificate carries, each "DNS:<name>" or
  // "IP:<address>"; empty: the bound address and "localhost".
  std::vector<std::string> CertNames;
  // Pause between two progress lines of a streaming reply ("120-read",
  // "120-saved", scans); keep it short in tests.
  std::chrono::milliseconds ProgressInterval{2};
  bool LogToStderr = false;  // every line in and out, for running by hand

  // Replies that no document of the server gives. Each is off unless a test
  // turns it on by name, to see what a client does with such a server.
  //
  // After "STOP <id>" of a running NET SYNC the scan ends with
  // "[<id>] 408 Operation failed: stopped" (off: the scan ends silently).
  bool ReplyToStoppedScan = false;
  // "pp end" with an empty or unknown session answers "200 OK" (off: "400
  // Syntax Error" for an empty name, "401 Bad object or device ID" for an
  // unknown one).
  bool EndUnknownSessionOk = false;
  // "project use" of a closed project also loads it (off: it only makes the
  // project the connection's current one).
  bool UseLoadsProject = false;
  // "DBAdd" adds the record but answers "200 OK" without its OID (a reply the
  // server is documented to give; off: "301 OID=<new>").
  bool AddAnswersOk = false;
};

struct ReceivedLine {
  PortKind Port;
  uint64_t Connection;  // per server, counting from 1 in order of accept
  std::chrono::system_clock::time_point Time;
  std::string Text;  // the line without its CR LF
};

// A socket of the server accepted or ending (whoever closed it).
struct ConnectionEvent {
  PortKind Port;
  uint64_t Connection;  // as in ReceivedLine
  bool Opened;          // false: closed
  std::chrono::system_clock::time_point Time;
};

class Server {
 public:
  explicit Server(Options options = {});
  ~Server();  // stops
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds every port (SO_REUSEADDR) and starts serving; throws
  // std::runtime_error naming the port that could not be bound.
  void Start();
  // Closes every socket and joins every thread. Safe to call twice.
  void Stop();
  bool IsRunning() const;
  const Options& GetOptions() const;
  // Replaces Options::ProgressInterval while the server runs (a test that
  // slows a scan or a load only once the installation is open).
  void SetProgressInterval(std::chrono::milliseconds interval);
  uint16_t PortNumber(PortKind kind) const;

  // Replaces the installation by the one the fixture describes (README.md).
  // Throws std::runtime_error with the line number on a malformed line.
  void LoadFixture(const std::string& path);
  void LoadFixtureText(const std::string& text);

  // Runs f with the installation locked; f must not call back into the
  // server. Example: sim.WithState([](marlosim::Installation& i) { ... });
  template <class F>
  auto WithState(F&& f) {
    std::lock_guard lk(StateMutex());
    return f(StateRef());
  }

  // Readers for the common checks.
  std::vector<std::string> ProjectNames();
  // OID of what a path names ("//HOME/254/56/1", "//HOME/254/p/12",
  // "//HOME/254"); empty when nothing.
  std::string Oid(const std::string& path);
  std::optional<std::string> UnitParameter(const std::string& project, int net, int unit,
                                           const std::string& name);
  std::optional<std::string> DbUnitParameter(const std::string& project, int net, int unit,
                                             const std::string& name);
  std::optional<std::string> DbValue(const std::string& path, const std::string& name);
  std::optional<int> GroupLevel(const std::string& project, int net, int app, int group);
  std::vector<Lock> Locks();
  std::vector<Session> Sessions();
  std::optional<std::string> FileData(const std::string& name);
  void PutFile(const std::string& name, const std::string& data);
  std::vector<std::string> Labels();

  // --- What was received -------------------------------------------------
  // Every line read on any port, in order: commands, STOP lines, heredoc
  // body and marker lines, empty lines.
  std::vector<ReceivedLine> ReceivedLines() const;
  // Texts after "&4[<id>]" of the command lines received, in order.
  std::vector<std::string> ReceivedCommands() const;
  void ClearReceivedLines();
  // Waits for a received line at index >= since that the ECMAScript regex
  // finds (std::regex_search) or the predicate accepts.
  std::optional<ReceivedLine> WaitForLine(const std::string& regex, std::chrono::milliseconds timeout,
                                          size_t since = 0) const;
  std::optional<ReceivedLine> WaitForLine(const std::function<bool(const ReceivedLine&)>& pred,
                                          std::chrono::milliseconds timeout, size_t since = 0) const;

  // --- Steering replies ----------------------------------------------------
  // A pattern is an ECMAScript regex searched in the command text (after
  // "&4[<id>]"). The first matching hook of each kind acts; `times` limits
  // how often (0 = always). Each returns an id for RemoveHook.
  //
  // Sends `lines` instead of the normal reply, each with every "{id}"
  // replaced by the command id: {"[{id}] 425 Lock failed"}. The command is
  // not carried out.
  int OverrideReply(const std::string& pattern, std::vector<std::string> lines, int times = 0);
  // Waits before carrying out the command (a STOP during the wait cancels it).
  int DelayReply(const std::string& pattern, std::chrono::milliseconds delay, int times = 0);
  // Neither carries out nor answers the command.
  int DropReply(const std::string& pattern, int times = 0);
  void RemoveHook(int id);
  void ClearHooks();
  // Version and build that "get marlo version" reports.
  void SetVersion(const std::string& version, const std::string& build);

  // --- Connections ------------------------------------------------------------
  // Sends a line to every connected socket of that port; returns how many.
  size_t Push(PortKind kind, const std::string& line);
  size_t ConnectionCount(PortKind kind) const;
  bool WaitForConnections(PortKind kind, size_t count, std::chrono::milliseconds timeout) const;
  // Every socket accepted and every socket ended, in the order the server
  // saw them; ClearReceivedLines empties it too.
  std::vector<ConnectionEvent> ConnectionEvents() const;
  // Closes every socket of that port (as a server would on a fault).
  void CloseConnections(PortKind kind);
  // Aborts every socket of that port with a reset (as a crashed server or a
  // broken network would); returns when they are gone.
  void ResetConnections(PortKind kind);
  // true: the port stops listening, so connects are refused; false: listens
  // again. May be called before Start.
  void RefuseConnections(PortKind kind, bool refuse);

  // "shutdown" then "confirm" makes the server answer 206, close every
  // socket and stop listening, as the real one exits.
  bool ShutdownConfirmed() const;
  bool WaitForShutdown(std::chrono::milliseconds timeout) const;

  struct Impl;

 private:
  std::mutex& StateMutex();
  Installation& StateRef();
  std::unique_ptr<Impl> FImpl;
};

}  // namespace marlosim
