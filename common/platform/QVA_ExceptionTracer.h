// The exception tracer: exceptions that no code of the program handles (in
// the GUI event loop, or reaching std::terminate) come here with the call
// stack from glibc's backtrace() and the registers at the point of
// handling, and go to the filter registered for their class.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "QVA_Class.h"
#include "QVA_TStringList.h"

// What the tracer knows of one exception.
struct TExceptionInfo {
  std::string ClassName;
  std::string Message;
  std::string ModuleName;  // the program file's name
  void* Address = nullptr; // where the handling started
  TClass Class = nullptr;  // the metaclass, for the program's own exceptions
  const std::exception* Exception = nullptr;  // valid during the calls only
};

// Actions when an exception arrives: show the dialog, or one of the three
// ways of ending the program.
enum TExcMagicAction { emaShowDialog, emaTerminate, emaTerminateAndRestart, emaTerminateSilently };

class IExcMagicFilter {
public:
  virtual ~IExcMagicFilter() = default;
  // Writes the report's message into Buffer (at most BufferSize characters)
  // and may add lines to CustomInfo.
  virtual void ExceptionMessage(const TExceptionInfo& Info, std::string& Buffer, size_t BufferSize,
                                TStringList& CustomInfo) = 0;
  virtual void LogException(const TExceptionInfo& Info, const std::string& Message) = 0;
  virtual void ShowException(const TExceptionInfo& Info, const std::string& Message, const std::string& CustomInfo,
                             const std::string& Registers, const std::string& CallStack,
                             const std::string& Title) = 0;
};

class TExceptionTracer {
public:
  TExceptionTracer();

  // Class nullptr: every exception, including those outside the program's
  // hierarchy. The most derived registered class of an exception wins.
  void RegisterFilter(TClass ExceptionClass, IExcMagicFilter* Filter);
  void UnregisterFilter(IExcMagicFilter* Filter);
  // The tracer's own filter writes the message to standard error.
  void UnregisterDefaultFilter();

  // Call inside a catch block: hands the exception in flight to its filter.
  // An exception raised while one is being handled only goes to standard
  // error: a report form must not open inside another.
  void HandleCurrentException();
  void HandleException(std::exception_ptr E);

  // Ends the program through the tracer when an exception reaches
  // std::terminate.
  void InstallTerminateHandler();

  bool SourceDetails = false;
  bool ShowDialog = true;
  TExcMagicAction Action = emaShowDialog;
  bool Logging = false;
  std::string LogFile;
  std::string Title;
  size_t BufferSize = 4096;
  // How the program is ended by a terminating action.
  void (*TerminateApplication)() = nullptr;

  void TerminateNow() const;

private:
  struct TRegistration {
    TClass Class;
    IExcMagicFilter* Filter;
  };
  IExcMagicFilter* FindFilter(TClass Class) const;
  std::vector<TRegistration> FFilters;
  bool FHandling = false;
};

// The one tracer of the program.
TExceptionTracer& ExceptionTracer();

// The call stack of the caller, one "[address] function (module)" line each,
// names demangled where the symbols allow; Skip drops that many innermost
// frames besides this routine's own.
std::string CaptureCallStack(int Skip = 0);
// The general registers at the point of the call, one "NAME=value" line each.
std::string CaptureRegisters();
// The program file's name without folder.
std::string ProgramModuleName();
