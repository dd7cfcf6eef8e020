// NET SYNC, net syncnew, net check_unravel and DO <net> unravel <address>.
#include "SimCommand.h"
#include "SimText.h"

namespace marlosim {

namespace {

// A copy of what the scan lines show of one unit, so that they can be sent without the lock while
// the live units change.
struct Found {
  int Address;
  std::string Type, Version, Serial;
  bool Error;
};

std::string SerialText(const LiveUnit& u) {
  std::string s = u.Serial();
  // An empty serial number and this one value are both shown as "{none}".
  return s.empty() || s == "1048575.4095" ? "{none}" : s;
}

std::string Ident(const Found& f) {
  return "address=" + std::to_string(f.Address) + " type=" + f.Type + " version=" + f.Version + " serial=" + f.Serial;
}

// Finds a network only if it is live; unlike the lookup of the other net commands it never brings
// one up from the database. Callers hold the state lock, and out is filled even when the result is
// null.
LiveNetwork* NetOf(Command& cmd, const std::string& path, Resolved* out = nullptr) {
  Resolved r = cmd.Resolve(path);
  if (out) *out = r;
  return r.UnitAddress < 0 && r.App < 0 ? r.Net : nullptr;
}

void NetSync(Command& cmd) {
  std::string path = cmd.Token(2);
  std::vector<Found> units;
  {
    auto lk = cmd.LockState();
    LiveNetwork* n = NetOf(cmd, path);
    if (!n) return cmd.Final(401, std::string(replies::BadObject) + ": Network not found");
    // One scan at a time for each network. The flag is tested and set under the same lock, so two
    // connections cannot both get past this line.
    if (n->Syncing) return cmd.Final(120, "Sync already in progress on network " + std::to_string(n->Number));
    n->Syncing = true;
    for (auto& [a, u] : n->Units) units.push_back({a, u.Type(), u.Firmware(), SerialText(u), u.AddressError});
  }
  // Progress lines must hold no word the client reads as the end of the scan.
  bool completed = [&] {
    // The scan runs in a lambda so that a stop in the middle still reaches the block below that
    // clears Syncing. A plain return from the command here would leave the network refusing every
    // later sync.
    size_t errors = 0;
    cmd.Line(120, "Unit count: " + std::to_string(units.size()));
    for (size_t i = 0; i < units.size(); ++i) {
      cmd.Line(120, "Synchronizing unit " + std::to_string(i + 1) + " of " + std::to_string(units.size()));
      if (!cmd.ProgressPause()) return false;
      // A unit with an address error is counted, and its line carries no type, version or serial
      // number.
      if (units[i].Error) {
        ++errors;
        cmd.Line(120, "address=" + std::to_string(units[i].Address) + " type= error reading type");
      } else {
        cmd.Line(120, Ident(units[i]));
      }
    }
    cmd.Line(120, "Unit error count: " + std::to_string(errors));
    // Asked once more at the end, because a stop may come after the last pause.
    return !cmd.Stopped();
  }();
  {
    auto lk = cmd.LockState();
    // The network is looked up again, as it may be gone by now. The flag is cleared before the
    // final line, so that a client which starts the next sync on reading it is not refused.
    if (LiveNetwork* n = NetOf(cmd, path)) n->Syncing = false;
  }
  // A stopped scan has no documented last line: it just ends.
  if (completed)
    cmd.Ok();
  else if (!cmd.Host().Stopping() && cmd.Host().SimOptions().ReplyToStoppedScan)
    cmd.FinalAfterStop(408, "Operation failed: stopped");
}

void SyncNew(Command& cmd) {
  std::string path = cmd.Token(2), only = cmd.Token(3);
  std::vector<Found> found;
  {
    auto lk = cmd.LockState();
    Resolved r;
    LiveNetwork* n = NetOf(cmd, path, &r);
    if (!n) return cmd.Final(401, std::string(replies::BadObject) + ": Network not found");
    // No address becomes -1, which stands for all units. An address that is not a number leaves
    // addr empty.
    auto addr = only.empty() ? std::optional<long long>(-1) : ToInt(only);
    if (!addr) return cmd.Final(400, "Syntax Error: net syncnew <network> [<address>]");
    // For one given address the two ways to fail get their own texts: no such unit on the bus, or
    // a unit the database already has.
    if (*addr >= 0) {
      auto it = n->Units.find(int(*addr));
      if (it == n->Units.end()) return cmd.Final(408, "Operation failed: Unit at given address not found");
      if (cmd.State().DbUnit(*r.Proj, n->Number, int(*addr)))
        return cmd.Final(408, "Operation failed: Unit already in model");
    }
    // New means live but without a database record. The error flag of the copy is not used by the
    // lines below.
    for (auto& [a, u] : n->Units)
      if ((*addr < 0 || a == *addr) && !cmd.State().DbUnit(*r.Proj, n->Number, a))
        found.push_back({a, u.Type(), u.Firmware(), SerialText(u), false});
  }
  if (found.empty()) return cmd.Final(408, "Operation failed: No new units found");
  for (size_t i = 0; i + 1 < found.size(); ++i) {
    cmd.Line(303, "New Unit Found " + Ident(found[i]));
    // The last unit is sent as the final line, so a scan that is stopped here ends without one.
    if (!cmd.ProgressPause()) return;
  }
  cmd.Final(303, "New Unit Found " + Ident(found.back()));
}

void CheckUnravel(Command& cmd) {
  std::vector<std::string> errors;
  {
    auto lk = cmd.LockState();
    LiveNetwork* n = NetOf(cmd, cmd.Token(2));
    if (!n) return cmd.Final(401, std::string(replies::BadObject) + ": Network not found");
    // The addresses are collected before the pause, so the answer shows the state at the start of
    // the command. Errors at 4 and 12 give "OK: Unit errors at: 4, 12".
    for (auto& [a, u] : n->Units)
      if (u.AddressError) errors.push_back(std::to_string(a));
  }
  cmd.Line(120, "Collecting unit responses");
  if (!cmd.ProgressPause()) return;
  if (errors.empty()) return cmd.Ok();
  cmd.Final(200, "OK: Unit errors at: " + Join(errors, ", "));
}

}  // namespace

// Stands outside the unnamed namespace and is not in the table below, so it can be called from
// other source files. The network is the second word here and the address the fourth, as in "DO
// <network> unravel <address>".
void UnravelUnit(Command& cmd) {
  auto addr = ToInt(cmd.Token(3));
  if (!addr) return cmd.Final(400, "Syntax Error: DO <network> unravel <address>");
  {
    auto lk = cmd.LockState();
    LiveNetwork* n = NetOf(cmd, cmd.Token(1));
    if (!n) return cmd.Final(401, std::string(replies::BadObject) + ": Network not found");
    if (!n->Units.count(int(*addr))) return cmd.Final(408, "Operation failed: no unit located at address " + cmd.Token(3));
  }
  cmd.Line(120, "Separating the units at address " + cmd.Token(3));
  if (!cmd.ProgressPause()) return;
  {
    auto lk = cmd.LockState();
    // Network and unit are both looked up again after the pause. If either has gone, nothing is
    // cleared and the command still ends with "Done".
    if (LiveNetwork* n = NetOf(cmd, cmd.Token(1)))
      if (auto it = n->Units.find(int(*addr)); it != n->Units.end()) it->second.AddressError = false;
  }
  cmd.Line(120, "Units at address " + cmd.Token(3) + " separated");
  cmd.Final(202, "Done");
}

void RegisterScanCommands(CommandTable& t) {
  t.Add("net", "sync", NetSync);
  t.Add("net", "syncnew", SyncNew);
  t.Add("net", "check_unravel", CheckUnravel);
}

}  // namespace marlosim
