// Object identifiers: the identifier attribute every foundation object holds
// as its first attribute, in its two forms (a GUID in the memory workspace,
// a text given by the server in the server workspaces), and the GUID routines.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "QVA_FlashAttribute.h"

class TCustomFlashObject;

// Sixteen bytes laid out as the registry form prints them: Data1 (4), Data2
// (2), Data3 (2), Data4 (8), each printed most significant digit first.
struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  std::array<uint8_t, 8> D4{};
};

// A text that is no GUID in registry form.
QVA_DECLARE_EXCEPTION(EOleSysError, Exception);

void CreateFlashGUID(TGUID& Guid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal.
std::string FlashGuidToString(const TGUID& Guid);
// Reads the registry form (either letter case); anything else raises EOleSysError.
TGUID StringToFlashGuid(const std::string& Text);
bool IsGuidEqual(const TGUID& A, const TGUID& B);

class TOIDAttribute : public TFlashAttribute {
  QVA_CLASS(TOIDAttribute, TFlashAttribute)
public:
  TOIDAttribute() = default;
  TOIDAttribute(TAttributeManager* AManager, const std::string& AName, const std::string& AText = std::string(),
                bool AProgrammable = false)
      : TFlashAttribute(AManager, AName, AText, AProgrammable) {}

  // Once locked, new values are ignored.
  void Lock() { Locked = true; }

  TCustomFlashObject* IdentifiedObject = nullptr;
  bool Locked = false;
};

class TGuidOid : public TOIDAttribute {
  QVA_CLASS(TGuidOid, TOIDAttribute)
public:
  // Holds a fresh GUID.
  TGuidOid();
  TGuidOid(TAttributeManager* AManager, const std::string& AName, const std::string& AText = std::string(),
           bool AProgrammable = false);

  void InitialiseGuid();
  const TGUID& GetAsGuid() const { return FGuid; }
  // Nothing is announced for a locked identifier or an unchanged GUID.
  void SetAsGuid(const TGUID& Value);
  std::string GetAsString() override;
  TFlashVariant GetValue() override;
  void SetValue(const TFlashVariant& Value) override;
  // All zero, silently.
  void InternalClear() override;

protected:
  void InternalSetAsString(const std::string& Value) override;

private:
  TGUID FGuid;
  std::string FCache;
};

class TStringOid : public TOIDAttribute {
  QVA_CLASS(TStringOid, TOIDAttribute)
public:
  TStringOid() { FAttributeType = catString; }
  TStringOid(TAttributeManager* AManager, const std::string& AName, const std::string& AText = std::string(),
             bool AProgrammable = false)
      : TStringOid() {
    Setup(AManager, AName, AText, AProgrammable);
  }

  // Nothing is announced for a locked identifier or an unchanged text (case counts).
  void SetID(const std::string& Value);
  std::string GetAsString() override;
  TFlashVariant GetValue() override;
  void SetValue(const TFlashVariant& Value) override;
  void InternalClear() override { SetID(std::string()); }

protected:
  void InternalSetAsString(const std::string& Value) override { SetID(Value); }

private:
  std::string FID;
};
