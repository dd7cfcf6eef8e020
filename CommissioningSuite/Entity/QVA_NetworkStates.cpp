/*
 * Reloads the load status of each network in projects whose networks are loaded, after refreshing
 * the list of projects with open networks, and announces every network before its project.
 */
#include "QVA_NetworkStates.h"

#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"

void RefreshNetworkStates(TKelvoInstallation* Installation) {
  Installation->LoadListOfProjectsWithOpenNetworks();
  for (int i = 0; i < Installation->Projects->GetCount(); ++i) {
    TProject* project = Installation->Projects->GetItem(i);
    if (!project->NetworksLoaded) continue;
    for (int j = 0; j < project->Networks->GetCount(); ++j) {
      TKelvoNetwork* network = project->Networks->GetItem(j);
      network->StorageLoad({"LoadStatus"});
      network->Changed();
    }
    project->Changed();
  }
}
