#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "CaughtExceptionTestSupport.h"
#include "QVA_Registry.h"
#include "QVA_RegistryWrites.h"
#include "QVA_TRegistry.h"
#include "RegistryTestFolders.h"

namespace {
using TRegistryTest = TRegistryTestFolders;
}

TEST_F(TRegistryTest, HivesKeepTypedValuesUnderBackslashPaths) {
  {
    TRegistry reg;
    ASSERT_FALSE(reg.OpenKey("\\Software\\Maker\\Tool", false));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Maker\\Tool\\", true));
    reg.WriteString("Name", "multi\nline = text % [x]");
    reg.WriteInteger("Count", -12);
    ASSERT_TRUE(reg.OpenKey("Sub", true));  // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "Software\\Maker\\Tool\\Sub");
  }
  FlushRegistryWrites();
  EXPECT_TRUE(std::filesystem::exists(UserDir + "/registry.txt"));
  EXPECT_FALSE(std::filesystem::exists(MachineDir + "/registry.txt"));
  for (const auto& entry : std::filesystem::directory_iterator(UserDir))
    EXPECT_EQ(entry.path().filename(), "registry.txt") << "no temporary file is left behind";

  TRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\software\\MAKER\\tool"));
  EXPECT_EQ(reg.ReadString("name"), "multi\nline = text % [x]");
  EXPECT_EQ(reg.ReadInteger("COUNT"), -12);
  EXPECT_EQ(reg.GetDataType("Count"), rdInteger);
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
  EXPECT_THROW(reg.ReadString("Count"), ERegistryException);
  EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"Sub"});

  reg.WriteString("Count", "now text");
  EXPECT_EQ(reg.GetDataType("Count"), rdString);
  EXPECT_TRUE(reg.DeleteValue("Count"));
  EXPECT_FALSE(reg.ValueExists("Count"));

  EXPECT_TRUE(reg.DeleteKey("\\Software\\Maker"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Maker\\Tool\\Sub"));
  EXPECT_TRUE(reg.KeyExists("\\Software"));
  EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).KeyExists("\\Software"));
}

TEST_F(TRegistryTest, AHiveThatCannotBeWrittenRaises) {
  MakeMachineHiveUnwritable();
  TRegistry reg(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.OpenKey("\\Software", false));
  EXPECT_THROW(reg.OpenKey("\\Software", true), EJclRegistryError);
}

// A window's placement is written each time a dialog closes, mostly as it
// stood: a value written unchanged leaves the file alone, a changed one
// replaces it, and an edit made to the file meanwhile is read.
TEST_F(TRegistryTest, TheFileIsWrittenOnlyWhenAValueChangesAndReadAgainWhenItChangesOnDisk) {
  const std::string file = UserDir + "/registry.txt";
  // Which file stands there, and when it was written.
  const auto inode = [&] {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::string();
    return std::to_string(st.st_ino) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
  };
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Maker\\Placement", true));
  reg.WriteInteger("Left", 10);
  reg.WriteString("State", "normal");
  FlushRegistryWrites();
  const std::string written = inode();
  ASSERT_NE(written, "");
  reg.WriteInteger("Left", 10);
  reg.WriteString("State", "normal");
  ASSERT_TRUE(reg.OpenKey("\\Software\\Maker\\Placement", true));
  FlushRegistryWrites();
  EXPECT_EQ(inode(), written) << "an unchanged value rewrote the file";
  reg.WriteInteger("Left", 11);
  EXPECT_EQ(reg.ReadInteger("Left"), 11);
  FlushRegistryWrites();
  EXPECT_NE(inode(), written);

  // An administrator's edit made while the program runs.
  {
    std::ofstream out(file, std::ios::trunc);
    out << "[\\Software\\Maker\\Placement]\ni:Left=250\ns:State=maximised\n";
  }
  TRegistry again;
  ASSERT_TRUE(again.OpenKeyReadOnly("\\Software\\Maker\\Placement"));
  EXPECT_EQ(again.ReadInteger("Left"), 250);
  EXPECT_EQ(again.ReadString("State"), "maximised");
}

TEST_F(TRegistryTest, FolderAndFormRoutines) {
  std::string folder;
  GetMarloTagDir(folder);
  EXPECT_EQ(folder, "/tag/");
  {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(MarloRegistryKey, true);
    reg.WriteString("PathToMarlo", "/opt/marlo");
  }
  GetMarloTagDir(folder);
  EXPECT_EQ(folder, "/opt/marlo/tag/");

  GetProjectRepositoryBackupsFolder("/home/me/backups", folder);
  EXPECT_EQ(folder, "/home/me/backups/");
  UpdateProjectRepositoryBackupsFolder("/srv/backups/");
  GetProjectRepositoryBackupsFolder("/home/me/backups", folder);
  EXPECT_EQ(folder, "/srv/backups/");

  const std::string forms = std::string(KelvoRegistryRoot) + "Forms\\";
  TStringList saved;
  saved.Add("PrjMgrVisible=1");
  saved.Add("PrjMgrWidth=240");
  RegistryStringsSave(forms, "frmMain", saved);
  TStringList wanted;
  wanted.Add("PrjMgrWidth=");
  wanted.Add("Unknown=5");
  wanted.Add("PrjMgrVisible=0");
  RegistryStringsLoad(forms, "frmMain", wanted);
  EXPECT_EQ(wanted.Text(), "PrjMgrWidth=240\r\nPrjMgrVisible=1\r\n");

  TStringList single;
  single.Add("PrjMgrWidth=");
  RegistryStringsLoad(forms, "otherForm", single);
  EXPECT_EQ(single.Count(), 0);

  // Machine first, or user first.
  TRegistry(HKEY_CURRENT_USER).OpenKey("\\K", true);
  {
    TRegistry u(HKEY_CURRENT_USER), m(HKEY_LOCAL_MACHINE);
    u.OpenKey("\\K", true);
    u.WriteString("V", "user");
    m.OpenKey("\\K", true);
    m.WriteString("V", "machine");
  }
  std::string value;
  GetRegistryStringValue("\\K", "V", true, value);
  EXPECT_EQ(value, "machine");
  GetRegistryStringValue("\\K", "V", false, value);
  EXPECT_EQ(value, "user");
  GetRegistryStringValue("\\Nothing", "V", false, value);
  EXPECT_EQ(value, "");
  EXPECT_FALSE(TRegistry(HKEY_CURRENT_USER).KeyExists("\\Nothing"));

  RegistryDeleteKey(HKEY_CURRENT_USER, "\\K");
  EXPECT_FALSE(TRegistry(HKEY_CURRENT_USER).KeyExists("\\K"));
}

namespace {
std::string FileText(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

// Changes made one after another, faster than a disk takes them, are read
// back at once and leave the last of them on disk.
TEST_F(TRegistryTest, QuickChangesAreReadAtOnceAndTheLatestReachesTheFile) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Maker\\Placement", true));
  for (int left = 0; left < 50; ++left) {
    reg.WriteInteger("Left", left);
    ASSERT_EQ(TRegistry(reg).ReadInteger("Left"), left);
  }
  reg.WriteString("State", "maximised");
  FlushRegistryWrites();
  EXPECT_EQ(FileText(UserDir + "/registry.txt"),
            "[Software]\n[Software\\Maker]\n[Software\\Maker\\Placement]\ni:Left=49\ns:State=maximised\n");
  for (const auto& entry : std::filesystem::directory_iterator(UserDir))
    EXPECT_EQ(entry.path().filename(), "registry.txt") << "no temporary file is left behind";
}

// The program ends straight after a change (a dialog closed, then the
// window): the change is in the file all the same.
TEST_F(TRegistryTest, AChangeMadeJustBeforeTheProgramEndsIsInTheFile) {
  // The child starts afresh, its writer thread and all, as the program does;
  // it runs this test again up to here with a folder of its own, so it is
  // told this one, which it keeps.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::setenv("KELVO_TEST_PARENT_USER_DIR", UserDir.c_str(), 0);
  EXPECT_EXIT(
      {
        ::setenv("KELVO_REGISTRY_USER_DIR", std::getenv("KELVO_TEST_PARENT_USER_DIR"), 1);
        TRegistry reg;
        reg.OpenKey("\\Software\\Maker\\Dialogs", true);
        reg.WriteInteger("AdvancedView", 1);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  ::unsetenv("KELVO_TEST_PARENT_USER_DIR");
  EXPECT_NE(FileText(UserDir + "/registry.txt").find("i:AdvancedView=1\n"), std::string::npos);
}

// A change flushed while the writer is still busy with the one before it
// (the program ending just after a dialog saved its placement): the file
// ends with the latest text whole, and neither write fails.
TEST_F(TRegistryTest, AFlushWhileTheWriterIsBusyLeavesTheLatestTextWhole) {
  TFeedbackLogCapture log(TempPath("log"));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Maker\\Dialogs", true));
  FlushRegistryWrites();
  for (int round = 0; round < 40; ++round) {
    reg.WriteInteger("AdvancedView", 2 * round);
    // The writer takes the first change in hand; the second waits for it.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    reg.WriteInteger("AdvancedView", 2 * round + 1);
    FlushRegistryWrites();
    ASSERT_EQ(FileText(UserDir + "/registry.txt"),
              "[Software]\n[Software\\Maker]\n[Software\\Maker\\Dialogs]\ni:AdvancedView=" +
                  std::to_string(2 * round + 1) + "\n")
        << "round " << round;
  }
  EXPECT_FALSE(log.Holds("Saving the settings")) << log.Text();
  for (const auto& entry : std::filesystem::directory_iterator(UserDir))
    EXPECT_EQ(entry.path().filename(), "registry.txt") << "no temporary file is left behind";
}

// A write the disk refuses cannot be told to the caller, who has gone on:
// the feedback log has it, and the values stay readable for the session.
TEST_F(TRegistryTest, AWriteThatFailsGoesToTheFeedbackLogAndTheValueStays) {
  TFeedbackLogCapture log(TempPath("log"));
  std::filesystem::create_directories(UserDir + "/registry.txt");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Maker", true));
  reg.WriteInteger("Left", 7);
  FlushRegistryWrites();
  EXPECT_EQ(reg.ReadInteger("Left"), 7);
  const std::string text = log.Text();
  EXPECT_NE(text.find("Saving the settings: EJclRegistryError: Unable to replace registry file " + UserDir +
                      "/registry.txt"),
            std::string::npos)
      << text;
  for (const auto& entry : std::filesystem::directory_iterator(UserDir))
    EXPECT_EQ(entry.path().filename(), "registry.txt") << "no temporary file is left behind";
}
