// project dir/use/load/new/rename/copy/start/stop/close/save/delete and
// transform project.
#include "SimCommand.h"
#include "SimText.h"
#include "SimXml.h"

namespace marlosim {

namespace {

// Import, save and delete all build the file name here, so that they meet the same entry in the
// server's files.
std::string ProjectFileName(const std::string& name) { return "tag\\" + name + ".XML"; }

// A project the server does not hold yet but whose file "tag\<P>.XML" was
// uploaded is imported from that file when it is first named.
Project* FindOrImport(Installation& st, const std::string& name) {
  // A project already held wins over the file, so uploading a new file does not change it.
  if (Project* p = st.FindProject(name)) return p;
  auto it = st.Files.find(Installation::FileKey(ProjectFileName(name)));
  // A file that cannot be imported looks to the caller just like a missing one: both give null.
  if (it == st.Files.end() || !ImportProjectXml(st, name, it->second.Data)) return nullptr;
  return st.FindProject(name);
}

void NotFound(Command& cmd, const std::string& name) {
  cmd.Final(408, "Operation failed: Project not found: " + name);
}

void Dir(Command& cmd) {
  std::vector<std::string> names;
  {
    auto lk = cmd.LockState();
    for (auto& p : cmd.State().Projects) names.push_back(p->Name);
  }
  // Returning here for an empty list keeps names.size() - 1 and names.back() valid below.
  if (names.empty()) return cmd.Final(124, "no projects");
  for (size_t i = 0; i + 1 < names.size(); ++i) cmd.Line(123, "project=" + names[i]);
  cmd.Final(123, "project=" + names.back());
}

// "project use" names the project later commands address; loading it is
// "project load"'s work.
void Use(Command& cmd) {
  std::string name = cmd.Token(2);
  if (name.empty()) return cmd.Final(400, "Syntax Error: project use <project>");
  auto lk = cmd.LockState();
  Project* p = FindOrImport(cmd.State(), name);
  if (!p) return cmd.Final(401, std::string(replies::BadObject) + ": Project " + name + " not found");
  // With this option set, "use" also loads, but only from "closed": a running project must not
  // fall back to "loaded", and one that needs a transform stays closed, as it would in Load.
  if (cmd.Host().SimOptions().UseLoadsProject && p->Status == "closed" && !p->NeedsTransform) p->Status = "loaded";
  // The stored name is kept, not the spelling the client typed.
  cmd.SetCurrentProject(p->Name);
  cmd.Ok();
}

void Load(Command& cmd) {
  std::string name = cmd.Token(2);
  if (name.empty()) return cmd.Final(400, "Syntax Error: project load <project>");
  auto lk = cmd.LockState();
  Project* p = FindOrImport(cmd.State(), name);
  if (!p) return cmd.Final(408, "Operation failed: Project load failed: " + name + " not found");
  // Nothing is changed before this test, so the client can send "transform project", which clears
  // the flag, and then load again.
  if (p->NeedsTransform)
    return cmd.Final(408, "Operation failed: Project load failed: Perform a transform project on " + name);
  // A project that is loaded or running keeps its status, and the command still succeeds.
  if (p->Status == "closed") p->Status = "loaded";
  cmd.Ok();
}

void New(Command& cmd) {
  std::string name = cmd.Token(2);
  if (name.empty()) return cmd.Final(400, "Syntax Error: project new <project>");
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  // Only projects the server holds are looked at. An uploaded file of the same name neither stops
  // this command nor is imported by it.
  if (st.FindProject(name)) return cmd.Final(401, "Project " + name + " already exists");
  st.AddProject(name);
  cmd.Ok();
}

// Copies a project's database under a new name: every record gets a new OID.
void CopyRecords(Installation& st, const DbRecord& from, const std::string& parentOid, const std::string& seed) {
  // The seed is joined with the source record's OID, so each record of one copy starts from a
  // different text.
  DbRecord& to = st.AddRecord(parentOid, from.Class, seed + "/" + from.Oid);
  to.Values = from.Values;
  to.Params = from.Params;
  // The OID is copied before the recursion, so that the calls below do not depend on the reference
  // staying good while more records are added.
  std::string toOid = to.Oid;
  // A child OID that leads to no record is left out of the copy.
  for (const auto& c : from.Children)
    if (const DbRecord* child = st.Record(c)) CopyRecords(st, *child, toOid, seed);
}

void RenameOrCopy(Command& cmd, bool copy) {
  std::string from = cmd.Token(2), to = cmd.Token(3);
  if (from.empty() || to.empty()) return cmd.Final(400, "Syntax Error: project rename|copy <project> <new>");
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  Project* p = st.FindProject(from);
  if (!p) return NotFound(cmd, from);
  // This also refuses a rename to the project's present name, since the project itself is found.
  if (st.FindProject(to)) return cmd.Final(401, "Project " + to + " already exists");
  if (!copy) {
    // The name is held in the project and twice in its root record, and all three have to change
    // together.
    p->Name = to;
    DbRecord* root = st.Record(p->RootOid);
    root->Values.Set("TagName", to);
    root->Values.Set("Address", to);
    return cmd.Ok();
  }
  // The networks, the levels and the root record are copied before AddProject adds to the same
  // installation, and p is not used after that.
  Project copyOf;
  copyOf.Networks = p->Networks;
  copyOf.Levels = p->Levels;
  const DbRecord source = *st.Record(p->RootOid);
  Project& n = st.AddProject(to);
  n.Networks = copyOf.Networks;
  n.Levels = copyOf.Levels;
  // The new project has its own root, so the copy starts with the children of the old root and
  // hangs them below the new one. The status of the source is not taken over, but its live
  // networks come with the states they had.
  for (const auto& c : source.Children)
    if (const DbRecord* child = st.Record(c)) CopyRecords(st, *child, n.RootOid, "copy:" + to);
  cmd.Ok();
}

void Rename(Command& cmd) { RenameOrCopy(cmd, false); }
void Copy(Command& cmd) { RenameOrCopy(cmd, true); }

void Start(Command& cmd) {
  auto lk = cmd.LockState();
  Project* p = cmd.State().FindProject(cmd.Token(2));
  if (!p) return cmd.Final(408, "Operation failed: Project not found: " + cmd.Token(2));
  // Both a closed and a loaded project can be started; only one that is already running is
  // refused. No file is imported here, so the project must be held already.
  if (p->Status == "running") return cmd.Final(220, "Project not closed");
  p->Status = "running";
  cmd.Ok();
}

void Stop(Command& cmd) {
  auto lk = cmd.LockState();
  Project* p = cmd.State().FindProject(cmd.Token(2));
  if (!p) return NotFound(cmd, cmd.Token(2));
  // A loaded project may be stopped as well and stays "loaded".
  if (p->Status == "closed") return cmd.Final(220, "Project not open");
  // A stopped project holds no network open: its ports are free again.
  p->Status = "loaded";
  for (auto& [n, net] : p->Networks) net.InterfaceState = "closed";
  cmd.Ok();
}

void Close(Command& cmd) {
  auto lk = cmd.LockState();
  Project* p = cmd.State().FindProject(cmd.Token(2));
  if (!p) return NotFound(cmd, cmd.Token(2));
  // Unlike Stop this has no test of the status, so closing a closed project succeeds again.
  p->Status = "closed";
  for (auto& [n, net] : p->Networks) net.InterfaceState = "closed";
  cmd.Ok();
}

// Saving writes the project database as the file "tag\<P>.XML".
void Save(Command& cmd) {
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  Project* p = st.FindProject(cmd.Token(2));
  if (!p) return cmd.Final(401, std::string(replies::BadObject) + ": Project " + cmd.Token(2) + " not found");
  std::string file = ProjectFileName(p->Name);
  // Replaces a file uploaded under the same name. "file download" can fetch the result, and
  // FindOrImport reads it once the project is no longer held.
  st.Files[Installation::FileKey(file)] = {file, ProjectXml(st, *p)};
  cmd.Ok();
}

void Delete(Command& cmd) {
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  std::string name = cmd.Token(2);
  // The installation's own project cannot go: the client needs it.
  if (IEquals(name, "system")) return cmd.Final(420, "Access denied: Insufficient access level");
  Project* p = st.FindProject(name);
  if (!p) return NotFound(cmd, name);
  // The file has to go with the project, or FindOrImport would bring the project back the next
  // time it is named. It goes first because its name comes from p, which must not be used after
  // RemoveProject.
  st.Files.erase(Installation::FileKey(ProjectFileName(p->Name)));
  st.RemoveProject(name);
  cmd.Ok();
}

void Transform(Command& cmd) {
  // With "--test" the project name moves one word to the right.
  bool test = cmd.Token(2) == "--test";
  std::string name = cmd.Token(test ? 3 : 2);
  auto lk = cmd.LockState();
  Project* p = cmd.State().FindProject(name);
  if (!p) return cmd.Final(401, std::string(replies::BadObject) + ": Project " + name + " not found");
  // The test only reports and leaves the flag as it is. The version numbers are fixed text.
  if (test) return cmd.Final(199, p->NeedsTransform ? "Transform from 1.2 to 1.4" : "DBVersions match");
  // Clearing the flag is the whole transform; after it Load accepts the project. A project that
  // needed none gets OK too.
  p->NeedsTransform = false;
  cmd.Ok();
}

}  // namespace

void RegisterProjectCommands(CommandTable& t) {
  t.Add("project", "dir", Dir);
  t.Add("project", "use", Use);
  t.Add("project", "load", Load);
  t.Add("project", "new", New);
  t.Add("project", "rename", Rename);
  t.Add("project", "copy", Copy);
  t.Add("project", "start", Start);
  t.Add("project", "stop", Stop);
  t.Add("project", "close", Close);
  t.Add("project", "save", Save);
  t.Add("project", "delete", Delete);
  t.Add("transform", "project", Transform);
}

}  // namespace marlosim
