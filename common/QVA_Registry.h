// Small registry routines: folders, form settings kept as name=value lines,
// and the remembered backups folder. Current-user hive unless said otherwise.
#pragma once

#include <string>

#include "QVA_TRegistry.h"
#include "QVA_TStringList.h"

// The program's registry root.
inline constexpr const char* KelvoRegistryRoot = "\\Software\\Norvane Rudevidivo Systems\\Kelvo Commissioning Suite\\3.0\\";
// The key of the bus server's installation (local-machine hive).
inline constexpr const char* MarloRegistryKey = "\\Software\\Norvane Rudevidivo Systems\\Marlo\\CurrentVersion\\";

std::string GetFolderLocation(const std::string& Name);
// Replaces each value of Lines by the registry value of the same name under
// Key\Section; lines whose value is missing or empty are removed.
void RegistryStringsLoad(const std::string& Key, const std::string& Section, TStringList& Lines);
void RegistryStringsSave(const std::string& Key, const std::string& Section, const TStringList& Lines);
void RegistryDeleteKey(TRegRootKey Root, const std::string& Key);
// Keys are only opened, never created.
void GetRegistryStringValue(const std::string& Key, const std::string& Name, bool MachineFirst, std::string& Value);
// The bus server's folder followed by "tag/".
void GetMarloTagDir(std::string& Folder);
void GetProjectRepositoryBackupsFolder(const std::string& Default, std::string& Folder);
void UpdateProjectRepositoryBackupsFolder(const std::string& Folder);
