/*
 * Turns exceptions reported by the tracer, and problems the user reports, into a text report that
 * is logged and then shown in a form. The manager registers two filters with the tracer: the
 * report filter formats the message and gathers system facts, then calls back into InvokeDialog,
 * while the other filter passes dialog exceptions to the error manager. A user report enters
 * through InvokeReportDialog and has its facts gathered inside InvokeDialog. The body built there
 * keeps a "%s" for the comment, so text put into it must have its percent signs doubled.
 */
#include "QVA_UnhandledExceptionManager.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_Files.h"
#include "QVA_Log.h"
#include "QVA_Registry.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_System.h"
#include "QVA_TddUnhandledException.h"

namespace {

constexpr const char* CRLF = "\r\n";
const std::string Rule = std::string(80, '-') + "\r\n";
const char* const UserReportLogHeader =
    "-----( USER REPORT )-------------------------------------------------------";
const char* const ExceptionLogHeader =
    "-----( EXCEPTION DIALOG )--------------------------------------------------";

// Texts of the exception go into the body before the comment is formatted
// in; their percent signs are doubled so they come out as written.
std::string Literal(const std::string& S) { return StringReplaceAll(S, "%", "%%"); }

// Tests for the full CR LF pair, so a text ending in a lone "\n" still gets one added, and an
// empty text becomes an empty line. This keeps the next section's rule at the start of a line.
std::string WithLineBreak(const std::string& S) {
  if (S.size() >= 2 && S.compare(S.size() - 2, 2, CRLF) == 0) return S;
  return S + CRLF;
}

// Whole kilobytes, rounded towards zero: "2048" gives "2" and "1023" gives "0". Text that is not a
// number gives an empty string, which makes GatherCustomInfo leave the line out.
std::string Kilobytes(const std::string& Bytes) {
  int64_t n = 0;
  if (!TryStrToInt64(Trim(Bytes), n)) return {};
  return std::to_string(n / 1024);
}

// The folders whose file systems the report gives the free space of: the
// program's, the home and the temporary folder, each file system once.
std::vector<std::string> FreeSpaceFolders() {
  std::vector<std::string> folders;
  std::vector<dev_t> seen;
  const char* home = std::getenv("HOME");
  // HOME may be unset, and a std::string must not be built from a null pointer, so a missing home
  // becomes an empty name and is skipped below.
  for (const std::string& folder : {GetAppPath(), std::string(home && *home ? home : ""), GetWindowsTempDir()}) {
    struct stat s {};
    if (folder.empty() || ::stat(folder.c_str(), &s) != 0) continue;
    // Folders with the same device number share a file system. If home and the temporary folder
    // are both on device 5, only home is listed, as it comes first.
    if (std::find(seen.begin(), seen.end(), s.st_dev) != seen.end()) continue;
    seen.push_back(s.st_dev);
    folders.push_back(folder);
  }
  return folders;
}

// On failure the arguments are left untouched, so callers pass in empty strings and false and take
// an empty Version to mean that nothing is known.
void ReadVersion(std::string& Version, std::string& Build, bool& Special) {
  int major = 0, minor = 0, release = 0, build = 0;
  bool special = false, preRelease = false, privateBuild = false;
  if (!GetApplicationVersion(major, minor, release, build, special, preRelease, privateBuild)) return;
  Version = Format("%d.%d.%d", major, minor, release);
  Build = std::to_string(build);
  Special = special;
}

}  // namespace

// ---------------------------------------------------------------- filters

void TQVAExcMagicFilter::ExceptionMessage(const TExceptionInfo& Info, std::string& Buffer, size_t BufferSize,
                                          TStringList& CustomInfo) {
  if (ExceptionTracer().SourceDetails) {
    // dladdr finds the symbol nearest below the address, and may find the module but no symbol
    // name; both failures print "?" as the procedure.
    Dl_info dl{};
    const bool found = ::dladdr(Info.Address, &dl) != 0;
    const std::string procedure = found && dl.dli_sname ? dl.dli_sname : "?";
    Buffer = Format("Exception '%s' in module %s at %p\r\n%s\r\n\r\nModule: %s, Source: %s, Line %s\r\nProcedure: %s",
                    Info.ClassName.c_str(), Info.ModuleName.c_str(), Info.Address, Info.Message.c_str(),
                    Info.ModuleName.c_str(), "?", "?", procedure.c_str());
  } else {
    Buffer = Format("Exception '%s' in module %s at %p\r\n%s", Info.ClassName.c_str(), Info.ModuleName.c_str(),
                    Info.Address, Info.Message.c_str());
  }
  // The limit counts bytes and cuts from the end, so a very long message costs the detailed form
  // its module and procedure lines first.
  if (Buffer.size() > BufferSize) Buffer.resize(BufferSize);
  FOwner->GatherCustomInfo(CustomInfo);
}

// The file is opened, appended to and closed for each message, so nothing stays buffered between
// exceptions. Binary mode keeps the CR LF as written, and a file that cannot be opened is passed
// over silently.
void TQVAExcMagicFilter::LogException(const TExceptionInfo&, const std::string& Message) {
  const TExceptionTracer& t = ExceptionTracer();
  if (!t.Logging || t.LogFile.empty()) return;
  if (FILE* f = std::fopen(t.LogFile.c_str(), "ab")) {
    std::fputs((Message + CRLF).c_str(), f);
    std::fclose(f);
  }
}

void TQVAExcMagicFilter::ShowException(const TExceptionInfo&, const std::string& Message,
                                       const std::string& CustomInfo, const std::string& Registers,
                                       const std::string& CallStack, const std::string& Title) {
  // Upper-casing makes the two searches ignore case. A message that matches ends here, before the
  // action is looked at, so it neither opens the form nor terminates the program.
  const std::string upper = UpperCase(Message);
  if (upper.find("EDBEDITERROR") != std::string::npos || upper.find("GETTEXT") != std::string::npos) return;
  const TExceptionTracer& t = ExceptionTracer();
  if (!t.ShowDialog) return;
  if (t.Action == emaShowDialog)
    FOwner->InvokeDialog(Title, Message, false, CustomInfo, Registers, CallStack);
  else
    t.TerminateNow();
}

void TQVAExcMagicQVADialogRegisteredExceptionFilter::ShowException(const TExceptionInfo& Info, const std::string&,
                                                                   const std::string&, const std::string&,
                                                                   const std::string&, const std::string&) {
  if (Info.Exception) ErrorManager().DisplayException(*Info.Exception);
}

// ---------------------------------------------------------------- manager

TUnhandledExceptionManager& UnhandledExceptionManager() {
  // Built on the first call, so the filters are not registered with the tracer until something has
  // asked for the manager.
  static TUnhandledExceptionManager s;
  return s;
}

TUnhandledExceptionManager::TUnhandledExceptionManager()
    : FReportFilter(std::make_unique<TQVAExcMagicFilter>(this)),
      FDialogFilter(std::make_unique<TQVAExcMagicQVADialogRegisteredExceptionFilter>()) {
  // The report filter is registered without a class and the other one for
  // EQVACustomDialogException. The tracer gets plain pointers; the manager keeps ownership.
  TExceptionTracer& t = ExceptionTracer();
  t.RegisterFilter(nullptr, FReportFilter.get());
  t.RegisterFilter(EQVACustomDialogException::StaticClass(), FDialogFilter.get());
  t.UnregisterDefaultFilter();
}

TUnhandledExceptionManager::~TUnhandledExceptionManager() {
  // Both filters must leave the tracer here, while they still exist: the members that own them are
  // destroyed right after this body, and the tracer would be left with dangling pointers.
  ExceptionTracer().UnregisterFilter(FReportFilter.get());
  ExceptionTracer().UnregisterFilter(FDialogFilter.get());
}

void TUnhandledExceptionManager::DisableOriginalExcMagicLogFile() {
  ExceptionTracer().Logging = false;
  ExceptionTracer().LogFile.clear();
}

void TUnhandledExceptionManager::GatherCustomInfo(TStringList& Lines) {
  // Each value is read inside its own try block, so one failing routine costs the report one line
  // and not the rest.
  auto set = [&Lines](const char* Name, const std::function<std::string()>& Value) {
    try {
      const std::string v = Value();
      if (!v.empty()) Lines.SetValue(Name, v);
    } catch (...) {
      // A fact that cannot be read is left out of the report.
      LogCaughtException(std::string("Reading \"") + Name + "\" for the report");
    }
  };
  // Read once for the four software lines. InvokeDialog looks three of them up again by name, so
  // the trailing space in "Software Version " and its neighbours must be kept the same in both
  // places.
  std::string version, build;
  bool special = false;
  ReadVersion(version, build, special);
  set("Software Version ", [&] { return version; });
  set("Software Build ", [&] { return build; });
  set("Software Commit ", [&] { return version.empty() ? std::string() : GetApplicationCommit(); });
  set("Special Build Flag ", [&] { return version.empty() ? std::string() : BooleanToString(special); });
  set("Default Browser", [] { return GetDefaultBrowser(); });
  set("Admin User", [] { return BooleanToString(GetUserIsAdmin()); });
  set("Operating System Version", [] { return GetWinVersion(); });
  set("CPU Vendor", [] { return GetCpu(2); });
  set("CPU Identifier", [] { return GetCpu(1); });
  set("CPU MMX", [] { return GetCpu(3); });
  set("CPU Device", [] { return GetCpu(4); });
  set("CPU Count", [] { return GetCpu(6); });
  set("CPU Mask", [] { return GetCpu(7); });
  set("CPU Revision", [] { return GetCpu(8); });
  set("CPU Speed (Mhz)", [] { return GetCpu(5); });
  set("CPU Speed (Calc)", [] { return FloatToStrDot(GetCPUSpeed()); });
  set("Memory Used (%%)", [] { return GetMemory(1); });
  set("Physical Memory Total(K)", [] { return Kilobytes(GetMemory(2)); });
  set("Physical Memory Available (K)", [] { return Kilobytes(GetMemory(3)); });
  set("Page File Total (K)", [] { return Kilobytes(GetMemory(4)); });
  set("Page File Available (K)", [] { return Kilobytes(GetMemory(5)); });
  set("Virtual Memory Total (K)", [] { return Kilobytes(GetMemory(6)); });
  set("Virtual Memory Available (K)", [] { return Kilobytes(GetMemory(7)); });
  // The name built for each folder is a temporary that lives until the call to set returns, which
  // is long enough because set uses the pointer only during the call.
  for (const std::string& folder : FreeSpaceFolders())
    set(("Free Space on " + folder + " (MB)").c_str(), [&folder] {
      const int64_t bytes = DiskFree(folder);
      // A negative size means the space could not be read and drops the line. Otherwise bytes
      // become whole megabytes: 5242880 gives "5".
      return bytes < 0 ? std::string() : std::to_string(bytes / 1024 / 1024);
    });
}

std::string TUnhandledExceptionManager::BuildReportBody(bool IsUserReport, const std::string& Title,
                                                        const std::string& CustomInfoText,
                                                        const std::string& ErrorMessage, const std::string& CallStack,
                                                        const std::string& Registers) {
  std::string b;
  // A user report has no exception behind it, so the title, message, call stack and registers are
  // ignored and only the comment and system sections are written.
  if (IsUserReport) {
    b += Rule + "USER COMMENTS" + CRLF + Rule + "%s" + CRLF;
    b += Rule + "CUSTOM INFO" + CRLF + Rule + CustomInfoText + CRLF + Rule;
    return b;
  }
  b += Rule + "TITLE" + CRLF + Rule + WithLineBreak(Literal(Title));
  b += Rule + "USER COMMENTS" + CRLF + Rule + "%s" + CRLF;
  // The custom text is put in without doubling, so its lines must arrive with percent signs
  // already doubled: the name "Memory Used (%%)" comes out as "Memory Used (%)" once the comment
  // is formatted in.
  b += Rule + "CUSTOM INFO" + CRLF + Rule + WithLineBreak(CustomInfoText);
  b += Rule + "ERROR MESSAGE" + CRLF + Rule + WithLineBreak(Literal(ErrorMessage));
  b += Rule + "CALL STACK" + CRLF + Rule + WithLineBreak(Literal(CallStack));
  b += Rule + "REGISTERS" + CRLF + Rule + WithLineBreak(Literal(Registers));
  return b;
}

// Works in a fixed order: complete the system facts, derive the subject, read the mail settings,
// build the body, log it, and then show the form through a director.
void TUnhandledExceptionManager::InvokeDialog(const std::string& Title, const std::string& ErrorMessage,
                                              bool IsUserReport, const std::string& CustomInfoText,
                                              const std::string& Registers, const std::string& CallStack) {
  // Here the search is case-sensitive and looks at the call stack. A match drops the report before
  // anything is logged.
  if (CallStack.find("GetText") != std::string::npos) return;

  std::string customInfoText = CustomInfoText;
  // No filter has run for a user report, so the facts are gathered now; for an exception they
  // arrive in CustomInfoText.
  if (IsUserReport) {
    TStringList lines;
    GatherCustomInfo(lines);
    customInfoText += lines.Text();
  }

  std::string version;
  std::string special;
  if (IsUserReport) {
    std::string v, build;
    bool isSpecial = false;
    ReadVersion(v, build, isSpecial);
    if (!v.empty()) version = v + "." + build;
    if (isSpecial) special = "SPECIAL BUILD";
  } else {
    // The version is taken back out of the gathered lines, so the subject agrees with the facts
    // inside the report.
    TStringList lines;
    lines.SetText(customInfoText);
    const std::string v = lines.Values("Software Version ");
    if (!v.empty()) version = v + "." + lines.Values("Software Build ");
    if (lines.Values("Special Build Flag ") == "true") special = "SPECIAL BUILD";
  }
  std::string subject = ProductTitle;
  if (!version.empty()) subject += " v" + version;
  if (!special.empty()) subject += " (" + special + ")";

  std::string addresses;
  std::string attachments;
  // Without a registry key both settings stay empty, and the form opens with no address and no
  // attachment.
  if (!RegistryKey.empty()) {
    GetRegistryStringValue(RegistryKey, "UnhandledExceptionEmail", true, addresses);
    GetRegistryStringValue(RegistryKey, "UnhandledExceptionAttachment", true, attachments);
  }

  std::string customInfo = customInfoText;
  if (CustomInfo.Count() > 0) {
    // Without this break the first extra line could run on from the last system line.
    if (!customInfo.empty()) customInfo = WithLineBreak(customInfo);
    customInfo += CustomInfo.Text();
  }
  const std::string body = BuildReportBody(IsUserReport, Title, customInfo, ErrorMessage, CallStack, Registers);

  // Logged before the form opens, so the log has the report even when the user closes the form
  // without sending; the user's comment does not exist yet at this point.
  TZippedLog& log = LogManager().GetLog();
  if (log.GetActive()) {
    log.Add(std::string(IsUserReport ? UserReportLogHeader : ExceptionLogHeader) + CRLF + body + CRLF +
            std::string(75, '-'));
    // An attached log must hold this report.
    log.Write();
  }

  // The variant decides how the form behaves, while the texts come from here; a user report passes
  // an empty error message.
  std::unique_ptr<TddUnhandledException> director;
  if (IsUserReport)
    director = std::make_unique<TddReportProblem>();
  else
    director = std::make_unique<TddUnhandledException>();
  director->Direct(IsUserReport ? std::string() : ErrorMessage, addresses, attachments, body,
                   (IsUserReport ? "[USER] " : "[EXCEPTION] ") + subject);
}

void TUnhandledExceptionManager::InvokeReportDialog() { InvokeDialog("", "", true, "", "", ""); }
