/*
 * Answers where the program and its temporary files live, and empties or removes folders. The
 * folder routines share ForEachFile, which visits one level only, so a folder that holds
 * subfolders keeps them and the final rmdir fails. Folder results go through WithSeparator so that
 * callers can append a file name directly.
 */
#include "QVA_Files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "QVA_Exception.h"
#include "QVA_SysUtils.h"

// The version the program carries; the build may pass its own.
#ifndef KELVO_VERSION_MAJOR
#define KELVO_VERSION_MAJOR 3
#define KELVO_VERSION_MINOR 0
#define KELVO_VERSION_RELEASE 0
#define KELVO_VERSION_BUILD 0
#endif

namespace fs = std::filesystem;

namespace {
std::string WithSeparator(std::string Folder) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

// Regular files and everything else that is not a folder.
template <class Fn>
void ForEachFile(const std::string& Folder, Fn fn) {
  // The error_code forms keep the walk itself from throwing: an unreadable folder simply yields no
  // visits. A link to a folder counts as a folder and is passed over.
  std::error_code ec;
  for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code tec;
    if (!it->is_directory(tec)) fn(it->path());
  }
}
}  // namespace

std::string GetAppPath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return WithSeparator(fs::current_path(ec).string());
  return WithSeparator(exe.parent_path().string());
}

std::string GetWindowsTempDir() {
  const char* t = std::getenv("TMPDIR");
  std::string dir = (t && *t) ? t : "/tmp";
  // Cut before the separator is added, so the result can reach 261 characters.
  if (dir.size() > 260) dir.resize(260);
  return WithSeparator(dir);
}

void DeleteFile(const std::string& Name) { ::unlink(Name.c_str()); }

bool FileNameIsAbsolutePath(const std::string& Name) {
  // A colon in second place is enough, so "C:a.txt" counts, as does the relative "sub/a.txt"; a
  // bare "a.txt" does not.
  if (Name.size() >= 2 && Name[1] == ':') return true;
  return Name.find('/') != std::string::npos || Name.find('\\') != std::string::npos;
}

bool GetApplicationVersion(int& Major, int& Minor, int& Release, int& Build, bool& SpecialBuild, bool& PreRelease,
                           bool& PrivateBuild) {
  Major = KELVO_VERSION_MAJOR;
  Minor = KELVO_VERSION_MINOR;
  Release = KELVO_VERSION_RELEASE;
  Build = KELVO_VERSION_BUILD;
  SpecialBuild = PreRelease = PrivateBuild = false;
  return true;
}

int CountFilesInDir(const std::string& Folder) {
  int n = 0;
  ForEachFile(Folder, [&](const fs::path&) { ++n; });
  return n;
}

bool DeleteDir(const std::string& Folder) {
  ForEachFile(Folder, [](const fs::path& p) { ::unlink(p.c_str()); });
  return ::rmdir(Folder.c_str()) == 0;
}

void RemoveDirAndFiles(const std::string& Folder) {
  // The throw ends the walk at the first failure, with the files already visited gone and the
  // folder still there.
  ForEachFile(Folder, [](const fs::path& p) {
    if (::unlink(p.c_str()) != 0) throw Exception(Format("Cannot delete file %s", p.c_str()));
  });
  if (::rmdir(Folder.c_str()) != 0) throw Exception(Format("Cannot delete directory %s", Folder.c_str()));
}

