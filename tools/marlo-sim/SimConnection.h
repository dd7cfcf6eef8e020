#pragma once
// One accepted socket of any of the five ports: its own thread reads lines
// and writes queued lines (a single thread per socket, because one TLS
// session must not be read and written from two threads at once).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MarloSim.h"

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace marlosim {

class Connection;
struct CommandRun;

class ConnectionOwner {
 public:
  virtual ~ConnectionOwner() = default;
  // Called in the connection's thread for every line read, CR LF removed.
  virtual void OnLine(Connection& conn, const std::string& line) = 0;
  // Called in the connection's thread once, before the socket is closed.
  virtual void OnClosing(Connection& conn) = 0;
};

class Connection {
 public:
  Connection(uint64_t id, PortKind kind, int fd, SSL_CTX* tls, ConnectionOwner& owner);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Start();
  // Queues one line; CR LF is added. Safe from any thread; dropped once closed.
  void Send(const std::string& line);
  // Asks the thread to close the socket, after writing what is queued when
  // flushFirst is set.
  void Close(bool flushFirst = false);
  // Asks the thread to abort the connection: the peer reads a reset, not an
  // orderly close.
  void Reset();
  void Join();
  bool Finished() const { return FFinished; }
  bool Established() const { return FEstablished; }

  const uint64_t Id;
  const PortKind Kind;

  // Protocol state of a command connection. The heredoc fields are touched
  // only by the connection's thread; the rest under ContextMutex.
  bool HeredocActive = false;
  std::string HeredocId;
  std::string HeredocText;
  std::vector<std::string> HeredocBody;
  std::mutex ContextMutex;
  std::string CurrentProject;
  bool ShutdownRequested = false;  // "shutdown" seen, "confirm" may follow
  std::map<std::string, std::shared_ptr<CommandRun>> Running;  // by command id
  std::vector<std::pair<std::shared_ptr<CommandRun>, std::thread>> Workers;

 private:
  void Run();
  bool Handshake();
  bool ReadAvailable(std::string& inbuf);  // false when the peer closed
  bool WritePending(std::string& outbuf);  // false on a write failure
  void Wake();
  void CloseSocket();

  int FFd;
  SSL_CTX* FTlsCtx;
  SSL* FSsl = nullptr;
  ConnectionOwner& FOwner;
  int FWake[2] = {-1, -1};
  std::thread FThread;
  std::mutex FQueueMutex;
  std::deque<std::string> FQueue;
  bool FCloseRequested = false;
  bool FFlushBeforeClose = false;
  bool FResetOnClose = false;
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FEstablished{false};
};

}  // namespace marlosim
