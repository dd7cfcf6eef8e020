// A version-2 installation of a test's own: a program data folder with
// "Kelvo.ini" naming a projects folder, both under a temporary folder that
// is removed afterwards, and our tag library registered as the program does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "QVA_TUnitTypeFactory.h"
#include "QVA_TagDLLWrapper.h"
#include "TagConversionModule.h"

namespace v2test {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const fs::path& File, const std::string& Data) {
  fs::create_directories(File.parent_path());
  std::ofstream(File, std::ios::binary) << Data;
}

// The file's lines without their CR LF ends.
inline std::vector<std::string> FileLines(const fs::path& File) {
  std::vector<std::string> lines;
  std::istringstream in(ReadBytes(File));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class V2Installation {
public:
  explicit V2Installation(bool WithIni = true) {
    static int counter = 0;
    Root = fs::temp_directory_path() / ("kelvo-v2-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(Root);
    Projects = Root / "projects";
    fs::create_directories(Projects);
    fs::create_directories(Root / "program");
    SetProgramDataFolder((Root / "program").string() + "/");
    if (WithIni) WriteIni("[KelvoV2]\r\nProjects=" + Projects.string() + "\r\n");
    RegisterTagConversionModel();
    TagDLLWrapper().UnloadTagDLL();
    TagDLLWrapper().LibraryName = TagLibraryName;
  }
  ~V2Installation() {
    TagDLLWrapper().UnloadTagDLL();
    TagDLLWrapper().LibraryName = TagLibraryName;
    SetProgramDataFolder("");
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
  void WriteIni(const std::string& Text) { WriteBytes(Root / "program" / "Kelvo.ini", Text); }
  std::string ProjectsDir() const { return Projects.string() + "/"; }

  fs::path Root, Projects;
};

}  // namespace v2test
