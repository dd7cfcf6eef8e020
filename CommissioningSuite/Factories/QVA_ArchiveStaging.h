// Unpacking an archive without holding its entries in memory: each entry is
// streamed into a staging folder beside its destination, and the files are
// moved into place, by renames on the same disk, only once all of them were
// read whole. The repository restore and the project restore share this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class TZipReader;

// The nearest folder of Path that exists: where free space is asked for.
std::filesystem::path ExistingFolderOf(std::filesystem::path Path);

// Empty when the disk holding Destination can take Needed bytes; else what
// it lacks, in words.
std::string SpaceShortage(uint64_t Needed, const std::filesystem::path& Destination);

// A private folder beside Destination, removed with what it still holds.
class TStagingFolder {
public:
  explicit TStagingFolder(const std::filesystem::path& Destination);
  ~TStagingFolder();
  TStagingFolder(const TStagingFolder&) = delete;
  TStagingFolder& operator=(const TStagingFolder&) = delete;
  std::filesystem::path Path;
};

// Writes entry Index of Zip to Destination piece by piece, the window's
// events processed meanwhile when a long action runs. EZipError when the
// entry is damaged; Exception when the file cannot be written;
// ELongActionCancelled, the file left partly written, when the running long
// action was cancelled (never inside a TLongAction::TNoCancel).
void StreamEntryTo(const TZipReader& Zip, size_t Index, const std::filesystem::path& Destination);
