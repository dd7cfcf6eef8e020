/*
 * Builds the topology map as a tree of positions and writes it out as ini text. Generate hangs the
 * directly connected network under a root that has no network, and AddNetworkPosition follows the
 * bridges from there, depth first. FRoot is both the result and the record of what is already
 * placed: KeyPlaced and PositionTaken search the whole tree before a network or a spot is used.
 * WriteNetworks then walks the same tree into lines, and the bridge list is appended from Bridges.
 * FV2Names has to be filled before the tree is built, because names and keys are looked up through
 * it.
 */
#include "QVA_V2TopologyGenerator.h"

#include "QVA_ImportCommon.h"
#include "QVA_SysUtils.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_V2Files.h"
#include "QVA_V2TagFile.h"

// Names are compared exactly, and the earlier entry wins: with A to B listed before B to A, the
// second is dropped. Two entries in the same direction are both kept.
void TV2NetworkBridgeManager::RemoveFarBridges() {
  for (size_t i = 1; i < FItems.size();) {
    bool reversed = false;
    for (size_t j = 0; j < i && !reversed; ++j)
      reversed = FItems[i]->NetworkA == FItems[j]->NetworkB && FItems[i]->NetworkB == FItems[j]->NetworkA;
    // After an erase the next item slides into place i, so i advances only when nothing was
    // removed.
    if (reversed) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
}

// Hides the list's own Add so that Index is set at once; CalcPosition chooses a child's spot by
// that number.
TV2NetworkPosition* TV2NetworkPositionManager::Add() {
  TV2NetworkPosition* position = TV2OwningList<TV2NetworkPosition>::Add();
  position->Index = Count() - 1;
  return position;
}

TV2NetworkPositionManager* TV2NetworkPosition::Children() {
  if (!FChildren) FChildren = std::make_unique<TV2NetworkPositionManager>();
  return FChildren.get();
}

// FV2Names runs parallel to the project's networks, so the place found in one indexes the other. A
// network outside the project gives an empty name.
std::string TV2TopologyGenerator::V2Name(TKelvoNetwork* Network) const {
  for (int i = 0; i < Project->Networks->GetCount(); ++i)
    if (Project->Networks->GetItem(i) == Network) return FV2Names[static_cast<size_t>(i)];
  return {};
}

// A bridge names its far network by version-2 name: the network whose tag
// is that name, else the one whose version-2 name it is (a tag longer than
// 20 characters); none when neither is found.
TKelvoNetwork* TV2TopologyGenerator::NetworkByV2Name(const std::string& Name) const {
  for (int i = 0; i < Project->Networks->GetCount(); ++i)
    if (SameText(Project->Networks->GetItem(i)->TagName->GetAsString(), Name)) return Project->Networks->GetItem(i);
  for (int i = 0; i < Project->Networks->GetCount(); ++i)
    if (FV2Names[static_cast<size_t>(i)] == Name) return Project->Networks->GetItem(i);
  return nullptr;
}

// Searches the subtree for a network with this key. The root has no network, so its default key of
// 0 never counts as placed.
bool TV2TopologyGenerator::KeyPlaced(const TV2NetworkPosition* Position, int32_t Key) const {
  if (Position->Network && Position->Key == Key) return true;
  if (!Position->HasChildren()) return false;
  // Children() is not const because it makes the list on first use. HasChildren was checked above,
  // so nothing is made here.
  auto* self = const_cast<TV2NetworkPosition*>(Position);
  for (int i = 0; i < self->Children()->Count(); ++i)
    if (KeyPlaced(self->Children()->Items(i), Key)) return true;
  return false;
}

// A child that was just added still stands at 0,0 and is ignored until it has a spot; the root
// counts wherever it stands.
bool TV2TopologyGenerator::PositionTaken(const TV2NetworkPosition* Position, int32_t Left, int32_t Top) const {
  const bool counts = Position == FRoot.get() || (Position->Left > 0 && Position->Top > 0);
  if (counts && Position->Left == Left && Position->Top == Top) return true;
  if (!Position->HasChildren()) return false;
  auto* self = const_cast<TV2NetworkPosition*>(Position);
  for (int i = 0; i < self->Children()->Count(); ++i)
    if (PositionTaken(self->Children()->Items(i), Left, Top)) return true;
  return false;
}

bool TV2TopologyGenerator::PositionAvailable(int32_t Left, int32_t Top) const {
  return !PositionTaken(FRoot.get(), Left, Top);
}

// The first child goes right of its parent if that spot is free, the second straight below, and
// others into the right-hand column at the first free row under the parent's. With the parent at
// 2280,960 and nothing in the way, three children get 3540,960, then 2280,1960, then 3540,1960.
void TV2TopologyGenerator::CalcPosition(TV2NetworkPosition* Parent, TV2NetworkPosition* Child) {
  const int32_t l = Parent->Left, t = Parent->Top;
  if (Child->Index == 0 && PositionAvailable(l + 1260, t)) {
    Child->Left = l + 1260, Child->Top = t;
  } else if (Child->Index == 1) {
    Child->Left = l, Child->Top = t + 1000;
  } else {
    int k = 1;
    while (!PositionAvailable(l + 1260, t + 1000 * k)) ++k;
    Child->Left = l + 1260, Child->Top = t + 1000 * k;
  }
}

// Adds each network that a bridge leads to from Parent, then goes on from that network before
// looking at Parent's next bridge. Numbers therefore follow the depth-first order.
void TV2TopologyGenerator::AddNetworkPosition(TV2NetworkPosition* Parent) {
  const std::string name = V2Name(Parent->Network);
  for (int i = 0; i < Bridges.Count(); ++i) {
    const TV2NetworkBridge* bridge = Bridges.Items(i);
    if (!SameText(bridge->NetworkA, Parent->Network->TagName->GetAsString()) && bridge->NetworkA != name) continue;
    if (bridge->NetworkB.empty()) continue;
    TKelvoNetwork* neighbour = NetworkByV2Name(bridge->NetworkB);
    if (!neighbour) continue;
    const int32_t key = StrToIntDef(GetNetworkKey(ShortName, V2Name(neighbour)), 0);
    // Ends the recursion: a bridge back to a network already on the map, or a second way to it,
    // adds nothing. The child's key must be set before the call below for this to work.
    if (KeyPlaced(FRoot.get(), key)) continue;
    TV2NetworkPosition* child = Parent->Children()->Add();
    child->Network = neighbour;
    child->Number = FNextNumber++;
    child->Key = key;
    child->Comment = neighbour->TagName->GetAsString();
    child->Address = neighbour->GetAddressAsString();
    CalcPosition(Parent, child);
    AddNetworkPosition(child);
  }
}

// Parents come before their children. The root writes no section of its own, as the fixed [PC
// Interface] lines stand for it.
void TV2TopologyGenerator::WriteNetworks(const TV2NetworkPosition* Position, std::vector<std::string>& Lines) const {
  if (Position->Network) {
    Lines.push_back(Format("[Network %d]", Position->Number));
    Lines.push_back(Format("Left=%d", Position->Left));
    Lines.push_back(Format("Top=%d", Position->Top));
    Lines.push_back(Format("Key=%d", Position->Key));
    Lines.push_back("Comment=" + Position->Comment);
    Lines.push_back("Address=" + Position->Address);
  }
  if (!Position->HasChildren()) return;
  auto* self = const_cast<TV2NetworkPosition*>(Position);
  for (int i = 0; i < self->Children()->Count(); ++i) WriteNetworks(self->Children()->Items(i), Lines);
}

void TV2TopologyGenerator::Generate() {
  if (!Project || Project->Networks->GetCount() < 2) return;
  // Given names are used only when there is exactly one for each network; otherwise the list could
  // not be indexed by project order.
  FV2Names = V2Names.size() == static_cast<size_t>(Project->Networks->GetCount()) ? V2Names : MakeV2NetworkNames(Project);
  FRoot = std::make_unique<TV2NetworkPosition>();
  // The same spot as Left and Top under [PC Interface] below; change them together, or networks
  // could be laid over the interface.
  FRoot->Left = 780, FRoot->Top = 960;
  FNextNumber = 1;
  if (TKelvoNetwork* first = Project->Networks->GetFirstDirectConnectNetwork()) {
    TV2NetworkPosition* p = FRoot->Children()->Add();
    p->Network = first;
    p->Number = FNextNumber++;
    p->Left = 2280, p->Top = 960;
    p->Key = StrToIntDef(GetNetworkKey(ShortName, V2Name(first)), 0);
    p->Comment = first->TagName->GetAsString();
    p->Address = first->GetAddressAsString();
    if (p->Comment == V2LocalNetworkName && !first->GetDescription().empty())
      p->Comment = GetNetworkNameFromDescription(first->GetDescription());
    AddNetworkPosition(p);
  }
  std::vector<std::string> lines = {"[KELVO Topology Map File v1.0]", "Caption=Kelvo V2.0 Topology - Map",
                                    "[Page Layout]", "Page Size=1", "Show Date=-1", "Show Title=-1",
                                    "[PC Interface]", "Left=780", "Top=960", "LocalNet=17479"};
  WriteNetworks(FRoot.get(), lines);
  lines.push_back("[Bridges]");
  // Bridges are listed whether or not their networks were placed. Numbers follow the list, so a
  // skipped entry leaves a gap: without the second, Bridge1 is followed by Bridge3.
  for (int i = 0; i < Bridges.Count(); ++i) {
    const TV2NetworkBridge* b = Bridges.Items(i);
    if (b->NetworkB.empty()) continue;
    lines.push_back(Format("Bridge%d=%s, %s", i + 1, GetNetworkKey(ShortName, b->NetworkA).c_str(),
                           GetNetworkKey(ShortName, b->NetworkB).c_str()));
  }
  WriteV2TextLines(FileName, lines);
}
