/*
 * Exercises the file helpers against the real file system: the program's own folder and version,
 * recognising names with a folder part, and counting and deleting files. Tests that delete work in
 * a fresh temporary folder which cleans up after itself, even when a test has taken away its
 * permissions.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "QVA_Exception.h"
#include "QVA_Files.h"

namespace fs = std::filesystem;

namespace {
struct TTempFolder {
  std::string Path;
  TTempFolder() {
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char t[] = "/tmp/qvafilesXXXXXX";
    Path = mkdtemp(t);
  }
  ~TTempFolder() {
    std::error_code ec;
    // A test may have removed the write permission, and without it the folder's entries could not
    // be deleted. The error code versions keep the destructor from throwing.
    fs::permissions(Path, fs::perms::owner_all, ec);
    fs::remove_all(Path, ec);
  }
  void Touch(const std::string& Name) { std::ofstream(Path + "/" + Name) << "x"; }
};
}  // namespace

TEST(FilesProgram, AppPathIsTheTestProgramsFolder) {
  const std::string p = GetAppPath();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.back(), '/');
  EXPECT_EQ(fs::canonical(p), fs::canonical("/proc/self/exe").parent_path());
  const std::string t = GetWindowsTempDir();
  EXPECT_EQ(t.back(), '/');
  EXPECT_TRUE(fs::is_directory(t));
  int major, minor, release, build;
  bool special, pre, priv;
  EXPECT_TRUE(GetApplicationVersion(major, minor, release, build, special, pre, priv));
  EXPECT_EQ(major, 3);
}

TEST(FilesNames, AbsolutePathMeansAnyFolderPart) {
  EXPECT_TRUE(FileNameIsAbsolutePath("/etc/passwd"));
  EXPECT_TRUE(FileNameIsAbsolutePath("sub/file.txt"));
  // A drive letter and colon count as a folder part even without a slash.
  EXPECT_TRUE(FileNameIsAbsolutePath("C:file.txt"));
  EXPECT_TRUE(FileNameIsAbsolutePath("\\\\server\\share\\f"));
  EXPECT_FALSE(FileNameIsAbsolutePath("file.txt"));
}

TEST(FilesFolders, CountDeleteAndRemove) {
  TTempFolder t;
  t.Touch("a.txt");
  t.Touch("b.txt");
  fs::create_directory(t.Path + "/sub");
  EXPECT_EQ(CountFilesInDir(t.Path), 2);
  DeleteFile(t.Path + "/a.txt");
  DeleteFile(t.Path + "/missing.txt");  // ignored
  EXPECT_EQ(CountFilesInDir(t.Path), 1);
  // The subfolder stays, so the folder cannot be removed.
  EXPECT_FALSE(DeleteDir(t.Path));
  // The failed call has still deleted the files; it gave up only at the folder itself.
  EXPECT_EQ(CountFilesInDir(t.Path), 0);
  try {
    RemoveDirAndFiles(t.Path);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Cannot delete directory " + t.Path);
  }
  fs::remove(t.Path + "/sub");
  t.Touch("c.txt");
  RemoveDirAndFiles(t.Path);
  EXPECT_FALSE(fs::exists(t.Path));
  // A folder that does not exist counts as holding 0 files and raises nothing.
  EXPECT_EQ(CountFilesInDir(t.Path), 0);
}

TEST(FilesFolders, FileThatCannotBeDeletedIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "root deletes regardless of permissions";
  TTempFolder t;
  t.Touch("locked.txt");
  // Deleting a file needs write permission on its folder, not on the file, so the folder is what
  // gets locked.
  fs::permissions(t.Path, fs::perms::owner_read | fs::perms::owner_exec);
  try {
    RemoveDirAndFiles(t.Path);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Cannot delete file " + t.Path + "/locked.txt");
  }
}
