// Points both registry hives at fresh temporary folders for one test, so no
// test ever reads or writes the real configuration.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "QVA_RegistryWrites.h"

// Both registry hives in a fresh temporary folder while it lives; the folder,
// also a scratch place for the test's own files, goes with it.
class TScopedRegistryFolders {
public:
  TScopedRegistryFolders() : Root(MakeRoot()) {
    ::setenv("KELVO_REGISTRY_USER_DIR", (Root / "user").c_str(), 1);
    ::setenv("KELVO_REGISTRY_MACHINE_DIR", (Root / "machine").c_str(), 1);
  }
  ~TScopedRegistryFolders() {
    // A write still pending would land in the folder after it is removed.
    FlushRegistryWrites();
    ::unsetenv("KELVO_REGISTRY_USER_DIR");
    ::unsetenv("KELVO_REGISTRY_MACHINE_DIR");
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
  }
  TScopedRegistryFolders(const TScopedRegistryFolders&) = delete;
  TScopedRegistryFolders& operator=(const TScopedRegistryFolders&) = delete;

  const std::filesystem::path Root;

private:
  static std::filesystem::path MakeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
  }
};

class TRegistryTestFolders : public ::testing::Test {
protected:
  void SetUp() override {
    FFolders.emplace();
    FRoot = FFolders->Root;
    UserDir = (FRoot / "user").string();
    MachineDir = (FRoot / "machine").string();
  }
  void TearDown() override { FFolders.reset(); }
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
  std::optional<TScopedRegistryFolders> FFolders;
  std::filesystem::path FRoot;
};
