/*
 * Makes, prints and parses GUIDs, and keeps an object's identifier either as a GUID or as plain
 * text. Text for the GUID form is parsed first and then goes through SetAsGuid, which ignores a
 * locked or equal value and otherwise stores it, drops the cached text and announces the change.
 * Reading builds the text on demand and caches it until the GUID changes. The text form keeps one
 * string under the same lock and equality test.
 */
#include "QVA_FlashOID.h"

#include <cstdio>
#include <random>

#include "QVA_SysUtils.h"

void CreateFlashGUID(TGUID& Guid) {
  static thread_local std::random_device device;
  auto word = [] { return static_cast<uint32_t>(device()); };
  // Four draws give 128 bits; the masks below overwrite six of them, which leaves 122 random.
  const uint32_t a = word(), b = word(), c = word(), d = word();
  Guid.D1 = a;
  Guid.D2 = static_cast<uint16_t>(b >> 16);
  // Version 4 (random) and the standard variant, as the platform's GUIDs carry.
  Guid.D3 = static_cast<uint16_t>((b & 0x0FFF) | 0x4000);
  // The mask keeps six random bits and sets the top two to 10, so FF becomes BF and 00 becomes 80.
  Guid.D4 = {static_cast<uint8_t>(((c >> 24) & 0x3F) | 0x80),
             static_cast<uint8_t>(c >> 16),
             static_cast<uint8_t>(c >> 8),
             static_cast<uint8_t>(c),
             static_cast<uint8_t>(d >> 24),
             static_cast<uint8_t>(d >> 16),
             static_cast<uint8_t>(d >> 8),
             static_cast<uint8_t>(d)};
}

std::string FlashGuidToString(const TGUID& G) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", G.D1, G.D2, G.D3, G.D4[0],
                G.D4[1], G.D4[2], G.D4[3], G.D4[4], G.D4[5], G.D4[6], G.D4[7]);
  return buf;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

TGUID StringToFlashGuid(const std::string& Text) {
  // {8-4-4-4-12}: 38 characters, dashes at fixed places.
  auto bad = [&]() -> EOleSysError { return EOleSysError("Invalid class string \"" + Text + "\""); };
  // The length is tested first, so the fixed positions that follow are in range.
  if (Text.size() != 38 || Text.front() != '{' || Text.back() != '}' || Text[9] != '-' || Text[14] != '-' ||
      Text[19] != '-' || Text[24] != '-')
    throw bad();
  uint8_t bytes[16];
  int n = 0;
  for (size_t i = 1; i + 1 < Text.size();) {
    if (Text[i] == '-') {
      ++i;
      continue;
    }
    const int hi = HexDigit(Text[i]);
    const int lo = HexDigit(Text[i + 1]);
    // A dash or the closing brace in the middle of a pair gives -1, so a misplaced dash can't
    // shift the digits unnoticed.
    if (hi < 0 || lo < 0 || n >= 16) throw bad();
    bytes[n++] = static_cast<uint8_t>(hi * 16 + lo);
    i += 2;
  }
  // Two extra dashes on a pair boundary are skipped above and leave 30 digits, thus 15 bytes,
  // which this test rejects.
  if (n != 16) throw bad();
  TGUID g;
  // Widened before the shift, because a byte of hexadecimal 80 or more shifted by 24 would not fit
  // a signed int.
  g.D1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
  g.D2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  g.D3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) g.D4[static_cast<size_t>(i)] = bytes[8 + i];
  return g;
}

bool IsGuidEqual(const TGUID& A, const TGUID& B) {
  return A.D1 == B.D1 && A.D2 == B.D2 && A.D3 == B.D3 && A.D4 == B.D4;
}

// ---------------------------------------------------------------------------
// TGuidOid

TGuidOid::TGuidOid() {
  FAttributeType = catGUID;
  InitialiseGuid();
}

TGuidOid::TGuidOid(TAttributeManager* AManager, const std::string& AName, const std::string& AText,
                   bool AProgrammable)
    : TGuidOid() {
  Setup(AManager, AName, AText, AProgrammable);
}

// Replaces the GUID even when locked and announces nothing.
void TGuidOid::InitialiseGuid() {
  CreateFlashGUID(FGuid);
  FCache.clear();
}

void TGuidOid::SetAsGuid(const TGUID& Value) {
  if (Locked || IsGuidEqual(Value, FGuid)) return;
  FGuid = Value;
  FCache.clear();
  Changed();
}

std::string TGuidOid::GetAsString() {
  if (!FCache.empty()) return FCache;
  ResolveChange();
  FCache = FlashGuidToString(FGuid);
  return FCache;
}

TFlashVariant TGuidOid::GetValue() { return GetAsString(); }

void TGuidOid::SetValue(const TFlashVariant& Value) { SetAsString(FlashVarToStr(Value)); }

void TGuidOid::InternalSetAsString(const std::string& Value) {
  // Parsing comes first, so malformed text raises before anything is changed, even on a locked
  // identifier. The accepted text is cached as given, so lower-case input reads back in lower
  // case.
  const TGUID g = StringToFlashGuid(Value);
  SetAsGuid(g);
  // A locked identifier keeps its own text.
  if (IsGuidEqual(g, FGuid)) FCache = Value;
}

void TGuidOid::InternalClear() {
  FGuid = TGUID();
  FCache.clear();
}

// ---------------------------------------------------------------------------
// TStringOid

void TStringOid::SetID(const std::string& Value) {
  if (Locked || Value == FID) return;
  FID = Value;
  Changed();
}

std::string TStringOid::GetAsString() {
  ResolveChange();
  return FID;
}

TFlashVariant TStringOid::GetValue() { return GetAsString(); }

void TStringOid::SetValue(const TFlashVariant& Value) { SetID(FlashVarToStr(Value)); }
