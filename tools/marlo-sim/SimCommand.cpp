/*
 * Gives a running command its means to answer and pause, and finds the handler for a command line.
 * A Command formats reply lines and hands them to its Connection, dropping them once its
 * CommandRun is stopped or the host is stopping. The mutex and condition variable in CommandRun
 * join two threads: Stop wakes a paused worker, Yield wakes a caller of WaitYield. SendProgress
 * and SendXml build longer replies from these parts.
 */
#include "SimCommand.h"

#include "SimConnection.h"
#include "SimText.h"

namespace marlosim {

void CommandRun::Stop(const std::string& reason) {
  {
    std::lock_guard lk(Mutex);
    Stopped = true;
    StopReason = reason;
  }
  // Pause and WaitYield share Cv but wait for different conditions, so waking a single thread
  // could pick the wrong one.
  Cv.notify_all();
}

void CommandRun::Yield() {
  {
    std::lock_guard lk(Mutex);
    // The flag outlasts the notification, so a WaitYield that begins later still returns at once.
    Yielded = true;
  }
  Cv.notify_all();
}

bool CommandRun::WaitYield(std::chrono::milliseconds timeout) {
  std::unique_lock lk(Mutex);
  return Cv.wait_for(lk, timeout, [&] { return Yielded; });
}

// FTokens is split from FText because text has been moved from; this relies on FText being
// declared before FTokens.
Command::Command(CommandHost& host, Connection& conn, CommandRun& run, std::string id,
                 std::string text, std::vector<std::string> body)
    : FHost(host),
      FConn(conn),
      FRun(run),
      FId(std::move(id)),
      FText(std::move(text)),
      FTokens(SplitBlanks(FText)),
      FBody(std::move(body)) {}

std::string Command::Token(size_t i) const { return i < FTokens.size() ? FTokens[i] : std::string(); }

std::string Command::Rest(size_t n) const { return RestAfterTokens(FText, n); }

void Command::Line(int code, const std::string& text) {
  Raw("[" + FId + "] " + std::to_string(code) + "-" + text);
}

void Command::Final(int code, const std::string& text) {
  Raw("[" + FId + "] " + std::to_string(code) + (text.empty() ? "" : " " + text));
}

void Command::Raw(const std::string& line) {
  if (!Stopped()) FConn.Send(line);
}

void Command::FinalAfterStop(int code, const std::string& text) {
  // Goes past Raw, which would drop the line of a stopped command.
  FConn.Send("[" + FId + "] " + std::to_string(code) + " " + text);
}

bool Command::Stopped() const {
  std::lock_guard lk(FRun.Mutex);
  return FRun.Stopped || FHost.Stopping();
}

bool Command::Pause(std::chrono::milliseconds ms) {
  // Must come before the lock below: Yield takes the same mutex, which is not recursive.
  FRun.Yield();
  std::unique_lock lk(FRun.Mutex);
  FRun.Cv.wait_for(lk, ms, [&] { return FRun.Stopped || FHost.Stopping(); });
  return !FRun.Stopped && !FHost.Stopping();
}

std::string Command::CurrentProject() const {
  std::lock_guard lk(FConn.ContextMutex);
  return FConn.CurrentProject;
}

void Command::SetCurrentProject(const std::string& name) {
  std::lock_guard lk(FConn.ContextMutex);
  FConn.CurrentProject = name;
}

uint64_t Command::ConnectionId() const { return FConn.Id; }

void CommandTable::Add(const std::string& first, const std::string& second, Handler handler) {
  // Adding the same pair of words again replaces the earlier handler.
  FHandlers[{Lower(first), Lower(second)}] = std::move(handler);
}

const Handler* CommandTable::Find(const std::vector<std::string>& tokens) const {
  if (tokens.empty()) return nullptr;
  std::string first = Lower(tokens[0]);
  // The two-word entry is tried first: "DO 254 unravel" looks up {"do", "254"}, then {"do", ""}.
  if (tokens.size() > 1) {
    auto it = FHandlers.find({first, Lower(tokens[1])});
    if (it != FHandlers.end()) return &it->second;
  }
  auto it = FHandlers.find({first, ""});
  return it == FHandlers.end() ? nullptr : &it->second;
}

const CommandTable& CommandTable::Default() {
  static const CommandTable table = [] {
    CommandTable t;
    RegisterMiscCommands(t);
    RegisterSessionCommands(t);
    RegisterProjectCommands(t);
    RegisterNetworkCommands(t);
    RegisterStatusCommands(t);
    RegisterBusCommands(t);
    RegisterDatabaseCommands(t);
    RegisterScanCommands(t);
    RegisterPortCommands(t);
    RegisterFileCommands(t);
    return t;
  }();
  return table;
}

bool SendProgress(Command& cmd, const std::string& verb, size_t total, size_t maxLines) {
  if (total == 0) return !cmd.Stopped();
  // Rounded up to keep within maxLines: 50 items in at most 20 lines give a step of 3, so 3, 6,
  // ... 48, 50 in 17 lines. maxLines must not be 0.
  size_t step = (total + maxLines - 1) / maxLines;
  for (size_t i = step; ; i += step) {
    if (i > total) i = total;
    cmd.Line(120, verb + " " + std::to_string(i) + "/" + std::to_string(total));
    if (!cmd.ProgressPause()) return false;
    if (i == total) return true;
  }
}

void SendXml(Command& cmd, const std::string& xml, size_t piece) {
  // The loop below would send nothing for an empty document and leave the reply without its last
  // line.
  if (xml.empty()) {
    cmd.Final(347, "");
    return;
  }
  // With the default piece, 150000 bytes go out as two "347-" lines of 65536 and a final "347 "
  // line of 18928. A piece of 0 would never advance.
  for (size_t i = 0; i < xml.size(); i += piece) {
    std::string part = xml.substr(i, piece);
    if (i + piece >= xml.size())
      cmd.Final(347, part);
    else
      cmd.Line(347, part);
  }
}

}  // namespace marlosim
