/*
 * Holds server parameters as text and converts them to numbers or flags on demand. A parsed
 * address is cached; writing or clearing the text marks the cache stale, and a change to a unit's
 * address also advances a shared counter that address indexes compare. The list attributes split
 * their text into a vector, alter it and join it again, so setting one item rewrites the whole
 * text through SetAsString. The flag attribute keeps the text it read beside the boolean, and
 * hands that text out until the flag changes.
 */
#include "QVA_MarloAttributes.h"

#include <atomic>

#include "QVA_Exception.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"

namespace {

// Empty items are kept; an empty text is an empty list.
std::vector<std::string> SplitItems(const std::string& Text) {
  std::vector<std::string> items;
  if (Text.empty()) return items;
  size_t from = 0;
  for (;;) {
    // Each blank ends an item, so "12  7" gives "12", "" and "7", and a trailing blank adds one
    // more empty item.
    const size_t blank = Text.find(' ', from);
    items.push_back(Text.substr(from, blank == std::string::npos ? std::string::npos : blank - from));
    if (blank == std::string::npos) break;
    from = blank + 1;
  }
  return items;
}

// An item that is empty or no number becomes 0 instead of being dropped, which keeps the later
// items at their index.
std::vector<int32_t> IntItems(const std::string& Text) {
  std::vector<int32_t> values;
  for (const auto& item : SplitItems(Text)) values.push_back(StrToIntDef(item, 0));
  return values;
}

}  // namespace

// ---------------------------------------------------------------------------

int32_t TMarloAddressAttribute::GetSimpleDecimalAddress() {
  // Only a parsed number is cached. "NA" and an empty text return early with FStale still set, as
  // does a StrToInt that raises, so the next call reads the text again.
  if (!FStale) return FCachedAddress;
  std::string text = GetAsString();
  if (text == "NA") return 0;
  if (text.empty()) return 255;
  const size_t slash = text.rfind('/');
  if (slash != std::string::npos && slash > 0) text = text.substr(slash + 1);
  FCachedAddress = StrToInt(text);
  FStale = false;
  return FCachedAddress;
}

std::string TMarloAddressAttribute::GetSimpleHexaDecimalAddress() {
  return IntToHex(static_cast<uint32_t>(GetSimpleDecimalAddress()), 2);
}

std::string TMarloAddressAttribute::GetDisplayAddress() {
  if (GetAsString().empty()) return "Undefined";
  return Format("%3.3d", GetSimpleDecimalAddress());
}

namespace {
// Shared by the addresses of all units. Relaxed order is enough for the count itself, but it
// orders no other data between threads.
std::atomic<uint64_t> UnitAddressChanges{0};

// Only units are looked up in an address index; the addresses of other
// objects (a network's, written again as its state is read) concern none.
void CountChangeOf(TMarloAddressAttribute* Address) {
  if (dynamic_cast<TKELVOUnit*>(Address->GetParent())) UnitAddressChanges.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

uint64_t TMarloAddressAttribute::ChangeCount() { return UnitAddressChanges.load(std::memory_order_relaxed); }

void TMarloAddressAttribute::InternalClear() {
  FStale = true;
  CountChangeOf(this);
  TStringAttribute::InternalClear();
}

void TMarloAddressAttribute::Changed() {
  // A text is written only when it differs, and then announced here.
  CountChangeOf(this);
  TStringAttribute::Changed();
}

void TMarloAddressAttribute::InternalSetAsString(const std::string& Value) {
  // Without this the next GetSimpleDecimalAddress would return the number of the former text.
  FStale = true;
  TStringAttribute::InternalSetAsString(Value);
}

// ---------------------------------------------------------------------------

int32_t TMarloAttribute::asSafeInteger() {
  if (GetAsString().empty()) return 0;
  try {
    // Only a failed conversion turns into 0; other exceptions reach the caller.
    return AsInteger();
  } catch (const EConvertError&) {
    return 0;
  }
}

// ---------------------------------------------------------------------------

TBooleanMarloAttribute::TBooleanMarloAttribute() {
  FalseText = "0";
  TrueText = "1";
}

TBooleanMarloAttribute::TBooleanMarloAttribute(TAttributeManager* AManager, const std::string& AName,
                                               const std::string& AText, bool AProgrammable)
    : TBooleanMarloAttribute() {
  Setup(AManager, AName, AText, AProgrammable);
}

void TBooleanMarloAttribute::SetAsBoolean(bool Value) {
  // The comparison must come before the base call, which replaces the old flag. With "255" read as
  // false, setting false keeps "255", while setting true drops it and the text becomes "1".
  if (Value != TBooleanAttribute::AsBoolean()) FReadText.clear();
  TBooleanAttribute::SetAsBoolean(Value);
}

void TBooleanMarloAttribute::InternalSetAsString(const std::string& Value) {
  TBooleanAttribute::InternalSetAsString(Value);
  // Trimmed, so a text of blanks alone counts as none and GetAsString falls back on the base's
  // text.
  FReadText = Trim(Value);
}

std::string TBooleanMarloAttribute::GetAsString() {
  const std::string text = TBooleanAttribute::GetAsString();
  return FReadText.empty() ? text : FReadText;
}

void TBooleanMarloAttribute::InternalClear() {
  TBooleanAttribute::InternalClear();
  FReadText.clear();
}

// ---------------------------------------------------------------------------

int32_t TIntArrayMarloAttribute::AsArrayInteger(int Index, int32_t Default) {
  QVAAssert(Index >= 0, "Negative index into an integer list");
  const auto values = IntItems(GetAsString());
  return static_cast<size_t>(Index) < values.size() ? values[static_cast<size_t>(Index)] : Default;
}

void TIntArrayMarloAttribute::SetArrayInteger(int Index, int32_t Value) {
  QVAAssert(Index >= 0, "Negative index into an integer list");
  auto values = IntItems(GetAsString());
  // The gap is filled with 0: "5" with Index 3 set to 9 becomes "5 0 0 9".
  if (values.size() < static_cast<size_t>(Index) + 1) values.resize(static_cast<size_t>(Index) + 1, 0);
  values[static_cast<size_t>(Index)] = Value;
  SetArrayIntegers(values);
}

void TIntArrayMarloAttribute::SetArrayIntegers(const std::vector<int32_t>& Values) {
  std::string text;
  for (size_t i = 0; i < Values.size(); ++i) {
    if (i) text += ' ';
    text += IntToStr(Values[i]);
  }
  SetAsString(text);
}

// ---------------------------------------------------------------------------

bool TBooleanArrayMarloAttribute::AsArrayBoolean(int Index, bool Default) {
  QVAAssert(Index >= 0, "Negative index into a boolean list");
  const auto values = IntItems(GetAsString());
  // Default stands only for an item past the end; an item that is present but unreadable is 0 and
  // so gives false.
  return static_cast<size_t>(Index) < values.size() ? values[static_cast<size_t>(Index)] != 0 : Default;
}

void TBooleanArrayMarloAttribute::SetArrayBoolean(int Index, bool Value) {
  QVAAssert(Index >= 0, "Negative index into a boolean list");
  std::vector<bool> values;
  // All items are reduced to flags, not just the one being set: "255 0" with Index 2 set to true
  // is written back as "1 0 1".
  for (const int32_t v : IntItems(GetAsString())) values.push_back(v != 0);
  if (values.size() < static_cast<size_t>(Index) + 1) values.resize(static_cast<size_t>(Index) + 1, false);
  values[static_cast<size_t>(Index)] = Value;
  SetArrayBooleans(values);
}

void TBooleanArrayMarloAttribute::SetArrayBooleans(const std::vector<bool>& Values) {
  std::string text;
  for (size_t i = 0; i < Values.size(); ++i) {
    if (i) text += ' ';
    text += Values[i] ? '1' : '0';
  }
  SetAsString(text);
}
