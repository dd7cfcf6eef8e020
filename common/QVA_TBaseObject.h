// The root of the program's own classes and the owning object list on which
// the managers, factories and registries are built.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "QVA_Class.h"
#include "QVA_Exception.h"
#include "QVA_TStringList.h"

class TBASEObject : public TObject {
  QVA_CLASS(TBASEObject, TObject)
public:
  TBASEObject();
  ~TBASEObject() override;
  TBASEObject(const TBASEObject&) = delete;
  TBASEObject& operator=(const TBASEObject&) = delete;

  virtual void BeginUpdate();
  // Only the outermost EndUpdate (counter going from 1 to 0) calls Changed.
  virtual void EndUpdate();
  // Notifies at once, whatever the update counter says.
  virtual void Changed();

  bool GetUpdating() const { return FUpdateCount > 0; }
  int32_t GetUpdateCount() const { return FUpdateCount; }

  std::function<void(TObject* Sender)> OnChange;

protected:
  int32_t FUpdateCount = 0;
};

// An update bracket of an object for the life of a scope: the object
// announces its change once, when the outermost bracket closes.
class TUpdateScope {
public:
  explicit TUpdateScope(TBASEObject* AObject) : FObject(AObject) { FObject->BeginUpdate(); }
  ~TUpdateScope() { FObject->EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
  TBASEObject* FObject;
};

// An owning list of objects. Entries are TObject so registries can hold any
// kind of object; OwnsObjects decides whether removing an entry frees it.
class TCustomObjectManager : public TBASEObject {
  QVA_CLASS(TCustomObjectManager, TBASEObject)
public:
  TCustomObjectManager();
  ~TCustomObjectManager() override;

  int AddObject(TObject* Object);  // no duplicate check; returns the new index
  virtual int GetCount() const;
  virtual void LoadObjects();  // hook for managers that fill themselves
  // Frees the entries (index 0 upward) when OwnsObjects, then empties the list.
  virtual void Clear();
  virtual void RemoveLastObject();
  // Takes the first occurrence out of the list and frees it when the list
  // owned it. An object that is not in the list is never freed.
  virtual void RemoveObject(TObject* Object);

  // The entry at Index; raises EListError when Index is out of range, and
  // EInvalidCast when the entry is not a T.
  template <class T = TObject>
  T* GetItemAs(int Index) const {
    TObject* o = GetObjectAt(Index);
    if constexpr (std::is_same_v<T, TObject>) {
      return o;
    } else {
      T* t = dynamic_cast<T*>(o);
      if (o && !t) RaiseInvalidItemCast(o);
      return t;
    }
  }
  int IndexOfObject(const TObject* Object) const;

  bool OwnsObjects = true;

protected:
  TObject* GetObjectAt(int Index) const;
  std::vector<TObject*> FList;

private:
  [[noreturn]] static void RaiseInvalidItemCast(const TObject* Object);
};

class TObjectManager : public TCustomObjectManager {
  QVA_CLASS(TObjectManager, TCustomObjectManager)
};

QVA_DECLARE_EXCEPTION(EInvalidCast, Exception);

// Per-class instance counting, active while a debugger is attached, so that
// objects left unfreed at shutdown can be reported.
void IncrementClassCount(TClass Class);
void DecrementClassCount(TClass Class);
int GetExistingValue(int Index);  // the count written on class line Index
int GetObjectCount();             // sum of all class counts
// Shows "Unfreed Objects. Check Debug Output" when any class count is not 0
// and writes those class lines to standard error.
void DisplayUnfreedObjects();
// The "<ClassName>=<count>" lines, one per class counted so far.
TStringList ClassCountLines();
// What the module does when the program ends: reports unfreed objects if a
// debugger is attached and any count is not zero.
void FinalizeInstanceCounting();

// True while a tracer (debugger) is attached to this process, as the kernel
// reports it in /proc/self/status.
bool DebuggerAttached();
// Tests pin the answer: 1 attached, 0 not attached, -1 ask the kernel again.
void SetDebuggerAttachedOverride(int Value);
