// Both registry hives in a folder of the test's own, and the preferences
// read from there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TRegistryFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    FRoot = std::filesystem::temp_directory_path() /
            ("kelvo-suite-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(FRoot);
    std::filesystem::create_directories(FRoot);
    ::setenv("KELVO_REGISTRY_USER_DIR", (FRoot / "user").c_str(), 1);
    ::setenv("KELVO_REGISTRY_MACHINE_DIR", (FRoot / "machine").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KELVO_REGISTRY_USER_DIR");
    ::unsetenv("KELVO_REGISTRY_MACHINE_DIR");
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }
  std::filesystem::path FRoot;
};
