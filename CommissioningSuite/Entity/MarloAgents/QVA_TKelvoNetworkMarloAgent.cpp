/*
 * Drives a network on the server and keeps its TKelvoNetwork model in step. AgentLoad and
 * AgentSave turn verbs into calls, and most methods send one command and move its result into the
 * model. Many first make the project active, and commands name the network by its server ID, its
 * address or its number, so the three are not interchangeable. Units come into PhysicalUnits in
 * two ways: BootstrapPhysicalModel builds them from the server's tree, and OnGotNewUnit adds them
 * while a scan runs. Database content goes into Units and Applications through XMLReload instead.
 */
#include "QVA_TKelvoNetworkMarloAgent.h"

#include <vector>

#include "Commands/DatabaseCommands.h"
#include "Commands/MarloCoreCommands.h"
#include "Commands/MarloNetworkCommands.h"
#include "Commands/MarloParameterText.h"
#include "Commands/MarloScanCommands.h"
#include "Commands/MarloStatusCommands.h"
#include "Commands/ProgrammingSessionCommands.h"
#include "Commands/TmrcGeneric.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_LongAction.h"
#include "QVA_ServerValues.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoUnitMarloAgent.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_UserQuestions.h"

namespace {

// Searches lowered copies but copies from Text itself, so the parts between matches keep their
// case. The positions are shared, which requires that LowerCase keeps the length. Find must not be
// empty, since the position would then never advance.
std::string ReplaceAllIgnoringCase(const std::string& Text, const std::string& Find, const std::string& Replace) {
  const std::string lower = LowerCase(Text);
  const std::string lowerFind = LowerCase(Find);
  std::string out;
  out.reserve(Text.size());
  size_t from = 0;
  for (size_t at = lower.find(lowerFind); at != std::string::npos; at = lower.find(lowerFind, from)) {
    out.append(Text, from, at - from);
    out += Replace;
    // The search goes on behind the match in the source, never in the replacement. That matters
    // for pairs such as "<Group>" to "<Groups><Group>", where the replacement contains the text
    // searched for.
    from = at + Find.size();
  }
  out.append(Text, from, std::string::npos);
  return out;
}

// The value after Key in a "net list" line, up to the next blank or "=".
std::string ListValue(const std::string& Line, const std::string& Key) {
  // For Key "network=" the line "network=254 State=ok" gives "254". A missing key gives an empty
  // string, and a value that ends the line is returned whole.
  const size_t at = Line.find(Key);
  if (at == std::string::npos) return {};
  const std::string rest = Line.substr(at + Key.size());
  return rest.substr(0, rest.find_first_of(" ="));
}

// Runs once while the static objects of this unit are initialised; the constant exists only to
// trigger the lambda.
const bool RegisteredNetworkAgent = [] {
  TMarloAgentFactory& factory = MarloAgentFactory();
  factory.RegisterAgent(TKelvoNetwork::StaticClass(), TKelvoNetworkMarloAgent::StaticClass());
  for (const char* verb : {"GenerateAddress", "LoadStatus", "CalculatorTest", "XMLReload", "CreateNetwork",
                           "NetworkOpen", "NetworkClose", "CancelLock", "NetworkSave", "SetNetworkLanguage"})
    factory.RegisterVerb(verb);
  return true;
}();

}  // namespace

// ---------------------------------------------------------------------------

TCachedPhysicalUnit::TCachedPhysicalUnit(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("CachedKELVOUnit");
  TAttributeManager* am = GetAttributeManager();
  // Burden and Clock stay text here; BootstrapPhysicalModel reads "yes" as true and anything else
  // as false. SerialNo can hold "{none}" for a unit without a serial number.
  SerialNo = new TStringAttribute(am, "SerialNo");
  Application = new TStringAttribute(am, "Application");
  Groups = new TStringAttribute(am, "Groups");
  Voltage = new TFloatAttribute(am, "Voltage");
  Burden = new TStringAttribute(am, "Burden");
  Clock = new TStringAttribute(am, "Clock");
  Version = new TStringAttribute(am, "Version");
  Type = new TStringAttribute(am, "Type");
}

TCachedPhysicalUnit* TCachedPhysicalUnitManager::Add() {
  // The new unit shares the workspace of the collection's owner, or is made with a null one when
  // there is no owner.
  auto* unit = NewFlash<TCachedPhysicalUnit>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
  Append(unit);
  return unit;
}

TCachedNetwork::TCachedNetwork(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("Network");
  Units = new TCachedPhysicalUnitManager(GetCollectionManager(), "Units");
}

// ---------------------------------------------------------------------------

TKelvoNetworkMarloAgent::TExtendedDelay& TKelvoNetworkMarloAgent::ExtendedDelay() {
  // One hook shared by all agents of the process. It is returned by reference so that a caller can
  // set it, and AnnounceNewUnit tests it before calling.
  static TExtendedDelay delay;
  return delay;
}

TKelvoNetwork* TKelvoNetworkMarloAgent::GetNetwork() {
  // The cast also yields null for a null AgentObject, so both a missing and a wrong object raise
  // EInvalidCast.
  auto* network = dynamic_cast<TKelvoNetwork*>(AgentObject);
  if (!network) throw EInvalidCast("Invalid class typecast");
  return network;
}

void TKelvoNetworkMarloAgent::MakeProjectActive() {
  // A network without a project is passed over, and the command that follows is still sent.
  if (TProject* project = GetNetwork()->Project()) project->StorageLoad({"SetActive"});
}

void TKelvoNetworkMarloAgent::SaveProject() {
  if (TProject* project = GetNetwork()->Project()) project->StorageSave({"ProjectSave"});
}

void TKelvoNetworkMarloAgent::AgentLoad(const TVerbs& Verbs) {
  // The tests are independent: several verbs in one call run in the order written here, not in the
  // order given. Verbs that match nothing are ignored.
  if (IsInVerbs("GenerateAddress", Verbs)) GenerateAddress();
  if (IsInVerbs("LoadStatus", Verbs)) LoadStatus();
  if (IsInVerbs("CalculatorTest", Verbs)) CalculatorTest();
  if (IsInVerbs("XMLReload", Verbs)) XMLReload();
  if (IsInVerbs("NetworkOpen", Verbs)) OpenNetwork();
  if (IsInVerbs("NetworkClose", Verbs)) CloseNetwork();
  if (IsInVerbs("CancelLock", Verbs)) CancelLock();
  if (IsInVerbs("NETLOADDB", Verbs)) NetLoadDB();
  if (IsInVerbs("NetFlush", Verbs)) NetFlush();
  if (IsInVerbs("SyncNetworkAtAddress255", Verbs)) SyncNewUnitAt255();
  if (IsInVerbs("SyncNetworkForNewUnits", Verbs)) SyncForNewUnits();
}

void TKelvoNetworkMarloAgent::AgentSave(const TVerbs& Verbs) {
  // Setting the language stands alone. It returns before the tests below, which could otherwise
  // generate an address or create the network.
  if (IsInVerbs("SetNetworkLanguage", Verbs)) {
    SetNetworkWideLanguageLibremente();
    return;
  }
  TKelvoNetwork* network = GetNetwork();
  // The address comes before the creation because CreateNetwork writes it to the server. A blank
  // address or OID triggers its step even without the verb.
  if (IsInVerbs("GenerateAddress", Verbs) || network->Address->GetAsString().empty()) GenerateAddress();
  if (IsInVerbs("CreateNetwork", Verbs) || network->OIDIsBlank()) CreateNetwork();
  // Placed after the creation because the command names the network by its server ID.
  if (IsInVerbs("NetworkNoSync", Verbs)) SetNetworkNoSyncOnOpen();
  TMarloAgent::AgentSave(Verbs);
  if (IsInVerbs("NetworkSave", Verbs)) SaveNetwork();
  if (IsInVerbs("UpdateNetProjectName", Verbs)) UpdateNetProjectName();
  if (IsInVerbs("ReaddressNetwork", Verbs)) ReaddressNetwork();
}

void TKelvoNetworkMarloAgent::AgentDelete() {
  // Closes the network, deletes it on the server, lets the base class do its part and then saves
  // the project. An exception in one step leaves the later ones undone, but a close that merely
  // does not complete does not stop the deletion.
  CloseNetwork();
  NetworkDelete();
  TMarloAgent::AgentDelete();
  SaveProject();
}

// ---------------------------------------------------------------------------
// Numbers and status

bool TKelvoNetworkMarloAgent::CommandNetList() {
  // The three lists are parallel: one index is one network in each of them. They are emptied
  // before the command, so after a failure they hold nothing from an earlier call, and
  // OwnListIndex stays -1 unless this network's address is found.
  OwnListIndex = -1;
  NetworkNumbers.Clear();
  NetworkStates.Clear();
  InterfaceStates.Clear();
  TmrcNetList command(Marlo());
  if (command.CommandExecute() != TMarloCommand::ceCompleted) return false;
  // A completed command without a list counts as success with no networks.
  if (!command.Networks) return true;
  const std::string own = IntToStr(GetNetwork()->GetAddressAsInteger());
  for (int i = 0; i < command.Networks->Count(); ++i) {
    const std::string& line = (*command.Networks)[i];
    NetworkNumbers.Add(ListValue(line, "network="));
    NetworkStates.Add(ListValue(line, "State="));
    InterfaceStates.Add(ListValue(line, "InterfaceState="));
    if (NetworkNumbers[i] == own) OwnListIndex = i;
  }
  return true;
}

void TKelvoNetworkMarloAgent::GenerateAddress() {
  TKelvoNetwork* network = GetNetwork();
  // A network that already has a number keeps it as its address, and the server is not asked.
  if (network->GetNetworkNumber() >= 1) {
    network->Address->SetAsString(IntToStr(network->GetNetworkNumber()));
    return;
  }
  CommandNetList();
  // Takes the highest free number, counting down from 254. With 254 and 253 in use the result is
  // 252.
  for (int32_t n = 254; n >= 1; --n) {
    if (NetworkNumbers.IndexOf(IntToStr(n)) >= 0) continue;
    network->SetAddressAsInteger(n);
    return;
  }
  // Reached only when every number from 254 down to 1 is in the server's list.
  throw EMarloObjectException(NoNetworkAddressText);
}

std::string TKelvoNetworkMarloAgent::GetStatusValue(const std::string& Parameter) {
  TKelvoNetwork* network = GetNetwork();
  TProject* project = network->Project();
  TmrcGet command(Marlo());
  // The object is named by project and OID, for example "//HOME/!" followed by the OID. Without a
  // project the part between the slashes is empty.
  command.ObjectName = "//" + (project ? project->Address->GetAsString() : std::string()) + "/!" + network->GetOID();
  command.Parameter = Parameter;
  command.SetTimeOut(2000);
  try {
    command.CommandExecute();
  } catch (const EMarloCommandTimeOut&) {
    // A time-out gives an empty value and not an error, so LoadStatus goes on and stores an empty
    // text.
    return {};
  } catch (const EmrcGetBadObject&) {
    // An object the server does not know is taken as a closed network; other exceptions go on to
    // the caller.
    return NetworkClosedText;
  }
  return command.Value;
}

std::string TKelvoNetworkMarloAgent::GetInterfaceState() { return GetStatusValue("InterfaceState"); }
std::string TKelvoNetworkMarloAgent::GetNetworkStatus() { return GetStatusValue("State"); }

void TKelvoNetworkMarloAgent::LoadStatus() {
  TKelvoNetwork* network = GetNetwork();
  // Both values are read from the server one after the other. If either read throws, the two
  // fields are set to fixed texts, so that no mixture of a new state and an old one remains, and
  // the exception goes on to the caller.
  try {
    network->SetInterfaceState(GetInterfaceState());
    network->SetStatus(GetNetworkStatus());
  } catch (...) {
    network->SetStatus(NetworkStatusUnknownText);
    network->SetInterfaceState(NetworkClosedText);
    throw;
  }
  network->Changed();
  // An earlier failure message is dropped only once the server reports "ok"; with another status
  // it stays.
  if (network->GetStatus() == "ok") network->SetNetFailMessage(std::string());
}

// ---------------------------------------------------------------------------
// Open, close, create, save, delete, renumber

void TKelvoNetworkMarloAgent::OpenNetwork() {
  TKelvoNetwork* network = GetNetwork();
  // A network marked as opening is not asked for its status again, so that mark stays and the open
  // command is sent. For other states the status is refreshed first, since a network found running
  // needs no open.
  if (network->GetInterfaceState() != NetworkOpeningText) LoadStatus();
  if (network->GetInterfaceState() == NetworkRunningText) return;
  MakeProjectActive();
  TmrcNetOpen command(Marlo());
  command.Network = network->GetOIDAsMarloID();
  // The lambda holds plain pointers. That works because the command is local and ends before this
  // method returns.
  if (OnOpenProgress)
    command.OnProgress = [this, network](const std::string& Line) { OnOpenProgress(this, network, Line); };
  TNetworkInterface* networkInterface = network->GetInterfaceObject();
  // A nitKVTI interface gets the longer limit of 90000 in place of 40000. A network without an
  // interface object gets the shorter one.
  const bool telephone = networkInterface && networkInterface->GetInterfaceType() == nitKVTI;
  command.SetTimeOut(telephone ? 90000 : 40000);
  command.CommandExecute();
  // Only the result nrDone sets the status to "ok". The interface state is not changed here; the
  // next LoadStatus brings it.
  if (command.Result == TmrcNetworkCommand::nrDone) network->SetStatus("ok");
}

void TKelvoNetworkMarloAgent::CloseNetwork() {
  TKelvoNetwork* network = GetNetwork();
  MakeProjectActive();
  TmrcNetClose command(Marlo());
  command.Network = network->GetOIDAsMarloID();
  command.SetTimeOut(20000);
  // The physical units and the states are changed only after a completed close. Otherwise the
  // model goes on showing the network as it was.
  if (command.CommandExecute() != TMarloCommand::ceCompleted) return;
  network->PhysicalUnits->Clear();
  network->SetStatus(NetworkClosedText);
  network->SetInterfaceState(NetworkClosedText);
}

void TKelvoNetworkMarloAgent::CancelLock() {
  TKelvoNetwork* network = GetNetwork();
  // Exceptions from the command are logged inside the lambda, so a failure on the database lock
  // does not keep the second lock from being cancelled.
  auto cancel = [this](const std::string& Path) {
    TmrcppCancelLock command(Marlo());
    command.LockName = Path;
    try {
      command.CommandExecute();
    } catch (...) {
      // A lock the server no longer holds is what was wanted.
      LogCaughtException("Cancelling the lock " + Path);
    }
  };
  try {
    MakeProjectActive();
    cancel("/db/" + network->GetOIDAsMarloID());
    cancel(network->GetOIDAsMarloID());
  } catch (...) {
    // Cancelling swallows the command's own exceptions, so this branch serves chiefly a failure to
    // make the project active. The lock names and counts are reset on this path too, before the
    // exception goes on.
    network->SetProgrammingLockName(std::string());
    network->SetDBProgrammingLockName(std::string());
    network->ProgrammingLockCount = 0;
    network->DBProgrammingLockCount = 0;
    throw;
  }
  network->SetProgrammingLockName(std::string());
  network->SetDBProgrammingLockName(std::string());
  network->ProgrammingLockCount = 0;
  network->DBProgrammingLockCount = 0;
}

void TKelvoNetworkMarloAgent::CreateNetwork() {
  TKelvoNetwork* network = GetNetwork();
  MakeProjectActive();
  TProject* project = network->Project();
  std::string projectId;
  // A project with an OID is named by "!" and that OID, one without by its address. With neither
  // there is nothing to add the network to, and the method throws before anything is created.
  if (!project || project->OIDIsBlank()) {
    projectId = project ? project->Address->GetAsString() : std::string();
    if (projectId.empty()) throw EMarloObjectException(NoProjectIdentifierText);
  } else {
    projectId = "!" + project->GetOID();
  }
  // The object has to exist before its values can be written. The interface follows later for the
  // same reason, as it belongs to the network made here.
  MarloAdd(projectId, "Network");
  UpdateMarloValue("NetworkNumber", IntToStr(network->GetNetworkNumber()), true);
  UpdateMarloValue("Address", IntToStr(network->GetAddressAsInteger()), true);
  UpdateMarloValue("TagName", network->TagName->GetAsString(), true);
  if (TNetworkInterface* networkInterface = network->GetInterfaceObject())
    networkInterface->StorageSave({"CreateInterface"});
  SaveNetworkToDB();
  SaveProject();
}

void TKelvoNetworkMarloAgent::SaveNetworkToDB() {
  TmrcNetworkSave command(Marlo());
  command.CommandExecute();
}

void TKelvoNetworkMarloAgent::SetNetworkNoSyncOnOpen() {
  TmrcSet command(Marlo());
  // The object name carries the parameter too: the server ID, a blank and "autosync" go out as one
  // text.
  command.SetObjectName(GetNetwork()->GetOIDAsMarloID() + " autosync");
  command.SetValue("no");
  command.SetTimeOut(8000);
  command.CommandExecute();
}

void TKelvoNetworkMarloAgent::SaveNetwork() {
  TmrcDBSave command(Marlo());
  // The project is saved only if the database save completed.
  if (command.CommandExecute() == TMarloCommand::ceCompleted) SaveProject();
}

void TKelvoNetworkMarloAgent::UpdateNetProjectName() {
  TKelvoNetwork* network = GetNetwork();
  TmrcNetProjectIdentifySet command(Marlo());
  command.NetworkNumber = network->GetOIDAsMarloID();
  // A network without a project sends an empty name.
  command.ProjectName = network->Project() ? network->Project()->TagName->GetAsString() : std::string();
  try {
    // The one error translated is that of a network with no unit to hold the name; the others pass
    // through unchanged.
    command.CommandExecute();
  } catch (const EMarloErrorNoUnitToSetProjectName&) {
    throw EMarloObjectException(NoUnitForProjectNameText);
  }
}

void TKelvoNetworkMarloAgent::NetworkDelete() {
  TmrcNetDelete command(Marlo());
  // This command takes the network number, unlike open and close, which take the server ID.
  command.Network = IntToStr(GetNetwork()->GetNetworkNumber());
  command.CommandExecute();
}

void TKelvoNetworkMarloAgent::ReaddressNetwork() {
  TKelvoNetwork* network = GetNetwork();
  // The old identifier is fixed before anything changes, because both renames need it. The first
  // command renames the network, the second its database entry, and the model takes the new
  // address only after both. An exception from either leaves the model's address as it was.
  const std::string identifier = network->GetOIDAsMarloID();
  const std::string newNumber = IntToStr(network->NewAddress);
  TmrcNetRename rename(Marlo());
  rename.OldAddress = identifier;
  rename.NewAddress = newNumber;
  rename.CommandExecute();
  TmrcDBRenameNet dbRename(Marlo());
  dbRename.OldAddress = identifier;
  dbRename.NewAddress = newNumber;
  dbRename.CommandExecute();
  network->SetAddressAsInteger(network->NewAddress);
  TNetworkInterface* networkInterface = network->GetInterfaceObject();
  if (networkInterface &&
      (networkInterface->GetInterfaceType() == nitBridge || networkInterface->GetInterfaceType() == nitBridgeWireless)) {
    const std::string address = networkInterface->InterfaceAddress->GetAsString();
    // For a bridge the number after "/p/" follows the new network number. The 3 keeps "/p/"
    // itself: "254/p/12" with new number 20 becomes "254/p/20". Whatever stood behind "/p/" is
    // replaced, and an address without it is left alone.
    const size_t at = address.find("/p/");
    if (at != std::string::npos) networkInterface->InterfaceAddress->SetAsString(address.substr(0, at + 3) + newNumber);
  }
  UpdateMarloValue("NetworkNumber", IntToStr(network->GetNetworkNumber()), true);
  if (networkInterface) networkInterface->StorageSave({std::string()});
  SaveProject();
}

void TKelvoNetworkMarloAgent::NetLoadDB() {
  MakeProjectActive();
  TmrcNetLoadDB command(Marlo());
  command.CommandExecute();
}

void TKelvoNetworkMarloAgent::NetFlush() {
  TmrcNetFlush command(Marlo());
  command.Network = GetNetwork()->GetOIDAsMarloID();
  command.CommandExecute();
}

// ---------------------------------------------------------------------------
// Reload from the server database

std::string TKelvoNetworkMarloAgent::PreProcessXML(const std::string& Xml) {
  // Rewrites the server's XML into the nesting the model loads, in which records sit inside a
  // collection element. The wrapping is done record by record, so two groups in a row become two
  // "<Groups>" elements with one group in each. The work is plain text replacement, and the order
  // of the steps matters.
  std::string s = Xml;
  s = ReplaceAllIgnoringCase(s, "<Application>", "<Applications><Application>");
  s = ReplaceAllIgnoringCase(s, "</Application>", "</Application></Applications>");
  // These two steps together drop the OID element at the head of "<Languages>": the second matches
  // only when nothing is left between the OID tags.
  s = StringSnip(s, "<Languages><OID>", "</OID>");
  s = ReplaceAllIgnoringCase(s, "<Languages><OID></OID>", "<Languages>");
  static const std::pair<const char*, const char*> wraps[] = {
      {"<Group>", "<Groups><Group>"},
      {"</Group>", "</Group></Groups>"},
      {"<Level Value=", "<Levels><Level Value="},
      {"</Level>", "</Level></Levels>"},
      {"<Unit>", "<Units><Unit>"},
      {"</Unit>", "</Unit></Units>"},
      {"<NetVar>", "<NetVars><NetVar>"},
      {"</NetVar>", "</NetVar></NetVars>"},
      {"<Output>", "<Outputs><Output>"},
      {"</Output>", "</Output></Outputs>"},
      {"<ProgramBlock", "<ProgramBlocks><ProgramBlock"},
      {"/><ProgramBlock", "/></ProgramBlocks><ProgramBlock"},
      {"/><CatalogNumber>", "/></ProgramBlocks><CatalogNumber>"}};
  // Program blocks close themselves, so their collection ends where the next element begins.
  // "<ProgramBlock a/><ProgramBlock b/><CatalogNumber>" first gets "<ProgramBlocks>" before both
  // blocks. The rule for "/><ProgramBlock" then matches the start of the second "<ProgramBlocks>"
  // and closes the first collection ahead of it, and the last rule closes the second one before
  // "<CatalogNumber>". The opening rule must therefore run before the closing ones.
  for (const auto& [find, replace] : wraps) s = ReplaceAllIgnoringCase(s, find, replace);
  // Keeps only the text from the first "<N" to the end of the first "</Network>". If a marker is
  // missing, that side is not cut.
  const size_t start = s.find("<N");
  if (start != std::string::npos) s.erase(0, start);
  const std::string close = "</Network>";
  const size_t end = s.find(close);
  if (end != std::string::npos) s.resize(end + close.size());
  return s;
}

void TKelvoNetworkMarloAgent::XMLReload() {
  TKelvoNetwork* network = GetNetwork();
  MakeProjectActive();
  TmrcDBGetXML command(Marlo());
  command.Path = network->GetOIDAsMarloID();
  // Nothing is removed until the server has delivered, so a command that does not complete leaves
  // the model whole.
  if (command.CommandExecute() != TMarloCommand::ceCompleted) return;
  // Deletes from the end so that the remaining indexes stay valid. The units go before the
  // applications because they refer to application objects.
  for (int i = network->Units->GetCount() - 1; i >= 0; --i) network->Units->Delete(i);
  network->Applications->Clear();
  network->LoadFromXMLString(RemoveIllegalCharsFromString(PreProcessXML(command.XML), false));
}

// ---------------------------------------------------------------------------
// Power calculation

void TKelvoNetworkMarloAgent::CalculatorTest() {
  TKelvoNetwork* network = GetNetwork();
  // The destructor clears UnitsChanged on every way out, so the flag is reset even when the
  // calculation does not complete or throws.
  struct TUnitsSeen {
    TKelvoNetwork* Network;
    ~TUnitsSeen() { Network->UnitsChanged = false; }
  } seen{network};
  TmrcCalculator command(Marlo());
  command.Network = network->GetOIDAsMarloID();
  if (command.CommandExecute() != TMarloCommand::ceCompleted) return;
  TCalculatorResults* results = network->GetCalculatorResults();
  // Without a results object there is nowhere to put the figures, and the reply is dropped.
  if (!results) return;
  results->UnitsCalculated->SetAsInteger(command.UnitsCalculated);
  results->UnitsNotCalculated->SetAsInteger(command.UnitsNotCalculated);
  results->Impedance->SetAsFloat(command.Impedance);
  results->CurrentSupply->SetAsInteger(command.Supply);
  results->CurrentConsumption->SetAsInteger(command.Consumption);
  results->ResultString->SetAsString(command.ResultText);
  if (command.ResultText.find("FAILED") == std::string::npos) return;
  // The installer is told what to add rather than that the test failed.
  std::string advice;
  // Counts one supply for each full 200 of the shortfall and one more. Short by 500 gives 500 /
  // 200 = 2, plus 1, so 3; short by exactly 200 gives 2.
  if (command.Supply < command.Consumption)
    advice += IntToStr((command.Consumption - command.Supply) / 200 + 1) + " power supplies required";
  // Added behind the supply advice, so a network can be told both; the leading blank separates the
  // two.
  if (command.Impedance > 1000) advice += " 1 burden required";
  results->ResultString->SetAsString(advice);
}

// ---------------------------------------------------------------------------
// New units

void TKelvoNetworkMarloAgent::NetSyncNew(int32_t Address) {
  TmrcNetSyncNew command(Marlo());
  command.Network = GetNetwork()->GetOIDAsMarloID();
  command.Address = Address;
  command.SetTimeOut(40000);
  // The callback runs while CommandExecute is still at work, so units enter the model one by one
  // during the scan and not at its end.
  command.SetOnGotNewUnit([this](TObject*, int32_t UnitAddress, const std::string& UnitType,
                                 const std::string& Version, const std::string& Serial) {
    OnGotNewUnit(UnitAddress, UnitType, Version, Serial);
  });
  // A cancelled long action stops the scan once the units announced so far
  // are listed whole.
  command.OnWait = [](TObject*, bool& Continue) {
    TLongAction* action = TLongAction::Current();
    // Without a current long action nothing can be cancelled, and the scan goes on.
    Continue = !(action && action->Cancelled());
  };
  command.CommandExecute();
}

void TKelvoNetworkMarloAgent::AnnounceNewUnit(int32_t Address) {
  const std::string text = "New Unit Found at " + IntToStr(Address);
  // A running long action shows the text; otherwise the shared hook gets it, if one is set. With
  // neither, the unit is still added but nothing is announced.
  if (TLongAction::Current())
    TLongAction::Step(text);
  else if (ExtendedDelay())
    ExtendedDelay()(text, true);
}

void TKelvoNetworkMarloAgent::OnGotNewUnit(int32_t Address, const std::string& UnitType, const std::string& Version,
                                           const std::string& Serial) {
  TKelvoNetwork* network = GetNetwork();
  // A unit the list already holds at that address is the one found again:
  // a second object for it would list one unit twice.
  if (TKELVOUnit* listed = network->PhysicalUnits->UnitByAddress(Address);
      listed && SameText(listed->GetUnitType(), UnitType)) {
    // Address and type, compared without regard to case, must both match. The listed object is
    // then only marked as new, and its other values stay. Another type at the same address goes on
    // below and gets an object of its own.
    listed->SetNewlyAdded(true);
    AnnounceNewUnit(Address);
    return;
  }
  TKELVOUnit* unit = UnitTypeFactory().GetUnit(UnitType, Version);
  network->PhysicalUnits->Append(unit);
  unit->SetIsPhysicalUnit(true);
  unit->SetNewlyAdded(true);
  unit->SetUnitType(UpperCase(UnitType));
  unit->SetUnitAddress(Address);
  unit->SetAddressAsInteger(Address);
  unit->SetFirmwareVersion(Version);
  // "{none}" stands for a missing serial number and must not be stored as one.
  if (Serial != "{none}") unit->SetSerialNumber(Serial);
  // Two separate loads fix the order: the resync is finished before the part name is read.
  unit->StorageLoad({"ResyncUnitQuick"});
  unit->StorageLoad({"Partname"});
  AnnounceNewUnit(Address);
}

// ---------------------------------------------------------------------------
// Applications, groups, languages and learning

void TKelvoNetworkMarloAgent::SetNetworkWideLanguageLibremente() {
  TKelvoNetwork* network = GetNetwork();
  // Collects the distinct applications first and saves afterwards. Units sharing an application
  // would otherwise have it written once per unit.
  std::vector<TKELVOApplication*> applications;
  for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) {
    TKELVOUnit* unit = network->PhysicalUnits->GetItem(i);
    if (!TMarloUnitCatalog::IsQMX(unit->GetUnitType())) continue;
    // The unit is resynchronised before its application is read, and only then is
    // GetApplicationObject asked. A unit that still has none is passed over.
    unit->StorageLoad({"ResyncUnitQuick"});
    unit->StorageLoad({"PhysicalApplication"});
    TKELVOApplication* application = unit->GetApplicationObject();
    if (!application) continue;
    bool seen = false;
    // Compares pointers, so two units count as sharing an application only if they refer to the
    // same object.
    for (TKELVOApplication* a : applications) seen = seen || a == application;
    if (!seen) applications.push_back(application);
  }
  for (TKELVOApplication* application : applications) application->StorageSave({"SaveQMXLanguageToApplication"});
}

void TKelvoNetworkMarloAgent::LoadAllUnitApplications() {
  TKelvoNetwork* network = GetNetwork();
  TProject* project = network->Project();
  // Asks for the Application parameter of the units below "//project/network/p" with one command,
  // instead of one per unit.
  TmrcGetAsterisk command(Marlo());
  command.Path = "//" + (project ? project->Address->GetAsString() : std::string()) + "/" +
                 network->Address->GetAsString() + "/p";
  command.Parameter = "Application";
  command.CommandExecute();
  for (int i = 0; i < command.Results.Count(); ++i) {
    const std::string& line = command.Results[i];
    if (line.find("Application=") == std::string::npos) continue;
    size_t at = 0;
    // Moves behind the fifth slash, where the unit address starts. In "//HOME/254/p/12:
    // Application=56" the rest is "12: Application=56", which gives address "12" and application
    // "56". A line with fewer slashes ends at npos and is passed over.
    for (int slash = 0; slash < 5 && at != std::string::npos; ++slash) {
      at = line.find('/', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) continue;
    const std::string rest = line.substr(at);
    const std::string address = Trim(rest.substr(0, rest.find(':')));
    const size_t eq = rest.find('=');
    const std::string application = eq == std::string::npos ? std::string() : Trim(rest.substr(eq + 1));
    int32_t unitAddress = 0;
    int32_t applicationNumber = 0;
    // Lines of other forms are not this listing's; a unit whose number is
    // out of range keeps no application, and the others are still read.
    if (!TryStrToInt(address, unitAddress) || !TryStrToInt(application, applicationNumber)) continue;
    try {
      // Called for its range check alone: "300" parses as a number above but raises here, is
      // logged, and leaves the unit's application as it was.
      ServerNumber("Application", application, 0, 255);
    } catch (const EMarloUnitParameterFormatError&) {
      LogCaughtException("Reading the application of unit " + address + " of network " +
                         network->Address->GetAsString());
      continue;
    }
    // Units the database model does not hold are ignored; this listing adds none.
    if (TKELVOUnit* unit = network->Units->UnitByAddress(unitAddress))
      unit->SetApplicationObject(network->Applications->ApplicationByAddress(applicationNumber, true));
  }
}

void TKelvoNetworkMarloAgent::LoadAllUnitGroups() {
  TKelvoNetwork* network = GetNetwork();
  // Works on Units, the database model, and not on PhysicalUnits. It sends one load per unit, so
  // an exception leaves the remaining units without their groups.
  for (int i = 0; i < network->Units->GetCount(); ++i) network->Units->GetItem(i)->StorageLoad({"Groups"});
}

void TKelvoNetworkMarloAgent::Learn(int32_t Application, int32_t Grade) {
  TmrcNetLearn command(Marlo());
  command.Network = GetNetwork()->GetOIDAsMarloID();
  command.AppNo = Application;
  command.Grade = Grade;
  // The group is fixed at 1; the caller chooses only the application and the grade.
  command.Group = 1;
  try {
    command.CommandExecute();
  } catch (...) {
    // Learning is a convenience of the bus; the network works without it.
    LogCaughtException("Learn of application " + IntToStr(Application) + " with grade " + IntToStr(Grade));
  }
}

bool TKelvoNetworkMarloAgent::UnravelAddress(int32_t Address,
                                             const std::function<void(int32_t, const std::string&)>& OnMessage) {
  TmrcDoSingleUnravel command(Marlo());
  // The network is named by its address here, not by its server ID. Messages reach OnMessage while
  // the command runs, and the result tells only whether it completed.
  command.Network = IntToStr(GetNetwork()->GetAddressAsInteger());
  command.SetSingleAddress(Address);
  command.SetOnSingleUnravelMessage(OnMessage);
  return command.CommandExecute() == TMarloCommand::ceCompleted;
}

std::string TKelvoNetworkMarloAgent::PingUnits() {
  TmrcNetPingU command(Marlo());
  command.Network = GetNetwork()->GetOIDAsMarloID();
  command.CommandExecute();
  // The text is handed on as the command left it, whatever result the command returned.
  return command.Units;
}

std::string TKelvoNetworkMarloAgent::CheckUnravelRequired(int32_t MMICount,
                                                          const std::function<void(const std::string&)>& OnPartial) {
  TmrcNetCheckUnravel command(Marlo());
  command.Network = GetNetwork()->GetOIDAsMarloID();
  command.SetMMICount(MMICount);
  command.SetTimeOut(25000);
  command.SetOnPartialUnravelResponse(OnPartial);
  // Gathers a command that did not complete, a time-out and a failed MMI into ECheckUnravelFailed.
  // A caller therefore cannot mistake such a failure for an empty list of duplicates.
  try {
    if (command.CommandExecute() != TMarloCommand::ceCompleted)
      throw ECheckUnravelFailed("The duplicate unit check did not complete");
  } catch (const EMarloCommandTimeOut& e) {
    throw ECheckUnravelFailed("The duplicate unit check timed out: " + e.Message);
  } catch (const EMMIFailed& e) {
    throw ECheckUnravelFailed("Not enough lines of MMI response: " + e.Message);
  }
  return Trim(command.Duplicates);
}

bool TKelvoNetworkMarloAgent::ResetUnitOpStats(TKELVOUnit* Unit) {
  // A null unit gives false, and no command is sent.
  return Unit && ResetOpStats(Marlo(), Unit->GetAddressAsPath());
}

void TKelvoNetworkMarloAgent::SendIdentifyLines(const std::vector<int32_t>& Groups, bool On) {
  // For network 254 and groups 1 and 2, switching on sends "identify on 254/$FB/1", "identify on
  // 254/$FB/2" and "identify on 254/$FB/$FF". Switching off sends "NEW group 254/$FB/$FF" first
  // and then the same three with "identify off". The $FF line goes out even when Groups is empty.
  const std::string prefix = IntToStr(GetNetwork()->GetAddressAsInteger()) + "/$FB/";
  std::vector<std::string> lines;
  if (!On) lines.push_back("NEW group " + prefix + "$FF");
  const std::string verb = On ? "identify on " : "identify off ";
  for (int32_t g : Groups) lines.push_back(verb + prefix + IntToStr(g));
  lines.push_back(verb + prefix + "$FF");
  for (const std::string& line : lines) {
    // A new command object per line, sent with NoWait and a short limit, so that a long list of
    // groups does not hold up the caller.
    TmrcGeneric command(Marlo());
    command.CommandTextToSend = line;
    command.SetTimeOut(100);
    command.NoWait = true;
    command.CommandExecute();
  }
}

// ---------------------------------------------------------------------------
// Physical model

namespace {

// The primary and secondary application of a tree record's text, -1 for
// none; raises on a number that is none or out of range.
std::pair<int32_t, int32_t> ApplicationsOfText(const std::string& Text) {
  TStringList numbers;
  // "56,203" gives 56 and 203, and "56" gives 56 and -1. An empty text counts as "255", so its
  // primary is 255, while a text of blanks alone gives -1 for both.
  numbers.SetCommaText(Trim(Text.empty() ? std::string("255") : Text));
  auto number = [&numbers](int Index) {
    return numbers.Count() > Index && !Trim(numbers[Index]).empty() ? ServerNumber("Application", numbers[Index], 0, 255)
                                                                      : -1;
  };
  return {number(0), number(1)};
}

}  // namespace

std::string UnlistedUnitLine(int32_t Address, const std::string& UnitType, const std::string& Why) {
  // Begins with a line break so that such lines can be joined one after another and set directly
  // behind the sentence in ReportUnlistedUnits.
  return "\r\nUnit " + IntToStr(Address) + " (" + UnitType + "): " + Why;
}

void ReportUnlistedUnits(const std::string& Network, const std::string& Lines) {
  ShowNotice("Network Units",
             "These units of network " + Network + " are not listed: the server's record of them could not be read." +
                 Lines);
}

void TKelvoNetworkMarloAgent::SetApplicationsFromText(TKELVOUnit* Unit, const std::string& Text) {
  TKelvoNetwork* network = GetNetwork();
  // Both numbers are checked before either application is made.
  const auto [primary, secondary] = ApplicationsOfText(Text);
  // A missing primary number leaves the unit's application untouched, whereas a missing secondary
  // one clears the second application.
  if (primary >= 0) Unit->SetApplicationObject(network->Applications->ApplicationByAddress(primary, true));
  // A unit reported with one application has no secondary one.
  if (secondary >= 0)
    Unit->SetApplication2Object(network->Applications->ApplicationByAddress(secondary, true));
  else
    Unit->SetApplication2Object(nullptr);
}

void TKelvoNetworkMarloAgent::BootstrapPhysicalModel() {
  // Loads the server's tree into a temporary cached network and makes a real unit from its
  // records. Units are only appended here; emptying PhysicalUnits is done by CloseNetwork.
  TKelvoNetwork* network = GetNetwork();
  auto* cached = NewFlash<TCachedNetwork>(network->GetWorkSpace());
  // Frees the cached network on every way out, exceptions included. The loop reads from it until
  // its last record, so it must not be freed earlier.
  struct TFreeCached {
    TCachedNetwork* Cached;
    ~TFreeCached() { Cached->Free(); }
  } freeCached{cached};
  TmrcTreeXML command(Marlo());
  command.Network = IntToStr(network->GetAddressAsInteger());
  command.SetTimeOut(20000);
  command.CommandExecute();
  // Wraps the units in collection elements as PreProcessXML does, since the cached network holds
  // them in "Units".
  std::string xml = StringReplaceAll(command.XML, "<Unit>", "<Units><Unit>");
  xml = StringReplaceAll(xml, "</Unit>", "</Unit></Units>");
  try {
    cached->LoadFromXMLString(xml);
  } catch (...) {
    // Whatever loaded before the fault is used.
    LogCaughtException("Reading the tree of network " + command.Network);
  }
  // A record the model cannot take is left out with a word to the user;
  // the others are listed whole.
  std::string skipped;
  for (int i = 0; i < cached->Units->GetCount(); ++i) {
    // Making a unit's model takes a while: the window of a long action gets
    // its events between units.
    TLongAction::PumpIfDue();
    TCachedPhysicalUnit* c = cached->Units->GetItem(i);
    if (!c) continue;
    int32_t address = 0;
    // The address and the applications are checked before a unit is made, so a bad record leaves
    // no half-filled unit in the list. The parsed applications are discarded here;
    // SetApplicationsFromText reads the same text again once the unit exists.
    try {
      address = c->GetAddressAsInteger();
      if (address < 0 || address > 255)
        throw EMarloUnitParameterFormatError("The unit address " + IntToStr(address) + " is outside 0 to 255");
      ApplicationsOfText(c->Application->GetAsString());
    } catch (const Exception& e) {
      LogCaughtException("Reading the tree of network " + command.Network);
      // The address may be the very value that could not be read, so it is parsed again with -1 as
      // the fallback.
      skipped += UnlistedUnitLine(StrToIntDef(c->Address->GetAsString(), -1), c->Type->GetAsString(), e.Message);
      continue;
    }
    TKELVOUnit* unit = UnitTypeFactory().GetUnit(c->Type->GetAsString(), c->Version->GetAsString());
    // A record for which the factory gives no unit is passed over, before anything is written to
    // it.
    if (!unit) continue;
    unit->SetUnitType(c->Type->GetAsString());
    unit->SetUnitAddress(address);
    unit->SetAddressAsInteger(address);
    unit->NetworkVoltage = c->Voltage->asFloat();
    unit->SetHasBurden(c->Burden->GetAsString() == "yes");
    unit->SetClockGenEnable(c->Clock->GetAsString() == "yes");
    unit->SetFirmwareVersion(c->Version->GetAsString());
    if (c->SerialNo->GetAsString() != "{none}") unit->SetSerialNumber(c->SerialNo->GetAsString());
    network->PhysicalUnits->Append(unit);
    SetApplicationsFromText(unit, c->Application->GetAsString());
    unit->ApplicationsLoaded = true;
    // The plain unit agent: the tree already holds what a family agent would read.
    auto* agent = NewFlash<TKelvoUnitMarloAgent>();
    // Frees the agent at the end of each pass, also when one of its loads throws. The unit itself
    // stays in PhysicalUnits.
    struct TFreeAgent {
      TKelvoUnitMarloAgent* Agent;
      ~TFreeAgent() { Agent->Free(); }
    } freeAgent{agent};
    agent->AgentObject = unit;
    // The second entry is data, not a verb: it hands the groups text from the tree to the agent.
    agent->AgentLoad({"CachedPhysicalGroups", c->Groups->GetAsString()});
    agent->AgentLoad({"Partname", c->Groups->GetAsString()});
  }
  // Marks the whole list, including units that were in it before this call.
  for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) network->PhysicalUnits->GetItem(i)->SetIsPhysicalUnit(true);
  // The notice comes once, after the loop, with the lines of the rejected records together, so the
  // user is not stopped at each one.
  if (!skipped.empty()) ReportUnlistedUnits(command.Network, skipped);
}
