#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "QVA_Registry.h"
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
  const std::string written = inode();
  ASSERT_NE(written, "");
  reg.WriteInteger("Left", 10);
  reg.WriteString("State", "normal");
  ASSERT_TRUE(reg.OpenKey("\\Software\\Maker\\Placement", true));
  EXPECT_EQ(inode(), written) << "an unchanged value rewrote the file";
  reg.WriteInteger("Left", 11);
  EXPECT_NE(inode(), written);
  EXPECT_EQ(reg.ReadInteger("Left"), 11);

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
