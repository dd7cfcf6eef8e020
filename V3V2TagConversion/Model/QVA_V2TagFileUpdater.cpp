/*
 * Rewrites the tag and transaction files of one exported project in four steps. Each step reads
 * its file from disk, edits the lines in memory and writes the file back, so the steps share
 * nothing but the files and the public fields, which must be set beforehand. Network and bridge
 * records are built afresh from the project's networks and their bridge units, while the local
 * network's placeholder name is replaced in the text.
 */
#include "QVA_V2TagFileUpdater.h"

#include <filesystem>

#include "QVA_ImportCommon.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_V2Files.h"
#include "QVA_V2TagFile.h"

std::string TV2TagFileUpdater::TagFileName() const { return V2TagFileName(Folder, ShortName); }

// The two renaming steps insert this text, so LocalNetwork must be set before they run; without it
// the name is empty.
std::string TV2TagFileUpdater::LocalName() const {
  return LocalNetwork ? GetNetworkNameFromDescription(LocalNetwork->GetDescription()) : std::string();
}

void TV2TagFileUpdater::UpdateV2TagFile() {
  AddNetworksInfo();
  SetLocalNetworkNameInTRN();
  SetLocalNetworkNameInTAG();
  GenerateBridgesSection();
}

namespace {

// Removes the records after the header found by Contains, or appends the
// header; returns the index of the line after the header.
size_t ClearSection(TV2Lines& Lines, const std::string& Header) {
  int header = V2FindSection(Lines, Header, true);
  if (header < 0) {
    Lines.push_back(Header);
    return Lines.size();
  }
  int end = V2SectionEnd(Lines, header);
  // A section closed by the end of the file has no blank line, so everything after the header
  // goes. Otherwise the blank line stays and still closes the section.
  if (end < 0) end = static_cast<int>(Lines.size());
  Lines.erase(Lines.begin() + header + 1, Lines.begin() + end);
  return static_cast<size_t>(header) + 1;
}

// Matches are found in upper-case copies and cut from the original at the same offsets, which
// relies on UpperCase keeping the length. From must not be empty, or the search would never
// advance. Inserted text is not searched again, so To may contain From.
std::string ReplaceAllText(const std::string& Text, const std::string& From, const std::string& To) {
  std::string out;
  const std::string upper = UpperCase(Text), from = UpperCase(From);
  size_t start = 0;
  for (size_t at; (at = upper.find(from, start)) != std::string::npos; start = at + From.size())
    out += Text.substr(start, at - start) + To;
  return out + Text.substr(start);
}

}  // namespace

// Searches depth first through the bridge units, whose address is the number of the network on the
// other side. The first route found in unit order is taken, not the shortest. With networks 01, 02
// and 03 in a row and 01 local, 02 yields "01" and 03 yields "0102".
std::string TV2TagFileUpdater::GetNetworkPathToLocal(TKelvoNetwork* Network, const TStringList& Visited) {
  const std::string address = Network->GetAddressAsString();
  if (Visited.IndexOf(address) >= 0 || !LocalNetwork) return {};
  // Each branch extends its own copy, so a ring of bridges ends the recursion without blocking
  // networks for the other branches.
  TStringList visited = Visited;
  visited.Add(address);
  for (int i = 0; i < Network->Units->GetCount(); ++i) {
    TKELVOUnit* unit = Network->Units->GetItem(i);
    if (!unit->IsBridge()) continue;
    if (unit->GetAddressAsInteger() == LocalNetwork->GetAddressAsInteger()) return LocalNetwork->GetAddressAsStringHex();
    TKelvoNetwork* next = Project->Networks->NetworkByNetworkNumber(unit->GetAddressAsInteger());
    if (!next) continue;
    const std::string path = GetNetworkPathToLocal(next, visited);
    if (StartsText(LocalNetwork->GetAddressAsStringHex(), path) && !path.empty())
      return path + next->GetAddressAsStringHex();
  }
  return {};
}

void TV2TagFileUpdater::AddNetworksInfo() {
  // A single network keeps the record already in the file; only its name is replaced later.
  if (Project->Networks->GetCount() <= 1) return;
  TV2Lines lines = ReadV2TextLines(TagFileName());
  size_t at = ClearSection(lines, "#Networks");
  // Names are matched to networks by position, so a list of another length is ignored and the
  // names are made anew.
  const auto names =
      V2Names.size() == static_cast<size_t>(Project->Networks->GetCount()) ? V2Names : MakeV2NetworkNames(Project);
  for (int i = 0; i < Project->Networks->GetCount(); ++i) {
    TKelvoNetwork* network = Project->Networks->GetItem(i);
    std::string path;
    if (network != LocalNetwork) {
      const std::string toLocal = GetNetworkPathToLocal(network, TStringList());
      // Drops the local network's two digits and adds the network's own: "0102" for network 03
      // becomes "0203". A direct neighbour has nothing left after the cut and gets its own address
      // alone.
      path = (toLocal.size() > 2 ? toLocal.substr(2) : std::string()) + network->GetAddressAsStringHex();
    }
    const TV2TagNetwork record{names[static_cast<size_t>(i)], network->GetAddressAsStringHex(), path,
                               GetNetworkKeyFromDescription(network->GetDescription()), IntToStr(i + 1)};
    // Advancing the position with each insert keeps project order and stays ahead of the section's
    // closing blank line.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at++), V2NetworkRecord(record));
  }
  WriteV2TextLines(TagFileName(), lines);
}

void TV2TagFileUpdater::SetLocalNetworkNameInTRN() {
  const std::string trn = V2TrnFileName(Folder, ShortName);
  std::error_code ec;
  // A project without a transaction file is accepted, and none is created.
  if (!std::filesystem::exists(trn, ec)) return;
  TV2Lines lines = ReadV2TextLines(trn);
  // The commas on both sides limit the match to a whole field, so an item called "Local Network
  // Lamp" is left alone.
  const std::string from = std::string(",") + V2LocalNetworkName + ",";
  for (auto& line : lines)
    if (UpperCase(line).find(UpperCase(from)) != std::string::npos) line = ReplaceAllText(line, from, "," + LocalName() + ",");
  WriteV2TextLines(trn, lines);
}

void TV2TagFileUpdater::SetLocalNetworkNameInTAG() {
  TV2Lines lines = ReadV2TextLines(TagFileName());
  // The record letter and the "=" enclose the name, so a network whose name merely begins with
  // these words is not renamed.
  const std::string from = std::string("N") + V2LocalNetworkName + "=";
  for (auto& line : lines)
    if (UpperCase(line).find(UpperCase(from)) != std::string::npos) line = ReplaceAllText(line, from, "N" + LocalName() + "=");
  WriteV2TextLines(TagFileName(), lines);
}

void TV2TagFileUpdater::GenerateBridgesSection() {
  TV2Lines lines = ReadV2TextLines(TagFileName());
  // Clearing first means a second run does not add the same bridges again. The header stays even
  // when no bridge follows.
  size_t at = ClearSection(lines, "#Bridges");
  // Two networks with a bridge unit on each side come up twice, as "17|18" and then as "18|17";
  // the second is skipped.
  std::vector<std::string> listed;
  for (int n = 0; n < Project->Networks->GetCount(); ++n) {
    TKelvoNetwork* network = Project->Networks->GetItem(n);
    for (int u = 0; u < network->Units->GetCount(); ++u) {
      TKELVOUnit* unit = network->Units->GetItem(u);
      if (!unit->IsBridge()) continue;
      TKelvoNetwork* other = Project->Networks->NetworkByNetworkNumber(unit->GetAddressAsInteger());
      // A bridge to a network that is not in the project has no key to write and is left out.
      if (!other) continue;
      const std::string k1 = GetNetworkKeyFromDescription(network->GetDescription());
      const std::string k2 = GetNetworkKeyFromDescription(other->GetDescription());
      bool known = false;
      for (const auto& pair : listed)
        known = known || (pair.find(k1 + "|") != std::string::npos && pair.find("|" + k2) != std::string::npos) ||
                (pair.find(k2 + "|") != std::string::npos && pair.find("|" + k1) != std::string::npos);
      if (known) continue;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at++), "B" + k1 + "|" + k2);
      listed.push_back(k1 + "|" + k2);
    }
  }
  WriteV2TextLines(TagFileName(), lines);
}
