// Project backups (".kv3") and their restore, on a local tag folder and
// through the simulator as a server on another machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <fstream>

#include "ProjectWorkTestSupport.h"
#include "QVA_LongAction.h"
#include "QVA_SkerryModules.h"
#include "QVA_UnitFamilies.h"
#include "QVA_TProjectBackup.h"
#include "QVA_ZipArchive.h"

namespace fs = std::filesystem;

namespace {

// Sorting makes the result independent of the order in the archive. Expected lists must be in byte
// order, where "-" comes before ".", so AB-1.BMP precedes AB.XML.
std::vector<std::string> EntryNames(const std::string& Archive) {
  std::vector<std::string> names;
  for (const auto& e : ZipListEntries(Archive)) names.push_back(e.Name);
  std::sort(names.begin(), names.end());
  return names;
}

// Binary mode keeps line ends and zero bytes as given. The stream is a temporary, so the file is
// closed and complete when this returns.
void Write(const fs::path& Path, const std::string& Data) {
  fs::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary) << Data;
}

// A file that cannot be opened reads as an empty text, so a missing file shows up as a failed
// comparison and not as an exception.
std::string Read(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts entries whose name starts with "kelvo-tag-"; rfind with position 0 matches at the start
// only. The folder searched follows TMPDIR, which the fixture redirects.
int PrivateTempFolders() {
  int n = 0;
  for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
    n += e.path().filename().string().rfind("kelvo-tag-", 0) == 0 ? 1 : 0;
  return n;
}

// One project name is the beginning of the other, so code that matches files by prefix alone would
// mix AB and ABC up.
const char* const ABFixture = R"(
project AB status=closed
network 254 tag="Local Network" itype=Serial iaddr=COM1
project ABC status=closed
)";

// Gives each test a tag folder and a temporary folder below FRoot. The base set-up runs first
// because those paths are built on FRoot, and TMPDIR is put back before the base tears down.
class ProjectBackup : public TProjectWorkTest {
protected:
  void SetUp() override {
    TProjectWorkTest::SetUp();
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(MarloRegistryKey, true));
    // Local restores find their target through this value, so it must be written before a test
    // restores to "localhost". They then land in TagDir.
    reg.WriteString("PathToMarlo", (FRoot / "marlo").string());
    TagDir = FRoot / "marlo" / "tag";
    fs::create_directories(TagDir);
    // Private temporary folders are counted in a temporary folder of this
    // test's own, so tests running side by side cannot disturb the count.
    fs::create_directories(FRoot / "tmp");
    // The text is copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* was = std::getenv("TMPDIR")) FOldTmpDir = was;
    ::setenv("TMPDIR", (FRoot / "tmp").c_str(), 1);
    RegisterSkerryModules();
    RegisterUnitFamilies();
  }
  // The folder goes with the test: the tests after it get theirs back.
  void TearDown() override {
    // A variable that was not set before is removed again, not left as an empty text, which would
    // be a different environment.
    if (FOldTmpDir)
      ::setenv("TMPDIR", FOldTmpDir->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    TProjectWorkTest::TearDown();
  }
  // Holds no value when TMPDIR was not set before the test.
  std::optional<std::string> FOldTmpDir;
  // A project's files and a neighbour's whose name starts the same.
  void PutProjectFiles(const std::function<void(const std::string&, const std::string&)>& Put) {
    Put("AB.XML", "<Project>AB</Project>\r\n");
    // The length is given because the data holds a zero byte; without it the string would end
    // after three bytes.
    Put("AB-1.BMP", std::string("BM\x10\x00\x01", 5));
    Put("AB-X.TXT", "hello\r\n");
    // From here on the files must stay out of a backup of AB: two belong to ABC, and AB.TXT lacks
    // the hyphen that marks a label file.
    Put("ABC.XML", "<Project>ABC</Project>\r\n");
    Put("ABC-1.BMP", "BMabc");
    Put("AB.TXT", "not a label text\r\n");
  }
  fs::path TagDir;
};

}  // namespace

// The tm fields count months from 0 and years from 1900, so 2 and 108 mean March 2008. The name
// and the day are joined without a separator.
TEST(ProjectBackupNames, NameTimeAndPlace) {
  std::tm t{};
  t.tm_mday = 5;
  t.tm_mon = 2;
  t.tm_year = 108;
  t.tm_hour = 14;
  t.tm_min = 32;
  EXPECT_EQ(TProjectBackup::GenerateUniqueFileName("OFFICE", false, t), "OFFICE05_Mar_2008_1432.kv3");
  EXPECT_EQ(TProjectBackup::GenerateUniqueFileName("AB", true, t), "Remote_AB05_Mar_2008_1432.kv3");
  // Five past midnight must keep its leading zeros, "0005", so that the time stays four digits
  // long.
  t.tm_mday = 31, t.tm_mon = 11, t.tm_hour = 0, t.tm_min = 5;
  EXPECT_EQ(TProjectBackup::FormatBackupTime(t), "31_Dec_2008_0005");
}

// A project owns its own .XML file and the .BMP and .TXT files named with the project, a hyphen
// and anything after it, even nothing, as in AB-.BMP. Case is ignored. AB-1.XML fails because a
// label is not an XML file.
TEST(ProjectBackupNames, WhichFilesBelongToAProject) {
  struct {
    const char* Name;
    bool Taken;
  } cases[] = {{"AB.XML", true},   {"ab.xml", true},     {"AB-1.BMP", true},  {"AB-X.TXT", true},
               {"ab-x.txt", true}, {"ABC.XML", false},   {"ABC-1.BMP", false}, {"AB.TXT", false},
               {"AB-.BMP", true},  {"AB-1.XML", false},  {"AB", false},       {"XAB.XML", false}};
  for (const auto& c : cases) EXPECT_EQ(TProjectBackup::IsProjectFile("AB", c.Name), c.Taken) << c.Name;
  // A plain name has no slash of either kind and no colon, and is not empty or a dot name, so it
  // cannot lead out of the folder it is joined to.
  for (const char* bad : {"", ".", "..", "../AB.XML", "tag\\AB.XML", "a/b", "C:AB.XML"})
    EXPECT_FALSE(TProjectBackup::IsPlainFileName(bad)) << bad;
  EXPECT_TRUE(TProjectBackup::IsPlainFileName("AB-1.BMP"));
  // The first .xml entry decides. AB-1.BMP is passed over, "sub/ab.old.xml" loses its folder, is
  // cut at its first dot and put in upper case, giving AB; CD.XML comes too late.
  EXPECT_EQ(TProjectBackup::ProjectNameOfEntries({"AB-1.BMP", "sub/ab.old.xml", "CD.XML"}), "AB");
  EXPECT_EQ(TProjectBackup::ProjectNameOfEntries({"AB-1.BMP"}), "");
}

TEST_F(ProjectBackup, ALocalBackupHoldsExactlyTheProjectsFiles) {
  PutProjectFiles([&](const std::string& Name, const std::string& Data) { Write(TagDir / Name, Data); });
  // The name fits a label file of AB, but it is a folder and must not become an entry.
  fs::create_directories(TagDir / "AB-DIR.TXT");
  const std::string archive = (FRoot / "AB05_Mar_2008_1432.kv3").string();
  TProjectBackup::BackupFromFolder(archive, TagDir.string(), "AB");
  EXPECT_EQ(EntryNames(archive), (std::vector<std::string>{"AB-1.BMP", "AB-X.TXT", "AB.XML"}));
  // The zero byte in the bitmap must survive, so the comparison uses the full five bytes.
  EXPECT_EQ(ZipReadEntry(archive, "", "AB-1.BMP"), std::string("BM\x10\x00\x01", 5));
}

TEST_F(ProjectBackup, ARemoteBackupTakesOnlyTheProjectsFilesThroughAPrivateFolder) {
  StartSim("127.0.0.220", ABFixture);
  PutProjectFiles([&](const std::string& Name, const std::string& Data) { Sim->PutFile("tag\\" + Name, Data); });
  // Taken before the backup, so that the later checks show whether its private folder was removed.
  const int foldersBefore = PrivateTempFolders();
  const std::string archive = (FRoot / "Remote_AB.kv3").string();

  TProjectBackup::BackupFromServer(archive, WorkSpace->Communicator.get(), "AB");

  EXPECT_EQ(EntryNames(archive), (std::vector<std::string>{"AB-1.BMP", "AB-X.TXT", "AB.XML"}));
  EXPECT_EQ(ZipReadEntry(archive, "", "AB-X.TXT"), "hello\r\n");
  EXPECT_EQ(PrivateTempFolders(), foldersBefore);
  const auto commands = Commands();
  // The commands sent show where the selection happens: the server's folder is listed, and the
  // neighbour's file is not even requested, rather than fetched and then left out of the archive.
  EXPECT_TRUE(Holds(commands, "file dir tag"));
  EXPECT_FALSE(Holds(commands, "file download tag\\ABC.XML"));
  // Either kind of connection will do; the backup must not leave the communicator disconnected.
  EXPECT_TRUE(WorkSpace->Communicator->GetConnectedEventPortOnly() || WorkSpace->Communicator->GetConnected());

  // A refused download ends the backup with its own text, and the folder goes.
  Sim->OverrideReply("^file download tag.AB-X", {"[{id}] 408 Operation failed: The system cannot find the file specified: tag\\AB-X.TXT"});
  try {
    // Only the reply for AB-X.TXT is overridden, so the failure comes from a single file and not
    // from the listing.
    TProjectBackup::BackupFromServer((FRoot / "again.kv3").string(), WorkSpace->Communicator.get(), "AB");
    ADD_FAILURE() << "no failure";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "Cannot download file AB-X.TXT from remote Marlo");
  }
  // The private folder must go on the failing path as well as after a success.
  EXPECT_EQ(PrivateTempFolders(), foldersBefore);
}

// Label files without the project's document restore as no project: such a
// backup fails, names the missing file and writes no archive, from a local
// folder as from the server.
TEST_F(ProjectBackup, ABackupWithoutTheProjectDocumentIsAFailure) {
  StartSim("127.0.117.30", ABFixture);
  // These are the label files of AB and the document of its neighbour. ABC.XML must not be taken
  // for the missing AB document.
  const auto putLabels = [](const std::function<void(const std::string&, const std::string&)>& Put) {
    Put("AB-1.BMP", std::string("BM\x10\x00\x01", 5));
    Put("AB-X.TXT", "hello\r\n");
    Put("ABC.XML", "<Project>ABC</Project>\r\n");
  };
  putLabels([&](const std::string& Name, const std::string& Data) { Write(TagDir / Name, Data); });
  putLabels([&](const std::string& Name, const std::string& Data) { Sim->PutFile("tag\\" + Name, Data); });
  // Each way of making a backup is wrapped as a function of the archive path, so the same checks
  // run on both. The lambdas hold references to this test's objects and are used only within it.
  const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> backups = {
      {"local", [&](const std::string& A) { TProjectBackup::BackupFromFolder(A, TagDir.string(), "AB"); }},
      {"remote",
       [&](const std::string& A) { TProjectBackup::BackupFromServer(A, WorkSpace->Communicator.get(), "AB"); }},
  };
  for (const auto& [where, backup] : backups) {
    const std::string archive = (FRoot / (where + ".kv3")).string();
    try {
      backup(archive);
      ADD_FAILURE() << where << ": a backup without AB.xml was reported made";
    } catch (const ENoProjectFilesToBackup& E) {
      // The text is checked in parts: it must name the missing document and say that no backup was
      // made.
      EXPECT_NE(E.Message.find("AB.xml"), std::string::npos) << E.Message;
      EXPECT_NE(E.Message.find("has not been created"), std::string::npos) << E.Message;
    }
    // A failed backup must not leave an empty or partial archive that could be mistaken for a good
    // one.
    EXPECT_FALSE(fs::exists(archive)) << where;
  }
}

TEST_F(ProjectBackup, ALocalRestoreNamesTheProjectAfterItsFirstXmlEntry) {
  StartSim("127.0.0.221", ABFixture);
  // The host name selects the local way: files are written to TagDir instead of being uploaded to
  // the simulator.
  WorkSpace->Communicator->SetHost("localhost");
  const std::string archive = (FRoot / "backups" / "ab.kv3").string();
  fs::create_directories(FRoot / "backups");
  // The label stands before the document, so the project's name must be known before entries are
  // sorted out. Its folder "old/" is dropped on restore.
  ZipAddEntry(archive, "", "old/ab-1.bmp", "BMxx");
  ZipAddEntry(archive, "", "ab.xml", "<Project/>");
  // Seen from marlo/tag, "../../" leads to FRoot. That is why the file is looked for there as well
  // as in TagDir.
  ZipAddEntry(archive, "", "../../escape.txt", "outside");
  // Stands in for the file dialog: it hands over the archive and returns true, as if the user had
  // chosen it.
  TBackupFileChooser::OpenMany() = [&](const std::string&, const std::string& Filter, std::vector<std::string>& F) {
    EXPECT_EQ(Filter, "Project Backup files (*.kv3)|*.KV3");
    F = {archive};
    return true;
  };
  bool refreshed = false;

  TProjectRestore(Installation).Execute([&] { refreshed = true; });

  EXPECT_TRUE(refreshed);
  EXPECT_EQ(Read(TagDir / "ab.xml"), "<Project/>");
  EXPECT_EQ(Read(TagDir / "ab-1.bmp"), "BMxx");
  // No file of the project: named, not written.
  EXPECT_FALSE(fs::exists(TagDir / "escape.txt"));
  EXPECT_FALSE(fs::exists(FRoot / "escape.txt"));
  // First the entry that was left out is named, then the success is reported with the project's
  // name in upper case, though the entry is "ab.xml".
  ASSERT_EQ(dialogs.ErrorDialogs().size(), 2u);
  EXPECT_NE(dialogs.ErrorDialogs()[0].Text.find("../../escape.txt"), std::string::npos);
  EXPECT_EQ(dialogs.ErrorDialogs()[1].Text, "The Project AB has been restored");
  std::string folder;
  // The restore remembers the folder of the chosen archive, with a slash at its end.
  GetProjectRepositoryBackupsFolder("", folder);
  EXPECT_EQ(folder, (FRoot / "backups").string() + "/");
  // The chooser is shared by the whole program, while the lambda refers to locals of this test.
  TBackupFileChooser::OpenMany() = nullptr;
}

TEST_F(ProjectBackup, ARemoteRestoreUploadsAndReportsBadFilesOneByOne) {
  StartSim("127.0.0.222", ABFixture);
  const std::string good = (FRoot / "cd.kv3").string(), corrupt = (FRoot / "bad.kv3").string(),
                    missing = (FRoot / "none.kv3").string();
  ZipAddEntry(good, "", "CD.XML", "<Project>CD</Project>");
  ZipAddEntry(good, "", "CD-1.TXT", "label\nline");
  // It begins with the letters of a zip file but has no archive structure behind them.
  Write(corrupt, "PK this is not a zip");
  const int foldersBefore = PrivateTempFolders();

  TProjectRestore restore(Installation);
  // The two bad files come first, so a count of 1 shows that neither stops the restore of the good
  // one.
  EXPECT_EQ(restore.RestoreFiles({corrupt, missing, good}), 1);

  EXPECT_EQ(Messages(), (std::vector<int>{24003, 10351}));
  // Uploaded text gets CR LF line ends and one at its end: "label\nline" arrives as
  // "label\r\nline\r\n". A local restore keeps the bytes as they are.
  EXPECT_EQ(Sim->FileData("tag\\CD.XML").value_or(""), "<Project>CD</Project>\r\n");
  EXPECT_EQ(Sim->FileData("tag\\CD-1.TXT").value_or(""), "label\r\nline\r\n");
  EXPECT_EQ(PrivateTempFolders(), foldersBefore);
}

// A restore of several backups is a long action: its progress names each
// backup, n of m, and Cancel stops it before the next backup, the one under
// way being restored whole.
TEST_F(ProjectBackup, CancelStopsARestoreBeforeTheNextBackupKeepingTheOneRestored) {
  StartSim("127.0.37.4", ABFixture);
  const std::string cd = (FRoot / "cd.kv3").string(), ef = (FRoot / "ef.kv3").string();
  ZipAddEntry(cd, "", "CD.XML", "<Project>CD</Project>");
  ZipAddEntry(ef, "", "EF.XML", "<Project>EF</Project>");
  // Cancel pressed as soon as the first backup is under way.
  struct TCancelOnFirst : TLongActionDisplay {
    void Begin(const std::string&) override {}
    void Progress(const std::string& Text, int) override { Shown.push_back(Text); }
    // True from the first progress text on, so Cancel is already pending while the first backup is
    // being restored.
    bool CancelRequested() override { return !Shown.empty(); }
    void End() override {}
    void Pump() override {}
    std::vector<std::string> Shown;
  } display;
  // The display is a local object set for the whole program, so the previous one is kept here and
  // put back before the object goes.
  TLongActionDisplay* was = LongActionDisplay();
  SetLongActionDisplay(&display);
  TProjectRestore restore(Installation);
  const int restored = restore.RestoreFiles({cd, ef});
  SetLongActionDisplay(was);
  EXPECT_EQ(restored, 1);
  EXPECT_TRUE(restore.Cancelled);
  // Both texts belong to cd.kv3; a text with "(2 of 2)" would mean that the second backup had been
  // started.
  EXPECT_EQ(display.Shown, (std::vector<std::string>{"cd.kv3 (1 of 2)",
                                                     "cd.kv3 (1 of 2): Restoring remote project(s), please wait..."}));
  EXPECT_EQ(Sim->FileData("tag\\CD.XML").value_or(""), "<Project>CD</Project>\r\n");
  EXPECT_FALSE(Sim->FileData("tag\\EF.XML").has_value());
  // Stopping on request is not an error and brings up no message.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ProjectBackup, ExistingProjectsAreOverwrittenOnlyAsAnswered) {
  StartSim("127.0.0.223", ABFixture);
  // AB and ABC are known projects and CD is not, so the question concerns only the first two
  // backups.
  AddProject("AB");
  AddProject("ABC");
  const std::string ab = (FRoot / "ab.kv3").string(), abc = (FRoot / "abc.kv3").string(),
                    cd = (FRoot / "cd.kv3").string();
  ZipAddEntry(ab, "", "AB.XML", "new AB");
  ZipAddEntry(abc, "", "ABC.XML", "new ABC");
  ZipAddEntry(cd, "", "CD.XML", "new CD");
  Sim->PutFile("tag\\AB.XML", "old AB");
  Sim->PutFile("tag\\ABC.XML", "old ABC");

  dialogs.AnswerNextErrorDialog(5);  // Cancel
  // Cancel drops the backups that would overwrite something, yet CD, being new, is still restored:
  // 1 of 3.
  EXPECT_EQ(TProjectRestore(Installation).RestoreFiles({ab, abc, cd}), 1);
  // One question covers both existing projects instead of one for each.
  EXPECT_EQ(Messages(), (std::vector<int>{10350}));
  EXPECT_EQ(Sim->FileData("tag\\AB.XML").value_or(""), "old AB");
  EXPECT_EQ(Sim->FileData("tag\\ABC.XML").value_or(""), "old ABC");
  // The added line end shows that this file was uploaded, while the old texts above stay exactly
  // as they were put.
  EXPECT_EQ(Sim->FileData("tag\\CD.XML").value_or(""), "new CD\r\n");

  // A single file asks the plain question; "No" keeps the project.
  dialogs.AnswerNextErrorDialog(2);
  EXPECT_EQ(TProjectRestore(Installation).RestoreFiles({ab}), 0);
  // The messages add up over both restores, so only the last one is looked at; its number differs
  // from that of the question for several files.
  EXPECT_EQ(Messages().back(), 10349);
  EXPECT_EQ(Sim->FileData("tag\\AB.XML").value_or(""), "old AB");
}

TEST_F(ProjectBackup, ARestoreTakesOnlyTheFilesOfTheProjectItAskedAbout) {
  StartSim("127.0.3.132", ABFixture);
  WorkSpace->Communicator->SetHost("localhost");
  AddProject("OFFICE");
  Write(TagDir / "OFFICE.XML", "old OFFICE");
  Write(TagDir / "OFFICE-1.BMP", "BMold");
  const std::string archive = (FRoot / "home.kv3").string();
  // HOME.XML is the first document, so the archive counts as HOME. The OFFICE entries match an
  // existing project about which nobody was asked.
  ZipAddEntry(archive, "", "HOME.XML", "<Project>HOME</Project>");
  ZipAddEntry(archive, "", "HOME-1.BMP", "BMhome");
  ZipAddEntry(archive, "", "OFFICE.XML", "new OFFICE");
  ZipAddEntry(archive, "", "OFFICE-1.BMP", "BMnew");

  // The backup counts as restored although two of its entries were left out.
  EXPECT_EQ(TProjectRestore(Installation).RestoreFiles({archive}), 1);

  EXPECT_EQ(Read(TagDir / "HOME.XML"), "<Project>HOME</Project>");
  EXPECT_EQ(Read(TagDir / "HOME-1.BMP"), "BMhome");
  EXPECT_EQ(Read(TagDir / "OFFICE.XML"), "old OFFICE");
  EXPECT_EQ(Read(TagDir / "OFFICE-1.BMP"), "BMold");
  ASSERT_EQ(Messages(), (std::vector<int>{PlainErrorMessage}));  // no question about HOME, which is new
  // A single message lists every entry left out, so both names are looked for in the same text.
  const std::string text = dialogs.ErrorDialogs().back().Text;
  EXPECT_NE(text.find("OFFICE.XML"), std::string::npos) << text;
  EXPECT_NE(text.find("OFFICE-1.BMP"), std::string::npos) << text;

  // An archive without a project file restores nothing at all.
  const std::string none = (FRoot / "none.kv3").string();
  ZipAddEntry(none, "", "notes.txt", "x");
  EXPECT_EQ(TProjectRestore(Installation).RestoreFiles({none}), 0);
  EXPECT_EQ(Messages().back(), NoProjectsInArchiveMessage);
  EXPECT_FALSE(fs::exists(TagDir / "notes.txt"));
}

TEST_F(ProjectBackup, ADamagedEntryIsReportedBeforeAnyQuestionAndChangesNothing) {
  StartSim("127.0.32.20", ABFixture);
  WorkSpace->Communicator->SetHost("localhost");
  AddProject("AB");
  Write(TagDir / "AB.XML", "old AB");
  const std::string archive = (FRoot / "ab.kv3").string();
  ZipAddEntry(archive, "", "AB.XML", "new AB");
  ZipAddEntry(archive, "", "AB-1.BMP", "BMnew");
  // The last entry's checksum in the archive's directory no longer fits its data.
  std::string bytes = Read(archive);
  // The search runs from the end and finds the last header of the zip directory, that of AB-1.BMP.
  // The length 4 is given to match the signature byte for byte.
  const size_t central = bytes.rfind(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  // The checksum starts 16 bytes into such a header. Any XOR with a value other than zero changes
  // the byte, so the mismatch is certain.
  bytes[central + 16] = static_cast<char>(bytes[central + 16] ^ 0x5A);
  Write(archive, bytes);

  EXPECT_EQ(TProjectRestore(Installation).RestoreFiles({archive}), 0);

  // AB exists, so a question about overwriting it would show here if it were asked before the
  // entries were checked.
  EXPECT_EQ(Messages(), (std::vector<int>{BackupFileCorruptMessage}));
  // AB.XML itself is undamaged and comes first in the archive; it stays old because one bad entry
  // holds back the whole backup.
  EXPECT_EQ(Read(TagDir / "AB.XML"), "old AB");
  EXPECT_FALSE(fs::exists(TagDir / "AB-1.BMP"));
  // Nothing with "-restore-" in its name may remain beside the tag folder after the failure.
  for (const auto& e : fs::directory_iterator(TagDir.parent_path()))
    EXPECT_EQ(e.path().filename().string().find("-restore-"), std::string::npos) << e.path();
}
