/*
 * Checks the system facts, the lookup of the default browser and the start-up check for the XML
 * parser. Values that differ between machines are tested by range or form rather than by exact
 * text. The browser test builds its own configuration and data folders and points the process
 * environment at them while the lookup runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "QVA_Dialogs.h"
#include "QVA_System.h"
#include "QVA_System_Dependancy_Errors.h"
#include "RegistryTestFolders.h"

TEST(SystemInformation, FactsAndUnavailableItems) {
  for (int item : {0, 8}) EXPECT_EQ(GetMemory(item), "(unavailable)") << item;
  for (int item : {0, 9}) EXPECT_EQ(GetCpu(item), "(unavailable)") << item;
  // std::stoull throws on text that does not start with a number, so an "(unavailable)" here fails
  // the test as well.
  for (int item = 1; item <= 7; ++item) EXPECT_GT(std::stoull(GetMemory(item)), 0u) << item;
  EXPECT_LE(std::stoull(GetMemory(3)), std::stoull(GetMemory(2)));
  EXPECT_GE(std::stoi(GetCpu(6)), 1);
  EXPECT_NE(GetWinVersion().find(" (build "), std::string::npos);
  EXPECT_EQ(LongPathName("/no/such/path"), "/no/such/path");
  EXPECT_EQ(LongPathName("/usr/../usr"), "/usr");
}

namespace {
using TDefaultBrowserTest = TRegistryTestFolders;
}

TEST_F(TDefaultBrowserTest, FoundThroughTheDesktopsMimeAssociations) {
  std::filesystem::create_directories(TempPath("config"));
  std::filesystem::create_directories(TempPath("data/applications"));
  // The temporary stream closes at the end of the statement, so the lookup reads a finished file.
  // The text/html entry names another desktop file, which must not be picked.
  std::ofstream(TempPath("config/mimeapps.list")) << "[Added Associations]\ntext/html=other.desktop\n"
                                                     "[Default Applications]\nx-scheme-handler/http=test-web.desktop;\n";
  std::ofstream(TempPath("data/applications/test-web.desktop")) << "[Desktop Entry]\nExec=env --flag %u\n";
  ::setenv("XDG_CONFIG_HOME", TempPath("config").c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", TempPath("none").c_str(), 1);
  ::setenv("XDG_DATA_HOME", TempPath("data").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", TempPath("none").c_str(), 1);
  const std::string found = GetDefaultBrowser();
  // The association still names the desktop file after its removal, so the second lookup meets a
  // dangling entry.
  std::filesystem::remove(TempPath("data/applications/test-web.desktop"));
  const std::string missing = GetDefaultBrowser();
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) ::unsetenv(name);

  // Exec holds a bare "env" with arguments; the result is expected as a full path without them.
  EXPECT_TRUE(found.ends_with("/env")) << found;
  EXPECT_EQ(found.front(), '/');
  EXPECT_EQ(missing, "Error : could not determine the executable");
}

TEST(SystemInformation, ProcessorClockIsMeasured) {
  EXPECT_GT(GetCPUSpeed(), 0.0);
}

TEST(StartUpChecks, TheXmlParserIsAlwaysPresentAndItsMessageIsRegisteredOnce) {
  // Starts as true so that the check below proves the call cleared it.
  bool requestExit = true;
  EXPECT_TRUE(CheckMSXMLDependency(requestExit, true));
  EXPECT_FALSE(requestExit);

  TQVAError* e = GetMSXMLDependencyError();
  const int count = ErrorManager().GetCount();
  EnsureMSXMLDependencyErrorisRegistered();
  EXPECT_EQ(ErrorManager().GetCount(), count);
  EXPECT_EQ(e->Number, 100002);
  EXPECT_EQ(e->Kind, mtWarning);
  EXPECT_EQ(e->Buttons.Text(), "Continue...\r\nInstall MS XML\r\nCancel\r\n");
  EXPECT_TRUE(e->Text.starts_with("Microsoft XML Parser is currently not installed."));
}
