/*
 * Builds a server project from a version-2 project folder. CheckV2Files first reads and checks the
 * tag file and the unit table and leaves the units in FUnits; CreateProject and CreateUnits then
 * build the object tree, which is written as XML. FinaliseProject uploads that file, loads the
 * networks back from the server and has PopulateUnitsForNetwork write each unit's memory from
 * FUnits. The network key, kept as text in each network's description, ties table records to
 * networks before and after the upload. Faults that stop the import are raised; milder ones
 * collect in WarningText and ErrorText.
 */
#include "QVA_TImportProject.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "Commands/MarloFileCommands.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_DbfTable.h"
#include "QVA_HaldenUnitLoader.h"
#include "QVA_ImportCommon.h"
#include "QVA_KelvoConversions.h"
#include "QVA_LongAction.h"
#include "QVA_MainThread.h"
#include "QVA_Preferences.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TImportExportMarloHelper.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TagDLLWrapper.h"
#include "QVA_V2Files.h"
#include "QVA_V2TagFile.h"

namespace {

// Keeps the low byte and always gives two digits, 5 as "05" and 255 as "FF", the form in which the
// tag library is asked about applications and groups.
std::string Hex2(int32_t Value) { return IntToHex(static_cast<uint32_t>(Value & 0xFF), 2); }

// The first string preference of that name wins, ignoring case; a preference of another type with
// the same name is passed over.
std::string StringPreference(const std::string& Name, const std::string& Default) {
  TPreferenceManager& preferences = PreferenceManager();
  for (int i = 0; i < preferences.GetCount(); ++i)
    if (auto* p = dynamic_cast<TStringPreference*>(preferences.GetItem(i)); p && SameText(p->GetPreferenceName(), Name))
      return p->GetValue();
  return Default;
}

// Empty text passes, so callers that need digits test the length as well.
bool IsHex(const std::string& Text) { return Text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos; }

// The unit name packed into BLOCK1 (bytes 42 to 47); empty when the block
// is too short to hold it.
std::string UnpackedName(const std::string& Block1) {
  // Two digits make a byte: bytes 42 to 47 are the characters 84 to 95, so 96 characters are the
  // least that hold them.
  if (Block1.size() < 96) return {};
  // Twelve digits are 6 bytes or 48 bits, which gives eight characters of 6 bits.
  return SixBitExpand6To8(Block1.substr(84, 12));
}

std::string SafeName(std::string Name) {
  for (char& c : Name)
    if (c == '<' || c == '>') c = '_';
  return Name;
}

// The name with "<" and ">" turned into "_", packed back in place.
std::string ReplaceInvalidCharacters(const std::string& Block1) {
  // A block too short for a name gives an empty one and is returned unchanged, so the cuts below
  // only meet blocks of 96 characters or more.
  const std::string name = UnpackedName(Block1);
  if (name.find_first_of("<>") == std::string::npos) return Block1;
  return Block1.substr(0, 84) + SixBitCompress8To6(SafeName(name)) + Block1.substr(96, 1024);
}

// Joins the two memory blocks of a record into the one hex string that is written to the unit from
// offset 0. The type is matched by the parts of its name, ignoring case, and the first match
// decides; types that match nothing use BLOCK1 alone.
std::string ComposeData(const std::string& Type, const std::string& Block1, const std::string& Block2) {
  const std::string t = UpperCase(Type);
  const auto has = [&](const char* S) { return t.find(S) != std::string::npos; };
  const std::string b1 = ReplaceInvalidCharacters(Block1);
  // The exclusions matter because the search finds parts of names: "PADBC" contains "PADB" and
  // would otherwise get a second block. The added F and 239 digits make up the same 240 digits
  // that the next case takes whole from BLOCK2.
  if ((has("PADB") && !has("PADBC")) || (has("PADA") && !has("PADAUX")) || has("PADM"))
    return b1 + "F" + Block2.substr(0, 239);
  if (has("CUECT5") || has("DETPILL")) return b1 + Block2.substr(0, 240);
  // The filler keeps BLOCK2 at its distance from BLOCK1: 4 digits and 114 F make 118 digits, or 59
  // bytes, before the 240 digits of BLOCK2.
  if (has("PADCUE4")) return b1 + "9D40" + std::string(114, 'F') + Block2.substr(0, 240);
  return b1;
}

}  // namespace

std::string TImportProject::ProjectFolder() const { return V2ProjectFolder(GetKelvoV2ProjectsDir(), ProjectName); }

std::string TImportProject::TableFileName() const { return FindV2File(ProjectFolder(), ProjectName + ".DBF"); }

// Runs the steps in the order that protects the server's project: check, build, write the XML,
// delete the old project, upload.
void TImportProject::InternalRun() {
  QVAAssert(!ProjectName.empty(), "Project name was not provided for import");
  CheckV2Files();
  auto* installation = dynamic_cast<TKelvoInstallation*>(WorkSpace->Installation);
  // Looked up before CreateProject adds a second project of the same name to the list; afterwards
  // the name would no longer tell the two apart. Without Overwrite no old project is looked for.
  TProject* old = Overwrite ? installation->Projects->ItemByTagName(ProjectName) : nullptr;
  // The project is built and its file written before the server changes:
  // a failure up to here leaves the server's project as it was.
  std::string xml;
  try {
    CreateProject();
    CreateUnits();
    xml = FormatXMLFileForMarlo(Project->SaveToXMLString());
    // Last step in the block, so a refused deletion also removes the newly built project from the
    // list and leaves the old one there.
    if (old) old->StorageDelete();
  } catch (...) {
    DropProject();
    throw;
  }
  if (old) installation->Projects->Delete(installation->Projects->IndexOf(old));
  FinaliseProject(xml, old != nullptr);
}

// Takes the half-built project out of the installation's list. Clearing the pointer makes a second
// call do nothing.
void TImportProject::DropProject() {
  if (!Project) return;
  auto* installation = dynamic_cast<TKelvoInstallation*>(WorkSpace->Installation);
  installation->Projects->Delete(installation->Projects->IndexOf(Project));
  Project = nullptr;
}

namespace {

// An address of one byte, as the tag file writes it ("38", "038"); -1 otherwise.
int32_t ByteAddress(const std::string& Text) {
  const std::string t = Trim(Text);
  // Four digits at most keep the value within FFFF, so the conversion cannot overflow before the
  // range test: "38" and "038" both give 56, while "138" is 312 and gives -1.
  if (t.empty() || t.size() > 4 || !IsHex(t)) return -1;
  const int32_t value = HexStringToInt(t);
  return value <= 0xFF ? value : -1;
}

}  // namespace

// Refuses the tag file before anything is built if an application, network or group address is not
// one byte, or if two networks share an address. The Create methods convert the same addresses
// without testing them again and rely on this pass. Applications come first because the groups are
// looked up by application address.
void TImportProject::CheckTagAddresses() {
  const std::string file = V2TagFileName(ProjectFolder(), ProjectName);
  const auto refuse = [&](const std::string& What) { throw Exception(file + ": " + What); };
  std::map<int32_t, std::string> networks;
  std::vector<std::pair<std::string, std::string>> applications;
  for (int32_t i = 0; i < Alias_GetAppCount(ProjectName); ++i) {
    std::string name, address;
    Alias_GetAppByIndex(ProjectName, i, name);
    Alias_GetAppAdd(ProjectName, Trim(name), address);
    const int32_t number = ByteAddress(address);
    if (number < 0)
      refuse(Format("application \"%s\" has the address \"%s\", which is not an application address (00 to FF)",
                    name.c_str(), address.c_str()));
    // Stored in two-digit form, so an application written as "038" is asked for as "38" in the
    // group calls below.
    applications.emplace_back(name, Hex2(number));
  }
  for (int32_t i = 0; i < Alias_GetNetworkCount(ProjectName); ++i) {
    std::string name, address;
    Alias_GetNetDescByIndex(ProjectName, i, name);
    Alias_GetNetworkAddress(ProjectName, name, address);
    const int32_t number = ByteAddress(address);
    if (number < 0)
      refuse(Format("network \"%s\" has the address \"%s\", which is not a network address (00 to FF)", name.c_str(),
                    address.c_str()));
    // emplace keeps the first network and returns it, which lets the message name both.
    if (const auto [at, added] = networks.emplace(number, name); !added)
      refuse(Format("networks \"%s\" and \"%s\" have the same address %s", at->second.c_str(), name.c_str(),
                    Hex2(number).c_str()));
    // Applications belong to the whole project but groups to a network and an application, so each
    // pair is visited.
    for (const auto& [application, a] : applications)
      for (int32_t g = 0; g < Alias_GetGroupCount(ProjectName, Trim(name), a); ++g) {
        std::string group, text;
        Alias_GetGroupDescByIndex(ProjectName, Trim(name), a, g, group);
        // An entry whose name is blank has nothing to look an address up by.
        if (TrimRight(group).empty()) continue;
        Alias_GetGroupAddress(ProjectName, Trim(name), a, TrimRight(group), text);
        if (ByteAddress(text) < 0)
          refuse(Format("group \"%s\" of application \"%s\" on network \"%s\" has the address \"%s\", which is not a "
                        "group address (00 to FF)",
                        group.c_str(), application.c_str(), name.c_str(), text.c_str()));
      }
  }
}

// Collects everything the import needs from the folder and raises on faults while the server and
// the project list are still untouched.
void TImportProject::CheckV2Files() {
  // The name reaches the server in the project file: a folder named in
  // 8-bit text would make that file unreadable there.
  if (!IsUtf8Text(ProjectName))
    throw Exception(Format("The name of the project folder \"%s\" is not UTF-8 text: rename the folder to import it",
                           Windows1252ToUtf8(ProjectName).c_str()));
  // The tag file is read whole by the library; a fault in it raises here.
  Alias_GetNetworkCount(ProjectName);
  CheckTagAddresses();
  // CreateUnits and PopulateUnitsForNetwork both read this list, so it starts empty at each check.
  FUnits.clear();
  std::error_code ec;
  // A missing table is no fault: FUnits stays empty, and CreateUnits later warns that only tags
  // were imported.
  FTableFound = std::filesystem::exists(TableFileName(), ec);
  if (!FTableFound) return;
  const TDbfTable table = TDbfTable::Open(TableFileName());
  table.RequireFields({"NETDESC", "UNITADD", "UNITTYPE", "BLOCK1", "BLOCK2"});
  TStringList dmxWarnings;
  // Maps network key and unit address to the record number, counted from 1, so that a duplicate
  // can be reported with the record it repeats.
  std::map<std::pair<int32_t, int32_t>, int> seen;
  for (int r = 0; r < table.RecordCount(); ++r) {
    TUnitRecord u{table.Value(r, "NETDESC"), table.Value(r, "UNITADD"), table.Value(r, "UNITTYPE"), {}, {}, 0, 0};
    const std::string b1 = table.Value(r, "BLOCK1"), b2 = table.Value(r, "BLOCK2");
    const std::string where = Format("%s, record %d", table.FileName().c_str(), r + 1);
    if (u.UnitAdd.size() != 2 || !IsHex(u.UnitAdd))
      throw Exception(Format("%s: the unit address \"%s\" is not two hexadecimal digits", where.c_str(), u.UnitAdd.c_str()));
    // The key check does not know which record it was given, so its message is raised again with
    // the file and record in front.
    try {
      CheckV2NetworkKey(u.NetDesc);
    } catch (const Exception& e) {
      throw Exception(where + ": " + e.Message);
    }
    // Keys and addresses are numbers: "017479" is key 17479, "0c" unit 0C.
    u.Key = SafeStrToInt(u.NetDesc), u.Address = SafeStrToHex(u.UnitAdd);
    if (const auto [at, added] = seen.emplace(std::make_pair(u.Key, u.Address), r + 1); !added)
      throw Exception(Format("%s: unit %s of network key %d is in record %d already", where.c_str(),
                             Hex2(u.Address).c_str(), u.Key, at->second));
    if (!IsHex(b1) || !IsHex(b2)) throw Exception(where + ": the unit memory is not hexadecimal");
    // Only warned about: the unit is still created, its name stays empty, and the digits that are
    // there are written.
    if (b1.size() < 96)
      WarningText += Format("%s: the memory of unit %s of network key %d is too short to hold the unit's name: the "
                            "unit is imported without a name and with only the memory the record holds.\r\n",
                            where.c_str(), Hex2(u.Address).c_str(), u.Key);
    try {
      u.Name = TrimRight(SafeName(UnpackedName(b1)));
    } catch (const EConvertError&) {
      throw Exception(where + ": the unit name cannot be read from the unit memory");
    }
    u.Data = ComposeData(u.UnitType, b1, b2);
    // For these types the composed data is replaced: the first 100 digits of BLOCK1, 50 bytes,
    // stay, and the block loaded from the project folder's settings follows them.
    if (UpperCase(u.UnitType).find("FDRPR12") != std::string::npos) {
      std::string block;
      LoadHaldenParametersFromIni(nullptr, u.NetDesc, ProjectFolder(), block, &dmxWarnings, u.Address);
      u.Data = ReplaceInvalidCharacters(b1).substr(0, 100) + block;
    }
    FUnits.push_back(u);
  }
  // Compares the table with the tag file's networks. A unit whose key is not among them stays in
  // FUnits, but CreateUnits matches by key and so never creates it; the warning tells the user why
  // it is absent.
  std::set<int32_t> keys;
  for (int32_t i = 0; i < Alias_GetNetworkCount(ProjectName); ++i) {
    std::string name;
    Alias_GetNetDescByIndex(ProjectName, i, name);
    keys.insert(Alias_GetNetKeyByDesc(ProjectName, name));
  }
  for (const TUnitRecord& u : FUnits)
    if (!keys.count(u.Key))
      WarningText += Format("%s: unit %s has the network key %d, which no network of the tag file has: the unit is not "
                            "imported.\r\n",
                            table.FileName().c_str(), Hex2(u.Address).c_str(), u.Key);
  for (int i = 0; i < dmxWarnings.Count(); ++i) WarningText += dmxWarnings[i] + "\r\n";
}

// Adds the new project to the installation's list and fills it from the tag library down to the
// levels. From the Add on, a failure has to go through DropProject, as InternalRun does, or the
// unfinished project would stay listed.
void TImportProject::CreateProject() {
  auto* installation = dynamic_cast<TKelvoInstallation*>(WorkSpace->Installation);
  Alias_SetProject(ProjectName);
  Project = installation->Projects->Add();
  Project->Get_OID()->SetAsString(GenGUID());
  Project->TagName->SetAsString(ProjectName);
  Project->Address->SetAsString(ProjectName);
  // Our XML writer leaves empty descriptions out, so the file's rule that
  // fills the project's empty pair finds none: the project carries it.
  Project->SetDescription(ImportedProjectDescription);
  CreateNetworks();
}

void TImportProject::CreateNetworks() {
  const int32_t count = Alias_GetNetworkCount(ProjectName);
  for (int32_t i = 0; i < count; ++i) {
    std::string name, address;
    Alias_GetNetDescByIndex(ProjectName, i, name);
    Alias_GetNetworkAddress(ProjectName, name, address);
    const int32_t number = HexStringToInt(address);
    TKelvoNetwork* network = Project->Networks->Add(number);
    network->Get_OID()->SetAsString(GenGUID());
    network->TagName->SetAsString(name);
    network->SetAddressAsInteger(number);
    network->NetworkNumber->SetAsInteger(number);
    // The description carries the network key in decimal. UpdateNetworkInterface finds networks by
    // it, and PopulateUnitsForNetwork reads it back from the networks the server loads, so
    // changing it would part the units from their records.
    network->SetDescription(IntToStr(Alias_GetNetKeyByDesc(ProjectName, name)));
    CreateApplications(network);
  }
  // Has to wait until all networks exist, as a bridged network's interface address names its
  // neighbour, which may come later in the list.
  UpdateNetworkInterface();
}

// The tag file has one application list for the whole project, so each network gets its own copy,
// with the groups that belong to that network.
void TImportProject::CreateApplications(TKelvoNetwork* Network) {
  const int32_t count = Alias_GetAppCount(ProjectName);
  for (int32_t i = 0; i < count; ++i) {
    std::string name, address;
    Alias_GetAppByIndex(ProjectName, i, name);
    Alias_GetAppAdd(ProjectName, Trim(name), address);
    const int32_t number = HexStringToInt(address);
    TKELVOApplication* application = Network->Applications->Add();
    application->Get_OID()->SetAsString(GenGUID());
    application->SetAddressAsInteger(number);
    // Address 255 gets a fixed tag whatever the tag file calls it; the other names are converted.
    application->TagName->SetAsString(number == 255 ? "Unused" : V2ImportedName(name));
    CreateGroups(Network, application);
  }
  AddNonLightingApplications(Network);
}

namespace {

TKelvoGroup* AddGroup(TKELVOApplication* Application, int32_t Address, const std::string& Tag) {
  TKelvoGroup* group = Application->Groups->Add();
  group->Get_OID()->SetAsString(TBaseImport::GenGUID());
  group->SetAddressAsInteger(Address);
  group->TagName->SetAsString(Tag);
  return group;
}

}  // namespace

// Adds the application with address 224 and its one group, unless the tag file brought one with
// that address.
void TImportProject::AddNonLightingApplications(TKelvoNetwork* Network) {
  for (int i = 0; i < Network->Applications->GetCount(); ++i)
    if (Network->Applications->GetItem(i)->GetAddressAsInteger() == 224) return;
  TKELVOApplication* telephony = Network->Applications->Add();
  telephony->Get_OID()->SetAsString(GenGUID());
  telephony->SetAddressAsInteger(224);
  telephony->TagName->SetAsString("Telephony");
  AddGroup(telephony, 255, "<Unused>");
}

void TImportProject::CreateGroups(TKelvoNetwork* Network, TKELVOApplication* Application) {
  const std::string n = Trim(Network->TagName->GetAsString());
  const std::string a = Hex2(Application->GetAddressAsInteger());
  const int32_t count = Alias_GetGroupCount(ProjectName, n, a);
  // An application without groups in the tag file still gets the group 255, so that none is left
  // empty.
  if (count == 0) {
    AddGroup(Application, 255, "<Unused>");
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    std::string name;
    Alias_GetGroupDescByIndex(ProjectName, n, a, i, name);
    const int32_t address = TagDLLWrapper().Alias_GetGroupAdd(ProjectName, n, a, name);
    // As with applications, address 255 overrides the name in the tag file.
    TKelvoGroup* group = AddGroup(Application, address, address == 255 ? "<Unused>" : V2ImportedName(name));
    CreateLevels(Network, Application, group);
  }
}

void TImportProject::CreateLevels(TKelvoNetwork* Network, TKELVOApplication* Application, TKelvoGroup* Group) {
  const std::string n = Network->TagName->GetAsString();
  const std::string a = Hex2(Application->GetAddressAsInteger()), g = Hex2(Group->GetAddressAsInteger());
  const int32_t count = Alias_GetGroupLevelCount(ProjectName, n, a, g);
  for (int32_t i = 0; i < count; ++i) {
    std::string name;
    Alias_GetGroupLevelDescByIndex(ProjectName, n, a, g, i, name);
    const int32_t address = TagDLLWrapper().Alias_GetLevel(ProjectName, n, a, name);
    TLevel* level = Group->Levels->Add();
    level->Get_OID()->SetAsString(GenGUID());
    level->SetAddressAsInteger(address);
    // The level's value is set to the same number as its address.
    level->SetValue(address);
    const std::string tag = V2ImportedName(name);
    // Brings any casing of the tag, such as "<unused>", to the one spelling.
    level->TagName->SetAsString(SameText(tag, "<Unused>") ? "<Unused>" : tag);
  }
}

// Gives each network one of three interfaces: a bridge when the topology joins it to another
// network, otherwise serial or KNI as the preferences say. The network with key 17479 never takes
// the bridge branch.
void TImportProject::UpdateNetworkInterface() {
  TKelvoNetworkManager* networks = Project->Networks;
  const auto byDescription = [&](const std::string& Key) -> TKelvoNetwork* {
    for (int i = 0; i < networks->GetCount(); ++i)
      if (networks->GetItem(i)->GetDescription() == Key) return networks->GetItem(i);
    return nullptr;
  };
  for (int i = 0; i < networks->GetCount(); ++i) {
    TKelvoNetwork* network = networks->GetItem(i);
    TNetworkInterface* itf = network->GetInterfaceObject();
    const std::string key = network->GetDescription();
    std::string type, address;
    if (key != "17479" && NetworkJoinedByBridge(ProjectName, key)) {
      type = "bridge";
      TKelvoNetwork* near = byDescription(GetV2AdjacentNetworkKey(ProjectName, key));
      TKelvoNetwork* self = byDescription(key);
      // The address is the neighbour's address, "/p/" and the network's own address; if no network
      // carries the neighbour's key, it stays empty.
      if (near && self) address = near->GetAddressAsString() + "/p/" + self->GetAddressAsString();
    } else if (UpperCase(StringPreference("Default Interface Type", "serial")).find("KNI") == std::string::npos) {
      type = "serial";
      address = GetAvailableCOMPort(networks, StringPreference("Default COM Port", "COM1"));
    } else {
      type = "KNI";
      address = StringPreference("Default KNI Address", "");
    }
    itf->SetInterfaceTypeAsMarloString(type);
    itf->InterfaceAddress->SetAsString(address);
    itf->Get_OID()->SetAsString(GenGUID());
  }
}

// Creates the units with their names, types and addresses only. Their memory is not part of the
// project file and is written after the upload.
void TImportProject::CreateUnits() {
  if (!FTableFound) {
    WarningText += Format("File %s not found. Tags imported only, no units.", TableFileName().c_str());
    return;
  }
  for (int n = 0; n < Project->Networks->GetCount(); ++n) {
    TKelvoNetwork* network = Project->Networks->GetItem(n);
    const int32_t key = Alias_GetNetKeyByDesc(ProjectName, network->TagName->GetAsString());
    for (const TUnitRecord& r : FUnits) {
      // Keys are compared as numbers, so a table entry "017479" meets the network with key 17479.
      if (r.Key != key) continue;
      TKELVOUnit* unit = network->Units->Add();
      unit->Get_OID()->SetAsString(GenGUID());
      unit->SetAddressAsInteger(r.Address);
      unit->SetUnitAddress(r.Address);
      // Both numbers are decimal: unit address 0C on network 254 is tagged "n254_u12".
      unit->TagName->SetAsString(Format("n%d_u%d", network->GetAddressAsInteger(), r.Address));
      unit->SetUnitName(r.Name);
      unit->SetUnitType(r.UnitType);
      unit->SetFirmwareVersion(GetFirmwareVersion(r.UnitType));
      unit->SerialNumber->SetAsString("");
    }
  }
}

// Replaced says that the old project is already gone from the server, which decides how a failed
// upload is reported. Once the upload succeeds, the project is kept even if later steps fail, and
// the messages say that it is on the server.
void TImportProject::FinaliseProject(const std::string& XML, bool Replaced) {
  TmrcUpload upload(WorkSpace->Communicator.get());
  upload.FileName = "Tag\\" + ProjectName + ".xml";
  upload.Data = XML;
  try {
    // An upload that ends without completing is raised inside the block, so it takes the same
    // clean-up as one that throws.
    if (upload.CommandExecute() != TMarloCommand::ceCompleted)
      throw Exception(Format("Cannot upload project %s", ProjectName.c_str()));
  } catch (const std::exception& e) {
    DropProject();
    if (!Replaced) throw;
    throw Exception(Format("The old project %s was deleted from the server and the imported one was not uploaded: %s",
                           ProjectName.c_str(), e.what()));
  }
  TStringList unwritten;
  try {
    // The networks built for the file give way to those the server loads.
    while (Project->Networks->GetCount() > 0) Project->Networks->Delete(Project->Networks->GetCount() - 1);
    Project->StorageLoad({"Networks"});
    for (int i = 0; i < Project->Networks->GetCount(); ++i)
      if (Project->Networks->GetItem(i)->Units->GetCount() > 0)
        PopulateUnitsForNetwork(Project->Networks->GetItem(i), unwritten);
    Project->StorageLoad({"ProjectClose"});
  } catch (const std::exception& e) {
    throw Exception(Format("The project %s is on the server, but its units' memory was not all written: %s",
                           ProjectName.c_str(), e.what()));
  }
  // Units left unwritten do not raise: they are named in ErrorText, which ImportProject hands
  // back, and RunLoop then counts the project as failed.
  if (unwritten.Count() == 0) return;
  std::string names;
  for (int i = 0; i < unwritten.Count(); ++i) names += (i ? ", " : "") + unwritten[i];
  ErrorText = Format("The project %s is on the server, but the memory of %s was not written.", ProjectName.c_str(),
                     names.c_str());
}

// Writes the memory of one network's units, holding the network lock throughout and opening a
// session of its own for each unit. Units that cannot be matched or loaded are added to Unwritten
// and the loop goes on; a session that does not start or a failed write ends the import of the
// memory.
void TImportProject::PopulateUnitsForNetwork(TKelvoNetwork* Network, TStringList& Unwritten) {
  TImportExportMarloHelper helper;
  helper.Marlo = WorkSpace->Communicator.get();
  helper.Network = Network;
  if (!helper.LockNetwork()) throw Exception(Format("Network %s lock failed", Network->GetAddressAsStringHex().c_str()));
  // Releases the lock and saves the project on every way out, after an exception too. It is set up
  // only after the lock was obtained, so a failed lock releases nothing. Failures are logged and
  // not passed on, since a destructor must not throw.
  struct TFinally {
    TImportExportMarloHelper& Helper;
    std::string Project;
    ~TFinally() {
      try {
        Helper.UnlockNetwork();
        Helper.ProjectSave(Project);
      } catch (const std::exception&) {
        LogCaughtException("Closing the import of network " + Helper.Network->GetAddressAsStringHex());
      }
      TMainThread::Instance().ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      TMainThread::Instance().ProcessMessages();
    }
  } finish{helper, ProjectName};
  if (!FTableFound) throw Exception(Format("File %s not found. Tags imported only, no units.", TableFileName().c_str()));
  const int32_t key = SafeStrToInt(Trim(Network->GetDescription()));
  for (int i = 0; i < Network->Units->GetCount(); ++i) {
    helper.Unit = Network->Units->GetItem(i);
    const std::string address = helper.Unit->GetAddressAsStringHex();
    const std::string unitName = "unit " + address + " of network " + Network->GetAddressAsStringHex();
    const TUnitRecord* record = nullptr;
    // The unit comes from the server's copy of the project, so its record is found again by
    // network key and address.
    for (const TUnitRecord& r : FUnits)
      if (r.Key == key && r.Address == helper.Unit->GetAddressAsInteger()) {
        record = &r;
        break;
      }
    if (!record) {
      Unwritten.Add(unitName);
      continue;
    }
    TLongAction::Step("Importing the unit at address " + address + " of network " + Network->GetAddressAsStringHex());
    if (!helper.StartPPSession())
      throw Exception(Format("Failed to start programming session \"%s\" for unit at address %s",
                             TImportExportMarloHelper::SessionName, address.c_str()));
    if (!helper.LoadUnit()) {
      // Every session has the same name, so this one must end before the next unit can start its
      // own.
      helper.EndPPSession();
      Unwritten.Add(unitName);
      continue;
    }
    try {
      helper.SetRawData(0, record->Data);
    } catch (...) {
      // The session is saved and ended before the exception leaves, so it does not stay open under
      // the shared name.
      helper.PPSave();
      helper.EndPPSession();
      throw;
    }
    helper.PPSave();
    helper.EndPPSession();
  }
}

void ImportProject(const std::string& ProjectName, std::string& Errors, std::string& Warnings,
                   TMarloWorkSpace* WorkSpace, bool Overwrite) {
  TImportProject import;
  import.ProjectName = ProjectName;
  import.WorkSpace = WorkSpace;
  import.Overwrite = Overwrite;
  import.Execute();
  // RunLoop takes empty Errors as success; warnings are passed on beside them and do not make the
  // project fail.
  Errors = import.ErrorText;
  Warnings = import.WarningText;
}
