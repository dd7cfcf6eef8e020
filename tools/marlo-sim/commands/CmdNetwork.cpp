// net list/list_all/open/close/delete/flush/rename/learn/pingu,
// SET_PROJECT_IDENTIFY, load db, save db, dbrenamenet and calculator test.
#include "SimCommand.h"
#include "SimText.h"

namespace marlosim {

namespace {

std::string BadObject(const std::string& what) { return std::string(replies::BadObject) + ": " + what; }

// The live network a path names; a network of the database that the server
// has not brought up yet is brought up closed.
LiveNetwork* LiveNet(Command& cmd, const std::string& path, Resolved* out = nullptr) {
  // Callers hold the state lock, since the pointer returned leads into the shared project data.
  // The resolved path is handed out even when the result is null. When the result is not null,
  // out->Proj is set, and callers rely on that without testing it.
  Resolved r = cmd.Resolve(path);
  if (out) *out = r;
  // The path must stop at the network itself: one that goes on to a unit, an application or all
  // units is no network here.
  if (!r.Proj || r.NetNumber < 0 || r.UnitAddress >= 0 || r.App >= 0 || r.AllUnits) return nullptr;
  if (r.Net) return r.Net;
  if (!cmd.State().DbNetwork(*r.Proj, r.NetNumber)) return nullptr;
  // The index operator creates the entry. Only its number is filled in and the rest keeps the
  // defaults of LiveNetwork, so the number must be set before the pointer is handed out.
  LiveNetwork& n = r.Proj->Networks[r.NetNumber];
  n.Number = r.NetNumber;
  return &n;
}

// Walks from the network's database record to its child records and takes the first one of class
// "Interface". A network without a record or without an interface gives an empty text.
std::string InterfaceAddress(Command& cmd, Project& p, int number) {
  if (DbRecord* net = cmd.State().DbNetwork(p, number))
    for (auto& c : net->Children)
      if (DbRecord* r = cmd.State().Record(c); r && r->Class == "Interface")
        return r->Values.Get("InterfaceAddress").value_or("");
  return "";
}

void SendList(Command& cmd, int code, const std::vector<std::string>& lines) {
  // An empty list needs its own reply, and returning here also keeps lines.size() - 1 and
  // lines.back() below valid. The last entry goes out as the final line under the same code as the
  // others.
  if (lines.empty()) return cmd.Final(220, "no networks found");
  for (size_t i = 0; i + 1 < lines.size(); ++i) cmd.Line(code, lines[i]);
  cmd.Final(code, lines.back());
}

void List(Command& cmd) {
  std::vector<std::string> lines;
  {
    // The lines are built under the lock and sent after it is released. With no current project
    // the list stays empty, and the client gets the same answer as for a project without networks.
    auto lk = cmd.LockState();
    if (Project* p = cmd.State().FindProject(cmd.CurrentProject()))
      for (auto& [n, net] : p->Networks)
        lines.push_back("network=" + std::to_string(n) + " State=" + net.State +
                        " InterfaceState=" + net.InterfaceState);
  }
  SendList(cmd, 131, lines);
}

void ListAll(Command& cmd) {
  std::vector<std::string> lines;
  {
    // Unlike List this does not depend on the current project. Its last key is spelt with a small
    // "i", where List has a capital.
    auto lk = cmd.LockState();
    for (auto& p : cmd.State().Projects)
      for (auto& [n, net] : p->Networks)
        lines.push_back("project=" + p->Name + " network=" + std::to_string(n) + " State=" + net.State +
                        " interfaceState=" + net.InterfaceState);
  }
  SendList(cmd, 135, lines);
}

// Opening takes the state lock twice, with the pause between the two blocks, so that other
// commands can run while the interface is "opening". Nothing found in the first block may be used
// in the second except the copied texts.
void Open(Command& cmd) {
  std::string path = cmd.Token(2), iaddr, error;
  {
    auto lk = cmd.LockState();
    Resolved r;
    LiveNetwork* n = LiveNet(cmd, path, &r);
    if (!n) return cmd.Final(401, BadObject("Network not found"));
    iaddr = InterfaceAddress(cmd, *r.Proj, n->Number);
    // A network set up to fail never shows "opening", but the client still gets the progress line
    // before the 408 with this text.
    error = n->OpenError;
    n->InterfaceState = error.empty() ? "opening" : "closed";
  }
  // Progress lines stay clear of every word the client tests for failure.
  cmd.Line(120, "Opening interface " + iaddr);
  // A false result ends the command without a final line.
  if (!cmd.ProgressPause()) return;
  if (!error.empty()) return cmd.Final(408, error);
  {
    auto lk = cmd.LockState();
    // The path is resolved again, because the network may have been deleted or renamed during the
    // pause. If it is gone the command still ends with OK.
    if (LiveNetwork* n = LiveNet(cmd, path)) n->InterfaceState = "running";
  }
  cmd.Ok();
}

void Close(Command& cmd) {
  auto lk = cmd.LockState();
  LiveNetwork* n = LiveNet(cmd, cmd.Token(2));
  if (!n) return cmd.Final(401, BadObject("Network not found"));
  // A network known only to the database is brought up by LiveNet and ends up closed as well, so
  // closing it succeeds.
  n->InterfaceState = "closed";
  cmd.Ok();
}

// Drops the running network only: its database record stays, so that
// "net load db" brings the network back as the database has it. The client
// deletes the record itself with "DBDelete".
void Delete(Command& cmd) {
  auto lk = cmd.LockState();
  Project* p = cmd.State().FindProject(cmd.CurrentProject());
  // Takes a bare number within the current project, not a path as the neighbouring commands do,
  // and so never brings a network up from the database just to delete it.
  auto number = ToInt(cmd.Token(2));
  if (!number) return cmd.Final(400, "Syntax Error: net delete <number>");
  if (!p) return cmd.Final(440, "No project to perform this operation on");
  if (!p->Networks.count(int(*number))) return cmd.Final(401, "Network not found");
  p->Networks.erase(int(*number));
  cmd.Ok();
}

void Flush(Command& cmd) {
  auto lk = cmd.LockState();
  // Nothing is flushed. The one possible effect is LiveNet's, which may bring up a network from
  // the database.
  if (!LiveNet(cmd, cmd.Token(2))) return cmd.Final(401, BadObject("Network not found"));
  cmd.Ok();
}

// "net rename" moves the live network to its new number, "dbrenamenet" the
// database record; the client sends both.
void Rename(Command& cmd) {
  auto lk = cmd.LockState();
  Resolved r;
  LiveNetwork* n = LiveNet(cmd, cmd.Token(2), &r);
  auto to = ToInt(cmd.Token(3));
  if (!to || *to <= 0) return cmd.Final(400, "Syntax Error: net rename <network> <number>");
  if (!n) return cmd.Final(401, BadObject("Network not found"));
  // The new number must be free among the live networks. A rename to the network's own number is
  // refused too, because the network itself is found there.
  if (r.Proj->Networks.count(int(*to))) return cmd.Final(401, "Network " + cmd.Token(3) + " already exists");
  // n points into the map, so the network is moved out before its entry is erased, and n must not
  // be used after that. The erase relies on Number still being equal to the map key, which is why
  // the new number is set only afterwards.
  LiveNetwork moved = std::move(*n);
  r.Proj->Networks.erase(moved.Number);
  moved.Number = int(*to);
  r.Proj->Networks[moved.Number] = std::move(moved);
  cmd.Ok();
}

void DbRenameNet(Command& cmd) {
  auto lk = cmd.LockState();
  // This command has no second word, so its arguments start at Token(1) and not at Token(2).
  Resolved r = cmd.Resolve(cmd.Token(1));
  auto to = ToInt(cmd.Token(2));
  if (!to || *to <= 0) return cmd.Final(400, "Syntax Error: dbrenamenet <network> <number>");
  // Only the database record counts here; the network need not be live and the live map is left
  // alone.
  DbRecord* rec = r.Proj && r.NetNumber >= 0 ? cmd.State().DbNetwork(*r.Proj, r.NetNumber) : nullptr;
  if (!rec) return cmd.Final(401, BadObject("Network not found"));
  // The record holds the number twice, and both values are set so that they agree.
  rec->Values.Set("NetworkNumber", std::to_string(*to));
  rec->Values.Set("Address", std::to_string(*to));
  cmd.Ok();
}

// Only acknowledged; no network or unit changes.
void Learn(Command& cmd) { cmd.Ok(); }

void PingU(Command& cmd) {
  auto lk = cmd.LockState();
  LiveNetwork* n = LiveNet(cmd, cmd.Token(2));
  if (!n) return cmd.Final(401, BadObject("Network not found"));
  std::vector<std::string> units;
  // Units at addresses 4 and 7 give "OK Units=4,7".
  for (auto& [a, u] : n->Units) units.push_back(std::to_string(a));
  cmd.Final(200, "OK Units=" + Join(units, ","));
}

void SetProjectIdentify(Command& cmd) {
  auto lk = cmd.LockState();
  LiveNetwork* n = LiveNet(cmd, cmd.Token(2));
  if (!n) return cmd.Final(401, BadObject("Network not found"));
  // The name is set through a unit, so a network without units cannot take one. That includes a
  // network LiveNet has just brought up.
  if (n->Units.empty()) return cmd.Final(408, "Operation failed: Can't find unit to set project name in");
  n->IdentifiedProject = cmd.Token(3);
  cmd.Ok();
}

void LoadDb(Command& cmd) {
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  Project* p = st.FindProject(cmd.CurrentProject());
  if (!p) return cmd.Final(440, "No project to perform this operation on");
  // Adds the networks that the database has and the live side lacks. Networks already live keep
  // their state and units.
  if (DbRecord* root = st.Record(p->RootOid))
    for (auto& c : root->Children) {
      DbRecord* rec = st.Record(c);
      if (!rec || rec->Class != "Network") continue;
      auto number = ToInt(rec->Values.Get("NetworkNumber").value_or(""));
      // A record whose number is missing or not numeric is skipped. The count test keeps live
      // networks untouched; the index operator then creates the new entry, whose Number must match
      // its key.
      if (number && !p->Networks.count(int(*number))) p->Networks[int(*number)].Number = int(*number);
    }
  cmd.Ok();
}

// Only acknowledged; the database is written to a file by "project save".
void SaveDb(Command& cmd) { cmd.Ok(); }

void Calculator(Command& cmd) {
  long drawn = 0, supplied = 0;
  size_t units = 0;
  {
    auto lk = cmd.LockState();
    LiveNetwork* n = LiveNet(cmd, cmd.Token(2));
    if (!n) return cmd.Final(401, BadObject("Network not found"));
    for (auto& [a, u] : n->Units) {
      // A unit with no value, or with one that is not a number, counts as drawing 20 mA and
      // supplying none. Three such units give 60 against 0, which is FAILED; if one of them
      // supplied 200 the result would be PASSED.
      drawn += long(ToInt(u.Live.Get("CurrentDrawn").value_or("20")).value_or(20));
      supplied += long(ToInt(u.Live.Get("CurrentSupplied").value_or("0")).value_or(0));
      ++units;
    }
  }
  // Equal sums pass, so a network without units passes with 0 against 0.
  cmd.Line(300, std::string("Result: ") + (drawn <= supplied ? "PASSED" : "FAILED"));
  cmd.Line(300, "Consumption(mA)=" + std::to_string(drawn));
  cmd.Line(300, "Supply(mA)=" + std::to_string(supplied));
  // The impedance is a fixed figure and does not depend on the units.
  cmd.Line(300, "Impedance(ohms)=350.5");
  cmd.Line(300, "Units_Calculated=" + std::to_string(units));
  cmd.Final(300, "Units_Not_Calculated=0");
}

}  // namespace

void RegisterNetworkCommands(CommandTable& t) {
  t.Add("net", "list", List);
  t.Add("net", "list_all", ListAll);
  t.Add("net", "open", Open);
  t.Add("net", "close", Close);
  t.Add("net", "delete", Delete);
  t.Add("net", "flush", Flush);
  t.Add("net", "rename", Rename);
  t.Add("dbrenamenet", "", DbRenameNet);
  t.Add("net", "learn", Learn);
  t.Add("net", "pingu", PingU);
  t.Add("net", "set_project_identify", SetProjectIdentify);
  // LoadDb and SaveDb do not look at the word after "load" or "save".
  t.Add("net", "load", LoadDb);
  t.Add("net", "save", SaveDb);
  t.Add("calculator", "test", Calculator);
}

}  // namespace marlosim
