#include "QVA_TProjectMarloAgent.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "Commands/DatabaseCommands.h"
#include "Commands/MarloProjectCommands.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_FlashObjectReference.h"
#include "QVA_FrameXMLLoader.h"
#include "QVA_Log.h"
#include "QVA_SysUtils.h"
#include "QVA_LongAction.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"

namespace {

constexpr uint32_t ProjectLoadTimeOut = 2000000;
constexpr const char* NetworkClosedText = "closed";  // 65104
constexpr const char* FailedToSaveProjectText = "Failed to Save Project";  // 65030
constexpr TProjectStatus ProjectStatusTransformFailed = static_cast<TProjectStatus>(4);
constexpr TProjectStatus ProjectStatusTransformRequired = static_cast<TProjectStatus>(5);

const bool ProjectAgentRegistered = (RegisterProjectAgent(), true);

// What one tag of the server's project XML becomes; false when the rewrite
// ends after it.
bool RewriteTag(std::string_view Tag, std::string& Out) {
  static const std::pair<std::string_view, std::string_view> exact[] = {
      {"<Network>", "<Networks><Network>"},         {"</Network>", "</Network></Networks>"},
      {"<Application>", "<Applications><Application>"}, {"</Application>", "</Application></Applications>"},
      {"<Group>", "<Groups><Group>"},               {"</Group>", "</Group></Groups>"},
      {"</Level>", "</Level></Levels>"},            {"<Unit>", "<Units><Unit>"},
      {"</Unit>", "</Unit></Units>"},               {"<NetVar>", "<NetVars><NetVar>"},
      {"</NetVar>", "</NetVar></NetVars>"},         {"<Output>", "<Outputs><Output>"},
      {"</Output>", "</Output></Outputs>"},         {"<Device>", "<Devices><Device>"},
      {"</Device>", "</Device></Devices>"},         {"<Channel>", "<Channels><Channel>"},
      {"</Channel>", "</Channel></Channels>"}};
  if (Tag == "<Project>") {
    Out.clear();
    Out += Tag;
    return true;
  }
  for (const auto& [from, to] : exact)
    if (Tag == from) {
      Out += to;
      return true;
    }
  if (Tag == "</Project>") {
    Out += Tag;
    return false;
  }
  static constexpr std::string_view level = "<Level Value=";
  static constexpr std::string_view block = "<ProgramBlock";
  if (Tag.compare(0, level.size(), level) == 0) {
    Out += "<Levels>";
    Out += Tag;
  } else if (Tag.compare(0, block.size(), block) == 0) {
    Out += "<ProgramBlocks>";
    Out += Tag;
    Out += "</ProgramBlocks>";
  } else {
    Out += Tag;
  }
  return true;
}

// A value of a record read from a document; nothing when it has none.
std::optional<std::string> RecordValue(const TFlashCachedObject& Record, const std::string& Name) {
  for (int i = 0; i < Record.AttributeCount(); ++i)
    if (SameText(Record.AttributeName(i), Name)) return Trim(Record.AttributeValue(i));
  return std::nullopt;
}

// The project document's networks are addressed on the server by their
// identifiers: a network record without one (or with an empty one) could
// only be shown, never opened, and every such record would look like
// network 0. They are left out before any network is made, each said.
void LeaveOutNetworksWithoutIdentifier(TProject& Project) {
  Project.SkippedNetworks.clear();
  TKelvoNetworkManager* networks = Project.Networks;
  TFlashWorkSpace* workspace = Project.GetWorkSpace();
  if (!workspace) return;
  int place = 0;
  for (int i = 0; i < networks->ReferenceCount(); ++i) {
    ++place;
    TFlashObjectReference* reference = networks->GetReferences(i);
    if (reference->GetReferenceState() != rsSource) continue;
    IFlashObject* entry = nullptr;
    workspace->FindObjectBySessionID(reference->GetSessionID(), entry);
    auto* record = entry ? dynamic_cast<TFlashCachedObject*>(entry->SelfObject()) : nullptr;
    if (!record || !Trim(record->GetOID()).empty()) continue;
    const std::string tag = RecordValue(*record, "TagName").value_or("");
    const std::string number = RecordValue(*record, "NetworkNumber").value_or("");
    std::string name = tag.empty() ? "" : "\"" + tag + "\" ";
    if (!number.empty()) name += "(number " + number + ") ";
    if (name.empty()) name = "in place " + std::to_string(place) + " ";
    const std::string message = "The network " + name + "of the project \"" + Project.TagName->GetAsString() +
                                "\" is not shown: " +
                                (RecordValue(*record, "OID") ? "its identifier is empty." : "it has no identifier.");
    Project.SkippedNetworks.push_back(message);
    TZippedLog& log = LogManager().GetLog();
    if (log.GetActive()) log.Add(message);
    // The record goes with its reference, before anything is made from it.
    reference->Clear();
    networks->RemoveReference(reference);
    --i;
  }
}

}  // namespace

void RegisterProjectAgent() {
  static const bool registered = [] {
    TMarloAgentFactory& factory = MarloAgentFactory();
    factory.RegisterAgent(TProject::StaticClass(), TProjectMarloAgent::StaticClass());
    factory.RegisterVerb("ProjectStatus");
    return true;
  }();
  (void)registered;
}

// ---------------------------------------------------------------------------

TProject* TProjectMarloAgent::GetProject() {
  auto* project = dynamic_cast<TProject*>(AgentObject);
  if (!project) throw EInvalidCast("Invalid class typecast");
  return project;
}

void TProjectMarloAgent::SetProject(TProject* Project) { AgentObject = Project; }

std::string TProjectMarloAgent::ProjectIdentifier() { return GetProject()->Address->GetAsString(); }

void TProjectMarloAgent::AgentLoad(const TVerbs& Verbs) {
  if (IsInVerbs("ProjectStart", Verbs)) StartProject();
  if (IsInVerbs("ProjectLoad", Verbs)) CommandProjectLoad();
  if (IsInVerbs("ProjectClose", Verbs)) CommandProjectClose();
  if (IsInVerbs("ProjectStop", Verbs)) StopProject();
  if (IsInVerbs("SetActive", Verbs)) SetProjectActive();
  if (IsInVerbs("Networks", Verbs)) {
    TProject* project = GetProject();
    if (project->NetworksLoaded) return;
    LoadNetworks();
    project->NetworksLoaded = true;
  }
  if (IsInVerbs("NetLoadDB", Verbs)) LoadNETDB();
}

void TProjectMarloAgent::AgentSave(const TVerbs& Verbs) {
  if (IsInVerbs("ProjectSave", Verbs)) SaveProject();
  if (IsInVerbs("ProjectCreate", Verbs)) CreateProject();
  if (IsInVerbs("ProjectRename", Verbs)) RenameProject();
  if (IsInVerbs("ProjectCopy", Verbs)) CopyProject(Verbs);
  if (IsInVerbs("TransformProject", Verbs)) TransformProject();
}

void TProjectMarloAgent::AgentDelete() { DeleteProject(); }

// ---------------------------------------------------------------------------
// Commands

namespace {
template <class TCommand>
bool RunProjectCommand(TCommand& Command, const std::string& Project) {
  Command.Project = Project;
  return Command.CommandExecute() == TMarloCommand::ceCompleted;
}
}  // namespace

bool TProjectMarloAgent::CommandProjectNew() {
  TmrcProjectNew command(Marlo());
  const bool completed = RunProjectCommand(command, ProjectIdentifier());
  if (command.Result == TmrcProjectCommand::prAlreadyExists) throw EProjectAlreadyExists("Project already exists");
  return completed;
}

bool TProjectMarloAgent::CommandProjectRename() {
  TmrcProjectRename command(Marlo());
  command.NewProject = GetProject()->ProjectNewName;
  const bool completed = RunProjectCommand(command, ProjectIdentifier());
  if (command.Result == TmrcProjectCommand::prAlreadyExists) throw EProjectAlreadyExists("Project already exists");
  return completed;
}

bool TProjectMarloAgent::CommandProjectCopy(const std::string& NewName) {
  TmrcProjectCopy command(Marlo());
  command.NewProject = NewName;
  const bool completed = RunProjectCommand(command, ProjectIdentifier());
  if (command.Result == TmrcProjectCommand::prAlreadyExists) throw EProjectAlreadyExists("Project already exists");
  return completed;
}

bool TProjectMarloAgent::CommandProjectSave() {
  TmrcProjectSave command(Marlo());
  if (!RunProjectCommand(command, ProjectIdentifier())) throw EMarloAgent(FailedToSaveProjectText);
  return true;
}

bool TProjectMarloAgent::CommandProjectLoad() {
  TmrcProjectLoad command(Marlo());
  command.SetTimeOut(ProjectLoadTimeOut);
  const bool loaded = RunProjectCommand(command, ProjectIdentifier());
  // What this program loaded it must close before the project's files are
  // replaced (a restore).
  if (loaded && GetProject()->Status == psUnloaded) GetProject()->Status = psLoaded;
  return loaded;
}

bool TProjectMarloAgent::CommandProjectUse() {
  TmrcProjectUse command(Marlo());
  return RunProjectCommand(command, ProjectIdentifier());
}

bool TProjectMarloAgent::CommandProjectStop() {
  TmrcProjectStop command(Marlo());
  return RunProjectCommand(command, ProjectIdentifier());
}

bool TProjectMarloAgent::CommandProjectClose() {
  TmrcProjectClose command(Marlo());
  const bool closed = RunProjectCommand(command, ProjectIdentifier());
  TProject* project = GetProject();
  if (closed && (project->Status == psLoaded || project->Status == psStarted)) project->Status = psUnloaded;
  return closed;
}

bool TProjectMarloAgent::CommandProjectDelete() {
  TmrcProjectDelete command(Marlo());
  if (!RunProjectCommand(command, ProjectIdentifier())) throw EMarloAgent("Could not delete Project");
  return true;
}

bool TProjectMarloAgent::CommandTransformProject() {
  return ::TransformProject(GetProject()->TagName->GetAsString(), Marlo());
}

// ---------------------------------------------------------------------------
// Operations

void TProjectMarloAgent::SetProjectActive() {
  TProject* project = GetProject();
  if (!project->Active) CommandProjectLoad();
  if (CommandProjectUse()) project->SetActiveProject(true);
}

void TProjectMarloAgent::StartProject() {
  // Starting is a courtesy to the server: a project that will not start is
  // still usable for what the caller does next.
  try {
    CommandProjectUse();
    LoadNETDB();
  } catch (const std::exception&) {
    LogCaughtException("Starting project " + GetProject()->TagName->GetAsString());
  }
}

bool TProjectMarloAgent::LoadNETDB() {
  CommandProjectStart();
  TmrcNetLoadDB command(Marlo());
  return command.CommandExecute() == TMarloCommand::ceCompleted;
}

void TProjectMarloAgent::StopProject() {
  try {
    CommandProjectStop();
    TProject* project = GetProject();
    for (int i = 0; i < project->Networks->GetCount(); ++i) {
      TKelvoNetwork* network = project->Networks->GetItem(i);
      network->PhysicalUnits->Clear();
      network->SetMaintainState(false);
      network->SetStatus(NetworkClosedText);
      network->SetInterfaceState(NetworkClosedText);
      network->SetNetFailMessage(std::string());
      network->Changed();
    }
  } catch (const std::exception&) {
    // Stopping is asked for on the way to other work, which goes on.
    LogCaughtException("Stopping project " + GetProject()->TagName->GetAsString());
  }
}

void TProjectMarloAgent::CreateProject() {
  if (CommandProjectNew()) CommandProjectSave();
}

void TProjectMarloAgent::SetNameInDatabase(const std::string& Project, const std::string& Name) {
  const std::string path = "//" + Project + "/Installation/Project";
  CommandDBSet(path, "TagName", Name);
  CommandDBSet(path, "Address", Name);
}

void TProjectMarloAgent::RenameProject() {
  TProject* project = GetProject();
  CommandProjectClose();
  project->Active = false;
  CommandProjectRename();
  const std::string newName = project->ProjectNewName;
  project->Address->SetAsString(newName);
  project->TagName->SetAsString(newName);
  SetProjectActive();
  SetNameInDatabase(ProjectIdentifier(), ProjectIdentifier());
  CommandProjectSave();
}

void TProjectMarloAgent::CopyProject(const TVerbs& Verbs) {
  QVAAssert(Verbs.size() == 2, "Incorrect parameter in CopyProject");
  const std::string newName = Verbs[1];
  TProject* original = GetProject();
  CommandProjectCopy(newName);
  TKelvoInstallation* installation = original->Installation();
  QVAAssert(installation != nullptr, "A project to copy belongs to an installation");
  TProject* copy = installation->Projects->Add();
  copy->Address->SetAsString(newName);
  copy->TagName->SetAsString(newName);

  struct TBackToOriginal {
    TProjectMarloAgent* Agent;
    TProject* Project;
    ~TBackToOriginal() { Agent->SetProject(Project); }
  } restore{this, original};
  SetProject(copy);
  SetProjectActive();
  SetNameInDatabase(newName, newName);
  CommandProjectSave();
  CommandProjectStop();
  CommandProjectClose();
}

void TProjectMarloAgent::TransformProject() {
  TProject* project = GetProject();
  try {
    if (!CommandTransformProject()) {
      project->Status = ProjectStatusTransformFailed;
      return;
    }
    SetProjectActive();
    SaveProject();
  } catch (const ETransformProjectRequired&) {
    project->Status = ProjectStatusTransformRequired;
    throw ETransformProjectRequired("Transform required", project->TagName->GetAsString());
  }
}

void TProjectMarloAgent::DeleteProject() {
  try {
    CommandProjectStop();
    try {
      CommandProjectClose();
    } catch (const std::exception&) {
      LogCaughtException("Closing project " + GetProject()->TagName->GetAsString() + " before deleting it");
    }
  } catch (const std::exception&) {
    LogCaughtException("Stopping project " + GetProject()->TagName->GetAsString() + " before deleting it");
  }
  CommandProjectDelete();
}

void TProjectMarloAgent::LoadNetworks() {
  SetProjectActive();
  LoadXMLStream();
}

void TProjectMarloAgent::LoadXMLStream() {
  TProject* project = GetProject();
  TmrcDBGetXML command(Marlo());
  command.Path = "//" + ProjectIdentifier() + "/Installation/Project";
  if (command.CommandExecute() == TMarloCommand::ceCompleted) {
    project->StreamInFromXMLString(PreprocessXML(command.XML));
    LeaveOutNetworksWithoutIdentifier(*project);
    // The change notice asks every network for its state, which makes each
    // network from what was read: made here one at a time, with the
    // window's events between them, a large project's networks are not made
    // in one step.
    for (int i = 0; i < project->Networks->GetCount(); ++i) {
      TLongAction::PumpIfDue();
      project->Networks->GetItem(i);
    }
  }
  project->Changed();
  // Also when the server gave nothing: the project is not asked again.
  project->NetworksLoaded = true;
}

// ---------------------------------------------------------------------------
// Project XML

void TProjectMarloAgent::PreprocessXML(TProject*, const std::string& Text, std::string& OutText) {
  OutText = PreprocessXML(Text);
}

std::string TProjectMarloAgent::PreprocessXML(const std::string& Text) {
  // A whole project is tens of MB: the text between tags goes over in runs,
  // and the window's events are processed now and then (inside the long
  // action that reads the project).
  constexpr size_t PumpBytes = 256 * 1024;
  std::string out;
  // Wrapping members adds at most about twice the text (an empty program
  // block); reserved storage costs nothing until written, and a copy of the
  // output grown past its storage would be one long step.
  out.reserve(Text.size() * 3 + 64);
  const std::string_view text(Text);
  // Byte 255 stands for a blank in every piece written (the tags' own too).
  const auto write = [&out](std::string_view Piece) {
    const size_t from = out.size();
    out += Piece;
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\xFF', ' ');
  };
  size_t pumpAt = PumpBytes;
  for (size_t at = 0; at < text.size();) {
    if (at >= pumpAt) {
      TLongAction::PumpIfDue();
      pumpAt = at + PumpBytes;
    }
    const size_t open = std::min(text.find('<', at), text.size());
    write(text.substr(at, open - at));
    // A tag cut off by the end of the text is lost.
    const size_t close = open < text.size() ? text.find('>', open + 1) : std::string_view::npos;
    if (close == std::string_view::npos) break;
    at = close + 1;
    const size_t before = out.size();
    const bool more = RewriteTag(text.substr(open, at - open), out);
    // "<Project>" starts the output again.
    const size_t from = std::min(before, out.size());
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\xFF', ' ');
    if (!more) break;
  }
  return out;
}
