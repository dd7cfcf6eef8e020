// A list of 32-bit integers, each with an object reference (not owned), that
// behaves like the string list: optionally sorted with a duplicate rule,
// change notification with update brackets, binary and text storage.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QVA_Class.h"
#include "QVA_Exception.h"
#include "QVA_TStringList.h"  // TDuplicates

class TStream;

QVA_DECLARE_EXCEPTION(EIntListError, EListError);

class TIntList : public TObject {
  QVA_CLASS(TIntList, TObject)
public:
  TIntList() = default;
  ~TIntList() override;
  TIntList(const TIntList&) = delete;
  TIntList& operator=(const TIntList&) = delete;

  // From another TIntList; anything else raises EConvertError.
  virtual void Assign(const TObject* Source);

  virtual int32_t Get(int Index) const;
  virtual TObject* GetObject(int Index) const;
  virtual void Put(int Index, int32_t Value);
  virtual void PutObject(int Index, TObject* Object);
  virtual int GetCount() const { return static_cast<int>(FItems.size()); }
  virtual int GetCapacity() const { return FCapacity; }
  virtual void SetCapacity(int NewCapacity);
  int32_t operator[](int Index) const { return Get(Index); }

  // Sorted: the place Find gives; ignore returns the existing index, error
  // raises "Duplicate integer", accept inserts before the equal values.
  virtual int Add(int32_t Value);
  virtual int AddObject(int32_t Value, TObject* Object);
  virtual void AddIntegers(const TIntList& Source);
  virtual void Clear();
  virtual void Delete(int Index);
  virtual void Exchange(int Index1, int Index2);
  // Binary search of a sorted list; Index is where Value is or would go
  // (the first of equal values when duplicates are accepted).
  virtual bool Find(int32_t Value, int& Index) const;
  virtual void Insert(int Index, int32_t Value);
  virtual void InsertObject(int Index, int32_t Value, TObject* Object);
  virtual int IndexOf(int32_t Value) const;
  virtual void Move(int CurIndex, int NewIndex);
  virtual void Sort();

  // Binary form: 4 bytes little-endian per value, nothing else.
  virtual void LoadFromFile(const std::string& FileName);
  virtual void LoadFromStream(TStream& Stream);
  virtual void SaveToFile(const std::string& FileName) const;
  virtual void SaveToStream(TStream& Stream) const;
  // Text form: one decimal value per line, each ended by CR LF.
  virtual void LoadFromTextFile(const std::string& FileName);
  virtual void LoadFromTextStream(TStream& Stream);
  virtual void SaveToTextFile(const std::string& FileName) const;
  virtual void SaveToTextStream(TStream& Stream) const;

  void BeginUpdate();
  void EndUpdate();
  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);

  TDuplicates Duplicates = dupIgnore;
  std::function<void(TObject* Sender)> OnChange;
  std::function<void(TObject* Sender)> OnChanging;

protected:
  virtual void Changed();
  virtual void Changing();
  virtual void SetUpdateState(bool Updating);

private:
  struct TIntItem {
    int32_t Value;
    TObject* Object;
  };
  void CheckIndex(int Index) const;
  void Grow();
  void InsertItem(int Index, int32_t Value, TObject* Object);
  void QuickSort(int L, int R);

  std::vector<TIntItem> FItems;
  int FCapacity = 0;
  bool FSorted = false;
  int FUpdateCount = 0;
};
