/*
 * Keeps strings with an object pointer each in one vector and offers them as a plain list, a
 * sorted list, name=value pairs or delimited text. Additions go through AddObject, which asks Find
 * for the place when the list is sorted; Find is only right while the items stand in the order
 * CompareStrings gives. Changes to the strings end in Changed, which stays silent inside
 * BeginUpdate and EndUpdate, so the bulk loaders notify once. The object pointers are stored and
 * handed back but never freed here.
 */
#include "QVA_TStringList.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "QVA_Exception.h"
#include "QVA_SysUtils.h"

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// Sorting, searching and name lookup all compare through here, so they agree on which strings are
// equal.
int TStringList::CompareStrings(const std::string& A, const std::string& B) const {
  return FCaseSensitive ? CompareStr(A, B) : CompareText(A, B);
}

void TStringList::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

// Brackets nest and only the outermost one notifies, even if nothing was changed inside it.
void TStringList::EndUpdate() {
  if (--FUpdateCount == 0) Changed();
}

// The reference points into the list's own storage, so it must not be kept across a change to the
// list.
const std::string& TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].S;
}

void TStringList::Put(int Index, const std::string& S) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  FItems[static_cast<size_t>(Index)].S = S;
  Changed();
}

TObject* TStringList::Objects(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].O;
}

// Allowed on a sorted list too, since objects play no part in the order; OnChange is not raised.
void TStringList::PutObject(int Index, TObject* O) {
  CheckIndex(Index);
  FItems[static_cast<size_t>(Index)].O = O;
}

int TStringList::Add(std::string S) { return AddObject(std::move(S), nullptr); }

// Unsorted, the item is appended and Duplicates is not consulted. Sorted, Find sets Index to the
// place that keeps the order: adding "b" to "a", "c" gives 1. When a duplicate is ignored, the
// existing index is returned and O is not stored.
int TStringList::AddObject(std::string S, TObject* O) {
  int Index = Count();
  if (FSorted) {
    if (Find(S, Index)) {
      if (Duplicates == dupIgnore) return Index;
      if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
  }
  FItems.insert(FItems.begin() + Index, Item{std::move(S), O});
  Changed();
  return Index;
}

void TStringList::AddStrings(const TStringList& Other) {
  BeginUpdate();
  for (const auto& it : Other.FItems) AddObject(it.S, it.O);
  EndUpdate();
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* O) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  // Index may equal Count here, which appends; CheckIndex would refuse that.
  if (Index < 0 || Index > Count())
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  FItems.insert(FItems.begin() + Index, Item{S, O});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void TStringList::Exchange(int A, int B) {
  CheckIndex(A);
  CheckIndex(B);
  std::swap(FItems[static_cast<size_t>(A)], FItems[static_cast<size_t>(B)]);
  Changed();
}

void TStringList::Move(int From, int To) {
  if (From == To) return;
  CheckIndex(From);
  CheckIndex(To);
  // The item is copied out before the erase, and To counts positions after the removal: moving 0
  // to 2 in a, b, c, d gives b, c, a, d.
  Item it = FItems[static_cast<size_t>(From)];
  FItems.erase(FItems.begin() + From);
  FItems.insert(FItems.begin() + To, it);
  Changed();
}

int TStringList::IndexOf(const std::string& S) const {
  if (FSorted) {
    int i;
    return Find(S, i) ? i : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(FItems[static_cast<size_t>(i)].S, S) == 0) return i;
  return -1;
}

int TStringList::IndexOfObject(const TObject* O) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].O == O) return i;
  return -1;
}

bool TStringList::Find(const std::string& S, int& Index) const {
  int L = 0, H = Count() - 1;
  bool found = false;
  while (L <= H) {
    const int I = (L + H) / 2;
    const int C = CompareStrings(FItems[static_cast<size_t>(I)].S, S);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) {
        found = true;
        if (Duplicates != dupAccept) L = I;
      }
    }
  }
  Index = L;
  return found;
}

std::string TStringList::Names(int Index) const {
  const std::string& s = Get(Index);
  const auto p = s.find(NameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

// Splits at the first separator, so "a=b=c" has the name "a" and the value "b=c". A line without a
// separator gives an empty string.
std::string TStringList::ValueFromIndex(int Index) const {
  const std::string& s = Get(Index);
  const auto p = s.find(NameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// Scans from the start even when the list is sorted, because only the part before the separator is
// compared. The first match wins and lines without a separator are passed over.
int TStringList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = FItems[static_cast<size_t>(i)].S;
    const auto p = s.find(NameValueSeparator);
    if (p != std::string::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

std::string TStringList::Values(const std::string& Name) const {
  const int i = IndexOfName(Name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(const std::string& Name, const std::string& Value) {
  const int i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  const std::string line = Name + NameValueSeparator + Value;
  if (i < 0) {
    Add(line);
  } else if (FSorted) {
    // Put refuses a sorted list, and the new value may belong in another place, so the line is
    // removed and added again.
    Delete(i);
    Add(line);
  } else {
    Put(i, line);
  }
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorting comes before the flag is set, so an OnChange handler called by Sort still sees
  // GetSorted as false. Equal strings already in the list stay, whatever Duplicates says.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // The other comparison can order the same strings differently, and Find would miss items if the
  // old order stayed.
  if (FSorted) Sort();
}

void TStringList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.S, b.S) < 0; });
  Changed();
}

// A positive result from Compare swaps the two neighbours; equal items keep their order. A sorted
// list is left as it is, since another order would break Find.
void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& Compare) {
  if (FSorted || Count() < 2) return;
  // Insertion sort through the caller's index comparison, so the comparison
  // sees the list as it stands.
  for (int i = 1; i < Count(); ++i)
    for (int j = i; j > 0 && Compare(*this, j - 1, j) > 0; --j)
      std::swap(FItems[static_cast<size_t>(j - 1)], FItems[static_cast<size_t>(j)]);
  Changed();
}

std::string TStringList::Text() const {
  std::string r;
  for (const auto& it : FItems) {
    r += it.S;
    r += LineBreak;
  }
  return r;
}

void TStringList::SetText(const std::string& Value) {
  BeginUpdate();
  FItems.clear();
  size_t i = 0;
  // Each pass takes one line and then its ending, CR LF counting as one. "a", CR LF, LF, "b" gives
  // "a", "" and "b"; an ending after the last line adds no empty line. On a sorted list Add places
  // the lines by order instead.
  while (i < Value.size()) {
    size_t j = i;
    while (j < Value.size() && Value[j] != '\r' && Value[j] != '\n') ++j;
    Add(Value.substr(i, j - i));
    if (j < Value.size() && Value[j] == '\r') ++j;
    if (j < Value.size() && Value[j] == '\n') ++j;
    i = j;
  }
  EndUpdate();
}

std::string TStringList::DelimitedText() const {
  std::string r;
  for (size_t i = 0; i < FItems.size(); ++i) {
    const std::string& s = FItems[i].S;
    bool quote = s.empty() && FItems.size() > 1;
    // The cast keeps bytes above 127 from being negative where char is signed, which would make
    // them count as blanks.
    for (char c : s)
      if (static_cast<unsigned char>(c) <= ' ' || c == QuoteChar || c == Delimiter) quote = true;
    if (i) r += Delimiter;
    if (quote) {
      r += QuoteChar;
      for (char c : s) {
        // A quote inside a quoted item is doubled, which is how SetDelimitedText tells it from the
        // closing one.
        if (c == QuoteChar) r += QuoteChar;
        r += c;
      }
      r += QuoteChar;
    } else {
      r += s;
    }
  }
  return r;
}

void TStringList::SetDelimitedText(const std::string& Value) {
  BeginUpdate();
  FItems.clear();
  size_t i = 0;
  const size_t n = Value.size();
  auto skipBlanks = [&] {
    while (i < n && static_cast<unsigned char>(Value[i]) <= ' ' && Value[i] != Delimiter) ++i;
  };
  skipBlanks();
  while (i < n) {
    std::string item;
    if (Value[i] == QuoteChar) {
      ++i;
      // Ends at the first quote that is not doubled; without one, the item takes the rest of the
      // text.
      while (i < n) {
        if (Value[i] == QuoteChar) {
          if (i + 1 < n && Value[i + 1] == QuoteChar) {
            item += QuoteChar;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += Value[i++];
      }
    } else {
      // An unquoted item ends at the delimiter or a blank, as the platform's list does.
      while (i < n && Value[i] != Delimiter && static_cast<unsigned char>(Value[i]) > ' ') item += Value[i++];
    }
    Add(item);
    // The delimiter is optional after an item: blanks alone also separate, so "a b,c" gives three
    // items.
    skipBlanks();
    if (i < n && Value[i] == Delimiter) {
      ++i;
      skipBlanks();
      // A delimiter at the very end stands for one more, empty item: "a," gives "a" and "".
      if (i >= n) Add("");
    }
  }
  EndUpdate();
}

std::string TStringList::CommaText() const {
  // Works on a copy so that the list's own Delimiter and QuoteChar stay untouched in this const
  // method.
  TStringList t(*this);
  t.Delimiter = ',';
  t.QuoteChar = '"';
  return t.DelimitedText();
}

void TStringList::SetCommaText(const std::string& Value) {
  const char d = Delimiter, q = QuoteChar;
  Delimiter = ',';
  QuoteChar = '"';
  SetDelimitedText(Value);
  Delimiter = d;
  QuoteChar = q;
}

void TStringList::LoadFromFile(const std::string& FileName) {
  // Binary mode hands the line endings to SetText unchanged, and a failed open raises before the
  // list is touched.
  std::ifstream f(FileName, std::ios::binary);
  if (!f) throw EFileNotFound("Cannot open file \"" + FileName + "\"");
  std::stringstream ss;
  ss << f.rdbuf();
  SetText(ss.str());
}

void TStringList::SaveToFile(const std::string& FileName) const {
  std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
  if (!f) throw EInOutError("Cannot create file \"" + FileName + "\"");
  f << Text();
  if (!f) throw EInOutError("Cannot write file \"" + FileName + "\"");
}

const std::vector<std::string> TStringList::Lines() const {
  std::vector<std::string> r;
  r.reserve(FItems.size());
  for (const auto& it : FItems) r.push_back(it.S);
  return r;
}
