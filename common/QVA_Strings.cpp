/*
 * Cuts, converts, numbers and encodes text for the rest of the program. The token routines work
 * destructively: a call moves the next piece of S into Token and leaves the remainder in S, so a
 * caller loops until S is empty, as the list splitter and the part-by-part comparison here do.
 * Unique names come from counting upwards until a list no longer holds the candidate, and numbered
 * names share one helper that finds the bracketed number. No state is kept between calls, though
 * two number routines depend on the C locale and correct for it.
 */
#include "QVA_Strings.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdio>

#include "QVA_Exception.h"
#include "QVA_SysUtils.h"

// ---------------------------------------------------------------------------
// Tokens and substrings

void StringToken(std::string& S, const TSysCharSet& Delims, std::string& Token) {
  // Leading delimiters are skipped, so a run of them counts as one: ",,ab,cd" cut at "," gives
  // Token "ab" and leaves "cd". If S holds nothing but delimiters, both Token and S end up empty.
  size_t start = 0;
  while (start < S.size() && Delims.Contains(S[start])) ++start;
  size_t end = start;
  while (end < S.size() && !Delims.Contains(S[end])) ++end;
  Token = S.substr(start, end - start);
  // Token has to be filled before this line, because S is overwritten here. One delimiter after
  // the token is dropped; further ones stay and are skipped by the next call.
  S = end < S.size() ? S.substr(end + 1) : std::string();
}

void StringToken(std::string& S, std::string_view Delim, std::string& Token) {
  // An empty delimiter matches at every position without moving start, so the skipping loop below
  // would not end. The whole text becomes the token instead.
  if (Delim.empty()) {
    Token = S;
    S.clear();
    return;
  }
  size_t start = 0;
  while (S.compare(start, Delim.size(), Delim) == 0) start += Delim.size();
  const size_t p = S.find(Delim, start);
  if (p == std::string::npos) {
    Token = S.substr(start);
    S.clear();
  } else {
    Token = S.substr(start, p - start);
    S = S.substr(p + Delim.size());
  }
}

void StringTokenLength(std::string& S, int Count, std::string& Token) {
  // A negative Count takes nothing, and one beyond the end takes all of S.
  const size_t n = Count < 0 ? 0 : std::min(S.size(), static_cast<size_t>(Count));
  Token = S.substr(0, n);
  S = S.substr(n);
}

void StringTokenAfter(std::string& S, std::string_view Sub, const TSysCharSet& Delims, std::string& Token) {
  const size_t p = S.find(Sub);
  if (p == std::string::npos) {
    Token.clear();
    return;
  }
  // Everything up to and including Sub is lost from S, even when the token that follows turns out
  // empty.
  S = S.substr(p + Sub.size());
  StringToken(S, Delims, Token);
}

void StringSubstringAfter(const std::string& S, std::string_view Sub, const TSysCharSet& Delims, std::string& Token) {
  // Works on a copy because StringTokenAfter consumes its input; the caller's S keeps its text.
  std::string copy = S;
  StringTokenAfter(copy, Sub, Delims, Token);
}

int32_t StringSubstringNumberBefore(std::string_view S, std::string_view Sub) {
  const size_t p = S.find(Sub);
  if (p == std::string_view::npos) return 0;
  // Walks back from Sub over the digits that touch it. In "Total 42 files" the Sub " files" gives
  // 42, while "files" gives 0 because a blank stands in between.
  size_t b = p;
  while (b > 0 && CharIsDigit(S[b - 1])) --b;
  int64_t v = 0;
  for (size_t i = b; i < p; ++i) {
    v = v * 10 + (S[i] - '0');
    // Too many digits still mean a number too large, never a small one.
    if (v > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(v);
}

void StringDelimToStrings(const std::string& S, TStringList& List, std::string_view Delim) {
  List.Clear();
  std::string rest = S;
  std::string token;
  while (!rest.empty()) {
    StringToken(rest, Delim, token);
    // StringToken yields an empty token when only delimiters are left, for example after a
    // trailing one. It is dropped, so the list holds no empty entries.
    if (!token.empty()) List.Add(token);
  }
}

// Takes A and B by value since the loop eats them up. The shorter text supplies empty tokens once
// it runs out, so CompareFn must accept an empty string. The body runs at least once, which means
// two empty texts are still passed to CompareFn.
int StringCompareToken(std::string A, std::string B, const TSysCharSet& Delims, const TStringCompareFunction& CompareFn) {
  std::string ta, tb;
  do {
    StringToken(A, Delims, ta);
    StringToken(B, Delims, tb);
    const int r = CompareFn(ta, tb);
    if (r != 0) return r;
  } while (!A.empty() || !B.empty());
  return 0;
}

int VersionStringCompareFunction(const std::string& A, const std::string& B) {
  // An empty or non-numeric part counts as 0; this is what makes "2.5" equal to "2.5.0" when the
  // third round compares "" with "0".
  return StrToIntDef(A, 0) - StrToIntDef(B, 0);
}

int VersionStringCompare(const std::string& A, const std::string& B) {
  return StringCompareToken(A, B, {'.'}, VersionStringCompareFunction);
}

int PosChar(const TSysCharSet& Chars, std::string_view S) {
  for (size_t i = 0; i < S.size(); ++i)
    if (Chars.Contains(S[i])) return static_cast<int>(i) + 1;
  return 0;
}

int PosLastOccuringChar(char C, std::string_view S) {
  const size_t p = S.rfind(C);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string CopyTrim(std::string_view S, int Index, int Count) { return Trim(Copy(S, Index, Count)); }

std::string CopyWholeWord(std::string_view S, int Index, int Count) {
  std::string t = Copy(S, Index, Count);
  // Cuts at the last blank of the copied piece: seven characters of "the quick fox" are "the qui",
  // which becomes "the". A piece without a blank is returned whole.
  const size_t p = t.rfind(' ');
  if (p != std::string::npos) t.resize(p);
  return t;
}

// Empties each Open...Close pair but keeps the markers: "a<x>b<y>" with "<" and ">" becomes
// "a<>b<>". An Open without a later Close ends the search, and the text from there on is kept
// unchanged.
std::string StringSnip(std::string_view S, std::string_view Open, std::string_view Close) {
  if (Open.empty() || Close.empty()) return std::string(S);
  std::string r;
  size_t pos = 0;
  for (;;) {
    const size_t o = S.find(Open, pos);
    if (o == std::string_view::npos) break;
    const size_t afterOpen = o + Open.size();
    // Searching behind Open lets Open and Close be the same text, such as a quote character,
    // without one marker matching itself.
    const size_t c = S.find(Close, afterOpen);
    if (c == std::string_view::npos) break;
    r.append(S.substr(pos, afterOpen - pos));
    r.append(Close);
    pos = c + Close.size();
  }
  r.append(S.substr(pos));
  return r;
}

bool StringContainsAll(std::string_view S, const std::vector<std::string>& Subs) {
  for (const auto& sub : Subs)
    if (S.find(sub) == std::string_view::npos) return false;
  return true;
}

std::string StringRepeat(std::string_view S, int Count, std::string_view Separator) {
  std::string r;
  for (int i = 0; i < Count; ++i) {
    if (i > 0) r.append(Separator);
    r.append(S);
  }
  return r;
}

bool ComparePChars(const char* P, std::string_view S, int Len) {
  if (!P || Len <= 0 || S.size() != static_cast<size_t>(Len)) return false;
  // P need not be terminated within Len characters, but if it is, the loop stops at the terminator
  // and does not read beyond it.
  for (int i = 0; i < Len; ++i)
    if (P[i] == '\0' || P[i] != S[size_t(i)]) return false;
  return true;
}

std::string StripAngleBracketsWrapper(std::string_view S) {
  std::string t = Trim(S);
  // The two brackets are removed independently, so "<abc" and "abc>" also give "abc". One bracket
  // at most goes from each end.
  if (!t.empty() && t.back() == '>') t.pop_back();
  if (!t.empty() && t.front() == '<') t.erase(0, 1);
  return t;
}

// ---------------------------------------------------------------------------
// Conversions

std::string ByteToKelvoStr(int32_t Value) { return "0x" + IntToHex(static_cast<uint32_t>(Value) & 0xFFu, 2); }

std::string FloatToStrDot(double X) {
  // Fifteen significant digits in the general form, as the program has
  // always written numbers to the server.
  char buf[64];
  // The C library writes the decimal separator of the current locale; the loop below turns a comma
  // back into a dot.
  std::snprintf(buf, sizeof buf, "%.15G", X);
  std::string s = buf;
  for (auto& c : s)
    if (c == ',') c = '.';
  // "1.5E-05" -> "1.5E-5", "1E+20" -> "1E20"
  const size_t e = s.find('E');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    std::string sign;
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
      if (exp[0] == '-') sign = "-";
      exp.erase(0, 1);
    }
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    s = mant + "E" + sign + exp;
  }
  return s;
}

double StrToFloatDefDot(std::string_view S, double Default) {
  const std::string t = Trim(S);
  if (t.empty()) return Default;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // std::from_chars ignores the locale but does not accept a leading plus sign, so it is stepped
  // over here.
  if (*first == '+') ++first;
  double v = 0;
  const auto [p, ec] = std::from_chars(first, last, v);
  // The whole text has to be consumed: "1.5 mm" gives Default, not 1.5.
  if (ec != std::errc() || p != last) return Default;
  return v;
}

std::string HexStrArrayToDecStrArray(const std::string& S) {
  std::string r;
  size_t start = 0;
  for (;;) {
    const size_t b = S.find(' ', start);
    std::string item = S.substr(start, b == std::string::npos ? std::string::npos : b - start);
    // Converts items with a lower-case "0x" and copies the others as they are: "0x1F 7" becomes
    // "31 7". StrToInt raises EConvertError when the rest is not valid hex.
    if (item.rfind("0x", 0) == 0) item = IntToStr(StrToInt("$" + item.substr(2)));
    if (start > 0) r += ' ';
    r += item;
    if (b == std::string::npos) break;
    start = b + 1;
  }
  return Trim(r);
}

std::string BooleanToString(bool B) { return B ? "true" : "false"; }

bool YNToBoolean(std::string_view S) { return UpperCase(S) == "YES"; }

// Digits alone count, so "-5" and "" give false. The range is not checked: a true result does not
// mean the number fits into 32 bits.
bool IsIntegerStr(std::string_view S) {
  if (S.empty()) return false;
  for (char c : S)
    if (!CharIsDigit(c)) return false;
  return true;
}

bool CharIsDigit(char C) { return C >= '0' && C <= '9'; }

bool IsCharCapital(char C) { return C >= 'A' && C <= 'Z'; }

// ---------------------------------------------------------------------------
// Names and identifiers

namespace {
// Exact linear search. A null list holds nothing, which makes any name unique for NameIsUnique and
// ShortNameIsUnique.
bool ListHolds(const TStringList* List, const std::string& Name) {
  if (!List) return false;
  for (int i = 0; i < List->Count(); ++i)
    if ((*List)[i] == Name) return true;
  return false;
}

// Positions of the last " (" and the last ")" when the ")" follows; npos otherwise.
bool IdentifierPart(const std::string& S, size_t& Open, size_t& Close) {
  Open = S.rfind(" (");
  Close = S.rfind(')');
  return Open != std::string::npos && Close != std::string::npos && Close > Open;
}
}  // namespace

// A number is appended even if Name itself is still free. Numbers have at least two digits: "Plot
// 01", "Plot 02" and so on up to the first gap in List.
std::string MakeUniqueName(const std::string& Name, const TStringList& List) {
  if (!ListHolds(&List, Name + " 01")) return Name + " 01";
  for (int n = 2;; ++n) {
    const std::string candidate = Name + " " + Format("%2.2d", n);
    if (!ListHolds(&List, candidate)) return candidate;
  }
}

// A name that already fits is returned as it is, without a look at List. Otherwise the stem leaves
// room for "~" and two digits: with MaxLen 10, "Measurement" becomes "Measure~01".
std::string MakeShortName(const std::string& Name, int MaxLen, const TStringList& List) {
  if (static_cast<int>(Name.size()) <= MaxLen) return Name;
  QVAAssert(MaxLen > 4, "Cannot make unique name shorter than 5 characters");
  const std::string stem = Name.substr(0, static_cast<size_t>(MaxLen - 3)) + "~";
  for (int n = 1;; ++n) {
    const std::string candidate = stem + Format("%2.2d", n);
    if (ShortNameIsUnique(candidate, &List)) return candidate;
  }
}

bool NameIsUnique(const std::string& Name, const TStringList* List) { return !ListHolds(List, Name); }

bool ShortNameIsUnique(const std::string& Name, const TStringList* List) { return !ListHolds(List, Name); }

std::string GetMainText(const std::string& S) {
  size_t open, close;
  return IdentifierPart(S, open, close) ? S.substr(0, open) : S;
}

// Returns 0 when there is no bracketed part and -1 when the brackets hold something other than a
// number, so callers can tell the two apart.
int32_t GetIdentifier(const std::string& S) {
  size_t open, close;
  if (!IdentifierPart(S, open, close)) return 0;
  return StrToIntDef(S.substr(open + 2, close - open - 2), -1);
}

std::string SetIdentifier(const std::string& S, int32_t N) {
  size_t open, close;
  if (!IdentifierPart(S, open, close)) return S + " (" + IntToStr(N) + ")";
  // Replaces just what stands between the brackets; text behind the closing one is kept.
  return S.substr(0, open + 2) + IntToStr(N) + S.substr(close);
}

std::string CopyStringUnique(const std::string& S, const TStringList& List) {
  const std::string main = GetMainText(S);
  // Counting starts one above the number S carries: "Name (3)" tries 4 first, and plain "Name"
  // tries 1, as its identifier is 0.
  int32_t n = GetIdentifier(S) + 1;
  for (;;) {
    bool taken = false;
    for (int i = 0; i < List.Count() && !taken; ++i)
      taken = GetMainText(List[i]) == main && GetIdentifier(List[i]) == n;
    if (!taken) return SetIdentifier(S, n);
    ++n;
  }
}

void SetElementOfStringArray(std::string& S, const std::string& Value, int Index) {
  QVAAssert(Index >= 0, "SetElementOfStringArray called with a negative index");
  size_t start = 0;
  for (int i = 0; i < Index && start != std::string::npos; ++i) {
    const size_t b = S.find(' ', start);
    start = b == std::string::npos ? std::string::npos : b + 1;
  }
  // Reaching the end of S counts as out of range too, so an empty S has no word 0 and a trailing
  // blank does not open another word.
  if (start == std::string::npos || start >= S.size())
    throw Exception(Format("Index %d is out of range for a string array", Index));
  const size_t end = S.find(' ', start);
  const std::string after = end == std::string::npos ? std::string() : S.substr(end + 1);
  S = S.substr(0, start) + Value + " " + after;
}

// ---------------------------------------------------------------------------
// Encodings

uint32_t UnicodeToUtf8(char* Dest, uint32_t MaxDestBytes, const char16_t* Source, uint32_t SourceChars) {
  // The result counts the terminating zero; 0 means there was no source or no room. With a null
  // Dest nothing is written and the size needed is returned, so a caller can measure first.
  if (!Source) return 0;
  uint32_t count = 0;
  if (!Dest) {
    for (uint32_t i = 0; i < SourceChars; ++i) {
      const char16_t c = Source[i];
      count += c < 0x80 ? 1 : (c < 0x800 ? 2 : 3);
    }
    return count + 1;
  }
  if (MaxDestBytes == 0) return 0;  // no room even for the terminator
  auto put = [&](unsigned v) { Dest[count++] = static_cast<char>(static_cast<unsigned char>(v)); };
  for (uint32_t i = 0; i < SourceChars && count < MaxDestBytes; ++i) {
    const unsigned c = Source[i];
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      if (count + 2 > MaxDestBytes) break;
      put(0xC0 | (c >> 6));
      put(0x80 | (c & 0x3F));
    } else {
      if (count + 3 > MaxDestBytes) break;
      // Three-byte form, traced for 0x20AC: the top four bits give 0xE2, the middle six 0x82 and
      // the low six 0xAC.
      put(0xE0 | (c >> 12));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    }
  }
  if (count >= MaxDestBytes) count = MaxDestBytes - 1;
  Dest[count] = '\0';
  return count + 1;
}

std::string UTF8Encode(std::u16string_view S) {
  if (S.empty()) return {};
  // One UTF-16 unit takes at most three bytes here, so this buffer fits any input plus the
  // terminator, which the resize below cuts off again.
  std::string buf(S.size() * 3 + 1, '\0');
  const uint32_t n = UnicodeToUtf8(buf.data(), static_cast<uint32_t>(buf.size()), S.data(),
                                   static_cast<uint32_t>(S.size()));
  buf.resize(n > 0 ? n - 1 : 0);
  return buf;
}

namespace {
// Continuation bytes have the bit pattern 10xxxxxx; any other byte begins a character.
bool IsContinuationByte(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }
}  // namespace

size_t Utf8Length(std::string_view S) {
  size_t n = 0;
  for (char c : S)
    if (!IsContinuationByte(c)) ++n;
  return n;
}

std::string Utf8Left(std::string_view S, size_t Count) {
  size_t characters = 0;
  for (size_t i = 0; i < S.size(); ++i) {
    if (IsContinuationByte(S[i])) continue;
    // The cut is made at the first byte of the character after the last one wanted, so that the
    // last one keeps all its continuation bytes.
    if (characters == Count) return std::string(S.substr(0, i));
    ++characters;
  }
  return std::string(S);
}

char32_t Windows1252CodePoint(uint8_t Byte) {
  // 0x80 to 0x9F; 0 where the code page has no character.
  static constexpr char16_t High[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  // Outside 0x80 to 0x9F the code page agrees with the first 256 Unicode code points, so the byte
  // is already the answer.
  if (Byte < 0x80 || Byte > 0x9F) return Byte;
  const char16_t c = High[Byte - 0x80];
  return c ? c : Byte;
}

// Encodes in a single pass over the source, so the "&" of an inserted entity is not encoded again.
std::string HTMLEncode(std::string_view S) {
  std::string r;
  r.reserve(S.size());
  for (char c : S) {
    switch (c) {
      case '"': r += "&quot;"; break;
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      default: r += c;
    }
  }
  return r;
}

int32_t StrToIntSafe(std::string_view Text) {
  // The locale's decimal separator ends the integer part just as "." does; with a comma locale
  // both "12,7" and "12.7" give 12.
  const lconv* lc = std::localeconv();
  const char dp = (lc && lc->decimal_point && lc->decimal_point[0]) ? lc->decimal_point[0] : '.';
  int64_t v = 0;
  bool negative = false;
  bool fraction = false;
  for (char c : Text) {
    if (c == '-')
      negative = true;
    else if (c == dp || c == '.')
      fraction = true;
    else if (c >= '0' && c <= '9' && !fraction && v <= INT32_MAX)
      v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // Steps over the LF of a CR LF pair, which would otherwise add an empty line after each real
      // one.
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
