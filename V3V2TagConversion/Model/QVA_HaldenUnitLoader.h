// The 12-channel DMX dimmer's settings as the version-2 software kept them:
// an ini file per unit in the project folder, turned here into the unit's
// memory from byte 50 on (a 1518-byte block, hexadecimal text).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "QVA_TBaseObject.h"
#include "QVA_TStringList.h"

class TKELVOUnit;

// An ini file read once: sections and keys without regard to case.
class TV2IniFile : public TObject {
  QVA_CLASS(TV2IniFile, TObject)
public:
  // A missing file reads as empty.
  explicit TV2IniFile(const std::string& FileName);
  std::string ReadString(const std::string& Section, const std::string& Key, const std::string& Default) const;
  int32_t ReadInteger(const std::string& Section, const std::string& Key, int32_t Default) const;

private:
  std::map<std::string, std::map<std::string, std::string>> FSections;
};

class TAdvancedUnitLoader : public TObject {
  QVA_CLASS(TAdvancedUnitLoader, TObject)
public:
  TKELVOUnit* Unit = nullptr;
  // The unit's address when no unit object is given.
  int32_t UnitAddress = 0;
  std::string NetworkKey;
  std::string Folder;
  // Values that did not fit their field and were held to it.
  TStringList Warnings;

  virtual std::string GetIniFileName() = 0;
  // Opens "<Folder>/<GetIniFileName>" (found without regard to case).
  virtual void Load();

protected:
  std::unique_ptr<TV2IniFile> FIniFile;
};

class THaldenUnitLoader : public TAdvancedUnitLoader {
  QVA_CLASS(THaldenUnitLoader, TAdvancedUnitLoader)
public:
  TKELVOUnit* GetHaldenUnit() { return Unit; }
  // "A<key><address>.INI"; the key must be digits only (it becomes a path).
  std::string GetIniFileName() override;
  using TAdvancedUnitLoader::Load;
  // Upper-case hexadecimal, two digits a byte, always 1518 bytes.
  void Load(std::string& Data);
};

// Unit may be nullptr for a unit known by its address only (UnitAddress).
void LoadHaldenParametersFromIni(TKELVOUnit* Unit, const std::string& NetworkKey, const std::string& Folder,
                                 std::string& Data, TStringList* Warnings = nullptr, int32_t UnitAddress = 0);
