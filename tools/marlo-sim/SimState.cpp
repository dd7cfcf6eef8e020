/*
 * Keeps the simulated installation in memory: projects, a tree of database records linked by OID,
 * and the live networks and units beside it. Each record names its parent and lists its children
 * by OID, and AddRecord and DeleteRecord keep the two directions in step. Resolve turns a textual
 * path into the project, record and live objects it means, using Child to walk down by address and
 * Locate to walk up from a record. The database and live sides are looked up separately, so a path
 * may find one without the other.
 */
#include "SimState.h"

#include <algorithm>
#include <cstdio>

#include "SimText.h"

namespace marlosim {

// Names compare without regard to case and the first match wins. The pointer refers into Items and
// is good only until the list changes.
const std::string* ValueList::Find(std::string_view name) const {
  for (const auto& nv : Items)
    if (IEquals(nv.Name, name)) return &nv.Value;
  return nullptr;
}

std::string* ValueList::Find(std::string_view name) {
  for (auto& nv : Items)
    if (IEquals(nv.Name, name)) return &nv.Value;
  return nullptr;
}

std::optional<std::string> ValueList::Get(std::string_view name) const {
  if (const auto* v = Find(name)) return *v;
  return std::nullopt;
}

// Replaces the value in place, keeping the entry's position and the spelling of its name; an
// unknown name goes to the end.
void ValueList::Set(std::string_view name, std::string value) {
  if (auto* v = Find(name))
    *v = std::move(value);
  else
    Items.push_back({std::string(name), std::move(value)});
}

bool ValueList::Erase(std::string_view name) {
  auto it = std::find_if(Items.begin(), Items.end(),
                         [&](const NameValue& nv) { return IEquals(nv.Name, name); });
  if (it == Items.end()) return false;
  Items.erase(it);
  return true;
}

std::string LiveUnit::Type() const { return Params.Get("UnitType").value_or(""); }
std::string LiveUnit::Firmware() const { return Params.Get("FirmwareVersion").value_or(""); }
std::string LiveUnit::Serial() const {
  // SerialNo wins whenever it is present, even if empty; SerialNumber is read only when it is
  // absent.
  if (auto s = Params.Get("SerialNo")) return *s;
  return Params.Get("SerialNumber").value_or("");
}

// The system project exists from the start, so a fixture can use it without declaring it.
Installation::Installation() { AddProject("system"); }

Project* Installation::FindProject(std::string_view name) {
  for (auto& p : Projects)
    if (IEquals(p->Name, name)) return p.get();
  return nullptr;
}

// Returns the existing project when the name is known in any letter case, so calling it twice is
// harmless. A new one gets a root record with an empty parent, which is where walks up the tree
// stop.
Project& Installation::AddProject(const std::string& name) {
  if (auto* existing = FindProject(name)) return *existing;
  auto p = std::make_unique<Project>();
  p->Name = name;
  DbRecord& root = AddRecord("", "Project", "project:" + Upper(name));
  root.Values.Set("TagName", name);
  root.Values.Set("Address", name);
  p->RootOid = root.Oid;
  if (IEquals(name, "system")) {
    p->Status = "loaded";
    DbRecord& detail = AddRecord(root.Oid, "InstallationDetail", "installationdetail");
    for (const char* n : {"SystemLocation", "HardwarePlatform", "HostName", "OSName", "OSVersion",
                          "HardwareLocation", "MaintenanceEmail", "InstallerName"})
      detail.Values.Set(n, "");
  }
  Projects.push_back(std::move(p));
  return *Projects.back();
}

void Installation::RemoveProject(std::string_view name) {
  auto it = std::find_if(Projects.begin(), Projects.end(),
                         [&](const auto& p) { return IEquals(p->Name, name); });
  if (it == Projects.end()) return;
  // Must come before the erase, because the root OID is read from the project itself; it takes the
  // whole record tree along.
  DeleteRecord((*it)->RootOid);
  Projects.erase(it);
}

// Climbs to the topmost record and finds the project with that root. Gives null if the OID or a
// parent on the way is unknown.
Project* Installation::ProjectOfRecord(const std::string& oid) {
  const DbRecord* rec = Record(oid);
  while (rec && !rec->Parent.empty()) rec = Record(rec->Parent);
  if (!rec) return nullptr;
  for (auto& p : Projects)
    if (p->RootOid == rec->Oid) return p.get();
  return nullptr;
}

// The OID depends on the seed and on those already used: a repeated seed moves on to the next
// attempt number, so the order of calls matters for equal seeds.
std::string Installation::NewOid(std::string_view seed) {
  for (unsigned attempt = 0;; ++attempt) {
    // Two FNV-1a passes with different offsets give 128 bits from the seed.
    uint64_t h1 = 1469598103934665603ull, h2 = 0x9E3779B97F4A7C15ull;
    auto mix = [](uint64_t h, std::string_view s) {
      for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
      }
      return h;
    };
    std::string salted = std::string(seed) + "#" + std::to_string(attempt);
    h1 = mix(h1, salted);
    h2 = mix(h2, salted + "~");
    char buf[40];
    // The first hash fills the first three groups and the second the last two: 1122334455667788
    // and 99AABBCCDDEEFF00 print as 11223344-5566-7788-99AA-BBCCDDEEFF00.
    std::snprintf(buf, sizeof buf, "%08X-%04X-%04X-%04X-%012llX", unsigned(h1 >> 32),
                  unsigned((h1 >> 16) & 0xFFFF), unsigned(h1 & 0xFFFF), unsigned(h2 >> 48),
                  static_cast<unsigned long long>(h2 & 0xFFFFFFFFFFFFull));
    std::string oid = buf;
    // An OID that contains the digits 200 is passed over just like one already taken, and the next
    // attempt is tried.
    if (oid.find("200") != std::string::npos || FUsedOids.count(oid)) continue;
    FUsedOids.insert(oid);
    return oid;
  }
}

DbRecord* Installation::Record(const std::string& oid) {
  // Keys are stored in upper case, so a caller may pass an OID in any letter case.
  auto it = Records.find(Upper(oid));
  return it == Records.end() ? nullptr : &it->second;
}

DbRecord& Installation::AddRecord(const std::string& parentOid, const std::string& cls,
                                  std::string_view seed, std::string oid) {
  if (oid.empty())
    oid = NewOid(seed);
  else
    FUsedOids.insert(Upper(oid));
  oid = Upper(oid);
  DbRecord& rec = Records[oid];
  rec.Oid = oid;
  rec.Class = cls;
  rec.Parent = parentOid;
  // An empty or unknown parent is not an error; the record is then simply in no child list.
  if (DbRecord* parent = Record(parentOid)) parent->Children.push_back(oid);
  return rec;
}

void Installation::DeleteRecord(const std::string& oid) {
  DbRecord* rec = Record(oid);
  if (!rec) return;
  // A copy is needed, because each recursive call removes its record from this record's Children
  // while the loop runs.
  auto children = rec->Children;
  for (const auto& c : children) DeleteRecord(c);
  rec = Record(oid);
  if (DbRecord* parent = Record(rec->Parent)) {
    auto& ch = parent->Children;
    ch.erase(std::remove(ch.begin(), ch.end(), rec->Oid), ch.end());
  }
  Records.erase(rec->Oid);
}

// Addresses compare as text, so "1" does not find "01". Networks are matched by NetworkNumber, and
// by Address only if that value is absent.
DbRecord* Installation::Child(const DbRecord& parent, std::string_view cls, std::string_view address) {
  for (const auto& c : parent.Children) {
    DbRecord* rec = Record(c);
    if (!rec || rec->Class != cls) continue;
    const std::string* a = rec->Values.Find(cls == "Network" ? "NetworkNumber" : "Address");
    if (!a) a = rec->Values.Find("Address");
    if (a && *a == address) return rec;
  }
  return nullptr;
}

DbRecord* Installation::DbNetwork(Project& p, int number) {
  DbRecord* root = Record(p.RootOid);
  return root ? Child(*root, "Network", std::to_string(number)) : nullptr;
}

DbRecord* Installation::DbUnit(Project& p, int net, int address) {
  DbRecord* n = DbNetwork(p, net);
  return n ? Child(*n, "Unit", std::to_string(address)) : nullptr;
}

DbRecord* Installation::DbGroup(Project& p, int net, int app, int group) {
  DbRecord* n = DbNetwork(p, net);
  DbRecord* a = n ? Child(*n, "Application", std::to_string(app)) : nullptr;
  return a ? Child(*a, "Group", std::to_string(group)) : nullptr;
}

// Walks from a record up to its root and fills only numbers still negative, so the nearest
// ancestor of each class decides. From a level this yields level, group, application and network.
void Installation::Locate(const DbRecord& start, Resolved& r) {
  auto num = [](const DbRecord& rec, const char* name) {
    auto v = rec.Values.Get(name);
    auto n = v ? ToInt(*v) : std::nullopt;
    return n ? int(*n) : -1;
  };
  for (const DbRecord* rec = &start; rec; rec = Record(rec->Parent)) {
    if (rec->Class == "Level" && r.LevelNo < 0) r.LevelNo = num(*rec, "Address");
    if (rec->Class == "Group" && r.Group < 0) r.Group = num(*rec, "Address");
    if (rec->Class == "Application" && r.App < 0) r.App = num(*rec, "Address");
    if (rec->Class == "Unit" && r.UnitAddress < 0) r.UnitAddress = num(*rec, "Address");
    if (rec->Class == "Network" && r.NetNumber < 0) {
      r.NetNumber = num(*rec, "NetworkNumber");
      if (r.NetNumber < 0) r.NetNumber = num(*rec, "Address");
    }
    if (rec->Parent.empty()) break;
  }
}

// Accepts an optional /db/ prefix, then an optional //project/, then an OID after '!', an
// Installation/ name or a numeric address. Without //project the current project applies. What
// cannot be found stays null, so callers must check each pointer they use.
Resolved Installation::Resolve(std::string_view path, const std::string& currentProject) {
  Resolved r;
  std::string p = Trim(path);
  if (IStartsWith(p, "/db/")) {
    r.Database = true;
    p = p.substr(4);
  }
  if (StartsWith(p, "//")) {
    // For //HOME/254/56/1 the slash after HOME is found, giving project HOME and the rest
    // 254/56/1. With nothing after the name, the project's root record is the result.
    size_t slash = p.find('/', 2);
    r.Proj = FindProject(p.substr(2, slash == std::string::npos ? std::string::npos : slash - 2));
    p = slash == std::string::npos ? "" : p.substr(slash + 1);
    if (!r.Proj) return r;
    if (p.empty()) {
      r.Record = Record(r.Proj->RootOid);
      return r;
    }
  } else {
    r.Proj = FindProject(currentProject);
  }

  // Uses find and not [], so looking up a path never creates a network or unit.
  auto fillLive = [&] {
    if (!r.Proj || r.NetNumber < 0) return;
    auto n = r.Proj->Networks.find(r.NetNumber);
    if (n == r.Proj->Networks.end()) return;
    r.Net = &n->second;
    if (r.UnitAddress >= 0) {
      auto u = r.Net->Units.find(r.UnitAddress);
      if (u != r.Net->Units.end()) r.Unit = &u->second;
    }
  };

  if (StartsWith(p, "!")) {
    DbRecord* rec = Record(p.substr(1));
    if (!rec) return r;
    r.Record = rec;
    // The OID alone decides the project, overriding both the current one and one named in the
    // path.
    r.Proj = ProjectOfRecord(rec->Oid);
    Locate(*rec, r);
    fillLive();
    return r;
  }
  if (IStartsWith(p, "Installation/")) {
    if (!r.Proj) return r;
    std::string what = p.substr(13);
    DbRecord* root = Record(r.Proj->RootOid);
    if (IEquals(what, "Project")) {
      r.Record = root;
    } else if (root) {
      for (const auto& c : root->Children)
        if (DbRecord* rec = Record(c); rec && IEquals(rec->Class, what)) r.Record = rec;
    }
    return r;
  }

  auto parts = Split(p, '/');
  auto num = [](const std::string& s) {
    auto v = ToInt(s);
    // -1 stays reserved for parts the path does not have, which lets the check below tell a short
    // path from a malformed one.
    return v && *v >= 0 ? int(*v) : -2;  // -2: present but not a number
  };
  if (parts.size() == 1 && !ToInt(parts[0])) {
    // A bare name is a project.
    r.Proj = FindProject(parts[0]);
    if (r.Proj) r.Record = Record(r.Proj->RootOid);
    return r;
  }
  // Both orders are understood: p/254/5 and 254/p/5 each mean unit 5 on network 254, and a fourth
  // part is the channel.
  if (parts[0] == "p" && parts.size() >= 3) {
    r.NetNumber = num(parts[1]);
    r.UnitAddress = num(parts[2]);
    if (parts.size() >= 4) r.Channel = num(parts[3]);
  } else {
    r.NetNumber = num(parts[0]);
    if (parts.size() >= 2) {
      if (parts[1] == "p") {
        if (parts.size() >= 3) {
          if (parts[2] == "*")
            r.AllUnits = true;
          else
            r.UnitAddress = num(parts[2]);
        }
        if (parts.size() >= 4) r.Channel = num(parts[3]);
      } else if (IEquals(parts[1], "$FB")) {
        if (parts.size() >= 3) r.Group = num(parts[2]);
      } else {
        r.App = num(parts[1]);
        if (parts.size() >= 3) r.Group = num(parts[2]);
        if (parts.size() >= 4) r.LevelNo = num(parts[3]);
      }
    }
  }
  if (r.NetNumber < 0 || r.UnitAddress == -2 || r.App == -2 || r.Group == -2 || r.LevelNo == -2 ||
      r.Channel == -2) {
    // One malformed part voids the whole address: 254/x/1 returns the project alone, not network
    // 254.
    Resolved bad;
    bad.Proj = r.Proj;
    return bad;
  }
  if (!r.Proj) return r;
  if (DbRecord* net = DbNetwork(*r.Proj, r.NetNumber)) {
    if (r.App >= 0) {
      DbRecord* app = Child(*net, "Application", std::to_string(r.App));
      DbRecord* grp = app && r.Group >= 0 ? Child(*app, "Group", std::to_string(r.Group)) : nullptr;
      DbRecord* lvl = grp && r.LevelNo >= 0 ? Child(*grp, "Level", std::to_string(r.LevelNo)) : nullptr;
      // Decided by the deepest part asked for: if 254/56/9 has no group 9, the record is null and
      // not the application.
      r.Record = r.LevelNo >= 0 ? lvl : r.Group >= 0 ? grp : app;
    } else if (r.UnitAddress >= 0) {
      r.Record = Child(*net, "Unit", std::to_string(r.UnitAddress));
    } else if (!r.AllUnits && r.Group < 0) {
      r.Record = net;
    }
  }
  fillLive();
  return r;
}

// Creates the network and unit if they are missing, unlike the lookup in Resolve, so it suits code
// that sets up state.
LiveUnit& Installation::LiveUnitAt(Project& p, int net, int address) {
  LiveNetwork& n = p.Networks[net];
  n.Number = net;
  LiveUnit& u = n.Units[address];
  u.Address = address;
  return u;
}

// Makes file names comparable: Dir/File.TXT and dir\file.txt share one key.
std::string Installation::FileKey(std::string_view name) {
  std::string k = Lower(Trim(name));
  std::replace(k.begin(), k.end(), '/', '\\');
  return k;
}

// Adds the parameters a database unit must at least have. Only absent names are filled; one that
// is present but empty stays empty.
void CompleteDbUnitParams(DbRecord& unit, const std::string& project) {
  const std::pair<const char*, std::string> least[] = {
      {"Application", "255 255"}, {"GroupAddress", ""},        {"UnitAddress", ""}, {"UnitName", ""},
      {"Project", project},       {"SerialNo", "1048575.4095"}, {"FirmwareVersion", ""}, {"UnitType", ""}};
  for (const auto& [name, value] : least)
    if (!unit.Params.Find(name)) unit.Params.Set(name, value);
}

}  // namespace marlosim
