// Folds the transactions the tag library recorded during an export into the
// tag file: applications, groups and levels each join the end of their
// section, groups and levels with the key of their network.
#pragma once

#include <string>
#include <vector>

#include "QVA_TBaseObject.h"
#include "QVA_V2TagFile.h"

class TV2TrnToTag : public TObject {
  QVA_CLASS(TV2TrnToTag, TObject)
public:
  // The project's short name and its folder, ending with a separator.
  std::string Project;
  std::string Folder;

  // Checks both files whole before the tag file changes: a file or record
  // that does not hold what it must raises EV2TagFileError naming the file
  // and line, and both files stay as they were. The tag file is replaced in
  // one step; the transaction file is deleted once it is folded.
  void Convert();

private:
  void LoadTag();
  void LoadTrn();
  void ProcessTrn();
  void SaveTag();
  void DeleteTrn();
  bool TagApplicationExists(const std::string& Address) const;
  void AddToSection(const std::string& Header, const std::string& Record);

  std::string FTagFileName, FTrnFileName;
  TV2Lines FTag;
  std::vector<TTrnRecord> FTrn;
  std::vector<TV2TagNetwork> FNetworks;
};
