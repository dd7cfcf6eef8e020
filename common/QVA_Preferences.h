// Typed settings kept in the registry under the program's registry root.
// Per-user preferences live in the current-user hive and fall back to a
// machine-wide value on first use; machine-wide ones are read from the
// local-machine hive first and saved there.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TBaseObject.h"

QVA_DECLARE_EXCEPTION(EQVAPreferenceError, Exception);

class TQVAPreference : public TObject {
  QVA_CLASS(TQVAPreference, TObject)
public:
  TQVAPreference() = default;

  std::string Caption;
  std::string Name;  // the registry value name
  bool MachineWide = false;
  bool ReadOnly = false;  // loaded, never saved

  virtual std::string GetRegistryString() const;
  virtual std::string GetDefaultString() const { return GetRegistryString(); }
  virtual void LoadFromRegistryString(const std::string& Text);

  std::string GetPreferenceName() const { return Name.empty() ? Caption : Name; }
};

class TBooleanPreference : public TQVAPreference {
  QVA_CLASS(TBooleanPreference, TQVAPreference)
public:
  bool Default = false;
  bool Value = false;
  std::string GetRegistryString() const override { return Value ? "True" : "False"; }
  std::string GetDefaultString() const override { return Default ? "True" : "False"; }
  // Only the exact text "True" is true.
  void LoadFromRegistryString(const std::string& Text) override { Value = Text == "True"; }
};

class TStringPreference : public TQVAPreference {
  QVA_CLASS(TStringPreference, TQVAPreference)
public:
  const std::string& GetValue() const { return FValue; }
  // Stored without leading and trailing blanks; the registry text is taken as it is.
  void SetValue(const std::string& Text);
  std::string GetRegistryString() const override { return FValue; }
  void LoadFromRegistryString(const std::string& Text) override { FValue = Text; }

private:
  std::string FValue;
};

class TIntegerPreference : public TQVAPreference {
  QVA_CLASS(TIntegerPreference, TQVAPreference)
public:
  int32_t Value = 0;
  std::string GetRegistryString() const override { return std::to_string(Value); }
  // Lenient: only digits and the decimal separator count, a minus sign
  // anywhere makes the number negative, the fraction is cut off, and a text
  // without digits is 0.
  void LoadFromRegistryString(const std::string& Text) override;
};

class TPreferenceManager : public TObjectManager {
  QVA_CLASS(TPreferenceManager, TObjectManager)
public:
  std::string RegistryKey;
  // The machine's settings are an administrator's: only an administrator's
  // explicit step sets this. Otherwise a machine-wide preference the user
  // changes is kept in the user's settings, where it applies while the
  // machine gives no value.
  bool WriteMachineWide = false;

  void LoadPreferences();
  // A value that cannot be stored raises EJclRegistryError; the preferences
  // before it are saved already.
  void SavePreferences();
  TQVAPreference* GetItem(int Index) const { return GetItemAs<TQVAPreference>(Index); }
};

// The one preference manager of the program.
TPreferenceManager& PreferenceManager();
