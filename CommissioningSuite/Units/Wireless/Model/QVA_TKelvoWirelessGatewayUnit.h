// The wireless gateway: a wireless unit that, like a bridge, sits at the
// unit address that is the number of the network it reaches. It passes two
// applications, may send to the adjacent wired network and along a route of
// networks to one remote network, keeps a status monitor application and
// lists the networks reachable beyond the reached one. The agent carries it
// to and from the gateway's server parameters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "QVA_ParametersAsRead.h"
#include "QVA_TKelvoWirelessUnit.h"
#include "QVA_TcdBridgeForwardingRoute.h"
#include "QVA_TKelvoWirelessUnitMarloAgent.h"

class TKELVOApplication;
class TKELVOReferenceApplicationManager;
class TKelvoNetwork;
class TKelvoNetworksReferenceCollection;
class TBooleanMarloAttribute;

class TKelvoWirelessGatewayUnit : public TKelvoWirelessUnit {
  QVA_CLASS(TKelvoWirelessGatewayUnit, TKelvoWirelessUnit)
public:
  static constexpr int RouteEntryCount = 7;

  explicit TKelvoWirelessGatewayUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoWirelessGatewayUnit() override;

  std::string DisplayPrimaryApplication() override;
  std::string DisplaySecondaryApplication() override;
  // Whether the model can follow the wired network's timing; the dialog
  // offers the choice only then.
  virtual bool GetSynchroniseToWiredEnabled() { return true; }

  // The application choices, then the remote networks.
  void Init();
  void LoadApplications();
  void RefreshApplicationLists() { LoadApplications(); }
  void LoadRemoteNetworks();

  TKELVOApplication* GetApplication1();
  void SetApplication1(TKELVOApplication* Value);
  TKELVOApplication* GetApplication2();
  void SetApplication2(TKELVOApplication* Value);
  bool GetAdjacentNetwork();
  void SetAdjacentNetwork(bool Value);
  bool GetSynchroniseToWired();
  void SetSynchroniseToWired(bool Value);
  bool GetRemoteNetwork();
  void SetRemoteNetwork(bool Value);
  // Route entries 0-6: a network number, -1 unused, 0 not filled by a route search.
  int32_t GetBridgeAddress(int Index);
  void SetBridgeAddress(int Index, int32_t Value);
  TKelvoNetwork* GetDestinationNetwork();
  // None clears the route.
  void SetDestinationNetwork(TKelvoNetwork* Value);
  TKELVOApplication* GetStatusMonitorApplication();
  void SetStatusMonitorApplication(TKELVOApplication* Value);
  // The route to the destination network, found anew.
  void ChangeBridgeAddress();
  void ClearBridgeAddress();
  // The network numbered by the gateway's unit address, or nil.
  TKelvoNetwork* GetReachedNetwork();

  // The application 255 as each list names it; never stored.
  TKELVOApplication* GetAllApplications() { return FAllApplications; }
  TKELVOApplication* GetNoApplication() { return FNoApplication; }

  TKelvoNetworksReferenceCollection* RemoteNetworks;
  TKELVOReferenceApplicationManager* Applications1;
  TKELVOReferenceApplicationManager* Applications2;
  TObjectReferenceAttribute* Application1;
  TObjectReferenceAttribute* Application2;
  TBooleanAttribute* AdjacentNetwork;
  TBooleanAttribute* SynchroniseToWired;
  TBooleanAttribute* RemoteNetwork;
  std::array<TIntegerAttribute*, RouteEntryCount> BridgeAddress{};
  TObjectReferenceAttribute* DestinationNetwork;
  // The route the unit holds when it leads to no network of the project.
  TRouteNotInProject RouteNotInProject;
  TObjectReferenceAttribute* StatusMonitorApplication;
  // The gateway's parameters as last read, for its agent.
  TParametersAsRead ParametersAsRead;

private:
  void FillApplicationList(TKELVOReferenceApplicationManager* List, TKELVOApplication* Special);

  TKELVOApplication* FAllApplications = nullptr;
  TKELVOApplication* FNoApplication = nullptr;
};

// Firmware up to 1.1.0: no synchronising to the wired network.
class TKelvoWGUnitNoSynchroniseToWired : public TKelvoWirelessGatewayUnit {
  QVA_CLASS(TKelvoWGUnitNoSynchroniseToWired, TKelvoWirelessGatewayUnit)
public:
  using TKelvoWirelessGatewayUnit::TKelvoWirelessGatewayUnit;
  bool GetSynchroniseToWiredEnabled() override { return false; }
};

// Firmware 1.2.0 to 1.4.91: no repeated transmissions either.
class TKelvoWGUnitNoRepeatSALTransmission : public TKelvoWGUnitNoSynchroniseToWired {
  QVA_CLASS(TKelvoWGUnitNoRepeatSALTransmission, TKelvoWGUnitNoSynchroniseToWired)
public:
  using TKelvoWGUnitNoSynchroniseToWired::TKelvoWGUnitNoSynchroniseToWired;
  bool GetRepeatSALTransmissionEnabled() override { return false; }
};

class TKelvoWirelessGatewayMarloAgent : public TKelvoWirelessUnitMarloAgent {
  QVA_CLASS(TKelvoWirelessGatewayMarloAgent, TKelvoWirelessUnitMarloAgent)
public:
  TKelvoWirelessGatewayMarloAgent();

  TKelvoWirelessGatewayUnit* GetKelvoUnit();
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;
  // Exactly two numbers, 255 for a missing one.
  void FormatMarloApplication() override;
  // The choices in the unit's lists for the two numbers of "Application";
  // one the network lacks is made under its standard name.
  TKELVOApplication* GetApplication1();
  TKELVOApplication* GetApplication2();
  // The depth-and-count byte of a route whose first unused entry is at Depth (0: none).
  static int32_t GetDepthAndCountByte(int32_t Depth) { return Depth + 8 * Depth; }

  TBooleanMarloAttribute* ApplicationConnectEnabled;
  TBooleanMarloAttribute* SynchroniseToWired;
  TBooleanMarloAttribute* ForwardingMode;
  TMarloAttribute* ForwardingRoute;
  TMarloAttribute* StatusMonitorApplication;

protected:
  void CheckServerValues() override;

private:
  TKELVOApplication* ApplicationChoice(int Index);
  // The parameters the model writes, and the model's values put into the
  // gateway's own ones.
  std::vector<TQVAAttribute*> ModelParameters();
  void WriteGatewayParameters();
};

// The gateway's firmware classes by range and their agent; later calls do nothing.
void RegisterWirelessGatewayModel();
