/*
 * Runs one import between loading and unloading the tag library, and rewrites the XML of the built
 * project into the project file. FormatXMLFileForMarlo copies its input into FXML, and each
 * FormatXML step edits that one string in place, either by replacing text or by splitting it into
 * lines and joining them again. The steps depend on the order they are called in, because later
 * ones look for tags that earlier ones renamed and count lines that earlier ones left. The
 * remaining functions supply identifiers, host details and a free serial port.
 */
#include "QVA_TBaseImport.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sys/utsname.h>
#include <unistd.h>

#include "Commands/MarloPortCommands.h"
#include "QVA_ImportCommon.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TagDLLWrapper.h"

// A library that fails to load leaves its reason in ErrorText, and nothing else is run or
// unloaded. After a successful load, standard exceptions from InternalRun end in ErrorText, so the
// unload below is reached on failure too.
void TBaseImport::Execute() {
  CheckAndLoadTagDLL(ErrorText);
  if (!ErrorText.empty()) return;
  try {
    Alias_Initialise2(0);
    InternalRun();
  } catch (const std::exception& e) {
    // Keeps at most the first 255 bytes of the message.
    ErrorText = std::string(e.what()).substr(0, 255);
  }
  TagDLLWrapper().UnloadTagDLL();
}

// Draws 128 random bits and cuts their 32 hex digits into groups of 8, 4, 4, 4 and 12. IntToHex is
// asked for 16 digits per half, because a dropped leading zero would shift the later cuts. The
// generator is static, so it is seeded once and successive calls continue the same sequence.
std::string TBaseImport::GenGUID() {
  static std::mt19937_64 random{std::random_device{}()};
  const uint64_t a = random(), b = random();
  std::string hex = IntToHex(a, 16) + IntToHex(b, 16);
  hex = LowerCase(hex);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

std::string TBaseImport::GetHostName() {
  // The buffer starts zeroed and gethostname is told one byte less than its size, so the text
  // stays terminated even if a long name is cut. On failure the result is empty, otherwise at most
  // 16 characters.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return std::string(name).substr(0, 16);
}

// The names of the old operating systems mean nothing here.
std::string TBaseImport::WinVersionName() { return "Windows"; }

std::string TBaseImport::WinVersionNum() {
  utsname u{};
  if (uname(&u) != 0) return "0.0";
  std::string release = u.release;
  int major = 0, minor = 0;
  // One number is enough: a release of "12" leaves minor at 0 and gives "12.0". A release that
  // does not start with a number gives "0.0".
  if (std::sscanf(release.c_str(), "%d.%d", &major, &minor) < 1) return "0.0";
  return IntToStr(major) + "." + IntToStr(minor);
}

// Asks the server for its ports before looking at Preferred, so the command runs even when
// Preferred turns out to be free. Port names are compared exactly, and a network without an
// interface object counts as using no port.
std::string TBaseImport::GetAvailableCOMPort(TKelvoNetworkManager* Networks, const std::string& Preferred) {
  TmrcPortList command(WorkSpace->Communicator.get());
  command.CommandExecute();
  const auto used = [&](const std::string& Port) {
    for (int i = 0; i < Networks->GetCount(); ++i) {
      TNetworkInterface* itf = Networks->GetItem(i)->GetInterfaceObject();
      if (itf && itf->InterfaceAddress->GetAsString() == Port) return true;
    }
    return false;
  };
  if (!used(Preferred)) return Preferred;
  for (int i = 0; i < command.Ports.Count(); ++i)
    if (!used(command.Ports[i])) return command.Ports[i];
  return Preferred;
}

// ---------------------------------------------------------------------------
// The project file

TBaseImport::TLines TBaseImport::Lines() const { return SplitLines(FXML); }

// Puts "\r\n" between the lines but not after the last one. A pattern that ends in "\r\n"
// therefore cannot match the final line of FXML.
void TBaseImport::SetLines(const TLines& Lines) {
  FXML.clear();
  for (size_t i = 0; i < Lines.size(); ++i) FXML += (i ? "\r\n" : "") + Lines[i];
}

void TBaseImport::Replace(const std::string& From, const std::string& To) { FXML = StringReplaceAll(FXML, From, To); }

// Splitting and rejoining first gives the text the "\r\n" breaks that the multi-line patterns
// need. FormatXMLFixProjectSection has to come before FormatXMLRemoveEmptyDescriptions, which
// would delete the empty pair it searches for. The swap at the end hands over the result and
// leaves FXML empty for the next call.
std::string TBaseImport::FormatXMLFileForMarlo(const std::string& XML) {
  SetLines(SplitLines(XML));
  FormatXMLReplaceStrings();
  FormatXMLAddInstallationDetails();
  FormatXMLFixProjectSection();
  FormatXMLFixNetworkSection();
  FormatXMLRemoveEmptyDescriptions();
  FormatXMLFixInterfaceSection();
  FormatXMLFixLevels();
  FormatXMLFixGroupSections();
  FormatXMLFixUnitSections();
  std::string result;
  result.swap(FXML);
  return result;
}

// Drops the container tags but keeps what they enclose, so applications, groups, units and levels
// move up to their parent element. The renaming to "<Application>" matters later:
// FormatXMLFixInterfaceSection stops its search at that tag.
void TBaseImport::FormatXMLReplaceStrings() {
  Remove("<Applications>\r\n");
  Remove("</Applications>\r\n");
  Remove("<Networks>\r\n");
  Remove("</Networks>\r\n");
  Replace("<KELVOApplication>", "<Application>");
  Replace("</KELVOApplication>", "</Application>");
  Remove("<Units>\r\n");
  Remove("</Units>\r\n");
  Remove("<Groups>\r\n");
  Remove("</Groups>\r\n");
  Replace("<KelvoGroup>", "<Group>");
  Replace("</KelvoGroup>", "</Group>");
  Remove("<MarloObject>");
  for (const char* text :
       {"</MarloObject>\r\n", "<NetVars>\r\n", "</NetVars>\r\n", "<CachedLevel></CachedLevel>\r\n", "<Devices>\r\n",
        "</Devices>\r\n", "<CurrentLevel></CurrentLevel>\r\n", "<TargetLevel></TargetLevel>\r\n", "<Levels>\r\n",
        "</Levels>\r\n", "<PhysicalUnits>\r\n", "</PhysicalUnits>\r\n", "<Graphics>\r\n", "</Graphics>\r\n", "<>\r\n",
        "</>\r\n", "<TagsQMX>\r\n", "</TagsQMX>\r\n", "<GroupLanguages>\r\n", "</GroupLanguages>\r\n",
        "<Languages>\r\n", "</Languages>\r\n", "<LanguageTypes>\r\n", "</LanguageTypes>\r\n",
        "<LanguageTypeDefault></LanguageTypeDefault>\r\n"})
    Remove(text);
}

// Wraps the project in an Installation element: the head goes before the existing lines, the
// installation details and the closing tag after them. The empty xmlns attributes take the child
// elements out of the schema namespace declared on the root. Each OID gets its own GenGUID call,
// while Modified is a constant and does not tell when the import ran.
void TBaseImport::FormatXMLAddInstallationDetails() {
  TLines lines = Lines();
  const TLines head = {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>",
                       std::string("<Installation xmlns=\"") + MarloSchemaNamespace + "\">",
                       "<OID xmlns=\"\">" + GenGUID() + "</OID>",
                       "<DBVersion xmlns=\"\">2.1</DBVersion>",
                       "<Version xmlns=\"\">1.0</Version>",
                       "<Modified xmlns=\"\">2003-11-28T10:42:29.611</Modified>"};
  lines.insert(lines.begin(), head.begin(), head.end());
  for (const std::string& line :
       {std::string("<InstallationDetail xmlns=\"\">"), "<OID>" + GenGUID() + "</OID>",
        std::string("<SystemLocation>[unknown]</SystemLocation>"), std::string("<HardwarePlatform>[unknown]</HardwarePlatform>"),
        "<Hostname>" + GetHostName() + "</Hostname>", "<OSName>" + WinVersionName() + "</OSName>",
        "<OSVersion>" + WinVersionNum() + "</OSVersion>", std::string("<HardwareLocation>[unknown]</HardwareLocation>"),
        std::string("<MaintenanceEmail>[unknown]</MaintenanceEmail>"), std::string("<Installer>"),
        "<OID>" + GenGUID() + "</OID>", std::string("<Name>[unknown]</Name>"), std::string("</Installer>"),
        std::string("</InstallationDetail>"), std::string("</Installation>")})
    lines.push_back(line);
  SetLines(lines);
}

// Two empty descriptions in a row mark the place for the project's text. Only the first such pair
// is replaced, by a single description; without a pair nothing changes.
void TBaseImport::FormatXMLFixProjectSection() {
  const std::string pair = "<Description></Description>\r\n<Description></Description>";
  const size_t at = FXML.find(pair);
  if (at != std::string::npos)
    FXML.replace(at, pair.size(), std::string("<Description>") + ImportedProjectDescription + "</Description>");
}

// Removes each section from its opening line to its closing line, both included. A tag counts only
// when it is the whole line. If the closing line is missing, everything to the end of the text
// goes, and the std::min keeps the erase within range. After an erase i stays put, because the
// next unread line has moved into its place.
void TBaseImport::DeleteXMLSection(const std::string& Name) {
  TLines lines = Lines();
  const std::string open = "<" + Name + ">", close = "</" + Name + ">";
  for (size_t i = 0; i < lines.size();) {
    if (!SameText(lines[i], open)) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < lines.size() && !SameText(lines[end], close)) ++end;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i),
                lines.begin() + static_cast<std::ptrdiff_t>(std::min(end + 1, lines.size())));
  }
  SetLines(lines);
}

void TBaseImport::FormatXMLFixNetworkSection() {
  DeleteXMLSection("Synchroniser");
  for (const char* text : {"<NetFailMessage></NetFailMessage>", "<InterfaceState></InterfaceState>", "<Status></Status>",
                           "<Application2Object></Application2Object>"})
    Remove(text);
}

void TBaseImport::FormatXMLRemoveEmptyDescriptions() { Remove("<Description></Description>\r\n"); }

void TBaseImport::FormatXMLFixInterfaceSection() {
  // The default of a serial interface on COM1 applies only where type and address are both empty
  // and adjacent. An interface with either one filled in keeps its values.
  Replace("<InterfaceType></InterfaceType>\r\n<InterfaceAddress></InterfaceAddress>",
          "<InterfaceType>Serial</InterfaceType>\r\n<InterfaceAddress>COM1</InterfaceAddress>");
  for (const char* type : {"nitSerial", "nitKNI", "nitEtherlite", "nitSocket", "nitBridge"})
    Remove(std::string("<InterfaceTypeEnum>") + type + "</InterfaceTypeEnum>\r\n");
  TLines lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!SameText(lines[i], "<Interface>")) continue;
    size_t j = i;
    // Looks for an empty TagName belonging to this interface. Stopping at the application or at
    // the end of the network keeps the search from taking a TagName further down.
    while (j < lines.size() && !SameText(lines[j], "<Application>") && !SameText(lines[j], "</Network>") &&
           !SameText(lines[j], "<TagName></TagName>"))
      ++j;
    if (j < lines.size() && SameText(lines[j], "<TagName></TagName>")) {
      // The line after the TagName is erased first, while j still points at the TagName; then the
      // TagName itself goes.
      if (j + 1 < lines.size()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j) + 1);
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
    }
    // Steps back by one so that the loop's increment lands on line j, which has not been examined
    // as a possible "<Interface>" yet.
    i = j > i ? j - 1 : i;
  }
  SetLines(lines);
}

// Moves a level's value from its own line into an attribute of the Level tag. The value is
// expected exactly four lines below "<Level>", counted after the earlier steps have removed their
// lines, so a new removal inside a level would shift it.
void TBaseImport::FormatXMLFixLevels() {
  TLines lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!SameText(lines[i], "<Level>")) continue;
    int32_t value = -1;
    if (i + 4 < lines.size()) {
      const std::string& line = lines[i + 4];
      // The value starts at position 7, behind a tag of seven characters. In "<Value>128</Value>"
      // the end tag is found at 10, so three characters are taken and the value is 128. A level
      // with fewer than four lines after it keeps -1 and loses no line.
      const size_t end = line.find("</", 7);
      // Our XML writer gives the value in decimal, where the old one wrote
      // hexadecimal: read it as written, so 128 stays 128.
      value = SafeStrToInt(line.size() > 7 ? line.substr(7, end == std::string::npos ? std::string::npos : end - 7) : "");
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i) + 4);
    }
    lines[i] = Format("<Level Value=\"%d\">", value);
  }
  SetLines(lines);
}

void TBaseImport::FormatXMLFixGroupSections() {
  Remove("<Area>False</Area>\r\n<Display>\r\n<Property></Property>\r\n</Display>");
}

// The renaming to "<Unit>" must come first, since the loop below recognises units by that tag.
void TBaseImport::FormatXMLFixUnitSections() {
  Replace("<KELVOUnit>", "<Unit>");
  Replace("</KELVOUnit>", "</Unit>");
  for (const char* text : {"<ApplicationObject></ApplicationObject>\r\n", "<NetworkObject></NetworkObject>\r\n",
                           "<UnitAddress>0</UnitAddress>\r\n", "<ProgramBlocks>\r\n", "</ProgramBlocks>\r\n",
                           "<Burden>False</Burden>\r\n", "<ClockGenEnable>False</ClockGenEnable>\r\n", "<Outputs>\r\n",
                           "</Outputs>\r\n", "<Version2></Version2>\r\n"})
    Remove(text);
  // Adds a program block line with no bytes after each firmware version that ends its line.
  Replace("</FirmwareVersion>\r\n", "</FirmwareVersion>\r\n<ProgramBlock Type=\"memory\" Start=\"2a\" Bytes=\"\"/>\r\n");
  DeleteXMLSection("PP");
  TLines lines = Lines();
  bool inUnit = false;
  // Empty Project and State lines are removed only between "<Unit>" and "</Unit>"; the same lines
  // elsewhere in the file stay.
  for (size_t i = 0; i < lines.size();) {
    if (SameText(lines[i], "<Unit>")) inUnit = true;
    else if (SameText(lines[i], "</Unit>")) inUnit = false;
    else if (inUnit && (SameText(lines[i], "<Project></Project>") || SameText(lines[i], "<State></State>"))) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  SetLines(lines);
}
