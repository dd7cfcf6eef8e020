/*
 * Loads and saves a list of named settings as registry strings, each setting converting its own
 * value to and from text. The manager decides which hive each one is read from or written to,
 * based on its MachineWide flag and the manager's WriteMachineWide. RegistryKey and the items must
 * be set up before loading or saving.
 */
#include "QVA_Preferences.h"

#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TRegistry.h"

namespace {

// A string value, or false when the key, the value or its type is missing.
bool TryReadString(TRegRootKey Root, const std::string& Key, const std::string& Name, std::string& Value) {
  // The type is checked before reading, so a value of another type counts as missing.
  TRegistry reg(Root);
  if (!reg.OpenKeyReadOnly(Key) || reg.GetDataType(Name) != rdString) return false;
  Value = reg.ReadString(Name);
  return true;
}

void WriteString(TRegRootKey Root, const std::string& Key, const std::string& Name, const std::string& Value) {
  TRegistry reg(Root);
  if (!reg.OpenKey(Key, true)) throw EJclRegistryError("Unable to create registry key " + Key);
  reg.WriteString(Name, Value);
}

std::string RootPath(const std::string& RegistryKey) {
  // Puts a backslash in front unless there is one: "Software\X" becomes "\Software\X".
  return (!RegistryKey.empty() && RegistryKey[0] == '\\') ? RegistryKey : "\\" + RegistryKey;
}

}  // namespace

std::string TQVAPreference::GetRegistryString() const {
  // A derived class must override this; GetDefaultString calls it unless overridden, so it would
  // raise too.
  throw EQVAPreferenceError("GetRegistryString has not been overriden in " + ClassName());
}

void TQVAPreference::LoadFromRegistryString(const std::string&) {
  throw EQVAPreferenceError("LoadFromRegistryString has not been overriden in " + ClassName());
}

void TStringPreference::SetValue(const std::string& Text) { FValue = Trim(Text); }

void TIntegerPreference::LoadFromRegistryString(const std::string& Text) { Value = StrToIntSafe(Text); }

void TPreferenceManager::LoadPreferences() {
  const std::string key = RootPath(RegistryKey);
  TRegistry(HKEY_CURRENT_USER).CreateKey(key);
  for (int i = 0; i < GetCount(); ++i) {
    TQVAPreference* p = GetItem(i);
    const std::string name = p->GetPreferenceName();
    std::string text;
    if (p->MachineWide) {
      // With no value in either hive the setting keeps what it holds, and nothing is written.
      if (!TryReadString(HKEY_LOCAL_MACHINE, key, name, text) && !TryReadString(HKEY_CURRENT_USER, key, name, text))
        continue;
    } else if (!TryReadString(HKEY_CURRENT_USER, key, name, text)) {
      std::string machine;
      if (TryReadString(HKEY_LOCAL_MACHINE, key, name, machine) && !machine.empty()) {
        // The machine's value is copied to the user, so from the next load on the user's own copy
        // wins and later changes to the machine's value no longer reach this setting.
        WriteString(HKEY_CURRENT_USER, key, name, machine);
        text = machine;
      } else {
        WriteString(HKEY_CURRENT_USER, key, name, p->GetDefaultString());
        text = p->GetRegistryString();
      }
    }
    p->LoadFromRegistryString(text);
  }
}

void TPreferenceManager::SavePreferences() {
  const std::string key = RootPath(RegistryKey);
  TRegistry(HKEY_CURRENT_USER).CreateKey(key);
  bool machineKeyMade = false;
  for (int i = 0; i < GetCount(); ++i) {
    TQVAPreference* p = GetItem(i);
    if (p->ReadOnly) continue;
    if (p->MachineWide && WriteMachineWide) {
      // The machine's key is created at the first setting that needs it, so a save without such
      // settings leaves that hive untouched.
      if (!machineKeyMade) {
        TRegistry(HKEY_LOCAL_MACHINE).CreateKey(key);
        machineKeyMade = true;
      }
      WriteString(HKEY_LOCAL_MACHINE, key, p->GetPreferenceName(), p->GetRegistryString());
    } else {
      WriteString(HKEY_CURRENT_USER, key, p->GetPreferenceName(), p->GetRegistryString());
    }
  }
}

TPreferenceManager& PreferenceManager() {
  // Built on the first call, so it is ready even for code that runs during start-up.
  static TPreferenceManager manager;
  return manager;
}
