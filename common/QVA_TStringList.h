// An ordered list of text lines with optional objects, name=value access,
// sorting and duplicate control: the program's string list.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TObject;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
  TStringList() = default;
  TStringList(const TStringList&) = default;
  TStringList& operator=(const TStringList&) = default;
  virtual ~TStringList() = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& operator[](int Index) const { return Get(Index); }
  const std::string& Get(int Index) const;
  const std::string& Strings(int Index) const { return Get(Index); }
  void Put(int Index, const std::string& S);
  TObject* Objects(int Index) const;
  void PutObject(int Index, TObject* O);

  // Add keeps sort order and applies Duplicates when Sorted. A string moved
  // in keeps its storage: a line handed on once costs no copy.
  int Add(std::string S);
  int AddObject(std::string S, TObject* O);
  void AddStrings(const TStringList& Other);
  void Insert(int Index, const std::string& S);
  void InsertObject(int Index, const std::string& S, TObject* O);
  void Delete(int Index);
  void Clear();
  void Exchange(int A, int B);
  void Move(int From, int To);
  void Assign(const TStringList& Other) { *this = Other; }

  int IndexOf(const std::string& S) const;
  int IndexOfObject(const TObject* O) const;
  // Binary search of a sorted list; Index is where S is or would go.
  bool Find(const std::string& S, int& Index) const;

  // name=value lines
  std::string Names(int Index) const;
  std::string ValueFromIndex(int Index) const;
  int IndexOfName(const std::string& Name) const;
  std::string Values(const std::string& Name) const;
  // Setting an empty value deletes the line, as the platform's list does.
  void SetValue(const std::string& Name, const std::string& Value);

  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates = dupAccept;
  bool GetCaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  void Sort();
  void CustomSort(const std::function<int(const TStringList&, int, int)>& Compare);

  // Lines joined with LineBreak after every line; setting splits on CR LF, LF or CR.
  std::string Text() const;
  void SetText(const std::string& Value);
  std::string LineBreak = "\r\n";

  // Comma/delimited forms: items holding blanks, quotes or the delimiter are quoted.
  std::string CommaText() const;
  void SetCommaText(const std::string& Value);
  std::string DelimitedText() const;
  void SetDelimitedText(const std::string& Value);
  char Delimiter = ',';
  char QuoteChar = '"';
  char NameValueSeparator = '=';

  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;

  std::function<void(TStringList*)> OnChange;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  const std::vector<std::string> Lines() const;

private:
  struct Item {
    std::string S;
    TObject* O = nullptr;
  };
  int CompareStrings(const std::string& A, const std::string& B) const;
  void CheckIndex(int Index) const;
  void Changed();
  void QuickSortItems();

  std::vector<Item> FItems;
  bool FSorted = false;
  bool FCaseSensitive = false;
  int FUpdateCount = 0;
};
