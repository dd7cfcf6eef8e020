/*
 * Exports a project from the server into a version-2 project folder. Execute prepares a separate
 * folder, lets InternalRun fill it step by step, and moves the result among the other projects
 * only when everything has succeeded. The steps share state: CreateNetworks sets LocalNetwork and
 * FV2Names, which the unit table, the topology and the tag file updater use afterwards, and
 * CreateUnits collects the bridges that GenerateTopology needs. The order in InternalRun is
 * therefore fixed. ErrorText carries both the reason of a failure and notices from an export that
 * went through.
 */
#include "QVA_TExportProject.h"

#include <ctime>
#include <filesystem>
#include <map>

#include "Commands/MarloFileCommands.h"
#include "QVA_DbfTable.h"
#include "QVA_Files.h"
#include "QVA_ImportCommon.h"
#include "QVA_KelvoConversions.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TImportExportMarloHelper.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TProjectMarloAgent.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_TagDLLWrapper.h"
#include "QVA_V2Files.h"
#include "QVA_V2TagFile.h"
#include "QVA_V2TagFileUpdater.h"
#include "QVA_V2TrnToTag.h"

namespace fs = std::filesystem;

namespace {

// Keeps only the low eight bits: 56 gives "38" and 255 gives "FF", but 256 would give "00".
// CreateGroups leaves out larger group addresses before it calls this.
std::string ExportHex2(int32_t Value) { return IntToHex(static_cast<uint32_t>(Value & 0xFF), 2); }

// The names here must match the keys CreateUnits passes to Append. BLOCK1 and BLOCK2 hold hex
// digits, so 254 characters are 127 bytes, which is why LoadRawData spreads larger memories over
// both.
const std::vector<TDbfField>& UnitTableFields() {
  static const std::vector<TDbfField> fields = {
      {"PROJECT", 8},  {"NETDESC", 20}, {"UNITADD", 2}, {"UNITTYPE", 8}, {"BLOCK1", 254}, {"BLOCK2", 254},
      {"BLOCK3", 254}, {"BLOCK4", 254}, {"MISC1", 254}, {"MISC2", 254}, {"MISC3", 254},  {"MISC4", 254},
      {"COMMENT", 254}};
  return fields;
}

// Local time with a 12-hour clock. The date and its blank fill positions 0 to 8, so position 9 is
// the first digit of the hour: "09:07:02 AM" becomes "9:07:02 AM".
std::string RecordComment() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%d/%m/%y %I:%M:%S %p", &tm);
  std::string s = text;
  // The hour goes without a leading zero.
  if (s.size() > 9 && s[9] == '0') s.erase(9, 1);
  return "Record updated : " + s;
}

}  // namespace

// The topology generator exists from the start, because CreateUnits adds bridges to it long before
// GenerateTopology runs.
TExportProject::TExportProject() : FTopologyGenerator(std::make_unique<TV2TopologyGenerator>()) {}
TExportProject::~TExportProject() = default;

// Gives the folder an export of this project ends up in. It must shorten the name just as Execute
// does: "Warehouse" becomes "WAREHOUS" in both. Projects that share their first eight characters,
// ignoring case, therefore share one folder.
std::string TExportProject::ExportFolder(const std::string& ProjectName) {
  const std::string shortName = UpperCase(ProjectName.substr(0, 8));
  CheckPlainV2Name(shortName, "project name");
  return GetKelvoV2ProjectsDir() + shortName + "/";
}

// Built on V2ProjectsDir, so during an export this is the project inside the separate folder and
// not the final place that ExportFolder names.
std::string TExportProject::Folder() const { return V2ProjectsDir() + ShortName + "/"; }

// Standard exceptions are turned into ErrorText, and the cleanup after the catch runs for success
// and failure alike. Only a tag library that does not load returns earlier, before there is
// anything to clean up.
void TExportProject::Execute() {
  ShortName = UpperCase(ProjectName.substr(0, 8));
  CheckAndLoadTagDLL(ErrorText);
  if (!ErrorText.empty()) return;
  std::string apart;
  try {
    // The name becomes a folder that Overwrite replaces: only a folder of
    // its own in the projects folder will do.
    CheckPlainV2Name(ShortName, "project name");
    const std::string projects = GetKelvoV2ProjectsDir();
    std::error_code ec;
    if (!Overwrite && fs::exists(projects + ShortName, ec))
      throw Exception(Format("Kelvo 2 project \"%s\" already exists", ShortName.c_str()));
    // The project is written apart and moved among the others once whole:
    // a failed export leaves nothing that blocks the next one or that an
    // import would take for a project. The name is no version-2 project
    // name, so nothing lists it.
    apart = projects + "~" + ShortName + ".export/";
    // Clears what an interrupted export may have left under the same name; otherwise the create
    // below would find the folder already there.
    fs::remove_all(apart, ec);
    // create_directory returns false without setting an error when the folder exists, so the
    // result and the error code are both tested.
    if (!fs::create_directory(apart, ec) || ec) throw Exception(Format("Cannot create the folder %s", apart.c_str()));
    {
      // Within this block V2ProjectsDir leads to the separate folder, and InternalRun creates the
      // project there. The tag file updater belongs inside as well, since it gets its path from
      // Folder.
      TV2ProjectsDirOverride writeApart(apart);
      Alias_Initialise2(0);
      InternalRun();
      // The library is closed before the updater changes the tag file that the library has been
      // working with.
      Alias_Close2(0);
      UpdateV2TagFile();
    }
    MoveIntoPlace(apart, projects);
  } catch (const std::exception& e) {
    ErrorText = std::string(e.what()).substr(0, 255);
  }
  // An empty path means the export was refused before a folder was chosen, so there is nothing to
  // remove. After a replacement this also deletes the previous project, which MoveIntoPlace has
  // put in here. A failure to remove is only logged and does not change the outcome of the export.
  if (!apart.empty()) {
    std::error_code ec;
    fs::remove_all(apart, ec);
    if (ec) LogCaughtException("Removing the folder " + apart + " an export wrote its project in");
  }
  TagDLLWrapper().UnloadTagDLL();
  // The project was added to the workspace's installation only for the export. It is taken out
  // again after a failure too, provided OpenV3Project got as far as adding it.
  if (Project) {
    auto* installation = dynamic_cast<TKelvoInstallation*>(WorkSpace->Installation);
    installation->Projects->Delete(installation->Projects->IndexOf(Project));
    Project = nullptr;
  }
}

// Replaces a project by renaming folders instead of copying files. The old project first moves
// into the separate folder, then the new one takes its place; if that second step fails, the old
// one is renamed back before the exception is thrown.
void TExportProject::MoveIntoPlace(const std::string& Apart, const std::string& Projects) {
  const std::string target = Projects + ShortName, previous = Apart + "~previous";
  std::error_code ec;
  const bool replacing = fs::exists(target, ec);
  if (replacing) {
    fs::rename(target, previous, ec);
    if (ec) throw Exception(Format("Cannot replace the folder %s: %s", target.c_str(), ec.message().c_str()));
  }
  fs::rename(Apart + ShortName, target, ec);
  if (!ec) return;
  // The message is saved first because the rename back reuses ec and would overwrite the reason of
  // the failure.
  const std::string reason = ec.message();
  if (replacing) fs::rename(previous, target, ec);
  throw Exception(Format("Cannot move the exported project into %s: %s", target.c_str(), reason.c_str()));
}

// CheckNames comes before CreateProject because it needs the names as the user knows them, and
// CreateLocalNetwork overwrites the local network's tag name. ConvertTrnToTag comes after the
// steps that add applications, groups and levels, as those additions reach the tag file only
// through it.
void TExportProject::InternalRun() {
  std::error_code ec;
  if (!fs::create_directory(V2ProjectsDir() + ShortName, ec) || ec)
    throw Exception(Format("Kelvo 2 project \"%s\" already exists", ShortName.c_str()));
  OpenV3Project();
  CheckNames();
  CreateProject();
  CreateUnits();
  GetNetworkKeys();
  GenerateTopology();
  ConvertTrnToTag();
}

void TExportProject::OpenV3Project() {
  if (ProjectName.empty()) throw Exception("Project name was not provided for Export");
  TmrcDownload download(WorkSpace->Communicator.get());
  download.FileName = "Tag\\" + ProjectName + ".xml";
  bool done = false;
  try {
    // Only ceCompleted counts as success. Any other result and any standard exception lead to the
    // same message below, which names the file.
    done = download.CommandExecute() == TMarloCommand::ceCompleted;
  } catch (const std::exception&) {
    done = false;
  }
  if (!done) throw Exception(Format("Cannot download file %s", download.FileName.c_str()));
  auto* installation = dynamic_cast<TKelvoInstallation*>(WorkSpace->Installation);
  // Project is set as soon as it is added, so Execute can remove it even if reading the XML
  // throws.
  Project = installation->Projects->Add();
  Project->TagName->SetAsString(ProjectName);
  Project->Address->SetAsString(ProjectName);
  std::string xml = TProjectMarloAgent::PreprocessXML(download.Data);
  // Reading starts at the first "<Project", which skips the declaration and the installation
  // elements before it. If there is none, an empty string is streamed in.
  const size_t start = xml.find("<Project");
  xml = start == std::string::npos ? std::string() : xml.substr(start);
  Project->StreamInFromXMLString(xml);
  Project->NetworksLoaded = true;
}

namespace {

// A name as a message shows it: a line break would split the message.
std::string Shown(const std::string& Name) {
  std::string out = Name;
  // The cast to unsigned char matters: where char is signed, the bytes of accented letters would
  // be negative and would all turn into question marks.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = '?';
  return "\"" + out + "\"";
}

// Does not return. What is placed after "The ", so callers pass it in lower case, as in "network
// ..." or "group ...".
[[noreturn]] void RefuseName(const std::string& What, const std::string& Problem) {
  throw Exception("The " + What + " cannot be exported to Kelvo 2: " + Problem + ". Rename it and export again.");
}

}  // namespace

// Checks the full names before anything is shortened and stops at the first one that version 2
// cannot take, so the user gets a message with the name and where it is. Networks are compared
// across the project, applications within their network, groups within their application.
void TExportProject::CheckNames() {
  TKelvoNetwork* local = GetLocalNetwork();
  TStringList networks;
  for (int n = 0; n < Project->Networks->GetCount(); ++n) {
    TKelvoNetwork* network = Project->Networks->GetItem(n);
    const std::string networkName = network->TagName->GetAsString();
    const std::string where = " on the network " + Shown(networkName);
    // The local network is named "Local Network" in version 2 whatever it is called here.
    if (network != local) {
      const std::string what = "network " + Shown(networkName);
      if (const std::string problem = V2NameProblem(networkName, TV2NameKind::Network); !problem.empty())
        RefuseName(what, problem);
      for (int k = 0; k < networks.Count(); ++k)
        if (networks[k] == networkName) RefuseName(what, "another network has the same name");
      networks.Add(networkName);
    }
    std::map<std::string, int32_t> applications;
    for (int a = 0; a < network->Applications->GetCount(); ++a) {
      TKELVOApplication* application = network->Applications->GetItem(a);
      const int32_t address = application->GetAddressAsInteger();
      const std::string applicationName = application->TagName->GetAsString();
      // The unused application and group are named by their address.
      if (address == 255) continue;
      const std::string what = "application " + Shown(applicationName) + where;
      if (const std::string problem = V2NameProblem(applicationName, TV2NameKind::Application); !problem.empty())
        RefuseName(what, problem);
      // The same name is accepted again at the same address, because CreateApplications adds an
      // address only once. Two applications called "Pumps" at 48 pass; one at 48 and one at 49 are
      // refused.
      if (const auto it = applications.find(applicationName); it != applications.end() && it->second != address)
        RefuseName(what, "another application of the network has the same name");
      applications.emplace(applicationName, address);
      std::map<std::string, int32_t> groups;
      for (int g = 0; g < application->Groups->GetCount(); ++g) {
        TKelvoGroup* group = application->Groups->GetItem(g);
        const int32_t groupAddress = group->GetAddressAsInteger();
        // Besides the unused group 255 this skips larger addresses, which CreateGroups does not
        // export.
        if (groupAddress >= 255) continue;
        const std::string groupName = group->TagName->GetAsString();
        const std::string groupWhat = "group " + Shown(groupName) + " (" + IntToStr(groupAddress) +
                                      ") of the application " + Shown(applicationName) + where;
        if (const std::string problem = V2NameProblem(groupName, TV2NameKind::Group); !problem.empty())
          RefuseName(groupWhat, problem);
        // Unlike applications, groups may not repeat a name even at the same address: emplace
        // reports false for any name already in the map.
        if (!groups.emplace(groupName, groupAddress).second)
          RefuseName(groupWhat, "another group of the application has the same name");
        for (int l = 0; l < group->Levels->GetCount(); ++l) {
          const std::string levelName = group->Levels->GetItem(l)->TagName->GetAsString();
          // Such levels are not exported, so their name needs no check; CreateLevels skips them
          // too.
          if (SameText(levelName, "<Unused>")) continue;
          if (const std::string problem = V2NameProblem(levelName, TV2NameKind::Level); !problem.empty())
            RefuseName("level " + Shown(levelName) + " of the " + groupWhat, problem);
        }
      }
    }
  }
}

void TExportProject::CreateProject() {
  Alias_SetProject(ShortName);
  CreateNetworks();
}

// The first directly connected network, or else the first in the list. The result is null only for
// a project without networks, and CreateNetworks refuses that before it uses the pointer.
TKelvoNetwork* TExportProject::GetLocalNetwork() {
  if (TKelvoNetwork* direct = Project->Networks->GetFirstDirectConnectNetwork()) return direct;
  return Project->Networks->GetCount() > 0 ? Project->Networks->GetItem(0) : nullptr;
}

// FV2Names runs parallel to Project->Networks, so the position of the network finds its name.
// CreateNetworks must have run, and the list must not be reordered afterwards. A network that is
// not in the list gives an empty name.
std::string TExportProject::V2Name(TKelvoNetwork* Network) const {
  for (int i = 0; i < Project->Networks->GetCount(); ++i)
    if (Project->Networks->GetItem(i) == Network) return FV2Names[static_cast<size_t>(i)];
  return {};
}

// The local network goes first, so its name is already in NetworkNames when the other networks get
// theirs.
void TExportProject::CreateNetworks() {
  if (Project->Networks->GetCount() == 0)
    throw Exception(Format("No networks found in the project %s", ProjectName.c_str()));
  NetworkNames.Clear();
  FV2Names.assign(static_cast<size_t>(Project->Networks->GetCount()), std::string());
  LocalNetwork = GetLocalNetwork();
  CreateLocalNetwork();
  for (int i = 0; i < Project->Networks->GetCount(); ++i)
    if (Project->Networks->GetItem(i) != LocalNetwork) CreateV2Network(Project->Networks->GetItem(i));
}

void TExportProject::CreateLocalNetwork() {
  // Every name joins the list, so two long tags sharing their first 17
  // characters get two names (and two keys), not one.
  const std::string name = MakeShortName(LocalNetwork->TagName->GetAsString(), 20, NetworkNames);
  NetworkNames.Add(name);
  // The tag name is about to be replaced by the fixed one, so the description keeps the shortened
  // original name. No network record is added here, because a new tag database already holds the
  // local network.
  LocalNetwork->SetDescription(name);
  LocalNetwork->TagName->SetAsString(V2LocalNetworkName);
  NetworkName = V2LocalNetworkName;
  for (int i = 0; i < Project->Networks->GetCount(); ++i)
    if (Project->Networks->GetItem(i) == LocalNetwork) FV2Names[static_cast<size_t>(i)] = NetworkName;
  CreateApplications(LocalNetwork);
}

// Uses the description as the key if it consists of digits only, otherwise the next free number.
// The digit check is stricter than TryStrToInt: "-5" converts but is still not taken as a key. The
// counter continues from whichever key was used, so after a description of "300" the next network
// without a number gets 301.
int32_t TExportProject::GenerateNetworkKey(TKelvoNetwork* Network) {
  int32_t key = 0;
  if (!TryStrToInt(Network->GetDescription(), key) || Network->GetDescription().find_first_not_of("0123456789") != std::string::npos ||
      Network->GetDescription().empty())
    key = NextNetworkKey;
  NextNetworkKey = key + 1;
  return key;
}

// NetworkName is set before CreateApplications, since the groups and levels created below it are
// added under that name.
void TExportProject::CreateV2Network(TKelvoNetwork* Network) {
  NetworkName = MakeShortName(Network->TagName->GetAsString(), 20, NetworkNames);
  NetworkNames.Add(NetworkName);
  for (int i = 0; i < Project->Networks->GetCount(); ++i)
    if (Project->Networks->GetItem(i) == Network) FV2Names[static_cast<size_t>(i)] = NetworkName;
  Alias_AddNetwork(ShortName, Network->GetAddressAsInteger(), NetworkName, "", GenerateNetworkKey(Network), 0);
  CreateApplications(Network);
}

// The library is asked about an application by project and address only, without a network. If two
// networks both have application 56, it is added once, with the name from the first, but the
// groups of both are still created.
void TExportProject::CreateApplications(TKelvoNetwork* Network) {
  TStringList names;
  for (int i = 0; i < Network->Applications->GetCount(); ++i) {
    TKELVOApplication* application = Network->Applications->GetItem(i);
    const int32_t address = application->GetAddressAsInteger();
    const std::string a = ExportHex2(address);
    std::string name = MakeShortName(application->TagName->GetAsString(), 20, names);
    names.Add(name);
    // The name Lighting is reserved for address 56, in any mix of case. An application elsewhere
    // gets an underscore, and ErrorText tells the user about it while the export goes on.
    if (UpperCase(name) == "LIGHTING" && address != 56) {
      name += "_";
      ErrorText = Format(
          "Application at address %d was exported to V2\r\nwith the name Lighting_ as the name Lighting is \r\n"
          "already used for Application at address 56.\r\nPlease rename it manually in V2 Project Manager.\r\n",
          address);
    }
    if (Alias_AppAddExists(ShortName, a) != 1) Alias_AddApplication(ShortName, a, name);
    // Level names are kept distinct within an application, so the list starts afresh for each one.
    AppLevels.Clear();
    CreateGroups(application, a);
  }
}

// LevelNames is cleared here and not per group, so names are compared across all groups of the
// application.
void TExportProject::CreateGroups(TKELVOApplication* Application, const std::string& A) {
  LevelNames.Clear();
  TStringList names;
  for (int i = 0; i < Application->Groups->GetCount(); ++i) {
    TKelvoGroup* group = Application->Groups->GetItem(i);
    // Address 255 still passes and is written as "FF"; 256 and above do not fit the two hex digits
    // and are left out.
    if (group->GetAddressAsInteger() > 255) continue;
    const std::string g = ExportHex2(group->GetAddressAsInteger());
    const std::string name = MakeShortName(group->TagName->GetAsString(), 20, names);
    names.Add(name);
    // A group that is already there is not added a second time, but its levels are still
    // processed.
    if (Alias_GroupAddExists(ShortName, NetworkName, A, g) != 1) Alias_AddGroup(ShortName, NetworkName, A, g, name);
    CreateLevels(group, A, g);
  }
}

void TExportProject::CreateLevels(TKelvoGroup* Group, const std::string& A, const std::string& G) {
  for (int i = 0; i < Group->Levels->GetCount(); ++i) {
    TLevel* level = Group->Levels->GetItem(i);
    const std::string tag = level->TagName->GetAsString();
    std::string name = MakeShortName(tag, 20, LevelNames);
    LevelNames.Add(name);
    if (SameText(name, "<Unused>")) continue;
    // AppLevels holds the names really written for this application, LevelNames all names tried,
    // including the skipped "<Unused>". A name already written is made unique from the full tag
    // and then shortened again.
    if (AppLevels.IndexOf(name) >= 0) {
      name = MakeShortName(MakeUniqueName(tag, AppLevels), 20, LevelNames);
      LevelNames.Add(name);
    }
    Alias_AddLevel(ShortName, NetworkName, A, G, ExportHex2(level->GetAddressAsInteger()), name);
    AppLevels.Add(name);
  }
}

// Reads a unit's memory through a session on the server and splits its hex digits over two table
// fields. False means there is nothing complete to store, and the caller reports the unit; text
// that is not hexadecimal throws and ends the export.
bool TExportProject::LoadRawData(TImportExportMarloHelper& Helper, TKELVOUnit* Unit, std::string& Block1,
                                 std::string& Block2) {
  const std::string t = UpperCase(Unit->GetUnitType());
  const auto has = [&](const char* S) { return t.find(S) != std::string::npos; };
  const bool wide = has("CUECT5") || has("DETPILL") || has("RALAUX");
  // The exclusions are needed because the test looks for parts of a name: "PADAUX" contains "PADA"
  // and "PADBC" contains "PADB", yet neither belongs to this family.
  const bool keys = has("PADM") || (has("PADA") && !has("PADAUX")) || (has("PADB") && !has("PADBC"));
  const bool cue = has("PADCUE4");
  // Counted in bytes, each giving two digits: 254 bytes make 508 characters and 112 make 224. The
  // second still fits BLOCK1 alone.
  const int32_t count = wide || keys || cue ? 254 : 112;
  Helper.Unit = Unit;
  if (!Helper.StartPPSession()) return false;
  std::string data;
  bool loaded = false;
  try {
    loaded = Helper.LoadUnit();
    if (loaded) {
      Helper.LoadAllParameters();
      Helper.GetRawData(0, count, data);
    }
  } catch (...) {
    // The session is closed before the exception travels on, so a failed read does not leave it
    // open on the server.
    Helper.EndPPSession();
    throw;
  }
  Helper.EndPPSession();
  if (data.find_first_not_of("0123456789ABCDEF") != std::string::npos)
    throw Exception(Format("The memory of unit %s on network %s read from the server is not hexadecimal",
                           Unit->GetAddressAsStringHex().c_str(), NetworkName.c_str()));
  // A refused read gives no data and a short one part of it: neither is
  // the unit's memory.
  if (!loaded || data.size() < 2 * static_cast<size_t>(count)) return false;
  // Positions count from 1 and include both ends: chars(225, 448) takes 224 characters starting at
  // offset 224. A start beyond the data gives an empty string.
  const auto chars = [&](size_t From, size_t To) { return From <= data.size() ? data.substr(From - 1, To - From + 1) : std::string(); };
  if (wide) Block1 = chars(1, 224), Block2 = chars(225, 448);
  else if (keys) Block1 = chars(1, 254), Block2 = chars(256, 509);
  else if (cue) Block1 = chars(1, 224), Block2 = chars(343, 494);
  else Block1 = data, Block2.clear();
  return true;
}

// Writes the unit table with one record for each unit that is of a known type and could be read.
// Units of unknown types are passed over without a notice, while unreadable ones are collected and
// named in ErrorText at the end.
void TExportProject::CreateUnits() {
  Project->StorageLoad({"SetActive"});
  Project->StorageLoad({"ProjectStart"});
  TDbfTable table = TDbfTable::Create(Folder() + ShortName + ".DBF", UnitTableFields());
  TStringList known;
  LoadV2UnitTypes(&known);
  const auto isKnown = [&](const std::string& Type) {
    for (int i = 0; i < known.Count(); ++i)
      if (SameText(known[i], Type)) return true;
    return false;
  };
  TImportExportMarloHelper helper;
  helper.Marlo = WorkSpace->Communicator.get();
  TStringList unread;
  for (int n = 0; n < Project->Networks->GetCount(); ++n) {
    TKelvoNetwork* network = Project->Networks->GetItem(n);
    network->StorageLoad({"NETLOADDB"});
    NetworkName = V2Name(network);
    helper.Network = network;
    helper.LockNetwork();
    // The network stays locked while its units are read. The catch releases the lock before
    // passing the exception on, so a failure in one unit does not leave the network locked.
    try {
      for (int u = 0; u < network->Units->GetCount(); ++u) {
        TKELVOUnit* unit = network->Units->GetItem(u);
        if (!isKnown(unit->GetUnitType())) continue;
        std::string block1, block2;
        const bool read = LoadRawData(helper, unit, block1, block2);
        if (TMarloUnitCatalog::IsBridge(unit->GetUnitType())) {
          // Recorded before the check for unread memory, so the topology knows the bridge even if
          // the table gets no record of it. The unit address of a bridge is the number of the
          // network on its other side; if no network has that number, NetworkB stays empty.
          TV2NetworkBridge* bridge = FTopologyGenerator->Bridges.Add();
          bridge->NetworkA = NetworkName;
          TKelvoNetwork* far = Project->Networks->NetworkByNetworkNumber(unit->GetAddressAsInteger());
          bridge->NetworkB = far ? V2Name(far) : std::string();
        }
        if (!read) {
          unread.Add(Format("unit %s on network %s", unit->GetAddressAsStringHex().c_str(), NetworkName.c_str()));
          continue;
        }
        // NETDESC holds the network's key from the tag library and not its name. The indexes below
        // are built on the same field.
        table.Append({{"PROJECT", ShortName},
                      {"NETDESC", GetNetworkKey(ShortName, NetworkName)},
                      {"UNITADD", unit->GetAddressAsStringHex()},
                      {"UNITTYPE", unit->GetUnitType()},
                      {"BLOCK1", block1},
                      {"BLOCK2", block2},
                      {"COMMENT", RecordComment()}});
      }
    } catch (...) {
      helper.UnlockNetwork();
      throw;
    }
    helper.UnlockNetwork();
  }
  if (unread.Count() > 0) {
    std::string names;
    for (int i = 0; i < unread.Count(); ++i) names += (i ? ", " : "") + unread[i];
    // Appended, so a notice from CreateApplications stays in front of this one.
    ErrorText += "The server did not give the memory of " + names + ": the unit table has no record of " +
                 (unread.Count() == 1 ? "it" : "them") + ".\r\n";
  }
  table.AddIndex({"SEEK_NETW0", "NETDESC"});
  table.AddIndex({"SEEK_UNIT", "NETDESC+UNITADD"});
  table.AddIndex({"SORT_TAG", "UNITADD"});
  table.Post();
}

// Extends each description to "<description>|<key>"; a local network once called "Plant" with key
// 17479 becomes "Plant|17479". This must run once, and after GenerateNetworkKey, which would no
// longer see a plain number in the description.
void TExportProject::GetNetworkKeys() {
  for (int i = 0; i < Project->Networks->GetCount(); ++i) {
    TKelvoNetwork* network = Project->Networks->GetItem(i);
    network->SetDescription(network->GetDescription() + "|" + GetNetworkKey(ShortName, V2Name(network)));
  }
}

// Needs the names from CreateNetworks and the bridges from CreateUnits. RemoveFarBridges goes over
// the collected bridges before Generate uses them.
void TExportProject::GenerateTopology() {
  FTopologyGenerator->Project = Project;
  FTopologyGenerator->ShortName = ShortName;
  FTopologyGenerator->FileName = Folder() + ShortName + ".top";
  FTopologyGenerator->V2Names = FV2Names;
  FTopologyGenerator->Bridges.RemoveFarBridges();
  FTopologyGenerator->Generate();
}

// Works in the separate folder, since Folder is evaluated while the redirection in Execute is
// still in force.
void TExportProject::ConvertTrnToTag() {
  TV2TrnToTag converter;
  converter.Project = ShortName;
  converter.Folder = Folder();
  converter.Convert();
}

// Called by Execute after InternalRun, when the .trn records are already in the tag file. It
// passes on LocalNetwork and FV2Names, so CreateNetworks must have filled them.
void TExportProject::UpdateV2TagFile() {
  TV2TagFileUpdater updater;
  updater.Project = Project;
  updater.LocalNetwork = LocalNetwork;
  updater.ShortName = ShortName;
  updater.Folder = Folder();
  updater.V2Names = FV2Names;
  updater.UpdateV2TagFile();
}

// Standard exceptions do not reach the caller as such but arrive as text in Errors. Text there
// does not by itself mean failure: a renamed application or an unread unit is also reported this
// way after a finished export.
void ExportProject(const std::string& ProjectName, std::string& Errors, TMarloWorkSpace* WorkSpace, bool Overwrite) {
  TExportProject exporter;
  exporter.ProjectName = ProjectName;
  exporter.WorkSpace = WorkSpace;
  exporter.Overwrite = Overwrite;
  exporter.Execute();
  Errors = exporter.ErrorText;
}
