// Text routines shared by the whole program: cutting tokens off server
// replies and parameter lists, dotted version comparison, unique and numbered
// names, locale-independent numbers, UTF-8 and HTML encoding. Positions are
// 1-based; "blank" is the space character.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "QVA_TStringList.h"

// A set of characters, as the token routines take their delimiters:
// StringToken(S, {' ', ','}, Token) cuts at any of them, while
// StringToken(S, ", ", Token) cuts at the text ", ".
class TSysCharSet {
public:
  TSysCharSet() = default;
  TSysCharSet(std::initializer_list<char> Chars) {
    for (char c : Chars) FBits.set(static_cast<unsigned char>(c));
  }
  static TSysCharSet Of(std::string_view Chars) {
    TSysCharSet s;
    for (char c : Chars) s.FBits.set(static_cast<unsigned char>(c));
    return s;
  }
  bool Contains(char C) const { return FBits.test(static_cast<unsigned char>(C)); }

private:
  std::bitset<256> FBits;
};

// Tokens and substrings
void StringToken(std::string& S, const TSysCharSet& Delims, std::string& Token);
void StringToken(std::string& S, std::string_view Delim, std::string& Token);
void StringTokenLength(std::string& S, int Count, std::string& Token);
// When Sub does not occur in S, Token is empty and S is left as it was.
void StringTokenAfter(std::string& S, std::string_view Sub, const TSysCharSet& Delims, std::string& Token);
void StringSubstringAfter(const std::string& S, std::string_view Sub, const TSysCharSet& Delims, std::string& Token);
int32_t StringSubstringNumberBefore(std::string_view S, std::string_view Sub);
void StringDelimToStrings(const std::string& S, TStringList& List, std::string_view Delim);
using TStringCompareFunction = std::function<int(const std::string& A, const std::string& B)>;
int StringCompareToken(std::string A, std::string B, const TSysCharSet& Delims, const TStringCompareFunction& CompareFn);
// Part by part as integers: the first non-zero difference ("2.5.10" > "2.5.9", "2.5" = "2.5.0").
int VersionStringCompare(const std::string& A, const std::string& B);
int VersionStringCompareFunction(const std::string& A, const std::string& B);
int PosChar(const TSysCharSet& Chars, std::string_view S);
int PosLastOccuringChar(char C, std::string_view S);
std::string CopyTrim(std::string_view S, int Index, int Count);
std::string CopyWholeWord(std::string_view S, int Index, int Count);
std::string StringSnip(std::string_view S, std::string_view Open, std::string_view Close);
bool StringContainsAll(std::string_view S, const std::vector<std::string>& Subs);
std::string StringRepeat(std::string_view S, int Count, std::string_view Separator);
bool ComparePChars(const char* P, std::string_view S, int Len);
std::string StripAngleBracketsWrapper(std::string_view S);

// Conversions
std::string ByteToKelvoStr(int32_t Value);  // "0x2C"
// Numbers with "." as decimal separator whatever the locale: the server's form.
std::string FloatToStrDot(double X);
double StrToFloatDefDot(std::string_view S, double Default);
std::string HexStrArrayToDecStrArray(const std::string& S);
std::string BooleanToString(bool B);  // "true" / "false"
bool YNToBoolean(std::string_view S);
inline const std::string& iifs(bool Condition, const std::string& A, const std::string& B) {
  return Condition ? A : B;
}
bool IsIntegerStr(std::string_view S);
// Lenient integer reading: characters other than digits and decimal
// separators are ignored, a minus sign anywhere makes the number negative, the
// fraction is cut off, a text without digits is 0; the result is held to the
// 32-bit range.
int32_t StrToIntSafe(std::string_view Text);
bool CharIsDigit(char C);
bool IsCharCapital(char C);

// Names and identifiers. Name comparisons here are exact (case counts).
std::string MakeUniqueName(const std::string& Name, const TStringList& List);
std::string MakeShortName(const std::string& Name, int MaxLen, const TStringList& List);
bool NameIsUnique(const std::string& Name, const TStringList* List);
bool ShortNameIsUnique(const std::string& Name, const TStringList* List);
// "Name (3)": main text "Name", identifier 3.
std::string GetMainText(const std::string& S);
int32_t GetIdentifier(const std::string& S);
std::string SetIdentifier(const std::string& S, int32_t N);
std::string CopyStringUnique(const std::string& S, const TStringList& List);
// Replaces word Index (0 first) of a list of words separated by single blanks.
void SetElementOfStringArray(std::string& S, const std::string& Value, int Index);

// Encodings
uint32_t UnicodeToUtf8(char* Dest, uint32_t MaxDestBytes, const char16_t* Source, uint32_t SourceChars);
std::string UTF8Encode(std::u16string_view S);
// The characters of UTF-8 text, as an edit box counts them: continuation
// bytes belong to the character before them.
size_t Utf8Length(std::string_view S);
// The first Count characters of UTF-8 text; a character is never split.
std::string Utf8Left(std::string_view S, size_t Count);
// The Unicode code point of a byte of Windows-1252 text (the code page of
// older files); the five bytes the code page leaves out keep their value.
char32_t Windows1252CodePoint(uint8_t Byte);
// The system code page is UTF-8, so system text already is UTF-8.
inline std::string AnsiToUtf8(const std::string& S) { return S; }
std::string HTMLEncode(std::string_view S);

// The lines of a text split at CR LF, LF or CR; a last line without an end is kept.
std::vector<std::string> SplitLines(const std::string& Text);
