// Where the installation node's "Import Projects..." and "Export
// Projects..." reach the version-2 exchange, which the shell does not
// include: the exchange's screen registration fills these in. Empty, the
// node says the commands are not available.
#pragma once

#include <functional>

class TKelvoInstallation;
class TExplorerManager;

struct TImportExportSeams {
  // True when projects were imported: the node then refreshes its projects.
  std::function<bool(TKelvoInstallation* Installation, TExplorerManager* Explorer)> ImportProjects;
  std::function<void(TKelvoInstallation* Installation)> ExportProjects;
};

TImportExportSeams& ImportExportSeams();
