// Points both registry hives at fresh temporary folders for one test, so no
// test ever reads or writes the real configuration.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TRegistryTestFolders : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FRoot = pattern;
    UserDir = (FRoot / "user").string();
    MachineDir = (FRoot / "machine").string();
    ::setenv("KELVO_REGISTRY_USER_DIR", UserDir.c_str(), 1);
    ::setenv("KELVO_REGISTRY_MACHINE_DIR", MachineDir.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KELVO_REGISTRY_USER_DIR");
    ::unsetenv("KELVO_REGISTRY_MACHINE_DIR");
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }
  // A scratch folder for the test's own files.
  std::string TempPath(const std::string& Name) const { return (FRoot / Name).string(); }
  // Makes the machine hive impossible to write, whoever runs the test.
  void MakeMachineHiveUnwritable() {
    const std::string blocker = TempPath("not-a-folder");
    FILE* f = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    MachineDir = blocker + "/machine";
    ::setenv("KELVO_REGISTRY_MACHINE_DIR", MachineDir.c_str(), 1);
  }

  std::string UserDir;
  std::string MachineDir;

private:
  std::filesystem::path FRoot;
};
