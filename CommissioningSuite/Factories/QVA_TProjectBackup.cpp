/*
 * Packs a project's files into a backup archive and restores projects from such archives. A backup
 * takes the files from the tag folder, or downloads them into a temporary folder, and writes no
 * archive unless the project's own document is among them. In a restore, Execute lets the user
 * choose archives, RestoreFiles goes through them and reports failures, and RestoreSingleProject
 * does the work. It unpacks to a staging folder, asks before overwriting, closes a loaded project
 * and moves the files into place. When no local tag folder applies, that place is a temporary
 * folder whose files are then uploaded.
 */
#include "QVA_TProjectBackup.h"

#include <QFileDialog>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "MarloCommunicator.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_Files.h"
#include "QVA_LongAction.h"
#include "QVA_Registry.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TProjectTagFiles.h"
#include "QVA_ZipArchive.h"

namespace fs = std::filesystem;

// Neither a tag folder on this machine nor a server to send the files to.
QVA_DECLARE_EXCEPTION(EProjectRestoreNoPlace, Exception);

namespace {

std::string QtFilter(const std::string& Filter) {
  // "<caption> (*.kv3)|*.KV3": Qt takes the caption with every pattern.
  const size_t bar = Filter.find('|');
  if (bar == std::string::npos) return Filter;
  std::string caption = Filter.substr(0, bar);
  const size_t open = caption.find(" (");
  if (open != std::string::npos) caption.resize(open);
  std::string patterns = Filter.substr(bar + 1);
  for (char& c : patterns)
    if (c == ';') c = ' ';
  const std::string lower = LowerCase(patterns);
  // Both spellings are listed because a file dialog may match with regard to letter case; patterns
  // already in lower case are not doubled.
  if (lower != patterns) patterns = lower + " " + patterns;
  return caption + " (" + patterns + ")";
}

// Only Name is put in upper case, so Extension must be given in upper case with its dot, as
// ".XML". The size test keeps the subtraction from wrapping round when the name is shorter than
// the extension.
bool HasExtension(const std::string& Name, const char* Extension) {
  const std::string upper = UpperCase(Name);
  const std::string ext = Extension;
  return upper.size() >= ext.size() && upper.compare(upper.size() - ext.size(), ext.size(), ext) == 0;
}

// A temporary folder that goes, with all it holds, when the scope ends, also through an exception.
// A failed removal is ignored, and copying is barred because two owners would remove the same
// folder.
class TTempFolder {
public:
  TTempFolder() : Path(TProjectBackup::MakePrivateTempFolder()) {}
  ~TTempFolder() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  std::string Path;
};

// Pairs ExtendedDelay with DelayFinished even when the work between them throws. FShown remembers
// whether the delay was started, so the end is not signalled for one that never began.
class TDelayScope {
public:
  TDelayScope(const std::string& Text, bool Animate, bool Show) : FShown(Show && amgSkerry()) {
    if (FShown) amgSkerry()->ExtendedDelay(Text, Animate);
  }
  ~TDelayScope() {
    if (FShown && amgSkerry()) amgSkerry()->DelayFinished();
  }
  TDelayScope(const TDelayScope&) = delete;
  TDelayScope& operator=(const TDelayScope&) = delete;

private:
  bool FShown;
};

}  // namespace

// ---------------------------------------------------------------------------
// File choosers

TBackupFileChooser::TSaveAs& TBackupFileChooser::SaveAs() {
  // The chooser is handed out by reference, so a caller can put another function in place of the
  // Qt dialog. With the dialog, cancelling gives an empty name.
  static TSaveAs chooser = [](const std::string& DefaultPath, const std::string& Filter) {
    return QFileDialog::getSaveFileName(nullptr, QString(), QString::fromStdString(DefaultPath),
                                        QString::fromStdString(QtFilter(Filter)))
        .toStdString();
  };
  return chooser;
}

TBackupFileChooser::TOpenMany& TBackupFileChooser::OpenMany() {
  // False means that nothing was chosen; Files is then empty, whatever it held before.
  static TOpenMany chooser = [](const std::string& Folder, const std::string& Filter, std::vector<std::string>& Files) {
    const QStringList chosen = QFileDialog::getOpenFileNames(nullptr, QString(), QString::fromStdString(Folder),
                                                             QString::fromStdString(QtFilter(Filter)));
    Files.clear();
    for (const QString& f : chosen) Files.push_back(f.toStdString());
    return !chosen.isEmpty();
  };
  return chooser;
}

std::string GetSaveAsFileName(const std::string& DefaultPath, const std::string& Filter) {
  return TBackupFileChooser::SaveAs()(DefaultPath, Filter);
}

// ---------------------------------------------------------------------------
// Making the archive

std::string TProjectBackup::FormatBackupTime(const std::tm& Time) {
  // Month names are spelled out here, so the text does not change with the locale. Day 5, tm_mon
  // 2, tm_year 100 at 14:07 gives "05_Mar_2000_1407". The double modulo keeps the index within 0
  // to 11 even for a negative month: -1 becomes 11.
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d_%s_%04d_%02d%02d", Time.tm_mday, months[(Time.tm_mon % 12 + 12) % 12],
                Time.tm_year + 1900, Time.tm_hour, Time.tm_min);
  return buf;
}

std::string TProjectBackup::GenerateUniqueFileName(const std::string& TagName, bool Remote, const std::tm& Time) {
  return (Remote ? "Remote_" : "") + TagName + FormatBackupTime(Time) + ".kv3";
}

std::string TProjectBackup::GetBackupsFolder() {
  std::string desktop = GetFolderLocation("Desktop");
  if (desktop.empty()) {
    desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
    // A chooser given a folder that is not there opens wherever the program
    // was started: without a desktop folder the user's home is the plainer
    // place to begin.
    std::error_code ec;
    if (!fs::is_directory(desktop, ec))
      desktop = QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
  }
  std::string folder;
  GetProjectRepositoryBackupsFolder(desktop, folder);
  return folder;
}

// For the tag "HOME", "home.xml", "HOME-1.bmp" and "Home-a.txt" belong to the project, while
// "HOME2.xml" and "HOMEX.txt" do not. Backup, download and restore all choose their files by this
// test, so a change here affects all three. An empty tag is refused, as it would otherwise match
// names like "-a.txt".
bool TProjectBackup::IsProjectFile(const std::string& TagName, const std::string& FileName) {
  if (TagName.empty()) return false;
  const std::string tag = UpperCase(TagName), name = UpperCase(FileName);
  if (name == tag + ".XML") return true;
  if (name.size() <= tag.size() + 1 || name.compare(0, tag.size() + 1, tag + "-") != 0) return false;
  return HasExtension(name, ".BMP") || HasExtension(name, ".TXT");
}

bool TProjectBackup::IsPlainFileName(const std::string& Name) { return TProjectTagFiles::IsPlainFileName(Name); }

namespace {

// The project's files in Folder, in order of their names.
std::vector<fs::path> ProjectFilesIn(const std::string& Folder, const std::string& TagName) {
  std::vector<fs::path> files;
  // With the error code, a folder that is missing or cannot be opened gives an empty list instead
  // of an exception; the callers then report that no files were found.
  std::error_code ec;
  if (!Folder.empty())
    for (const auto& entry : fs::directory_iterator(Folder, ec))
      if (entry.is_regular_file() && TProjectBackup::IsProjectFile(TagName, entry.path().filename().string()))
        files.push_back(entry.path());
  // A directory is listed in no particular order; sorting gives the archive's entries a fixed one.
  std::sort(files.begin(), files.end());
  return files;
}

bool HoldsProjectDocument(const std::vector<fs::path>& Files, const std::string& TagName) {
  const std::string document = UpperCase(TagName) + ".XML";
  return std::any_of(Files.begin(), Files.end(),
                     [&](const fs::path& F) { return UpperCase(F.filename().string()) == document; });
}

void ZipProjectFiles(const std::string& Archive, const std::vector<fs::path>& Files) {
  // Entries carry bare file names without a folder, and the contents of all files are held in
  // memory until the archive is written.
  std::vector<TZipNewEntry> entries;
  for (const fs::path& f : Files) entries.push_back({f.filename().string(), ReadFileContent(f.string())});
  ZipWriteArchive(Archive, entries, 9);
}

// Label files alone restore as no project at all: a backup without the
// project's own document is no backup.
std::string NoDocumentText(const std::string& TagName, const std::string& Where) {
  return "The project file " + TagName + ".xml was not found " + Where +
         ", so a backup would hold no project to restore. The Project Backup file of " + TagName +
         " has not been created.";
}

}  // namespace

void TProjectBackup::BackupFromFolder(const std::string& Archive, const std::string& TagFolder,
                                      const std::string& TagName) {
  const std::vector<fs::path> files = ProjectFilesIn(TagFolder, TagName);
  // The archive is written only on this path. The rest of the method finds out which refusal fits:
  // no folder set, files without the project's document, or no files at all. Each one throws, so a
  // normal return means the archive was written.
  if (HoldsProjectDocument(files, TagName)) {
    ZipProjectFiles(Archive, files);
    return;
  }
  if (TagFolder.empty())
    throw ENoProjectFilesToBackup("The server's tag folder is not set (the machine setting \"PathToMarlo\"). "
                                  "The Project Backup file of " + TagName + " has not been created.");
  if (!files.empty()) throw ENoProjectFilesToBackup(NoDocumentText(TagName, "in the tag folder " + TagFolder));
  throw ENoProjectFilesToBackup("No files of the project " + TagName + " were found in the tag folder " + TagFolder +
                                ". The Project Backup file has not been created.");
}

std::string TProjectBackup::MakePrivateTempFolder() {
  // mkdtemp replaces the six X characters in this very string, which then holds the real name, and
  // makes the folder accessible to its owner alone.
  std::string pattern = (fs::temp_directory_path() / "kelvo-tag-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw Exception("Cannot create a temporary folder");
  return pattern + "/";
}

void TProjectBackup::BackupFromServer(const std::string& Archive, TMarloCommunicator* Communicator,
                                      const std::string& TagName) {
  // Declared outside the block below: the delay notice ends with the download, but the files must
  // last until they are zipped.
  TTempFolder temp;
  {
    TDelayScope delay("Backing up remote project, please wait...", true, true);
    TProjectTagFiles(Communicator)
        .Download([&TagName](const std::string& Name) { return IsProjectFile(TagName, Name); }, temp.Path);
  }
  const std::vector<fs::path> files = ProjectFilesIn(temp.Path, TagName);
  if (files.empty())
    throw ENoProjectFilesToBackup("The server holds no files of the project " + TagName +
                                  " in its tag folder. The Project Backup file has not been created.");
  if (!HoldsProjectDocument(files, TagName))
    throw ENoProjectFilesToBackup(NoDocumentText(TagName, "in the server's tag folder"));
  ZipProjectFiles(Archive, files);
}

// ---------------------------------------------------------------------------
// Reading and restoring

std::string TProjectBackup::ProjectNameOfEntries(const std::vector<std::string>& Entries) {
  // The first entry ending in ".xml" names the project: "tags/Home.xml" gives "HOME". An empty
  // result tells RestoreSingleProject that the archive holds no project.
  for (const std::string& e : Entries) {
    if (!HasExtension(e, ".XML")) continue;
    std::string name = e.substr(e.find_last_of("/\\") == std::string::npos ? 0 : e.find_last_of("/\\") + 1);
    return UpperCase(name.substr(0, name.find('.')));
  }
  return std::string();
}

std::unique_ptr<TZipReader> TProjectBackup::OpenArchive(const std::string& Archive) {
  try {
    // A zip error is passed on as ECorruptProjectBackup, which RestoreFiles catches to report the
    // archive and go on with the next.
    return std::make_unique<TZipReader>(Archive);
  } catch (const EZipError&) {
    throw ECorruptProjectBackup("Corrupt zip file");
  }
}

namespace {

// A folder named with or without its trailing separator.
fs::path FolderPath(const std::string& Folder) {
  // "/tags/" has no file name part, so its parent path "/tags" is taken; both spellings end as the
  // same path.
  fs::path path(Folder);
  return path.has_filename() ? path : path.parent_path();
}

// Either slash counts as a separator, so an entry is reduced to its last part whichever style its
// path is written in.
std::string PlainNameOf(const std::string& EntryName) {
  const size_t slash = EntryName.find_last_of("/\\");
  return slash == std::string::npos ? EntryName : EntryName.substr(slash + 1);
}

}  // namespace

// Unpacks the wanted entries into the staging folder; files already in Folder are left for
// MoveIntoPlace to replace. Once constructed, the object has every accepted entry unpacked, since
// a shortage of space or a damaged entry throws.
TStagedProjectFiles::TStagedProjectFiles(const TZipReader& Zip, const std::vector<size_t>& Entries,
                                         const std::string& Folder)
    : FFolder(FolderPath(Folder)), FStaging(FolderPath(Folder)) {
  uint64_t needed = 0;
  std::vector<size_t> taken;
  for (size_t index : Entries) {
    const std::string name = PlainNameOf(Zip.Entries()[index].Name);
    // The name is joined to a folder path below, so an entry whose name is not plain is left out.
    if (!TProjectBackup::IsPlainFileName(name)) continue;
    taken.push_back(index);
    // taken and FNames grow together: FNames[i] is the file name for entry taken[i], which the
    // unpacking loop relies on.
    FNames.push_back(name);
    needed += Zip.Entries()[index].Size;
  }
  // The sizes of all accepted entries are added up and checked before the first is unpacked. An
  // empty text from SpaceShortage means there is room.
  if (const std::string shortage = SpaceShortage(needed, FFolder); !shortage.empty())
    throw EProjectRestoreSpace("Not enough free disk space to restore the project into " + Folder + ": " + shortage);
  try {
    for (size_t i = 0; i < taken.size(); ++i) StreamEntryTo(Zip, taken[i], FStaging.Path / FNames[i]);
  } catch (const EZipError&) {
    throw ECorruptProjectBackup("Corrupt zip file");
  }
}

void TStagedProjectFiles::MoveIntoPlace() {
  fs::create_directories(FFolder);
  // Renaming replaces a file of the same name. The files have left the staging folder afterwards,
  // so this is to be called once.
  for (const std::string& name : FNames) fs::rename(FStaging.Path / name, FFolder / name);
}

// ---------------------------------------------------------------------------

TProjectRestore::TProjectRestore(TKelvoInstallation* Installation) : FInstallation(Installation) {
  // A workspace of another kind leaves no communicator and later no tag folder either, so
  // restoring a readable project archive ends in EProjectRestoreNoPlace. The communicator is
  // borrowed from the workspace and must not be used after it is gone.
  auto* workspace = dynamic_cast<TMarloWorkSpace*>(Installation->GetWorkSpace());
  FCommunicator = workspace ? workspace->Communicator.get() : nullptr;
}

void TProjectRestore::Execute(const std::function<void()>& RefreshProjects) {
  std::vector<std::string> files;
  {
    THourGlassScope hourGlass;
    if (!TBackupFileChooser::OpenMany()(TProjectBackup::GetBackupsFolder(), ProjectBackupFilter, files)) return;
  }
  if (files.empty()) return;
  // The folder of the first chosen file is stored for the next time; parent_path drops the
  // trailing slash, so it is added again.
  UpdateProjectRepositoryBackupsFolder(fs::path(files.front()).parent_path().string() + "/");
  const int restored = RestoreFiles(files);
  // With nothing restored there is no refresh and no closing message; missing and damaged archives
  // have been reported one by one already.
  if (restored == 0) return;
  if (RefreshProjects) RefreshProjects();
  if (Cancelled) {
    TMessageBoxRequest box;
    box.Caption = "Restore Project";
    box.Text = "The restore was cancelled: " + std::to_string(restored) + " of " + std::to_string(files.size()) +
               " project backups were restored.";
    box.Buttons = {mbOK};
    DialogService().MessageBox(box);
  } else if (files.size() == 1)
    QVAError(ProjectRestoredMessage, {LastProjectName});
  else
    QVAError(ProjectsRestoredMessage);
}

int TProjectRestore::RestoreFiles(const std::vector<std::string>& Files) {
  THourGlassScope hourGlass;
  const bool remote = FCommunicator && !FCommunicator->IsLocalHost();
  // The window stays alive; Cancel stops between two backups, each project
  // being restored whole once its files are touched.
  TLongAction action("Restore Project");
  const bool single = Files.size() == 1;
  int restored = 0, index = 0;
  // Reset for each run, so that a "Yes To All" given for earlier archives does not answer for
  // these.
  FRememberedAnswer = 0;
  Cancelled = false;
  for (const std::string& file : Files) {
    // An assignment, not a comparison: Cancelled tells Execute whether the loop stopped early. It
    // is tested before each archive, so a cancel during the last one leaves it false and the usual
    // closing message appears.
    if ((Cancelled = action.Cancelled())) break;
    action.SetItem(fs::path(file).filename().string(), ++index, int(Files.size()));
    TLongAction::Step(remote ? "Restoring remote project(s), please wait..." : "Restoring the project");
    if (!fs::exists(file)) {
      QVAError(BackupFileNotFoundMessage, {file});
      continue;
    }
    // The three errors caught below concern one archive, so they are shown and the loop goes on.
    // Another exception ends the whole run.
    try {
      // Holds for this one project; it is destroyed before a handler below shows its message.
      TLongAction::TNoCancel whole;
      if (RestoreSingleProject(file, single)) ++restored;
    } catch (const ECorruptProjectBackup&) {
      QVAError(BackupFileCorruptMessage, {file});
    } catch (const EProjectRestoreSpace& e) {
      QVAError(PlainErrorMessage, {e.Message});
    } catch (const EProjectRestoreNoPlace& e) {
      QVAError(PlainErrorMessage, {e.Message});
    }
  }
  return restored;
}

// Asks whether an existing project may be replaced. For a single archive the answer counts once;
// for several, FRememberedAnswer starts at 0 and carries the last answer on. After 1 or 3 the next
// existing project is asked about again, while 2, 4 and 5 settle the rest.
bool TProjectRestore::MayOverwrite(const std::string& ProjectName, bool Single) {
  if (Single) return QVAError(ProjectExistsMessage, {ProjectName}) == 1;
  // Buttons: 1 Yes, 2 Yes To All, 3 No, 4 No To All, 5 Cancel.
  if (FRememberedAnswer == 2) return true;
  // Cancel (5) acts here like No To All: further existing projects are refused without a question,
  // but projects not yet there are still restored.
  if (FRememberedAnswer >= 4) return false;
  FRememberedAnswer = QVAError(ProjectExistsManyMessage, {ProjectName});
  return FRememberedAnswer == 1 || FRememberedAnswer == 2;
}

bool TProjectRestore::RestoreSingleProject(const std::string& File, bool Single) {
  const std::unique_ptr<TZipReader> zip = TProjectBackup::OpenArchive(File);
  const bool remote = FCommunicator && !FCommunicator->IsLocalHost();
  std::vector<std::string> names;
  for (const auto& e : zip->Entries()) names.push_back(e.Name);
  const std::string projectName = TProjectBackup::ProjectNameOfEntries(names);
  if (projectName.empty()) {
    QVAError(NoProjectsInArchiveMessage, {fs::path(File).filename().string()});
    return false;
  }
  // Only the project asked about is restored: another project's files in
  // the archive would replace that project without a question.
  std::vector<size_t> own;
  std::string skipped;
  // names follows the order of the zip's entries, so an index kept in own is valid for both.
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t slash = names[i].find_last_of("/\\");
    if (TProjectBackup::IsProjectFile(projectName, slash == std::string::npos ? names[i] : names[i].substr(slash + 1)))
      own.push_back(i);
    else
      skipped += (skipped.empty() ? "" : ", ") + names[i];
  }
  // Every entry is read whole before the first question: a damaged archive
  // is reported, not asked about, and a project is closed only for files
  // that are all there.
  // A server on this machine whose folder is not set here takes the files
  // through its file commands, as a remote one does: the restore never
  // writes where nobody chose.
  std::string folder;
  // For a remote server the folder stays empty, which selects the way through the server below.
  if (!remote) {
    auto* workspace = dynamic_cast<TMarloWorkSpace*>(FInstallation->GetWorkSpace());
    if (workspace) folder = workspace->GetTagDir();
  }
  const bool viaServer = folder.empty();
  if (viaServer && !FCommunicator)
    throw EProjectRestoreNoPlace("The server's tag folder is not set (the machine setting \"PathToMarlo\") and no "
                               "server is connected: the project " + projectName + " has not been restored.");
  std::unique_ptr<TTempFolder> temp;
  // temp is declared before staged and so destroyed after it; the folder exists for as long as
  // staged may need it.
  if (viaServer) {
    temp = std::make_unique<TTempFolder>();
    folder = temp->Path;
  }
  TStagedProjectFiles staged(*zip, own, folder);
  if (TProject* existing = FInstallation->Projects->ItemByTagName(projectName)) {
    // A refusal is no error: RestoreFiles just does not count this archive, and the loaded project
    // stays open.
    if (!MayOverwrite(projectName, Single)) return false;
    // The project is closed before its files are replaced. Its networks are then cleared and its
    // state set to unloaded, so that networks read from the old files are not taken for current
    // ones.
    if (existing->Status != psUnloaded) {
      existing->StorageLoad({"ProjectClose"});
      existing->Networks->Clear();
      existing->NetworksLoaded = false;
      existing->Active = false;
      existing->Status = psUnloaded;
    }
  }
  if (!skipped.empty())
    QVAError(PlainErrorMessage, {"Project Backup file \"" + File + "\" holds files that are not of the project " +
                                    projectName + "; they were not restored: " + skipped});
  // This has to come before the upload: it moves the files from staging into the temporary folder,
  // which is where Upload looks for them.
  staged.MoveIntoPlace();
  if (viaServer) TProjectTagFiles(FCommunicator).Upload(temp->Path);
  // Set only after a complete restore; Execute puts it into the message for a single archive.
  LastProjectName = projectName;
  return true;
}

// ---------------------------------------------------------------------------

void RegisterProjectBackupErrors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  TErrorManager& m = ErrorManager();
  // A number that is already registered keeps its text and buttons. An empty button list is passed
  // on as one empty caption.
  auto add = [&](int Number, TMsgDlgType Kind, const char* Text, std::vector<std::string> Buttons) {
    if (m.GetErrorByNumber(Number, false)) return;
    m.RegisterError(Number, Number, Text, false, -1, -1, Buttons.empty() ? std::vector<std::string>{""} : Buttons,
                    Kind);
  };
  add(ProjectRestoredMessage, mtInformation, "The Project %1 has been restored", {});
  add(ProjectsRestoredMessage, mtInformation, "Selected projects have been restored", {});
  add(NoProjectsInArchiveMessage, mtError, "No projects found in the archive %1", {});
  add(ProjectExistsMessage, mtConfirmation, "Project %1 already exists. Overwrite?", {"Yes", "No"});
  // The order of the captions matters: MayOverwrite reads the answer as a position counted from 1,
  // so moving a button changes what it does.
  add(ProjectExistsManyMessage, mtConfirmation, "Project %1 already exists. Overwrite?",
      {"Yes", "Yes To All", "No", "No To All", "Cancel"});
  add(BackupFileNotFoundMessage, mtError, "Project Backup file \"%1\" not found", {});
}
