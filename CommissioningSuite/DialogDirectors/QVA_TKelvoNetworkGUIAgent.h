// The user-interface side of a project's networks: adding a network and
// changing a network's name and interface with the network dialog, the
// bridge units a bridged network is reached through, adding units and
// applications to a network and choosing its label languages. Made for one
// operation and freed after it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"
#include "QVA_TStringList.h"
#include "QVA_TUnitData.h"

class QWidget;
class TCustomFlashObject;
class TKELVOApplication;
class TKELVOUnit;
class TLanguageTypeReferenceCollection;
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

  // Asks a unit type and a count and creates the units on Network, each
  // appended to List (for a bridge its near-side unit); true when the last
  // one asked for was created. A unit of the wrong kind for a network that
  // has units raises EAddingWiredUnitToWirelessNetwork or
  // EAddingWirelessUnitToWiredNetwork before anything is created.
  bool AddUnits(std::vector<TKELVOUnit*>& List);
  // The identity of unit Index of Count; nil when the user cancelled.
  std::unique_ptr<TUnitData> GetNextUnitData(const std::string& UnitCode, int Index, int Count);
  // True when the user confirmed; the collection then holds the choice.
  bool EditNetworkLanguageTypes(TLanguageTypeReferenceCollection* LanguageTypes);
  void EditNetworkQMXTags(TKelvoNetwork* ANetwork);
  // The new application, saved; nil when the user cancelled.
  TKELVOApplication* AddApplication(TKelvoNetwork* ANetwork);

  static void HandleMaxError(QWidget* Sender);
  static void HandleMinError(QWidget* Sender);
  static void HandleCanUnselectItem(QWidget* Sender, TCustomFlashObject* Item, bool& Allow);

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

// Puts the network agent's add-units step where the units node reaches it.
void RegisterNetworkGUIAgentSeams();
