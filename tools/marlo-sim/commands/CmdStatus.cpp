// get (server version, network and unit values, group levels, all units),
// getstatus, and the unit verbs of "do"/"DO".
#include "SimCommand.h"
#include "SimText.h"

namespace marlosim {

namespace {

std::string BadObject(const std::string& what) { return std::string(replies::BadObject) + ": " + what; }

// Scans the blank-separated Application value for the first entry other than "255": "56 255" gives
// "56", while "255 255", an empty value or a missing parameter gives "255".
std::string FirstApplication(const LiveUnit& u) {
  for (auto& a : SplitBlanks(u.Params.Get("Application").value_or("")))
    if (a != "255") return a;
  return "255";
}

// Gathers the lines before sending any, because the last one must go out through Final and the
// rest through Line, and which unit comes last is known only once those without the parameter are
// skipped.
void GetAllUnits(Command& cmd, const std::string& obj, const std::string& param, const Resolved& r) {
  std::string prefix = obj.substr(0, obj.size() - 1);  // without the "*"
  std::vector<std::string> lines;
  if (r.Net)
    for (auto& [a, u] : r.Net->Units) {
      std::string value;
      if (IEquals(param, "Application"))
        value = FirstApplication(u);
      else if (auto v = u.Params.Get(param))
        value = *v;
      else if (auto lv = u.Live.Get(param))
        value = *lv;
      else
        continue;
      lines.push_back(prefix + std::to_string(a) + ": " + param + "=" + value);
    }
  if (!r.Net) return cmd.Final(401, BadObject("Network not found"));
  // An empty list has to leave here, since lines.back() below needs at least one element.
  if (lines.empty()) return cmd.Final(402, "Operation not supported: no unit answers " + param);
  for (size_t i = 0; i + 1 < lines.size(); ++i) cmd.Line(300, lines[i]);
  cmd.Final(300, lines.back());
}

// Tries the forms of object in a fixed order: all units, one unit, a group, a network, then a
// plain record. Each branch returns, so a later one can rely on the earlier forms being ruled out.
void Get(Command& cmd) {
  std::string obj = cmd.Token(1), param = cmd.Token(2);
  if (obj.empty() || param.empty()) return cmd.Final(400, "Syntax Error: get <object> <parameter>");
  // Held until the reply is sent, because r below points into the networks, units and records of
  // the installation.
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  if (IEquals(obj, "marlo")) {
    if (IEquals(param, "version"))
      return cmd.Final(300, "marlo version=v" + st.Version + " (build " + st.Build + ")");
    return cmd.Final(401, "Parameter " + param + " not found");
  }
  Resolved r = cmd.Resolve(obj);
  auto answer = [&](const std::string& value) { cmd.Final(300, obj + ": " + param + "=" + value); };
  auto notFound = [&] { cmd.Final(401, "Parameter " + param + " not found"); };

  if (r.AllUnits) return GetAllUnits(cmd, obj, param, r);
  if (r.UnitAddress >= 0) {
    if (!r.Net) return cmd.Final(401, "Network not found");
    if (!r.Unit) return cmd.Final(401, BadObject("Unit not found"));
    if (r.Channel >= 0) {
      // Channel values sit in the unit's live table under a joined key: "254/p/20/1 Current" looks
      // up "1/Current".
      auto v = r.Unit->Live.Get(std::to_string(r.Channel) + "/" + param);
      return v ? answer(*v) : notFound();
    }
    if (IEquals(param, "state")) return answer(r.Unit->State);
    // Live values come first, so a parameter of the same name is reached only when there is no
    // live value. Serial and PartName are fallbacks after both.
    if (auto v = r.Unit->Live.Get(param)) return answer(*v);
    if (auto v = r.Unit->Params.Get(param)) return answer(*v);
    if (IEquals(param, "Serial") || IEquals(param, "serialnumber")) return answer(r.Unit->Serial());
    if (IEquals(param, "PartName")) return answer(r.Unit->Params.Get("UnitName").value_or(""));
    return notFound();
  }
  if (r.App >= 0 && r.Group >= 0 && r.LevelNo < 0) {
    if (!r.Record) return cmd.Final(401, BadObject("Group not found"));
    if (!IEquals(param, "level")) return notFound();
    std::string key = std::to_string(r.NetNumber) + "/" + std::to_string(r.App) + "/" + std::to_string(r.Group);
    // find leaves Levels untouched, so a query adds no entry; a group without a stored level under
    // its key, such as "254/56/2", answers 0.
    auto it = r.Proj->Levels.find(key);
    return answer(std::to_string(it == r.Proj->Levels.end() ? 0 : it->second));
  }
  if (r.NetNumber >= 0 && r.App < 0) {
    if (!r.Net) return cmd.Final(401, "Network not found");
    if (IEquals(param, "InterfaceState")) return answer(r.Net->InterfaceState);
    if (IEquals(param, "State")) return answer(r.Net->State);
    if (r.Record)
      if (auto v = r.Record->Values.Get(param)) return answer(*v);
    return notFound();
  }
  if (r.Record) {
    if (auto v = r.Record->Values.Get(param)) return answer(*v);
    return notFound();
  }
  cmd.Final(401, BadObject("Object not found"));
}

void GetStatus(Command& cmd) {
  std::string obj = cmd.Token(1), index = Upper(cmd.Token(2));
  if (obj.empty() || !StartsWith(index, "$")) return cmd.Final(400, "Syntax Error: getstatus <unit> $<index>");
  auto lk = cmd.LockState();
  Resolved r = cmd.Resolve(obj);
  if (!r.Unit) return cmd.Final(401, BadObject("Unit not found"));
  auto v = r.Unit->Live.Get(index);
  if (!v) return cmd.Final(522, "getstatus failed: no status " + index);
  cmd.Final(300, std::to_string(r.Unit->Address) + " status (" + *v + ")");
}

void Do(Command& cmd) {
  std::string verb = Lower(cmd.Token(2));
  // Branches off before the unit check because its object is a network: in "DO 254 unravel 20" the
  // unit address follows the verb.
  if (verb == "unravel") return UnravelUnit(cmd);
  static const char* kVerbs[] = {"psync", "qsync", "sync", "resethardware", "recallopstats", "resetopstats",
                                 "readrawvalues"};
  bool known = false;
  for (const char* v : kVerbs) known = known || verb == v;
  // Checked before the object is resolved, so an unknown verb answers 402 even when the unit does
  // not exist.
  if (!known) return cmd.Final(402, "Operation not supported: " + cmd.Token(2));
  auto lk = cmd.LockState();
  Resolved r = cmd.Resolve(cmd.Token(1));
  if (!r.Unit) return cmd.Final(401, BadObject("Unit not found"));
  // This is the one verb in kVerbs that changes state here; the others are just acknowledged once
  // the unit resolves.
  if (verb == "resetopstats") r.Unit->Live.Erase("OpStats");
  cmd.Final(202, "Done");
}

}  // namespace

void RegisterStatusCommands(CommandTable& t) {
  t.Add("get", "", Get);
  t.Add("getstatus", "", GetStatus);
  t.Add("do", "", Do);
}

}  // namespace marlosim
