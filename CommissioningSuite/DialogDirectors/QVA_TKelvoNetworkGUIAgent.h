// The user-interface side of a project's networks: adding a network and
// changing a network's name and interface with the network dialog, and the
// bridge units a bridged network is reached through. Made for one operation
// and freed after it.
#pragma once

#include <string>
#include <vector>

#include "QVA_TBaseObject.h"
#include "QVA_TStringList.h"

class TKELVOUnit;
class TKelvoNetwork;
class TProject;
class TfrmAddNetwork;

class TKelvoNetworkGUIAgent : public TObject {
  QVA_CLASS(TKelvoNetworkGUIAgent, TObject)
public:
  TKelvoNetworkGUIAgent();
  ~TKelvoNetworkGUIAgent() override;

  void SetNetwork(TKelvoNetwork* Value) { Network = Value; }

  // The new network, or nil when the user cancelled. A project without a
  // free network number raises.
  TKelvoNetwork* AddNetwork(TProject* Project);
  // Changes the network's name and interface, then has the server reload
  // the project.
  void EditNetwork(TKelvoNetwork* ANetwork);

  // Every bridge unit of every network of the project.
  void LoadAvailableBridges(TProject* Project);
  // "Wireless" or "Wired": the family a catalogue number is looked up in.
  static void GetUnitFamilyFromNetwork(TKelvoNetwork* ANetwork, std::string& Family);

  TKelvoNetwork* Network = nullptr;         // not owned
  std::vector<TKELVOUnit*> AvailableBridges;  // the units are not owned

private:
  // The server's port names; none when it could not tell.
  TStringList LoadComports(TProject* Project);
  // The bridge the dialog asked for, from the network it passes through to
  // Bridged; nothing when the chosen type is not in the catalogue.
  void AddBridgeFromDialog(TfrmAddNetwork* Form, TProject* Project, TKelvoNetwork* Bridged, bool ByFamily);
  // Name, interface type, address and telephone properties from the dialog.
  static void ApplyDialogResults(TfrmAddNetwork* Form, TKelvoNetwork* ANetwork);
};
