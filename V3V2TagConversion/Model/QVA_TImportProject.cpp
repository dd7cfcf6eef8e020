#include "QVA_TImportProject.h"

#include <chrono>
#include <filesystem>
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
#include "QVA_V2Files.h"

namespace {

std::string Hex2(int32_t Value) { return IntToHex(static_cast<uint32_t>(Value & 0xFF), 2); }

std::string TurnBrackets(const std::string& Name) {
  std::string out = Trim(Name);
  for (char& c : out) c = c == '[' ? '(' : c == ']' ? ')' : c;
  return out;
}

std::string StringPreference(const std::string& Name, const std::string& Default) {
  TPreferenceManager& preferences = PreferenceManager();
  for (int i = 0; i < preferences.GetCount(); ++i)
    if (auto* p = dynamic_cast<TStringPreference*>(preferences.GetItem(i)); p && SameText(p->GetPreferenceName(), Name))
      return p->GetValue();
  return Default;
}

bool IsHex(const std::string& Text) { return Text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos; }

// The unit name packed into BLOCK1 (bytes 42 to 47); empty when the block
// is too short to hold it.
std::string UnpackedName(const std::string& Block1) {
  if (Block1.size() < 96) return {};
  return SixBitExpand6To8(Block1.substr(84, 12));
}

std::string SafeName(std::string Name) {
  for (char& c : Name)
    if (c == '<' || c == '>') c = '_';
  return Name;
}

// The name with "<" and ">" turned into "_", packed back in place.
std::string ReplaceInvalidCharacters(const std::string& Block1) {
  const std::string name = UnpackedName(Block1);
  if (name.find_first_of("<>") == std::string::npos) return Block1;
  return Block1.substr(0, 84) + SixBitCompress8To6(SafeName(name)) + Block1.substr(96, 1024);
}

std::string ComposeData(const std::string& Type, const std::string& Block1, const std::string& Block2) {
  const std::string t = UpperCase(Type);
  const auto has = [&](const char* S) { return t.find(S) != std::string::npos; };
  const std::string b1 = ReplaceInvalidCharacters(Block1);
  if ((has("PADB") && !has("PADBC")) || (has("PADA") && !has("PADAUX")) || has("PADM"))
    return b1 + "F" + Block2.substr(0, 239);
  if (has("CUECT5") || has("DETPILL")) return b1 + Block2.substr(0, 240);
  if (has("PADCUE4")) return b1 + "9D40" + std::string(114, 'F') + Block2.substr(0, 240);
  return b1;
}

}  // namespace

std::string TImportProject::ProjectFolder() const { return V2ProjectFolder(GetKelvoV2ProjectsDir(), ProjectName); }

std::string TImportProject::TableFileName() const { return FindV2File(ProjectFolder(), ProjectName + ".DBF"); }

void TImportProject::InternalRun() {
  QVAAssert(!ProjectName.empty(), "Project name was not provided for import");
  CheckV2Files();
  CreateProject();
  WarningText = CreateUnits();
  FinaliseProject();
}

void TImportProject::CheckV2Files() {
  // The tag file is read whole by the library; a fault in it raises here.
  Alias_GetNetworkCount(ProjectName);
  FUnits.clear();
  std::error_code ec;
  FTableFound = std::filesystem::exists(TableFileName(), ec);
  if (!FTableFound) return;
  const TDbfTable table = TDbfTable::Open(TableFileName());
  table.RequireFields({"NETDESC", "UNITADD", "UNITTYPE", "BLOCK1", "BLOCK2"});
  TStringList dmxWarnings;
  for (int r = 0; r < table.RecordCount(); ++r) {
    TUnitRecord u{table.Value(r, "NETDESC"), table.Value(r, "UNITADD"), table.Value(r, "UNITTYPE"), {}, {}};
    const std::string b1 = table.Value(r, "BLOCK1"), b2 = table.Value(r, "BLOCK2");
    const std::string where = Format("%s, record %d", table.FileName().c_str(), r + 1);
    if (u.UnitAdd.size() != 2 || !IsHex(u.UnitAdd))
      throw Exception(Format("%s: the unit address \"%s\" is not two hexadecimal digits", where.c_str(), u.UnitAdd.c_str()));
    if (!IsHex(b1) || !IsHex(b2)) throw Exception(where + ": the unit memory is not hexadecimal");
    try {
      u.Name = TrimRight(SafeName(UnpackedName(b1)));
    } catch (const EConvertError&) {
      throw Exception(where + ": the unit name cannot be read from the unit memory");
    }
    u.Data = ComposeData(u.UnitType, b1, b2);
    if (UpperCase(u.UnitType).find("FDRPR12") != std::string::npos) {
      std::string block;
      LoadHaldenParametersFromIni(nullptr, u.NetDesc, ProjectFolder(), block, &dmxWarnings, SafeStrToHex(u.UnitAdd));
      u.Data = ReplaceInvalidCharacters(b1).substr(0, 100) + block;
    }
    FUnits.push_back(u);
  }
  for (int i = 0; i < dmxWarnings.Count(); ++i) WarningText += dmxWarnings[i] + "\r\n";
}

void TImportProject::CreateProject() {
  auto* installation = dynamic_cast<TKelvoInstallation*>(WorkSpace->Installation);
  if (Overwrite) {
    if (TProject* old = installation->Projects->ItemByTagName(ProjectName)) {
      old->StorageDelete();
      installation->Projects->Delete(installation->Projects->IndexOf(old));
    }
  }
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
    network->SetDescription(IntToStr(Alias_GetNetKeyByDesc(ProjectName, name)));
    CreateApplications(network);
  }
  UpdateNetworkInterface();
}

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
    application->TagName->SetAsString(number == 255 ? "Unused" : TurnBrackets(name));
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
  if (count == 0) {
    AddGroup(Application, 255, "<Unused>");
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    std::string name;
    Alias_GetGroupDescByIndex(ProjectName, n, a, i, name);
    const int32_t address = TagDLLWrapper().Alias_GetGroupAdd(ProjectName, n, a, name);
    TKelvoGroup* group = AddGroup(Application, address, address == 255 ? "<Unused>" : TurnBrackets(name));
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
    level->SetValue(address);
    const std::string tag = TurnBrackets(name);
    level->TagName->SetAsString(SameText(tag, "<Unused>") ? "<Unused>" : tag);
  }
}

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

std::string TImportProject::CreateUnits() {
  if (!FTableFound) return Format("File %s not found. Tags imported only, no units.", TableFileName().c_str());
  for (int n = 0; n < Project->Networks->GetCount(); ++n) {
    TKelvoNetwork* network = Project->Networks->GetItem(n);
    const int32_t key = Alias_GetNetKeyByDesc(ProjectName, network->TagName->GetAsString());
    for (const TUnitRecord& r : FUnits) {
      if (SafeStrToInt(r.NetDesc) != key) continue;
      const int32_t address = SafeStrToHex(r.UnitAdd);
      TKELVOUnit* unit = network->Units->Add();
      unit->Get_OID()->SetAsString(GenGUID());
      unit->SetAddressAsInteger(address);
      unit->SetUnitAddress(address);
      unit->TagName->SetAsString(Format("n%d_u%d", network->GetAddressAsInteger(), address));
      unit->SetUnitName(r.Name);
      unit->SetUnitType(r.UnitType);
      unit->SetFirmwareVersion(GetFirmwareVersion(r.UnitType));
      unit->SerialNumber->SetAsString("");
    }
  }
  return WarningText;
}

void TImportProject::FinaliseProject() {
  const std::string xml = FormatXMLFileForMarlo(Project->SaveToXMLString());
  TmrcUpload upload(WorkSpace->Communicator.get());
  upload.FileName = "Tag\\" + ProjectName + ".xml";
  upload.Data = xml;
  if (upload.CommandExecute() != TMarloCommand::ceCompleted)
    throw Exception(Format("Cannot upload project %s", ProjectName.c_str()));
  // The networks built for the file give way to those the server loads.
  while (Project->Networks->GetCount() > 0) Project->Networks->Delete(Project->Networks->GetCount() - 1);
  Project->StorageLoad({"Networks"});
  for (int i = 0; i < Project->Networks->GetCount(); ++i)
    if (Project->Networks->GetItem(i)->Units->GetCount() > 0) PopulateUnitsForNetwork(Project->Networks->GetItem(i));
  Project->StorageLoad({"ProjectClose"});
}

void TImportProject::PopulateUnitsForNetwork(TKelvoNetwork* Network) {
  TImportExportMarloHelper helper;
  helper.Marlo = WorkSpace->Communicator.get();
  helper.Network = Network;
  if (!helper.LockNetwork()) throw Exception(Format("Network %s lock failed", Network->GetAddressAsStringHex().c_str()));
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
  for (int i = 0; i < Network->Units->GetCount(); ++i) {
    helper.Unit = Network->Units->GetItem(i);
    const std::string address = helper.Unit->GetAddressAsStringHex();
    TLongAction::Step("Importing the unit at address " + address + " of network " + Network->GetAddressAsStringHex());
    if (!helper.StartPPSession())
      throw Exception(Format("Failed to start programming session \"%s\" for unit at address %s",
                             TImportExportMarloHelper::SessionName, address.c_str()));
    if (!helper.LoadUnit()) {
      helper.EndPPSession();
      continue;
    }
    try {
      for (const TUnitRecord& r : FUnits)
        if (r.NetDesc == Network->GetDescription() && r.UnitAdd == address) {
          helper.SetRawData(0, r.Data);
          break;
        }
    } catch (...) {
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
  Errors = import.ErrorText;
  Warnings = import.WarningText;
}
