// The restore of a repository backup (".kvz"): how long a repository of many
// small files takes, and how much memory one very large entry takes.
//
// BM_RestoreRepository runs the restore as the main window does it.
// BM_ReadReopeningPerEntry is the yardstick: it reads the same archive as the
// restore once did, opening the archive again for every entry, and writes
// each file; read the ratio of the two times. BM_RestoreLargeEntry restores
// one entry of 1 GB (zeros, so the archive stays small) and reports how far
// the process's peak resident memory rose meanwhile; BM_RestoreProjectLargeEntry
// does the same for a project backup (".kv3") through the project restore's
// staging.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "ProcessMemory.h"
#include "QVA_RepositoryBackup.h"
#include "QVA_TProjectBackup.h"
#include "QVA_ZipArchive.h"

namespace fs = std::filesystem;

namespace {

class TBenchFolder {
public:
  TBenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "kelvo-restore-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("Cannot create a temporary folder");
    Path = pattern;
  }
  ~TBenchFolder() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;
  fs::path Path;
};

// A repository as a site keeps it: one XML file per project and label
// bitmaps and texts, some in sub-folders.
std::string MakeRepositoryArchive(const fs::path& Folder, int Files) {
  const std::string archive = (Folder / ("repository-" + std::to_string(Files) + ".kvz")).string();
  std::vector<TZipNewEntry> entries;
  for (int i = 0; i < Files; ++i) {
    const std::string project = "P" + std::to_string(i / 20);
    std::string name;
    switch (i % 20) {
      case 0: name = project + ".XML"; break;
      case 1: name = project + "-LABELS.TXT"; break;
      default: name = "labels/" + project + "/" + project + "-" + std::to_string(i % 20) + ".BMP";
    }
    entries.push_back({name, "BM" + std::string(600 + i % 400, static_cast<char>('a' + i % 26))});
  }
  ZipWriteArchive(archive, entries, 9);
  return archive;
}

// The archive is written from a source of zeros so that neither side of the
// benchmark ever holds the entry.
std::string MakeLargeEntryArchive(const fs::path& Folder, uint64_t Size, const std::string& Archive,
                                  const std::string& Entry) {
  const std::string archive = (Folder / Archive).string();
  int err = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!zip) throw std::runtime_error("Cannot create " + archive);
  struct TZeros {
    uint64_t Size, Done = 0;
  } zeros{Size};
  auto callback = [](void* User, void* Data, zip_uint64_t Length, zip_source_cmd_t Cmd) -> zip_int64_t {
    auto* z = static_cast<TZeros*>(User);
    switch (Cmd) {
      case ZIP_SOURCE_OPEN: z->Done = 0; return 0;
      case ZIP_SOURCE_READ: {
        const uint64_t n = std::min<uint64_t>(Length, z->Size - z->Done);
        std::memset(Data, 0, n);
        z->Done += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_CLOSE: return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(Data);
        zip_stat_init(st);
        st->size = z->Size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, -1);
      default: return -1;
    }
  };
  zip_source_t* source = zip_source_function(zip, callback, &zeros);
  const zip_int64_t index = source ? zip_file_add(zip, Entry.c_str(), source, 0) : -1;
  if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) != 0 ||
      zip_close(zip) != 0) {
    zip_discard(zip);
    throw std::runtime_error("Cannot write " + archive);
  }
  return archive;
}

void WriteFile(const fs::path& Path, const std::string& Data) {
  fs::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary | std::ios::trunc) << Data;
}

void BM_RestoreRepository(benchmark::State& State) {
  TBenchFolder folder;
  const std::string archive = MakeRepositoryArchive(folder.Path, static_cast<int>(State.range(0)));
  int run = 0;
  for (auto _ : State) {
    const fs::path tag = folder.Path / ("run" + std::to_string(++run)) / "tag";
    TRepositoryBackup::UnzipProjectRepository(archive, tag.string(), nullptr);
    State.PauseTiming();
    fs::remove_all(tag.parent_path());
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RestoreRepository)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadReopeningPerEntry(benchmark::State& State) {
  TBenchFolder folder;
  const std::string archive = MakeRepositoryArchive(folder.Path, static_cast<int>(State.range(0)));
  int run = 0;
  for (auto _ : State) {
    const fs::path tag = folder.Path / ("run" + std::to_string(++run)) / "tag";
    for (const TZipEntryInfo& info : ZipListEntries(archive))
      WriteFile(tag / info.Name, ZipReadEntry(archive, std::string(), info.Name));
    State.PauseTiming();
    fs::remove_all(tag.parent_path());
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
// One pass is enough: at 8000 entries it takes minutes.
BENCHMARK(BM_ReadReopeningPerEntry)
    ->Arg(2000)
    ->Arg(8000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Runs Restore (archive, tag folder) on one archive entry of State.range(0)
// MB stored under Entry, checks the file it leaves at Restored, and reports
// how far the process's peak resident memory rose meanwhile.
void RunLargeEntryRestore(benchmark::State& State, const std::string& Archive, const std::string& Entry,
                          const fs::path& Restored,
                          const std::function<void(const std::string&, const fs::path&)>& Restore) {
  const uint64_t size = static_cast<uint64_t>(State.range(0)) << 20;
  TBenchFolder folder;
  const std::string archive = MakeLargeEntryArchive(folder.Path, size, Archive, Entry);
  long growth = 0;
  for (auto _ : State) {
    const fs::path tag = folder.Path / "tag";
    ResetPeakRss();
    const long before = StatusKb("VmRSS:");
    Restore(archive, tag);
    growth = std::max(growth, StatusKb("VmHWM:") - before);
    State.PauseTiming();
    if (fs::file_size(tag / Restored) != size) State.SkipWithError("entry restored incomplete");
    fs::remove_all(tag);
    State.ResumeTiming();
  }
  State.counters["entry_MB"] = static_cast<double>(State.range(0));
  State.counters["archive_kB"] = static_cast<double>(fs::file_size(archive)) / 1024.0;
  State.counters["peak_rss_growth_MB"] = static_cast<double>(growth) / 1024.0;
}

void BM_RestoreLargeEntry(benchmark::State& State) {
  RunLargeEntryRestore(State, "large.kvz", "labels/LARGE.BMP", fs::path("labels") / "LARGE.BMP",
                       [](const std::string& Archive, const fs::path& Tag) {
                         TRepositoryBackup::UnzipProjectRepository(Archive, Tag.string(), nullptr);
                       });
}
BENCHMARK(BM_RestoreLargeEntry)->Arg(1024)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RestoreProjectLargeEntry(benchmark::State& State) {
  RunLargeEntryRestore(State, "HOME.kv3", "HOME-LARGE.BMP", "HOME-LARGE.BMP",
                       [](const std::string& Archive, const fs::path& Tag) {
                         const std::unique_ptr<TZipReader> zip = TProjectBackup::OpenArchive(Archive);
                         TStagedProjectFiles staged(*zip, {0}, Tag.string());
                         staged.MoveIntoPlace();
                       });
}
BENCHMARK(BM_RestoreProjectLargeEntry)->Arg(1024)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
