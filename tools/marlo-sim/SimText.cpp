/*
 * Case folding, trimming, splitting, number parsing, Base64 and XML escaping for command texts and
 * documents. The routines share no state beyond one constant alphabet, and the texts they return
 * are copies that do not refer to the caller's buffer. The integer and Base64 parsers report
 * malformed input as nullopt. Characters are cast to unsigned char before the cctype functions see
 * them, because a negative char value would be undefined behaviour there.
 */
#include "SimText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace marlosim {

std::string Lower(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::string Upper(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  // No length check is needed: substr clips at the end, so a text shorter than the prefix compares
  // unequal.
  return s.substr(0, prefix.size()) == prefix;
}

bool IStartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && IEquals(s.substr(0, prefix.size()), prefix);
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Only the space character separates; a tab stays inside its token. Empty or all-blank text gives
// an empty list.
std::vector<std::string> SplitBlanks(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Unlike SplitBlanks this keeps empty fields: "a//b" split at '/' gives "a", "" and "b", and an
// empty text gives one empty field.
std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    out.emplace_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return out;
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string r;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) r += sep;
    r += parts[i];
  }
  return r;
}

// With count 2, "dbset !x/GroupAddress 1 2 255" gives "1 2 255". A text with no more than count
// tokens gives an empty string.
std::string RestAfterTokens(std::string_view s, size_t count) {
  size_t i = 0;
  for (size_t t = 0; t < count; ++t) {
    while (i < s.size() && s[i] == ' ') ++i;
    while (i < s.size() && s[i] != ' ') ++i;
  }
  // Exactly one separating blank belongs to the syntax; further blanks are
  // part of the value.
  if (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(std::min(i, s.size())));
}

std::optional<long long> ToInt(std::string_view s) {
  std::string t = Trim(s);
  long long v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole trimmed text must be one decimal number: " 12 " gives 12, while "12s", "+5", an
  // empty text and a value too large for long long give nullopt.
  if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return std::nullopt;
  return v;
}

namespace {
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  while (i + 2 < bytes.size()) {
    uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += kB64[v & 63];
    i += 3;
  }
  if (i < bytes.size()) {
    // One or two bytes are left over, and missing ones count as zero bits. "M" (0x4D) gives the
    // indexes 19 and 16 and then two pads: "TQ==".
    uint32_t v = uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= uint8_t(bytes[i + 1]) << 8;
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += (i + 1 < bytes.size()) ? kB64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  bool padding = false;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == ' ') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    // Once a '=' was seen, only more '=', line ends and blanks may follow. The number of pads is
    // not checked, so unpadded text decodes too.
    if (padding) return std::nullopt;
    const char* p = std::find(kB64, kB64 + 64, c);
    if (p == kB64 + 64) return std::nullopt;
    // Only the low "bits" bits of acc are still due; older ones shift out at the top. For "TQ", 19
    // and 16 make 12 bits: the upper 8 go out as 0x4D and the last 4 are dropped.
    acc = (acc << 6) | uint32_t(p - kB64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// The apostrophe is not escaped, so attribute values made with this must stand in double quotes.
std::string XmlEscape(std::string_view s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      default: r += c;
    }
  }
  return r;
}

}  // namespace marlosim
