// The user-interface side of adding a bridge or wireless gateway: two units,
// the near-side one on the network the bridge is reached through and the
// far-side one on the network it leads to, each at the other network's
// number. Their serial numbers and tags are asked first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "QVA_TBaseObject.h"
#include "QVA_TUnitData.h"

class QObject;
class TKELVOUnit;
class TKelvoNetwork;
class TProject;
class TfrmGetBridgeSerial;

class TKelvoBridgeGUIAgent : public TObject {
  QVA_CLASS(TKelvoBridgeGUIAgent, TObject)
public:
  TKelvoBridgeGUIAgent();
  ~TKelvoBridgeGUIAgent() override;

  // The near-side and far-side codes of the pair the given code belongs to,
  // and whether it is a wireless gateway; false for a code of no pair.
  static bool BridgeCodes(const std::string& UnitCode, std::string& NearCode, std::string& FarCode,
                          bool& WirelessGateway);

  // Set Project, NearNetwork and, when known, FarNetwork first. A nil
  // NearUnit is made here. FarUnit stays nil when the user cancels; a near
  // unit made here is then freed and NearUnit is nil again.
  void AddBridgeUnit(const std::string& UnitCode, const std::string& FirmwareVersion, TKELVOUnit*& FarUnit,
                     TKELVOUnit*& NearUnit, const std::string& CatalogNumber);
  bool GetBridgeUnitData(TUnitData& NearData, TUnitData& FarData);
  TKelvoNetwork* FindNetworkByTagName(const std::string& Name);
  void OnBridgeFarNetworkChange(QObject* Sender);
  void OnFarSideAddressChange(QObject* Sender);
  void HandleValidate(QObject* Sender, bool& Valid);

  TProject* Project = nullptr;            // not owned
  TKelvoNetwork* NearNetwork = nullptr;   // not owned
  TKelvoNetwork* FarNetwork = nullptr;    // not owned
  std::unique_ptr<TfrmGetBridgeSerial> Form;
  bool FirstFarNetworkChange = true;
  bool IsWirelessGateway = false;

private:
  // The far network already has a unit where the far-side unit would go.
  bool FarSideTaken();
  // The existing near-side unit being paired: it stands at its own address.
  TKELVOUnit* FPairedNearUnit = nullptr;
};

// A unit new to the project database: its state "New", a tag it can be
// found by ("NEWUNIT" for none), its place among the network's units and
// its record on the server.
void CreateNewUnitInDatabase(TKELVOUnit* Unit, TKelvoNetwork* Network);
// The serial number, tag and address the dialogs asked for.
void PlaceNewUnit(TKELVOUnit* Unit, const TUnitData& Data);
