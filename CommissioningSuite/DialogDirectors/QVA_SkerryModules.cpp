#include "QVA_SkerryModules.h"

#include "QVA_MarloEventHandlers.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TKelvoNetworkSynchroniserMarloAgent.h"
#include "QVA_TMarloSites.h"
#include "QVA_TKelvoNetworkGUIAgent.h"
#include "QVA_TNodeManager.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TProjectBackup.h"
#include "QVA_TSkerryErrors.h"
#include "QVA_TSkerryGraphics.h"
#include "QVA_TSkerryRenderers.h"
#include "QVA_TddLanguageTagQMXExplorer.h"
#include "QVA_TddPhysicalUnitsDisplay.h"
#include "QVA_TddSkerry.h"
#include "QVA_TddTopologyMap.h"
#include "QVA_TfrmAddNetwork.h"
#include "QVA_TfrmConfirmProject.h"
#include "QVA_TfrmConvertUnits.h"
#include "QVA_TfrmDiscoverProject.h"
#include "QVA_TfrmGetNewAddress.h"
#include "QVA_TfrmIdentifyUnit.h"
#include "QVA_TfrmOpenNetworks.h"
#include "QVA_TfrmPingUnits.h"
#include "QVA_TfrmSerialReaddress.h"
#include "QVA_TfrmUnitsTransfer.h"
#include "QVA_TfrmUnravel.h"
#include "QVA_TfrmVolts.h"
#include "QVA_TfrmProject.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_TfrmSkerryPreferences.h"
#include "QVA_TnmInstallation.h"
#include "QVA_TnmNetwork.h"
#include "QVA_TnmProject.h"
#include "TQtLongActionDisplay.h"

void RegisterSkerryModules() {
  RegisterSkerryErrors();
  RegisterSkerryMainErrors();
  // Long actions show their progress and keep the windows alive.
  RegisterLongActionDisplay();
  SkerryPreferences();
  RegisterSkerryPreferencesErrors();
  // Server lines reach the model through these receivers; the preferences
  // they read are registered just above.
  RegisterMarloLineReceivers();
  RegisterKelvoNetworkSynchroniserMarloAgent();
  RegisterSkerryGraphics();
  RegisterSkerryMainDirector();
  RegisterExplorerNodeManagers();
  RegisterSkerryRenderers();
  RegisterUnitDialogModule();
  RegisterMarloSiteErrors();
  // The messages of the explorer's nodes and of the dialogs they open.
  RegisterNodeManagerErrors();
  RegisterInstallationNodeErrors();
  RegisterProjectNodeErrors();
  RegisterNetworkNodeErrors();
  RegisterProjectBackupErrors();
  RegisterProjectDialogErrors();
  RegisterNetworkDialogErrors();
  RegisterOpenNetworksErrors();
  RegisterDiscoverProjectErrors();
  RegisterUnravelErrors();
  RegisterPingUnitsErrors();
  RegisterTopologyMapErrors();
  // The units node adds units through the network's agent.
  RegisterNetworkGUIAgentSeams();
  // The units list asks a unit's new address through its dialog.
  RegisterGetNewAddressSeam();
  RegisterIdentifyUnitErrors();
  // The units list transfers all units through its dialog.
  RegisterUnitsTransfer();
  // The units node shows the units on the bus under its list, which opens
  // these dialogs on the network.
  RegisterPhysicalUnitsDisplay();
  RegisterSerialReaddress();
  RegisterVoltagesDialog();
  RegisterConfirmProjectDialog();
  // The units node converts database units to the types on the bus.
  RegisterConvertUnitsDialog();
  // The group, level and network nodes open their labels in these.
  RegisterLabelExplorers();
}
