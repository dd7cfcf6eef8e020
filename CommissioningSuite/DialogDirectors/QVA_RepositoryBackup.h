// The whole local project repository (the server's tag folder with all its
// sub-folders) packed into one ".kvz" zip archive, and unpacked into that
// folder again. Only files of this machine are touched; the server is never
// asked.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "QVA_Exception.h"

// The tag folder's disk cannot take what the archive holds.
QVA_DECLARE_EXCEPTION(ERepositoryRestoreSpace, Exception);

inline constexpr const char* RepositoryBackupFilter = "Project Repository Backup files (*.kvz)|*.KVZ";

// The archive chooser of the restore: the chosen file, empty when
// cancelled. The program shows the Qt open dialog; tests install answers.
struct TRepositoryArchiveChooser {
  using TOpen = std::function<std::string(const std::string& Folder, const std::string& Filter)>;
  static TOpen& Open();
};

// Asked for every file of the archive that is already at its destination;
// true overwrites it.
using TRepositoryOverwritePrompt = std::function<bool(const std::string& Path)>;

// How far a restore got.
struct TRepositoryRestoreResult {
  // The entries not written because they would land outside the tag folder.
  std::vector<std::string> Skipped;
  // The files the archive holds for the tag folder, and how many of them,
  // in archive order, were read whole before a Cancel (all without one).
  size_t Files = 0;
  size_t Done = 0;
  bool Cancelled = false;
};

class TRepositoryBackup {
public:
  // The backups folder, the time as "dd_mmm_yyyy_hhmm" and ".kvz".
  static std::string GenerateUniqueFileName(const std::string& BackupsFolder, const std::tm& Time);
  // True when the folder holds a file of its own; files in sub-folders do
  // not count.
  static bool HasFilesDirectly(const std::string& Folder);
  // Every file below Folder, sub-folders included, as "/"-separated paths
  // relative to Folder, sorted.
  static std::vector<std::string> RepositoryFiles(const std::string& Folder);
  // Writes the archive: every file below TagFolder under its relative path.
  // Raises EZipError when the archive cannot be written; the caller removes
  // what was written.
  static void ZipFilesInTagDirectory(const std::string& Archive, const std::string& TagFolder);

  // True when some entry's folder part, upper case, holds "\TAG": such an
  // archive was made with full paths and its files go straight into the tag
  // folder.
  static bool ContainsFullPath(const std::vector<std::string>& EntryNames);
  // The file name, upper case, up to its first ".".
  static std::string GetProjectName(const std::string& Path);
  static bool IsXML(const std::string& Path);
  // True when the file lies directly in Folder, letter case ignored.
  static bool IsInTheSameFolder(const std::string& Path, const std::string& Folder);
  // Where an entry goes, relative to the tag folder ("/"-separated): only
  // the file name when Flat. Empty when the entry cannot stay inside the tag
  // folder (an absolute path, a drive, "." or ".." or an empty part), so it
  // is not written.
  static std::string DestinationOf(const std::string& EntryName, bool Flat);

  // Reads the archive's directory once and checks every entry's name and
  // size before anything is written: ECorruptProjectBackup when the archive
  // is damaged, no zip archive at all, or holds entries that cannot stand
  // together (a file and a folder of one name, in the archive or against the
  // tag folder); ERepositoryRestoreSpace when the disk cannot take it. The
  // entries are then streamed into a folder beside TagFolder and moved into
  // place only when all of them were read whole, so a failure changes
  // nothing. A file already there is overwritten only when MayOverwrite says
  // so; new files are always written.
  // A long action: its progress names each file, n of m, and a Cancel stops
  // it at once, even within a file; the files read whole before it are moved
  // into place as above, the one under way and those after it are not.
  static TRepositoryRestoreResult UnzipProjectRepository(const std::string& Archive, const std::string& TagFolder,
                                                         const TRepositoryOverwritePrompt& MayOverwrite);
};
