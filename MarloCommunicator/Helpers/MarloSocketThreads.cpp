#include "MarloSocketThreads.h"

#include "QVA_CaughtExceptions.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <typeinfo>
#include <utility>

#include "Helpers/MarloCommunicatorHelper.h"
#include "QVA_Log.h"
#include "QVA_SysUtils.h"
#include "QVA_Tick.h"

namespace {
const char* const InternalError = "Internal error occured processing command";
// The connection the calling thread's innermost command wait reads.
thread_local TThreadCommandSocket* GReadBy = nullptr;

void LogConnectionFailure(const std::string& Where, const std::string& What) {
  TZippedLog& log = LogManager().GetLog();
  if (log.GetActive()) log.Add("Connection to " + Where + " closed: " + What);
}

// What was refused, in this program's words for the user; the line itself
// is kept, so the server's side can be looked into.
std::string RefusedInWords(const std::string& Message) {
  static const std::pair<std::string, std::string> known[] = {
      {"Invalid reponse from server [Bad Command ID] = ",
       "a reply whose command identifier is not a number (Bad Command ID): "},
      {"Invalid reponse from server [Incorrectly terminated command ID] = ",
       "a reply whose command identifier is not followed by a blank: "},
  };
  for (const auto& [prefix, words] : known)
    if (Message.rfind(prefix, 0) == 0) return words + Message.substr(prefix.size());
  if (Message.rfind("Max line length exceeded", 0) == 0)
    return "a line longer than " + std::to_string(MarloMaxLineLength) + " characters, the most one line may hold";
  std::string what = Message;
  while (!what.empty() && (what.back() == '.' || what.back() == ' ')) what.pop_back();
  return what;
}
}  // namespace

void LogMarloLine(const char* Direction, const std::string& Line) {
  TZippedLog& log = LogManager().GetLog();
  if (!log.GetActive()) return;
  // A line of many megabytes is logged by its start and its length: in
  // whole it would cost the log, its entry and the entry's enciphered copy
  // its size each, while the command holds it too.
  const bool whole = Line.size() <= MarloLogLineExcerpt;
  const std::string_view shown = std::string_view(Line).substr(0, MarloLogLineExcerpt);
  std::string record = Format("%s (%.8d):", Direction, int32_t(GetTickCount()));
  std::string note;
  if (!whole)
    note = " ... (" + std::to_string(Line.size()) + " characters in all, the first " +
           std::to_string(MarloLogLineExcerpt) + " logged)";
  record.reserve(record.size() + shown.size() + note.size());
  record += shown;
  record += note;
  log.Add(std::move(record));
}

TBaseThreadedSocket::TBaseThreadedSocket(TMarloCommunicatorHelper* Owner) {
  QVAAssert(Owner != nullptr, "Socket thread needs a communicator helper");
  FWindow = Owner->GetWindow();
  FWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (FWakeFd < 0) throw EThreadedSocketException("Cannot make the wake-up of a socket thread");
  FReaderWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (FReaderWakeFd < 0) {
    ::close(FWakeFd);
    throw EThreadedSocketException("Cannot make the wake-up of a socket thread");
  }
  FClient.OnConnected = [this] { OnThreadConnect(); };
  FClient.OnDisconnected = [this] { OnThreadDisconnect(); };
  FAlive = std::make_shared<TBaseThreadedSocket*>(this);
}

TBaseThreadedSocket::~TBaseThreadedSocket() {
  FAlive.reset();
  TerminateAndWait();
  ::close(FWakeFd);
  ::close(FReaderWakeFd);
}

void TBaseThreadedSocket::Start() {
  if (!FThread.joinable()) FThread = std::thread([this] { Execute(); });
}

void TBaseThreadedSocket::TerminateAndWait() {
  FTerminated = true;
  WakeUp();
  NotifySynchronizeWaiter();
  if (FThread.joinable()) FThread.join();
}

void TBaseThreadedSocket::WakeUp() {
  const uint64_t one = 1;
  // A full counter already means "wake up"; nothing else can fail here.
  [[maybe_unused]] const ssize_t n = ::write(FWakeFd, &one, sizeof one);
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
  {
    std::unique_lock g(FStateLock);
    FReadyForConnection = Value;
  }
  FReadyCond.notify_all();
}
std::string TBaseThreadedSocket::GetLastErrorClass() const {
  std::shared_lock g(FStateLock);
  return FLastErrorClass;
}
std::string TBaseThreadedSocket::GetLastErrorMessage() const {
  std::shared_lock g(FStateLock);
  return FLastErrorMessage;
}

bool TBaseThreadedSocket::TakeConnected() {
  std::unique_lock g(FStateLock);
  const bool was = FConnected;
  FConnected = false;
  return was;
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
  if (!TakeConnected()) return;
  ConnectionLost("Socket Closed, the connection was closed by this program");
  PostToOwner(WM_MARLO_DISCONNECTED);
}

void TBaseThreadedSocket::DoOnRemoteDisconnect(const std::string& Why) {
  if (!TakeConnected()) return;
  // Marked before the waiting commands wake, so the one that wakes finds the
  // site already lost.
  FRemoteClosed = true;
  ConnectionLost("The connection to the server was lost: " + Why);
  PostToOwner(WM_MARLO_REMOTE_DISCONNECT);
}

void TBaseThreadedSocket::CloseAfterFailure(const std::string& ErrorClass, const std::string& Message) {
  {
    std::unique_lock g(FStateLock);
    FLastErrorClass = ErrorClass;
    FLastErrorMessage = Message;
  }
  LogConnectionFailure(Host + ":" + std::to_string(Port), ErrorClass + ":" + Message);
  const bool was = TakeConnected();
  {
    // Marked closed first, so the client's own notice posts nothing: the
    // owner hears of it as of a close by the server.
    std::unique_lock s(FSocketLock);
    FClient.Disconnect();
  }
  if (!was) return;
  // Waiting commands return at once instead of running into their time-out,
  // with what was refused in words.
  FRemoteClosed = true;
  ConnectionLost("The server sent a line this program cannot read (" + RefusedInWords(Message) +
                 "), so the command was ended and the connection closed");
  PostToOwner(WM_MARLO_REMOTE_DISCONNECT);
}

void TBaseThreadedSocket::WaitForWork() {
  pollfd fds[2] = {{FWakeFd, POLLIN, 0}, {-1, POLLIN, 0}};
  nfds_t count = 1;
  // A waiting thread that reads wakes this one when it gives the role back.
  const bool waiterReads = WaiterReads();
  if (GetConnected() && !waiterReads) {
    std::shared_lock s(FSocketLock);
    fds[1].fd = FClient.GetHandle();
    if (fds[1].fd >= 0) count = 2;
  }
  const int timeout = FMoreToRead && !waiterReads ? 0 : -1;
  while (::poll(fds, count, timeout) < 0 && errno == EINTR) {
  }
  // The wake-up is emptied only when it was written: a wake by the socket
  // alone costs no system call for it.
  if ((fds[0].revents & POLLIN) == 0) return;
  uint64_t wakes;
  while (::read(FWakeFd, &wakes, sizeof wakes) > 0) {
  }
}

void TBaseThreadedSocket::Execute() {
  {
    std::unique_lock s(FSocketLock);
    FClient.SetHost(Host);
    FClient.SetPort(uint16_t(Port));
    if (UseTLS) FClient.SetTls(TlsSettings);
  }
  SetReadyForConnection(true);
  while (!FTerminated) {
    WaitForWork();
    if (FTerminated) break;
    try {
      PerformTask();
    } catch (const std::exception& e) {
      FailConnection(e);
    }
  }
  std::unique_lock s(FSocketLock);
  FClient.OnConnected = nullptr;
  FClient.OnDisconnected = nullptr;
  FClient.Disconnect();
}

void TBaseThreadedSocket::Connect() {
  if (GetConnected()) return;
  {
    std::unique_lock g(FStateLock);
    if (!FReadyCond.wait_for(g, std::chrono::milliseconds(20000), [this] { return FReadyForConnection; }))
      throw EThreadedSocketException("Communications failed to initialise within timout period");
    FLastErrorClass.clear();
    FLastErrorMessage.clear();
  }
  // A loss not yet dealt with belongs to the connection before this one.
  FRemoteClosed = false;
  {
    std::unique_lock s(FSocketLock);
    FClient.Connect();
  }
  WakeUp();
}

void TBaseThreadedSocket::Disconnect() {
  if (!GetConnected()) return;
  {
    std::unique_lock s(FSocketLock);
    FClient.Disconnect();
  }
  WakeUp();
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
    NotifySynchronizeWaiter();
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
    FSyncCond.wait(g);
  }
}

void TBaseThreadedSocket::NotifySynchronizeWaiter() {
  // Taken and let go before the notice: a waiter that has just found nothing
  // done is then already asleep on the condition and cannot miss it.
  { std::lock_guard g(FSyncLock); }
  FSyncCond.notify_all();
}

void TBaseThreadedSocket::DataReceived(const std::string& Line) { LogMarloLine("RX", Line); }

void TBaseThreadedSocket::PerformTask() {
  if (GetConnected()) ReadPass();
}

void TBaseThreadedSocket::FailConnection(const std::exception& E) {
  // A malformed or over-long line, or a handler that raised: this
  // connection cannot go on, but the thread stays for the next connect.
  const auto* qe = dynamic_cast<const Exception*>(&E);
  CloseAfterFailure(qe ? qe->ClassName() : typeid(E).name(), E.what());
}

bool TBaseThreadedSocket::WaiterReads() const {
  std::lock_guard g(FRoleLock);
  return FReaderDepth > 0 || FRoleKept;
}

void TBaseThreadedSocket::ReadPass() {
  {
    std::lock_guard g(FRoleLock);
    if (FReaderDepth > 0 || FRoleKept) return;
    FPassRunning = true;
  }
  struct TEndPass {
    TBaseThreadedSocket* Self;
    ~TEndPass() {
      {
        std::lock_guard g(Self->FRoleLock);
        Self->FPassRunning = false;
      }
      Self->FRoleCond.notify_all();
    }
  } end{this};
  ReadData();
}

bool TBaseThreadedSocket::BeginWaiterReading() {
  std::unique_lock g(FRoleLock);
  // A pass of the socket thread only reads what is there and routes it.
  FRoleCond.wait(g, [this] { return !FPassRunning; });
  const auto me = std::this_thread::get_id();
  if (FReaderDepth > 0 && FReader != me) return false;
  // A role the main thread only keeps is free to take.
  FRoleKept = false;
  FReader = me;
  ++FReaderDepth;
  return true;
}

void TBaseThreadedSocket::EndWaiterReading() noexcept {
  TMainThread& main = TMainThread::Instance();
  bool queue = false;
  {
    std::lock_guard g(FRoleLock);
    if (--FReaderDepth > 0) return;
    // The main thread mostly sends its next command at once: it keeps the
    // role until it next runs its queued work, instead of waking the socket
    // thread after every command. Whatever the socket thread would learn
    // meanwhile it could only post to the main thread anyway.
    if (main.IsMainThread()) {
      FRoleKept = true;
      queue = !std::exchange(FGiveBackQueued, true);
    } else {
      FReader = std::thread::id();
    }
  }
  if (queue) {
    try {
      main.Queue([alive = std::weak_ptr<TBaseThreadedSocket*>(FAlive)] {
        if (auto socket = alive.lock()) (*socket)->GiveBackKeptRole();
      });
      return;
    } catch (...) {
      // Not queued: handed back now, at the cost of waking the thread.
      try {
        LogCaughtException("Keeping the connection's reading until the next command");
      } catch (...) {
      }
      GiveBackKeptRole();
      return;
    }
  }
  // What arrived after the waiter's last read is the socket thread's again.
  if (!main.IsMainThread()) WakeUp();
}

void TBaseThreadedSocket::GiveBackKeptRole() {
  {
    std::lock_guard g(FRoleLock);
    FGiveBackQueued = false;
    if (FReaderDepth > 0 || !FRoleKept) return;
    FRoleKept = false;
    FReader = std::thread::id();
  }
  // What arrived after the last wait's last read is the socket thread's.
  WakeUp();
}

void TBaseThreadedSocket::WakeReader() {
  {
    std::lock_guard g(FRoleLock);
    if (FReaderDepth == 0 || FReader == std::this_thread::get_id()) return;
  }
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(FReaderWakeFd, &one, sizeof one);
}

bool TBaseThreadedSocket::WaiterReadUntil(TAutoResetEvent& Event, std::chrono::steady_clock::time_point Until) {
  using namespace std::chrono;
  for (;;) {
    // A time already past: only looks.
    if (Event.WaitUntil(steady_clock::time_point::min())) return true;
    if (FMoreToRead) {
      ReadData();
      continue;
    }
    const auto now = steady_clock::now();
    if (now >= Until) return false;
    pollfd fds[2] = {{FReaderWakeFd, POLLIN, 0}, {-1, POLLIN, 0}};
    nfds_t count = 1;
    if (GetConnected()) {
      std::shared_lock s(FSocketLock);
      fds[1].fd = FClient.GetHandle();
      if (fds[1].fd >= 0) count = 2;
    }
    const auto left = duration_cast<nanoseconds>(Until - now).count();
    const timespec ts{time_t(left / 1000000000), long(left % 1000000000)};
    if (::ppoll(fds, count, &ts, nullptr) < 0) continue;  // EINTR: the time left is taken again
    if (fds[0].revents & POLLIN) {
      uint64_t wakes;
      while (::read(FReaderWakeFd, &wakes, sizeof wakes) > 0) {
      }
    }
    // A socket closed meanwhile reads as not connected and is left.
    if (count == 2 && fds[1].revents != 0) ReadData();
  }
}

void TBaseThreadedSocket::ReadData() {
  try {
    ReadAndHandOn();
  } catch (const std::exception& e) {
    // Closed by the reader that met the failure, before anyone reads a line
    // after it.
    FailConnection(e);
  }
}

void TBaseThreadedSocket::ReadAndHandOn() {
  std::vector<std::string> lines;
  std::optional<std::string> closed;
  std::exception_ptr fatal;
  FMoreToRead = false;
  // A command's wait on the main thread hands on what it read once the
  // window's pass falls due: a server sending a large reply without pause
  // would keep it reading far longer.
  TMainThread& main = TMainThread::Instance();
  const auto due = main.IsMainThread() ? main.NextBlockedWaitTick() : TMainThread::Clock::time_point::max();
  {
    std::unique_lock s(FSocketLock);
    if (!FClient.Connected()) return;  // closed by the main thread a moment ago
    try {
      std::string line;
      for (;;) {
        try {
          if (!FClient.TryReadLn(line, MarloMaxLineLength)) break;
        } catch (const ETcpLineTooLong& e) {
          if (!DropsOverLongLines()) throw;
          // A receiver that stopped here would leave the site connected but
          // deaf: the line is dropped and the lines after it still arrive.
          LogCaughtException("RX: a line longer than " + std::to_string(MarloMaxLineLength) +
                             " characters on port " + std::to_string(Port) + " was dropped");
          continue;
        }
        if (line.empty()) continue;
        lines.push_back(std::move(line));
        if (lines.size() >= MarloMaxBatchLines || std::chrono::steady_clock::now() >= due) {
          FMoreToRead = true;
          break;
        }
      }
    } catch (const ETcpClosedGracefully&) {
      closed = "the server closed it";
    } catch (const ETcpSocketError& e) {
      closed = e.Message;
    } catch (...) {
      fatal = std::current_exception();
    }
  }
  // Handed on outside the socket lock: the main thread may disconnect this
  // very connection while it handles the lines. What came before a close or a
  // failure still goes on first.
  if (!lines.empty()) {
    for (const auto& l : lines) DataReceived(l);
    LinesReceived(lines);
  }
  if (fatal) std::rethrow_exception(fatal);
  if (closed) DoOnRemoteDisconnect(*closed);
}

TThreadSimpleSocket::~TThreadSimpleSocket() { TerminateAndWait(); }

namespace {
// The most main-thread work one slice of pushed lines may take before the
// window gets a pass of its own.
constexpr std::chrono::milliseconds MarloPushSliceWork{8};
}  // namespace

void TThreadSimpleSocket::LinesReceived(std::vector<std::string>& Lines) {
  // A burst of pushed lines is handed on in slices of bounded work, each a
  // main-thread pass of its own: the window paints and takes input between
  // them. Nothing is read meanwhile, so the lines keep their order.
  size_t next = 0;
  while (next < Lines.size()) {
    if (!CallSynchronize([this, &Lines, &next] {
          const auto due = std::chrono::steady_clock::now() + MarloPushSliceWork;
          while (next < Lines.size()) {
            if (OnDataReceived) OnDataReceived(nullptr, Lines[next]);
            ++next;
            if (std::chrono::steady_clock::now() >= due) break;
          }
        }))
      return;
  }
}

void TBaseThreadWriteSocket::WriteLine(const std::string& Line) {
  {
    std::unique_lock g(FQueueLock);
    FWriteQueue.push_back(Line);
  }
  WakeUp();
}

bool TBaseThreadWriteSocket::WritesPending() const {
  std::shared_lock g(FQueueLock);
  return !FWriteQueue.empty();
}

void TBaseThreadWriteSocket::PerformTask() {
  if (WritesPending()) WriteData();
  TBaseThreadedSocket::PerformTask();
}

void TBaseThreadWriteSocket::WriteLineNow(const std::string& Line) {
  std::lock_guard order(FWriteOrderLock);
  if (WritesPending() || !GetConnected()) {
    WriteLine(Line);
    return;
  }
  LogMarloLine("TX", Line);
  try {
    std::unique_lock s(FSocketLock);
    if (!FClient.Connected()) return;
    FClient.WriteLine(std::string_view(Line).substr(0, Line.find('\0')));
  } catch (const ETcpError& e) {
    WriteFailed(e.Message);
  }
}

void TBaseThreadWriteSocket::WriteFailed(const std::string& Why) {
  {
    std::unique_lock s(FSocketLock);
    FClient.Disconnect();
  }
  // The socket thread may be waiting on the closed socket.
  WakeUp();
  DoOnRemoteDisconnect(Why);
}

void TBaseThreadWriteSocket::WriteData() {
  std::lock_guard order(FWriteOrderLock);
  std::deque<std::string> lines;
  {
    std::unique_lock g(FQueueLock);
    lines.swap(FWriteQueue);
  }
  // Lines queued for a connection that has closed meanwhile (a stop line
  // after a time-out) have nobody to go to.
  if (lines.empty() || !GetConnected()) return;
  // One write for the whole batch; each line ends at its first NUL.
  std::string data;
  for (const auto& l : lines) {
    LogMarloLine("TX", l);
    if (!data.empty()) data += "\r\n";
    data.append(l, 0, l.find('\0'));
  }
  try {
    std::unique_lock s(FSocketLock);
    if (!FClient.Connected()) return;
    FClient.WriteLine(data);
  } catch (const ETcpError& e) {
    WriteFailed(e.Message);
  }
}

TThreadCommandSocket::~TThreadCommandSocket() { TerminateAndWait(); }

TThreadCommandSocket* TThreadCommandSocket::ReadByThisThread() { return GReadBy; }

void TThreadCommandSocket::ProcessCommand(TMarloCommand* Command) {
  const std::string line = Command->BuildCommandLine();
  if (Command->NoWait) {
    if (!GetConnected()) throw EThreadedSocketException("Socket Closed, cannot write data");
    WriteLine(line);
    return;
  }
  AddCommandToResponseQueue(Command);
  WriteLineNow(line);
  // The wait reads its reply itself, unless another waiting thread reads this
  // connection: that one then hands the reply over.
  struct TReading {
    TThreadCommandSocket* Self;
    TThreadCommandSocket* Outer = GReadBy;
    bool Held;
    explicit TReading(TThreadCommandSocket* S) : Self(S), Held(S->BeginWaiterReading()) {
      GReadBy = Held ? S : nullptr;
    }
    ~TReading() {
      GReadBy = Outer;
      if (Held) Self->EndWaiterReading();
    }
    TReading(const TReading&) = delete;
    TReading& operator=(const TReading&) = delete;
  } reading(this);
  Command->Synchroniser->ProcessResponses();
}

void TThreadCommandSocket::AddCommandToResponseQueue(TMarloCommand* Command) {
  std::lock_guard g(FPendingLock);
  // Checked under the list's lock: a connection lost after this point finds
  // the command in the list and ends its wait.
  if (!GetConnected()) throw EThreadedSocketException("Socket Closed, cannot write data");
  if (std::find(FPending.begin(), FPending.end(), Command) == FPending.end()) FPending.push_back(Command);
}

void TThreadCommandSocket::RemoveCommand(TMarloCommand* Command) {
  std::lock_guard g(FPendingLock);
  FPending.erase(std::remove(FPending.begin(), FPending.end(), Command), FPending.end());
}

void TThreadCommandSocket::StopCommand(TMarloCommand* Command, const std::string& Reason) {
  WriteLine("STOP " + std::to_string(Command->CommandID) + " # " + Reason);
}

void TThreadCommandSocket::LinesReceived(std::vector<std::string>& Lines) {
  std::lock_guard g(FPendingLock);
  if (FPending.empty()) return;
  // A command's lines of the batch reach it under one lock and it is woken
  // once, while the list is held: a command taken off it may be freed at once.
  struct TDelivery {
    TThreadCommandSynchroniser* To;
    std::vector<TCommandResponse> Lines;
  };
  // At most one delivery a pending command: the list never grows past its
  // reserve, so the references into it stay valid.
  std::vector<TDelivery> deliveries;
  deliveries.reserve(FPending.size());
  const auto linesFor = [&deliveries, &Lines](TThreadCommandSynchroniser* To) -> std::vector<TCommandResponse>& {
    for (auto& d : deliveries)
      if (d.To == To) return d.Lines;
    auto& lines = deliveries.emplace_back(TDelivery{To, {}}).Lines;
    // A batch mostly belongs to one command.
    if (deliveries.size() == 1) lines.reserve(Lines.size());
    return lines;
  };
  const auto deliver = [&deliveries] {
    for (auto& d : deliveries) d.To->QueueResponses(std::move(d.Lines));
    for (auto& d : deliveries) d.To->Yieldwait();
  };
  std::vector<TCommandResponse>* last = nullptr;
  int32_t lastID = 0;
  // A refused line closes the connection, but the lines of the same read
  // around it are still replies: a command whose final line is among them
  // has ended, and is told so by that line.
  std::exception_ptr refused;
  try {
    for (auto& line : Lines) {
      int32_t id = 0;
      TCommandResponse r;
      // The line's storage becomes the reply's and then the command's.
      try {
        if (!ParseReplyLine(std::move(line), id, r)) continue;
      } catch (const EThreadedSocketException&) {
        if (!refused) refused = std::current_exception();
        last = nullptr;
        continue;
      }
      // Most lines of a batch belong to the command of the line before.
      if (last && id == lastID) {
        last->push_back(std::move(r));
        continue;
      }
      std::vector<TCommandResponse>* target = nullptr;
      int32_t targets = 0;
      for (TMarloCommand* c : FPending) {
        if (c->CommandID != id) continue;
        // Identifiers are unique, so a second command of the same identifier
        // is no case to optimise: it gets its own copy.
        if (target) target->push_back(r);
        target = &linesFor(c->Synchroniser.get());
        ++targets;
      }
      if (!target) continue;
      target->push_back(std::move(r));
      last = targets == 1 ? target : nullptr;
      lastID = id;
    }
  } catch (...) {
    deliver();
    throw;
  }
  deliver();
  if (refused) std::rethrow_exception(refused);
}

void TThreadCommandSocket::AbortWaits(const std::string& Reason) {
  {
    std::lock_guard g(FPendingLock);
    for (TMarloCommand* c : FPending) c->Synchroniser->Abort(Reason);
  }
  // A wait reading the socket sleeps on the socket, not on its event.
  WakeReader();
}

void TThreadCommandSocket::BeforeSynchronize() { AbortWaits(InternalError); }

void TThreadCommandSocket::ConnectionLost(const std::string& Why) { AbortWaits(Why); }
