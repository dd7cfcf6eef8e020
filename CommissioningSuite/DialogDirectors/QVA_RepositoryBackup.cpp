#include "QVA_RepositoryBackup.h"

#include <QFileDialog>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "QVA_Exception.h"
#include "QVA_Files.h"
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

void WriteWholeFile(const fs::path& Path, const std::string& Data) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << Data;
  if (!out) throw Exception("Cannot write file " + Path.string());
}

// Archives made on other systems may separate folders either way.
std::vector<std::string> PathParts(const std::string& Name) {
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
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (it->is_regular_file(fec)) files.push_back(it->path().lexically_relative(root).generic_string());
  }
  if (ec) throw Exception("Cannot read folder " + Folder + ": " + ec.message());
  std::sort(files.begin(), files.end());
  return files;
}

void TRepositoryBackup::ZipFilesInTagDirectory(const std::string& Archive, const std::string& TagFolder) {
  std::vector<TZipNewEntry> entries;
  for (const std::string& name : RepositoryFiles(TagFolder))
    entries.push_back({name, ReadWholeFile(fs::path(TagFolder) / name)});
  ZipWriteArchive(Archive, entries, 9);
}

bool TRepositoryBackup::ContainsFullPath(const std::vector<std::string>& EntryNames) {
  for (const std::string& name : EntryNames) {
    const size_t slash = name.find_last_of("/\\");
    if (slash == std::string::npos) continue;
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
    if (!TProjectBackup::IsPlainFileName(part)) return std::string();
    destination += (destination.empty() ? "" : "/") + part;
  }
  return destination;
}

void TRepositoryBackup::UnzipProjectRepository(const std::string& Archive, const std::string& TagFolder,
                                               const TRepositoryOverwritePrompt& MayOverwrite) {
  std::error_code ec;
  // An empty file would read as an archive without entries.
  if (!fs::is_regular_file(Archive, ec) || fs::file_size(Archive, ec) == 0 || ec)
    throw ECorruptProjectBackup("Corrupt zip file");
  const std::vector<TProjectBackup::TEntry> entries = TProjectBackup::ReadArchive(Archive);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.Name);
  const bool flat = ContainsFullPath(names);

  const fs::path root(TagFolder);
  fs::create_directories(root);
  for (const auto& e : entries) {
    const bool isFolder = !e.Name.empty() && (e.Name.back() == '/' || e.Name.back() == '\\');
    if (isFolder && flat) continue;
    const std::string relative = DestinationOf(e.Name, flat);
    if (relative.empty()) continue;
    const fs::path destination = root / relative;
    if (isFolder) {
      fs::create_directories(destination);
      continue;
    }
    if (fs::exists(destination, ec) && !(MayOverwrite && MayOverwrite(destination.string()))) continue;
    fs::create_directories(destination.parent_path());
    WriteWholeFile(destination, e.Data);
  }
}
