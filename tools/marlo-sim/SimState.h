#pragma once
// The simulated installation: what the server holds in memory and what its
// commands read and change. Every access goes through Server::WithState (or
// a command's state lock), so the structures themselves are plain data.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlosim {

struct NameValue {
  std::string Name;
  std::string Value;
};

// Ordered name=value list with names matched without regard to case; a name
// keeps the spelling it was first given.
class ValueList {
 public:
  const std::string* Find(std::string_view name) const;
  std::string* Find(std::string_view name);
  std::optional<std::string> Get(std::string_view name) const;
  void Set(std::string_view name, std::string value);
  bool Erase(std::string_view name);
  size_t Size() const { return Items.size(); }

  std::vector<NameValue> Items;
};

// One object of a project database. Classes are the server's: "Project",
// "InstallationDetail", "Network", "Interface", "Property", "Application",
// "Group", "Level", "Unit", "Languages", "Language", "TagsQMX", "TagQMX".
struct DbRecord {
  std::string Oid;
  std::string Class;
  std::string Parent;                 // empty for a project's root record
  std::vector<std::string> Children;  // in the order they were added
  ValueList Values;
  ValueList Params;  // programming parameters; used by "Unit" records only
  std::string Raw;   // a database unit's memory as hexadecimal digits ("pp set_raw_data" on a /db/ session)
};

// A database unit holds at least these programming parameters, whatever else
// its family adds: "Application" (primary and secondary), "GroupAddress",
// "UnitAddress", "UnitName", "Project", "SerialNo", "FirmwareVersion" and
// "UnitType". The ones it lacks are added, unassigned.
void CompleteDbUnitParams(DbRecord& unit, const std::string& project);

struct LiveUnit {
  int Address = 0;
  std::string State = "ok";
  ValueList Params;  // programming parameters ("UnitType", "FirmwareVersion", ...)
  // Live values read with "get": "NetVoltage", "BurdenActive", channel values
  // as "<channel>/<name>" ("1/Current"), status bytes as "$<HH>" ("$99"),
  // identify answers as "cal<HH>".
  ValueList Live;
  std::string Raw;        // unit memory as hexadecimal digits
  std::string LoadError;  // reply text that makes "pp load" from this unit fail
  std::string SaveError;  // reply text that makes "pp save" to this unit fail
  bool AddressError = false;  // shares its address: scans report a unit error

  std::string Type() const;
  std::string Firmware() const;
  std::string Serial() const;
};

struct LiveNetwork {
  int Number = 0;
  std::string State = "ok";
  std::string InterfaceState = "closed";  // closed, opening, running
  std::string OpenError;                  // reply text that makes "net open" fail
  std::string IdentifiedProject;          // set by "net SET_PROJECT_IDENTIFY"
  bool Syncing = false;                   // a NET SYNC is running
  std::map<int, LiveUnit> Units;
};

struct Project {
  std::string Name;
  std::string RootOid;
  std::string Status = "closed";  // closed, loaded, running
  bool NeedsTransform = false;
  std::map<int, LiveNetwork> Networks;
  std::map<std::string, int> Levels;  // "<net>/<app>/<group>" -> current level
};

struct Lock {
  std::string Name;
  std::string NetPath;  // as given to "pp lock"
  std::string Project;
  int Network = -1;
  bool Database = false;
  uint64_t Owner = 0;  // connection that took it
};

struct Session {
  std::string Name;
  std::string Lock;
  std::string Source;  // "pp load" source, also the default "pp save" target
  bool ReadOnly = false;
  bool Loaded = false;
  ValueList Params;
  std::set<std::string> Edited;  // lower-case names changed by "pp set"
};

struct FileEntry {
  std::string Name;  // as first stored
  std::string Data;
};

struct CatalogueUnit {
  std::string UnitType;  // also the unit code
  std::string SpecName;
  std::string Description;
  std::string Family = "Keys";
  std::string Category = "Input Units";
  std::string CatalogNumber;
  int GroupCount = 0;
  std::string MinVersion = "0";
  std::string MaxVersion = "99";
};

struct SerialPort {
  std::string Name;
  std::string Type = "serial";
  std::string Probe = "hif";  // hif (PC interface found), inuse, none
};

struct KniInterface {
  std::string Ip;
  int Port = 10001;
};

// What a server path names. Filled as far as the path allows: "!<unitOID>"
// gives the database record and also the live unit at the same network and
// address, as the server does for live commands.
struct Resolved {
  Project* Proj = nullptr;
  DbRecord* Record = nullptr;
  LiveNetwork* Net = nullptr;
  LiveUnit* Unit = nullptr;
  bool Database = false;  // "/db/" prefix
  bool AllUnits = false;  // ".../p/*"
  int NetNumber = -1;
  int App = -1;
  int Group = -1;
  int LevelNo = -1;
  int UnitAddress = -1;
  int Channel = -1;
};

class Installation {
 public:
  Installation();

  Project* FindProject(std::string_view name);
  Project& AddProject(const std::string& name);
  void RemoveProject(std::string_view name);
  Project* ProjectOfRecord(const std::string& oid);

  // OIDs are 36-character GUID texts, made from a seed so that a fixture
  // gives the same OIDs on every run; they never hold "200".
  std::string NewOid(std::string_view seed);
  DbRecord* Record(const std::string& oid);
  DbRecord& AddRecord(const std::string& parentOid, const std::string& cls,
                      std::string_view seed, std::string oid = {});
  void DeleteRecord(const std::string& oid);
  DbRecord* Child(const DbRecord& parent, std::string_view cls, std::string_view address);
  DbRecord* DbNetwork(Project& p, int number);
  DbRecord* DbUnit(Project& p, int net, int address);
  DbRecord* DbGroup(Project& p, int net, int app, int group);
  // Network number, application, group, level and unit address of a record
  // and its ancestors (-1 where none).
  void Locate(const DbRecord& rec, Resolved& r);

  Resolved Resolve(std::string_view path, const std::string& currentProject);

  // Makes sure a database unit and its live counterpart exist.
  LiveUnit& LiveUnitAt(Project& p, int net, int address);

  static std::string FileKey(std::string_view name);

  std::vector<std::unique_ptr<Project>> Projects;
  std::map<std::string, DbRecord> Records;
  std::map<std::string, Lock> Locks;
  std::map<std::string, Session> Sessions;
  std::map<std::string, FileEntry> Files;
  std::vector<CatalogueUnit> Catalogue;
  // The parameters a unit type's parameter set gives, by upper-case unit
  // type: a database unit whose type is set to it starts with them.
  std::map<std::string, ValueList> SpecParams;
  std::string CatalogueXmlOverride;  // sent instead of the made document when set
  std::vector<SerialPort> SerialPorts;
  std::vector<KniInterface> KniInterfaces;
  std::vector<std::string> Labels;  // label command texts, in order received
  std::string Version = "2.5.3";
  std::string Build = "1234";

 private:
  std::set<std::string> FUsedOids;
};

}  // namespace marlosim
