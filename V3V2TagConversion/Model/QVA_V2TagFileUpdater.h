// Completes an exported project's tag file once the tag library has closed:
// the network records with their paths to the local network, the local
// network's version-2 name in place of "Local Network" (tag and transaction
// files), and the bridges between networks.
#pragma once

#include <string>
#include <vector>

#include "QVA_TBaseObject.h"
#include "QVA_TStringList.h"

class TProject;
class TKelvoNetwork;

class TV2TagFileUpdater : public TObject {
  QVA_CLASS(TV2TagFileUpdater, TObject)
public:
  TProject* Project = nullptr;
  TKelvoNetwork* LocalNetwork = nullptr;
  std::string ShortName;
  // The project folder, ending with a separator.
  std::string Folder;
  // The version-2 name of each network in project order; empty: made from
  // the tags (MakeV2NetworkNames).
  std::vector<std::string> V2Names;

  void UpdateV2TagFile();
  void AddNetworksInfo();
  void SetLocalNetworkNameInTRN();
  void SetLocalNetworkNameInTAG();
  void GenerateBridgesSection();
  // The addresses (two hexadecimal digits each) of the networks from the
  // local network to this one's neighbour on the way there; empty when no
  // bridge leads to the local network.
  std::string GetNetworkPathToLocal(TKelvoNetwork* Network, const TStringList& Visited);

private:
  std::string TagFileName() const;
  std::string LocalName() const;
};
