// Programming sessions: pp lock/start/load/get/set/save/end/unlock,
// cancel_lock, units, quickget, raw data and the unit catalogue.
#include <cctype>

#include "SimCommand.h"
#include "SimText.h"
#include "SimXml.h"

namespace marlosim {

namespace {

// The parameters a load reads from or a save writes to.
struct UnitSide {
  // Params is null when the path leads to no unit. Otherwise it belongs to either Live or Db, and
  // just that one is set. The pointers lead into shared state, so they are good only while the
  // caller holds the state lock.
  ValueList* Params = nullptr;
  LiveUnit* Live = nullptr;
  DbRecord* Db = nullptr;
};

UnitSide ResolveUnit(Command& cmd, const std::string& path) {
  Resolved r = cmd.Resolve(path);
  UnitSide s;
  if (r.Database) {
    // A database path has to end at a record of class "Unit"; any other record has no parameters
    // to program.
    if (r.Record && r.Record->Class == "Unit") {
      s.Db = r.Record;
      s.Params = &r.Record->Params;
    }
  } else if (r.Unit && r.Channel < 0) {
    // A path that goes on to a channel of the unit is refused, since parameters belong to the
    // whole unit.
    s.Live = r.Unit;
    s.Params = &r.Unit->Params;
  }
  return s;
}

// Callers hold the state lock for as long as they use the pointer, because another connection may
// end the session.
Session* FindSession(Command& cmd, const std::string& name) {
  auto& ss = cmd.State().Sessions;
  auto it = ss.find(name);
  return it == ss.end() ? nullptr : &it->second;
}

void NoSession(Command& cmd, const std::string& name) {
  cmd.Final(401, std::string(replies::BadObject) + ": Session " + name + " not found");
}

void DropSessionsOf(Installation& st, const std::string& lock) {
  // erase returns the entry behind the removed one, so the loop steps on only when it keeps an
  // entry.
  for (auto it = st.Sessions.begin(); it != st.Sessions.end();)
    it = it->second.Lock == lock ? st.Sessions.erase(it) : std::next(it);
}

void PPLock(Command& cmd) {
  std::string name = cmd.Token(2), path = cmd.Token(3);
  if (name.empty() || path.empty()) return cmd.Final(400, "Syntax Error: pp lock <lock> <network>");
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  // Any existing lock of that name is refused, even to the client that holds it.
  if (st.Locks.count(name)) return cmd.Final(425, "Lock failed: " + name + " is held");
  Resolved r = cmd.Resolve(path);
  // The path must stop at the network. A network that is not live is accepted if the database has
  // it, so it can be programmed there.
  bool isNetwork = r.Proj && r.NetNumber >= 0 && r.UnitAddress < 0 && r.App < 0 &&
                   (r.Net || st.DbNetwork(*r.Proj, r.NetNumber));
  if (!isNetwork) return cmd.Final(401, std::string(replies::BadObject) + ": Network not found");
  // The resolved project, number and side are kept with the path as typed, because "pp
  // cancel_lock" compares those and not the text.
  st.Locks[name] = {name, path, r.Proj->Name, r.NetNumber, r.Database, cmd.ConnectionId()};
  cmd.Ok();
}

void PPStart(Command& cmd) {
  std::string session = cmd.Token(2), lock = cmd.Token(3);
  if (session.empty() || lock.empty()) return cmd.Final(400, "Syntax Error: pp start <session> <lock>");
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  // A missing lock and a session name already in use give the same reply.
  if (!st.Locks.count(lock) || st.Sessions.count(session))
    return cmd.Final(408, "Operation failed: Unable to create programming session");
  Session s;
  s.Name = session;
  s.Lock = lock;
  // A session whose name ends in "_RO" can be loaded and edited, but PPSave refuses to write it.
  s.ReadOnly = EndsWith(session, "_RO");
  st.Sessions[session] = s;
  cmd.Ok();
}

void PPLoad(Command& cmd) {
  std::string name = cmd.Token(2), source = cmd.Token(3);
  size_t total = 0;
  {
    auto lk = cmd.LockState();
    Installation& st = cmd.State();
    Session* s = FindSession(cmd, name);
    if (!s) return NoSession(cmd, name);
    UnitSide u = ResolveUnit(cmd, source);
    if (!u.Params) return cmd.Final(408, "Operation failed: No such address " + source);
    // A unit on the bus can be set up to fail with a given text. This comes before the session is
    // touched, so an earlier load stays usable.
    if (u.Live && !u.Live->LoadError.empty()) return cmd.Final(408, u.Live->LoadError);
    std::string type = u.Params->Get("UnitType").value_or("");
    // Without a catalogue every unit type is accepted; with one, the type must be listed, in any
    // letter case.
    if (!st.Catalogue.empty()) {
      bool known = false;
      for (const auto& c : st.Catalogue) known = known || IEquals(c.UnitType, type);
      if (!known) return cmd.Final(408, "Operation failed: No unit specification for unit type " + type);
    }
    // The session gets its own copy, so "pp set" does not reach the unit until "pp save". Loading
    // again throws away edits that were not saved, and the set of edited names is emptied to
    // match.
    s->Params = *u.Params;
    s->Source = source;
    s->Loaded = true;
    s->Edited.clear();
    // The count is taken under the lock, because the progress lines are sent after it is released
    // and the session may be gone by then.
    total = s->Params.Size();
  }
  if (!SendProgress(cmd, "read", total)) return;
  cmd.Ok();
}

void PPGet(Command& cmd) {
  std::string name = cmd.Token(2), param = cmd.Token(3);
  std::vector<NameValue> items;
  {
    auto lk = cmd.LockState();
    Session* s = FindSession(cmd, name);
    if (!s) return NoSession(cmd, name);
    // Loaded is asked for and not the size of the list, as a loaded unit may have no parameters.
    if (!s->Loaded) return cmd.Final(408, "Operation failed: Read failed, nothing loaded in session " + name);
    if (param.empty()) return cmd.Final(400, "Syntax Error: pp get <session> *|<name>");
    if (param != "*") {
      const std::string* v = s->Params.Find(param);
      if (!v) return cmd.Final(460, "No such parameter " + param);
      // The reply echoes the spelling the client asked for.
      return cmd.Final(315, param + "=" + *v);
    }
    // All parameters are copied, so that a long list is sent without holding the lock.
    items = s->Params.Items;
  }
  // An empty list is answered with the bare code and a blank, and returning here keeps
  // items.back() valid below.
  if (items.empty()) return cmd.Raw("[" + cmd.Id() + "] 315 ");
  for (size_t i = 0; i + 1 < items.size(); ++i) cmd.Line(315, items[i].Name + "=" + items[i].Value);
  cmd.Final(315, items.back().Name + "=" + items.back().Value);
}

bool SixbitText(const std::string& v) {
  // Codes 32 to 95 run from the blank to "_", so "PUMP 1" passes and "Pump 1" fails at "u", which
  // is 117. Reading the bytes as unsigned keeps those above 127 from turning negative. An empty
  // text passes.
  for (unsigned char c : v)
    if (c < 32 || c > 95) return false;
  return true;
}

void PPSet(Command& cmd) {
  // The value is the rest of the line, so it may hold blanks or be empty.
  std::string name = cmd.Token(2), param = cmd.Token(3), value = cmd.Rest(4);
  if (name.empty() || param.empty()) return cmd.Final(400, "Syntax Error: pp set <session> <name> <value>");
  auto lk = cmd.LockState();
  Session* s = FindSession(cmd, name);
  if (!s) return NoSession(cmd, name);
  if (!s->Loaded) return cmd.Final(408, "Operation failed: No valid or current value for parameter " + param);
  std::string* v = s->Params.Find(param);
  // Only parameters that came with the load can be set; none is added.
  if (!v) return cmd.Final(460, "No such parameter " + param);
  // Unit names are stored in the bus's six-bit character set.
  if (IEquals(param, "UnitName") && !SixbitText(value))
    return cmd.Final(462, "Character out of sixbit range in parameter " + param);
  *v = value;
  // Names are kept in lower case, so that two spellings of one parameter count as one edit.
  s->Edited.insert(Lower(param));
  cmd.Ok();
}

void PPSave(Command& cmd) {
  std::string name = cmd.Token(2), target = Trim(cmd.Rest(3));
  size_t total = 0;
  {
    auto lk = cmd.LockState();
    Session* s = FindSession(cmd, name);
    if (!s) return NoSession(cmd, name);
    if (!s->Loaded) return cmd.Final(408, "Operation failed: Store failed, nothing loaded in session " + name);
    if (s->ReadOnly) return cmd.Final(408, "Operation failed: Store failed, session " + name + " is read only");
    // Without a target the session is written back to where it was loaded from.
    if (target.empty()) target = s->Source;
    UnitSide u = ResolveUnit(cmd, target);
    if (!u.Params) return cmd.Final(408, "Operation failed: No such address " + target);
    // All the tests come before the first write, so a refused save leaves the destination as it
    // was.
    if (u.Live && !u.Live->SaveError.empty()) return cmd.Final(408, u.Live->SaveError);
    // The types are compared only if both sides have one, and letter case does not matter.
    auto srcType = s->Params.Get("UnitType"), dstType = u.Params->Get("UnitType");
    if (srcType && dstType && !IEquals(*srcType, *dstType))
      return cmd.Final(408, "Operation failed: Destination version or type do not match source");
    // Every parameter of the session is written, not only the edited ones. Parameters that only
    // the destination has are not touched.
    for (const auto& nv : s->Params.Items) u.Params->Set(nv.Name, nv.Value);
    // A database unit holds its name among its values as well, so both places have to be set.
    if (u.Db)
      if (auto n = s->Params.Get("UnitName")) u.Db->Values.Set("UnitName", *n);
    total = s->Params.Size();
  }
  if (!SendProgress(cmd, "saved", total)) return;
  cmd.Ok();
}

void PPEnd(Command& cmd) {
  std::string name = cmd.Token(2);
  auto lk = cmd.LockState();
  // The erase runs first, so a known session always ends. With the option set, an unknown or
  // missing name gets OK too, which is why the syntax test comes after it.
  if (cmd.State().Sessions.erase(name) || cmd.Host().SimOptions().EndUnknownSessionOk) return cmd.Ok();
  if (name.empty()) return cmd.Final(400, "Syntax Error: pp end <session>");
  cmd.Final(401, std::string(replies::BadObject) + ": Session " + name + " not found");
}

void PPUnlock(Command& cmd) {
  std::string name = cmd.Token(2);
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  if (!st.Locks.erase(name)) return cmd.Final(426, "Unlock failed: no lock " + name);
  // Sessions are started on a lock and must not outlive it, so they are dropped under the same
  // state lock.
  DropSessionsOf(st, name);
  cmd.Ok();
}

void PPCancelLock(Command& cmd) {
  std::string path = cmd.Token(2);
  if (path.empty()) return cmd.Final(400, "Syntax Error: pp cancel_lock <network>");
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  Resolved r = cmd.Resolve(path);
  // The network need not be live or have a record; locks are found by its number alone.
  if (!r.Proj || r.NetNumber < 0) return cmd.Final(401, std::string(replies::BadObject) + ": Network not found");
  for (auto it = st.Locks.begin(); it != st.Locks.end();) {
    const Lock& l = it->second;
    // Locks are matched by side, number and project, so one taken under another spelling of the
    // same path is cancelled too. A lock on the database side stays when the bus side is
    // cancelled, and the reverse.
    if (l.Database == r.Database && l.Network == r.NetNumber && IEquals(l.Project, r.Proj->Name)) {
      // l refers to the entry erased on the next line, so the sessions have to be dropped first.
      DropSessionsOf(st, l.Name);
      it = st.Locks.erase(it);
    } else {
      ++it;
    }
  }
  // Finding no lock to cancel is a success as well.
  cmd.Ok();
}

void PPUnits(Command& cmd) {
  std::vector<std::string> lines;
  {
    auto lk = cmd.LockState();
    for (const auto& [n, s] : cmd.State().Sessions) lines.push_back("name=" + n + " lock=" + s.Lock);
  }
  if (lines.empty()) return cmd.Final(220, "no open sessions");
  for (size_t i = 0; i + 1 < lines.size(); ++i) cmd.Line(121, lines[i]);
  cmd.Final(121, lines.back());
}

// The memory a session's raw data commands read and write: the unit's on
// the bus, or the database unit's for a session loaded from "/db/".
std::string* SessionMemory(Command& cmd, const Session& s) {
  // Resolved afresh from the session's source on each call, so raw data is read and written in the
  // unit itself, while "pp set" works on the session's copy. The result is null if the unit is
  // gone.
  UnitSide u = ResolveUnit(cmd, s.Source);
  if (u.Live) return &u.Live->Raw;
  if (u.Db) return &u.Db->Raw;
  return nullptr;
}

void PPGetRawData(Command& cmd) {
  std::string name = cmd.Token(2);
  auto off = ToInt(cmd.Token(3)), count = ToInt(cmd.Token(4));
  if (!off || !count || *off < 0 || *count < 0) return cmd.Final(400, "Syntax Error: pp get_raw_data <session> <offset> <count>");
  auto lk = cmd.LockState();
  Session* s = FindSession(cmd, name);
  if (!s) return NoSession(cmd, name);
  std::string* memory = SessionMemory(cmd, *s);
  std::string raw = memory ? *memory : std::string();
  // Memory is held as text with two hex digits to a byte. With "AABBCCDDEE", offset 3 and count 2
  // start at digit 6 and give "DDEE", which is then filled up to six digits: "DDEEFF".
  size_t from = size_t(*off) * 2;
  // substr throws when it starts behind the end of the text, so such an offset gives an empty
  // text, which the fill below turns into all "F".
  std::string data = from < raw.size() ? raw.substr(from, size_t(*count) * 2) : std::string();
  // Unwritten memory reads as FF; the client reads a little past the count.
  data.resize(size_t(*count) * 2 + 2, 'F');
  cmd.Final(316, "data=" + data);
}

void PPSetRawData(Command& cmd) {
  // Stored in upper case, to match the "F" used as filling.
  std::string name = cmd.Token(2), hex = Upper(cmd.Token(4));
  auto off = ToInt(cmd.Token(3));
  // Whole bytes only: the text must not be empty and needs an even number of digits.
  bool valid = off && *off >= 0 && !hex.empty() && hex.size() % 2 == 0;
  for (char c : hex) valid = valid && std::isxdigit(static_cast<unsigned char>(c));
  if (!valid) return cmd.Final(400, "Syntax Error: pp set_raw_data <session> <offset> <hex>");
  auto lk = cmd.LockState();
  Session* s = FindSession(cmd, name);
  if (!s) return NoSession(cmd, name);
  std::string* memory = SessionMemory(cmd, *s);
  if (!memory) return cmd.Final(408, "Operation failed: No such address " + s->Source);
  size_t from = size_t(*off) * 2;
  // Memory grows as needed, and the gap reads as FF. Writing "01" at offset 4 of "AABB" first
  // gives "AABBFFFFFF" and then "AABBFFFF01".
  if (memory->size() < from + hex.size()) memory->resize(from + hex.size(), 'F');
  memory->replace(from, hex.size(), hex);
  cmd.Ok();
}

void PPGetUnitCatalog(Command& cmd) {
  std::string xml;
  {
    auto lk = cmd.LockState();
    const Installation& st = cmd.State();
    // An override text is enough even when the list of unit types is empty.
    if (st.Catalogue.empty() && st.CatalogueXmlOverride.empty())
      return cmd.Final(408, "Operation failed: No Catalog Available");
    // The text is built under the lock and sent after it is released.
    xml = CatalogueXml(st);
  }
  SendXml(cmd, xml);
}

void PPQuickGet(Command& cmd) {
  std::string path = cmd.Token(2), param = cmd.Token(3);
  if (path.empty() || param.empty()) return cmd.Final(400, "Syntax Error: pp quickget <unit> <name>");
  // Reads the stored parameters directly, so no lock or session has to be opened first.
  auto lk = cmd.LockState();
  Resolved r = cmd.Resolve(path);
  // "!<OID>" reads the database record; an address path the unit on the bus.
  const ValueList* params = nullptr;
  if (StartsWith(path, "!") || r.Database) {
    if (r.Record && r.Record->Class == "Unit") params = &r.Record->Params;
  } else if (r.Unit) {
    params = &r.Unit->Params;
  }
  // params stays null for a record that is not a unit as well as for a path that leads nowhere.
  if (!params) return cmd.Final(401, std::string(replies::BadObject) + ": Element " + path + " not found");
  const std::string* v = params->Find(param);
  // The part name is kept as the unit's "UnitName", as "get" reads it.
  if (!v && IEquals(param, "PartName")) v = params->Find("UnitName");
  if (!v) return cmd.Final(401, "Parameter not found: " + param);
  // The reply carries the name that was asked for, so "PartName" comes back as "PartName" although
  // the value was found under "UnitName".
  cmd.Final(315, param + "=" + *v);
}

}  // namespace

// The handlers work together through the installation's Locks and Sessions. The order is lock,
// start, load, then get and set, then save, end and unlock: start needs the lock, and get, set and
// save need a loaded session.
void RegisterSessionCommands(CommandTable& t) {
  t.Add("pp", "lock", PPLock);
  t.Add("pp", "start", PPStart);
  t.Add("pp", "load", PPLoad);
  t.Add("pp", "get", PPGet);
  t.Add("pp", "set", PPSet);
  t.Add("pp", "save", PPSave);
  t.Add("pp", "end", PPEnd);
  t.Add("pp", "unlock", PPUnlock);
  t.Add("pp", "cancel_lock", PPCancelLock);
  t.Add("pp", "units", PPUnits);
  t.Add("pp", "get_raw_data", PPGetRawData);
  t.Add("pp", "set_raw_data", PPSetRawData);
  t.Add("pp", "get_unit_catalog", PPGetUnitCatalog);
  t.Add("pp", "quickget", PPQuickGet);
}

}  // namespace marlosim
