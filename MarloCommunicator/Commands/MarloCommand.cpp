#include "MarloCommand.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "Helpers/MarloCommunicatorHelper.h"
#include "MarloCommunicator.h"
#include "MarloStoppableReads.h"
#include "QVA_LongAction.h"
#include "QVA_LongActionStops.h"
#include "QVA_MainThread.h"
#include "QVA_SysUtils.h"
#include "QVA_Tick.h"

namespace {
// Identifiers are process-wide and only grow; the first one handed out is 2.
std::atomic<int32_t> GCommandIDCounter{1};

bool AllDigits(std::string_view S) {
  if (S.empty()) return false;
  for (char c : S)
    if (c < '0' || c > '9') return false;
  return true;
}
// Digits read as a number, as every identifier and code of a reply is
// written; false when they do not fit.
bool ReadDigits(std::string_view Digits, int32_t& Value) {
  if (Digits.size() > 9) return TryStrToInt(Digits, Value);
  int32_t v = 0;
  for (const char c : Digits) v = v * 10 + (c - '0');
  Value = v;
  return true;
}
}  // namespace

std::string CommandOperationText(const std::string& CommandText) {
  // Keyed by the verb, and by the verb's first argument where that names
  // the operation ("project dir", "pp save").
  static const std::vector<std::pair<std::string_view, std::string_view>> words = {
      {"noop", "checking that the server answers"},
      {"project dir", "reading the list of projects"},
      {"project use", "making the project the active one"},
      {"project new", "creating a project"},
      {"project rename", "renaming a project"},
      {"project copy", "copying a project"},
      {"project start", "starting a project"},
      {"project stop", "stopping a project"},
      {"project load", "loading a project"},
      {"project close", "closing a project"},
      {"project save", "saving a project"},
      {"project delete", "deleting a project"},
      {"transform", "upgrading a project"},
      {"dbget", "reading from the project's database"},
      {"dbgetxml", "reading the project's records"},
      {"dbset", "writing to the project's database"},
      {"dbadd", "adding to the project's database"},
      {"dbdelete", "deleting from the project's database"},
      {"dbcopy", "copying within the project's database"},
      {"dbsave", "saving the project's database"},
      {"set", "changing a value on the server"},
      {"get", "reading a value from the bus"},
      {"get marlo", "reading the server's version"},
      {"getstatus", "reading a unit's status"},
      {"treexml", "reading a network's units"},
      {"on", "switching a group on"},
      {"off", "switching a group off"},
      {"ramp", "ramping a group"},
      {"trigger", "triggering an event"},
      {"file dir", "listing the server's files"},
      {"file upload", "sending a file to the server"},
      {"file download", "fetching a file from the server"},
      {"net load", "loading a network's database"},
      {"net save", "saving a network's database"},
      {"net list", "listing the networks"},
      {"net list_all", "listing the networks"},
      {"net open", "opening a network"},
      {"net close", "closing a network"},
      {"net delete", "deleting a network"},
      {"net flush", "clearing a network's queue"},
      {"net learn", "starting learn mode"},
      {"net pingu", "checking a network's units"},
      {"net sync", "synchronising a network"},
      {"net syncnew", "scanning a network for new units"},
      {"net check_unravel", "checking a network for address conflicts"},
      {"net set_project_identify", "marking a network with its project"},
      {"net project_identify", "asking a network interface for its project"},
      {"calculator", "testing a network"},
      {"port list", "listing the server's ports"},
      {"port probe", "probing a port"},
      {"port kniscan", "searching for network interfaces"},
      {"do", "running an operation on a unit"},
      {"pp lock", "locking a network for programming"},
      {"pp start", "starting a programming session"},
      {"pp load", "loading a unit's programming"},
      {"pp get", "reading a unit's programming"},
      {"pp quickget", "reading a unit's programming"},
      {"pp get_raw_data", "reading a unit's programming"},
      {"pp set", "changing a unit's programming"},
      {"pp set_raw_data", "changing a unit's programming"},
      {"pp save", "saving a unit's programming"},
      {"pp end", "ending a programming session"},
      {"pp unlock", "releasing a network's programming lock"},
      {"pp cancel_lock", "releasing a network's programming lock"},
      {"pp units", "reading the unit specifications"},
      {"pp get_unit_catalog", "reading the unit catalogue"},
  };
  std::vector<std::string> parts;
  for (size_t at = 0; parts.size() < 2;) {
    at = CommandText.find_first_not_of(" \t", at);
    if (at == std::string::npos) break;
    const size_t end = std::min(CommandText.find_first_of(" \t", at), CommandText.size());
    parts.push_back(LowerCase(CommandText.substr(at, end - at)));
    at = end;
  }
  if (parts.empty()) return "waiting for the server";
  const std::string two = parts.size() > 1 ? parts[0] + " " + parts[1] : std::string();
  for (const auto& [verb, text] : words)
    if (verb == two) return std::string(text);
  for (const auto& [verb, text] : words)
    if (verb == parts[0]) return std::string(text);
  return "running the command \"" + parts[0] + "\"";
}

TCommandResponse::TCommandResponse(int32_t ACode, bool AFinal, std::string AText, std::string AResponse)
    : Code(ACode), Final(AFinal), Response(std::move(AResponse)) {
  // The text is the tail of the response whenever the two came from one line.
  const size_t tail = Response.size() >= AText.size() ? Response.size() - AText.size() : std::string::npos;
  if (tail != std::string::npos && Response.compare(tail, std::string::npos, AText) == 0) {
    FTextStart = tail;
  } else {
    FTextStart = Response.size();
    Response += AText;
  }
}

std::string TCommandResponse::TakeText() {
  const size_t start = std::min(FTextStart, Response.size());
  std::string head = Response.substr(0, start);
  std::string text = std::move(Response);
  text.erase(0, start);  // in place: the line's storage becomes the text's
  Response = std::move(head);
  FTextStart = Response.size();
  return text;
}

namespace {
// A refused line as its message quotes it: whole when short, else its start
// and its length, so a line of megabytes is not copied into every message
// and window that tells of it.
std::string QuotedLine(const std::string& Line) {
  constexpr size_t Shown = 1000;
  if (Line.size() <= Shown) return Line;
  return Line.substr(0, Shown) + " ... (" + std::to_string(Line.size()) + " characters)";
}
}  // namespace

bool ParseReplyLine(std::string Line, int32_t& CommandID, TCommandResponse& Parsed) {
  if (Line.empty() || Line[0] != '[') return false;
  const size_t close = Line.find(']');
  const std::string_view id =
      std::string_view(Line).substr(1, close == std::string::npos ? std::string::npos : close - 1);
  if (!AllDigits(id) || !ReadDigits(id, CommandID))
    throw EThreadedSocketException("Invalid reponse from server [Bad Command ID] = " + QuotedLine(Line));
  if (close + 1 >= Line.size() || Line[close + 1] != ' ')
    throw EThreadedSocketException("Invalid reponse from server [Incorrectly terminated command ID] = " +
                                   QuotedLine(Line));
  // The line's own storage becomes the response: the identifier is cut off
  // in place instead of copying what follows it.
  Line.erase(0, close + 2);
  Parsed.Response = std::move(Line);
  const std::string& response = Parsed.Response;
  const size_t sep = response.find_first_of(" -");
  const size_t codeLength = sep == std::string::npos ? response.size() : sep;
  const std::string_view code = std::string_view(response).substr(0, codeLength);
  // A reply code is a few digits; anything else takes the general reading.
  if (!AllDigits(code) || !ReadDigits(code, Parsed.Code)) Parsed.Code = StrToIntDef(code, 0);
  if (sep == std::string::npos) {
    Parsed.Final = true;
    Parsed.FTextStart = response.size();
  } else {
    Parsed.Final = response[sep] == ' ';
    Parsed.FTextStart = sep + 1;
  }
  return true;
}

const std::string& CommandArgument(const std::string& What, const std::string& Value) {
  const bool splits = std::any_of(Value.begin(), Value.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == ';' || c == '\x7f';
  });
  // "!" with nothing after it, or a "/" next, names an object by an empty
  // identifier ("!", "///!", "!/Address").
  bool emptyIdentifier = false;
  for (size_t bang = Value.find('!'); bang != std::string::npos && !emptyIdentifier; bang = Value.find('!', bang + 1))
    emptyIdentifier = bang + 1 == Value.size() || Value[bang + 1] == '/';
  if (Value.empty() || emptyIdentifier || splits)
    throw EMarloCommandInvalidText("The command was not sent: the " + What + " \"" + Value +
                                   "\" cannot stand as one argument of a server command");
  const std::string marker = std::string("!") + PlaceholderOIDPrefix;
  const size_t placeholder = Value.find(marker);
  const size_t after = placeholder + marker.size();
  if (placeholder != std::string::npos && after < Value.size() && Value[after] >= '0' && Value[after] <= '9')
    throw EMarloCommandInvalidText("The command was not sent: the " + What + " \"" + Value +
                                   "\" names an object the server has not given an identifier yet");
  return Value;
}

void TAutoResetEvent::SetEvent() {
  {
    std::lock_guard g(FLock);
    FSignalled = true;
  }
  FCond.notify_one();
}

void TAutoResetEvent::ResetEvent() {
  std::lock_guard g(FLock);
  FSignalled = false;
}

bool TAutoResetEvent::WaitFor(uint32_t Milliseconds) {
  return WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds));
}

bool TAutoResetEvent::WaitUntil(std::chrono::steady_clock::time_point Until) {
  std::unique_lock g(FLock);
  if (!FSignalled) {
    // A look without waiting (a time already past) costs no system call.
    if (Until <= std::chrono::steady_clock::now()) return false;
    if (!FCond.wait_until(g, Until, [this] { return FSignalled; })) return false;
  }
  FSignalled = false;
  return true;
}

TThreadCommandSynchroniser::TThreadCommandSynchroniser(TMarloCommand* ACommand) : FCommand(ACommand) {
  QVAAssert(ACommand != nullptr, "Command is Nil");
}

void TThreadCommandSynchroniser::QueueResponse(TCommandResponse Response) {
  std::unique_lock g(FLock);
  FResponses.push_back(std::move(Response));
}

void TThreadCommandSynchroniser::QueueResponses(std::vector<TCommandResponse>&& Responses) {
  std::unique_lock g(FLock);
  if (FResponses.empty()) {
    FResponses.swap(Responses);
    return;
  }
  FResponses.insert(FResponses.end(), std::make_move_iterator(Responses.begin()),
                    std::make_move_iterator(Responses.end()));
}

void TThreadCommandSynchroniser::AddResponse(TCommandResponse Response) {
  QueueResponse(std::move(Response));
  FEvent.SetEvent();
}

void TThreadCommandSynchroniser::Reset() {
  {
    std::unique_lock g(FLock);
    FAbortReason.clear();
    FResponses.clear();
  }
  FEvent.ResetEvent();
}

void TThreadCommandSynchroniser::Abort(const std::string& Reason) {
  {
    std::unique_lock g(FLock);
    FAbortReason = Reason;
  }
  WaitState = wsAborted;
  FEvent.SetEvent();
}

void TThreadCommandSynchroniser::SetInternalError() {
  std::string reason;
  {
    std::unique_lock g(FLock);
    reason.swap(FAbortReason);
  }
  if (reason.empty()) reason = "Internal error occured processing command";
  FCommand->SetRealExceptionToRaise(EThreadedSocketException(reason));
}

namespace {

thread_local int GStoppableReads = 0;

}  // namespace

TStoppableReads::TStoppableReads() { ++GStoppableReads; }
TStoppableReads::~TStoppableReads() { --GStoppableReads; }
bool TStoppableReads::Active() { return GStoppableReads > 0; }

namespace {

bool ReadCancelled() {
  TLongAction* action = TLongAction::Current();
  return TStoppableReads::Active() && action && action->Cancelled();
}

}  // namespace

bool TThreadCommandSynchroniser::WaitForEvent() {
  // Sleeps (or reads the command connection, when this thread holds its
  // reading) until the reply comes, the command's time-out is reached, or the
  // window is due its repaint (or a long action its events); false at the
  // time-out only.
  using namespace std::chrono;
  TMainThread& main = TMainThread::Instance();
  TThreadCommandSocket* reader = TThreadCommandSocket::ReadByThisThread();
  for (;;) {
    // Read again each time: handling a reply may have restarted the count.
    const uint32_t elapsed = GetTickCount() - FCommand->StartTick;
    if (elapsed > FCommand->TimeOut) return false;
    const auto now = steady_clock::now();
    const auto timeOut = now + milliseconds(int64_t(FCommand->TimeOut - elapsed) + 1);
    const auto tick = main.NextBlockedWaitTick();
    const auto until = std::min(timeOut, tick);
    if (reader ? reader->WaiterReadUntil(FEvent, until) : FEvent.WaitUntil(until)) return true;
    if (tick <= timeOut) {
      main.BlockedWaitTick();
      // A read of a stoppable scope whose long action was cancelled ends
      // here, stopped on the server, with what a safe point raises; where
      // the action may not stop (work that must finish, a cancel raised
      // already) the wait goes on.
      if (ReadCancelled()) {
        try {
          TLongAction::SafePoint();
        } catch (const ELongActionCancelled&) {
          FCommand->Stop("Cancelled by the user");
          FCommand->State = TMarloCommand::csFailed;
          FCommand->LastError = "Cancelled by the user";
          FCommand->RemoveFromPending();
          NoteWaitStoppedByCancel(CommandOperationText(FCommand->CommandText));
          throw;
        }
      }
    }
  }
}

void TThreadCommandSynchroniser::ProcessResponses() {
  TMainThread::TBlockedWait blocked;
  // The wait was ended from outside (the connection lost or closed). Lines
  // that reached the command before are still its reply: a command whose
  // final line came with them was carried out by the server, and a user told
  // otherwise would do it twice.
  const auto endAborted = [this] {
    bool queued;
    {
      std::shared_lock g(FLock);
      queued = !FResponses.empty();
    }
    if (queued && !ProcessData()) return;
    SetInternalError();
  };
  for (;;) {
    if (WaitState == wsAborted) {
      endAborted();
      return;
    }
    if (WaitForEvent()) {
      uint8_t expected = wsSent;
      WaitState.compare_exchange_strong(expected, wsReceiving);
      if (WaitState == wsReceiving) {
        if (ProcessData()) continue;
        return;
      }
      if (WaitState == wsAborted) endAborted();
      return;
    }
    if (FCommand->TimeOutExpired()) {
      FCommand->Stop("Exceeded timeout of " + std::to_string(FCommand->TimeOut) + "ms");
      FCommand->State = TMarloCommand::csFailed;
      FCommand->RemoveFromPending();
      throw EMarloCommandTimeOut(FCommand->ClassName() + FCommand->Results.Text(),
                                 CommandOperationText(FCommand->CommandText), FCommand->Results.Count() == 0);
    }
  }
}

bool TThreadCommandSynchroniser::ProcessData() {
  // Its line moves into Results, so a large reply is held once and a line
  // costs no copy.
  const auto keep = [this](TCommandResponse& Line) { FCommand->Results.Add(std::move(Line.Response)); };
  struct TBatch {
    TMarloCommand* Command;
    explicit TBatch(TMarloCommand* C) : Command(C) { Command->FHandlingBatch = true; }
    ~TBatch() {
      Command->FHandlingBatch = false;
      if (std::exchange(Command->FRestartAfterBatch, false)) Command->StartTick = GetTickCount();
    }
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;
  };
  // Hands the command the lines of the batch until it ends or the window's
  // pass falls due; true when lines are left, which go back to the head of
  // the queue.
  const auto handleSlice = [&]() -> bool {
    std::vector<TCommandResponse> batch;
    {
      std::unique_lock g(FLock);
      batch.swap(FResponses);
    }
    const TBatch handling(FCommand);
    const auto due = TMainThread::Instance().NextBlockedWaitTick();
    for (size_t next = 0; next < batch.size(); ++next) {
      // A command that has ended takes no more lines, even of the same
      // batch: what follows its last line is not its reply any more.
      if (FCommand->GetCompleted()) return false;
      if (next > 0 && std::chrono::steady_clock::now() >= due) {
        batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(next));
        std::unique_lock g(FLock);
        batch.insert(batch.end(), std::make_move_iterator(FResponses.begin()),
                     std::make_move_iterator(FResponses.end()));
        FResponses.swap(batch);
        return true;
      }
      TCommandResponse& line = batch[next];
      try {
        FCommand->OnProcessResults(FCommand, line.Response, &line);
      } catch (...) {
        // Each line handled moves into Results, also when its handler raises.
        keep(line);
        throw;
      }
      keep(line);
    }
    return false;
  };
  // A long batch (a document of many lines) is handled in slices, and the
  // window's pass runs between them when it falls due: nothing of the batch
  // is in hand then, its rest waits in the queue as lines not yet taken do
  // (and goes, as they do, should the pass execute this command anew).
  while (handleSlice()) {
    ProcessMessages();
    TMainThread::Instance().BlockedWaitTick();
  }
  // Work queued for the main thread runs between batches and slices, not
  // between lines.
  ProcessMessages();
  TMainThread::Instance().BlockedWaitTick();
  if (FCommand->GetCompleted()) {
    FCommand->RemoveFromPending();
    return false;
  }
  if (FCommand->OnWait) {
    bool go = true;
    FCommand->OnWait(FCommand, go);
    if (!go) {
      FCommand->Stop("Cancelled in OnWait handler");
      FCommand->LastError = "Cancelled in OnWait handler";
      FCommand->State = TMarloCommand::csFailed;
      FCommand->RemoveFromPending();
      return false;
    }
  }
  return true;
}

TMarloCommand::TMarloCommand(TMarloCommunicator* ACommunicator) : Communicator(ACommunicator) {
  GenerateCommandID();
  Synchroniser = std::make_unique<TThreadCommandSynchroniser>(this);
}

TMarloCommand::~TMarloCommand() {
  // The socket thread must never find a freed command among the pending ones.
  RemoveFromPending();
}

void TMarloCommand::GenerateCommandID() {
  CommandID = ++GCommandIDCounter;
  CommandIDIsNew = true;
}

void TMarloCommand::GenerateCommandText() {
  CommandText.clear();
  ContinuationLines.clear();
}

void TMarloCommand::OnProcessResults(TObject*, const std::string&, TCommandResponse*) {}

bool TMarloCommand::HasResponse(const std::string& Response, const std::string& Prefix, const std::string& Contains) {
  if (Response.compare(0, Prefix.size(), Prefix) != 0) return false;
  return Contains.empty() || Response.find(Contains) != std::string::npos;
}

void TMarloCommand::SetCompleted(bool Value) {
  if (Value) State = csCompleted;
}

void TMarloCommand::SetRealException(std::exception_ptr E, std::string ClassName, std::string Message) {
  if (E) State = csFailed;
  FRealException = std::move(E);
  FRealExceptionClass = std::move(ClassName);
  FRealExceptionMessage = std::move(Message);
  RemoveFromPending();
}

void TMarloCommand::RemoveFromPending() {
  if (!Communicator) return;
  if (auto* admin = Communicator->GetConnectionAdministrator()) admin->RemoveCommand(this);
}

void TMarloCommand::ResetCommandTimeOut() {
  // Within a batch of reply lines the count restarts once, when the batch
  // has been handled: a clock read a batch instead of a line, and never
  // earlier than a restart at the line itself.
  if (FHandlingBatch)
    FRestartAfterBatch = true;
  else
    StartTick = GetTickCount();
}

bool TMarloCommand::TimeOutExpired() const { return uint32_t(GetTickCount() - StartTick) > TimeOut; }

void TMarloCommand::Stop(const std::string& Reason) {
  if (auto* admin = Communicator->GetConnectionAdministrator()) admin->StopCommand(this, Reason);
}

std::string TMarloCommand::BuildCommandLine() const {
  std::string line;
  if (SendPrefix) line = "&" + std::to_string(PrefixNumber);
  if (CommandID != 0) line += "[" + std::to_string(CommandID) + "]";
  line += CommandText;
  for (const auto& l : ContinuationLines) line += "\r\n" + l;
  return line;
}

void TMarloCommand::InternalSendCommand() {
  StartTick = GetTickCount();
  auto* admin = Communicator->GetConnectionAdministrator();
  if (!admin) throw EThreadedSocketException("Socket Closed, cannot write data");
  admin->SendCommand(this);
}

uint8_t TMarloCommand::CommandExecute() {
  QVAAssert(Communicator != nullptr, "Marlo Communicator is Nil");
  Results.Clear();
  if (!CommandIDIsNew) GenerateCommandID();
  bool handedOver = false;
  struct TFinally {
    TMarloCommand* Self;
    bool& HandedOver;
    ~TFinally() {
      // Also when the wait ended by an exception: the identifier is spent and
      // the command leaves the pending list, so a late reply finds nobody.
      if (HandedOver) Self->CommandIDIsNew = false;
      Self->RemoveFromPending();
      Self->Communicator->CommandFinished(Self->CommandID);
      Self->Synchroniser->WaitState = TThreadCommandSynchroniser::wsIdle;
    }
  } finally{this, handedOver};

  GenerateCommandText();
  // The system code page is UTF-8, so the text is already in the server's encoding.
  const auto breaksLine = [](const std::string& Text) {
    return Text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
  };
  if (breaksLine(CommandText) || std::any_of(ContinuationLines.begin(), ContinuationLines.end(), breaksLine))
    throw EMarloCommandInvalidText("The command was not sent: its text holds a line break or NUL character");
  State = csNotCompleted;
  Synchroniser->Reset();
  Synchroniser->WaitState = TThreadCommandSynchroniser::wsSent;
  handedOver = true;
  InternalSendCommand();
  CommandIDIsNew = false;
  if (NoWait) return ceSentNoWait;
  if (FRealException) {
    LastError = FRealExceptionClass + " " + FRealExceptionMessage;
    std::exception_ptr e = FRealException;
    SetRealExceptionToRaise();
    if (RaiseExceptions) std::rethrow_exception(e);
  }
  return State == csCompleted ? ceCompleted : ceNotCompleted;
}
