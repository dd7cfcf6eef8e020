// Password-protected zip archives (traditional PKWARE encryption, deflated
// entries). Each call opens the archive, acts and closes it, so the file on
// disk is always a complete archive between calls.
#pragma once

#include <cstdint>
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
