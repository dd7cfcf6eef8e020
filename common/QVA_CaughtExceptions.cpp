#include "QVA_CaughtExceptions.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "QVA_Exception.h"
#include "QVA_ExceptionTracer.h"
#include "QVA_Log.h"
#include "QVA_MainThread.h"

namespace {

std::string TypeName(const std::type_info* Type) {
  if (!Type) return "unknown exception";
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> d(abi::__cxa_demangle(Type->name(), nullptr, nullptr, &status),
                                                &std::free);
  return status == 0 && d ? std::string(d.get()) : std::string(Type->name());
}

}  // namespace

std::string CaughtExceptionText() {
  try {
    throw;
  } catch (const Exception& e) {
    return e.ClassName() + ": " + e.Message;
  } catch (const std::exception& e) {
    return TypeName(&typeid(e)) + ": " + e.what();
  } catch (...) {
    return TypeName(abi::__cxa_current_exception_type());
  }
}

void LogCaughtException(const std::string& Where) {
  TZippedLog& log = LogManager().GetLog();
  if (log.GetActive()) log.Add(Where + ": " + CaughtExceptionText());
}

namespace {
// An abort is the program's way of stopping work the user already knows
// has stopped; it is never shown.
bool IsSilent() {
  try {
    throw;
  } catch (const EAbort&) {
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

void ReportCaughtException(const std::string& Where) {
  LogCaughtException(Where);
  if (!IsSilent()) ExceptionTracer().HandleCurrentException();
}

void ReportCaughtExceptionLater(const std::string& Where) noexcept {
  try {
    LogCaughtException(Where);
    std::exception_ptr e = std::current_exception();
    if (e && !IsSilent()) TMainThread::Instance().Queue([e] { ExceptionTracer().HandleException(e); });
  } catch (...) {
    // Out of memory while reporting: standard error is all that is left.
    std::fputs("An exception could not be reported\n", stderr);
  }
}
