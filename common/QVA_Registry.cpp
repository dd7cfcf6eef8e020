/*
 * Reads and writes single registry strings and name=value lists for callers that want a plain
 * answer. Reads go through one helper that turns a missing key, a missing value or a wrong type
 * into an empty string, and the callers build their fallbacks on that. Each call opens the
 * registry anew, so no state is kept between calls.
 */
#include "QVA_Registry.h"

namespace {

// A stored empty text can't be told from a missing one. Only failures to open are caught; an error
// while reading passes on to the caller.
std::string ReadStringIfOpen(TRegRootKey Root, const std::string& Key, const std::string& Name, bool CanCreate) {
  TRegistry reg(Root);
  try {
    // A hive we may not write (the machine's, usually) simply has no key to create.
    if (!reg.OpenKey(Key, CanCreate)) return {};
  } catch (const ERegistryException&) {
    return {};
  }
  if (reg.GetDataType(Name) != rdString) return {};
  return reg.ReadString(Name);
}

std::string WithTrailingSlash(std::string Folder) {
  // The empty test must come first, since back() needs a character; an empty folder becomes "/".
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

std::string SectionKey(const std::string& Key, const std::string& Section) { return Key + "\\" + Section; }

}  // namespace

std::string GetFolderLocation(const std::string& Name) {
  return ReadStringIfOpen(HKEY_CURRENT_USER, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                          Name, false);
}

void RegistryStringsLoad(const std::string& Key, const std::string& Section, TStringList& Lines) {
  if (Key.empty() || Lines.Count() == 0) return;
  const std::string key = SectionKey(Key, Section);
  // Runs backwards because deleting a line moves the later ones down, and a forward loop would
  // skip one.
  for (int i = Lines.Count() - 1; i >= 0; --i) {
    const std::string name = Lines.Names(i);
    const std::string value = ReadStringIfOpen(HKEY_CURRENT_USER, key, name, false);
    if (value.empty())
      Lines.Delete(i);
    else
      Lines.Put(i, name + "=" + value);
  }
}

void RegistryStringsSave(const std::string& Key, const std::string& Section, const TStringList& Lines) {
  if (Key.empty() || Lines.Count() == 0) return;
  TRegistry reg(HKEY_CURRENT_USER);
  reg.OpenKey(SectionKey(Key, Section), true);
  // Names not in Lines keep their stored values. A line with an empty value is dropped at the next
  // load.
  for (int i = 0; i < Lines.Count(); ++i) reg.WriteString(Lines.Names(i), Lines.ValueFromIndex(i));
}

void RegistryDeleteKey(TRegRootKey Root, const std::string& Key) { TRegistry(Root).DeleteKey(Key); }

void GetRegistryStringValue(const std::string& Key, const std::string& Name, bool MachineFirst, std::string& Value) {
  const TRegRootKey first = MachineFirst ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  const TRegRootKey second = MachineFirst ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  Value = ReadStringIfOpen(first, Key, Name, false);
  // An empty value in the first hive also moves on to the second. Value is overwritten in any
  // case, with an empty text when neither has one.
  if (Value.empty()) Value = ReadStringIfOpen(second, Key, Name, false);
}

void GetMarloTagDir(std::string& Folder) {
  Folder = WithTrailingSlash(ReadStringIfOpen(HKEY_LOCAL_MACHINE, MarloRegistryKey, "PathToMarlo", true)) + "tag/";
}

void GetProjectRepositoryBackupsFolder(const std::string& Default, std::string& Folder) {
  Folder = ReadStringIfOpen(HKEY_CURRENT_USER, KelvoRegistryRoot, "PathToProjectsBackup", true);
  // The default must be applied before the slash is added, as afterwards the folder is never
  // empty.
  if (Folder.empty()) Folder = Default;
  Folder = WithTrailingSlash(Folder);
}

void UpdateProjectRepositoryBackupsFolder(const std::string& Folder) {
  TRegistry reg(HKEY_CURRENT_USER);
  reg.OpenKey(KelvoRegistryRoot, true);
  // Stored as given; the closing slash is added on reading.
  reg.WriteString("PathToProjectsBackup", Folder);
}
