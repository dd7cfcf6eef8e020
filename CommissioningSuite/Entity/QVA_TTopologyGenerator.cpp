/*
 * Walks a project's networks depth first across their bridges and writes a tagged line for each
 * interface, bridge and stretch of network. Generate starts a tree at each directly reached
 * network, ExploreNetwork recurses two columns to the right per bridge, and WriteOrphanWarnings
 * reports the networks that got no line. The trees share one grid, which keeps later branches
 * below earlier ones, and one list of visited addresses, which ends loops. Neither is cleared by
 * Generate, so a generator serves a single run, as in GeneratTopologyScript.
 */
#include "QVA_TTopologyGenerator.h"

#include <algorithm>
#include <exception>

#include "QVA_CaughtExceptions.h"
#include "QVA_Exception.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloUnitCatalog.h"

namespace {

constexpr const char* TooManyNetworks = "Too many networks for Topology Map";

// A network's name is the installer's text: "<" and "&" are written as
// entities, so a name holding tag-like text cannot end its own tag early or
// pose as another tag of the line.
std::string Tagged(const std::string& Tag, const std::string& Value) {
  std::string text;
  // The ampersand has to be escaped too, or a name that holds the text "&lt;" would come back as
  // "<". Written as "&amp;lt;", it is read back by GetTagValue as "&lt;".
  for (char c : Value) {
    if (c == '&')
      text += "&amp;";
    else if (c == '<')
      text += "&lt;";
    else
      text += c;
  }
  return "<" + Tag + ">" + text + "</" + Tag + ">";
}

std::string TaggedNumber(const std::string& Tag, int Value) { return Tagged(Tag, std::to_string(Value)); }

std::string TaggedFlag(const std::string& Tag, bool Value) { return Tagged(Tag, BooleanToString(Value)); }

bool IsWirelessGateway(const std::string& UnitType) {
  static const char* const codes[] = {"airgwy",  "airgwyn",  "airgwyf", "airgw5n",
                                      "airgw5f", "airgw5xn", "airgw5xf"};
  const std::string code = LowerCase(UnitType);
  return std::any_of(std::begin(codes), std::end(codes), [&code](const char* c) { return code == c; });
}

}  // namespace

TTopologyGenerator::TTopologyGenerator(TKelvoNetworkManager* Networks, TTopologyScript* Output)
    : FNetworks(Networks), FOutput(Output) {}

void TTopologyGenerator::Generate() {
  ErrorText.clear();
  try {
    FLocalNetworks.clear();
    for (int i = 0; i < FNetworks->GetCount(); ++i) {
      TKelvoNetwork* network = FNetworks->GetItem(i);
      TNetworkInterface* interface = network->GetInterfaceObject();
      // A network without an interface object counts as serial and so starts a tree;
      // WriteInterface then gives it an HIF with an empty address.
      const TNetworkInterfaceType type = interface ? interface->GetInterfaceType() : nitSerial;
      if (type == nitSerial || type == nitKNI) FLocalNetworks.push_back(network);
    }
    for (TKelvoNetwork* network : FLocalNetworks) GenerateNetworkTree(network);
    // Comes after all trees, when the list of drawn networks is complete. An exception skips it,
    // so networks the walk had not reached yet are not reported as inaccessible.
    WriteOrphanWarnings();
  } catch (const Exception& E) {
    LogCaughtException("Laying out the topology map");
    ErrorText = E.Message;
  } catch (const std::exception& E) {
    LogCaughtException("Laying out the topology map");
    ErrorText = E.what();
  }
}

void TTopologyGenerator::GenerateNetworkTree(TKelvoNetwork* Network) {
  // Column 0 holds the interfaces and column 2 the first bridges, so a new tree starts below both.
  // After a tree whose three bridges took rows 0 to 2 of column 2, the next interface goes to row
  // 3.
  const int row = std::max(FirstFreeRow(0, 0), FirstFreeRow(2, 0));
  WriteInterface(Network, 0, row);
  Occupy(0, row);
  ExploreNetwork(Network, 0, row, nullptr);
}

void TTopologyGenerator::ExploreNetwork(TKelvoNetwork* Network, int X, int Y, TKelvoNetwork* From) {
  const std::string address = Network->GetAddressAsPath();
  // Noted before the bridges are followed, so a path that loops back here finds the network
  // processed and the recursion ends.
  FProcessed.push_back(address);
  bool bridged = false;
  for (int i = 0; i < Network->Units->GetCount(); ++i) {
    TKELVOUnit* unit = Network->Units->GetItem(i);
    const std::string type = unit->GetUnitType();
    if (!TMarloUnitCatalog::IsBridge(type) || !TMarloUnitCatalog::IsNearBridge(type)) continue;
    const std::string unitAddress = IntToStr(unit->GetUnitAddress());
    // The bridge that leads back to where the walk came from.
    if (From && unitAddress == From->GetAddressAsPath()) continue;
    bridged = true;
    // The column of the next bridge level is checked as well, so this bridge lands below the
    // branches of the one before. If that one sits at row 0 and has two bridges of its own at rows
    // 0 and 1, this one goes to row 2.
    const int row = std::max(FirstFreeRow(X + 4, Y), FirstFreeRow(X + 2, Y));
    WriteBridge(unitAddress + "/" + address, X + 2, row, IsWirelessGateway(type));
    Occupy(X + 2, row);
    WriteNetwork(Network, X, Y, X + 2, row, false);
    // A bridge's unit address is also the number of the network beyond it. If the project has no
    // such network, the bridge and the near line stay as a dead end.
    TKelvoNetwork* farNetwork = FNetworks->NetworkByNetworkNumber(unit->GetUnitAddress());
    if (!farNetwork) continue;
    // A network visited before gets only a one-column stub marked circular and is not explored
    // again.
    if (IsProcessed(farNetwork->GetAddressAsPath()))
      WriteNetwork(farNetwork, X + 2, row, X + 3, row, true);
    else
      ExploreNetwork(farNetwork, X + 2, row, Network);
  }
  // The bridge back to From does not count as bridged, so a network at the end of a branch still
  // gets its line.
  if (!bridged) WriteNetwork(Network, X, Y, X + 1, Y, false);
}

int TTopologyGenerator::FirstFreeRow(int Column, int Row) const {
  // Each bridge level moves two columns right and the search looks four
  // ahead: a chain too deep for the grid is refused like a full column.
  if (Column < 0 || Column > MaxColumn) throw Exception(TooManyNetworks);
  if (FGrid[Column][MaxRow]) throw Exception(TooManyNetworks);
  // The scan runs upward from the bottom, so gaps are not refilled: with rows 0 and 3 taken, the
  // answer is 4, not 1.
  for (int r = MaxRow - 1; r >= std::max(Row, 0); --r)
    if (FGrid[Column][r]) return std::max(r + 1, Row);
  return Row;
}

void TTopologyGenerator::Occupy(int Column, int Row) {
  if (Column < 0 || Column > MaxColumn || Row < 0 || Row > MaxRow) throw Exception(TooManyNetworks);
  FGrid[Column][Row] = 1;
}

bool TTopologyGenerator::IsProcessed(const std::string& Address) const {
  return std::find(FProcessed.begin(), FProcessed.end(), Address) != FProcessed.end();
}

void TTopologyGenerator::WriteInterface(TKelvoNetwork* Network, int X, int Y) {
  TNetworkInterface* interface = Network->GetInterfaceObject();
  const bool kni = interface && interface->GetInterfaceType() == nitKNI;
  const char* type = kni ? "KNI" : "HIF";
  const std::string address = interface ? interface->InterfaceAddress->GetAsString() : std::string();
  FOutput->push_back(Tagged("Type", type) + Tagged("Name", type) + Tagged("Address", address) + TaggedNumber("X", X) +
                     TaggedNumber("Y", Y));
}

void TTopologyGenerator::WriteBridge(const std::string& Address, int X, int Y, bool Wireless) {
  FOutput->push_back(Tagged("Type", "Bridge") + Tagged("Name", "Bridge") + Tagged("Address", Address) +
                     TaggedNumber("X", X) + TaggedNumber("Y", Y) + TaggedFlag("Wireless", Wireless));
}

void TTopologyGenerator::WriteNetwork(TKelvoNetwork* Network, int StartX, int StartY, int FinishX, int FinishY,
                                      bool Circular) {
  const std::string address = Network->GetAddressAsPath();
  FDrawnNetworks.push_back(address);
  FOutput->push_back(Tagged("Type", "Network") + Tagged("Name", Network->TagName->GetAsString()) +
                     Tagged("Address", address) + TaggedNumber("StartX", StartX) + TaggedNumber("StartY", StartY) +
                     TaggedNumber("FinishX", FinishX) + TaggedNumber("FinishY", FinishY) + TaggedFlag("CircularJoin", Circular) +
                     TaggedFlag("Wireless", Network->GetIsWireless()));
}

void TTopologyGenerator::WriteOrphanWarnings() {
  for (int i = 0; i < FNetworks->GetCount(); ++i) {
    TKelvoNetwork* network = FNetworks->GetItem(i);
    const std::string address = network->GetAddressAsPath();
    if (std::find(FDrawnNetworks.begin(), FDrawnNetworks.end(), address) != FDrawnNetworks.end()) continue;
    FOutput->push_back(Tagged("Type", "Warning") +
                       Tagged("Text", NetworkNotAccessibleText(network->TagName->GetAsString())));
  }
}

void GeneratTopologyScript(TTopologyScript& Script, TKelvoNetworkManager* Networks, std::string& ErrorText) {
  TTopologyGenerator generator(Networks, &Script);
  generator.Generate();
  ErrorText = generator.ErrorText;
}

std::string GetTagValue(const std::string& Line, const std::string& Tag) {
  const std::string open = "<" + Tag + ">";
  const size_t at = Line.find(open);
  if (at == std::string::npos) return std::string();
  const size_t start = at + open.size();
  // The limit counts escaped characters. Tagged keeps "</" out of the text, so the first one found
  // ends the value; if none is in reach, the whole piece is taken.
  const std::string ahead = Line.substr(start, 1024);
  const std::string text = ahead.substr(0, ahead.find("</"));
  std::string value;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 4, "&lt;") == 0) {
      value += '<';
      i += 3;
    } else if (text.compare(i, 5, "&amp;") == 0) {
      value += '&';
      i += 4;
    } else {
      value += text[i];
    }
  }
  return value;
}

int GetTagInteger(const std::string& Line, const std::string& Tag) {
  std::string digits;
  for (char c : GetTagValue(Line, Tag))
    if ((c >= '0' && c <= '9') || c == '-' || c == '+') digits += c;
  int32_t value = 0;
  return TryStrToInt(digits, value) ? value : 0;
}

std::string NetworkNotAccessibleText(const std::string& TagName) {
  return "Network \"" + TagName + "\" is not accessible";
}
