/*
 * Keeps a list of 32-bit integers, each with an optional object pointer, and can hold it in
 * ascending order. Edits are bracketed by Changing and Changed, which stay silent inside an update
 * bracket, so a bulk operation announces itself once. Add places values by binary search when the
 * list is sorted, and the loaders go through Add, so a loaded list obeys the same order and
 * duplicate rules. Binary storage uses four bytes per value, text storage one line per value;
 * neither stores the objects.
 */
#include "QVA_TIntList.h"

#include <utility>

#include "QVA_SysUtils.h"
#include "QVA_TStream.h"

TIntList::~TIntList() {
  OnChange = nullptr;
  OnChanging = nullptr;
}

void TIntList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw EIntListError("Index out of range");
}

void TIntList::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

void TIntList::Changing() {
  if (FUpdateCount == 0 && OnChanging) OnChanging(this);
}

void TIntList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

void TIntList::BeginUpdate() {
  // Announced before the count rises, because Changing is silent once the count is above zero.
  // EndUpdate mirrors this by lowering the count first.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TIntList::EndUpdate() {
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TIntList::Assign(const TObject* Source) {
  if (auto* src = dynamic_cast<const TIntList*>(Source)) {
    // Assigning a list to itself must stop here, as Clear would empty the source before it is
    // copied.
    if (src == this) return;
    BeginUpdate();
    try {
      Clear();
      AddIntegers(*src);
    } catch (...) {
      // The bracket is closed on failure too; otherwise the count would stay raised and the list
      // would never notify again.
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  throw EConvertError("Cannot assign a " + (Source ? Source->ClassName() : std::string("nil")) + " to a " +
                      ClassName());
}

int32_t TIntList::Get(int Index) const {
  CheckIndex(Index);
  return FItems[size_t(Index)].Value;
}

TObject* TIntList::GetObject(int Index) const {
  CheckIndex(Index);
  return FItems[size_t(Index)].Object;
}

void TIntList::Put(int Index, int32_t Value) {
  if (FSorted) throw EIntListError("Insert not allowed in sorted list");
  CheckIndex(Index);
  Changing();
  FItems[size_t(Index)].Value = Value;
  Changed();
}

void TIntList::PutObject(int Index, TObject* Object) {
  CheckIndex(Index);
  Changing();
  FItems[size_t(Index)].Object = Object;
  Changed();
}

void TIntList::SetCapacity(int NewCapacity) {
  if (NewCapacity < GetCount()) NewCapacity = GetCount();
  FCapacity = NewCapacity;
  if (static_cast<size_t>(NewCapacity) > FItems.capacity()) FItems.reserve(static_cast<size_t>(NewCapacity));
}

void TIntList::Grow() {
  // Small lists grow by 4, middle ones by 16 and large ones by a quarter: from empty the capacity
  // runs 4, 8, 12, 28, 44, 60, 76, 95.
  const int delta = FCapacity > 64 ? FCapacity / 4 : (FCapacity > 8 ? 16 : 4);
  SetCapacity(FCapacity + delta);
}

void TIntList::InsertItem(int Index, int32_t Value, TObject* Object) {
  Changing();
  if (GetCount() == FCapacity) Grow();
  FItems.insert(FItems.begin() + Index, TIntItem{Value, Object});
  Changed();
}

int TIntList::Add(int32_t Value) {
  int index = GetCount();
  // Find replaces index with the sorted position, whether or not the value is present. An unsorted
  // list skips the search and appends, without looking at Duplicates.
  if (FSorted && Find(Value, index)) {
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) throw EIntListError("Duplicate integer");
  }
  InsertItem(index, Value, nullptr);
  return index;
}

int TIntList::AddObject(int32_t Value, TObject* Object) {
  const int index = Add(Value);
  // When Add ignores a duplicate it returns the existing entry's index, so that entry's object is
  // replaced here.
  PutObject(index, Object);
  return index;
}

void TIntList::AddIntegers(const TIntList& Source) {
  BeginUpdate();
  try {
    for (int i = 0; i < Source.GetCount(); ++i) AddObject(Source.Get(i), Source.GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TIntList::Clear() {
  if (GetCount() == 0) return;
  Changing();
  // Swapping with an empty vector gives the memory back, which clear() would not do; the capacity
  // count restarts to match.
  std::vector<TIntItem>().swap(FItems);
  FCapacity = 0;
  Changed();
}

void TIntList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TIntList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
  Changed();
}

// Binary search that needs ascending order. On a miss, Index is where the value belongs: 25 in 10,
// 20, 30 gives 2.
bool TIntList::Find(int32_t Value, int& Index) const {
  bool found = false;
  int l = 0;
  int h = GetCount() - 1;
  while (l <= h) {
    const int i = (l + h) / 2;
    const int32_t v = FItems[size_t(i)].Value;
    if (v < Value) {
      l = i + 1;
    } else {
      h = i - 1;
      if (v == Value) {
        found = true;
        // Without accepted duplicates a hit ends the search, since l now exceeds h. With dupAccept
        // it goes on leftwards to the first equal entry: 5 in 5, 5, 5 gives 0.
        if (Duplicates != dupAccept) l = i;
      }
    }
  }
  Index = l;
  return found;
}

void TIntList::Insert(int Index, int32_t Value) { InsertObject(Index, Value, nullptr); }

void TIntList::InsertObject(int Index, int32_t Value, TObject* Object) {
  if (FSorted) throw EIntListError("Insert not allowed in sorted list");
  // An index equal to the count is allowed and appends.
  if (Index < 0 || Index > GetCount()) throw EIntListError("Index out of range");
  InsertItem(Index, Value, Object);
}

int TIntList::IndexOf(int32_t Value) const {
  if (FSorted) {
    int i;
    return Find(Value, i) ? i : -1;
  }
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[size_t(i)].Value == Value) return i;
  return -1;
}

void TIntList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  // The bracket merges the removal and the insertion into one notification. NewIndex is the final
  // position: moving 0 to 2 in A, B, C gives B, C, A.
  BeginUpdate();
  const TIntItem item = FItems[size_t(CurIndex)];
  Delete(CurIndex);
  InsertItem(NewIndex, item.Value, item.Object);
  EndUpdate();
}

// Sorts the inclusive range L to R around its middle value, recursing into the left part and
// looping on the right. Needs at least one entry in the range. For 3, 1, 2 the pivot 1 gives 1, 3,
// 2; the loop then sorts the last two.
void TIntList::QuickSort(int L, int R) {
  do {
    int i = L;
    int j = R;
    const int32_t p = FItems[size_t((L + R) / 2)].Value;
    do {
      while (FItems[size_t(i)].Value < p) ++i;
      while (FItems[size_t(j)].Value > p) --j;
      if (i <= j) {
        std::swap(FItems[size_t(i)], FItems[size_t(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (L < j) QuickSort(L, j);
    L = i;
  } while (L < R);
}

void TIntList::Sort() {
  if (FSorted || GetCount() < 2) return;
  Changing();
  QuickSort(0, GetCount() - 1);
  Changed();
}

void TIntList::SetSorted(bool Value) {
  if (Value == FSorted) return;
  // Sort does nothing once FSorted is set, so it must run before the flag changes.
  if (Value) Sort();
  FSorted = Value;
}

// ---------------------------------------------------------------------------
// Storage

void TIntList::LoadFromStream(TStream& Stream) {
  BeginUpdate();
  try {
    Clear();
    uint8_t b[4];
    // Bytes are combined lowest first, whatever the machine's byte order. A remainder of fewer
    // than four bytes ends the load and is dropped.
    while (Stream.Read(b, 4) == 4)
      Add(static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TIntList::SaveToStream(TStream& Stream) const {
  std::vector<uint8_t> buf;
  buf.reserve(FItems.size() * 4);
  for (const auto& item : FItems) {
    const auto v = static_cast<uint32_t>(item.Value);
    // Lowest byte first, matching the loader: 258 is written as 2, 1, 0, 0.
    for (int s = 0; s < 32; s += 8) buf.push_back(uint8_t(v >> s));
  }
  Stream.WriteBuffer(buf.data(), static_cast<int64_t>(buf.size()));
}

void TIntList::LoadFromFile(const std::string& FileName) {
  TFileStream f(FileName, fmOpenRead);
  LoadFromStream(f);
}

void TIntList::SaveToFile(const std::string& FileName) const {
  TFileStream f(FileName, fmCreate);
  SaveToStream(f);
}

void TIntList::LoadFromTextStream(TStream& Stream) {
  // Loading starts at the stream's current position, not its beginning. The text is read before
  // the list is cleared, so a read that raises leaves the old values in place.
  const int64_t size = Stream.GetSize() - Stream.GetPosition();
  std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
  Stream.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
  BeginUpdate();
  try {
    Clear();
    size_t p = 0;
    while (p < text.size()) {
      const size_t start = p;
      while (p < text.size() && text[p] != '\r' && text[p] != '\n') ++p;
      Add(StrToInt(std::string_view(text).substr(start, p - start)));
      // CR, LF and CR LF each count as one line break. A break at the very end adds no further
      // entry, because the loop stops with the text.
      if (p < text.size() && text[p] == '\r') ++p;
      if (p < text.size() && text[p] == '\n') ++p;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TIntList::SaveToTextStream(TStream& Stream) const {
  std::string text;
  for (const auto& item : FItems) text += IntToStr(item.Value) + "\r\n";
  Stream.WriteString(text);
}

void TIntList::LoadFromTextFile(const std::string& FileName) {
  TFileStream f(FileName, fmOpenRead);
  LoadFromTextStream(f);
}

void TIntList::SaveToTextFile(const std::string& FileName) const {
  TFileStream f(FileName, fmCreate);
  SaveToTextStream(f);
}
