// Both registry hives in a folder of the test's own, and the preferences
// read from there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "RegistryTestFolders.h"

class TRegistryFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    FFolders.emplace();
    FRoot = FFolders->Root;
  }
  void TearDown() override { FFolders.reset(); }
  std::optional<TScopedRegistryFolders> FFolders;
  std::filesystem::path FRoot;
};
