// What the program's modules register at start-up before its main window
// is made, with preferences and remembered answers kept under the
// program's registry key (the test's own registry folders).
#pragma once

#include "QVA_Dialogs.h"
#include "QVA_Preferences.h"
#include "QVA_Registry.h"
#include "QVA_TKelvoInstallationMarloAgent.h"
#include "QVA_TMarloSites.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TProjectMarloAgent.h"
#include "QVA_TSkerryErrors.h"
#include "QVA_TfrmSkerryMain.h"

inline void RegisterMainProgramModules() {
  RegisterSkerryErrors();
  RegisterSkerryMainErrors();
  RegisterExplorerNodeManagers();
  RegisterMarloSiteErrors();
  RegisterInstallationAgent();
  RegisterProjectAgent();
  PreferenceManager().RegistryKey = KelvoRegistryRoot;
  ErrorManager().RegistryKey = KelvoRegistryRoot;
}
