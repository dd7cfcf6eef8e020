/*
 * Works on the tag file as a list of lines held in FTag. The transactions are parsed against the
 * networks found in that file, each record is inserted into its section in memory, and the lines
 * are written back at the end. The transaction file is removed only after that write, so a failure
 * before it leaves the transactions in place.
 */
#include "QVA_V2TrnToTag.h"

#include <filesystem>

#include "QVA_SysUtils.h"
#include "QVA_V2Files.h"

void TV2TrnToTag::Convert() {
  FTagFileName = V2TagFileName(Folder, Project);
  FTrnFileName = V2TrnFileName(Folder, Project);
  // Must come before LoadTrn, which hands the networks read here to the record parser.
  LoadTag();
  LoadTrn();
  ProcessTrn();
  SaveTag();
  DeleteTrn();
}

void TV2TrnToTag::LoadTag() {
  FTag = ReadV2TextLines(FTagFileName);
  FNetworks = ReadV2TagContents(FTag, FTagFileName).Networks;
}

// A missing transaction file means no transactions, not an error. Blank lines are skipped but
// still counted, so the line number given to the parser is the one in the file.
void TV2TrnToTag::LoadTrn() {
  FTrn.clear();
  std::error_code ec;
  if (!std::filesystem::exists(FTrnFileName, ec)) return;
  const TV2Lines lines = ReadV2TextLines(FTrnFileName);
  for (size_t i = 0; i < lines.size(); ++i)
    if (!V2LineIsBlank(lines[i])) FTrn.push_back(ParseTrnRecord(lines[i], FTrnFileName, static_cast<int>(i) + 1, &FNetworks));
}

bool TV2TrnToTag::TagApplicationExists(const std::string& Address) const {
  const int header = V2FindSection(FTag, "#Applications");
  if (header < 0) return false;
  for (size_t i = static_cast<size_t>(header) + 1; i < FTag.size() && !V2LineIsBlank(FTag[i]); ++i) {
    // The address follows the last "=", so a name may hold one itself: "ALighting=38" gives 38.
    const size_t eq = FTag[i].rfind('=');
    if (eq != std::string::npos && FTag[i].substr(eq + 1) == Address) return true;
  }
  return false;
}

// A section that is missing, or that runs to the end of the file, gets no
// record: the old software's reader only takes records before a blank line.
void TV2TrnToTag::AddToSection(const std::string& Header, const std::string& Record) {
  const int header = V2FindSection(FTag, Header);
  if (header < 0) return;
  const int end = V2SectionEnd(FTag, header);
  if (end < 0) return;
  // Inserting at the section's end keeps the records in the order they were recorded.
  FTag.insert(FTag.begin() + end, Record);
}

void TV2TrnToTag::ProcessTrn() {
  for (const TTrnRecord& r : FTrn) {
    // The network of that very name first: "HALL" is another than "Hall".
    std::string key;
    for (const auto& n : FNetworks)
      if (n.Name == r.NetworkName) {
        key = n.Key;
        break;
      }
    if (key.empty())
      for (const auto& n : FNetworks)
        if (SameText(n.Name, r.NetworkName)) {
          key = n.Key;
          break;
        }
    switch (r.RecordType) {
      case trtApplication:
        // Looks at FTag as it grows, so a second transaction for the same address adds nothing,
        // even when the first came from this very run.
        if (!TagApplicationExists(r.ApplicationAddress))
          AddToSection("#Applications", V2ApplicationRecord({r.ApplicationName, r.ApplicationAddress}));
        break;
      case trtGroup:
        AddToSection("#Groups", V2GroupRecord({r.GroupName, key, r.GroupAddress, r.ApplicationAddress}));
        break;
      case trtLevel:
        AddToSection("#Levels", V2LevelRecord({r.LevelName, key, r.GroupAddress, r.ApplicationAddress, r.LevelValue}));
        break;
      default:
        break;
    }
  }
}

void TV2TrnToTag::SaveTag() { WriteV2TextLines(FTagFileName, FTag); }

void TV2TrnToTag::DeleteTrn() {
  std::error_code ec;
  std::filesystem::remove(FTrnFileName, ec);
}
