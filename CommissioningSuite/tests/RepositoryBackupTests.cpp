// The File menu's backup of the whole local project repository into one
// ".kvz" archive and its restore: what the archive holds, the questions and
// their answers, damaged archives, and the site's projects read again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "MainProgramTestSupport.h"
#include "ProgressWatcherSupport.h"
#include "ProjectWorkTestSupport.h"
#include "QVA_Preferences.h"
#include "QVA_RepositoryBackup.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TMarloSites.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TProjectBackup.h"
#include "QVA_TddSkerry.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_TnmInstallation.h"
#include "QVA_ZipArchive.h"

namespace fs = std::filesystem;

namespace {

// Works the main window's backup and restore actions on a tag folder in the test's own directory
// and compares the files and the numbered dialogs with what is expected. The fixture sets the
// folders in the registry, builds the application objects and replaces both file choosers with
// lambdas that note what they were asked and return a prepared answer. A test therefore prepares
// its files, sets SaveAsAnswer or OpenAnswer and queues the button answers before it calls Backup
// or Restore. Dialogs pile up over a whole test, so loops over cases remember the count before
// each run and look at what came after.
void Write(const fs::path& Path, const std::string& Data) {
  fs::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary | std::ios::trunc) << Data;
}

// A file that cannot be opened gives an empty string, the same as an empty file; where the
// difference matters the tests ask fs::exists as well.
std::string Read(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted by byte, so capitals come before small letters; expected lists have to be written in that
// order, whatever the order in the archive.
std::vector<std::string> EntryNames(const std::string& Archive) {
  std::vector<std::string> names;
  for (const auto& e : ZipListEntries(Archive)) names.push_back(e.Name);
  std::sort(names.begin(), names.end());
  return names;
}

// Every file below Folder with its content, relative path first.
std::map<std::string, std::string> FolderContent(const fs::path& Folder) {
  // The map is ordered by path and compares as a whole, so one comparison finds a missing, an
  // extra and a changed file. Empty folders do not appear in it.
  std::map<std::string, std::string> content;
  for (const auto& e : fs::recursive_directory_iterator(Folder))
    if (e.is_regular_file()) content[e.path().lexically_relative(Folder).generic_string()] = Read(e.path());
  return content;
}

// The order of setting up matters: registry entries first, then the application manager and the
// site hooks, then the director with its main window. Tearing down goes the other way.
class RepositoryBackup : public TProjectWorkTest {
protected:
  void SetUp() override {
    TProjectWorkTest::SetUp();
    TMainThread::Instance().BindToCurrentThread();
    RegisterMainProgramModules();
    TRegistry machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(MarloRegistryKey, true));
    // The tag folder is looked for below this path, so TagDir must stay its "tag" sub-folder.
    machine.WriteString("PathToMarlo", (FRoot / "marlo").string());
    TagDir = FRoot / "marlo" / "tag";
    fs::create_directories(TagDir);
    Desktop = FRoot / "desktop";
    TRegistry user(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", true));
    // The desktop is the folder proposed while no backup folder has been stored; several tests
    // compare StoredBackupsFolder with it.
    user.WriteString("Desktop", Desktop.string());

    qva = std::make_unique<TQVA>();
    qva->ApplicationManager = std::make_unique<TamgSkerry>();
    // Set before the director is created, so that sites added to its tree get the installation's
    // behaviour.
    TddSkerry::SiteNodeHooks() = InstallationSiteNodeHooks();
    director = std::make_unique<TddSkerry>();
    director->CommandLine = {"prjSkerry"};
    director->SetEvents();

    FSavedSaveAs = TBackupFileChooser::SaveAs();
    FSavedOpen = TRepositoryArchiveChooser::Open();
    // Both choosers are shared by the whole process and the lambdas capture this fixture, which is
    // why TearDown must put the saved ones back.
    TBackupFileChooser::SaveAs() = [this](const std::string& DefaultPath, const std::string& Filter) {
      SaveAsAsked.push_back({DefaultPath, Filter});
      return SaveAsAnswer;
    };
    TRepositoryArchiveChooser::Open() = [this](const std::string& Folder, const std::string& Filter) {
      OpenAsked.push_back({Folder, Filter});
      return OpenAnswer;
    };
  }
  void TearDown() override {
    TBackupFileChooser::SaveAs() = FSavedSaveAs;
    TRepositoryArchiveChooser::Open() = FSavedOpen;
    // The director goes before the application object it was created under, and both go before the
    // base class disconnects the workspace and stops the simulator.
    director.reset();
    qva.reset();
    TProjectWorkTest::TearDown();
  }
  std::string StoredBackupsFolder() { return TProjectBackup::GetBackupsFolder(); }
  // Triggers the menu action itself, so the wiring from menu to backup is tested too. The call
  // returns when the action is done, with its dialogs answered from the queue.
  void Backup() { director->MainForm()->tlbArchiveProjects->trigger(); }
  void Restore() { director->MainForm()->tblRestoreProjects->trigger(); }

  fs::path TagDir, Desktop;
  std::unique_ptr<TQVA> qva;
  std::unique_ptr<TddSkerry> director;
  // Empty means that the user cancelled the chooser.
  std::string SaveAsAnswer, OpenAnswer;
  // One pair per call of a chooser: the path or folder proposed, then the file filter.
  std::vector<std::pair<std::string, std::string>> SaveAsAsked, OpenAsked;

private:
  TBackupFileChooser::TSaveAs FSavedSaveAs;
  TRepositoryArchiveChooser::TOpen FSavedOpen;
};

}  // namespace

TEST(RepositoryBackupNames, DefaultNamesAndThePartsOfAPath) {
  std::tm t{};
  // std::tm counts months from 0 and years from 1900, so 2 is March and 108 is 2008; the name ends
  // in hour and minute, 09 and 05.
  t.tm_mday = 3, t.tm_mon = 2, t.tm_year = 108, t.tm_hour = 9, t.tm_min = 5;
  EXPECT_EQ(TRepositoryBackup::GenerateUniqueFileName("/home/u/Desktop/", t), "/home/u/Desktop/03_Mar_2008_0905.kvz");

  // The name ends at the first dot, not the last, and is put in capitals: "office.v2.xml" gives
  // "OFFICE".
  EXPECT_EQ(TRepositoryBackup::GetProjectName("/x/tag/office.v2.xml"), "OFFICE");
  EXPECT_TRUE(TRepositoryBackup::IsXML("/x/tag/Office.Xml"));
  EXPECT_FALSE(TRepositoryBackup::IsXML("/x/tag/Office.XML.bak"));
  // Case is ignored when folders are compared, but a file in a sub-folder does not count as being
  // in the folder.
  EXPECT_TRUE(TRepositoryBackup::IsInTheSameFolder("/x/TAG/AB.XML", "/x/tag/"));
  EXPECT_FALSE(TRepositoryBackup::IsInTheSameFolder("/x/tag/labels/AB.XML", "/x/tag/"));

  // One entry with a folder above "tag" is enough to mark the whole list. "tag/AB.XML" alone does
  // not, as nothing stands before "tag".
  EXPECT_TRUE(TRepositoryBackup::ContainsFullPath({"AB.XML", "Marlo/tag/AB.XML"}));
  EXPECT_TRUE(TRepositoryBackup::ContainsFullPath({"C:\\Marlo\\Tag\\AB.XML"}));
  EXPECT_FALSE(TRepositoryBackup::ContainsFullPath({"AB.XML", "tag/AB.XML", "labels/x.bmp"}));

  // Where an entry goes: nothing that could leave the tag folder.
  struct {
    const char* Entry;
    // Flat keeps only the last part of the entry's path, as for archives made with full paths:
    // "Marlo\TAG\AB.XML" becomes "AB.XML". Otherwise sub-folders are kept.
    bool Flat;
    // Empty means that the entry is refused. Flat entries can be refused too: the last part of
    // "../.." is "..", and "Marlo/tag/" has none.
    const char* Destination;
  } cases[] = {
      {"AB.XML", false, "AB.XML"},
      {"labels/AB-1.BMP", false, "labels/AB-1.BMP"},
      {"labels\\AB-1.BMP", false, "labels/AB-1.BMP"},
      {"labels/", false, "labels"},
      {"Marlo\\TAG\\AB.XML", true, "AB.XML"},
      {"../escape.txt", false, ""},
      {"labels/../../escape.txt", false, ""},
      {"/etc/passwd", false, ""},
      {"C:\\x.txt", false, ""},
      {"a//b.txt", false, ""},
      {"../..", true, ""},
      {"Marlo/tag/", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TRepositoryBackup::DestinationOf(c.Entry, c.Flat), c.Destination) << c.Entry;
}

TEST_F(RepositoryBackup, BackupPacksEveryFileUnderItsPathRelativeToTheTagFolder) {
  Write(TagDir / "AB.XML", "<Project>AB</Project>");
  Write(TagDir / "CD.XML", "<Project>CD</Project>");
  // The length is given because the data holds a zero byte, at which a plain literal would end;
  // the archive must return all four bytes.
  Write(TagDir / "labels" / "AB-1.BMP", std::string("BM\0\1", 4));
  Write(TagDir / "labels" / "deep" / "notes.txt", "deep");
  // Has no file in it, and no entry for it is expected in the archive.
  fs::create_directories(TagDir / "empty");
  fs::create_directories(FRoot / "backups");
  SaveAsAnswer = (FRoot / "backups" / "repository.kvz").string();
  dialogs.AnswerNextErrorDialog(1);  // 12411: Yes

  Backup();

  ASSERT_EQ(SaveAsAsked.size(), 1u);
  // The desktop path is part of the pattern, so its dots and plus signs are escaped to match
  // literally. A fitting file name is "03_Mar_2008_0905.kvz".
  EXPECT_TRUE(std::regex_match(SaveAsAsked[0].first,
                               std::regex(std::regex_replace(Desktop.string(), std::regex("[.+]"), "\\$&") +
                                          "/\\d\\d_[A-Z][a-z][a-z]_\\d{4}_\\d{4}\\.kvz")))
      << SaveAsAsked[0].first;
  EXPECT_EQ(SaveAsAsked[0].second, "Project Repository Backup files (*.kvz)|*.KVZ");
  EXPECT_EQ(EntryNames(SaveAsAnswer),
            (std::vector<std::string>{"AB.XML", "CD.XML", "labels/AB-1.BMP", "labels/deep/notes.txt"}));
  EXPECT_EQ(ZipReadEntry(SaveAsAnswer, "", "labels/AB-1.BMP"), std::string("BM\0\1", 4));
  // 12411 is the question asked before anything is packed, 2163 the notice at the end that names
  // the archive.
  EXPECT_EQ(Messages(), (std::vector<int>{12411, 2163}));
  EXPECT_EQ(dialogs.ErrorDialogs().back().Text, "Project Repository has been backed up - " + SaveAsAnswer);
  EXPECT_EQ(StoredBackupsFolder(), (FRoot / "backups").string() + "/");

  // The next backup is proposed in the folder used last.
  dialogs.AnswerNextErrorDialog(1);
  // An empty answer cancels the second backup; all that is wanted from it is the path it proposes.
  SaveAsAnswer.clear();
  Backup();
  ASSERT_EQ(SaveAsAsked.size(), 2u);
  EXPECT_EQ(fs::path(SaveAsAsked[1].first).parent_path(), FRoot / "backups");
}

TEST_F(RepositoryBackup, BackupStopsWhereTheUserOrTheFolderSays) {
  struct Case {
    const char* What;
    bool TopLevelFile;           // the tag folder holds a file of its own
    // Used in the order of the questions: the first answers 12411, the second, if there is one,
    // 3159 about replacing an existing backup. 1 goes on and 2 stops.
    std::vector<int> Answers;    // buttons for the numbered questions
    const char* Chosen;          // the save dialog's answer, relative to the test folder
    const char* Existing;        // content of an existing backup, null for none
    bool ReadOnly;               // that backup is read-only
    std::vector<int> Messages;
    bool Written;                // a fresh archive is there afterwards
  } cases[] = {
      {"declined", true, {2}, "b.kvz", nullptr, false, {12411}, false},
      {"only sub-folders", false, {1}, "b.kvz", nullptr, false, {12411, 22943}, false},
      {"save cancelled", true, {1}, "", nullptr, false, {12411}, false},
      {"keep the old backup", true, {1, 2}, "b.kvz", "old", false, {12411, 3159}, false},
      {"read-only old backup", true, {1, 1}, "b.kvz", "old", true, {12411, 3159, 22941}, false},
      {"replace the old backup", true, {1, 1}, "b.kvz", "old", false, {12411, 3159, 2163}, true},
      {"no such folder", true, {1}, "missing/dir/b.kvz", nullptr, false, {12411, 24004}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(TagDir);
    Write(TagDir / "labels" / "x.bmp", "BM");
    if (c.TopLevelFile) Write(TagDir / "AB.XML", "<Project/>");
    // A cancelled case has no name of its own; "b.kvz" stands in, so that the checks below still
    // have a path at which no file may appear.
    const fs::path chosen = FRoot / "out" / (*c.Chosen ? c.Chosen : "b.kvz");
    fs::remove_all(FRoot / "out");
    fs::create_directories(FRoot / "out");
    if (c.Existing) {
      Write(chosen, c.Existing);
      if (c.ReadOnly) fs::permissions(chosen, fs::perms::owner_read);
    }
    SaveAsAnswer = *c.Chosen ? chosen.string() : std::string();
    SaveAsAsked.clear();
    const size_t before = dialogs.ErrorDialogs().size();
    for (int a : c.Answers) dialogs.AnswerNextErrorDialog(a);

    Backup();

    std::vector<int> shown;
    // Starts at the count taken before the run, so the messages of earlier cases are not compared
    // again.
    for (size_t i = before; i < dialogs.ErrorDialogs().size(); ++i) shown.push_back(dialogs.ErrorDialogs()[i].Number);
    EXPECT_EQ(shown, c.Messages);
    if (c.Messages.back() == 22943) {
      EXPECT_EQ(dialogs.ErrorDialogs().back().Text,
                "No files found in the Projects Repository directory " + (TagDir.string() + "/") +
                    ". Project Repository Backup file has not been created");
    }
    if (c.Existing && !c.Written) {
      // Whether the user kept the old backup or it could not be replaced, its content must be
      // untouched.
      EXPECT_EQ(Read(chosen), c.Existing);
    }
    if (!c.Existing) {
      EXPECT_EQ(fs::exists(chosen), c.Written);
    }
    if (c.Written) {
      EXPECT_EQ(EntryNames(chosen.string()), (std::vector<std::string>{"AB.XML", "labels/x.bmp"}));
    }
    // The folder is stored only with a written archive; after a refusal or a failure the desktop
    // is still the one proposed.
    EXPECT_EQ(StoredBackupsFolder(), c.Written ? (FRoot / "out").string() + "/" : Desktop.string() + "/");
    if (c.ReadOnly) fs::permissions(chosen, fs::perms::owner_all);
    // Forgets the folder stored by "replace the old backup". The case after it fails and expects
    // the desktop, and would otherwise find "out".
    UpdateProjectRepositoryBackupsFolder("");
  }
}

TEST_F(RepositoryBackup, RestoreOverwritesExistingFilesAsAnswered) {
  // Entries in this order; the three files marked old are there already.
  const std::string archive = (FRoot / "backups" / "repository.kvz").string();
  fs::create_directories(FRoot / "backups");
  // Only AB.XML and CD.XML lead to questions: they are project files at the top level.
  // labels/AB.XML and notes.txt are there already as well, but follow the answers without a
  // question of their own.
  for (const char* name : {"AB.XML", "labels/AB.XML", "notes.txt", "CD.XML", "NEW.XML"})
    ZipAddEntry(archive, "", name, std::string("new ") + name);
  struct Case {
    const char* What;
    // 1 is Yes, 2 Yes To All, 3 No, 4 No To All and 5 Cancel. The two answers for all, and Cancel,
    // end the asking, so those cases have one button.
    std::vector<int> Buttons;  // for the questions 3158, in order
    std::vector<std::string> Asked;
    // After a single No just that project's file stays old: "No, then Yes" keeps AB.XML but still
    // replaces labels/AB.XML and notes.txt. After No To All and after Cancel no existing file is
    // replaced.
    std::vector<const char*> Overwritten;
    int EndMessage;
  } cases[] = {
      {"Yes To All", {2}, {"AB"}, {"AB.XML", "labels/AB.XML", "notes.txt", "CD.XML"}, 2164},
      {"No To All", {4}, {"AB"}, {}, 2164},
      {"No, then Yes", {3, 1}, {"AB", "CD"}, {"labels/AB.XML", "notes.txt", "CD.XML"}, 2164},
      {"Yes, then No", {1, 3}, {"AB", "CD"}, {"AB.XML", "labels/AB.XML", "notes.txt"}, 2164},
      {"Cancel", {5}, {"AB"}, {}, 22942},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(TagDir);
    for (const char* name : {"AB.XML", "labels/AB.XML", "notes.txt", "CD.XML"}) Write(TagDir / name, "old");
    const size_t before = dialogs.ErrorDialogs().size();
    for (int b : c.Buttons) dialogs.AnswerNextErrorDialog(b);
    OpenAnswer = archive;

    Restore();

    std::vector<std::string> asked;
    // Stops one short of the end, as the last dialog is the closing message and not a question.
    for (size_t i = before; i + 1 < dialogs.ErrorDialogs().size(); ++i) {
      EXPECT_EQ(dialogs.ErrorDialogs()[i].Number, 3158);
      asked.push_back(dialogs.ErrorDialogs()[i].Text);
    }
    std::vector<std::string> expectedAsked;
    for (const std::string& name : c.Asked)
      expectedAsked.push_back("Projects \"" + name + "\" already exist in the Local Repository. Overwrite?");
    EXPECT_EQ(asked, expectedAsked);
    for (const char* name : {"AB.XML", "labels/AB.XML", "notes.txt", "CD.XML"}) {
      // Compared as strings, because two char pointers would be compared by address. The count
      // becomes true when the name is found.
      const bool overwritten = std::count_if(c.Overwritten.begin(), c.Overwritten.end(),
                                             [name](const char* n) { return std::string(n) == name; });
      EXPECT_EQ(Read(TagDir / name), overwritten ? std::string("new ") + name : "old") << name;
    }
    EXPECT_EQ(Read(TagDir / "NEW.XML"), "new NEW.XML");  // new files are always written
    ASSERT_GT(dialogs.ErrorDialogs().size(), before);
    EXPECT_EQ(dialogs.ErrorDialogs().back().Number, c.EndMessage);
    if (c.EndMessage == 2164) {
      EXPECT_EQ(dialogs.ErrorDialogs().back().Text, "Project Repository has been restored from - " + archive);
    }
  }
  ASSERT_FALSE(OpenAsked.empty());
  // The first case ran with no folder stored, so the chooser was opened on the desktop. After that
  // the archive's folder is remembered.
  EXPECT_EQ(OpenAsked[0], (std::pair<std::string, std::string>{Desktop.string() + "/",
                                                               "Project Repository Backup files (*.kvz)|*.KVZ"}));
  EXPECT_EQ(StoredBackupsFolder(), (FRoot / "backups").string() + "/");
}

TEST_F(RepositoryBackup, ABackupComesBackWhereItWasAndNothingLeavesTheTagFolder) {
  Write(TagDir / "AB.XML", "<Project>AB</Project>");
  Write(TagDir / "labels" / "AB-1.BMP", "BM1");
  Write(TagDir / "labels" / "deep" / "notes.txt", "deep");
  const std::string archive = (FRoot / "round.kvz").string();
  SaveAsAnswer = archive;
  dialogs.AnswerNextErrorDialog(1);
  Backup();
  // Taken before the folder is emptied; what the archive brings back must match it in paths and
  // content. As the folder is then empty, the restore has nothing to ask about.
  const auto original = FolderContent(TagDir);
  fs::remove_all(TagDir);
  fs::create_directories(TagDir);
  OpenAnswer = archive;
  Restore();
  EXPECT_EQ(FolderContent(TagDir), original);
  EXPECT_EQ(Messages(), (std::vector<int>{12411, 2163, 2164}));

  // Entries that would land outside the tag folder are not written, and the
  // user is told which; an archive made with full paths goes straight into
  // the tag folder.
  const std::string hostile = (FRoot / "hostile.kvz").string();
  // An absolute path within the test's directory, so that a file written there by mistake would be
  // found by the check below and removed with the rest.
  const std::string absolute = (FRoot / "abs" / "x").string();
  ZipAddEntry(hostile, "", "../escape.txt", "x");
  ZipAddEntry(hostile, "", "..\\x.XML", "x");
  // From the tag folder this climbs back out of labels, then to marlo, then to FRoot, which is
  // where escape2.txt is looked for below.
  ZipAddEntry(hostile, "", "labels/../../../escape2.txt", "x");
  ZipAddEntry(hostile, "", absolute, "x");
  ZipAddEntry(hostile, "", "C:\\x.XML", "x");
  ZipAddEntry(hostile, "", "labels/ok.txt", "ok");
  OpenAnswer = hostile;
  const size_t shown = dialogs.ErrorDialogs().size();
  Restore();
  EXPECT_FALSE(fs::exists(FRoot / "marlo" / "escape.txt"));
  EXPECT_FALSE(fs::exists(FRoot / "marlo" / "x.XML"));
  EXPECT_FALSE(fs::exists(FRoot / "escape2.txt"));
  EXPECT_FALSE(fs::exists(absolute));
  EXPECT_EQ(Read(TagDir / "labels" / "ok.txt"), "ok");
  // One more than before: labels/ok.txt is restored even though the entries around it are refused.
  EXPECT_EQ(FolderContent(TagDir).size(), original.size() + 1);
  // Two dialogs: first the list of refused entries, in archive order and spelt as in the archive,
  // then the usual closing message.
  ASSERT_EQ(dialogs.ErrorDialogs().size(), shown + 2);
  EXPECT_EQ(dialogs.ErrorDialogs()[shown].Number, PlainErrorMessage);
  EXPECT_EQ(dialogs.ErrorDialogs()[shown].Text,
            "Project Repository Backup file \"" + hostile +
                "\" holds files whose paths lead outside the Local Repository; they were not restored: "
                "../escape.txt, ..\\x.XML, labels/../../../escape2.txt, " +
                absolute + ", C:\\x.XML");
  EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 2164);

  const std::string full = (FRoot / "full.kvz").string();
  ZipAddEntry(full, "", "Marlo/tag/CD.XML", "<Project>CD</Project>");
  ZipAddEntry(full, "", "Marlo/tag/labels/CD-1.BMP", "BM2");
  OpenAnswer = full;
  Restore();
  EXPECT_EQ(Read(TagDir / "CD.XML"), "<Project>CD</Project>");
  // With full paths just the file name counts, so this picture lands beside CD.XML and not in a
  // labels folder.
  EXPECT_EQ(Read(TagDir / "CD-1.BMP"), "BM2");
  EXPECT_FALSE(fs::exists(TagDir / "Marlo"));
}

TEST_F(RepositoryBackup, ADamagedArchiveIsReportedAndChangesNothing) {
  Write(TagDir / "AB.XML", "old");
  // Data that does not compress, so that the archive is mostly entry data.
  std::string noise(20000, '\0');
  uint32_t seed = 12345;
  // A linear congruential generator whose unsigned arithmetic wraps at 32 bits; the top byte of
  // each state is used. The fixed seed gives the same archive content on each run.
  for (char& c : noise) c = char((seed = seed * 1103515245u + 12345u) >> 24);
  const std::string good = (FRoot / "good.kvz").string();
  ZipAddEntry(good, "", "AB.XML", noise);
  ZipAddEntry(good, "", "NEW.XML", noise);
  const std::string whole = Read(good);
  std::string flipped = whole;
  // Two entries of about 20000 bytes make an archive a little over 40000 long, so a quarter of it
  // is near byte 10000, well within the first entry.
  flipped[flipped.size() / 4] ^= 0x55;  // inside the first entry's data
  struct {
    const char* Name;
    // Cutting the archive in half removes the directory that a zip file keeps at its end, while
    // the flipped byte leaves the directory whole and shows only when the data is checked.
    std::string Content;
  } archives[] = {
      {"not-a-zip.kvz", "PK this is not a zip"},
      {"empty.kvz", ""},
      {"truncated.kvz", whole.substr(0, whole.size() / 2)},
      {"flipped.kvz", flipped},
  };
  for (const auto& a : archives) {
    SCOPED_TRACE(a.Name);
    const std::string path = (FRoot / "damaged" / a.Name).string();
    Write(path, a.Content);
    OpenAnswer = path;
    const size_t before = dialogs.ErrorDialogs().size();

    Restore();

    // Exactly one dialog: AB.XML exists already, yet the question about overwriting must not come
    // before the archive is found to be sound.
    ASSERT_EQ(dialogs.ErrorDialogs().size(), before + 1);
    EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 24003);
    EXPECT_EQ(dialogs.ErrorDialogs().back().Text, "Project Backup file \"" + path + "\" is corrupt");
    // NEW.XML must be absent even from the flipped archive, where its own data is intact: one bad
    // entry stops the whole restore.
    EXPECT_EQ(FolderContent(TagDir), (std::map<std::string, std::string>{{"AB.XML", "old"}}));
    EXPECT_EQ(StoredBackupsFolder(), Desktop.string() + "/");
  }
  // Cancelling the choice does nothing at all.
  OpenAnswer.clear();
  const size_t before = dialogs.ErrorDialogs().size();
  Restore();
  EXPECT_EQ(dialogs.ErrorDialogs().size(), before);
}

TEST_F(RepositoryBackup, RestoreMakesTheShownSiteReadItsProjectsAgain) {
  StartSim("127.0.0.234", "project HOME status=closed\nproject OFFICE status=closed\n");
  director->LocalSite->HostName->SetAsString("");
  director->LocalSite->IPAddress->SetAsString("127.0.0.234");
  QTreeWidgetItem* site = director->AddSiteToTree(director->LocalSite);
  ASSERT_NE(site, nullptr);
  // Expanding the site makes it read its projects from the simulator; without it there would be no
  // children to compare with later.
  director->Explorer->ExpandNode(site);
  const int projects = site->childCount();
  ASSERT_GE(projects, 2);
  // Counts how often the project list was requested, which shows a fresh read even when the tree
  // looks the same afterwards.
  auto projectDirs = [this] {
    const auto commands = Sim->ReceivedCommands();
    return std::count(commands.begin(), commands.end(), "project dir");
  };
  const auto readBefore = projectDirs();

  const std::string archive = (FRoot / "r.kvz").string();
  ZipAddEntry(archive, "", "HOME.XML", "<Project/>");
  OpenAnswer = archive;
  Restore();

  EXPECT_EQ(Read(TagDir / "HOME.XML"), "<Project/>");
  EXPECT_GT(projectDirs(), readBefore);
  ASSERT_EQ(director->MainForm()->TreeView1->topLevelItemCount(), 1);
  // The same number as before: the projects were read again in place of the old nodes and not
  // added to them.
  EXPECT_EQ(director->MainForm()->TreeView1->topLevelItem(0)->childCount(), projects);
  EXPECT_EQ(Messages().back(), 2164);
}

TEST_F(RepositoryBackup, EntriesThatCannotStandTogetherAreReportedAndChangeNothing) {
  struct {
    const char* What;
    // NEW.XML comes first in each case and clashes with nothing. It must not appear in the tag
    // folder, so a clash further on has to be found before any file is put there.
    std::vector<std::pair<const char*, const char*>> Entries;
    // "labels" exists as a file where the archive needs a folder; "deep/notes.txt" makes "deep" a
    // folder where the archive has a file.
    const char* ExistingFile;  // already in the tag folder, besides AB.XML
  } cases[] = {
      {"a file and a file below it", {{"NEW.XML", "x"}, {"a", "file"}, {"a/b", "below"}}, nullptr},
      {"a folder and a file of its name", {{"NEW.XML", "x"}, {"c/", ""}, {"c", "file"}}, nullptr},
      {"a file below an existing file", {{"NEW.XML", "x"}, {"labels/AB-1.BMP", "BM"}}, "labels"},
      {"a file over an existing folder", {{"NEW.XML", "x"}, {"deep", "file"}}, "deep/notes.txt"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(TagDir);
    Write(TagDir / "AB.XML", "old");
    if (c.ExistingFile) Write(TagDir / c.ExistingFile, "there");
    const auto before = FolderContent(TagDir);
    // Numbered, because ZipAddEntry adds to an archive that is already there and the cases would
    // otherwise run into one another.
    const std::string archive = (FRoot / ("conflict" + std::to_string(++n) + ".kvz")).string();
    for (const auto& [name, data] : c.Entries) ZipAddEntry(archive, "", name, data);
    OpenAnswer = archive;
    const size_t shown = dialogs.ErrorDialogs().size();

    Restore();

    ASSERT_EQ(dialogs.ErrorDialogs().size(), shown + 1);
    EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 24003);
    EXPECT_EQ(FolderContent(TagDir), before);
    // Nothing is left beside the tag folder either.
    for (const auto& e : fs::directory_iterator(TagDir.parent_path()))
      EXPECT_EQ(e.path().filename(), "tag") << e.path();
  }
}

// A restore is a long action: its progress names each file, n of m, and a
// Cancel, even within a large file, keeps the files read whole before it and
// writes neither that file nor any after it, nor anything half-written.
TEST_F(RepositoryBackup, CancelKeepsTheFilesBeforeItWholeAndWritesNoneAfter) {
  const std::string archive = (FRoot / "backups" / "repository.kvz").string();
  fs::create_directories(FRoot / "backups");
  const size_t large = 128u << 20;
  ZipAddEntry(archive, "", "AB.XML", "<Project>AB</Project>");
  ZipAddEntry(archive, "", "labels/AB-1.BMP", "BM1");
  {
    // Large enough that the window takes its events while it is unpacked.
    const std::string zeros(large, '\0');
    ZipAddEntry(archive, "", "labels/LARGE.BMP", zeros);
  }
  ZipAddEntry(archive, "", "CD.XML", "<Project>CD</Project>");
  ZipAddEntry(archive, "", "labels/CD-1.BMP", "BM2");
  // Comes after the large file in the archive. That it stays "old" and that no question is asked
  // about it show that the restore did not get this far.
  Write(TagDir / "CD.XML", "old");
  bool cancelled = false;
  TProgressWatcher user([&](TfrmProgressBar* Progress, const std::string& Text) {
    // The text can be reported more than once for the same file, so the flag limits it to one
    // click on Cancel.
    if (cancelled || Text != "labels/LARGE.BMP (3 of 5)") return;
    cancelled = true;
    QTest::mouseClick(Progress->btnCancel, Qt::LeftButton);
  });
  OpenAnswer = archive;

  Restore();

  user.Stop();
  ASSERT_TRUE(cancelled) << Joined(user.Shown);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(FolderContent(TagDir), (std::map<std::string, std::string>{{"AB.XML", "<Project>AB</Project>"},
                                                                        {"CD.XML", "old"},
                                                                        {"labels/AB-1.BMP", "BM1"}}));
  // Nothing half-written is left beside the tag folder either.
  for (const auto& e : fs::directory_iterator(TagDir.parent_path())) EXPECT_EQ(e.path().filename(), "tag") << e.path();
  EXPECT_TRUE(Messages().empty()) << "no question, no end message of a whole restore";
  // The notice of the cancelled restore is a plain message box, not one of the numbered dialogs,
  // which is why Messages is empty here.
  ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.MessageBoxes()[0].Text,
            "The restore from " + archive +
                " was cancelled at file 3 of 5: the files before it were restored, that file and those after it "
                "were not.");
  // The archive's folder is remembered although the restore was cut short, unlike with a damaged
  // archive.
  EXPECT_EQ(StoredBackupsFolder(), (FRoot / "backups").string() + "/");
}

namespace {
// Peak resident memory since the last reset, and the current one, in kB.
long StatusKb(const char* Field) {
  // Linux lists one field per line, such as "VmRSS:     5120 kB". Field includes the colon; stol
  // skips the blanks and stops before the unit, giving 5120. -1 means that there is no such field.
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(Field, 0) == 0) return std::stol(line.substr(std::strlen(Field)));
  return -1;
}
}  // namespace

TEST_F(RepositoryBackup, ALargeEntryIsStreamedToDiskNotHeldInMemory) {
  const size_t size = 96u << 20;
  const std::string archive = (FRoot / "large.kvz").string();
  {
    // The block frees this string before the measurement starts, so the 96 MB used to build the
    // archive are not counted as part of the restore.
    const std::string zeros(size, '\0');
    ZipAddEntry(archive, "", "labels/LARGE.BMP", zeros);
  }
  // Zeros pack to less than a hundredth, about 1 MB, so even an archive read whole into memory
  // would hardly show in the peak.
  ASSERT_LT(fs::file_size(archive), size / 100);
  OpenAnswer = archive;
  // Start counting the peak afresh from what the process holds now.
  std::ofstream("/proc/self/clear_refs") << "5";
  // Read after the peak was reset and before the restore, so the growth below covers the restore
  // alone.
  const long before = StatusKb("VmRSS:");

  Restore();

  const long growth = StatusKb("VmHWM:") - before;
  EXPECT_EQ(fs::file_size(TagDir / "labels" / "LARGE.BMP"), size);
  EXPECT_EQ(Messages().back(), 2164);
  // Holding the entry would take at least its 96 MB.
  EXPECT_LT(growth, 24 * 1024) << "peak grew by " << growth << " kB";
}
