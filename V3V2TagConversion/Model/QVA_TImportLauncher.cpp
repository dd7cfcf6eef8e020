/*
 * Takes an import or export from the user's request to the closing message. Launch checks that
 * version 2 is installed, fills a TImportLauncher and calls Execute, which collects the names on
 * offer, runs the selection dialog, pauses network maintenance and hands the chosen names to
 * RunLoop. RunLoop settles the overwrite question for each name, moves the projects one by one and
 * gathers Errors and Warnings, from which Launch shows one message. The checks the dialog itself
 * calls are here too, and the selection state they return is carried on into RunLoop.
 */
#include "QVA_TImportLauncher.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Commands/MarloProjectCommands.h"
#include "MarloCommunicator.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_DialogService.h"
#include "QVA_Dialogs.h"
#include "QVA_ImportCommon.h"
#include "QVA_LongAction.h"
#include "QVA_MainThread.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TExportProject.h"
#include "QVA_TImportProject.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TagDLLWrapper.h"

// Empty until a runner is assigned through the returned reference; Execute gives false while it is
// empty.
TImportSelectionRunner& ImportSelectionRunner() {
  static TImportSelectionRunner runner;
  return runner;
}

void RegisterImportLauncherMessages() {
  struct TEntry {
    int32_t Number;
    TMsgDlgType Kind;
    const char* Text;
  };
  static const TEntry entries[] = {
      {MsgImportNotInstalled, mtError,
       "Projects cannot be imported as Kelvo Commissioning Suite version 2 was not found."},
      {MsgExportNotInstalled, mtError,
       "Projects cannot be exported as Kelvo Commissioning Suite version 2 was not found."},
      {MsgImported, mtInformation, "Project(s) imported successfully"},
      {MsgExported, mtInformation, "Project(s) exported successfully"},
      {MsgImportExportErrors, mtError, "%1"},
      {MsgImportExportWarnings, mtWarning, "%1"},
      {3106, mtError, "Library %1 was not found or failed to load"},
      {3107, mtError, "Unable to find %1 procedure in %2"},
      {MsgProjectNeedsUpgrade, mtError, "Project %1 must be upgraded before it can be exported."},
      {MsgProjectsNeedUpgrade, mtError, "Projects %1 must be upgraded before they can be exported."},
  };
  // A number that is registered already keeps its text and kind, which is what makes a second call
  // harmless.
  for (const auto& e : entries)
    if (!ErrorManager().GetErrorByNumber(e.Number, false)) ErrorManager().RegisterError(e.Number, 0, e.Text, e.Kind);
}

// ---------------------------------------------------------------------------

void LoadProjectsList(std::string& List, std::string& ErrorText) {
  List.clear();
  CheckAndLoadTagDLL(ErrorText);
  if (!ErrorText.empty()) return;
  try {
    Alias_Initialise2(0);
    const int32_t count = Alias_GetProjectCount();
    for (int32_t i = 0; i < count; ++i) {
      std::string name;
      Alias_GetProjectByIndex(i, name);
      // The name is cut at its first NUL, then to 31 characters, and loses its spaces only after
      // that, so spaces count towards the 31: "My Home" is listed as "MyHome".
      name = name.substr(0, name.find('\0')).substr(0, 31);
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      // Past 3000 characters the list ends with the last name that fits.
      if (List.size() + name.size() + 1 > 3000) break;
      if (!List.empty()) List += ";";
      List += name;
    }
  } catch (const std::exception& e) {
    // The failure becomes text and not an exception, so the library is still unloaded below. Names
    // collected before the failure stay in List, and the caller has to look at ErrorText first.
    ErrorText = std::string(e.what()).substr(0, 256);
  }
  TagDLLWrapper().UnloadTagDLL();
}

namespace {

bool Chosen(const TStringList& Names, const std::string& Name) { return Names.IndexOf(Name) >= 0; }

// Loads the project's networks; false when the project must be transformed first.
bool LoadNetworks(TProject* Project) {
  // Only the need for a transformation turns into false; other load failures pass to the caller.
  try {
    Project->StorageLoad({"Networks"});
    return true;
  } catch (const ETransformProjectRequired&) {
    LogCaughtException("Loading project " + Project->TagName->GetAsString() + " before an export");
    return false;
  }
}

// Buttons count from 1. Any other value, such as the one for a closed dialog, ends in ssStop, so
// an unclear answer does not overwrite anything.
int32_t OverwriteStateFromAnswer(int Button) {
  switch (Button) {
    case 1: return ssYes;
    case 2: return ssYesToAll;
    case 3: return ssNo;
    case 4: return ssNoToAll;
    default: return ssStop;
  }
}

}  // namespace

// Compares the unit types of the chosen projects, ignoring case, with the types version 2 knows,
// and asks one question that lists the projects and types concerned. True means that nothing
// unknown was found or that the user picked the first button to go on.
bool CheckSupportedV2UnitTypes(TProjectManager* Projects, const TStringList& ChosenNames) {
  TStringList known;
  LoadV2UnitTypes(&known);
  for (int i = 0; i < known.Count(); ++i) known.Put(i, UpperCase(known[i]));
  TStringList projects, types;
  for (int p = 0; p < Projects->GetCount(); ++p) {
    TProject* project = Projects->GetItem(p);
    const std::string name = project->TagName->GetAsString();
    // A project that cannot be loaded before a transformation is passed over here;
    // CheckAllProjectsUpgraded is the check that reports it.
    if (!Chosen(ChosenNames, name) || !LoadNetworks(project)) continue;
    for (int n = 0; n < project->Networks->GetCount(); ++n) {
      TKelvoNetwork* network = project->Networks->GetItem(n);
      for (int u = 0; u < network->Units->GetCount(); ++u) {
        const std::string type = network->Units->GetItem(u)->GetUnitType();
        if (known.IndexOf(UpperCase(type)) >= 0) continue;
        // Both lists take a value once: two units of one unknown type in the same project give one
        // project name and one type name in the message.
        if (projects.IndexOf(name) < 0) projects.Add(name);
        if (types.IndexOf(type) < 0) types.Add(type);
      }
    }
  }
  if (types.Count() == 0) return true;
  const int32_t message = projects.Count() == 1 ? MsgUnsupportedTypesOfProject : MsgUnsupportedTypesOfProjects;
  return QVAError(message, {projects.CommaText(), types.CommaText()}) == 1;
}

// Tries to load every chosen project and names all those that need a transformation in one
// message, so the user sees the whole list at once. False tells the dialog not to go on.
bool CheckAllProjectsUpgraded(TProjectManager* Projects, const TStringList& ChosenNames) {
  TStringList old;
  for (int p = 0; p < Projects->GetCount(); ++p) {
    TProject* project = Projects->GetItem(p);
    if (Chosen(ChosenNames, project->TagName->GetAsString()) && !LoadNetworks(project))
      old.Add(project->TagName->GetAsString());
  }
  if (old.Count() == 0) return true;
  QVAError(old.Count() == 1 ? MsgProjectNeedsUpgrade : MsgProjectsNeedUpgrade, {old.CommaText()});
  return false;
}

namespace {

bool ExportFolderExists(const std::string& Name) {
  std::error_code ec;
  try {
    return std::filesystem::is_directory(TExportProject::ExportFolder(Name), ec);
  } catch (const Exception&) {
    // A name that cannot be a folder is refused by the export itself.
    LogCaughtException("Checking the version-2 folder of project " + Name);
    return false;
  }
}

}  // namespace

// Looks at the first chosen name only; RunLoop asks about the later ones when it reaches them. A
// single project gets a yes or no question, several get the one with the "all" answers, and ssGoOn
// means there was nothing to ask.
int32_t CheckProjectsExist(const TStringList& ChosenNames) {
  if (ChosenNames.Count() == 0 || !ExportFolderExists(ChosenNames[0])) return ssGoOn;
  if (ChosenNames.Count() == 1) return QVAError(MsgProjectExists, {ChosenNames[0]}) == 1 ? ssYes : ssNo;
  return OverwriteStateFromAnswer(QVAError(MsgProjectExistsOfMany, {ChosenNames[0]}));
}

// ---------------------------------------------------------------------------

bool TImportLauncher::ProjectExists(const std::string& Name) const {
  // For an export the question is whether the version-2 folder is there, for an import whether the
  // server's project list has the name.
  if (Mode == iemExport) return ExportFolderExists(Name);
  return Projects->ItemByTagName(Name) != nullptr;
}

void TImportLauncher::PauseMaintainingNetworkState() {
  for (int p = 0; p < Projects->GetCount(); ++p) {
    TProject* project = Projects->GetItem(p);
    for (int n = 0; n < project->Networks->GetCount(); ++n) {
      TKelvoNetwork* network = project->Networks->GetItem(n);
      // Networks that were not being maintained are left out of the list, so that resuming does
      // not switch them on.
      if (!network->MaintainState) continue;
      PausedNetworks.push_back(network);
      network->SetMaintainState(false);
    }
  }
  // The event port goes last here and comes back first in ResumeMaintainingNetworkState, so it is
  // connected whenever a network's maintenance is switched.
  if (Marlo) Marlo->DisconnectEventPortOnly();
}

void TImportLauncher::ResumeMaintainingNetworkState() {
  if (Marlo) Marlo->ConnectEventPortOnly();
  for (TKelvoNetwork* network : PausedNetworks) network->SetMaintainState(true);
  PausedNetworks.clear();
}

// State is the running overwrite answer. The two "all" answers hold for the rest of the run, while
// ssGoOn, ssYes and ssNo are asked again at the next existing project. Result starts as the
// dialog's answer and turns false at the first project with an error, but the loop still goes on
// to the remaining projects.
bool TImportLauncher::RunLoop(const TStringList& Chosen, int32_t State, bool Result) {
  const bool import = Mode == iemImport;
  // The window stays alive; Cancel stops between two projects, each project
  // being imported or exported whole once begun.
  TLongAction action(import ? "Import Projects" : "Export Projects");
  TStringList done;
  // A run ended early says where, and which projects went through and
  // which did not, beside the errors met before it.
  const auto stopped = [&](const char* Where, const std::string& Name) {
    std::string through, rest;
    for (int k = 0; k < Chosen.Count(); ++k) {
      // Names not in done count as not moved: those that failed, those skipped and those never
      // reached.
      std::string& list = done.IndexOf(Chosen[k]) >= 0 ? through : rest;
      list += (list.empty() ? "\"" : ", \"") + Chosen[k] + "\"";
    }
    const std::string text = Format("The %s was cancelled %s project \"%s\".", import ? "import" : "export", Where,
                                    Name.c_str()) +
                             (import ? " Imported: " : " Exported: ") + (through.empty() ? "none" : through) +
                             (import ? ". Not imported: " : ". Not exported: ") + (rest.empty() ? "none" : rest) + ".";
    (Result ? Warnings : Errors).Add(text);
  };
  for (int i = 0; i < Chosen.Count(); ++i) {
    const std::string& name = Chosen[i];
    if (action.Cancelled()) {
      stopped("before", name);
      break;
    }
    action.SetItem("Project " + name, i + 1, Chosen.Count());
    TLongAction::Step(import ? "Importing project(s), please wait..." : "Exporting project(s), please wait...");
    const bool exists = ProjectExists(name);
    // The export's dialog asked about its first name already.
    const bool asked = !import && i == 0;
    if (exists && !asked && (State == ssGoOn || State == ssYes || State == ssNo))
      State = OverwriteStateFromAnswer(QVAError(MsgProjectExistsOfMany, {name}));
    if (exists && import && SelectProjectNode && (State == ssGoOn || State == ssYes || State == ssYesToAll))
      SelectProjectNode(name);
    // Skipping is a warning and leaves Result as it is. A standing "no" does not touch projects
    // that do not exist yet: with A present and answered No, and B absent, A is skipped and B is
    // still moved, with overwrite false.
    if (exists && (State == ssNo || State == ssNoToAll)) {
      Warnings.Add(Format("Warning for project \"%s\": ", name.c_str()) + "Project exists - user chose not to overwrite.");
      continue;
    }
    // A cancel ends the run with the result it had: errors met before it
    // are still reported.
    if (State == ssStop) {
      stopped("at", name);
      break;
    }
    const bool overwrite = State == ssGoOn || State == ssYes || State == ssYesToAll;
    // Lives until the end of this pass, so it covers the whole import or export of one project;
    // Cancelled is asked again at the top of the next pass.
    TLongAction::TNoCancel whole;
    std::string errors, warnings;
    if (import) ImportProject(LowerCase(name), errors, warnings, WorkSpace, overwrite);
    else ExportProject(LowerCase(name), errors, WorkSpace, overwrite);
    if (!errors.empty()) {
      Errors.Add(Format(import ? "Error importing project \"%s\": " : "Error exporting project \"%s\": ", name.c_str()) +
                 errors);
      Result = false;
    } else {
      // The name is kept in the spelling of Chosen, not the lower-case one passed on, because
      // stopped looks it up by that spelling.
      done.Add(name);
    }
    if (!warnings.empty()) Warnings.Add(Format("Warning for project \"%s\": ", name.c_str()) + warnings);
  }
  return Result;
}

// Gives false without running when the version-2 list cannot be read, with the reason in Errors,
// or when no dialog runner is set. Otherwise the dialog's answer is the starting result.
bool TImportLauncher::Execute() {
  TImportSelectionRequest request;
  request.Mode = Mode;
  request.Projects = Projects;
  if (Mode == iemExport) {
    for (int i = 0; i < Projects->GetCount(); ++i) {
      const std::string name = Projects->GetItem(i)->TagName->GetAsString();
      // The project "system" is not offered in either direction, and a name found twice is offered
      // once.
      if (!SameText(name, "system") && request.AvailableNames.IndexOf(name) < 0) request.AvailableNames.Add(name);
    }
  } else {
    std::string list, error;
    LoadProjectsList(list, error);
    if (!error.empty()) {
      Errors.Add(error);
      return false;
    }
    TStringList names;
    StringDelimToStrings(list, names, ";");
    for (int i = 0; i < names.Count(); ++i)
      if (!names[i].empty() && !SameText(names[i], "system")) request.AvailableNames.Add(names[i]);
  }
  if (!ImportSelectionRunner()) return false;
  bool result = ImportSelectionRunner()(request);
  // No decision or a stop ends here, before any network is paused, so there is nothing to resume.
  if (request.SelectionState == ssNotDecided || request.SelectionState == ssStop) return result;

  TMainThread::Instance().ProcessMessages();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  PauseMaintainingNetworkState();
  // Resuming sits in a destructor so that it also happens when RunLoop throws. The exception of a
  // failed reconnection is caught inside, because one leaving a destructor would end the program.
  struct TFinally {
    TImportLauncher* Self;
    ~TFinally() {
      TMainThread::Instance().ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      try {
        Self->ResumeMaintainingNetworkState();
      } catch (const std::exception&) {
        ReportCaughtExceptionLater("Reconnecting the event port after an import or export");
      }
    }
  } resume{this};
  return RunLoop(request.ChosenNames, request.SelectionState, result);
}

// ---------------------------------------------------------------------------

namespace {

std::string Lines(const TStringList& List) {
  std::string text;
  for (int i = 0; i < List.Count(); ++i) text += List[i] + "\r\n";
  return text;
}

// Warnings take the place of the success message rather than joining it. A false result without
// errors, such as a dialog left without OK, shows nothing.
bool Launch(TImportExportMode Mode, TProjectManager* Projects, TMarloWorkSpace* WorkSpace,
            std::function<void(const std::string&)> SelectProjectNode) {
  if (!Kelvo2IniExists()) {
    QVAError(Mode == iemImport ? MsgImportNotInstalled : MsgExportNotInstalled);
    return false;
  }
  TImportLauncher launcher;
  launcher.Mode = Mode;
  launcher.Projects = Projects;
  launcher.WorkSpace = WorkSpace;
  // May be null when there is no workspace; pausing and resuming test for that before they touch
  // the event port.
  launcher.Marlo = WorkSpace ? WorkSpace->Communicator.get() : nullptr;
  launcher.SelectProjectNode = std::move(SelectProjectNode);
  const bool result = launcher.Execute();
  if (result) {
    if (launcher.Warnings.Count() > 0) QVAError(MsgImportExportWarnings, {Lines(launcher.Warnings)});
    else QVAError(Mode == iemImport ? MsgImported : MsgExported);
  } else if (launcher.Errors.Count() > 0) {
    QVAError(MsgImportExportErrors, {Lines(launcher.Errors)});
  }
  return result;
}

}  // namespace

bool ImportProjects(TProjectManager* Projects, TMarloWorkSpace* WorkSpace,
                    std::function<void(const std::string&)> SelectProjectNode) {
  return Launch(iemImport, Projects, WorkSpace, std::move(SelectProjectNode));
}

void ExportProjects(TProjectManager* Projects, TMarloWorkSpace* WorkSpace) {
  Launch(iemExport, Projects, WorkSpace, nullptr);
}
