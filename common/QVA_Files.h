// The program's folder and version, the temporary folder, and small file and
// folder routines.
#pragma once

#include <cstdint>
#include <string>

// The folder of the program file, ending with a separator.
std::string GetAppPath();
// The temporary folder ($TMPDIR, else /tmp), ending with a separator.
std::string GetWindowsTempDir();
// Deletes the file; a failure is ignored.
void DeleteFile(const std::string& Name);
// True when Name has a folder part (a drive, a UNC prefix or any folder).
bool FileNameIsAbsolutePath(const std::string& Name);
// The program's version; false when it has none.
bool GetApplicationVersion(int& Major, int& Minor, int& Release, int& Build, bool& SpecialBuild, bool& PreRelease,
                           bool& PrivateBuild);
// The commit the program was built from, as git describes it ("unknown"
// when the build had no repository).
std::string GetApplicationCommit();
// Bytes free to the user on the file system that holds Folder; -1 when it
// cannot be read.
int64_t DiskFree(const std::string& Folder);
// Entries of Folder that are not folders; 0 when it cannot be read.
int CountFilesInDir(const std::string& Folder);
// Deletes the files of Folder (not its subfolders; failures ignored), then
// the folder; true when the folder was removed.
bool DeleteDir(const std::string& Folder);
// The same, but raises Exception when a file or the folder cannot be deleted.
void RemoveDirAndFiles(const std::string& Folder);
// The whole content of the file, byte for byte; empty when it cannot be read.
std::string ReadFileContent(const std::string& Name);
// Writes Data as the whole file; raises Exception when it cannot.
void WriteFileContent(const std::string& Name, const std::string& Data);
