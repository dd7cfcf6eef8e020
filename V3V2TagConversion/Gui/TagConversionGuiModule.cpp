/*
 * Connects the version-2 import and export to the hooks through which the rest of the program
 * calls them. RegisterTagConversionGui assigns three functions: one runs the selection dialog, one
 * imports and one exports. The import also gets a callback that selects a project's node in the
 * explorer tree.
 */
#include "TagConversionGuiModule.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "QVA_ImportExportSeams.h"
#include "QVA_SysUtils.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TImportLauncher.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TNodeManager.h"
#include "QVA_TddImportSelection.h"

namespace {

// Null comes back both for a missing installation and for a work space of another type.
TMarloWorkSpace* WorkSpaceOf(TKelvoInstallation* Installation) {
  return Installation ? dynamic_cast<TMarloWorkSpace*>(Installation->GetWorkSpace()) : nullptr;
}

// Selects the node of the project of that name under the installation's node.
void SelectProjectNode(TExplorerManager* Explorer, TKelvoInstallation* Installation, const std::string& Name) {
  if (!Explorer || !Installation) return;
  TProject* project = Installation->Projects->ItemByTagName(Name);
  // The tree is reached through the current node, so without one nothing gets selected.
  QTreeWidget* tree = Explorer->CurrentNode ? Explorer->CurrentNode->treeWidget() : nullptr;
  if (!project || !tree) return;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    TNodeManager* manager = Explorer->NodeManagerOf(*it);
    // Nodes are matched by the project object itself, not by their text, and the first match ends
    // the walk.
    if (manager && manager->GetExplorerObject() == project) {
      Explorer->SelectNode(*it);
      return;
    }
  }
}

}  // namespace

void RegisterTagConversionGui() {
  // The hooks are assigned, not added to, so a repeated call just sets them again.
  ImportSelectionRunner() = [](TImportSelectionRequest& Request) { return TddImportSelection::Run(Request); };
  ImportExportSeams().ImportProjects = [](TKelvoInstallation* Installation, TExplorerManager* Explorer) {
    if (!Installation) return false;
    return ImportProjects(Installation->Projects, WorkSpaceOf(Installation), [=](const std::string& Name) {
      SelectProjectNode(Explorer, Installation, Name);
    });
  };
  ImportExportSeams().ExportProjects = [](TKelvoInstallation* Installation) {
    if (Installation) ExportProjects(Installation->Projects, WorkSpaceOf(Installation));
  };
}
