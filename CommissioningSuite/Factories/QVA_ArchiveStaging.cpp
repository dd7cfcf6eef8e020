/*
 * Supplies the steps of a restore that touch the disk: checking free space, making a private
 * folder next to the destination and streaming archive entries into files. Failures to create or
 * write are thrown, while clean-up and the space query swallow theirs.
 */
#include "QVA_ArchiveStaging.h"

#include <stdlib.h>

#include <fstream>

#include "QVA_Exception.h"
#include "QVA_LongAction.h"
#include "QVA_ZipArchive.h"

namespace fs = std::filesystem;

fs::path ExistingFolderOf(fs::path Path) {
  // For /a/b/c with only /a present this climbs to /a. A relative path can run out of parents, and
  // then the current folder is used.
  std::error_code ec;
  while (!Path.empty() && !fs::is_directory(Path, ec)) Path = Path.parent_path();
  return Path.empty() ? fs::current_path() : Path;
}

std::string SpaceShortage(uint64_t Needed, const fs::path& Destination) {
  std::error_code ec;
  const fs::space_info space = fs::space(ExistingFolderOf(Destination), ec);
  // A disk that does not say is not refused.
  if (ec || Needed <= space.available) return std::string();
  return std::to_string(Needed) + " bytes needed, " + std::to_string(space.available) + " bytes available";
}

TStagingFolder::TStagingFolder(const fs::path& Destination) {
  const fs::path parent = Destination.parent_path().empty() ? fs::path(".") : Destination.parent_path();
  fs::create_directories(parent);
  std::string pattern = (parent / ("." + Destination.filename().string() + "-restore-XXXXXX")).string();
  // mkdtemp replaces the X's in the string itself, so afterwards the pattern holds the real folder
  // name.
  if (!::mkdtemp(pattern.data())) throw Exception("Cannot create a temporary folder beside " + Destination.string());
  Path = pattern;
}

TStagingFolder::~TStagingFolder() {
  // A destructor must not throw, so a failed removal is ignored.
  std::error_code ec;
  fs::remove_all(Path, ec);
}

void StreamEntryTo(const TZipReader& Zip, size_t Index, const fs::path& Destination) {
  std::ofstream out(Destination, std::ios::binary | std::ios::trunc);
  if (!out) throw Exception("Cannot write file " + Destination.string());
  Zip.ReadEntry(Index, [&out](const char* Data, size_t Count) {
    out.write(Data, static_cast<std::streamsize>(Count));
    // A large entry takes longer than the window may stay unanswered.
    TLongAction::SafePoint();
  });
  // Buffered data may reach the disk only on closing, so the stream is checked after it.
  out.close();
  if (!out) throw Exception("Cannot write file " + Destination.string());
}
