// The socket threads: one per server connection. Each loops on one unit of
// work (write one queued line, read one line) followed by a short sleep, and
// reaches the main thread only through posted messages and synchronised calls.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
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

// Read limits of every server connection.
constexpr uint32_t MarloReadTimeOut = 50;
constexpr size_t MarloMaxLineLength = 10485750;

// The RX/TX lines of the feedback log (no blank after the colon).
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
  // True once the thread has ended; then LastErrorClass/LastErrorMessage say why.
  bool GetFinished() const { return FFinished; }
  std::string GetLastErrorClass() const;
  std::string GetLastErrorMessage() const;

  void Socket_BeginWrite() { FSocketLock.lock(); }
  void Socket_EndWrite() { FSocketLock.unlock(); }

protected:
  virtual void Execute();
  virtual void DataReceived(const std::string& Line);
  virtual void PerformTask() = 0;
  virtual void BeforeSynchronize() {}

  bool Terminated() const { return FTerminated; }
  void ReadData();
  // Runs Method in the main thread and waits for it; returns false without
  // running it when the thread is told to end first.
  bool CallSynchronize(const std::function<void()>& Method);
  void DoOnRemoteDisconnect();
  void OnThreadConnect();
  void OnThreadDisconnect();
  void PostToOwner(uint32_t Msg);

  mutable std::shared_mutex FSocketLock;
  mutable std::shared_mutex FStateLock;
  TTcpClient FClient;

private:
  TMessageTarget* FWindow;
  bool FReadyForConnection = false;
  bool FConnected = false;
  std::string FLastErrorClass;
  std::string FLastErrorMessage;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::thread FThread;
  // Wakes a thread waiting in CallSynchronize when it is told to end.
  std::mutex FSyncLock;
  std::condition_variable FSyncCond;
};

// A receive-only connection: every line read goes to the main thread.
class TThreadSimpleSocket : public TBaseThreadedSocket {
public:
  using TBaseThreadedSocket::TBaseThreadedSocket;
  ~TThreadSimpleSocket() override;

  // Main thread; set before Start, detached before destruction.
  std::function<void(TObject* Sender, const std::string& Line)> OnDataReceived;

protected:
  void PerformTask() override;
  void DataReceived(const std::string& Line) override;

private:
  std::string FLastLine;
};

class TBaseThreadWriteSocket : public TBaseThreadedSocket {
public:
  using TBaseThreadedSocket::TBaseThreadedSocket;

  // Any thread.
  void WriteLine(const std::string& Line);
  bool WritesPending() const;

protected:
  void PerformTask() override;
  void WriteData();

private:
  mutable std::shared_mutex FQueueLock;
  std::deque<std::string> FWriteQueue;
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

protected:
  void PerformTask() override;
  void DataReceived(const std::string& Line) override;
  void BeforeSynchronize() override;

private:
  std::mutex FPendingLock;
  std::vector<TMarloCommand*> FPending;
};
