// What import and export share: where the version-2 software keeps its
// settings and projects, which unit types it knows and the firmware it
// assumes for them, the bridges of a project's topology file, the network
// key a network's description carries, the guarded loading of the tag
// library, and number conversions that do not raise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_TStringList.h"
#include "QVA_TagDLLWrapper.h"

class TProject;

// The old software looked for "Kelvo.ini" in the Windows folder; here it is
// the program's data folder (see GetKelvoV2IniFileName).
std::string GetWindowsDir();
std::string Kelvo2IniPathName();

// Appends the key names of "Unit Templates", then of "Type Compatibility";
// without "Kelvo.ini" the list stays as it was.
void LoadV2UnitTypes(TStringList* UnitTypesList);
// The firmware version version 2 assumes for a unit type (any case); empty
// for a type it has none for.
std::string GetFirmwareVersion(const std::string& UnitType);

// The bridges of the project's topology file ("Bridges" of "<P>.TOP").
bool NetworkJoinedByBridge(const std::string& Project, const std::string& NetworkKey);
// The key on the other side of the first bridge that joins NetworkKey;
// empty when none does or the file or section is missing.
std::string GetV2AdjacentNetworkKey(const std::string& Project, const std::string& NetworkKey);

// The decimal key the tag library holds for the network's name.
std::string GetNetworkKey(const std::string& Project, const std::string& NetworkName);
// An exported network's description is "<version-2 name>|<key>"; an
// imported one holds the key alone.
std::string GetNetworkKeyFromDescription(const std::string& Description);
std::string GetNetworkNameFromDescription(const std::string& Description);

// Loads the tag library; the message of a missing installation or library
// goes to ErrorText (empty on success). Other failures pass on.
void CheckAndLoadTagDLL(std::string& ErrorText);

int32_t SafeStrToInt(const std::string& Text);  // -1 when not a number
int32_t SafeStrToHex(const std::string& Text);  // -1 when not hexadecimal
std::string DeleteSubString(const std::string& Text, const std::string& Sub);

// The version-2 names of the project's networks, in project order: a tag of
// at most 20 characters as it stands, a longer one shortened to a name no
// network before it has.
std::vector<std::string> MakeV2NetworkNames(TProject* Project);
