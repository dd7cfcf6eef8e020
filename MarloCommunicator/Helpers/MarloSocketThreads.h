// The socket threads: one per server connection. Each sleeps until its socket
// has data or the main thread wakes it (a queued line, a connect, the end),
// then writes every queued line and reads every whole line there is; it
// reaches the main thread only through posted messages and synchronised calls.
// While a command waits for its reply, the waiting thread reads the command
// connection itself and the socket thread leaves the socket alone.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "Commands/MarloCommand.h"
#include "QVA_MainThread.h"
#include "QVA_TcpClient.h"

class TMarloCommunicatorHelper;

// Messages a socket thread posts to its connection object.
constexpr uint32_t WM_MARLO_CONNECTED = 1025;
constexpr uint32_t WM_MARLO_DISCONNECTED = 1026;
constexpr uint32_t WM_MARLO_REMOTE_DISCONNECT = 1027;

// Read limit of every server connection.
constexpr size_t MarloMaxLineLength = 10485750;
// Lines taken in one wake before the thread hands them on: a server that
// sends without pause must not grow one batch without end.
constexpr size_t MarloMaxBatchLines = 4096;

// The RX/TX lines of the feedback log (no blank after the colon). A line
// longer than MarloLogLineExcerpt is logged by its first MarloLogLineExcerpt
// characters and its length.
constexpr size_t MarloLogLineExcerpt = 65536;
void LogMarloLine(const char* Direction, const std::string& Line);

class TBaseThreadedSocket {
public:
  explicit TBaseThreadedSocket(TMarloCommunicatorHelper* Owner);
  virtual ~TBaseThreadedSocket();
  TBaseThreadedSocket(const TBaseThreadedSocket&) = delete;
  TBaseThreadedSocket& operator=(const TBaseThreadedSocket&) = delete;

  // Set by the owner before Start.
  int32_t Port = 0;
  std::string Host;
  bool UseTLS = false;
  TTlsSettings TlsSettings;

  // Starts the thread (the owner configures it first).
  void Start();
  // Tells the thread to end and waits for it; every subclass destructor calls
  // it, since the thread runs their virtual operations.
  void TerminateAndWait();

  // Main thread.
  void Connect();
  void Disconnect();

  bool GetConnected() const;
  void SetConnected(bool Value);
  bool GetReadyForConnection() const;
  void SetReadyForConnection(bool Value);
  // What last closed the connection from this side of the wire (a malformed
  // line, a line too long); empty when nothing did.
  std::string GetLastErrorClass() const;
  std::string GetLastErrorMessage() const;
  // Main thread: true once for each loss of the connection that the main
  // thread has not dealt with yet (the server closed it, or it failed).
  bool TakeRemoteClose() { return FRemoteClosed.exchange(false); }

  // Any thread: makes the thread look at its queue and its socket again.
  void WakeUp();

  // As the holder of the reading role (BeginWaiterReading): reads and hands
  // on what arrives until Event is signalled (true, and resets it) or Until
  // passes (false).
  bool WaiterReadUntil(TAutoResetEvent& Event, std::chrono::steady_clock::time_point Until);

protected:
  virtual void Execute();
  // Logs the RX line.
  virtual void DataReceived(const std::string& Line);
  // The whole lines of one wake, in the order read (none empty).
  virtual void LinesReceived(std::vector<std::string>& Lines) = 0;
  virtual void PerformTask();
  // Push connections drop a line over the length limit and read on; on the
  // command connection such a line ends the connection.
  virtual bool DropsOverLongLines() const { return false; }
  virtual void BeforeSynchronize() {}
  // The connection is gone: whoever waits on it must stop waiting.
  virtual void ConnectionLost(const std::string&) {}

  bool Terminated() const { return FTerminated; }
  // Reads every whole line there is and hands it on; a failure of the
  // connection or of a line closes the connection. Called by whoever reads.
  void ReadData();
  // The reading role, for a thread that waits for replies on this
  // connection: while it holds the role the socket thread leaves the socket
  // alone. False when another waiting thread reads (calls nest).
  bool BeginWaiterReading();
  void EndWaiterReading() noexcept;
  // Wakes a waiting reader other than the calling thread, whose event was set.
  void WakeReader();
  // Runs Method in the main thread and waits for it; returns false without
  // running it when the thread is told to end first.
  bool CallSynchronize(const std::function<void()>& Method);
  // Wakes the thread waiting in CallSynchronize without a lost wake-up.
  void NotifySynchronizeWaiter();
  void DoOnRemoteDisconnect(const std::string& Why);
  void OnThreadConnect();
  void OnThreadDisconnect();
  void PostToOwner(uint32_t Msg);
  // Closes the socket after a failure of this side and reports the
  // connection lost.
  void CloseAfterFailure(const std::string& ErrorClass, const std::string& Message);

  mutable std::shared_mutex FSocketLock;
  mutable std::shared_mutex FStateLock;
  TTcpClient FClient;

private:
  void WaitForWork();
  // Socket thread: one read pass, unless a waiting thread reads.
  void ReadPass();
  // A waiting thread holds the role, or the main thread keeps it between
  // its commands.
  bool WaiterReads() const;
  // Main thread, from its queue: the role kept since the last wait goes
  // back to the socket thread unless a wait holds it again.
  void GiveBackKeptRole();
  void FailConnection(const std::exception& E);
  void ReadAndHandOn();
  // True when it was connected; marks it closed.
  bool TakeConnected();

  TMessageTarget* FWindow;
  bool FReadyForConnection = false;
  std::condition_variable_any FReadyCond;
  bool FConnected = false;
  std::string FLastErrorClass;
  std::string FLastErrorMessage;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FRemoteClosed{false};
  // A batch stopped at its limit: more may wait inside the TLS layer, where
  // the socket does not show it.
  std::atomic<bool> FMoreToRead{false};
  int FWakeFd = -1;
  // Who reads the socket: the socket thread during a pass, or waiting
  // threads (one at a time, its calls nested) between BeginWaiterReading
  // and EndWaiterReading.
  mutable std::mutex FRoleLock;
  std::condition_variable FRoleCond;
  bool FPassRunning = false;
  std::thread::id FReader;
  int FReaderDepth = 0;
  // The main thread's last wait has ended and it still holds the role; a
  // job queued for it (FGiveBackQueued) hands the role back.
  bool FRoleKept = false;
  bool FGiveBackQueued = false;
  // What the queued job finds gone once the connection is destroyed.
  std::shared_ptr<TBaseThreadedSocket*> FAlive;
  // Wakes a waiting reader whose event another thread set.
  int FReaderWakeFd = -1;
  std::thread FThread;
  // Wakes a thread waiting in CallSynchronize when it is told to end.
  std::mutex FSyncLock;
  std::condition_variable FSyncCond;
};

// A receive-only connection: every line read goes to the main thread, one
// batch per wake.
class TThreadSimpleSocket : public TBaseThreadedSocket {
public:
  using TBaseThreadedSocket::TBaseThreadedSocket;
  ~TThreadSimpleSocket() override;

  // Main thread; set before Start, detached before destruction.
  std::function<void(TObject* Sender, const std::string& Line)> OnDataReceived;

protected:
  void LinesReceived(std::vector<std::string>& Lines) override;
  bool DropsOverLongLines() const override { return true; }
};

class TBaseThreadWriteSocket : public TBaseThreadedSocket {
public:
  using TBaseThreadedSocket::TBaseThreadedSocket;

  // Any thread.
  void WriteLine(const std::string& Line);
  bool WritesPending() const;
  // The caller's thread writes the line itself when nothing is queued before
  // it, so a command costs no hand-over to the socket thread on its way out;
  // otherwise it is queued behind the rest.
  void WriteLineNow(const std::string& Line);

protected:
  void PerformTask() override;
  // Writes every queued line, in order.
  void WriteData();

private:
  // Ends the connection after a failed write; any thread.
  void WriteFailed(const std::string& Why);

  mutable std::shared_mutex FQueueLock;
  std::deque<std::string> FWriteQueue;
  // Held from taking lines to writing them, so a line written at once never
  // overtakes one queued before it.
  std::mutex FWriteOrderLock;
};

class TThreadCommandSocket : public TBaseThreadWriteSocket {
public:
  using TBaseThreadWriteSocket::TBaseThreadWriteSocket;
  ~TThreadCommandSocket() override;

  // Main thread: queues the command's line and, unless NoWait, waits for it.
  void ProcessCommand(TMarloCommand* Command);
  void AddCommandToResponseQueue(TMarloCommand* Command);
  void RemoveCommand(TMarloCommand* Command);
  void StopCommand(TMarloCommand* Command, const std::string& Reason);

  // The connection whose replies the calling thread's innermost command wait
  // reads itself; null when it reads none.
  static TThreadCommandSocket* ReadByThisThread();

protected:
  void LinesReceived(std::vector<std::string>& Lines) override;
  void BeforeSynchronize() override;
  void ConnectionLost(const std::string& Why) override;

private:
  void AbortWaits(const std::string& Reason);

  std::mutex FPendingLock;
  std::vector<TMarloCommand*> FPending;
};
