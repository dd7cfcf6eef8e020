// A bridge joins two networks of a project: it sits on its own network at
// the unit address that is the number of the network on its far side (its
// adjacent network), passes up to two applications across, and may forward
// messages to the adjacent network and, through further bridges, to one
// remote network along a stored route. Wireless gateways are bridges too.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "QVA_TKELVOUnit.h"
#include "QVA_TcdBridgeForwardingRoute.h"

class TBooleanAttribute;
class TIntegerAttribute;
class TKELVOApplicationManager;
class TKelvoNetworksReferenceCollection;

class TBridge : public TKELVOUnit {
  QVA_CLASS(TBridge, TKELVOUnit)
public:
  static constexpr int BridgeAddressCount = 8;
  static constexpr int32_t UnusedBridgeAddress = 255;

  explicit TBridge(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TBridge() override;

  std::string DisplayPrimaryApplication() override;
  std::string DisplaySecondaryApplication() override;
  virtual bool GetBurdenPresent() { return false; }
  virtual bool GetClockGenPresent() { return false; }

  // Fresh application choices from the unit's network, then the remote networks.
  void Init();
  // Every network reachable beyond the adjacent network, depth first.
  void LoadRemoteNetworks();

  int32_t GetBridgeAddress(int Index);
  void SetBridgeAddress(int Index, int32_t Number);
  void ClearBridgeAddress();
  // The route to the destination network, found anew.
  void ChangeBridgeAddress();

  TKELVOApplication* GetApplication1();
  void SetApplication1(TKELVOApplication* Value);
  TKELVOApplication* GetApplication2();
  void SetApplication2(TKELVOApplication* Value);
  bool GetAdjacentNetwork();
  void SetAdjacentNetwork(bool Value);
  bool GetRemoteNetwork();
  void SetRemoteNetwork(bool Value);
  TKelvoNetwork* GetDestinationNetwork();
  // None clears the route.
  void SetDestinationNetwork(TKelvoNetwork* Value);
  // The network on the bridge's far side, or nil.
  TKelvoNetwork* GetAdjacentNetworkObject();

  TKELVOApplicationManager* Applications1;
  TKELVOApplicationManager* Applications2;
  TKelvoNetworksReferenceCollection* RemoteNetworks;
  TObjectReferenceAttribute* Application1;
  TObjectReferenceAttribute* Application2;
  TBooleanAttribute* AdjacentNetwork;
  TBooleanAttribute* RemoteNetwork;
  std::array<TIntegerAttribute*, BridgeAddressCount> BridgeAddress{};
  TObjectReferenceAttribute* DestinationNetwork;
  // The route the unit holds when it leads to no network of the project.
  TRouteNotInProject RouteNotInProject;

private:
  void HandleApplication1Change();
  void HandleApplication2Change();
  void FillApplications(TKELVOApplicationManager* List, const char* UnusedName);
};

// The older bridge: it sends either to the adjacent network or to a remote one.
class TLnkr1 : public TBridge {
  QVA_CLASS(TLnkr1, TBridge)
public:
  explicit TLnkr1(TFlashWorkSpace* AWorkSpace = nullptr);
};

class TLnkr2 : public TBridge {
  QVA_CLASS(TLnkr2, TBridge)
public:
  explicit TLnkr2(TFlashWorkSpace* AWorkSpace = nullptr);
  bool GetBurdenPresent() override { return true; }
  bool GetClockGenPresent() override { return true; }
};

// The names of application 255 among the choices of the two applications.
inline constexpr const char* AllApplicationsText = "All Applications";
inline constexpr const char* NoApplicationText = "None";
