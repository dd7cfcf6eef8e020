#include "MarloSocketThreads.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <typeinfo>

#include "Helpers/MarloCommunicatorHelper.h"
#include "QVA_Log.h"
#include "QVA_SysUtils.h"
#include "QVA_Tick.h"

void LogMarloLine(const char* Direction, const std::string& Line) {
  TZippedLog& log = LogManager().GetLog();
  if (!log.GetActive()) return;
  log.Add(Format("%s (%.8d):", Direction, int32_t(GetTickCount())) + Line);
}

TBaseThreadedSocket::TBaseThreadedSocket(TMarloCommunicatorHelper* Owner) {
  QVAAssert(Owner != nullptr, "Socket thread needs a communicator helper");
  FWindow = Owner->GetWindow();
  FClient.OnConnected = [this] { OnThreadConnect(); };
  FClient.OnDisconnected = [this] { OnThreadDisconnect(); };
}

TBaseThreadedSocket::~TBaseThreadedSocket() { TerminateAndWait(); }

void TBaseThreadedSocket::Start() {
  if (!FThread.joinable()) FThread = std::thread([this] { Execute(); });
}

void TBaseThreadedSocket::TerminateAndWait() {
  FTerminated = true;
  FSyncCond.notify_all();
  if (FThread.joinable()) FThread.join();
}

bool TBaseThreadedSocket::GetConnected() const {
  std::shared_lock g(FStateLock);
  return FConnected;
}
void TBaseThreadedSocket::SetConnected(bool Value) {
  std::unique_lock g(FStateLock);
  FConnected = Value;
}
bool TBaseThreadedSocket::GetReadyForConnection() const {
  std::shared_lock g(FStateLock);
  return FReadyForConnection;
}
void TBaseThreadedSocket::SetReadyForConnection(bool Value) {
  std::unique_lock g(FStateLock);
  FReadyForConnection = Value;
}
std::string TBaseThreadedSocket::GetLastErrorClass() const {
  std::shared_lock g(FStateLock);
  return FLastErrorClass;
}
std::string TBaseThreadedSocket::GetLastErrorMessage() const {
  std::shared_lock g(FStateLock);
  return FLastErrorMessage;
}

void TBaseThreadedSocket::PostToOwner(uint32_t Msg) {
  TMessage m;
  m.Msg = Msg;
  TMainThread::Instance().Post(FWindow, m);
}

void TBaseThreadedSocket::OnThreadConnect() {
  std::unique_lock g(FStateLock);
  if (FConnected) return;
  FConnected = true;
  g.unlock();
  PostToOwner(WM_MARLO_CONNECTED);
}

void TBaseThreadedSocket::OnThreadDisconnect() {
  std::unique_lock g(FStateLock);
  if (!FConnected) return;
  FConnected = false;
  g.unlock();
  PostToOwner(WM_MARLO_DISCONNECTED);
}

void TBaseThreadedSocket::DoOnRemoteDisconnect() {
  std::unique_lock g(FStateLock);
  if (!FConnected) return;
  FConnected = false;
  g.unlock();
  PostToOwner(WM_MARLO_REMOTE_DISCONNECT);
}

void TBaseThreadedSocket::Execute() {
  try {
    {
      std::unique_lock s(FSocketLock);
      FClient.SetHost(Host);
      FClient.SetPort(uint16_t(Port));
      if (UseTLS) FClient.SetTls(TlsSettings);
    }
    SetReadyForConnection(true);
    while (!FTerminated) {
      PerformTask();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::unique_lock s(FSocketLock);
    FClient.OnConnected = nullptr;
    FClient.OnDisconnected = nullptr;
    FClient.Disconnect();
  } catch (const std::exception& e) {
    const auto* qe = dynamic_cast<const Exception*>(&e);
    {
      std::unique_lock g(FStateLock);
      FLastErrorClass = qe ? qe->ClassName() : typeid(e).name();
      FLastErrorMessage = e.what();
    }
    // Waiting commands return at once instead of running into their time-out.
    BeforeSynchronize();
    {
      std::unique_lock s(FSocketLock);
      FClient.OnConnected = nullptr;
      FClient.OnDisconnected = nullptr;
      FClient.Disconnect();
    }
    // A dead thread reads and writes nothing more, so its connection must not
    // keep claiming to be connected: report it as closed by the server.
    DoOnRemoteDisconnect();
  }
  FFinished = true;
}

void TBaseThreadedSocket::Connect() {
  if (GetConnected()) return;
  if (FFinished)
    throw EThreadedSocketException("The connection to " + Host + ":" + std::to_string(Port) +
                                   " has stopped working (" + GetLastErrorClass() + ":" + GetLastErrorMessage() + ")");
  const uint32_t start = GetTickCount();
  while (!GetReadyForConnection()) {
    if (uint32_t(GetTickCount() - start) >= 20000)
      throw EThreadedSocketException("Communications failed to initialise within timout period");
    Sleep(100);
  }
  std::unique_lock s(FSocketLock);
  FClient.Connect();
}

void TBaseThreadedSocket::Disconnect() {
  if (!GetConnected()) return;
  std::unique_lock s(FSocketLock);
  FClient.Disconnect();
}

bool TBaseThreadedSocket::CallSynchronize(const std::function<void()>& Method) {
  BeforeSynchronize();
  struct TState {
    std::mutex Lock;
    bool Done = false;
    bool Cancelled = false;
    std::exception_ptr Error;
  };
  auto st = std::make_shared<TState>();
  TMainThread::Instance().Queue([this, st, Method] {
    {
      std::lock_guard g(st->Lock);
      if (st->Cancelled) return;
    }
    std::exception_ptr err;
    try {
      Method();
    } catch (...) {
      err = std::current_exception();
    }
    {
      std::lock_guard g(st->Lock);
      st->Error = err;
      st->Done = true;
    }
    FSyncCond.notify_all();
  });
  std::unique_lock g(FSyncLock);
  for (;;) {
    {
      std::lock_guard sg(st->Lock);
      if (st->Done) {
        if (st->Error) std::rethrow_exception(st->Error);
        return true;
      }
      // The main thread destroys its connections only from within itself, so
      // it cannot be running Method while it waits for this thread to end.
      if (FTerminated) {
        st->Cancelled = true;
        return false;
      }
    }
    FSyncCond.wait_for(g, std::chrono::milliseconds(20));
  }
}

void TBaseThreadedSocket::DataReceived(const std::string& Line) { LogMarloLine("RX", Line); }

void TBaseThreadedSocket::ReadData() {
  if (!GetConnected()) throw EThreadedSocketException("Socket Closed, cannot read data");
  std::string line;
  try {
    std::unique_lock s(FSocketLock);
    if (!FClient.Connected()) return;  // closed by the main thread a moment ago
    line = FClient.ReadLn(MarloReadTimeOut, MarloMaxLineLength);
  } catch (const ETcpLineTooLong&) {
    throw;
  } catch (const ETcpClosedGracefully&) {
    DoOnRemoteDisconnect();
    return;
  } catch (const ETcpSocketError&) {
    DoOnRemoteDisconnect();
    return;
  }
  // Handed on outside the socket lock: the main thread may disconnect this
  // very connection while it handles the line.
  if (!line.empty()) DataReceived(line);
}

TThreadSimpleSocket::~TThreadSimpleSocket() { TerminateAndWait(); }

void TThreadSimpleSocket::PerformTask() {
  if (!GetConnected()) return;
  try {
    ReadData();
  } catch (const ETcpLineTooLong& e) {
    // A receiver that stopped here would leave the site connected but deaf:
    // the line is dropped and the lines after it still arrive.
    TZippedLog& log = LogManager().GetLog();
    if (log.GetActive())
      log.Add("RX: a line longer than " + std::to_string(MarloMaxLineLength) + " characters on port " +
              std::to_string(Port) + " was dropped (" + e.Message + ")");
  }
}

void TThreadSimpleSocket::DataReceived(const std::string& Line) {
  TBaseThreadedSocket::DataReceived(Line);
  FLastLine = Line;
  CallSynchronize([this] {
    if (OnDataReceived) OnDataReceived(nullptr, FLastLine);
  });
}

void TBaseThreadWriteSocket::WriteLine(const std::string& Line) {
  std::unique_lock g(FQueueLock);
  FWriteQueue.push_back(Line);
}

bool TBaseThreadWriteSocket::WritesPending() const {
  std::shared_lock g(FQueueLock);
  return !FWriteQueue.empty();
}

void TBaseThreadWriteSocket::PerformTask() {
  if (WritesPending()) WriteData();
}

void TBaseThreadWriteSocket::WriteData() {
  if (!GetConnected()) {
    // Lines queued for a connection that has closed meanwhile (a stop line
    // after a time-out) have nobody to go to; the thread stays alive for the
    // next connect.
    std::unique_lock g(FQueueLock);
    FWriteQueue.clear();
    return;
  }
  std::string line;
  {
    std::unique_lock g(FQueueLock);
    if (FWriteQueue.empty()) return;
    line = std::move(FWriteQueue.front());
    FWriteQueue.pop_front();
  }
  LogMarloLine("TX", line);
  std::unique_lock s(FSocketLock);
  FClient.WriteLine(line.substr(0, line.find('\0')));
}

TThreadCommandSocket::~TThreadCommandSocket() { TerminateAndWait(); }

void TThreadCommandSocket::PerformTask() {
  TBaseThreadWriteSocket::PerformTask();
  if (GetConnected()) ReadData();
}

void TThreadCommandSocket::ProcessCommand(TMarloCommand* Command) {
  if (!GetConnected()) throw EThreadedSocketException("Socket Closed, cannot write data");
  const std::string line = Command->BuildCommandLine();
  if (Command->NoWait) {
    WriteLine(line);
    return;
  }
  AddCommandToResponseQueue(Command);
  WriteLine(line);
  Command->Synchroniser->ProcessResponses();
}

void TThreadCommandSocket::AddCommandToResponseQueue(TMarloCommand* Command) {
  std::lock_guard g(FPendingLock);
  if (std::find(FPending.begin(), FPending.end(), Command) == FPending.end()) FPending.push_back(Command);
}

void TThreadCommandSocket::RemoveCommand(TMarloCommand* Command) {
  std::lock_guard g(FPendingLock);
  FPending.erase(std::remove(FPending.begin(), FPending.end(), Command), FPending.end());
}

void TThreadCommandSocket::StopCommand(TMarloCommand* Command, const std::string& Reason) {
  WriteLine("STOP " + std::to_string(Command->CommandID) + " # " + Reason);
}

void TThreadCommandSocket::DataReceived(const std::string& Line) {
  TBaseThreadedSocket::DataReceived(Line);
  std::lock_guard g(FPendingLock);
  if (FPending.empty()) return;
  int32_t id = 0;
  TCommandResponse r;
  if (!ParseReplyLine(Line, id, r)) return;
  for (TMarloCommand* c : FPending)
    if (c->CommandID == id) c->Synchroniser->AddResponse(r.Code, r.Text, r.Final, r.Response);
}

void TThreadCommandSocket::BeforeSynchronize() {
  std::lock_guard g(FPendingLock);
  for (TMarloCommand* c : FPending) {
    c->Synchroniser->WaitState = TThreadCommandSynchroniser::wsAborted;
    c->Synchroniser->Yieldwait();
  }
}
