// How long the import's questions to the version-2 tag library take against
// the tag file's size: one application of N groups with three levels each,
// asked as the import asks (the networks, the applications, each group's
// name and address, each level's name and value), the checks before the
// build and the build itself. No server: the questions are the import's
// share that grows with the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "QVA_SysUtils.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TagDLLWrapper.h"
#include "TagConversionModule.h"

namespace fs = std::filesystem;

namespace {

const char* const Project = "BENCH";

std::string TagFile(int Groups) {
  std::string t = "#Networks\r\nNLocal Network=FE||17479|1\r\n\r\n#Applications\r\nALighting=38\r\n\r\n#Groups\r\n";
  for (int g = 1; g <= Groups; ++g) t += Format("GGroup %d=17479|%02X|0|38\r\n", g, g);
  t += "\r\n#Levels\r\n";
  for (int g = 1; g <= Groups; ++g)
    for (int l = 1; l <= 3; ++l) t += Format("LLevel %d.%d=17479|%02X|0|38|%02X\r\n", g, l, g, l);
  return t + "\r\n#Bridges\r\n\r\n";
}

// A version-2 installation in a temporary folder, removed at the end.
class TV2BenchInstallation {
public:
  explicit TV2BenchInstallation(int Groups) {
    Root = fs::temp_directory_path() / ("kelvo-v2-bench-" + std::to_string(::getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root / "projects" / Project);
    fs::create_directories(Root / "program");
    std::ofstream(Root / "program" / "Kelvo.ini", std::ios::binary)
        << "[KelvoV2]\r\nProjects=" << (Root / "projects").string() << "/\r\n";
    const std::string tag = TagFile(Groups);
    std::ofstream(Root / "projects" / Project / (std::string(Project) + ".tag"), std::ios::binary) << tag;
    Bytes = tag.size();
    SetProgramDataFolder((Root / "program").string() + "/");
    RegisterTagConversionModel();
  }
  ~TV2BenchInstallation() {
    TagDLLWrapper().UnloadTagDLL();
    SetProgramDataFolder("");
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
  fs::path Root;
  size_t Bytes = 0;
};

int64_t AskAsTheImportAsks() {
  int64_t answers = 0;
  for (int32_t n = 0; n < Alias_GetNetworkCount(Project); ++n) {
    std::string network, address;
    Alias_GetNetDescByIndex(Project, n, network);
    Alias_GetNetworkAddress(Project, network, address);
    answers += Alias_GetNetKeyByDesc(Project, network) > 0;
    for (int32_t a = 0; a < Alias_GetAppCount(Project); ++a) {
      std::string application, app;
      Alias_GetAppByIndex(Project, a, application);
      Alias_GetAppAdd(Project, Trim(application), app);
      for (int32_t g = 0; g < Alias_GetGroupCount(Project, network, app); ++g) {
        std::string group, text;
        Alias_GetGroupDescByIndex(Project, network, app, g, group);
        Alias_GetGroupAddress(Project, network, app, group, text);
        const int32_t address = TagDLLWrapper().Alias_GetGroupAdd(Project, network, app, group);
        const std::string g2 = IntToHex(static_cast<uint32_t>(address), 2);
        for (int32_t l = 0; l < Alias_GetGroupLevelCount(Project, network, app, g2); ++l) {
          std::string level;
          Alias_GetGroupLevelDescByIndex(Project, network, app, g2, l, level);
          answers += TagDLLWrapper().Alias_GetLevel(Project, network, app, level);
        }
      }
    }
  }
  return answers;
}

void TagFileAskedAsTheImportAsks(benchmark::State& State) {
  TV2BenchInstallation installation(static_cast<int>(State.range(0)));
  Alias_Initialise2(0);
  for (auto _ : State) {
    // The checks before the build ask the same questions as the build.
    benchmark::DoNotOptimize(AskAsTheImportAsks());
    benchmark::DoNotOptimize(AskAsTheImportAsks());
  }
  Alias_Close2(0);
  State.counters["tag_file_bytes"] = static_cast<double>(installation.Bytes);
  State.SetComplexityN(static_cast<int64_t>(installation.Bytes));
}

}  // namespace

BENCHMARK(TagFileAskedAsTheImportAsks)->Arg(32)->Arg(64)->Arg(128)->Arg(255)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
