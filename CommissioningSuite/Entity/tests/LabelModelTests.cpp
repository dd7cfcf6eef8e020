// The label model without a server: the bitmap reader and writer, the image
// text of dynamic labels, the label font, the language catalogue and the
// network defaults, and group languages built from and written back into
// the stored labels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LabelTestSupport.h"
#include "QVA_MonoBitmap.h"
#include "QVA_Preferences.h"
#include "QVA_TGroupLanguage.h"
#include "QVA_TLanguageType.h"
#include "QVA_TQMXFont.h"
#include "QVA_TQMXGraphic.h"

using namespace labels;

namespace {

// Writes the low byte first whatever the machine's own order, as the bitmap format requires. Bits
// above the lower 16 are lost, which Put32 avoids by splitting the value.
void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A bitmap file as other programs write them: a palette for 1, 4 and 8 bits,
// rows bottom-up unless TopDown. Pixel(x, y) gives the colour of each pixel.
template <class F>
std::string MakeBitmapFile(int32_t W, int32_t H, uint32_t Bits, F Pixel, bool TopDown = false) {
  std::vector<TBitmapColour> palette;
  if (Bits <= 8) {
    // White first, so a reader that ignores the palette gets it wrong.
    palette.push_back(BitmapWhite);
    palette.push_back(BitmapBlack);
    palette.push_back({254, 255, 255});
    palette.push_back({255, 0, 0});
    // One bit can address two entries, so the palette is cut to white and black there; 4 and 8
    // bits keep all four.
    palette.resize(std::min<size_t>(palette.size(), size_t{1} << Bits));
  }
  auto indexOf = [&](TBitmapColour c) {
    for (size_t i = 0; i < palette.size(); ++i)
      if (palette[i] == c) return static_cast<uint32_t>(i);
    ADD_FAILURE() << "colour not in the palette";
    return 0u;
  };
  // Rows are padded to a multiple of four bytes: 13 pixels at 24 bits are 39 bytes, stored as 40,
  // and at one bit they are 2 bytes, stored as 4.
  const size_t stride = ((static_cast<size_t>(W) * Bits + 31) / 32) * 4;
  // Pixels start after the 14-byte file header, the 40-byte information header and four bytes for
  // each palette entry, which makes 62 for one bit and 54 for 24 bits.
  const uint32_t off = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
  std::string s = "BM";
  Put32(s, off + static_cast<uint32_t>(stride * H));
  Put32(s, 0);
  Put32(s, off);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(W));
  Put32(s, static_cast<uint32_t>(TopDown ? -H : H));
  Put16(s, 1);
  Put16(s, Bits);
  Put32(s, 0);
  Put32(s, static_cast<uint32_t>(stride * H));
  Put32(s, 0);
  Put32(s, 0);
  Put32(s, static_cast<uint32_t>(palette.size()));
  Put32(s, 0);
  for (const auto& c : palette) {
    s.push_back(static_cast<char>(c.B));
    s.push_back(static_cast<char>(c.G));
    s.push_back(static_cast<char>(c.R));
    s.push_back('\0');
  }
  for (int32_t row = 0; row < H; ++row) {
    const int32_t y = TopDown ? row : H - 1 - row;
    std::string line(stride, '\0');
    for (int32_t x = 0; x < W; ++x) {
      const TBitmapColour c = Pixel(x, y);
      if (Bits == 24) {
        // Colours are stored as blue, green, red, here as in the palette.
        line[static_cast<size_t>(x) * 3] = static_cast<char>(c.B);
        line[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(c.G);
        line[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(c.R);
      } else {
        const size_t bit = static_cast<size_t>(x) * Bits;
        // The leftmost pixel takes the highest bits of a byte. At 4 bits, x = 1 starts at bit 4
        // and is shifted by 8 - 4 - 4 = 0, into the low half of byte 0.
        line[bit / 8] = static_cast<char>(line[bit / 8] | (indexOf(c) << (8 - Bits - bit % 8)));
      }
    }
    s += line;
  }
  return s;
}

// Black on the diagonal, near-white at (1, 0), red at (2, 0) where the
// depth can hold it; white elsewhere.
TBitmapColour Pattern(int32_t x, int32_t y, uint32_t Bits) {
  if (x == y) return BitmapBlack;
  // Near-white differs from white by one in a single channel, so a reader that judges by
  // brightness would take it for white.
  if (y == 0 && x == 1 && Bits >= 2) return {254, 255, 255};
  if (y == 0 && x == 2 && Bits >= 2) return {255, 0, 0};
  return BitmapWhite;
}

}  // namespace

TEST(MonoBitmap, ReadsEveryUncompressedDepthAndCountsAnyColourButWhiteAsSet) {
  struct Case {
    uint32_t Bits;
    bool TopDown;
  };
  // Thirteen pixels leave padding at the end of the rows, and the pattern is not the same upside
  // down, so a wrong row length or a swapped row order shows.
  for (const Case c : {Case{1, false}, Case{4, false}, Case{8, false}, Case{24, false}, Case{24, true}, Case{8, true}}) {
    SCOPED_TRACE("bits " + std::to_string(c.Bits) + (c.TopDown ? " top-down" : ""));
    const std::string file =
        MakeBitmapFile(13, 5, c.Bits, [&](int32_t x, int32_t y) { return Pattern(x, y, c.Bits); }, c.TopDown);
    TMonoBitmap bitmap;
    bitmap.LoadFromBitmapFile(file);
    ASSERT_EQ(bitmap.GetWidth(), 13);
    ASSERT_EQ(bitmap.GetHeight(), 5);
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 13; ++x)
        EXPECT_EQ(bitmap.IsSet(x, y), !Pattern(x, y, c.Bits).IsWhite()) << x << "," << y;
  }
}

TEST(MonoBitmap, WritesOneBitFilesThatReadBackTheSame) {
  TMonoBitmap bitmap(62, 16);
  bitmap.SetBit(0, 0, true);
  bitmap.SetBit(61, 15, true);
  // A colour other than pure white sets the pixel, so this near-white one must read back as set
  // from the one-bit file.
  bitmap.SetPixel(30, 7, {254, 255, 255});
  const std::string file = bitmap.SaveToBitmapFile();
  // 62 header and palette bytes, 16 rows of 8 bytes.
  EXPECT_EQ(file.size(), 62u + 16u * 8u);
  EXPECT_EQ(file[28], 1) << "one bit per pixel";
  TMonoBitmap back;
  back.LoadFromBitmapFile(file);
  ASSERT_EQ(back.GetWidth(), 62);
  ASSERT_EQ(back.GetHeight(), 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 62; ++x) EXPECT_EQ(back.IsSet(x, y), bitmap.IsSet(x, y)) << x << "," << y;
}

TEST(MonoBitmap, RefusesWhatIsNoUncompressedBitmapAndKeepsItsImage) {
  const std::string good = MakeBitmapFile(8, 2, 1, [](int32_t, int32_t) { return BitmapBlack; });
  std::string compressed = good;
  compressed[30] = 1;  // run-length compression
  std::string huge = good;
  // Bytes 18 to 21 hold the width, low byte first: three bytes of 7F make it 8355711. Setting the
  // top byte to FF, as below, makes it negative.
  huge[18] = huge[19] = huge[20] = '\x7F';  // width far beyond any label
  std::string negativeWidth = good;
  negativeWidth[21] = '\xFF';
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"text", "this is not a bitmap at all, but long enough"},
      {"truncated pixels", good.substr(0, good.size() - 1)},
      {"truncated header", good.substr(0, 20)},
      {"compressed", compressed},
      {"huge", huge},
      {"negative width", negativeWidth},
  };
  for (const auto& [name, data] : cases) {
    // A fresh image for each case shows that a refused file changes neither size nor pixels, so
    // loading must finish its checks before it replaces anything.
    TMonoBitmap bitmap(3, 3);
    bitmap.SetBit(1, 1, true);
    EXPECT_THROW(bitmap.LoadFromBitmapFile(data), EInvalidBitmapFile) << name;
    EXPECT_EQ(bitmap.GetWidth(), 3) << name;
    EXPECT_TRUE(bitmap.IsSet(1, 1)) << name;
  }
  // What the file commands catch as "not a bitmap".
  TLabelBitmap label;
  // Callers can catch EInvalidGraphic here, so they need not know the reader's own
  // EInvalidBitmapFile.
  EXPECT_THROW(label.LoadFromBitmapFile("nonsense"), EInvalidGraphic);
}

TEST(MonoBitmap, ResizingKeepsTheSharedPixels) {
  TMonoBitmap bitmap(4, 4);
  bitmap.SetBit(1, 1, true);
  bitmap.SetBit(3, 3, true);
  // The pixels keep their coordinates though the row length changes, and the new area is white.
  // Shrinking drops what falls outside, and reading there is allowed.
  bitmap.SetSize(62, 16);
  EXPECT_TRUE(bitmap.IsSet(1, 1));
  EXPECT_TRUE(bitmap.IsSet(3, 3));
  EXPECT_FALSE(bitmap.IsSet(61, 15));
  bitmap.SetSize(2, 2);
  EXPECT_TRUE(bitmap.IsSet(1, 1));
  EXPECT_FALSE(bitmap.IsSet(3, 3)) << "outside the bitmap reads white";
}

TEST(DynamicLabelImage, RowsArePackedEightPixelsToAByteAtTheGivenWidth) {
  TMonoBitmap blank(64, 16);
  const std::string zeros = MonotonicBitmapToHexString(&blank, 64);
  // 64 x 16 pixels are 128 bytes, hence 256 digits.
  EXPECT_EQ(zeros, std::string(256, '0'));

  TMonoBitmap corner(64, 16);
  corner.SetBit(0, 0, true);
  EXPECT_EQ(MonotonicBitmapToHexString(&corner, 64).substr(0, 4), "8000");

  TMonoBitmap wide(70, 16);
  for (int32_t x = 64; x < 70; ++x) wide.SetBit(x, 0, true);
  EXPECT_EQ(MonotonicBitmapToHexString(&wide, 64), zeros) << "columns beyond the width are dropped";

  TMonoBitmap narrow(60, 2);
  narrow.SetBit(59, 0, true);
  narrow.SetBit(0, 1, true);
  // Row 0: byte 7 holds pixels 56..63, pixel 59 its fourth bit; row 1 starts after 4 clear padding bits.
  EXPECT_EQ(MonotonicBitmapToHexString(&narrow, 64), "0000000000000010" "8000000000000000");

  // Twelve pixels fill one byte and leave four bits over, and pixel 11 is among those four. A
  // width that is a multiple of eight avoids this loss.
  TMonoBitmap twelve(12, 1);
  twelve.SetBit(0, 0, true);
  twelve.SetBit(11, 0, true);
  EXPECT_EQ(MonotonicBitmapToHexString(&twelve, 12), "80") << "the unfinished last byte is dropped";

  TMonoBitmap nearWhite(8, 1);
  nearWhite.SetPixel(7, 0, {254, 255, 255});
  EXPECT_EQ(MonotonicBitmapToHexString(&nearWhite, 8), "01");

  EXPECT_EQ(MonotonicBitmapToHexString(nullptr, 64), "");
}

TEST(LabelFont, TextWidthsInTheFontFirst) {
  TQMXFont* first = QMXFontFactory().ItemByFontName("First");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(QMXFontFactory().ItemByFontName("first"), nullptr) << "font names are compared exactly";
  // Text width is not the plain sum of character widths: empty text measures 2, and the code 1F,
  // which has no width of its own, measures 1.
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"", 2}, {"A", 8}, {"abc", 22}, {"Kitchen", 45}, {"'", 3}, {"\x89", 14}, {"\x1F", 1}};
  for (const auto& [text, width] : cases) EXPECT_EQ(first->GetTextWidth(text), width) << text;
  // Every printable code has a width, no control code has one.
  for (int c = 0; c < 256; ++c) EXPECT_EQ(first->GetCharWidth(static_cast<uint8_t>(c)) > 0, c >= 32) << c;
  // A font made directly has no widths yet and answers 0 instead of failing.
  TQMXFont plain;
  EXPECT_EQ(plain.GetCharWidth('A'), 0);
}

TEST(LanguageCatalogue, HoldsTheSixtyNineLanguagesWithEnglishAsDefault) {
  TLanguageTypeFactory& catalogue = LanguageTypeFactory();
  EXPECT_EQ(catalogue.GetCount(), 69);
  ASSERT_NE(catalogue.GetDefaultLanguageType(), nullptr);
  EXPECT_EQ(catalogue.GetDefaultLanguageType()->GetDescription(), "English");
  EXPECT_EQ(catalogue.ItemByIdentifier(0)->GetDescription(), "<None>");
  EXPECT_EQ(catalogue.ItemByIdentifier(98)->GetDescription(), "Spanish (Costa Rica");
  EXPECT_EQ(catalogue.ItemByIdentifier(202)->GetAsString(), "Chinese");
  // Identifiers have gaps, so they cannot serve as positions; an unknown one gives null, which
  // callers must expect.
  for (int32_t unused : {15, 63, 117, 201, 203}) EXPECT_EQ(catalogue.ItemByIdentifier(unused), nullptr) << unused;

  // Registering an identifier twice keeps the first entry and ignores the second without an error.
  // A separate factory is used so that the shared catalogue stays untouched.
  TLanguageTypeFactory other;
  other.RegisterLanguageType(7, "First");
  other.RegisterLanguageType(7, "Second");
  EXPECT_EQ(other.GetCount(), 1);
  EXPECT_EQ(other.ItemByIdentifier(7)->GetDescription(), "First");
}

TEST(LanguageTag, CodesOfTheThreeKinds) {
  TLanguageTag tag;
  EXPECT_EQ(tag.GetTagType(), ttText);
  const std::vector<std::pair<std::string, TLanguageTagType>> cases = {
      {"icon", ttPredefined}, {"DYNAMIC", ttDynamic}, {"Text", ttText}, {"", ttText}, {"PICTURE", ttText}};
  for (const auto& [code, type] : cases) {
    // Reset to a kind other than text, so that the empty and unknown codes must really bring the
    // tag back to text.
    tag.SetTagType(ttDynamic);
    tag.SetTagTypeAsCode(code);
    EXPECT_EQ(tag.GetTagType(), type) << code;
  }
  tag.SetTagType(ttPredefined);
  EXPECT_EQ(tag.GetTagTypeAsCode(), "ICON");
  EXPECT_EQ(tag.TagType->GetAsString(), "Predefined Icon");
}

class NetworkDefaults : public ::testing::Test {
protected:
  void TearDown() override {
    // The manager outlives the single test, so the preferences a test adds must be taken out
    // again, or they would change the defaults seen by the next one.
    for (TQVAPreference* p : FAdded) PreferenceManager().RemoveObject(p);
  }
  void SetPreference(int N, int32_t Value) {
    auto* p = new TIntegerPreference();
    // The name is the key the catalogue looks for, with N from 1 to 8.
    p->Name = p->Caption = "Default Language " + std::to_string(N);
    p->Value = Value;
    PreferenceManager().AddObject(p);
    FAdded.push_back(p);
  }
  static std::vector<int32_t> Identifiers(TFlashObjectReferenceCollection& List) {
    std::vector<int32_t> ids;
    for (int i = 0; i < List.GetCount(); ++i) ids.push_back(dynamic_cast<TLanguageType*>(List.GetItem(i))->GetIdentifier());
    return ids;
  }
  std::vector<TQVAPreference*> FAdded;
};

TEST_F(NetworkDefaults, OnlyEnglishWithoutPreferences) {
  TFlashObjectReferenceCollection list(nullptr, "LanguageTypes");
  LanguageTypeFactory().PopulateNetworkDefaults(&list);
  EXPECT_EQ(Identifiers(list), std::vector<int32_t>{1});

  // Registered but unset (0 or below) is the same.
  for (int n = 1; n <= 8; ++n) SetPreference(n, n == 1 ? 0 : -1);
  TFlashObjectReferenceCollection again(nullptr, "LanguageTypes");
  LanguageTypeFactory().PopulateNetworkDefaults(&again);
  EXPECT_EQ(Identifiers(again), std::vector<int32_t>{1});
}

TEST_F(NetworkDefaults, PreferencesInOrderWithoutRepeatsOrUnknownLanguages) {
  // Zero leaves preference 1 unset, yet English leads the list. The repeated 3 is taken once, 202
  // keeps its place and 150 is skipped, which gives 1, 3, 202.
  SetPreference(1, 0);
  SetPreference(2, 3);
  SetPreference(3, 3);
  SetPreference(4, 202);
  SetPreference(5, 150);  // no such language
  TFlashObjectReferenceCollection list(nullptr, "LanguageTypes");
  LanguageTypeFactory().PopulateNetworkDefaults(&list);
  EXPECT_EQ(Identifiers(list), (std::vector<int32_t>{1, 3, 202}));

  TFlashObjectReferenceCollection full(nullptr, "LanguageTypes");
  // The list is full before the call. Filling it does not clear what is there, and nothing is
  // added beyond eight.
  for (int32_t id : {64, 65, 66, 67, 68, 69, 70, 71}) full.Append(LanguageTypeFactory().ItemByIdentifier(id));
  LanguageTypeFactory().PopulateNetworkDefaults(&full);
  EXPECT_EQ(full.GetCount(), 8) << "a network never starts with more than 8 languages";
}

// Stored labels are saved and deleted through recording agents here.
class GroupLanguages : public LabelFixture {
protected:
  std::vector<TClass> RecordedClasses() override { return {TGroupTagQMX::StaticClass()}; }

  TGroupTagQMX* Stored(int32_t Language, int32_t Flavour, const std::string& Type, const std::string& Value) {
    TGroupTagQMX* t = AddGroupTagQMX(Group->TagsQMX);
    t->SetLanguageID(Language);
    t->SetFlavourID(Flavour);
    t->SetTagType(Type);
    t->SetTagValue(Value);
    return t;
  }
  TGroupLanguage* Language(int32_t Identifier) {
    return GroupLanguageByLanguageType(Group->Languages, LanguageTypeFactory().ItemByIdentifier(Identifier));
  }
  // Gives null when the language or the flavour is missing, which lets a test check for absence
  // without a crash.
  TLanguageTag* Tag(int32_t Identifier, int32_t Flavour) {
    TGroupLanguage* g = Language(Identifier);
    TGroupLanguageFlavour* f = g ? g->Flavours->ItemByFlavour(Flavour) : nullptr;
    return f ? f->GetQMXTag() : nullptr;
  }
};

TEST_F(GroupLanguages, WithoutStoredLabelsTextLanguagesShowTheGroupNameAndChineseAnIcon) {
  // The name has 24 characters; the label keeps the first 14, while the descriptions further down
  // use the whole name.
  Group->TagName->SetAsString("A very long kitchen name");
  UseLanguages({1, 202});
  InitialiseGroupOrLevelLanguages(Group, false);
  ASSERT_EQ(Group->Languages->GetCount(), 2);
  ASSERT_NE(Tag(1, 1), nullptr);
  EXPECT_EQ(Tag(1, 1)->GetTagType(), ttText);
  EXPECT_EQ(Tag(1, 1)->GetTagValue(), "A very long ki");
  ASSERT_NE(Tag(202, 1), nullptr);
  EXPECT_EQ(Tag(202, 1)->GetTagType(), ttPredefined);
  EXPECT_EQ(Language(1)->GetAsString(), "A very long kitchen name, English");
  EXPECT_EQ(Language(1)->Flavours->ItemByFlavour(1)->GetAsString(), "A very long kitchen name, English, Variant 1");
  EXPECT_TRUE(Recorded().empty()) << "building languages stores nothing";
}

TEST_F(GroupLanguages, StoredLabelsBecomeFlavours) {
  UseLanguages({1, 80});
  // Flavour 0 stands in for 1 when no 1 exists, as for language 1; language 80 has a 1, so its 0
  // is ignored. Flavour 3 is stored before 2, so the stored labels need not be in ascending order.
  Stored(1, 0, "TEXT", "Old style");
  Stored(1, 3, "PICTURE", "Odd kind");
  Stored(80, 1, "ICON", "17");
  Stored(80, 0, "TEXT", "ignored: 1 exists");
  Stored(1, 2, "TEXT", "A label of twenty ch");
  InitialiseGroupOrLevelLanguages(Group, false);
  EXPECT_EQ(Tag(1, 1)->GetTagValue(), "Old style") << "flavour 0 serves as flavour 1";
  EXPECT_EQ(Tag(1, 2)->GetTagValue(), "A label of twe");
  EXPECT_EQ(Tag(1, 3)->GetTagType(), ttText) << "an unknown kind is a text";
  EXPECT_EQ(Tag(1, 4), nullptr);
  EXPECT_EQ(Tag(80, 1)->GetTagType(), ttPredefined);
  EXPECT_EQ(Tag(80, 1)->GetTagValue(), "17");
}

TEST_F(GroupLanguages, FlavoursWithoutStoredLabelsGoUnlessKeptAndRemovedLanguagesGo) {
  UseLanguages({1, 80});
  InitialiseGroupOrLevelLanguages(Group, false);
  // Added by hand, so they have no stored label behind them.
  for (int32_t n = 2; n <= 4; ++n) Language(1)->Flavours->Add()->SetFlavour(n);
  // With true such flavours stay. With false 2 to 4 go and flavour 1 remains, although it has no
  // stored label either.
  InitialiseGroupOrLevelLanguages(Group, true);
  EXPECT_EQ(Language(1)->Flavours->GetCount(), 4);
  InitialiseGroupOrLevelLanguages(Group, false);
  EXPECT_EQ(Language(1)->Flavours->GetCount(), 1);

  UseLanguages({1});
  InitialiseGroupOrLevelLanguages(Group, false);
  EXPECT_EQ(Language(80), nullptr);
  EXPECT_EQ(Group->Languages->GetCount(), 1);
}

TEST_F(GroupLanguages, FinalisingSavesChangesDeletesEmptiedLabelsAndCutsValues) {
  UseLanguages({1});
  TGroupTagQMX* first = Stored(1, 1, "TEXT", "Kitchen");
  first->Get_OID()->SetAsString("T1");
  TGroupTagQMX* second = Stored(1, 2, "TEXT", "Dining");
  second->Get_OID()->SetAsString("T2");
  InitialiseGroupOrLevelLanguages(Group, false);
  TGroupLanguage* english = Language(1);

  FinaliseGroupOrLevelLanguage(Group, english->GetLanguageType(), nullptr);
  EXPECT_TRUE(Recorded().empty()) << "unchanged labels are not saved";

  // An emptied text deletes its stored label, and a flavour without one gets a new label; flavour
  // 1 did not change and is left out. So exactly one delete and one save are expected.
  Tag(1, 2)->SetTagValue("");
  TGroupLanguageFlavour* third = english->Flavours->Add();
  third->SetFlavour(3);
  // Twenty characters are stored as the first 14, while the flavour itself keeps the whole text.
  third->GetQMXTag()->SetTagValue("Twenty characters!!!");
  FinaliseGroupOrLevelLanguage(Group, english->GetLanguageType(), english);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"TGroupTagQMX delete", "TGroupTagQMX save"}));
  EXPECT_EQ(GroupTagQMXByLanguageAndFlavourID(Group->TagsQMX, 1, 2), nullptr);
  TGroupTagQMX* added = GroupTagQMXByLanguageAndFlavourID(Group->TagsQMX, 1, 3);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetTagType(), "TEXT");
  EXPECT_EQ(added->GetTagValue(), "Twenty charact");
  // The width warns about the whole text, not the stored part.
  EXPECT_EQ(third->GetQMXTextWidth(), QMXFontFactory().ItemByFontName("First")->GetTextWidth("Twenty characters!!!"));
  third->GetQMXTag()->SetTagType(ttPredefined);
  EXPECT_EQ(third->GetQMXTextWidth(), 0);
}
