#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "QVA_Exception.h"
#include "QVA_MarloAttributes.h"
#include "QVA_ParametersAsRead.h"
#include "QVA_ServerValues.h"

TEST(MarloAddressAttribute, AddressTexts) {
  struct TCase {
    const char* Text;
    int32_t Address;
    const char* Hex;
    const char* Display;
  };
  const TCase cases[] = {
      {"NA", 0, "00", "000"},
      {"254/56/12", 12, "0C", "012"},
      {"", 255, "FF", "Undefined"},
      {"5", 5, "05", "005"},
  };
  for (const auto& c : cases) {
    TMarloAddressAttribute a(nullptr, "Address");
    a.SetAsString(c.Text);
    EXPECT_EQ(a.GetSimpleDecimalAddress(), c.Address) << c.Text;
    EXPECT_EQ(a.GetSimpleHexaDecimalAddress(), c.Hex) << c.Text;
    EXPECT_EQ(a.GetDisplayAddress(), c.Display) << c.Text;
  }
}

TEST(MarloAddressAttribute, NewTextIsReadAfterCaching) {
  TMarloAddressAttribute a(nullptr, "Address");
  a.SetAsString("12");
  EXPECT_EQ(a.GetSimpleDecimalAddress(), 12);
  a.SetAsString("254/p/40");
  EXPECT_EQ(a.GetSimpleDecimalAddress(), 40);
  a.Clear();
  EXPECT_EQ(a.GetSimpleDecimalAddress(), 255);
  a.SetAsString("NA");
  EXPECT_EQ(a.GetSimpleDecimalAddress(), 0);
}

TEST(MarloAddressAttribute, TextThatIsNoAddressRaises) {
  TMarloAddressAttribute a(nullptr, "Address");
  a.SetAsString("254/kitchen");
  EXPECT_THROW(a.GetSimpleDecimalAddress(), EConvertError);
  a.SetAsString("/7");  // a "/" in front makes no path
  EXPECT_THROW(a.GetSimpleDecimalAddress(), EConvertError);
}

TEST(MarloAttribute, SafeInteger) {
  TMarloAttribute a(nullptr, "Level");
  EXPECT_EQ(a.asSafeInteger(), 0);
  a.SetAsString("abc");
  EXPECT_EQ(a.asSafeInteger(), 0);
  a.SetAsString("42");
  EXPECT_EQ(a.asSafeInteger(), 42);
}

TEST(MarloAttribute, IntegerListsGrowAndDefault) {
  TIntArrayMarloAttribute a(nullptr, "GroupAddress");
  a.SetAsString("1 2");
  a.SetArrayInteger(3, 7);
  EXPECT_EQ(a.GetAsString(), "1 2 0 7");
  EXPECT_EQ(a.AsArrayInteger(5, -1), -1);
  EXPECT_EQ(a.AsArrayInteger(1, -1), 2);
  a.SetAsString("12  255");  // two blanks hold an item 0
  EXPECT_EQ(a.AsArrayInteger(1, -1), 0);
  EXPECT_EQ(a.AsArrayInteger(2, -1), 255);
  a.SetAsString("");
  EXPECT_EQ(a.AsArrayInteger(0, 9), 9);
  EXPECT_THROW(a.AsArrayInteger(-1, 0), EAssertionFailed);
}

TEST(MarloAttribute, BooleanListsAndBooleans) {
  TBooleanArrayMarloAttribute list(nullptr, "Enabled");
  list.SetAsString("1 0 1");
  EXPECT_TRUE(list.AsArrayBoolean(2, false));
  EXPECT_FALSE(list.AsArrayBoolean(1, true));
  EXPECT_TRUE(list.AsArrayBoolean(7, true));
  list.SetArrayBoolean(4, true);
  EXPECT_EQ(list.GetAsString(), "1 0 1 0 1");

  TBooleanMarloAttribute b(nullptr, "Invert");
  b.SetAsString("1");
  EXPECT_TRUE(b.AsBoolean());
  EXPECT_EQ(b.GetAsString(), "1");
  b.SetAsString("True");
  EXPECT_FALSE(b.AsBoolean());
}

// A flag reads only "1" as true; whatever else it read it writes back as
// read until it is set to the other value, after which it writes "0" or
// "1" (also once set back).
TEST(MarloAttribute, AFlagWritesBackWhatItReadUntilItChanges) {
  struct {
    const char* Read;
    std::vector<bool> SetTo;
    bool Value;
    const char* Written;
  } cases[] = {
      {"255", {}, false, "255"},           {"255", {false}, false, "255"},     {"255", {true}, true, "1"},
      {"255", {true, false}, false, "0"},  {" 1 ", {true}, true, "1"},         {"0x01", {false}, false, "0x01"},
      {"True", {}, false, "True"},         {"0", {true}, true, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Read) + " set " + ::testing::PrintToString(c.SetTo));
    TBooleanMarloAttribute flag(nullptr, "Flag");
    flag.SetAsString(c.Read);
    for (bool v : c.SetTo) flag.SetAsBoolean(v);
    EXPECT_EQ(flag.AsBoolean(), c.Value);
    EXPECT_EQ(flag.GetAsString(), c.Written);
    // Read again, the new text is the one kept; cleared, nothing is.
    flag.SetAsString("7");
    EXPECT_EQ(flag.GetAsString(), "7");
    flag.Clear();
    EXPECT_EQ(flag.GetAsString(), "0");
  }
}

// Numbers as units write them, read one way wherever the program reads a
// server's number: decimal, "0x" or "$" hexadecimal, a leading "-"; any
// other word is no number, and a load refuses it rather than reading part.
TEST(ServerValues, NumbersAreReadAsUnitsWriteThem) {
  const struct {
    const char* Word;
    std::optional<int64_t> Value;
  } cases[] = {
      {"12", 12},          {"0x1F", 31},         {"0X1f", 31},       {"$ff", 255},  {"-3", -3},
      {"-0x10", -16},      {"007", 7},           {"0x", std::nullopt}, {"$", std::nullopt},
      {"-", std::nullopt}, {"1.5", std::nullopt}, {"12a", std::nullopt}, {"+3", std::nullopt},
      {"0x1G", std::nullopt}, {"99999999999999999999", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberWord(c.Word), c.Value) << c.Word;

  std::vector<int64_t> values;
  EXPECT_TRUE(NumberWords(" 1 0x02  $03 ", values));
  EXPECT_EQ(values, (std::vector<int64_t>{1, 2, 3}));
  values.clear();
  EXPECT_FALSE(NumberWords("1 two 3", values));

  EXPECT_TRUE(SameParameterValue("0x0A 255", "10 $FF"));
  EXPECT_FALSE(SameParameterValue("0x0A", "0x0A 0"));
  EXPECT_EQ(ServerNumber("Level", " $FF ", 0, 255), 255);
  EXPECT_THROW(ServerNumber("Level", "256", 0, 255), EMarloUnitParameterFormatError);
  EXPECT_THROW(ServerNumber("Level", "4294967296", INT32_MIN, INT32_MAX), EMarloUnitParameterFormatError);
  EXPECT_THROW(ServerNumber("Level", "12a", 0, 255), EMarloUnitParameterFormatError);
}

// A save's agent is not the load's: its flag takes back the text the load
// read while the model holds the value it held after the load, and writes
// what the model holds once that changed.
TEST(MarloAttribute, AFlagOfANewAgentTakesBackTheTextReadUntilTheModelChangesIt) {
  struct {
    const char* Read;
    bool Saved;
    const char* Written;
  } cases[] = {{"255", false, "255"}, {"255", true, "1"}, {"1", true, "1"}, {"1", false, "0"}, {"True", false, "True"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Read) + (c.Saved ? " saved on" : " saved off"));
    TParametersAsRead asRead;
    TBooleanMarloAttribute loaded(nullptr, "Flag");
    loaded.SetAsString(c.Read);
    const bool model = loaded.AsBoolean();
    asRead.Remember({&loaded}, [&] { loaded.SetAsBoolean(model); });
    TBooleanMarloAttribute saved(nullptr, "Flag");
    saved.SetAsBoolean(c.Saved);
    asRead.KeepUnedited({&saved});
    EXPECT_EQ(saved.GetAsString(), c.Written);
  }
}

// A list the user edited in part: each entry the model writes as after the
// load goes back in the unit's text, the edited ones as the model holds them.
TEST(MarloAttribute, AnEditedListKeepsTheEntriesTheModelStillWritesAsAfterTheLoad) {
  struct {
    const char* Read;
    const char* AfterLoad;
    const char* Saved;
    const char* Written;
  } cases[] = {
      // Slots the model has no place for keep the unit's value beside an edit.
      {"9 1 2 70", "255 1 2 255 ", "255 1 40 255 ", "9 1 40 70 "},
      // Hexadecimal entries stay as the unit wrote them.
      {"0x0A 0x14", "10 20 ", "10 21 ", "0x0A 21 "},
      // Entries past the unit's list are the model's.
      {"167 240", "167 255 255 ", "168 255 255 ", "168 240 255 "},
      // A list left alone goes back in the unit's own text.
      {"1 2", "1 2 ", "1 2 ", "1 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Read);
    TParametersAsRead asRead;
    TMarloAttribute list(nullptr, "List", std::string(), true);
    list.SetAsString(c.Read);
    asRead.Remember({&list}, [&] { list.SetAsString(c.AfterLoad); });
    list.SetAsString(c.Saved);
    asRead.KeepUnedited({&list});
    asRead.KeepUneditedEntries({&list});
    EXPECT_EQ(list.GetAsString(), c.Written);
  }
}
