// Collections: named, ordered lists of model objects held by an object's
// collection manager. A reference collection points at objects that live
// elsewhere; an owning collection holds and frees its items. Every item is
// held through a TFlashObjectReference, so items may be reference texts or
// pending records of the XML loader that resolve on first read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QVA_FlashAttribute.h"
#include "QVA_FlashElement.h"
#include "QVA_FlashObjectReference.h"

class TCustomFlashObject;
class TCollectionManager;
class TFlashWorkSpace;

QVA_DECLARE_EXCEPTION(EFlashCollectionError, EFlashError);

enum TFlashCollectionSortStyle : uint8_t { fcsNone = 0, fcsAscending = 1, fcsDescending = 2, fcsCustom = 3 };

// Position starts at 0; the handler sets it negative, zero or positive.
using TCompareFlashObjectsEvent =
    std::function<void(TCustomFlashObject* FlashObject1, TCustomFlashObject* FlashObject2, int& Position)>;

// What a collection needs of a combo box and of a list view to render itself;
// the bound controls adapt their widgets to these.
class IFlashComboItems {
public:
  virtual void ClearItems() = 0;
  virtual void AddItem(const std::string& Text, TObject* Object) = 0;

protected:
  ~IFlashComboItems() = default;
};

class IFlashListViewColumns {
public:
  virtual void ClearColumns() = 0;

protected:
  ~IFlashListViewColumns() = default;
};

class TCustomFlashObjectCollection : public TFlashList {
  QVA_CLASS(TCustomFlashObjectCollection, TFlashList)
public:
  virtual int GetCount() = 0;
  virtual TCustomFlashObject* GetItem(int Index) = 0;
  virtual void SetItem(int Index, TCustomFlashObject* Object) = 0;
  virtual void AddObject(TCustomFlashObject* Object) = 0;
  virtual int Append(TCustomFlashObject* Object) = 0;
  virtual void Clear() = 0;
  virtual void Delete(int Index) = 0;
  virtual void Extract(TCustomFlashObject* Object) = 0;
  virtual int IndexOf(TCustomFlashObject* Object) = 0;
  virtual void Remove(int Index) = 0;
  virtual void RemoveLastObject();
  virtual void RemoveObject(TCustomFlashObject* Object);
  int Count() { return GetCount(); }

  TCustomFlashObject* GetOwner() const { return FOwner; }
  void SetOwner(TCustomFlashObject* AOwner) { FOwner = AOwner; }
  // Written to framework XML only when true.
  bool Stored = true;

private:
  TCustomFlashObject* FOwner = nullptr;
};

class TFlashRenderingCollection : public TCustomFlashObjectCollection {
  QVA_CLASS(TFlashRenderingCollection, TCustomFlashObjectCollection)
public:
  // Each item's default text, with the item as the entry's object.
  virtual void LoadComboBox(IFlashComboItems* Combo);
  virtual void SetupListViewColumns(IFlashListViewColumns* ListView);
};

class TFlashObjectReferenceCollection : public TFlashRenderingCollection {
  QVA_CLASS(TFlashObjectReferenceCollection, TFlashRenderingCollection)
public:
  TFlashObjectReferenceCollection(TCollectionManager* AManager, const std::string& AName);
  ~TFlashObjectReferenceCollection() override;

  int GetCount() override;
  // Resolves every pending text and record first (after a change).
  TCustomFlashObject* GetItem(int Index) override;
  void SetItem(int Index, TCustomFlashObject* Object) override;
  void AddObject(TCustomFlashObject* Object) override { Append(Object); }
  int Append(TCustomFlashObject* Object) override;
  // Used by the XML loader: the text resolves on first read; nothing is announced.
  virtual TFlashObjectReference* AddReference(const std::string& ReferenceText);
  void Clear() override { InternalClear(); }
  // Frees an owned object.
  void Delete(int Index) override;
  // Removes every reference to Object; the object stays alive.
  void Extract(TCustomFlashObject* Object) override;
  int IndexOf(TCustomFlashObject* Object) override;
  // The object stays alive, even in an owning collection.
  void Remove(int Index) override { RemoveReferenceAtIndex(Index); }
  // Moves the item at CurrentPosition to NewPosition.
  virtual void ChangePosition(int CurrentPosition, int NewPosition);

  // Without resolving (the XML writer and loader use these).
  TFlashObjectReference* GetReferences(int Index) const;
  int ReferenceCount() const { return static_cast<int>(FReferences.size()); }

  bool GetIsSet() const { return FIsSet; }
  // Switching it on removes duplicates, keeping the first occurrence.
  void SetIsSet(bool Value);
  TFlashCollectionSortStyle GetSortStyle() const { return FSortStyle; }
  void SetSortStyle(TFlashCollectionSortStyle Value);
  void DoFullSort();
  void ResolveAllReferences();
  void RemoveDuplicateReferences();
  TFlashObjectReference* GetReferenceForObject(TCustomFlashObject* Object);
  void RemoveReference(TFlashObjectReference* Reference);
  void RemoveReferenceAtIndex(int Index);
  int GetSortedInsertLocation(TCustomFlashObject* Object);
  bool GetOwnsItems() const { return FOwnsItems; }
  TCollectionManager* GetCollectionManager() const { return FCollectionManager; }

  void Changed() override;
  void ResolveChange() override;
  TFlashElement* EvaluateExpression(const std::string& Expression) override;
  bool SupportsQualifier() override { return true; }
  TFlashElement* QualifyCollection(TQualifier* Qualifier) override;

  std::function<void(TObject* Sender)> OnCollectionChange;
  TCompareFlashObjectsEvent OnCompare;

protected:
  virtual void InternalClear();
  // A new reference wired to this collection as the XML loader's items are.
  TFlashObjectReference* NewLoadedReference();
  void AppendReference(TFlashObjectReference* Reference) { FReferences.push_back(Reference); }
  // For an object the caller has just made, so it cannot be listed yet:
  // appended without searching the collection for it first.
  int AppendUnlisted(TCustomFlashObject* Object);
  int Compare(TCustomFlashObject* A, TCustomFlashObject* B);

  bool FOwnsItems = false;

private:
  void OnReferenceReset(TObject* Sender);
  void OnReferencedObjectChange(TObject* Sender);
  void RemoveDuplicateFromIndexForward(int Index);
  void QuickSort(int L, int R);
  int QuickInsert(TCustomFlashObject* Object, int Low, int High);

  TCollectionManager* FCollectionManager = nullptr;
  bool FIsSet = false;
  bool FInCollectionChange = false;
  TFlashCollectionSortStyle FSortStyle = fcsNone;
  std::vector<TFlashObjectReference*> FReferences;
};

// Makes an item from a pending record of the XML loader.
class TFlashObjectBuilder : public TObject {
  QVA_CLASS(TFlashObjectBuilder, TObject)
public:
  virtual TCustomFlashObject* CreateFlashObject() = 0;
};

class TFlashObjectCollection : public TFlashObjectReferenceCollection, public IFlashObjectSource {
  QVA_CLASS(TFlashObjectCollection, TFlashObjectReferenceCollection)
public:
  TFlashObjectCollection(TCollectionManager* AManager, const std::string& AName);

  // Adds nothing while the collection makes an item itself.
  int Append(TCustomFlashObject* Object) override;
  // The model collections create items of the right class here.
  virtual TFlashObjectBuilder* GetBuilder(IFlashObject*) { return nullptr; }
  TCustomFlashObject* SourceObject(IFlashObject* Record) override;
  virtual TCustomFlashObject* GenericAdd() { return nullptr; }
  virtual TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) { return nullptr; }
  // An owned item waiting as the loader's record; nothing is announced.
  virtual TFlashObjectReference* AddSessionID(TFlashWorkSpace* WorkSpace, int32_t SessionID);

  bool GetCreating() const { return FCreating; }

private:
  bool FCreating = false;
};

// The system's general owning collection.
class TQVACollection : public TFlashObjectCollection {
  QVA_CLASS(TQVACollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;
};

// The named collections of one object, in creation order; owns them.
class TCollectionManager : public TFlashEntityManager {
  QVA_CLASS(TCollectionManager, TFlashEntityManager)
public:
  using TFlashEntityManager::TFlashEntityManager;

  void Add(TFlashObjectReferenceCollection* Collection);
  // Takes the collection out without freeing it.
  void Extract(TFlashObjectReferenceCollection* Collection);
  TFlashObjectReferenceCollection* GetItems(int Index) const {
    return GetItemAs<TFlashObjectReferenceCollection>(Index);
  }
  TFlashObjectReferenceCollection* CollectionByName(const std::string& Name) const;
  // Clears every collection, in order.
  void Empty();
  // Each stored collection as "<name>", one line per item, "</name>"; every
  // line ends with CR LF.
  std::string AsXML();
};
