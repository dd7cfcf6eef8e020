// The command base: one server command line with its identifier, its reply
// queue and its wait, and the exception families the commands raise.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "QVA_Exception.h"
#include "QVA_TBaseObject.h"
#include "QVA_TStringList.h"

class TMarloCommunicator;
class TMarloCommand;

QVA_DECLARE_EXCEPTION(EMarloCommand, Exception);
// A command the server left without its final reply. The message is the
// command's class name followed by the lines it did get; Operation says in
// words what the command was doing, for the user; Silent is true when not
// one line of the reply came.
class EMarloCommandTimeOut : public EMarloCommand {
  QVA_CLASS(EMarloCommandTimeOut, EMarloCommand)
public:
  using EMarloCommand::EMarloCommand;
  EMarloCommandTimeOut(std::string AMessage, std::string AOperation, bool ASilent)
      : EMarloCommand(std::move(AMessage)), Operation(std::move(AOperation)), Silent(ASilent) {}
  std::string Operation;
  bool Silent = false;
};
// What a command line asks of the server, in the user's words ("reading the
// list of projects"); a line this table does not know is named by its verb.
std::string CommandOperationText(const std::string& CommandText);
// A command line that would carry a line break or NUL: it could smuggle a
// second command onto the wire, so it is never sent. Also a name or
// identifier that would not stand as one argument of its line.
QVA_DECLARE_EXCEPTION(EMarloCommandInvalidText, EMarloCommand);
QVA_DECLARE_EXCEPTION(EMarloUploadFileNotFound, EMarloCommand);
QVA_DECLARE_EXCEPTION(EMarloDownloadFileNotFound, EMarloCommand);
QVA_DECLARE_EXCEPTION(EMarloCommandException, Exception);
QVA_DECLARE_EXCEPTION(EMarloFileNotFound, EMarloCommandException);
QVA_DECLARE_EXCEPTION(EMarloFileInvalidBitmap, EMarloCommandException);
QVA_DECLARE_EXCEPTION(EMarloCommandSyntaxError, EMarloCommandException);
QVA_DECLARE_EXCEPTION(EMarloException, EMarloCommandException);
QVA_DECLARE_EXCEPTION(EThreadedSocketException, Exception);

// One parsed reply line. The line's text is held once: the text after the
// code is a view into Response, so a large reply costs its own size and a
// few words a line, and the line moves from the socket to the command
// without being copied.
class TCommandResponse : public TObject {
  QVA_CLASS(TCommandResponse, TObject)
public:
  TCommandResponse() = default;
  TCommandResponse(int32_t ACode, bool AFinal, std::string AText, std::string AResponse);
  TCommandResponse(TCommandResponse&&) noexcept = default;
  TCommandResponse& operator=(TCommandResponse&&) noexcept = default;
  TCommandResponse(const TCommandResponse&) = default;
  TCommandResponse& operator=(const TCommandResponse&) = default;

  // The text after the code and its separator; valid while Response is
  // neither changed nor moved from.
  std::string_view Text() const { return std::string_view(Response).substr(std::min(FTextStart, Response.size())); }
  // The text taken out of the line, which keeps its code and separator: a
  // reply the command gathers elsewhere (a document of many lines) is then
  // held once, by the command, and not again in its Results.
  std::string TakeText();

  int32_t Code = 0;
  bool Final = false;
  std::string Response;  // the line from the code onward

private:
  friend bool ParseReplyLine(std::string Line, int32_t& CommandID, TCommandResponse& Parsed);
  size_t FTextStart = 0;
};

// A reply line split into identifier and response; false when the line does
// not start with "[". A malformed identifier raises EThreadedSocketException.
// The line's storage becomes the response's (pass it moved to avoid a copy).
bool ParseReplyLine(std::string Line, int32_t& CommandID, TCommandResponse& Parsed);

// A name or identifier (most come from the server) put into a command line
// as one argument. Returns Value; raises EMarloCommandInvalidText naming
// What and Value when it is empty (or "!" alone) or holds a blank, a control character or
// ";", which would shift the arguments after it, so nothing is sent.
// An identifier the server never gave ("!" + PlaceholderOIDPrefix + a
// number, made up for an object the server has not stored yet) is refused
// the same way.
inline constexpr const char* PlaceholderOIDPrefix = "BLANK";
const std::string& CommandArgument(const std::string& What, const std::string& Value);

// An automatic-reset event.
class TAutoResetEvent {
public:
  void SetEvent();
  void ResetEvent();
  // True when signalled within Milliseconds (and resets it).
  bool WaitFor(uint32_t Milliseconds);
  // True when signalled before Until (and resets it).
  bool WaitUntil(std::chrono::steady_clock::time_point Until);

private:
  std::mutex FLock;
  std::condition_variable FCond;
  bool FSignalled = false;
};

// The reply queue of one command, filled by the socket thread and emptied by
// the main thread's wait.
class TThreadCommandSynchroniser : public TObject {
  QVA_CLASS(TThreadCommandSynchroniser, TObject)
public:
  static constexpr uint8_t wsIdle = 0, wsSent = 1, wsReceiving = 2, wsAborted = 3;

  explicit TThreadCommandSynchroniser(TMarloCommand* ACommand);

  // Socket thread.
  void AddResponse(TCommandResponse Response);
  // As AddResponse, without waking the wait: the socket thread queues a
  // whole batch and wakes the command once.
  void QueueResponse(TCommandResponse Response);
  // The lines of one batch for this command, in order, under one lock.
  void QueueResponses(std::vector<TCommandResponse>&& Responses);
  // Ends the wait at once; the command fails with EThreadedSocketException
  // carrying Reason.
  void Abort(const std::string& Reason);
  // Main thread: waits until the command ends.
  void ProcessResponses();
  void Yieldwait() { FEvent.SetEvent(); }
  // Main thread, before each execution: nothing of an earlier one is left.
  void Reset();

  std::atomic<uint8_t> WaitState{wsIdle};

private:
  // False when the wait should end.
  bool ProcessData();
  void SetInternalError();
  // True when the event came within one time-out step (500 ms); the main
  // thread's windows are kept alive meanwhile.
  bool WaitForEvent();

  std::shared_mutex FLock;
  TAutoResetEvent FEvent;
  TMarloCommand* FCommand;
  std::vector<TCommandResponse> FResponses;
  std::string FAbortReason;
};

class TMarloCommand : public TBASEObject {
  QVA_CLASS(TMarloCommand, TBASEObject)
public:
  static constexpr uint8_t csNotCompleted = 0, csFailed = 1, csCompleted = 3;
  // Results of CommandExecute.
  static constexpr uint8_t ceNotCompleted = 0, ceCompleted = 1, ceSentNoWait = 2;

  // Subclasses set their own defaults in their constructors.
  explicit TMarloCommand(TMarloCommunicator* ACommunicator);
  ~TMarloCommand() override;

  // Sends the command and waits for it to end (main thread). Raises the
  // exception the command class chose, EMarloCommandTimeOut or
  // EThreadedSocketException.
  virtual uint8_t CommandExecute();
  // The base clears CommandText; a command class calls it first.
  virtual void GenerateCommandText();
  // Called in the main thread once per reply line, in order. The line joins
  // Results once this returns.
  virtual void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse);

  // Response starts with Prefix and, when Contains is given, holds it.
  static bool HasResponse(const std::string& Response, const std::string& Prefix, const std::string& Contains = "");
  void SetCompleted(bool Value);
  bool GetCompleted() const { return State == csCompleted || State == csFailed; }

  // Marks the command failed with E (a later call replaces an earlier one)
  // and takes it off the pending commands.
  template <class E>
  void SetRealExceptionToRaise(const E& AException) {
    static_assert(std::is_base_of_v<Exception, E>);
    SetRealException(std::make_exception_ptr(AException), AException.ClassName(), AException.Message);
  }
  // Clears the exception and takes the command off the pending commands.
  void SetRealExceptionToRaise() { SetRealException(nullptr, {}, {}); }
  bool HasRealExceptionToRaise() const { return static_cast<bool>(FRealException); }
  const std::string& RealExceptionClassName() const { return FRealExceptionClass; }
  const std::string& RealExceptionMessage() const { return FRealExceptionMessage; }

  void ResetCommandTimeOut();
  bool TimeOutExpired() const;
  void SetTimeOut(uint32_t Milliseconds) { TimeOut = Milliseconds; }
  // Queues the stop line for this command.
  void Stop(const std::string& Reason);
  void GenerateCommandID();
  // The line as it goes on the wire, without its final CR LF; continuation
  // lines follow it, each after a CR LF of its own, so the whole command goes
  // out in one write and no other line can fall between its lines.
  std::string BuildCommandLine() const;

  uint8_t State = csNotCompleted;
  TMarloCommunicator* Communicator;
  bool SendPrefix = true;
  int32_t CommandID = 0;
  bool CommandIDIsNew = false;
  int32_t PrefixNumber = 4;
  uint32_t TimeOut = 20000;
  std::string LastError;
  uint32_t StartTick = 0;
  bool NoWait = false;
  // Every reply line of the last execution, in order.
  TStringList Results;
  std::unique_ptr<TThreadCommandSynchroniser> Synchroniser;
  bool RaiseExceptions = true;
  // Continue starts true; clearing it abandons the command.
  std::function<void(TObject* Sender, bool& Continue)> OnWait;
  std::string CommandText;
  // Lines sent right after the command line as they stand, without prefix or
  // identifier: the body of a command that carries one (the file upload).
  // Filled by GenerateCommandText; like CommandText, none may hold a line
  // break or NUL.
  std::vector<std::string> ContinuationLines;

private:
  friend class TThreadCommandSynchroniser;
  void SetRealException(std::exception_ptr E, std::string ClassName, std::string Message);
  void RemoveFromPending();
  void InternalSendCommand();

  // Set while the synchroniser hands this command a batch of reply lines.
  bool FHandlingBatch = false;
  bool FRestartAfterBatch = false;
  std::exception_ptr FRealException;
  std::string FRealExceptionClass;
  std::string FRealExceptionMessage;
};

// The base of every concrete command.
class TMarloCoreCommand : public TMarloCommand {
  QVA_CLASS(TMarloCoreCommand, TMarloCommand)
public:
  using TMarloCommand::TMarloCommand;
  std::function<void(const std::string& Line)> OnPartialResults;
};
