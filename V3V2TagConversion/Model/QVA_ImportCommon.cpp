/*
 * Gives import and export their shared lookups in the version-2 settings. Unit types come from the
 * main ini file, firmware versions from a fixed table, bridges from a project's topology file, and
 * network keys from the tag library or from a description text. The functions keep no state of
 * their own, so files are read anew at each call. A missing ini file, an unknown type or an
 * unbridged network is answered with an empty or unchanged result and not with an exception.
 */
#include "QVA_ImportCommon.h"

#include <filesystem>

#include "QVA_IniFile.h"
#include "QVA_KelvoConversions.h"
#include "QVA_Maths.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_V2Files.h"

std::string GetWindowsDir() { return GetProgramDataFolder(); }

std::string Kelvo2IniPathName() { return GetKelvo2IniFileName(); }

void LoadV2UnitTypes(TStringList* UnitTypesList) {
  // The list is the caller's and is appended to, not cleared; names found in both sections are
  // added twice.
  QVAAssert(UnitTypesList != nullptr,
            "UnitTypesList parameter must be initialised before calling procedure LoadV2UnitTypes");
  if (!Kelvo2IniExists()) return;
  for (const char* section : {"Unit Templates", "Type Compatibility"}) {
    const TStringList lines = ReadIniSection(Kelvo2IniPathName(), section);
    for (int i = 0; i < lines.Count(); ++i) UnitTypesList->Add(Trim(lines.Names(i)));
  }
}

std::string GetFirmwareVersion(const std::string& UnitType) {
  struct TRow {
    const char* Firmware;
    std::vector<const char*> Types;
  };
  static const std::vector<TRow> table = {
      {"4.4.00", {"HIFNT4", "HIFLOC4", "PU_KVTI", "PU_CTA", "PU_CTC", "PU_IRT2", "PU_DAL2", "PU_WHAM", "PU_WHAA",
                  "PU_AXEZ", "ZE_CMFT", "LNKR2N", "LNKR2F", "AIRGWYN", "AIRGWYF", "PU_GIM"}},
      {"2.01", {"LNKR1N", "LNKR1F"}},
      {"1.21", {"PU_MIND2"}},
      {"3.11", {"PU_LOCAL", "PU_INT", "PU_INT1", "PU_INT_1"}},
      {"1.0.0", {"SWTCH1", "SWTCH2", "SWTCH4", "FADER4", "TMK2"}},
      {"1.00", {"VQ_OUT4", "DETLL", "DETTEMP", "PADAUX4", "SENSOR", "PE_CELL", "PADCUE4", "PADCUEE"}},
      {"1.10.0", {"FDRPR12"}},
      {"1.5.00", {"PADB2", "PADB4", "PADB6"}},
      {"1.4.0", {"PADM2", "PADM4", "PADM8", "PADA1", "PADAV2", "PADA3", "PADAV4", "PADA6", "PADA8"}},
      {"1.2.67", {"PAD1", "PAD2", "PAD4", "PADBC2", "PADBC4", "PADIR1", "PADIR4", "RALAUX4", "DETPIRSS", "DETPIR"}},
      {"1.3.0", {"SWTDN12", "SWTDN8", "SWTDN4", "SWTDC4", "FDRPR4", "FDRPR2", "FDRPR1", "FDRDN8", "FDRDN4", "FDRDS8",
                 "VOQDN4", "SWTQB8", "VOQQB8", "QBAN8", "DSIQB8", "QBDS8"}},
      {"1.9.00", {"DETPILL"}},
      {"1.2.2", {"CUECT5"}},
      {"1.2.0", {"PADL5", "PADBL5", "PADML5", "PADL4", "PADBL4", "PADML4"}},
  };
  // The first row that lists the type decides, so a type belongs in one row only. "pu_gim" finds
  // "4.4.00" because SameText ignores case.
  for (const auto& row : table)
    for (const char* type : row.Types)
      if (SameText(type, UnitType)) return row.Firmware;
  return {};
}

namespace {

// The first bridge entry that names the key, as (key A, key B, which matched).
bool FindBridge(const std::string& Project, const std::string& NetworkKey, std::string& Other) {
  // Other is written only on a match; callers must look at the result before using it.
  if (!Kelvo2IniExists()) return false;
  const std::string folder = V2ProjectFolder(V2ProjectsDir(), Project);
  const TStringList entries = ReadIniSection(FindV2File(folder, Project + ".TOP"), "Bridges");
  const std::string key = Trim(NetworkKey);
  for (int i = 0; i < entries.Count(); ++i) {
    const std::string value = entries.ValueFromIndex(i);
    const size_t comma = value.find(',');
    // "254,1" gives a = "254" and b = "1". Without a comma substr takes the whole value as a, and
    // b stays empty.
    const std::string a = value.substr(0, comma);
    const std::string b = comma == std::string::npos ? std::string() : Trim(value.substr(comma + 1));
    if (key == a) {
      Other = b;
      return true;
    }
    // A bridge can be asked for from either end, so both sides are tested and the opposite one is
    // returned.
    if (key == b) {
      Other = a;
      return true;
    }
  }
  return false;
}

}  // namespace

bool NetworkJoinedByBridge(const std::string& Project, const std::string& NetworkKey) {
  std::string other;
  return FindBridge(Project, NetworkKey, other);
}

std::string GetV2AdjacentNetworkKey(const std::string& Project, const std::string& NetworkKey) {
  std::string other;
  return FindBridge(Project, NetworkKey, other) ? other : std::string();
}

std::string GetNetworkKey(const std::string& Project, const std::string& NetworkName) {
  // Both names are cut to 30 characters, the length the library's texts are held to. The
  // implementation in kvtag answers 0 for a network it does not know, which becomes "0" here and
  // not an empty text.
  return IntToStr(Alias_GetNetKeyByDesc(Utf8Left(Project, 30), Utf8Left(NetworkName, 30)));
}

std::string GetNetworkKeyFromDescription(const std::string& Description) {
  const size_t bar = Description.find('|');
  // "HALL|254" gives "254"; a description without a bar is taken as the key itself.
  return bar == std::string::npos ? Description : Description.substr(bar + 1);
}

std::string GetNetworkNameFromDescription(const std::string& Description) {
  // Without a bar find returns npos and substr keeps the whole text, so a description that is only
  // a key comes back as the name too.
  return Description.substr(0, Description.find('|'));
}

void CheckAndLoadTagDLL(std::string& ErrorText) {
  ErrorText.clear();
  try {
    // Three kinds of failure are turned into text, cut to 255 bytes. A missing function shows only
    // once the library is open, so that branch alone unloads it again.
    TagDLLWrapper().LoadTagDLL();
  } catch (const EDLLFunctionDoesNotExist& e) {
    ErrorText = e.Message.substr(0, 255);
    TagDLLWrapper().UnloadTagDLL();
  } catch (const EKelvo2NotInstalled& e) {
    ErrorText = e.Message.substr(0, 255);
  } catch (const EDLLLoadFailed& e) {
    ErrorText = e.Message.substr(0, 255);
  }
}

int32_t SafeStrToInt(const std::string& Text) {
  int32_t v = 0;
  // The text "-1" gives the same result as one that is no number, so this suits values that cannot
  // be negative.
  return TryStrToInt(Text, v) ? v : -1;
}

int32_t SafeStrToHex(const std::string& Text) { return SafeStrHexToInt(Text); }

std::string DeleteSubString(const std::string& Text, const std::string& Sub) {
  // An empty Sub returns the text unchanged and never reaches the replacement.
  return Sub.empty() ? Text : StringReplaceAll(Text, Sub, "");
}

std::vector<std::string> MakeV2NetworkNames(TProject* Project) {
  std::vector<std::string> names;
  TStringList used;
  // Entry i of the result belongs to network i. Each name joins used only after it is made, so
  // MakeShortName sees the names of the earlier networks and not its own.
  for (int i = 0; i < Project->Networks->GetCount(); ++i) {
    const std::string name = MakeShortName(Project->Networks->GetItem(i)->TagName->GetAsString(), 20, used);
    used.Add(name);
    names.push_back(name);
  }
  return names;
}
