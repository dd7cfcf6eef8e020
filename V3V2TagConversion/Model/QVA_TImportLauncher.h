// The run of an import or an export: the installation check, the list of
// projects that can move, the user's choice, the overwrite questions, the
// paused network-state maintenance and event port, the import or export of
// each chosen project and one message that sums up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"
#include "QVA_TStringList.h"

class TProjectManager;
class TMarloWorkSpace;
class TMarloCommunicator;
class TKelvoNetwork;

enum TImportExportMode { iemImport = 0, iemExport = 2 };

// The selection states the dialog ends in and the overwrite questions use.
enum : int32_t {
  ssNotDecided = 0,
  ssGoOn = 1,
  ssStop = 2,
  ssYes = 6,
  ssNo = 7,
  ssNoToAll = 9,
  ssYesToAll = 10
};

inline constexpr int32_t MsgImportNotInstalled = 3100;
inline constexpr int32_t MsgExportNotInstalled = 3101;
inline constexpr int32_t MsgImported = 3102;
inline constexpr int32_t MsgExported = 3103;
inline constexpr int32_t MsgImportExportErrors = 3104;
inline constexpr int32_t MsgImportExportWarnings = 3105;
inline constexpr int32_t MsgProjectExists = 3156;
inline constexpr int32_t MsgProjectExistsOfMany = 3157;
inline constexpr int32_t MsgUnsupportedTypesOfProject = 3160;
inline constexpr int32_t MsgUnsupportedTypesOfProjects = 3161;
inline constexpr int32_t MsgProjectNeedsUpgrade = 11780;
inline constexpr int32_t MsgProjectsNeedUpgrade = 11781;

// What the selection dialog is given and answers.
struct TImportSelectionRequest {
  TImportExportMode Mode = iemImport;
  TStringList AvailableNames;
  TStringList ChosenNames;
  TProjectManager* Projects = nullptr;
  int32_t SelectionState = ssNotDecided;
};
// Runs the dialog modally; true on OK. The screens fill it in.
using TImportSelectionRunner = std::function<bool(TImportSelectionRequest&)>;
TImportSelectionRunner& ImportSelectionRunner();

class TImportLauncher : public TObject {
  QVA_CLASS(TImportLauncher, TObject)
public:
  TImportExportMode Mode = iemImport;
  TProjectManager* Projects = nullptr;
  TStringList Errors, Warnings;
  std::vector<TKelvoNetwork*> PausedNetworks;
  TMarloWorkSpace* WorkSpace = nullptr;
  TMarloCommunicator* Marlo = nullptr;
  // Selects a project's node in the explorer (import only; may be empty).
  std::function<void(const std::string& ProjectName)> SelectProjectNode;

  bool Execute();
  void PauseMaintainingNetworkState();
  void ResumeMaintainingNetworkState();

private:
  bool ProjectExists(const std::string& Name) const;
  bool RunLoop(const TStringList& Chosen, int32_t State, bool Result);
};

// The names of the version-2 projects, ";" between them; an error text
// when the tag library cannot be used.
void LoadProjectsList(std::string& List, std::string& ErrorText);

// The checks the selection dialog runs before an export (model work: they
// load the chosen projects' networks).
bool CheckSupportedV2UnitTypes(TProjectManager* Projects, const TStringList& Chosen);
bool CheckAllProjectsUpgraded(TProjectManager* Projects, const TStringList& Chosen);
int32_t CheckProjectsExist(const TStringList& Chosen);

// Entered from the installation node. Import: true when the run went
// through (the projects tree is refreshed).
bool ImportProjects(TProjectManager* Projects, TMarloWorkSpace* WorkSpace,
                    std::function<void(const std::string&)> SelectProjectNode);
void ExportProjects(TProjectManager* Projects, TMarloWorkSpace* WorkSpace);

// The numbered messages the launcher owns; may run more than once.
void RegisterImportLauncherMessages();
