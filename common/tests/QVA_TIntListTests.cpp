/*
 * Checks an integer list through its public calls: sorted insertion and duplicate handling,
 * positional edits and their range errors, change events, binary and text storage, and capacity
 * growth. The tests fill a list, act on it and compare a plain vector copy with the expected
 * order. A memory stream that has just been written is repositioned before loading, since loading
 * starts at the current position. File names carry the process id, so concurrent runs do not
 * collide.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "QVA_TIntList.h"
#include "QVA_TStream.h"

namespace {
std::vector<int32_t> Values(const TIntList& L) {
  std::vector<int32_t> r;
  for (int i = 0; i < L.GetCount(); ++i) r.push_back(L.Get(i));
  return r;
}

std::string TempName(const char* Stem) {
  return std::string("/tmp/") + Stem + "_" + std::to_string(getpid());
}
}  // namespace

TEST(IntListSorted, DuplicateRules) {
  TIntList ignore;
  ignore.SetSorted(true);
  EXPECT_EQ(ignore.Add(5), 0);
  EXPECT_EQ(ignore.Add(1), 0);
  // With Duplicates left at its default, a repeated value is no error: Add returns the index of
  // the equal value, here 1 in {1, 5}, and the count stays 2.
  EXPECT_EQ(ignore.Add(5), 1);
  EXPECT_EQ(ignore.Add(5), 1);
  EXPECT_EQ(Values(ignore), (std::vector<int32_t>{1, 5}));

  TIntList error;
  error.SetSorted(true);
  error.Duplicates = dupError;
  error.Add(7);
  try {
    error.Add(7);
    FAIL();
  } catch (const EIntListError& e) {
    EXPECT_EQ(e.Message, "Duplicate integer");
  }
  EXPECT_EQ(error.GetCount(), 1);

  TIntList accept;
  accept.SetSorted(true);
  accept.Duplicates = dupAccept;
  TObject a, b;
  accept.AddObject(3, &a);
  accept.Add(1);
  EXPECT_EQ(accept.AddObject(3, &b), 1);  // in front of the equal value
  EXPECT_EQ(accept.GetObject(1), &b);
  EXPECT_EQ(accept.GetObject(2), &a);
  int at = -1;
  EXPECT_TRUE(accept.Find(3, at));
  EXPECT_EQ(at, 1);
  // A miss still sets the index to where the value would go: 2 belongs between 1 and 3, hence 1.
  EXPECT_FALSE(accept.Find(2, at));
  EXPECT_EQ(at, 1);
  EXPECT_EQ(accept.IndexOf(3), 1);
}

TEST(IntListSorted, SetSortedSortsAndRefusesPositionalChanges) {
  TIntList l;
  for (int v : {3, 1, 2}) l.Add(v);
  l.SetSorted(true);
  EXPECT_EQ(Values(l), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(l.Add(0), 0);
  EXPECT_EQ(Values(l), (std::vector<int32_t>{0, 1, 2, 3}));
  // The unary plus turns each captureless lambda into a function pointer, giving the braced list
  // the single element type it needs.
  for (auto op : {+[](TIntList& x) { x.Insert(0, 9); }, +[](TIntList& x) { x.Put(0, 9); }}) {
    try {
      op(l);
      FAIL();
    } catch (const EIntListError& e) {
      EXPECT_EQ(e.Message, "Insert not allowed in sorted list");
    }
  }
  // Many values, with repeats: quicksort must give ascending order.
  TIntList big;
  // 7919 leaves 41 modulo the prime 101, so the values cover -50 to 50 in scattered order and each
  // appears four or five times.
  for (int i = 0; i < 500; ++i) big.Add((i * 7919) % 101 - 50);
  big.Sort();
  const auto v = Values(big);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  EXPECT_EQ(v.size(), 500u);
}

TEST(IntListUnsorted, IndexingAndRangeErrors) {
  TIntList l;
  for (int v : {4, 8, 4}) l.Add(v);
  EXPECT_EQ(l.IndexOf(4), 0);
  EXPECT_EQ(l.IndexOf(99), -1);
  // Inserting at the count appends, giving {4, 8, 4, 1}; the exchange makes {1, 8, 4, 4}; moving
  // the first value to index 2 gives {8, 4, 1, 4}.
  l.Insert(3, 1);
  l.Exchange(0, 3);
  l.Move(0, 2);
  EXPECT_EQ(Values(l), (std::vector<int32_t>{8, 4, 1, 4}));
  for (auto op : {+[](TIntList& x) { x.Delete(-1); }, +[](TIntList& x) { x.Get(4); },
                  +[](TIntList& x) { x.Exchange(0, 9); }, +[](TIntList& x) { x.Insert(6, 1); }}) {
    try {
      op(l);
      FAIL();
    } catch (const EIntListError& e) {
      EXPECT_EQ(e.Message, "Index out of range");
    }
  }
}

TEST(IntListNotify, EveryChangeIsBracketedAndUpdateBracketsNotifyOnce) {
  TIntList l;
  std::string log;
  l.OnChanging = [&](TObject* s) {
    EXPECT_EQ(s, &l);
    log += "<";
  };
  l.OnChange = [&](TObject*) { log += ">"; };
  l.Add(1);
  l.Add(2);
  l.Delete(0);
  EXPECT_EQ(log, "<><><>");
  log.clear();
  l.BeginUpdate();
  l.BeginUpdate();
  l.Add(5);
  l.Exchange(0, 1);
  // The inner EndUpdate stays silent; only the outermost pair fires the events, so two changes log
  // one "<>".
  l.EndUpdate();
  l.EndUpdate();
  EXPECT_EQ(log, "<>");
  log.clear();
  TIntList other;
  other.Add(9);
  l.Assign(&other);
  EXPECT_EQ(log, "<>");
  EXPECT_EQ(Values(l), (std::vector<int32_t>{9}));
  TObject notAList;
  EXPECT_THROW(l.Assign(&notAList), EConvertError);
}

TEST(IntListStorage, BinaryFormIsFourLittleEndianBytesPerValue) {
  TIntList l;
  for (int v : {1, -2, 0x01020304}) l.Add(v);
  TMemoryStream m;
  l.SaveToStream(m);
  // The explicit length 12 keeps the zero bytes, at which a plain literal would end; -2 is
  // 0xFFFFFFFE, stored low byte first.
  EXPECT_EQ(m.DataString(), std::string("\x01\0\0\0\xFE\xFF\xFF\xFF\x04\x03\x02\x01", 12));

  TMemoryStream ten;
  // Two whole values and two leftover bytes, which loading drops.
  ten.WriteString(std::string("\x05\0\0\0\x06\0\0\0\x07\x08", 10));
  ten.SetPosition(0);
  TIntList loaded;
  loaded.Add(42);  // loading empties the list first
  int changes = 0;
  loaded.OnChange = [&](TObject*) { ++changes; };
  loaded.LoadFromStream(ten);
  EXPECT_EQ(Values(loaded), (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(changes, 1);

  TIntList sorted;
  sorted.SetSorted(true);
  m.SetPosition(0);
  sorted.LoadFromStream(m);
  EXPECT_EQ(Values(sorted), (std::vector<int32_t>{-2, 1, 0x01020304}));

  const std::string file = TempName("intlist_bin");
  l.SaveToFile(file);
  TIntList back;
  back.LoadFromFile(file);
  EXPECT_EQ(Values(back), Values(l));
  unlink(file.c_str());
  EXPECT_THROW(back.LoadFromFile(file), EFOpenError);
}

TEST(IntListStorage, TextFormIsOneDecimalPerCrLfLine) {
  TIntList l;
  for (int v : {10, -3, 7}) l.Add(v);
  TMemoryStream m;
  l.SaveToTextStream(m);
  EXPECT_EQ(m.DataString(), "10\r\n-3\r\n7\r\n");

  // CRLF, LF and CR alone each end a line, and the last line needs no ending.
  struct Case {
    std::string Text;
    std::vector<int32_t> Values;
  } cases[] = {
      {"1\r\n2\n3\r4", {1, 2, 3, 4}},
      {"", {}},
      {"5", {5}},
  };
  for (auto& c : cases) {
    TMemoryStream s;
    s.WriteString("HEAD" + c.Text);
    s.SetPosition(4);  // from the current position on
    TIntList r;
    r.Add(99);
    r.LoadFromTextStream(s);
    EXPECT_EQ(Values(r), c.Values) << c.Text;
  }
  for (const char* bad : {"1\r\n\r\n2", "1\r\nx\r\n"}) {
    TMemoryStream s;
    s.WriteString(bad);
    s.SetPosition(0);
    TIntList r;
    EXPECT_THROW(r.LoadFromTextStream(s), EConvertError) << bad;
  }

  const std::string file = TempName("intlist_txt");
  l.SaveToTextFile(file);
  TIntList back;
  back.LoadFromTextFile(file);
  EXPECT_EQ(Values(back), Values(l));
  unlink(file.c_str());
}

TEST(IntListCapacity, GrowsByFourThenSixteenThenAQuarter) {
  TIntList l;
  std::vector<int> caps;
  for (int i = 0; i < 100; ++i) {
    l.Add(i);
    if (caps.empty() || caps.back() != l.GetCapacity()) caps.push_back(l.GetCapacity());
  }
  // Steps of 4 up to 12, of 16 up to 76, then a quarter rounded down: 76 + 19 = 95, 95 + 23 = 118.
  EXPECT_EQ(caps, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
  l.Clear();
  EXPECT_EQ(l.GetCapacity(), 0);
}
