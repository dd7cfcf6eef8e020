// Both registry hives in a folder of the test's own, and the preferences
// read from there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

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

inline std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Puts a file beside the program back as it was.
class TFileKeeper {
public:
  explicit TFileKeeper(std::string Path) : FPath(std::move(Path)), FExisted(std::filesystem::exists(FPath)) {
    if (FExisted) FContent = ReadFile(FPath);
  }
  ~TFileKeeper() {
    if (FExisted) {
      std::ofstream(FPath, std::ios::binary | std::ios::trunc) << FContent;
    } else {
      std::error_code ec;
      std::filesystem::remove(FPath, ec);
    }
  }
  TFileKeeper(const TFileKeeper&) = delete;
  TFileKeeper& operator=(const TFileKeeper&) = delete;

private:
  std::string FPath;
  bool FExisted;
  std::string FContent;
};
