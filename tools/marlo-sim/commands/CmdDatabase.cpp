// dbget, dbset, DBAdd, DBDelete, dbcopy, dbSave, dbgetxml, TreeXML and set.
#include "SimCommand.h"
#include "SimText.h"
#include "SimXml.h"

namespace marlosim {

namespace {

std::string BadObject(const std::string& what) { return std::string(replies::BadObject) + ": " + what; }

// "<record path>/<Name>" -> record path and value name.
bool SplitValuePath(const std::string& full, std::string& path, std::string& name) {
  // The last slash divides path and name: "//HOME/254/TagName" gives "//HOME/254" and "TagName". A
  // missing name or a path that would be empty is refused.
  size_t slash = full.rfind('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 >= full.size()) return false;
  path = full.substr(0, slash);
  name = full.substr(slash + 1);
  return true;
}

// Paths starting with "!" name a record by OID and those starting with "//" name their project, so
// neither depends on the current project.
bool NeedsProject(const std::string& path) { return !StartsWith(path, "!") && !StartsWith(path, "//"); }

// Unit records keep the identity values and the programming parameters of
// the same name in step.
void MirrorUnitValue(DbRecord& rec, const std::string& name, const std::string& value) {
  if (rec.Class != "Unit") return;
  static const char* kShared[] = {"UnitName", "UnitType", "FirmwareVersion", "UnitAddress"};
  for (const char* s : kShared)
    if (IEquals(name, s)) rec.Params.Set(s, value);
  if (IEquals(name, "SerialNumber")) rec.Params.Set("SerialNo", value);
  // The record's address is the unit's own: a unit added to the database
  // reports it as its "UnitAddress".
  if (IEquals(name, "Address")) rec.Params.Set("UnitAddress", value);
}

// Looks among the child records first, then the values, then the programming parameters, and the
// first match answers. A child class therefore hides a value of the same name. The reply repeats
// the name as the client spelled it.
void DbGet(Command& cmd) {
  std::string path, name;
  if (!SplitValuePath(cmd.Token(1), path, name)) return cmd.Final(400, "Syntax Error: dbget <path>/<name>");
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  Resolved r = cmd.Resolve(path);
  if (!r.Record) return cmd.Final(401, BadObject("Object is null"));
  // A child collection answers with its OID: the client tests existence so.
  for (const auto& c : r.Record->Children)
    if (DbRecord* child = st.Record(c); child && IEquals(child->Class, name))
      return cmd.Final(342, name + "=" + child->Oid);
  if (auto v = r.Record->Values.Get(name)) return cmd.Final(342, name + "=" + *v);
  if (auto v = r.Record->Params.Get(name)) return cmd.Final(342, name + "=" + *v);
  cmd.Final(401, BadObject("Element " + name + " not found."));
}

void DbSet(Command& cmd) {
  std::string path, name;
  if (!SplitValuePath(cmd.Token(1), path, name)) return cmd.Final(400, "Syntax Error: dbset <path>/<name> <value>");
  std::string value = cmd.Rest(2);
  auto lk = cmd.LockState();
  // Comes before Resolve so that a relative path without any project is answered with 440 and not
  // with the 401 for an object that was not found.
  if (NeedsProject(path) && !cmd.State().FindProject(cmd.CurrentProject()) && !cmd.State().FindProject(path))
    return cmd.Final(440, "No project to perform this operation on");
  Resolved r = cmd.Resolve(path);
  if (!r.Record) return cmd.Final(401, BadObject("Object is null"));
  // Records are stored and linked to parents and children by OID, so changing it as a plain value
  // would not rename the record.
  if (IEquals(name, "OID")) return cmd.Final(446, "Invalid Attribute OID");
  r.Record->Values.Set(name, value);
  // Has to run before the parameter set is applied: UnitType is then already held, and an entry of
  // that name in the set cannot replace the type just given.
  MirrorUnitValue(*r.Record, name, value);
  // A unit given its type takes the parameters of the type's parameter set
  // that it does not hold yet.
  if (r.Record->Class == "Unit" && IEquals(name, "UnitType"))
    if (auto spec = cmd.State().SpecParams.find(Upper(value)); spec != cmd.State().SpecParams.end())
      for (const NameValue& p : spec->second.Items)
        if (!r.Record->Params.Find(p.Name)) r.Record->Params.Set(p.Name, p.Value);
  cmd.Ok();
}

// The spellings stored in DbRecord::Class. Project and InstallationDetail are not listed, so DBAdd
// refuses them with 400.
const char* kClasses[] = {"Network", "Interface", "Property", "Application", "Group", "Level",
                          "Unit", "Languages", "Language", "TagsQMX", "TagQMX"};

void DbAdd(Command& cmd) {
  std::string parent = cmd.Token(1), cls = cmd.Token(2);
  std::string known;
  // Accepts the class in any case but keeps the listed spelling, because other code compares Class
  // exactly, as the test for "Unit" below does.
  for (const char* c : kClasses)
    if (IEquals(cls, c)) known = c;
  if (parent.empty() || known.empty()) return cmd.Final(400, "Syntax Error: DBAdd <parent> <class>");
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  Resolved r = cmd.Resolve(parent);
  // "<object>/<Collection>" names a child collection record of the object
  // ("!<group>/TagsQMX", "!<network>/Languages").
  if (!r.Record) {
    // Retries with the last path element taken as the class name of a child. For "!x/Languages"
    // the owner is "!x", and its Languages child becomes the parent of the new record.
    std::string path, child;
    if (SplitValuePath(parent, path, child))
      if (Resolved owner = cmd.Resolve(path); owner.Record)
        for (const auto& c : owner.Record->Children)
          if (DbRecord* rec = st.Record(c); rec && IEquals(rec->Class, child)) r.Record = rec;
  }
  if (!r.Record) return cmd.Final(401, BadObject("Object is null"));
  DbRecord& rec = st.AddRecord(r.Record->Oid, known, "dbadd:" + r.Record->Oid + "/" + known);
  // The project's name is needed to complete a unit's parameters, so the project is looked up from
  // the new record.
  if (known == "Unit")
    if (Project* p = st.ProjectOfRecord(rec.Oid)) CompleteDbUnitParams(rec, p->Name);
  // With this option the client gets a plain OK and must find the new OID by itself; otherwise 301
  // carries it.
  if (cmd.Host().SimOptions().AddAnswersOk) return cmd.Ok();
  cmd.Final(301, "OID=" + rec.Oid);
}

void DbDelete(Command& cmd) {
  std::string path = cmd.Token(1);
  if (path.empty()) return cmd.Final(400, "Syntax Error: DBDelete <path>");
  auto lk = cmd.LockState();
  Resolved r = cmd.Resolve(path);
  if (!r.Record) return cmd.Final(401, BadObject("Element " + path + " not found"));
  // Only a project's root record has no parent. It is refused here because Project::RootOid refers
  // to it.
  if (r.Record->Parent.empty()) return cmd.Final(420, "Access denied: Insufficient access level");
  cmd.State().DeleteRecord(r.Record->Oid);
  cmd.Ok();
}

// Copies a unit (a database record, or the unit on the bus) into a network
// of the database.
void DbCopy(Command& cmd) {
  std::string from = cmd.Token(1), to = cmd.Token(2);
  if (from.empty() || to.empty()) return cmd.Final(400, "Syntax Error: dbcopy <unit> <network>");
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  // Source and destination are resolved under the same lock as the insertion, so both stay valid
  // until the copy is complete.
  Resolved src = cmd.Resolve(from), dst = cmd.Resolve(to);
  // The destination must be the Network record itself; a path to something below a network is
  // refused with 408.
  DbRecord* net = dst.Record && dst.Record->Class == "Network" ? dst.Record : nullptr;
  if (!net) return cmd.Final(408, "Operation failed: destination network " + to + " not found");
  ValueList values, params;
  // A path can yield both the database record and the live unit; the record then wins, and the
  // live unit is used only when no Unit record was found.
  if (src.Record && src.Record->Class == "Unit") {
    values = src.Record->Values;
    params = src.Record->Params;
  } else if (src.Unit) {
    // A live unit has no record values, so they are built from its parameters: UnitName also
    // becomes TagName, and Address comes from the unit's place on the network.
    params = src.Unit->Params;
    values.Set("TagName", params.Get("UnitName").value_or(""));
    values.Set("Address", std::to_string(src.Unit->Address));
    for (const char* n : {"UnitAddress", "UnitName", "UnitType", "FirmwareVersion"})
      values.Set(n, params.Get(n).value_or(""));
    values.Set("SerialNumber", src.Unit->Serial());
  } else {
    return cmd.Final(401, BadObject("Unit not found"));
  }
  std::string netOid = net->Oid;
  DbRecord& rec = st.AddRecord(netOid, "Unit", "dbcopy:" + from + ">" + netOid);
  rec.Values = values;
  rec.Params = params;
  // Must follow the assignment of Params, which would otherwise discard the parameters added here.
  // The copy keeps its own OID, since only values and parameters were assigned.
  if (Project* p = st.ProjectOfRecord(rec.Oid)) CompleteDbUnitParams(rec, p->Name);
  cmd.Final(301, "OID=" + rec.Oid);
}

// Has nothing to write: the other commands change the records in memory directly.
void DbSave(Command& cmd) { cmd.Ok(); }

// The document is built as a string under the lock and sent after its release, so sending does not
// hold up other users of the state. An unknown object is answered before any document is started.
void DbGetXml(Command& cmd) {
  std::string xml;
  {
    auto lk = cmd.LockState();
    Resolved r = cmd.Resolve(cmd.Token(1));
    if (!r.Record) return cmd.Final(401, BadObject("Object is null"));
    xml = RecordXml(cmd.State(), *r.Record);
  }
  SendXml(cmd, xml);
}

// Follows the same pattern as DbGetXml but needs a live network, so a path that yields only a
// database record gets 401.
void TreeXmlCmd(Command& cmd) {
  std::string xml;
  {
    auto lk = cmd.LockState();
    Resolved r = cmd.Resolve(cmd.Token(1));
    if (!r.Net) return cmd.Final(401, BadObject("Network not found"));
    xml = TreeXml(*r.Net);
  }
  SendXml(cmd, xml);
}

// "set <object> <name> <value>": live settings. A unit's "address" moves it.
void Set(Command& cmd) {
  std::string obj = cmd.Token(1), name = cmd.Token(2), value = cmd.Rest(3);
  if (obj.empty() || name.empty()) return cmd.Final(400, "Syntax Error: set <object> <name> <value>");
  auto lk = cmd.LockState();
  Resolved r = cmd.Resolve(obj);
  // Tested before network and record, because a path to a unit can fill those fields as well.
  if (r.Unit) {
    if (IEquals(name, "address")) {
      auto to = ToInt(value);
      if (!to || *to < 1 || *to > 255) return cmd.Final(400, "Syntax Error: address " + value);
      // The unit's present address counts as in use too, so a move to the same address gets 408.
      if (r.Net->Units.count(int(*to))) return cmd.Final(408, "Operation failed: address " + value + " in use");
      // Units is keyed by address, so a move means taking the unit out and inserting it under the
      // new key. Its contents must leave the map before the erase, after which r.Unit no longer
      // points to a unit.
      LiveUnit moved = std::move(*r.Unit);
      // Still uses the old address, so it has to come before Address is changed. Moving from 5 to
      // 9 erases key 5 and then inserts key 9.
      r.Net->Units.erase(moved.Address);
      moved.Address = int(*to);
      // Keeps the parameter in step with the new key. The database record of the unit is not
      // touched by a live move.
      moved.Params.Set("UnitAddress", std::to_string(*to));
      r.Net->Units[moved.Address] = std::move(moved);
    } else {
      // Other names are stored as live values without a check, replacing any earlier value of the
      // same name.
      r.Unit->Live.Set(name, value);
    }
    return cmd.Ok();
  }
  // Settings on a network or a record without a live unit are acknowledged, but nothing is stored.
  if (r.Net || r.Record) return cmd.Ok();
  cmd.Final(401, BadObject("Object not found"));
}

}  // namespace

// Enters the handlers by command word; none of them uses a second word, so that argument is empty
// throughout.
void RegisterDatabaseCommands(CommandTable& t) {
  t.Add("dbget", "", DbGet);
  t.Add("dbset", "", DbSet);
  t.Add("DBAdd", "", DbAdd);
  t.Add("DBDelete", "", DbDelete);
  t.Add("dbcopy", "", DbCopy);
  t.Add("dbSave", "", DbSave);
  t.Add("dbgetxml", "", DbGetXml);
  t.Add("TreeXML", "", TreeXmlCmd);
  t.Add("set", "", Set);
}

}  // namespace marlosim
