/*
 * Covers the routines that the version 2 import and export share: finding the installation through
 * Kelvo.ini, loading the tag library, and small conversions of numbers, names and text. A
 * V2Installation object supplies a temporary installation whose INI file and folders a test
 * rewrites between calls. CheckAndLoadTagDLL reports failure as text, while the wrapper's own
 * LoadTagDLL throws. The library name lives in the shared TagDLLWrapper object, so a test that
 * changes it must put it back.
 */
#include <gtest/gtest.h>

#include "QVA_ImportCommon.h"
#include "QVA_KvTagLibrary.h"
#include "QVA_V2Files.h"
#include "V2TestSupport.h"

using namespace v2test;

TEST(V2Installation, WithoutKelvoIniNothingLoadsAndNothingIsRead) {
  V2Installation install(false);
  EXPECT_FALSE(Kelvo2IniExists());
  EXPECT_FALSE(Kelvo2IniProjectsExist());
  try {
    TagDLLWrapper().LoadTagDLL();
    ADD_FAILURE() << "the library loaded without an installation";
  } catch (const EKelvo2NotInstalled& e) {
    EXPECT_EQ(e.Message, "Kelvo Commissioning Suite version 2 was not found on this PC.");
  }
  std::string error;
  CheckAndLoadTagDLL(error);
  EXPECT_EQ(error, "Kelvo Commissioning Suite version 2 was not found on this PC.");
  EXPECT_FALSE(TagDLLWrapper().Loaded());

  TStringList types;
  // The entry put in beforehand shows that a missing INI file leaves the caller's list as it was
  // instead of emptying it.
  types.Add("KEEP");
  LoadV2UnitTypes(&types);
  EXPECT_EQ(types.CommaText(), "KEEP");
  EXPECT_THROW(LoadV2UnitTypes(nullptr), EAssertionFailed);
}

// Takes the load through its failures in order: no Projects entry, a folder that does not exist,
// an unknown library, and a library with an entry missing. The same error string is reused, so the
// last step also shows that success empties it.
TEST(V2Installation, BrokenInstallationsAreReportedAndNotLoaded) {
  V2Installation install;
  std::string error;
  install.WriteIni("[KelvoV2]\r\nProjects=\r\n");
  CheckAndLoadTagDLL(error);
  EXPECT_EQ(error, "Cannot find Projects Directory in the section KelvoV2 of the INI file Kelvo.ini");

  install.WriteIni("[KelvoV2]\r\nProjects=" + (install.Root / "gone").string() + "\r\n");
  CheckAndLoadTagDLL(error);
  EXPECT_EQ(error, "Kelvo Commissioning Suite version 2 was not found on this PC.");

  install.WriteIni("[KelvoV2]\r\nProjects=" + install.ProjectsDir() + "\r\n");
  TagDLLWrapper().LibraryName = "NOSUCH.DLL";
  CheckAndLoadTagDLL(error);
  EXPECT_EQ(error, "Library NOSUCH.DLL was not found or failed to load");

  // A library whose table lacks an entry is refused and left unloaded.
  TTagLibraryTable table = KvTagLibraryTable();
  // One missing entry is enough for refusal; the rest of the table stays complete so that the
  // message can name just this one.
  std::erase_if(table, [](const auto& e) { return e.first == "Alias_AddLevel"; });
  RegisterTagLibrary("SHORT.DLL", table);
  TagDLLWrapper().LibraryName = "SHORT.DLL";
  CheckAndLoadTagDLL(error);
  EXPECT_EQ(error, "Unable to find Alias_AddLevel procedure in SHORT.DLL");
  EXPECT_FALSE(TagDLLWrapper().Loaded());
  UnregisterTagLibrary("SHORT.DLL");

  // Restores the shared name, first to prove that a load can succeed after failures, and also so
  // that later tests find the usual library.
  TagDLLWrapper().LibraryName = TagLibraryName;
  CheckAndLoadTagDLL(error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(TagDLLWrapper().Loaded());
}

TEST(V2Installation, UnitTypesComeFromBothSectionsOfKelvoIni) {
  V2Installation install;
  install.WriteIni("[KelvoV2]\r\nProjects=" + install.ProjectsDir() +
                   "\r\n[Unit Templates]\r\nPAD4=x\r\nDETLL=y\r\n[Type Compatibility]\r\nFDRPR12=1\r\n");
  TStringList types;
  LoadV2UnitTypes(&types);
  // The types are the key names of the two sections, in file order; the values after "=" play no
  // part.
  EXPECT_EQ(types.CommaText(), "PAD4,DETLL,FDRPR12");
}

TEST(V2SharedRoutines, NumbersNamesAndFirmware) {
  EXPECT_EQ(GetFirmwareVersion("pad4"), "1.2.67");
  EXPECT_EQ(GetFirmwareVersion("FdrPr12"), "1.10.0");
  EXPECT_EQ(GetFirmwareVersion("PADL5"), "1.2.0");
  EXPECT_EQ(GetFirmwareVersion("NOSUCH"), "");
  EXPECT_EQ(SafeStrToHex("1F"), 31);
  EXPECT_EQ(SafeStrToHex("G1"), -1);
  EXPECT_EQ(SafeStrToInt("12"), 12);
  // Trailing text makes the whole number invalid, and -1 marks the failure.
  EXPECT_EQ(SafeStrToInt("1x"), -1);
  EXPECT_EQ(DeleteSubString("a<b>c<b>", "<b>"), "ac");
  // Without a "|" the whole text serves as both key and name.
  EXPECT_EQ(GetNetworkKeyFromDescription("9489"), "9489");
  EXPECT_EQ(GetNetworkNameFromDescription("9489"), "9489");
  EXPECT_EQ(GetNetworkKeyFromDescription("Plant Room|9490"), "9490");
  EXPECT_EQ(GetNetworkNameFromDescription("Plant Room|9490"), "Plant Room");
  // Characters that are not hexadecimal digits are skipped: the blank and the g drop out and 38 is
  // left.
  EXPECT_EQ(HexStringToInt(" 3g8"), 0x38);
}

TEST(V2SharedRoutines, BridgesOfTheTopologyFileJoinNetworks) {
  V2Installation install;
  WriteBytes(install.Projects / "HOME" / "HOME.TOP",
             "[PC Interface]\r\nLocalNet=17479\r\n[Bridges]\r\nBridge1=17479, 9489\r\nBridge2=9489, 9490\r\n");
  // The import asks with the project's name lower-cased.
  EXPECT_EQ(GetV2AdjacentNetworkKey("home", "9489"), "17479");
  EXPECT_EQ(GetV2AdjacentNetworkKey("home", "17479"), "9489");
  EXPECT_EQ(GetV2AdjacentNetworkKey("home", " 9490 "), "9489");
  EXPECT_EQ(GetV2AdjacentNetworkKey("home", "1"), "");
  EXPECT_TRUE(NetworkJoinedByBridge("home", "9490"));
  EXPECT_FALSE(NetworkJoinedByBridge("home", "9491"));
  EXPECT_FALSE(NetworkJoinedByBridge("other", "9489")) << "no file, no bridge";
}

TEST(V2SharedRoutines, NamesFromFilesNeverLeaveTheirFolder) {
  V2Installation install;
  // The check is by characters, not by where the path would end up: "x..y" would stay inside the
  // folder and is refused all the same.
  for (const std::string bad : {"", "..", ".", "../etc", "a/b", "a\\b", "C:x", "x..y"})
    EXPECT_THROW(V2ProjectFolder(install.ProjectsDir(), bad), EV2UnsafeName) << bad;
  EXPECT_NO_THROW(V2ProjectFolder(install.ProjectsDir(), "HOME 2"));
  for (const std::string bad : {"", "12a", "../1", "-1"}) EXPECT_THROW(CheckV2NetworkKey(bad), EV2UnsafeName) << bad;
  EXPECT_NO_THROW(CheckV2NetworkKey("17479"));
}

TEST(V2SharedRoutines, TextIsWindows1252OnDiskAndUtf8Inside) {
  const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC";  // "Café €"
  EXPECT_EQ(Utf8ToWindows1252(utf8), "Caf\xE9 \x80");
  EXPECT_EQ(Windows1252ToUtf8("Caf\xE9 \x80"), utf8);
  EXPECT_EQ(Utf8ToWindows1252("\xE4\xB8\xAD"), "?") << "a character the code page lacks";
}
