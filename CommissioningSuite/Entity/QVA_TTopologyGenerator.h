// How a project's networks hang together: from each network the server
// reaches directly, across its bridges, laid out on a grid of cells and
// written as one tagged text line per element (the topology script) that
// the map draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"

class TKelvoNetwork;
class TKelvoNetworkManager;

using TTopologyScript = std::vector<std::string>;

class TTopologyGenerator : public TObject {
  QVA_CLASS(TTopologyGenerator, TObject)
public:
  static constexpr int MaxColumn = 100;
  static constexpr int MaxRow = 400;

  // Neither is owned; Output receives the script.
  TTopologyGenerator(TKelvoNetworkManager* Networks, TTopologyScript* Output);

  // Writes the script. A walk that stops on an exception keeps what was
  // written before it; the exception's message goes to ErrorText.
  void Generate();

  std::string ErrorText;

private:
  void GenerateNetworkTree(TKelvoNetwork* Network);
  void ExploreNetwork(TKelvoNetwork* Network, int X, int Y, TKelvoNetwork* From);
  // The row below everything drawn in Column from Row on; raises when the
  // column (or the grid) is full.
  int FirstFreeRow(int Column, int Row) const;
  void Occupy(int Column, int Row);
  bool IsProcessed(const std::string& Address) const;
  void WriteInterface(TKelvoNetwork* Network, int X, int Y);
  void WriteBridge(const std::string& Address, int X, int Y, bool Wireless);
  void WriteNetwork(TKelvoNetwork* Network, int StartX, int StartY, int FinishX, int FinishY, bool Circular);
  void WriteOrphanWarnings();

  TKelvoNetworkManager* FNetworks;
  TTopologyScript* FOutput;
  std::vector<TKelvoNetwork*> FLocalNetworks;
  uint8_t FGrid[MaxColumn + 1][MaxRow + 1] = {};
  std::vector<std::string> FProcessed;
  // The network numbers that got a network line.
  std::vector<std::string> FDrawnNetworks;
};

// Runs the generator; ErrorText is empty on success.
void GeneratTopologyScript(TTopologyScript& Script, TKelvoNetworkManager* Networks, std::string& ErrorText);

// The text after the first "<Tag>" of Line up to the next "</", read at
// most 1024 characters ahead; empty when the tag is absent.
std::string GetTagValue(const std::string& Line, const std::string& Tag);
// A coordinate read leniently: characters other than digits and signs are
// left out; 0 when nothing readable is left.
int GetTagInteger(const std::string& Line, const std::string& Tag);

// The text of the warning about a network no path reaches.
std::string NetworkNotAccessibleText(const std::string& TagName);
