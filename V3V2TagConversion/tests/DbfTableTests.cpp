/*
 * Writes small tables with TDbfTable, then reads them back or damages their bytes first. The
 * fixture's Written gives the bytes of one good table of two records, which the damage cases alter
 * at known header offsets. Refusals are checked by their message as well as their type, so that
 * each damage is caught for its own reason.
 */
#include <gtest/gtest.h>

#include "QVA_DbfTable.h"
#include "V2TestSupport.h"

using namespace v2test;

namespace {

// The widths add up to 2324; with the deletion mark in front, a record takes 2325 bytes, the
// number the size checks below rest on.
const std::vector<TDbfField> UnitTableFields = {
    {"PROJECT", 8},   {"NETDESC", 20},  {"UNITADD", 2},   {"UNITTYPE", 8},  {"BLOCK1", 254},
    {"BLOCK2", 254},  {"BLOCK3", 254},  {"BLOCK4", 254},  {"MISC1", 254},   {"MISC2", 254},
    {"MISC3", 254},   {"MISC4", 254},   {"COMMENT", 254}};

class UnitTable : public ::testing::Test {
protected:
  fs::path File() const { return Install.Projects / "HOME.DBF"; }
  // Holds the awkward values on purpose: a BLOCK1 longer than its field, a letter beyond ASCII,
  // and unit addresses that are not in sorted order.
  std::string Written() {
    TDbfTable t = TDbfTable::Create(File().string(), UnitTableFields);
    t.Append({{"PROJECT", "HOME"}, {"NETDESC", "17479"}, {"UNITADD", "0A"}, {"UNITTYPE", "DETLL"},
              {"BLOCK1", std::string(300, 'A')}, {"COMMENT", "Caf\xC3\xA9"}});
    t.Append({{"PROJECT", "HOME"}, {"NETDESC", "9489"}, {"UNITADD", "02"}, {"UNITTYPE", "PAD4"}});
    t.AddIndex({"SORT_TAG", "UNITADD"});
    t.Post();
    return ReadBytes(File());
  }
  V2Installation Install;
};

}  // namespace

TEST_F(UnitTable, RecordsReadBackFieldByField) {
  const std::string bytes = Written();
  // Header, 13 field descriptors of 32 bytes, the terminator, two records and the end mark: 32 +
  // 416 + 1 + 4650 + 1 = 5100.
  EXPECT_EQ(bytes.size(), 32u + 13 * 32 + 1 + 2 * 2325 + 1);
  // The two UTF-8 bytes of the accented letter are stored as one byte, and reading turns them
  // back.
  EXPECT_NE(bytes.find("Caf\xE9"), std::string::npos);
  const TDbfTable t = TDbfTable::Open(File().string());
  ASSERT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.Fields().size(), 13u);
  EXPECT_EQ(t.Value(0, "netdesc"), "17479");
  EXPECT_EQ(t.Value(0, "UNITADD"), "0A");
  // The 300 letters were cut to the field's 254.
  EXPECT_EQ(t.Value(0, "BLOCK1"), std::string(254, 'A'));
  EXPECT_EQ(t.Value(0, "BLOCK2"), "");
  EXPECT_EQ(t.Value(0, "COMMENT"), "Caf\xC3\xA9");
  EXPECT_EQ(t.Value(1, "UNITTYPE"), "PAD4");
  // The index lists record numbers in key order: "02" of record 2 sorts before "0A" of record 1.
  EXPECT_EQ(FileLines(File().string() + ".tags")[0], "SORT_TAG=UNITADD:2 1");
}

TEST_F(UnitTable, ADamagedTableIsRefusedWhole) {
  const std::string good = Written();
  const auto withByte = [&](size_t At, char Value) {
    std::string b = good;
    b[At] = Value;
    return b;
  };
  // The record count is four bytes from offset 4, lowest byte first.
  const auto withCount = [&](uint32_t Count) {
    std::string b = good;
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>((Count >> (8 * i)) & 0xFF);
    return b;
  };
  struct TCase {
    std::string Bytes, Error;
  };
  // Offsets 8 and 10 are the low bytes of the header size and the record size. The wrapping count
  // gives 1847298 * 2325 = 4294967850, which is 554 past 2^32. The last case puts the terminator
  // where the 13th descriptor starts, so 12 fields are found under a header sized for 13.
  const std::vector<TCase> cases = {
      {good.substr(0, 20), "shorter than a table header"},
      {withByte(4, 9), "9 records do not fit"},
      // Records whose size, counted in 32 bits, would wrap round to a few
      // hundred bytes.
      {withCount(1847298), "1847298 records do not fit"},
      {good.substr(0, good.size() - 400), "2 records do not fit"},
      {withByte(8, char(0xFF)), "header size does not fit"},
      {withByte(10, 1), "record size does not match"},
      {withByte(32 + 32 * 12, 0x0D), "field count does not fit"},
  };
  for (const auto& c : cases) {
    WriteBytes(File(), c.Bytes);
    try {
      TDbfTable::Open(File().string());
      ADD_FAILURE() << c.Error;
    } catch (const EDbfTableError& e) {
      EXPECT_NE(e.Message.find(c.Error), std::string::npos) << e.Message;
      EXPECT_NE(e.Message.find(File().string()), std::string::npos) << e.Message;
    }
  }
  // A table can be sound in itself and still lack a column the caller needs; RequireFields covers
  // that.
  TDbfTable partial = TDbfTable::Create(File().string(), {{"NETDESC", 20}, {"UNITADD", 2}});
  partial.Post();
  EXPECT_THROW(TDbfTable::Open(File().string()).RequireFields({"NETDESC", "UNITADD", "UNITTYPE"}), EDbfTableError);
}

// Fields of no width, or none at all, hold nothing a unit table needs, yet
// each would cost a text per record: such a table is refused before a
// record is read.
TEST_F(UnitTable, ATableOfFieldsWithoutWidthIsRefused) {
  struct TCase {
    std::vector<TDbfField> Fields;
    std::string Error;
  };
  // Only UNITADD takes room, so a record is 3 bytes long yet would be read as 201 texts, or
  // 201,000 for the 1000 records below.
  std::vector<TDbfField> hollow(200, TDbfField{"HOLLOW", 0});
  hollow.push_back({"UNITADD", 2});
  const std::vector<TCase> cases = {{hollow, "the field HOLLOW has no width"}, {{}, "the table has no fields"}};
  for (const auto& c : cases) {
    TDbfTable table = TDbfTable::Create(File().string(), c.Fields);
    for (int r = 0; r < 1000; ++r) table.Append({});
    table.Post();
    try {
      TDbfTable::Open(File().string());
      ADD_FAILURE() << c.Error;
    } catch (const EDbfTableError& e) {
      EXPECT_EQ(e.Message, "The table " + File().string() + " is damaged: " + c.Error);
    }
  }
}
