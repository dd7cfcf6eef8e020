/*
 * Implements the string, integer, float, date and boolean attributes and the text forms of numbers
 * and dates they rely on. Texts and variants are converted first and then handed to the kind's own
 * setter, which ignores an unchanged value unless a validation hook decides otherwise. New values
 * are stored inside an update bracket, so the change is announced when it closes. GetAsString and
 * GetValue resolve pending changes before they read the field.
 */
#include "QVA_FlashAttributeKinds.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

// ---------------------------------------------------------------------------
// Text forms

namespace {
[[noreturn]] void RaiseNotFloat(const std::string& Text) {
  throw EConvertError("'" + Text + "' is not a valid floating point value");
}

// A text that is not entirely hexadecimal digits gives 0.
int32_t HexOrZero(const std::string& Text) {
  const std::string t = Trim(Text);
  // Eight digits fill 32 bits and the top bit becomes the sign, so FFFFFFFF gives -1, while nine
  // digits give 0.
  if (t.empty() || t.size() > 8) return 0;
  uint32_t v = 0;
  for (char c : t) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return 0;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return static_cast<int32_t>(v);
}

constexpr int64_t UnixEpochDays = 25569;  // 1970-01-01 as days since 1899-12-30
}  // namespace

std::string FlashFloatToStr(double Value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", Value);
  return buf;
}

// The whole trimmed text must be consumed, so "12abc" raises. The finite check also refuses "inf",
// "nan" and overflowing values such as "1e999", which strtod itself accepts.
double FlashStrToFloat(const std::string& Text) {
  const std::string t = Trim(Text);
  if (t.empty()) RaiseNotFloat(Text);
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(v)) RaiseNotFloat(Text);
  return v;
}

// Rounding down keeps the time of day positive before the epoch: -0.25 becomes day -1 plus 64800
// seconds, 1899-12-29 18:00:00. A fraction that rounds up to 86400 seconds moves on to the next
// day, and midnight prints the date alone.
std::string FlashDateTimeToStr(double Value) {
  const double days = std::floor(Value);
  int64_t seconds = std::llround((Value - days) * 86400.0);
  int64_t whole = static_cast<int64_t>(days);
  if (seconds >= 86400) {
    seconds -= 86400;
    ++whole;
  }
  const std::time_t t = static_cast<std::time_t>((whole - UnixEpochDays) * 86400 + seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, seconds ? "%Y-%m-%d %H:%M:%S" : "%Y-%m-%d", &tm);
  return buf;
}

double FlashStrToDateTime(const std::string& Text) {
  const std::string t = Trim(Text);
  std::tm tm{};
  const char* end = strptime(t.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
  if (!end || *end) {
    // The failed first attempt may have filled some fields, which must not leak into the date-only
    // result.
    tm = std::tm{};
    end = strptime(t.c_str(), "%Y-%m-%d", &tm);
  }
  if (!end || *end) throw EConvertError("'" + Text + "' is not a valid date and time");
  const int64_t secs = static_cast<int64_t>(timegm(&tm));
  // Division is rounded down for times before 1970, so the rest stays between 0 and 86399: -1
  // second gives day -1 and rest 86399. Noon on 1970-01-01 gives 25569.5.
  const int64_t day = (secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400));
  const int64_t rest = secs - day * 86400;
  return static_cast<double>(day + UnixEpochDays) + static_cast<double>(rest) / 86400.0;
}

// ---------------------------------------------------------------------------
// String

void TStringAttribute::SetIsMemo(bool Value) {
  FIsMemo = Value;
  FAttributeType = FIsMemo ? catMemo : catString;
}

std::string TStringAttribute::GetAsString() {
  ResolveChange();
  return FValue;
}

// Skips the base class's detour to Clear, so an empty text passes through OnValidate like any
// other.
void TStringAttribute::SetAsString(const std::string& Value) { InternalSetAsString(Value); }

void TStringAttribute::InternalSetAsString(const std::string& Value) {
  std::string proposed = Value;
  bool accept = proposed != FValue;
  // The hook also runs for an unchanged value, with accept false, and may rewrite the proposal or
  // reverse the decision. The length check comes after it, so a rewritten text is measured too. A
  // refusal here is silent; only the length check raises.
  if (OnValidate) OnValidate(this, FValue, proposed, accept);
  if (!accept) return;
  // Characters, as the bound edit box limits them, not the bytes of UTF-8.
  if (MaxLength > 0 && static_cast<int64_t>(Utf8Length(proposed)) > MaxLength)
    throw EFlashAttributeValidationException("Length of \"" + GetName() + "\" exceeded MaxLength of " +
                                             IntToStr(MaxLength));
  BeginUpdate();
  FValue = proposed;
  EndUpdate();
}

TFlashVariant TStringAttribute::GetValue() {
  ResolveChange();
  return FValue;
}

void TStringAttribute::SetValue(const TFlashVariant& Value) { SetAsString(FlashVarToStr(Value)); }

std::string TStringAttribute::XMLRepresentation() { return HTMLEncode(GetAsString()); }

int32_t TStringAttribute::AsInteger() {
  // Both prefixes need a lower-case x: "00x1F" and "0x1F" each give 31.
  if (FValue.rfind("00x", 0) == 0) return HexOrZero(FValue.substr(3));
  if (FValue.rfind("0x", 0) == 0) return HexOrZero(FValue.substr(2));
  return StrToIntSafe(FValue);
}

double TStringAttribute::asFloat() { return FlashStrToFloat(FValue); }
double TStringAttribute::AsDate() { return FlashStrToDateTime(FValue); }

// ---------------------------------------------------------------------------
// Integer

void TIntegerAttribute::SetAsInteger(int32_t Value) {
  int32_t proposed = Value;
  bool accept = proposed != FValue;
  if (OnValidate) OnValidate(this, FValue, proposed, accept);
  if (!accept) return;
  // Equal bounds, as in the default 0 and 0, mean no limits. With Min 0 and Max 100, 100 is
  // accepted and 101 raises, leaving the old value in place.
  if (FMax != FMin) {
    if (proposed > FMax)
      throw EFlashAttributeValidationException("Value of Integer greater than Max (" + IntToStr(FMax) + ")");
    if (proposed < FMin)
      throw EFlashAttributeValidationException("Value of Integer less than Min (" + IntToStr(FMin) + ")");
  }
  BeginUpdate();
  FValue = proposed;
  EndUpdate();
}

void TIntegerAttribute::InternalSetAsString(const std::string& Value) {
  int32_t v = 0;
  // Decimal digits with an optional sign; hexadecimal forms are not taken here.
  std::string t = Trim(Value);
  // A lone sign is refused, and so is a text of blanks, whereas a truly empty text never gets here
  // from SetAsString because it clears the value.
  bool ok = !t.empty();
  for (size_t i = 0; ok && i < t.size(); ++i)
    ok = (t[i] >= '0' && t[i] <= '9') || (i == 0 && (t[i] == '-' || t[i] == '+') && t.size() > 1);
  if (ok) ok = TryStrToInt(t, v);
  if (!ok) throw EFlashAttributeValidationException("\"" + Value + "\" is not a valid integer");
  SetAsInteger(v);
}

std::string TIntegerAttribute::GetAsString() {
  ResolveChange();
  return IntToStr(FValue);
}

TFlashVariant TIntegerAttribute::GetValue() {
  ResolveChange();
  return FValue;
}

void TIntegerAttribute::SetValue(const TFlashVariant& Value) { SetAsInteger(FlashVarToInt(Value)); }

// A value above the new bound is pulled down to it directly, without OnValidate or an update
// bracket: 25 becomes 10 under a maximum of 10. SetMin mirrors this.
void TIntegerAttribute::SetMax(int32_t Value) {
  FMax = Value;
  if (FValue > FMax) FValue = FMax;
}

void TIntegerAttribute::SetMin(int32_t Value) {
  FMin = Value;
  if (FValue < FMin) FValue = FMin;
}

// Cleared means the minimum, not zero, and neither OnValidate nor the limits are consulted.
void TIntegerAttribute::InternalClear() {
  BeginUpdate();
  FValue = FMin;
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Float

void TFloatAttribute::SetAsFloat(double Value) {
  double proposed = Value;
  bool accept = proposed != FValue;
  if (OnValidate) OnValidate(this, FValue, proposed, accept);
  if (!accept) return;
  // The bounds are whole numbers compared as doubles, so a maximum of 10 refuses 10.5.
  if (FMax != FMin) {
    if (proposed > static_cast<double>(FMax)) throw EFlashAttributeValidationException("Value of Float greater than Max");
    if (proposed < static_cast<double>(FMin)) throw EFlashAttributeValidationException("Value of Float less than Min");
  }
  BeginUpdate();
  FValue = proposed;
  EndUpdate();
}

void TFloatAttribute::InternalSetAsString(const std::string& Value) { SetAsFloat(FlashStrToFloat(Value)); }

std::string TFloatAttribute::GetAsString() {
  ResolveChange();
  return FlashFloatToStr(FValue);
}

TFlashVariant TFloatAttribute::GetValue() {
  ResolveChange();
  return FValue;
}

void TFloatAttribute::SetValue(const TFlashVariant& Value) { SetAsFloat(FlashVarToFloat(Value)); }

// ---------------------------------------------------------------------------
// Date

void TDateAttribute::SetAsDate(double Value) {
  if (Value == FValue) return;
  BeginUpdate();
  FValue = Value;
  Changed();
  EndUpdate();
}

void TDateAttribute::InternalSetAsString(const std::string& Value) { SetAsDate(FlashStrToDateTime(Value)); }

std::string TDateAttribute::GetAsString() {
  ResolveChange();
  return FlashDateTimeToStr(FValue);
}

TFlashVariant TDateAttribute::GetValue() {
  ResolveChange();
  return FValue;
}

void TDateAttribute::SetValue(const TFlashVariant& Value) { SetAsDate(FlashVarToFloat(Value)); }

// ---------------------------------------------------------------------------
// Boolean

void TBooleanAttribute::SetAsBoolean(bool Value) {
  if (Value == FValue) return;
  BeginUpdate();
  FValue = Value;
  EndUpdate();
}

// Only TrueText, ignoring letter case and outer blanks, gives true; every other text gives false
// without raising. SetValue is stricter, since FlashVarToBool raises on a text that is neither
// True, False nor a number.
void TBooleanAttribute::InternalSetAsString(const std::string& Value) {
  SetAsBoolean(UpperCase(Trim(Value)) == UpperCase(Trim(TrueText)));
}

bool TBooleanAttribute::AsBoolean() {
  ResolveChange();
  return FValue;
}

int32_t TBooleanAttribute::AsInteger() {
  ResolveChange();
  return FValue ? 1 : 0;
}

std::string TBooleanAttribute::GetAsString() {
  ResolveChange();
  return FValue ? TrueText : FalseText;
}

TFlashVariant TBooleanAttribute::GetValue() {
  ResolveChange();
  return FValue;
}

void TBooleanAttribute::SetValue(const TFlashVariant& Value) { SetAsBoolean(FlashVarToBool(Value)); }
