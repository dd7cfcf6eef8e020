/*
 * Fills the installation model from the server: its projects, the projects with a running network,
 * and the host details kept in the system project. AgentLoad turns verbs into calls, and the
 * methods send a command and copy its reply into the TKelvoInstallation behind AgentObject. Open
 * networks are matched by name against the projects already in the model, so LoadProjects has to
 * come first. Names the model or the command language cannot take are left out and recorded in
 * SkippedProjects.
 */
#include "QVA_TKelvoInstallationMarloAgent.h"

#include "Commands/DatabaseCommands.h"
#include "Commands/MarloNetworkCommands.h"
#include "Commands/MarloProjectCommands.h"
#include "Commands/ProgrammingSessionCommands.h"
#include "QVA_Log.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TStringList.h"

namespace {

constexpr uint32_t ProjectDirTimeOut = 2000;
constexpr uint32_t MarkTimeOut = 20000;

const bool InstallationAgentRegistered = (RegisterInstallationAgent(), true);

// The value after Key in a listing line, up to the next blank or "=".
std::string ListValue(const std::string& Line, const std::string& Key) {
  // With Key "project=" the line "project=HOME interfaceState=running" gives "HOME". A missing key
  // gives an empty string, and a value at the end of the line is taken whole.
  const size_t at = Line.find(Key);
  if (at == std::string::npos) return {};
  const std::string rest = Line.substr(at + Key.size());
  return rest.substr(0, rest.find_first_of(" ="));
}

}  // namespace

void RegisterInstallationAgent() {
  static const bool registered = [] {
    TMarloAgentFactory& factory = MarloAgentFactory();
    factory.RegisterAgent(TKelvoInstallation::StaticClass(), TKelvoInstallationMarloAgent::StaticClass());
    factory.RegisterVerb("Projects");
    return true;
  }();
  (void)registered;
}

TKelvoInstallation* TKelvoInstallationMarloAgent::GetKelvoInstallation() {
  auto* installation = dynamic_cast<TKelvoInstallation*>(AgentObject);
  if (!installation) throw EInvalidCast("Invalid class typecast");
  return installation;
}

void TKelvoInstallationMarloAgent::AgentLoad(const TVerbs& Verbs) {
  // The tests are independent, so one call can run several verbs, in this order whatever their
  // order in Verbs. Projects are loaded before the open networks are matched against them.
  if (IsInVerbs("Projects", Verbs)) LoadProjects();
  if (IsInVerbs("ProjectsWithOpenNetworks", Verbs)) LoadProjectsWithOpenNetworks();
  if (IsInVerbs("InstallationLoadHostAttributes", Verbs)) LoadHostAttributes();
  if (IsInVerbs("TestTimeOut", Verbs)) TestTimeOut();
  if (IsInVerbs("ServerVersion", Verbs)) QVAAssert(false, "Agent request for ServerVersion no longer supported");
}

bool TKelvoInstallationMarloAgent::CommandProjectDir(TStringList& Projects) {
  TKelvoInstallation* installation = GetKelvoInstallation();
  // The destructor calls Changed on return and on exception alike, so a failed command is
  // announced too.
  struct TNotify {
    TKelvoInstallation* Installation;
    ~TNotify() { Installation->Changed(); }
  } notify{installation};
  TmrcProjectDir command(Marlo());
  command.SetTimeOut(ProjectDirTimeOut);
  if (command.CommandExecute() != TMarloCommand::ceCompleted) return false;
  // Projects is touched only after the command completed, which keeps the caller's list intact on
  // failure.
  Projects.Clear();
  Projects.AddStrings(command.Projects);
  return true;
}

namespace {
// Why a name from the server's project list cannot stand for a project, as
// the end of a sentence; empty when it can.
std::string WhyProjectNameCannotBeHeld(const std::string& Name, const TStringAttribute& TagName) {
  if (Name.empty()) return "it has no name.";
  // The limit counts characters, not bytes, and a MaxLength of 0 or less means no limit.
  if (TagName.MaxLength > 0 && int64_t(Utf8Length(Name)) > TagName.MaxLength)
    return "its name is longer than the " + std::to_string(TagName.MaxLength) + " characters a project name can have.";
  try {
    // Called only for its exception; the text it builds is not used.
    CommandArgument("project name", Name);
  } catch (const EMarloCommandInvalidText&) {
    return "its name holds characters that cannot be sent to the server in a command.";
  }
  return {};
}
}  // namespace

bool TKelvoInstallationMarloAgent::LoadProjects() {
  TStringList names;
  // The names are fetched into a local list first, so a failed command leaves the installation's
  // projects in place.
  if (!CommandProjectDir(names)) return false;
  TKelvoInstallation* installation = GetKelvoInstallation();
  installation->Projects->Clear();
  installation->SkippedProjects.clear();
  for (int i = 0; i < names.Count(); ++i) {
    const std::string& name = names[i];
    // One record the model cannot hold must not cost the others.
    TProject* project = installation->Projects->Add();
    // The project is added before the name is tested because the length limit comes from its own
    // TagName attribute.
    std::string reason = WhyProjectNameCannotBeHeld(name, *project->TagName);
    if (reason.empty()) {
      try {
        project->Address->SetAsString(name);
        project->TagName->SetAsString(name);
      } catch (const Exception& e) {
        reason = "the program cannot hold it (" + e.Message + ").";
      }
    }
    if (!reason.empty()) {
      // The rejected project is the one just added, hence the last, so removing it does not shift
      // the accepted ones.
      installation->Projects->Delete(installation->Projects->GetCount() - 1);
      const std::string message = "The project \"" + name + "\" of the server's list is not shown: " + reason;
      installation->SkippedProjects.push_back(message);
      TZippedLog& log = LogManager().GetLog();
      if (log.GetActive()) log.Add(message);
    }
  }
  installation->Changed();
  installation->ProjectsLoaded = true;
  return true;
}

bool TKelvoInstallationMarloAgent::CommandNetListAll() {
  TmrcNetListAll command(Marlo());
  if (command.CommandExecute() != TMarloCommand::ceCompleted) return false;
  TKelvoInstallation* installation = GetKelvoInstallation();
  installation->ProjectsWithOpenNetworks->Clear();
  // A completed command without a list means that no network is open, which is a success with an
  // empty result.
  if (!command.Networks) return true;
  for (int i = 0; i < command.Networks->Count(); ++i) {
    const std::string& line = (*command.Networks)[i];
    if (ListValue(line, "interfaceState=") != "running") continue;
    TProject* project = installation->Projects->ItemByTagName(ListValue(line, "project="));
    // A project with several running networks is appended once, and a name not found among the
    // loaded projects is passed over.
    if (project && installation->ProjectsWithOpenNetworks->IndexOf(project) < 0)
      installation->ProjectsWithOpenNetworks->Append(project);
  }
  return true;
}

void TKelvoInstallationMarloAgent::LoadHostAttributes() {
  TKelvoInstallation* installation = GetKelvoInstallation();
  TProject* system = installation->SystemProject();
  if (!system) return;
  system->StorageLoad({"ProjectStart", "SetActive"});
  TmrcDBGetXML command(Marlo());
  command.Path = "//system/Installation/InstallationDetail";
  command.CommandExecute();
  const std::string& reply = command.XML;
  static const std::string closing = "</InstallationDetail>";
  // Cuts the reply from its first "<I" to the end of the closing tag, so text around the element
  // never reaches the XML loader. The search for the closing tag begins at start; if either is
  // missing, end stays npos and the method throws.
  const size_t start = reply.find("<I");
  const size_t end = start == std::string::npos ? std::string::npos : reply.find(closing, start);
  if (end == std::string::npos) throw EMarloAgent("The server sent no installation details");
  const std::string detail = Trim(reply.substr(start, end + closing.size() - start));
  if (TInstallationDetail* target = installation->GetInstallationDetail()) target->LoadFromXMLString(detail);
}

void TKelvoInstallationMarloAgent::TestTimeOut() {
  TmrcMark command(Marlo());
  command.SetTimeOut(MarkTimeOut);
  command.CommandExecute();
}
