// Project backups (".kv3"): a zip of the project's database file and its
// label bitmaps and texts, made from the server's "tag" folder, and their
// restore into that folder. A server on another machine is reached through
// file download and upload, one file at a time, through a private temporary
// folder.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QVA_ArchiveStaging.h"
#include "QVA_Exception.h"

class TKelvoInstallation;
class TMarloCommunicator;
class TZipReader;

// The archive is not a complete zip archive.
QVA_DECLARE_EXCEPTION(ECorruptProjectBackup, Exception);
// No file of the project was found, so no archive was written.
QVA_DECLARE_EXCEPTION(ENoProjectFilesToBackup, Exception);
// The disk the project's files go to cannot take them.
QVA_DECLARE_EXCEPTION(EProjectRestoreSpace, Exception);

inline constexpr const char* ProjectBackupFilter = "Project Backup files (*.kv3)|*.KV3";

// Numbered messages of the project restore.
inline constexpr int ProjectRestoredMessage = 10346;
inline constexpr int ProjectsRestoredMessage = 10347;
inline constexpr int NoProjectsInArchiveMessage = 10348;
inline constexpr int ProjectExistsMessage = 10349;
inline constexpr int ProjectExistsManyMessage = 10350;
inline constexpr int BackupFileNotFoundMessage = 10351;
inline constexpr int BackupFileCorruptMessage = 24003;
// The catalogue's message that shows its one argument as it stands.
inline constexpr int PlainErrorMessage = 2066;

// The file choosers of backup and restore. The program uses the Qt dialogs;
// tests install answers.
struct TBackupFileChooser {
  // The chosen path, empty when cancelled.
  using TSaveAs = std::function<std::string(const std::string& DefaultPath, const std::string& Filter)>;
  // The chosen files in the order chosen; false when cancelled.
  using TOpenMany =
      std::function<bool(const std::string& Folder, const std::string& Filter, std::vector<std::string>& Files)>;
  static TSaveAs& SaveAs();
  static TOpenMany& OpenMany();
};
std::string GetSaveAsFileName(const std::string& DefaultPath, const std::string& Filter);

class TProjectBackup {
public:
  // "dd_mmm_yyyy_hhmm" with English month names, whatever the locale.
  static std::string FormatBackupTime(const std::tm& Time);
  // Tag name, time and ".kv3", "Remote_" in front for another machine's server.
  static std::string GenerateUniqueFileName(const std::string& TagName, bool Remote, const std::tm& Time);
  // The user's desktop unless a backups folder was stored; trailing "/".
  static std::string GetBackupsFolder();

  // The project's own files: "<TAG>.XML", "<TAG>-*.BMP" and "<TAG>-*.TXT",
  // letter case ignored. Another project whose name starts with TAG is not
  // this one's.
  static bool IsProjectFile(const std::string& TagName, const std::string& FileName);
  // A name with no folder part that stays inside the folder it is put in.
  static bool IsPlainFileName(const std::string& Name);

  // Writes the archive from a local tag folder. Both backups raise
  // ENoProjectFilesToBackup when the project's document ("<TAG>.XML") is not
  // among its files: an archive without it is never written.
  static void BackupFromFolder(const std::string& Archive, const std::string& TagFolder, const std::string& TagName);
  // Downloads the project's files from the server into a private temporary
  // folder, deleted afterwards, and writes the archive from it. The event
  // port is disconnected meanwhile. Download refusals raise
  // "Cannot download file %s from remote Marlo".
  static void BackupFromServer(const std::string& Archive, TMarloCommunicator* Communicator,
                               const std::string& TagName);

  // The project name of an archive: its first ".XML" entry without folder
  // and extension, upper case; empty without one.
  static std::string ProjectNameOfEntries(const std::vector<std::string>& Entries);
  // The archive opened for reading; ECorruptProjectBackup when it is not a
  // complete zip.
  static std::unique_ptr<TZipReader> OpenArchive(const std::string& Archive);

  // A new private folder under the system's temporary folder; trailing "/".
  static std::string MakePrivateTempFolder();
};

// Entries of a project backup unpacked beside Folder under their plain names,
// each streamed to disk rather than held in memory, before anything in
// Folder changes: ECorruptProjectBackup when an entry is damaged,
// EProjectRestoreSpace when Folder's disk cannot take them, either leaving
// Folder as it was. Entries whose name has no plain file part are left out.
class TStagedProjectFiles {
public:
  TStagedProjectFiles(const TZipReader& Zip, const std::vector<size_t>& Entries, const std::string& Folder);
  // Moves every staged file into Folder, replacing what is there.
  void MoveIntoPlace();

private:
  std::filesystem::path FFolder;
  TStagingFolder FStaging;
  std::vector<std::string> FNames;
};

// The restore of project backups into an installation (the installation
// node's "Restore Project"): the questions on existing projects, the closing
// of an open project, and the per-file reports.
class TProjectRestore {
public:
  explicit TProjectRestore(TKelvoInstallation* Installation);

  // The whole command: asks for the archives, restores them, refreshes the
  // projects through RefreshProjects when any was restored and reports.
  void Execute(const std::function<void()>& RefreshProjects);

  // Restores the files in order as a long action that Cancel stops between
  // two files. Missing and corrupt files are reported and skipped; other
  // failures end the restore and propagate. Returns how many
  // projects were restored; the report at the end is the caller's.
  int RestoreFiles(const std::vector<std::string>& Files);
  // The restore of one archive; true when it was restored.
  bool RestoreSingleProject(const std::string& File, bool Single);

  std::string LastProjectName;
  // The user cancelled the last RestoreFiles before its last backup.
  bool Cancelled = false;

private:
  bool MayOverwrite(const std::string& ProjectName, bool Single);
  TKelvoInstallation* FInstallation;
  TMarloCommunicator* FCommunicator;
  int FRememberedAnswer = 0;
};

// Registers the messages of the project restore once.
void RegisterProjectBackupErrors();
