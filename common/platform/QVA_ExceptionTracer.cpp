/*
 * Reports exceptions that nobody handled by describing them, choosing a filter and passing it the
 * text, the registers and the call stack. HandleException does the work; HandleCurrentException
 * and the terminate handler both lead to it. Filters are held as plain pointers in registration
 * order, so a filter must outlive its registration. The tracer starts with a filter of its own
 * that writes to standard error, and failures of a filter are caught and written there too.
 */
#include "QVA_ExceptionTracer.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "QVA_Exception.h"
#include "QVA_SysUtils.h"

namespace {

std::string Demangle(const char* Name) {
  if (!Name) return {};
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, hence free as the deleter.
  std::unique_ptr<char, decltype(&std::free)> d(abi::__cxa_demangle(Name, nullptr, nullptr, &status), &std::free);
  return (status == 0 && d) ? std::string(d.get()) : std::string(Name);
}

class TStdErrFilter : public IExcMagicFilter {
public:
  void ExceptionMessage(const TExceptionInfo& Info, std::string& Buffer, size_t, TStringList&) override {
    Buffer = Info.ClassName + ": " + Info.Message;
  }
  void LogException(const TExceptionInfo&, const std::string&) override {}
  void ShowException(const TExceptionInfo&, const std::string& Message, const std::string&, const std::string&,
                     const std::string& CallStack, const std::string&) override {
    std::fprintf(stderr, "Unhandled exception: %s\n%s\n", Message.c_str(), CallStack.c_str());
  }
};

TStdErrFilter& DefaultFilter() {
  static TStdErrFilter s;
  return s;
}

// Counts the class and its ancestors: nullptr gives 0, a root class 1, its child 2. A registration
// for nullptr therefore ranks below one for a real class.
int ClassDepth(TClass C) {
  int n = 0;
  for (; C; C = C->ClassParent()) ++n;
  return n;
}

void DefaultTerminate() { std::_Exit(EXIT_FAILURE); }

[[noreturn]] void OnTerminate() {
  // std::terminate with an exception in flight runs before the stack is
  // unwound, so the call stack still shows where it was raised.
  if (std::exception_ptr e = std::current_exception()) {
    TExceptionTracer& t = ExceptionTracer();
    t.HandleException(e);
  }
  // A terminate handler must not return, so the process aborts here when no exception was in
  // flight or the filter came back.
  std::abort();
}

// Rethrows the exception to learn its type, as an exception_ptr cannot be inspected directly.
// Class stays null for anything but the program's own Exception, so FindFilter then matches only
// filters registered for nullptr. The Exception pointer is left for HandleException to fill.
TExceptionInfo DescribeException(std::exception_ptr E, void* Address) {
  TExceptionInfo info;
  info.ModuleName = ProgramModuleName();
  info.Address = Address;
  try {
    std::rethrow_exception(E);
  } catch (const Exception& e) {
    info.ClassName = e.ClassName();
    info.Message = e.Message;
    info.Class = e.ClassType();
  } catch (const std::exception& e) {
    info.ClassName = Demangle(typeid(e).name());
    info.Message = e.what();
  } catch (...) {
    const std::type_info* t = abi::__cxa_current_exception_type();
    info.ClassName = t ? Demangle(t->name()) : "unknown";
    info.Message = "An exception of type " + info.ClassName + " was raised.";
  }
  return info;
}

}  // namespace

TExceptionTracer& ExceptionTracer() {
  static TExceptionTracer s;
  return s;
}

TExceptionTracer::TExceptionTracer() : Title(ProgramModuleName()) {
  // Registered first and for nullptr, so a later registration for nullptr has the same depth 0 and
  // takes over from it.
  FFilters.push_back({nullptr, &DefaultFilter()});
}

void TExceptionTracer::RegisterFilter(TClass ExceptionClass, IExcMagicFilter* Filter) {
  FFilters.push_back({ExceptionClass, Filter});
}

void TExceptionTracer::UnregisterFilter(IExcMagicFilter* Filter) {
  // Drops the filter under every class it was registered for.
  std::erase_if(FFilters, [Filter](const TRegistration& r) { return r.Filter == Filter; });
}

void TExceptionTracer::UnregisterDefaultFilter() { UnregisterFilter(&DefaultFilter()); }

IExcMagicFilter* TExceptionTracer::FindFilter(TClass Class) const {
  IExcMagicFilter* best = nullptr;
  // Starts below 0 so that a nullptr registration, whose depth is 0, can still be chosen.
  int bestDepth = -1;
  for (const auto& r : FFilters) {
    const bool matches = r.Class == nullptr || (Class && Class->InheritsFrom(r.Class));
    if (!matches) continue;
    const int depth = ClassDepth(r.Class);
    // Of equal classes the later registration wins.
    if (depth >= bestDepth) {
      best = r.Filter;
      bestDepth = depth;
    }
  }
  return best;
}

void TExceptionTracer::TerminateNow() const { (TerminateApplication ? TerminateApplication : DefaultTerminate)(); }

void TExceptionTracer::HandleCurrentException() { HandleException(std::current_exception()); }

void TExceptionTracer::HandleException(std::exception_ptr E) {
  if (!E) return;
  // The address is the place this call returns to, not the place of the raise.
  TExceptionInfo info = DescribeException(E, __builtin_return_address(0));
  if (FHandling) {
    std::fprintf(stderr, "Exception while reporting an exception: %s: %s\n", info.ClassName.c_str(),
                 info.Message.c_str());
    return;
  }
  IExcMagicFilter* filter = FindFilter(info.Class);
  if (!filter) return;
  FHandling = true;
  // Clears the flag on every way out, also when capturing the stack or registers throws; otherwise
  // later exceptions would be taken for nested ones and never reach a filter.
  struct TReset {
    bool& F;
    ~TReset() { F = false; }
  } reset{FHandling};
  // Rethrown only to obtain a pointer to the object. E keeps the object alive after the catch
  // block ends, so the pointer holds during the filter calls.
  try {
    std::rethrow_exception(E);
  } catch (const std::exception& e) {
    info.Exception = &e;
  } catch (...) {
    // Not a std::exception: the filter below still gets its type and text.
  }
  // Skip 1 leaves out this method as well, so the list starts with its caller.
  const std::string callStack = CaptureCallStack(1);
  const std::string registers = CaptureRegisters();
  std::string buffer;
  TStringList customInfo;
  try {
    filter->ExceptionMessage(info, buffer, BufferSize, customInfo);
    // The filter is told the limit, but the cut is enforced here, before the text is logged or
    // shown.
    if (buffer.size() > BufferSize) buffer.resize(BufferSize);
    // Logging comes before showing, so a failure in ShowException leaves the log entry already
    // written.
    filter->LogException(info, buffer);
    filter->ShowException(info, buffer, customInfo.Text(), registers, callStack, Title);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Exception while reporting an exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Exception while reporting an exception\n");
  }
  info.Exception = nullptr;
}

void TExceptionTracer::InstallTerminateHandler() { std::set_terminate(&OnTerminate); }

std::string CaptureCallStack(int Skip) {
  void* frames[128];
  const int n = ::backtrace(frames, 128);
  std::string r;
  // Frame 0 is this routine itself; with Skip 1 the first frame listed is number 2.
  for (int i = 1 + Skip; i < n; ++i) {
    Dl_info dl{};
    std::string function;
    std::string module;
    if (::dladdr(frames[i], &dl) != 0) {
      // dladdr can find the module yet no symbol. The name is then null, Demangle returns an empty
      // text and the line shows "?".
      function = Demangle(dl.dli_sname);
      if (dl.dli_fname) module = std::filesystem::path(dl.dli_fname).filename().string();
    }
    r += Format("[%p] ", frames[i]);
    r += function.empty() ? "?" : function;
    if (!module.empty()) r += " (" + module + ")";
    r += "\r\n";
  }
  return r;
}

std::string CaptureRegisters() {
  ucontext_t uc;
  if (::getcontext(&uc) != 0) return "(registers unavailable)\r\n";
#if defined(__x86_64__)
  static const struct {
    const char* Name;
    int Index;
  } regs[] = {{"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX}, {"RSI", REG_RSI},
              {"RDI", REG_RDI}, {"RBP", REG_RBP}, {"RSP", REG_RSP}, {"R8", REG_R8},   {"R9", REG_R9},
              {"R10", REG_R10}, {"R11", REG_R11}, {"R12", REG_R12}, {"R13", REG_R13}, {"R14", REG_R14},
              {"R15", REG_R15}, {"RIP", REG_RIP}, {"EFL", REG_EFL}};
  std::string r;
  for (const auto& reg : regs)
    r += Format("%s=%016llX\r\n", reg.Name, static_cast<unsigned long long>(uc.uc_mcontext.gregs[reg.Index]));
  return r;
#else
  return "(registers unavailable)\r\n";
#endif
}

std::string ProgramModuleName() {
  std::error_code ec;
  // The error_code form does not throw on a failed read, so the tracer's constructor still gets a
  // title, "program".
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("program") : exe.filename().string();
}
