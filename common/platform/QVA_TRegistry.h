// The registry: two hives (current user and local machine), keys named by
// backslash paths as the program has always written them, typed values.
//
// Each hive is one text file, "registry.txt", rewritten atomically (a
// temporary file renamed over the old one) after every change, and only
// then: a value written as it stands writes nothing. The file is flushed to
// disk by a thread of its own, so no caller waits for the disk. The file is
// read again only when it changed on disk:
//   current user:  $KELVO_REGISTRY_USER_DIR, else $XDG_CONFIG_HOME/kelvo,
//                  else ~/.config/kelvo
//   local machine: $KELVO_REGISTRY_MACHINE_DIR, else /etc/kelvo
// Tests point both variables at temporary folders.
//
// Key paths and value names compare without regard to letter case, as the
// program expects of them. A path starting with "\" is taken from the hive's
// root, any other from the open key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_Exception.h"

QVA_DECLARE_EXCEPTION(ERegistryException, Exception);
// A value could not be stored (for instance the machine hive is not writable).
QVA_DECLARE_EXCEPTION(EJclRegistryError, ERegistryException);

enum TRegRootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };
enum TRegDataType { rdUnknown, rdString, rdInteger };

// The folder that holds a hive's file.
std::string RegistryHiveFolder(TRegRootKey Root);

class TRegistry {
public:
  TRegistry() = default;
  explicit TRegistry(TRegRootKey Root) : RootKey(Root) {}

  TRegRootKey RootKey = HKEY_CURRENT_USER;
  // The open key as a path from the root, without leading backslash; empty
  // when no key is open.
  const std::string& CurrentPath() const { return FCurrentPath; }
  bool HasCurrentKey() const { return FOpen; }

  // Opens Key, creating it (and its parents) when CanCreate; false when it
  // is missing and may not be created.
  bool OpenKey(const std::string& Key, bool CanCreate);
  bool OpenKeyReadOnly(const std::string& Key) { return OpenKey(Key, false); }
  void CloseKey();
  bool CreateKey(const std::string& Key);
  // Deletes the key with its values and subkeys; false when it is missing.
  bool DeleteKey(const std::string& Key);
  bool KeyExists(const std::string& Key) const;

  // Values of the open key.
  bool ValueExists(const std::string& Name) const;
  TRegDataType GetDataType(const std::string& Name) const;
  // An absent value reads as the empty text; a value of another type raises
  // ERegistryException.
  std::string ReadString(const std::string& Name) const;
  // An absent value or one of another type raises ERegistryException.
  int32_t ReadInteger(const std::string& Name) const;
  void WriteString(const std::string& Name, const std::string& Value);
  void WriteInteger(const std::string& Name, int32_t Value);
  bool DeleteValue(const std::string& Name);
  std::vector<std::string> GetValueNames() const;
  std::vector<std::string> GetKeyNames() const;

private:
  std::string Resolve(const std::string& Key) const;
  void RequireOpen() const;

  std::string FCurrentPath;
  bool FOpen = false;
};
