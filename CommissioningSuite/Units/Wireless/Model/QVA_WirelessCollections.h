// The collection shapes the wireless model repeats: a typed list whose Add
// makes the item in its owner's workspace (or, for the process-wide
// registries, in a workspace of the registry's own) and tells the item which
// list it is in, and the resizing every per-unit list does. Items that show
// their position ("1", "Key 3") keep the list they were added to.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "QVA_Exception.h"
#include "QVA_FlashCollection.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_LongAction.h"
#include "QVA_TCustomFlashObject.h"

class TFlashWorkSpace;

// The list an item was added to; an item outside a list has none.
class TWirelessListMember {
public:
  TFlashObjectReferenceCollection* GetCollection() const { return FCollection; }
  void SetCollection(TFlashObjectReferenceCollection* Value) { FCollection = Value; }

protected:
  // The item's position counted from 1; 0 outside its list.
  int ListNumber(TCustomFlashObject* Self) const { return FCollection ? FCollection->IndexOf(Self) + 1 : 0; }

private:
  TFlashObjectReferenceCollection* FCollection = nullptr;
};

// T derives from a flash object and from TWirelessListMember when it is to
// know its list. Base is the framework collection kind (owning or not).
template <class T, class Base>
class TWirelessList : public Base {
public:
  using Base::Base;

  T* GetItem(int Index) { return dynamic_cast<T*>(Base::GetItem(Index)); }

  // A new item in the owner's workspace, appended.
  T* NewItem() {
    T* item = MakeItem();
    this->Append(item);
    return item;
  }
  // The same, told its list first.
  T* AddItem() {
    T* item = MakeItem();
    Take(item);
    return item;
  }

  // Adds items or deletes the last until there are Count. A unit's lists
  // are made while its programming is read, a long action: the window's
  // events are processed between the items made, and the list takes them
  // all at once, so whatever looks at it meanwhile finds it as it was.
  void ResizeTo(int Count) {
    std::vector<T*> made;
    try {
      for (int i = this->GetCount(); i < Count; ++i) {
        if (!made.empty()) TLongAction::PumpIfDue();
        made.push_back(MakeItem());
      }
    } catch (...) {
      for (T* item : made) item->Free();
      throw;
    }
    for (size_t i = 0; i < made.size(); ++i) {
      try {
        Take(made[i]);
      } catch (...) {
        for (size_t j = i + 1; j < made.size(); ++j) made[j]->Free();
        throw;
      }
    }
    while (this->GetCount() > Count) this->Delete(this->GetCount() - 1);
    QVAAssert(this->GetCount() == Count, "Assertion failure");
  }

  // The first item in list order that Match accepts, or nullptr.
  template <class F>
  T* FirstItem(F Match) {
    for (int i = 0; i < this->GetCount(); ++i)
      if (T* item = GetItem(i); item && Match(item)) return item;
    return nullptr;
  }

protected:
  // Where AddItem makes items when the list has no owner (the registries).
  TFlashWorkSpace* FItemWorkSpace = nullptr;

private:
  T* MakeItem() {
    TCustomFlashObject* owner = this->GetOwner();
    return NewFlash<T>(owner ? owner->GetWorkSpace() : FItemWorkSpace);
  }
  void Take(T* Item) {
    if constexpr (std::is_base_of_v<TWirelessListMember, T>) Item->SetCollection(this);
    this->Append(Item);
  }
};

// An owning TWirelessList that also makes items for the XML reader.
template <class T, class Base = TFlashObjectCollection>
class TWirelessOwningList : public TWirelessList<T, Base> {
public:
  using TWirelessList<T, Base>::TWirelessList;
  TCustomFlashObject* GenericAdd() override { return this->AddItem(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return this->AddItem(); }
};

// A process-wide vocabulary list: it owns its entries and keeps them in a
// workspace of its own, out of every server workspace.
template <class List>
class TWirelessRegistry : public List {
public:
  explicit TWirelessRegistry(const std::string& AName)
      : List(nullptr, AName), FWorkSpace(std::make_unique<TFlashMemoryWorkSpace>()) {
    this->FOwnsItems = true;
    this->FItemWorkSpace = FWorkSpace.get();
  }
  ~TWirelessRegistry() override {
    // The entries go before the workspace they are listed in.
    this->BeforeDestruction();
    this->InternalClear();
  }

private:
  std::unique_ptr<TFlashMemoryWorkSpace> FWorkSpace;
};
