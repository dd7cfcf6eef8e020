/*
 * Pins down the string helpers by example: cutting tokens off a text, comparing versions,
 * converting numbers, building unique or short names, and encoding to UTF-8 and HTML. The token
 * functions shorten the text they are given, so the tests check both the token and what remains.
 * Positions in a text count from 1 with 0 for not found, whereas elements of a blank-separated
 * list count from 0.
 */
#include <gtest/gtest.h>

#include "QVA_Exception.h"
#include "QVA_Strings.h"

namespace {
TStringList Lines(std::initializer_list<const char*> L) {
  TStringList r;
  for (auto* s : L) r.Add(s);
  return r;
}
}  // namespace

TEST(StringsTokens, StringTokenBySetAndByText) {
  // Leading delimiters are skipped, and after the token just one more is consumed. So " x  y"
  // gives "x" and leaves " y", with the second blank still in front.
  struct Case {
    std::string S;
    std::string Token, Rest;
  } set[] = {
      {",,a,b", "a", "b"},
      {"plain", "plain", ""},
      {"", "", ""},
      {"a,", "a", ""},
      {" x  y", "x", " y"},
  };
  for (auto& c : set) {
    std::string s = c.S, t;
    StringToken(s, {',', ' '}, t);
    EXPECT_EQ(t, c.Token) << c.S;
    EXPECT_EQ(s, c.Rest) << c.S;
  }
  // Both leading "::" pairs are skipped, then the pair after "a" is consumed.
  std::string s = "::::a::b::c", t;
  StringToken(s, "::", t);
  EXPECT_EQ(t, "a");
  EXPECT_EQ(s, "b::c");
  s = "no delimiter";
  StringToken(s, "::", t);
  EXPECT_EQ(t, "no delimiter");
  EXPECT_EQ(s, "");
}

TEST(StringsTokens, LengthAfterAndNumberBefore) {
  std::string s = "abcdef", t;
  StringTokenLength(s, 2, t);
  EXPECT_EQ(t, "ab");
  EXPECT_EQ(s, "cdef");
  s = "[12] unit=5 level=200 x";
  // Everything up to and including the blank after the token is cut away, so the text before
  // "level=" is lost as well and "x" is left.
  StringTokenAfter(s, "level=", {' '}, t);
  EXPECT_EQ(t, "200");
  EXPECT_EQ(s, "x");
  StringSubstringAfter("a unit=77,b", "unit=", {','}, t);
  EXPECT_EQ(t, "77");
  std::string untouched = "abc";
  // When the marker is missing the token is cleared, although t still held "77", and the source
  // stays as it was.
  StringTokenAfter(untouched, "zz", {' '}, t);
  EXPECT_EQ(t, "");
  EXPECT_EQ(untouched, "abc");
  // The digits directly before the marker are taken, so reading back from "m" stops at "h" and
  // gives 30.
  EXPECT_EQ(StringSubstringNumberBefore("1h30m5s", "m"), 30);
  EXPECT_EQ(StringSubstringNumberBefore("12h", "h"), 12);
  EXPECT_EQ(StringSubstringNumberBefore("xh", "h"), 0);
  EXPECT_EQ(StringSubstringNumberBefore("12", "h"), 0);
  // A number too large for 32 bits is held at the maximum and does not wrap round.
  EXPECT_EQ(StringSubstringNumberBefore("99999999999h", "h"), INT32_MAX);

  TStringList l;
  // This entry must be gone afterwards, since the list is replaced and not extended. Empty parts
  // are dropped, so "a;;b;c;" yields three lines.
  l.Add("old");
  StringDelimToStrings("a;;b;c;", l, ";");
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l[0], "a");
  EXPECT_EQ(l[2], "c");
}

TEST(StringsVersions, ComparedPartByPartAsIntegers) {
  // A missing part and a part that is not a number both count as 0, so "2.5" and "2.5.x" equal
  // "2.5.0". Comparing as text would put "2.5.10" below "2.5.9".
  struct Case {
    const char* A;
    const char* B;
    int Sign;
  } cases[] = {
      {"2.5.10", "2.5.9", 1}, {"1.10", "1.9", 1}, {"2.5.3", "2.5.3", 0}, {"2.5", "2.5.0", 0},
      {"2.4.99", "2.5", -1},  {"2.5.x", "2.5.0", 0}, {"3", "2.9.9", 1},
  };
  for (auto& c : cases) {
    const int r = VersionStringCompare(c.A, c.B);
    // Reduces the result to -1, 0 or 1, so the table checks the direction and not the size.
    EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.A << " vs " << c.B;
  }
  EXPECT_EQ(VersionStringCompare("2.5.10", "2.5.9"), 1);
}

TEST(StringsSmall, PositionsCopiesAndSnips) {
  // The earliest hit in the text wins, not the first character in the set: ':' at 3 comes before
  // '=' at 5.
  EXPECT_EQ(PosChar({'=', ':'}, "ab:c=d"), 3);
  EXPECT_EQ(PosChar({'#'}, "abc"), 0);
  EXPECT_EQ(PosLastOccuringChar('/', "a/b/c"), 4);
  // Nine characters from position 3 are "  hello  ", which are then trimmed.
  EXPECT_EQ(CopyTrim("xx  hello  yy", 3, 9), "hello");
  // Twelve characters would end inside "brown", so the copy falls back to the last whole word. The
  // next case has no blank to fall back to and keeps the plain cut of five characters.
  EXPECT_EQ(CopyWholeWord("the quick brown", 1, 12), "the quick");
  EXPECT_EQ(CopyWholeWord("thequick", 1, 5), "thequ");
  // The delimiters stay and only the text between them goes. An opening one without its partner
  // leaves the text alone, as the next case shows.
  EXPECT_EQ(StringSnip("a(bc)d(e)f", "(", ")"), "a()d()f");
  EXPECT_EQ(StringSnip("a(open", "(", ")"), "a(open");
  EXPECT_TRUE(StringContainsAll("one two three", {"two", "one"}));
  EXPECT_FALSE(StringContainsAll("one two", {"two", "four"}));
  EXPECT_TRUE(StringContainsAll("x", {}));
  EXPECT_EQ(StringRepeat("ab", 3, "-"), "ab-ab-ab");
  EXPECT_EQ(StringRepeat("ab", 0, "-"), "");
  EXPECT_TRUE(ComparePChars("abcdef", "abc", 3));
  EXPECT_FALSE(ComparePChars("abcdef", "abd", 3));
  EXPECT_FALSE(ComparePChars("ab", "abc", 3));
  EXPECT_EQ(StripAngleBracketsWrapper("  <tag>  "), "tag");
  EXPECT_EQ(StripAngleBracketsWrapper("<>"), "");
}

TEST(StringsConversions, NumbersAndFlags) {
  // Just the low byte is shown: 300 is 0x12C, which leaves 2C.
  EXPECT_EQ(ByteToKelvoStr(300), "0x2C");
  EXPECT_EQ(ByteToKelvoStr(10), "0x0A");
  EXPECT_EQ(FloatToStrDot(2.5), "2.5");
  EXPECT_EQ(FloatToStrDot(-0.125), "-0.125");
  EXPECT_EQ(FloatToStrDot(1e20), "1E20");
  EXPECT_DOUBLE_EQ(StrToFloatDefDot("3.75", -1), 3.75);
  EXPECT_DOUBLE_EQ(StrToFloatDefDot(" -2.5 ", -1), -2.5);
  // A comma is not accepted as the decimal sign, so the default comes back instead of 3.
  EXPECT_DOUBLE_EQ(StrToFloatDefDot("3,75", -1), -1);
  EXPECT_DOUBLE_EQ(StrToFloatDefDot("", 7), 7);
  EXPECT_EQ(HexStrArrayToDecStrArray("0x0A 12 0xff"), "10 12 255");
  // The double blank between elements survives, while the one at the end is dropped.
  EXPECT_EQ(HexStrArrayToDecStrArray("1  0x10 "), "1  16");
  EXPECT_THROW(HexStrArrayToDecStrArray("0xZZ"), EConvertError);
  EXPECT_EQ(BooleanToString(true), "true");
  EXPECT_TRUE(YNToBoolean("yes"));
  EXPECT_FALSE(YNToBoolean("Y"));
  EXPECT_EQ(iifs(false, "a", "b"), "b");
  EXPECT_TRUE(IsIntegerStr("0123"));
  // Only digits pass, so a sign is enough to refuse the text.
  EXPECT_FALSE(IsIntegerStr("-1"));
  EXPECT_FALSE(IsIntegerStr(""));
  EXPECT_TRUE(IsCharCapital('Q'));
  EXPECT_FALSE(IsCharCapital('q'));
}

TEST(StringsNames, UniqueAndShortNames) {
  EXPECT_EQ(MakeUniqueName("Group", Lines({})), "Group 01");
  EXPECT_EQ(MakeUniqueName("Group", Lines({"Group 01"})), "Group 02");
  EXPECT_EQ(MakeUniqueName("Group", Lines({"Group 01", "Group 02", "group 03"})), "Group 03");  // case counts
  // The name fits within 8 characters, so it is returned unchanged even though the list already
  // contains it.
  EXPECT_EQ(MakeShortName("Short", 8, Lines({"Short"})), "Short");
  // The suffix "~01" takes three of the eight characters, which leaves five for the start of the
  // name.
  EXPECT_EQ(MakeShortName("LivingRoom12", 8, Lines({})), "Livin~01");
  EXPECT_EQ(MakeShortName("LivingRoom12", 8, Lines({"Livin~01"})), "Livin~02");
  EXPECT_THROW(MakeShortName("LongerName", 4, Lines({})), EAssertionFailed);
  TStringList l = Lines({"a"});
  EXPECT_FALSE(NameIsUnique("a", &l));
  EXPECT_TRUE(NameIsUnique("A", &l));
  EXPECT_TRUE(NameIsUnique("a", nullptr));
}

TEST(StringsNames, IdentifiersAndCopyNames) {
  EXPECT_EQ(GetMainText("Scene (3)"), "Scene");
  EXPECT_EQ(GetMainText("Scene (3"), "Scene (3");
  // The three results differ in meaning: the number itself, -1 for brackets without a number, and
  // 0 for no brackets at all.
  EXPECT_EQ(GetIdentifier("Scene (3)"), 3);
  EXPECT_EQ(GetIdentifier("Scene (x)"), -1);
  EXPECT_EQ(GetIdentifier("Scene"), 0);
  EXPECT_EQ(SetIdentifier("Scene (3) copy", 9), "Scene (9) copy");
  EXPECT_EQ(SetIdentifier("Scene", 1), "Scene (1)");
  // Counting goes on from the source's own number: 3 and 4 are taken, so 5 is the first free one.
  EXPECT_EQ(CopyStringUnique("Scene (3)", Lines({"Scene (3)", "Scene (4)"})), "Scene (5)");
  EXPECT_EQ(CopyStringUnique("Scene", Lines({"Scene"})), "Scene (1)");
  EXPECT_EQ(CopyStringUnique("Scene", Lines({"Scene", "Scene (1)"})), "Scene (2)");
}

TEST(StringsNames, SetElementOfStringArray) {
  std::string s = "1 2 3";
  SetElementOfStringArray(s, "9", 1);
  EXPECT_EQ(s, "1 9 3");
  s = "1 2 3";
  SetElementOfStringArray(s, "9", 2);
  EXPECT_EQ(s, "1 2 9 ");
  s = "1 2 3";
  SetElementOfStringArray(s, "9", 0);
  EXPECT_EQ(s, "9 2 3");
  s = "1 2 3";
  try {
    // Three elements have the indexes 0 to 2, so 3 is just past the end and raises an ordinary
    // exception. A negative index is stopped by an assertion instead.
    SetElementOfStringArray(s, "9", 3);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Index 3 is out of range for a string array");
  }
  EXPECT_THROW(SetElementOfStringArray(s, "9", -1), EAssertionFailed);
}

TEST(StringsEncodings, Utf8AndHtml) {
  EXPECT_EQ(UTF8Encode(u"\u00e9"), "\xC3\xA9");
  EXPECT_EQ(UTF8Encode(u"A\u20ac"), "A\xE2\x82\xAC");
  EXPECT_EQ(UTF8Encode(u""), "");
  // Surrogate halves are written one by one, three bytes each.
  EXPECT_EQ(UTF8Encode(u"\U0001F600").size(), 6u);

  const char16_t src[] = u"a\u00e9\u20ac";
  // Without a target buffer the function returns the size needed: one, two and three bytes for the
  // characters plus one for the terminator, 7 in all.
  EXPECT_EQ(UnicodeToUtf8(nullptr, 0, src, 3), 1u + 2u + 3u + 1u);
  EXPECT_EQ(UnicodeToUtf8(nullptr, 10, nullptr, 3), 0u);
  char small[4];
  // "a" and "é" fit in 3 bytes; the terminator then takes the last byte.
  EXPECT_EQ(UnicodeToUtf8(small, 4, src, 3), 4u);
  EXPECT_EQ(std::string(small), "a\xC3\xA9");
  char none[1] = {'x'};
  EXPECT_EQ(UnicodeToUtf8(none, 0, src, 3), 0u);  // no room even for the terminator
  EXPECT_EQ(none[0], 'x');

  EXPECT_EQ(HTMLEncode("plain text 123"), "plain text 123");
  EXPECT_EQ(HTMLEncode("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
  // Text that is already UTF-8 passes through unchanged. The literal is split because "c" is a hex
  // digit and would otherwise be read as part of the escape before it.
  EXPECT_EQ(AnsiToUtf8("K\xC3\xBC" "che"), "K\xC3\xBC" "che");
}
