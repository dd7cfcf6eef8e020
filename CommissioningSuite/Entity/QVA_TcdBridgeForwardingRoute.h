// What a bridge (and a wireless gateway) needs to forward messages beyond
// the network on its far side: the list of networks it may reach and the
// search for the route of networks a message crosses on its way to one.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "QVA_FlashCollection.h"
#include "QVA_TKelvoNetwork.h"


// A list of networks that live in their project; never owned here.
class TKelvoNetworksReferenceCollection : public TFlashObjectReferenceCollection {
  QVA_CLASS(TKelvoNetworksReferenceCollection, TFlashObjectReferenceCollection)
public:
  TKelvoNetworksReferenceCollection(TCollectionManager* AManager, const std::string& AName);

  TKelvoNetwork* GetItem(int Index) override;
  // The first listed network with that number, or nil.
  TKelvoNetwork* NetworkByNetworkNumber(int32_t Number);
};

// A route holds the networks after the adjacent one, the destination last,
// 0 for an unused entry.
inline constexpr int ForwardingRouteLength = 7;
using TForwardingRoute = std::array<int32_t, ForwardingRouteLength>;

// One search for the route from Network through the bridge at
// BridgeAddress (the number of the adjacent network) to Destination. The
// first bridge in a network's unit list that leads there wins at every
// step. A route is never longer than the route's entries, and a ring of
// bridges ends the search rather than being walked round again.
class TcdBridgeForwardingRoute {
public:
  void BuildForwardingRoute(TKelvoNetwork* Network, TKelvoNetwork* Destination, int32_t BridgeAddress,
                            TForwardingRoute& Route);

private:
  bool CanAddNetwork(TKelvoNetwork* Previous, TKelvoNetwork* Current, TKelvoNetwork* Target, int Depth,
                     TForwardingRoute& Route);
  bool IsPassedNetwork(int32_t Number) const;
  void AddPassedNetwork(int32_t Number);

  // The start network and each network the route has been found through.
  std::vector<int32_t> FPassed;
  // Each network entered, with the smallest depth it was entered at: it is
  // searched again only from nearer, where more hops remain.
  std::map<int32_t, int> FVisited;
};

// Every network reachable beyond the network numbered ReachedNumber (the one
// on the far side of a bridge or gateway of Own), depth first in unit order,
// each once; neither Own nor the reached network is listed. List is emptied
// first and stays empty when the project has no such network.
void LoadRemoteNetworks(TKelvoNetwork* Own, int32_t ReachedNumber, TKelvoNetworksReferenceCollection* List);

// A stored route that leads to no network of the project (its hops are
// networks the project lacks, or none at all). The model cannot hold it as a
// destination, so the unit's own text is kept and written back until the
// user picks a destination or clears "remote network".
class TRouteNotInProject {
public:
  // Text as the unit gave it; Hops its network numbers, the last that is
  // neither 0 nor 255 being where the route leads; Forwarding whether the
  // unit said it forwards along it.
  void Keep(const std::string& Text, const std::vector<int32_t>& Hops, bool Forwarding = false);
  void Drop();
  bool Kept() const { return FKept; }
  bool Forwarding() const { return FForwarding; }
  const std::string& Text() const { return FText; }
  // "Network 7 (not in project)", or empty when the route names no network.
  std::string Shown() const;

private:
  bool FKept = false;
  bool FForwarding = false;
  std::string FText;
  int32_t FNetwork = -1;
};

// "Remote network" ticked or cleared on a bridge or gateway: ticked with no
// destination yet takes the first remote network and routes to it; cleared
// forwards to no remote network. Only the user's clearing gives up a route
// the project cannot show; the dialog's first pass over the box keeps it.
template <class TForwardingUnit>
void ChooseRemoteDestination(TForwardingUnit* Unit, bool Remote, bool ByUser = true) {
  if (!Remote) {
    if (ByUser) Unit->RouteNotInProject.Drop();
    Unit->SetDestinationNetwork(nullptr);
    return;
  }
  if (Unit->GetDestinationNetwork() || Unit->RemoteNetworks->GetCount() == 0) return;
  Unit->SetDestinationNetwork(Unit->RemoteNetworks->GetItem(0));
  Unit->ChangeBridgeAddress();
}

// Route entries not found stay as they were.
void BuildForwardingRoute(TKelvoNetwork* Network, TKelvoNetwork* Destination, int32_t BridgeAddress,
                          TForwardingRoute& Route);
