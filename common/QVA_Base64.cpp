/*
 * Converts bytes to Base64 text and back, three bytes to four characters. Encoding pads the last
 * group with "="; decoding ignores blanks and line breaks but throws EBase64Error on anything else
 * malformed.
 */
#include "QVA_Base64.h"

#include <array>
#include <cstdint>

namespace {
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time as the inverse of Alphabet; -1 marks characters outside it.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(Alphabet[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr auto DecodeTable = MakeDecodeTable();

bool Skipped(char C) { return C == '\r' || C == '\n' || C == ' ' || C == '\t'; }
}  // namespace

std::string Base64Encode(std::string_view Data) {
  std::string out;
  out.reserve((Data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= Data.size(); i += 3) {
    // The uint8_t casts stop bytes above 127 from being sign-extended into the other bits. "Man"
    // gives 0x4D616E, which splits into 19, 22, 5, 46: "TWFu".
    const uint32_t n = uint32_t(uint8_t(Data[i])) << 16 | uint32_t(uint8_t(Data[i + 1])) << 8 | uint8_t(Data[i + 2]);
    out += Alphabet[n >> 18 & 63];
    out += Alphabet[n >> 12 & 63];
    out += Alphabet[n >> 6 & 63];
    out += Alphabet[n & 63];
  }
  const size_t rest = Data.size() - i;
  // One byte left over gives two characters and "==" ("M" becomes "TQ=="); two give three and "="
  // ("Ma" becomes "TWE=").
  if (rest > 0) {
    uint32_t n = uint32_t(uint8_t(Data[i])) << 16;
    if (rest == 2) n |= uint32_t(uint8_t(Data[i + 1])) << 8;
    out += Alphabet[n >> 18 & 63];
    out += Alphabet[n >> 12 & 63];
    out += rest == 2 ? Alphabet[n >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::vector<std::string> Base64EncodeLines(std::string_view Data) {
  std::vector<std::string> lines;
  // Each line is encoded separately, so it can be decoded on its own. Empty data gives no lines.
  for (size_t i = 0; i < Data.size(); i += Base64LineBytes) lines.push_back(Base64Encode(Data.substr(i, Base64LineBytes)));
  return lines;
}

std::string Base64Decode(std::string_view Text) {
  std::string out;
  out.reserve(Text.size() / 4 * 3);
  uint32_t group = 0;
  int count = 0;    // characters of the current group
  int padding = 0;  // "=" seen so far; only more "=" may follow
  for (char c : Text) {
    if (Skipped(c)) continue;
    if (c == '=') {
      // "=" stands only for the last one or two characters of a group.
      if (count < 2) throw EBase64Error("Base64 padding in the wrong place");
      ++padding;
      // Padding shifts in six zero bits, so the data bytes end up in the same positions as in a
      // full group.
      group <<= 6;
      if (++count == 4) {
        out += char(group >> 16 & 0xFF);
        if (padding == 1) out += char(group >> 8 & 0xFF);
        group = 0;
        count = 0;
      }
      continue;
    }
    // padding is never reset, so a finished padded group also ends the data: "TQ==TQ==" is
    // refused.
    if (padding > 0) throw EBase64Error("Base64 data after its padding");
    const int8_t v = DecodeTable[static_cast<unsigned char>(c)];
    if (v < 0) throw EBase64Error("Invalid Base64 character");
    group = group << 6 | uint32_t(v);
    if (++count == 4) {
      out += char(group >> 16 & 0xFF);
      out += char(group >> 8 & 0xFF);
      out += char(group & 0xFF);
      group = 0;
      count = 0;
    }
  }
  // Missing padding is an error too: "TWE" without its "=" stops at count 3.
  if (count != 0) throw EBase64Error("Base64 data ends inside a group");
  return out;
}
