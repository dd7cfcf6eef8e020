/*
 * Provides the basic text and number routines on which the other sources build. Case folding
 * touches ASCII letters alone, and comparisons, prefix and suffix tests all go through the same
 * folding. Integer parsing has a single core, the 64-bit Try function: the 32-bit version narrows
 * its result, and the remaining variants differ in whether a bad text raises an exception or
 * yields a default. The routines keep no state.
 */
#include "QVA_SysUtils.h"

#include <cstdarg>
#include <cstdio>
#include <limits>
#include <vector>

#include "QVA_Exception.h"

namespace {
// Bytes outside a to z pass unchanged, so multi-byte UTF-8 characters survive the conversion,
// whatever the locale.
char Up(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
char Low(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
}  // namespace

std::string UpperCase(std::string_view S) {
  std::string r(S);
  for (auto& c : r) c = Up(c);
  return r;
}

std::string LowerCase(std::string_view S) {
  std::string r(S);
  for (auto& c : r) c = Low(c);
  return r;
}

// Folds to upper case, which matters for the order: "_" sorts after the letters. Bytes are
// compared as unsigned, so non-ASCII ones come after ASCII. If one text is the beginning of the
// other, the shorter is less.
int CompareText(std::string_view A, std::string_view B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(Up(A[i]));
    const auto b = static_cast<unsigned char>(Up(B[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  if (A.size() == B.size()) return 0;
  return A.size() < B.size() ? -1 : 1;
}

int CompareStr(std::string_view A, std::string_view B) {
  const int c = A.compare(B);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool SameText(std::string_view A, std::string_view B) {
  return A.size() == B.size() && CompareText(A, B) == 0;
}

bool StartsText(std::string_view Sub, std::string_view S) {
  return S.size() >= Sub.size() && SameText(S.substr(0, Sub.size()), Sub);
}

bool EndsText(std::string_view Sub, std::string_view S) {
  // The length test has to come first; without it the subtraction would wrap around and substr
  // would throw.
  return S.size() >= Sub.size() && SameText(S.substr(S.size() - Sub.size()), Sub);
}

std::string TrimLeft(std::string_view S) {
  size_t i = 0;
  while (i < S.size() && static_cast<unsigned char>(S[i]) <= ' ') ++i;
  return std::string(S.substr(i));
}

std::string TrimRight(std::string_view S) {
  size_t n = S.size();
  while (n > 0 && static_cast<unsigned char>(S[n - 1]) <= ' ') --n;
  return std::string(S.substr(0, n));
}

std::string_view TrimmedView(std::string_view S) {
  size_t from = 0, to = S.size();
  while (from < to && static_cast<unsigned char>(S[from]) <= ' ') ++from;
  while (to > from && static_cast<unsigned char>(S[to - 1]) <= ' ') --to;
  return S.substr(from, to - from);
}

std::string Trim(std::string_view S) { return std::string(TrimmedView(S)); }

int Pos(std::string_view Sub, std::string_view S, int Offset) {
  // An empty Sub is not found anywhere, and an Offset outside 1 to the length of S gives 0 too.
  if (Sub.empty() || Offset < 1 || static_cast<size_t>(Offset) > S.size()) return 0;
  const auto p = S.find(Sub, static_cast<size_t>(Offset - 1));
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string Copy(std::string_view S, int Index, int Count) {
  // An Index below 1 is moved to 1 without shortening Count: Copy("abc", -1, 2) is "ab".
  if (Index < 1) Index = 1;
  if (Count <= 0 || static_cast<size_t>(Index) > S.size()) return {};
  return std::string(S.substr(static_cast<size_t>(Index - 1), static_cast<size_t>(Count)));
}

std::string IntToStr(int64_t Value) { return std::to_string(Value); }

std::string IntToHex(uint64_t Value, int Digits) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  // Runs at least once so that 0 gives "0". Digits is a minimum width: 0x1A3 with two digits is
  // still "1A3".
  do {
    r.insert(r.begin(), hex[Value & 0xF]);
    Value >>= 4;
  } while (Value);
  while (static_cast<int>(r.size()) < Digits) r.insert(r.begin(), '0');
  return r;
}

// Value is written on success alone. The sign comes before the hex prefix, so "-$10" is -16.
bool TryStrToInt64(std::string_view S, int64_t& Value) {
  std::string t = Trim(S);
  if (t.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') {
    neg = t[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= t.size()) return false;
  uint64_t v = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // Tests before multiplying whether v * base + d still fits into 64 bits; afterwards the
    // overflow could no longer be seen.
    if (v > (std::numeric_limits<uint64_t>::max() - d) / base) return false;
    v = v * base + d;
  }
  if (base == 10) {
    // Decimal numbers must fit the signed range, which reaches one further on the negative side.
    // Hex is exempt and may use all 64 bits, so sixteen F digits give -1.
    const uint64_t lim = neg ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
    if (v > lim) return false;
  }
  // Negating in unsigned arithmetic also works for the lowest value, whose positive counterpart
  // does not exist as int64_t.
  Value = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

bool TryStrToInt(std::string_view S, int32_t& Value) {
  int64_t v;
  if (!TryStrToInt64(S, v)) return false;
  // Hex texts wrap into 32 bits as the platform's conversion does ($FFFFFFFF is -1).
  const std::string t = Trim(S);
  // The text has already been parsed successfully, so a "$" or "x" in it can be nothing but the
  // hex prefix.
  const bool hex = t.find('$') != std::string::npos || t.find('x') != std::string::npos || t.find('X') != std::string::npos;
  if (hex) {
    if (v > int64_t(0xFFFFFFFFLL) || v < -int64_t(0xFFFFFFFFLL)) return false;
    Value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  Value = static_cast<int32_t>(v);
  return true;
}

int32_t StrToInt(std::string_view S) {
  int32_t v;
  if (!TryStrToInt(S, v)) throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
  return v;
}

int64_t StrToInt64(std::string_view S) {
  int64_t v;
  if (!TryStrToInt64(S, v)) throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
  return v;
}

// Covers out-of-range numbers as well as malformed text: both give Default.
int32_t StrToIntDef(std::string_view S, int32_t Default) {
  int32_t v;
  return TryStrToInt(S, v) ? v : Default;
}

std::string Format(const char* Fmt, ...) {
  va_list ap;
  va_start(ap, Fmt);
  va_list ap2;
  // The measuring call uses up ap, so the second pass needs its own copy of the arguments.
  va_copy(ap2, ap);
  const int n = std::vsnprintf(nullptr, 0, Fmt, ap);
  va_end(ap);
  std::string r;
  if (n > 0) {
    // One byte more than the text, because vsnprintf writes a terminator; the next resize removes
    // it. If formatting fails, n is negative and the result stays empty.
    r.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(r.data(), r.size(), Fmt, ap2);
    r.resize(static_cast<size_t>(n));
  }
  va_end(ap2);
  return r;
}

std::string StringReplaceAll(std::string S, std::string_view From, std::string_view To) {
  if (From.empty()) return S;
  size_t p = 0;
  while ((p = S.find(From, p)) != std::string::npos) {
    S.replace(p, From.size(), To);
    // Continues behind the inserted text, so replacing "a" with "aa" ends and does not replace its
    // own output.
    p += To.size();
  }
  return S;
}
