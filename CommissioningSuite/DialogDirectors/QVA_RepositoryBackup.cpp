/*
 * Packs the files below the tag folder into one archive and restores such an archive in stages. A
 * restore opens the archive, decides from all names whether it is flat, turns each name into a
 * destination, checks these against each other and the disk, and tests the free space. Only then
 * does it stream the files into a staging folder, ask about existing ones and move the chosen ones
 * into place. The order matters: the checks and questions come before the first change to the tag
 * folder's contents.
 */
#include "QVA_RepositoryBackup.h"

#include <QFileDialog>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include <stdlib.h>

#include "QVA_ArchiveStaging.h"
#include "QVA_Exception.h"
#include "QVA_Files.h"
#include "QVA_LongAction.h"
#include "QVA_SysUtils.h"
#include "QVA_TProjectBackup.h"
#include "QVA_ZipArchive.h"

namespace fs = std::filesystem;

namespace {

std::string ReadWholeFile(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw Exception("Cannot read file " + Path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Archives made on other systems may separate folders either way.
std::vector<std::string> PathParts(const std::string& Name) {
  // Empty parts are kept: "/a//b" gives "", "a", "", "b", which lets DestinationOf see an absolute
  // path or a doubled separator and refuse it.
  std::vector<std::string> parts;
  std::string part;
  for (char c : Name) {
    if (c == '/' || c == '\\') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

std::string FileNameOf(const std::string& Path) {
  const size_t slash = Path.find_last_of("/\\");
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string WithSlash(std::string Folder) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

}  // namespace

TRepositoryArchiveChooser::TOpen& TRepositoryArchiveChooser::Open() {
  // The filter passed in is ignored, as the Qt dialog gets a filter text of its own. A cancelled
  // dialog gives a null QString, which turns into the empty string.
  static TOpen chooser = [](const std::string& Folder, const std::string&) {
    return QFileDialog::getOpenFileName(nullptr, QString(), QString::fromStdString(Folder),
                                        "Project Repository Backup files (*.kvz *.KVZ)")
        .toStdString();
  };
  return chooser;
}

std::string TRepositoryBackup::GenerateUniqueFileName(const std::string& BackupsFolder, const std::tm& Time) {
  return BackupsFolder + TProjectBackup::FormatBackupTime(Time) + ".kvz";
}

bool TRepositoryBackup::HasFilesDirectly(const std::string& Folder) { return CountFilesInDir(Folder) > 0; }

std::vector<std::string> TRepositoryBackup::RepositoryFiles(const std::string& Folder) {
  std::vector<std::string> files;
  const fs::path root(Folder);
  std::error_code ec;
  // A failed step ends the loop and is raised below, so a partial list is never returned. A file
  // whose own status cannot be read is left out through fec without ending the walk.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (it->is_regular_file(fec)) files.push_back(it->path().lexically_relative(root).generic_string());
  }
  if (ec) throw Exception("Cannot read folder " + Folder + ": " + ec.message());
  std::sort(files.begin(), files.end());
  return files;
}

void TRepositoryBackup::ZipFilesInTagDirectory(const std::string& Archive, const std::string& TagFolder) {
  // All contents are held in memory until the write, and a file that cannot be read raises before
  // the archive is begun. Folders get no entries, so an empty one is not kept.
  std::vector<TZipNewEntry> entries;
  for (const std::string& name : RepositoryFiles(TagFolder))
    entries.push_back({name, ReadWholeFile(fs::path(TagFolder) / name)});
  ZipWriteArchive(Archive, entries, 9);
}

bool TRepositoryBackup::ContainsFullPath(const std::vector<std::string>& EntryNames) {
  for (const std::string& name : EntryNames) {
    const size_t slash = name.find_last_of("/\\");
    if (slash == std::string::npos) continue;
    // The file name is cut off so that only folders are searched. "C:\Data\Tag1\x.xml" becomes
    // "C:\DATA\TAG1\" and matches; "Tag1/x.xml" becomes "TAG1\", which has no separator before TAG
    // and does not.
    std::string folder = UpperCase(name.substr(0, slash + 1));
    std::replace(folder.begin(), folder.end(), '/', '\\');
    if (folder.find("\\TAG") != std::string::npos) return true;
  }
  return false;
}

std::string TRepositoryBackup::GetProjectName(const std::string& Path) {
  const std::string name = FileNameOf(Path);
  return UpperCase(name.substr(0, name.find('.')));
}

bool TRepositoryBackup::IsXML(const std::string& Path) {
  const std::string name = FileNameOf(Path);
  const size_t dot = name.find_last_of('.');
  return dot != std::string::npos && UpperCase(name.substr(dot)) == ".XML";
}

bool TRepositoryBackup::IsInTheSameFolder(const std::string& Path, const std::string& Folder) {
  // Both sides are compared as text once ".." and doubled separators are resolved, without asking
  // the disk; the slash added to both makes "tag" and "tag/" equal.
  const std::string folder = WithSlash(fs::path(Folder).lexically_normal().generic_string());
  const std::string parent = WithSlash(fs::path(Path).lexically_normal().parent_path().generic_string());
  return SameText(parent, folder);
}

std::string TRepositoryBackup::DestinationOf(const std::string& EntryName, bool Flat) {
  std::vector<std::string> parts = PathParts(EntryName);
  if (Flat) parts = {parts.back()};
  // A folder entry ends with a separator; its folder is made below the tag
  // folder like any other.
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  std::string destination;
  for (const std::string& part : parts) {
    // One refused part refuses the whole entry. Dropping just that part would turn "../a.xml" into
    // "a.xml" and write a file where the archive never placed it.
    if (!TProjectBackup::IsPlainFileName(part)) return std::string();
    destination += (destination.empty() ? "" : "/") + part;
  }
  return destination;
}

namespace {

// One archive entry that the restore writes.
struct TPlannedFile {
  // Position in the archive's entry list: it finds the size and the data, and tells which folders
  // come before a Cancel.
  size_t Index;
  std::string Relative;
};

std::string ParentOf(const std::string& Relative) {
  const size_t slash = Relative.find_last_of('/');
  return slash == std::string::npos ? std::string() : Relative.substr(0, slash);
}

[[noreturn]] void Conflict(const std::string& A, const std::string& B) {
  throw ECorruptProjectBackup("The archive's entries " + A + " and " + B + " cannot both be restored");
}

// A file and a folder of the same path cannot both exist, neither within the
// archive nor against what the tag folder already holds.
void CheckConflicts(const std::vector<TPlannedFile>& Files, const std::set<std::string>& Folders,
                    const fs::path& Root) {
  // Folders that occur only within file paths count too: "a/b/c.xml" adds "a/b" and "a", so a file
  // entry named "a" collides with the folder.
  std::set<std::string> folders = Folders;
  for (const TPlannedFile& f : Files)
    for (std::string p = ParentOf(f.Relative); !p.empty(); p = ParentOf(p)) folders.insert(p);
  for (const TPlannedFile& f : Files)
    if (folders.count(f.Relative)) Conflict(f.Relative, f.Relative + "/");
  std::error_code ec;
  for (const std::string& folder : folders)
    if (fs::exists(Root / folder, ec) && !fs::is_directory(Root / folder, ec))
      Conflict(folder + "/", "the existing file " + (Root / folder).string());
  for (const TPlannedFile& f : Files)
    if (fs::is_directory(Root / f.Relative, ec))
      Conflict(f.Relative, "the existing folder " + (Root / f.Relative).string());
}

}  // namespace

TRepositoryRestoreResult TRepositoryBackup::UnzipProjectRepository(const std::string& Archive,
                                                                  const std::string& TagFolder,
                                                                  const TRepositoryOverwritePrompt& MayOverwrite) {
  // A large repository takes a while to unpack: the window stays alive and
  // Cancel keeps what was read whole before it.
  TLongAction action("Restore Local Project Repository");
  std::error_code ec;
  // An empty file would read as an archive without entries.
  if (!fs::is_regular_file(Archive, ec) || fs::file_size(Archive, ec) == 0 || ec)
    throw ECorruptProjectBackup("Corrupt zip file");
  std::unique_ptr<TZipReader> zip;
  // Zip errors leave here as ECorruptProjectBackup, so callers meet one exception for a damaged
  // archive, at opening and while unpacking.
  try {
    zip = std::make_unique<TZipReader>(Archive);
  } catch (const EZipError& e) {
    throw ECorruptProjectBackup("Corrupt zip file: " + e.Message);
  }
  const std::vector<TZipReader::TEntry>& entries = zip->Entries();
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.Name);
  // One full path is enough to make the whole archive flat: files then go by name alone and folder
  // entries are passed over below.
  const bool flat = ContainsFullPath(names);

  // Every name is checked before anything is written.
  const fs::path root(TagFolder);
  TRepositoryRestoreResult result;
  std::vector<TPlannedFile> files, folderEntries;
  std::set<std::string> folders;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& name = entries[i].Name;
    const bool isFolder = !name.empty() && (name.back() == '/' || name.back() == '\\');
    if (isFolder && flat) continue;
    const std::string relative = DestinationOf(name, flat);
    if (relative.empty()) {
      result.Skipped.push_back(name);
      continue;
    }
    if (isFolder) {
      folders.insert(relative);
      folderEntries.push_back({i, relative});
    } else {
      files.push_back({i, relative});
    }
  }
  CheckConflicts(files, folders, root);
  result.Files = files.size();

  uint64_t needed = 0;
  for (const TPlannedFile& f : files) needed += entries[f.Index].Size;
  if (const std::string shortage = SpaceShortage(needed, root); !shortage.empty())
    throw ERepositoryRestoreSpace("Not enough free disk space to restore " + Archive + " into " + TagFolder + ": " +
                                  shortage);

  // Every entry is read whole before the first question: a damaged archive
  // is reported, not asked about. A Cancel leaves the file under way in the
  // staging folder, which goes with what it still holds.
  TStagingFolder staging(root);
  try {
    // Done goes up only after a file was streamed whole, so however the loop ends it is the number
    // of complete files at the front of the list.
    for (; result.Done < files.size(); ++result.Done) {
      if (action.Cancelled()) throw ELongActionCancelled("Restore Local Project Repository cancelled");
      const TPlannedFile& f = files[result.Done];
      action.SetItem(f.Relative, static_cast<int>(result.Done + 1), static_cast<int>(files.size()));
      fs::create_directories((staging.Path / f.Relative).parent_path());
      StreamEntryTo(*zip, f.Index, staging.Path / f.Relative);
    }
  } catch (const EZipError& e) {
    throw ECorruptProjectBackup("Corrupt zip file: " + e.Message);
  } catch (const ELongActionCancelled&) {
    // A Cancel is no failure here: the code goes on with the first Done files.
    result.Cancelled = true;
  }
  // Without a Cancel every entry counts; with one, those before the file it
  // stopped at.
  const size_t lastEntry = result.Done < files.size() ? files[result.Done].Index : entries.size();

  // All questions are asked before the first move. With no prompt given, existing files are kept.
  std::vector<TPlannedFile> chosen;
  for (size_t i = 0; i < result.Done; ++i) {
    const TPlannedFile& f = files[i];
    if (!fs::exists(root / f.Relative, ec) || (MayOverwrite && MayOverwrite((root / f.Relative).string())))
      chosen.push_back(f);
  }

  // Every entry taken is good: only now does the tag folder change.
  fs::create_directories(root);
  // With entries a/, a/x.xml, b/, b/y.xml, c/ and a Cancel during y.xml, Done is 1 and lastEntry
  // is 3, so a and b are made and c is not.
  for (const TPlannedFile& folder : folderEntries)
    if (folder.Index < lastEntry) fs::create_directories(root / folder.Relative);
  for (const TPlannedFile& f : chosen) {
    // Archives from ZipFilesInTagDirectory hold no folder entries, so a file's parent may not
    // exist yet.
    fs::create_directories((root / f.Relative).parent_path());
    // Staging beside the tag folder lets this be a rename and no copy; it also replaces an
    // existing file whose overwriting was agreed to.
    fs::rename(staging.Path / f.Relative, root / f.Relative);
  }
  return result;
}
