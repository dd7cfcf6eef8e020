// The version-2 tag file "<SHORT>.tag" and transaction file "<SHORT>.trn" as
// lines: sections that start at a header line and end at the first blank
// line after it, the records of each section, and the transaction records.
// Every reader checks what it takes and names the file and line it stops at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_Exception.h"

// A tag or transaction file that does not hold what its records must.
QVA_DECLARE_EXCEPTION(EV2TagFileError, Exception);

using TV2Lines = std::vector<std::string>;

inline constexpr const char* V2LocalNetworkName = "Local Network";
inline constexpr int32_t V2LocalNetworkKey = 17479;

// A line that holds only blanks counts as blank.
bool V2LineIsBlank(const std::string& Line);
// The index of the first line equal to Header (without regard to case), or
// -1. Contains: the first line that holds Header anywhere.
int V2FindSection(const TV2Lines& Lines, const std::string& Header, bool Contains = false);
// The index of the blank line that closes the section whose header is at
// HeaderIndex, or -1 when it runs to the end of the file.
int V2SectionEnd(const TV2Lines& Lines, int HeaderIndex);

struct TV2TagNetwork {
  std::string Name, Address, Path, Key, Number;
};
struct TV2TagApplication {
  std::string Name, Address;
};
struct TV2TagGroup {
  std::string Name, Key, Group, Application;
};
struct TV2TagLevel {
  std::string Name, Key, Group, Application, Value;
};

// Line is the 1-based line number the error names.
TV2TagNetwork ParseV2NetworkRecord(const std::string& Record, const std::string& FileName, int Line);
TV2TagApplication ParseV2ApplicationRecord(const std::string& Record, const std::string& FileName, int Line);
TV2TagGroup ParseV2GroupRecord(const std::string& Record, const std::string& FileName, int Line);
TV2TagLevel ParseV2LevelRecord(const std::string& Record, const std::string& FileName, int Line);

std::string V2NetworkRecord(const TV2TagNetwork& Network);
std::string V2ApplicationRecord(const TV2TagApplication& Application);
std::string V2GroupRecord(const TV2TagGroup& Group);
std::string V2LevelRecord(const TV2TagLevel& Level);

// Every record of the network, application, group and level sections,
// parsed and checked; a missing section gives none, but "#Networks" must be
// there.
struct TV2TagContents {
  std::vector<TV2TagNetwork> Networks;
  std::vector<TV2TagApplication> Applications;
  std::vector<TV2TagGroup> Groups;
  std::vector<TV2TagLevel> Levels;
};
TV2TagContents ReadV2TagContents(const TV2Lines& Lines, const std::string& FileName);

enum TTrnRecordType { trtOther = 0, trtApplication = 1, trtGroup = 2, trtLevel = 3 };

// One transaction: "10" an application, "30" a group, "60" a level. The last
// field is the name and keeps any "," it holds.
struct TTrnRecord {
  TTrnRecordType RecordType = trtOther;
  std::string Project, ApplicationAddress, NetworkName, ApplicationName, GroupAddress, GroupName, LevelName,
      LevelValue;
};
// Networks, when given, are the tag file's: a network name holding "," is
// read whole when it is one of them.
TTrnRecord ParseTrnRecord(const std::string& Line, const std::string& FileName, int LineNumber,
                          const std::vector<TV2TagNetwork>* Networks = nullptr);
// The transaction line of a record (the library writes them).
std::string TrnRecordLine(const TTrnRecord& Record);
// Application and group names lose "<" and ">" on their way into the tag file.
std::string V2StripAngleBrackets(const std::string& Name);
// The name an import gives an item the tag file names Name: without outer
// blanks, "[" and "]" as "(" and ")".
std::string V2ImportedName(const std::string& Name);

enum class TV2NameKind { Network, Application, Group, Level };
// Why an item named Name would not come back from an export and an import
// under the same name ("its name is empty"), or "" when it would. Names past
// the version-2 length are shortened by the export as version 2 does, and
// the unused items are named by their address: neither is asked here.
std::string V2NameProblem(const std::string& Name, TV2NameKind Kind);

// The names of the project's tag and transaction files in Folder (ending
// with a separator), found without regard to case.
std::string V2TagFileName(const std::string& Folder, const std::string& Project);
std::string V2TrnFileName(const std::string& Folder, const std::string& Project);
