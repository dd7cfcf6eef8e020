// Password-protected zip archives (traditional PKWARE encryption, deflated
// entries). Each call opens the archive, acts and closes it, so the file on
// disk is always a complete archive between calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QVA_Exception.h"

QVA_DECLARE_EXCEPTION(EZipError, Exception);

struct TZipEntryInfo {
  std::string Name;
  uint64_t CompressedSize = 0;
};

// Adds (or replaces) the entry Name, creating the archive when missing.
void ZipAddEntry(const std::string& Archive, const std::string& Password, const std::string& Name,
                 const std::string& Data);
struct TZipNewEntry {
  std::string Name;
  std::string Data;
};
// Writes a new archive (replacing any file of that name) holding Entries in
// order, deflated at Level (0-9), without password, in one pass.
void ZipWriteArchive(const std::string& Archive, const std::vector<TZipNewEntry>& Entries, uint32_t Level);
// The entries in archive order (oldest first); none when the archive is missing.
std::vector<TZipEntryInfo> ZipListEntries(const std::string& Archive);
// Deletes the entries at the given indexes of ZipListEntries.
void ZipDeleteEntries(const std::string& Archive, const std::vector<int>& Indexes);
// Raises EZipError when the entry is missing or the password is wrong.
std::string ZipReadEntry(const std::string& Archive, const std::string& Password, const std::string& Name);

// An archive opened once for reading: its directory is read and checked on
// opening, and entries are streamed one at a time, so neither the number of
// entries nor their size decides how much memory a reader takes.
class TZipReader {
public:
  struct TEntry {
    std::string Name;
    // As the archive's directory declares it; reading checks it.
    uint64_t Size = 0;
    uint64_t CompressedSize = 0;
  };
  using TSink = std::function<void(const char* Data, size_t Count)>;

  // Raises EZipError when the file is missing or no complete zip archive.
  explicit TZipReader(const std::string& Archive);
  ~TZipReader();
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  const std::vector<TEntry>& Entries() const { return FEntries; }
  // Hands the entry's data to Sink piece by piece. Raises EZipError when the
  // data is damaged (checksum, or more or less data than declared).
  void ReadEntry(size_t Index, const TSink& Sink) const;
  std::string ReadEntry(size_t Index) const;

private:
  std::string FName;
  struct zip* FZip = nullptr;
  std::vector<TEntry> FEntries;
};
