/*
 * Finds the per-user folders for settings and data, and brings an installed file into the settings
 * folder when it is first asked for. Both folder functions return a path ending in "/", which lets
 * UserFile simply append the name.
 */
#include "QVA_UserFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "QVA_Files.h"
#include "QVA_TRegistry.h"

namespace fs = std::filesystem;

std::string GetUserConfigFolder() {
  std::string folder = RegistryHiveFolder(HKEY_CURRENT_USER);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string GetUserDataFolder() {
  fs::path folder;
  // The first variable that is set and not empty wins; the temporary folder is the last resort
  // when there is no home.
  if (const char* dir = std::getenv("KELVO_REGISTRY_USER_DIR"); dir && *dir)
    folder = dir;
  else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    folder = fs::path(xdg) / "kelvo";
  else if (const char* home = std::getenv("HOME"); home && *home)
    folder = fs::path(home) / ".local" / "share" / "kelvo";
  else
    folder = fs::path(GetWindowsTempDir()) / "kelvo";
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

std::string UserFile(const std::string& Name) {
  const std::string folder = GetUserConfigFolder();
  const std::string path = folder + Name;
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  const std::string installed = GetAppPath() + Name;
  if (fs::exists(installed, ec)) {
    // The folder must exist before the copy. Errors go into ec and are not thrown, and
    // skip_existing keeps a user file that has appeared since the check above.
    fs::create_directories(folder, ec);
    // A copy that fails leaves the user's file missing: it is made when
    // the program first writes it.
    fs::copy_file(installed, path, fs::copy_options::skip_existing, ec);
  }
  return path;
}
