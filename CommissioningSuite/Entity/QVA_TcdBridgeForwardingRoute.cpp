/*
 * Searches a project's networks through the bridge units in them, where a bridge's address is the
 * number of the network it leads to. One search goes depth first from the adjacent network towards
 * a destination and fills the route while the recursion unwinds, so the destination is written
 * before the hops that lead to it. FPassed and FVisited carry the state of that search and are
 * reset when it starts. A separate walk over the same bridges collects each network that can be
 * reached. TRouteNotInProject keeps the text of a route that the project cannot resolve.
 */
#include "QVA_TcdBridgeForwardingRoute.h"

#include <algorithm>
#include <functional>
#include <set>

#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloUnitCatalog.h"

QVA_REGISTER_CLASS(TKelvoNetworksReferenceCollection);

TKelvoNetworksReferenceCollection::TKelvoNetworksReferenceCollection(TCollectionManager* AManager,
                                                                     const std::string& AName)
    : TFlashObjectReferenceCollection(AManager, AName) {}

// An entry that is not a network comes back as null, which is why the look-up below tests each
// item before reading its number.
TKelvoNetwork* TKelvoNetworksReferenceCollection::GetItem(int Index) {
  return dynamic_cast<TKelvoNetwork*>(TFlashObjectReferenceCollection::GetItem(Index));
}

TKelvoNetwork* TKelvoNetworksReferenceCollection::NetworkByNetworkNumber(int32_t Number) {
  for (int i = 0; i < GetCount(); ++i)
    if (TKelvoNetwork* network = GetItem(i); network && network->GetNetworkNumber() == Number) return network;
  return nullptr;
}

// Route is not cleared here, and each early return leaves it untouched, so the caller decides what
// unused entries hold.
void TcdBridgeForwardingRoute::BuildForwardingRoute(TKelvoNetwork* Network, TKelvoNetwork* Destination,
                                                    int32_t BridgeAddress, TForwardingRoute& Route) {
  TProject* project = Network ? Network->Project() : nullptr;
  if (!project || !Destination) return;
  // One slot for each network, at least one so that the write to slot 0 is valid. A zero marks a
  // free slot.
  FPassed.assign(std::max(project->Networks->GetCount(), 1), 0);
  FPassed[0] = Network->GetNetworkNumber();
  FVisited.clear();
  TKelvoNetwork* adjacent = project->Networks->NetworkByNetworkNumber(BridgeAddress);
  if (!adjacent) return;
  // Depths below 0 can never be improved on, so neither the start nor the adjacent network is
  // entered again.
  FVisited[Network->GetNetworkNumber()] = -2;
  FVisited[adjacent->GetNetworkNumber()] = -1;
  CanAddNetwork(Network, adjacent, Destination, -1, Route);
}

// For bridges 1 to 3 to 7 to 9, the search from 1 to 9 starts in 3 at depth -1, enters 7 at depth
// 0, writes Route[1] = 9 there and then Route[0] = 7 on the way back.
bool TcdBridgeForwardingRoute::CanAddNetwork(TKelvoNetwork* Previous, TKelvoNetwork* Current, TKelvoNetwork* Target,
                                             int Depth, TForwardingRoute& Route) {
  // This step would write past the last entry of the route.
  if (Depth + 1 >= ForwardingRouteLength) return false;
  TProject* project = Current->Project();
  bool result = false;
  for (int i = 0; i < Current->Units->GetCount(); ++i) {
    TKELVOUnit* unit = Current->Units->GetItem(i);
    if (!unit || !TMarloUnitCatalog::IsBridge(unit->GetUnitType())) continue;
    const int32_t number = unit->GetAddressAsInteger();
    if (number == Previous->GetNetworkNumber()) continue;
    TKelvoNetwork* next = project ? project->Networks->NetworkByNetworkNumber(number) : nullptr;
    if (!next || IsPassedNetwork(number)) continue;
    bool found = number == Target->GetNetworkNumber();
    if (!found) {
      const auto visited = FVisited.find(number);
      // A network entered at depth 3 is searched again when reached at 1, but skipped when reached
      // at 3 or deeper.
      if (visited != FVisited.end() && visited->second <= Depth + 1) continue;
      FVisited[number] = Depth + 1;
      found = CanAddNetwork(Current, next, Target, Depth + 1, Route);
    }
    if (found) {
      Route[Depth + 1] = number;
      // The loop goes on after a success, but the destination now counts as passed, so a later
      // bridge cannot reach it and overwrite the route.
      AddPassedNetwork(number);
      result = true;
    }
  }
  return result;
}

bool TcdBridgeForwardingRoute::IsPassedNetwork(int32_t Number) const {
  for (int32_t passed : FPassed) {
    // Slots fill from the front, so the first zero ends the used part.
    if (passed == 0) return false;
    if (passed == Number) return true;
  }
  return false;
}

void TcdBridgeForwardingRoute::AddPassedNetwork(int32_t Number) {
  const auto free = std::find(FPassed.begin(), FPassed.end(), 0);
  if (free != FPassed.end()) *free = Number;
}

void TRouteNotInProject::Keep(const std::string& Text, const std::vector<int32_t>& Hops, bool Forwarding) {
  FKept = true;
  FForwarding = Forwarding;
  FText = Text;
  FNetwork = -1;
  // Hops 3, 7, 0, 255 give 7; with only 0 and 255 the number stays -1 and Shown returns an empty
  // text.
  for (int32_t hop : Hops)
    if (hop != 0 && hop != 255) FNetwork = hop;
}

void TRouteNotInProject::Drop() {
  FKept = false;
  FForwarding = false;
  FText.clear();
  FNetwork = -1;
}

std::string TRouteNotInProject::Shown() const {
  return FKept && FNetwork >= 0 ? "Network " + std::to_string(FNetwork) + " (not in project)" : std::string();
}

void BuildForwardingRoute(TKelvoNetwork* Network, TKelvoNetwork* Destination, int32_t BridgeAddress,
                          TForwardingRoute& Route) {
  TcdBridgeForwardingRoute search;
  search.BuildForwardingRoute(Network, Destination, BridgeAddress, Route);
}

void LoadRemoteNetworks(TKelvoNetwork* Own, int32_t ReachedNumber, TKelvoNetworksReferenceCollection* List) {
  List->Clear();
  TProject* project = Own ? Own->Project() : nullptr;
  if (!project) return;
  std::set<int32_t> explored{Own->GetNetworkNumber()};
  TKelvoNetwork* reached = project->Networks->NetworkByNetworkNumber(ReachedNumber);
  if (!reached) return;
  explored.insert(reached->GetNetworkNumber());
  // Depth first: each network found is explored before the next bridge of
  // the network it was found in.
  std::function<void(TKelvoNetwork*)> explore = [&](TKelvoNetwork* Network) {
    for (int i = 0; i < Network->Units->GetCount(); ++i) {
      TKELVOUnit* unit = Network->Units->GetItem(i);
      if (!unit || !TMarloUnitCatalog::IsBridge(unit->GetUnitType())) continue;
      TKelvoNetwork* next = project->Networks->NetworkByNetworkNumber(unit->GetAddressAsInteger());
      // The number is recorded before the recursion, so a ring of bridges ends here and a network
      // reached by two ways is listed once.
      if (!next || !explored.insert(next->GetNetworkNumber()).second) continue;
      List->Append(next);
      explore(next);
    }
  };
  explore(reached);
}
