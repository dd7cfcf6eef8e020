// One key of a key input unit and the unit's owning list of keys. So far a
// key holds what the unit's application cascade and key pairing rely on:
// its template, primary group, blocks and application state; the handlers
// that keep template, micro functions, blocks and indicator in line with
// each other are still to come.
#pragma once

#include <cstdint>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_TInputBlock.h"
#include "QVA_TLock.h"
#include "QVA_TMarloObject.h"

class TKELVOApplication;
class TKelvoGroup;
class TKeyMacroFunctionTemplate;
class TInputKeyCollection;
class TCoreKeyInputUnit;

enum TKeyApplicationState : uint8_t { kaPrimary = 0, kaSecondary = 1, kaBoth = 2 };
PTypeInfo KeyApplicationStateTypeInfo();

class TInputKey : public TKELVOObject {
  QVA_CLASS(TInputKey, TKELVOObject)
public:
  explicit TInputKey(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TInputKey() override;

  TKeyMacroFunctionTemplate* GetMacroFunctionTemplate();
  void SetMacroFunctionTemplate(TKeyMacroFunctionTemplate* Value);
  TKelvoGroup* GetPrimaryGroup();
  // Setting none also announces a change of the attribute.
  void SetPrimaryGroup(TKelvoGroup* Value);
  TKeyApplicationState GetApplicationState() {
    return static_cast<TKeyApplicationState>(ApplicationState->AsInteger());
  }
  void SetApplicationState(TKeyApplicationState Value) { ApplicationState->SetAsInteger(Value); }
  TKELVOApplication* GetApplicationForKey();
  void SetApplication(TKELVOApplication* Value);
  bool ApplicationStateMatchesSecondaryApplication(bool Secondary, bool ExcludeBoth);

  TInputBlockReferenceCollection* GetBlocks() const { return BlockListNew; }
  bool HasBlock(TInputBlock* Block);
  void AddBlock(TInputBlock* Block);
  void RemoveBlock(TInputBlock* Block);
  void ClearBlocks();
  void CopyBlocks(TInputKey* Other);
  bool GetAllowMultipleKeyBlocks() const { return FAllowMultipleKeyBlocks; }
  void SetAllowMultipleKeyBlocks(bool Value) { FAllowMultipleKeyBlocks = Value; }

  // The block at the key's own position in the unit's block collection.
  TInputBlock* CalcLinearBlock();
  TInputBlock* FindBlockUsedByThisKey(bool LinearFirst, TKeyApplicationState State);
  // A key with exactly one block takes its group; otherwise none.
  void PrimaryGroupRefresh() { RefreshPrimaryGroupFromBlockGroups(); }
  void RefreshPrimaryGroupFromBlockGroups();

  void SetBlockCollection(TInputBlockCollection* Value) { FBlockCollection = Value; }
  TInputBlockCollection* GetBlockCollection() const { return FBlockCollection; }
  void SetKeyCollection(TInputKeyCollection* Value) { FKeyCollection = Value; }
  TInputKeyCollection* GetKeyCollection() const { return FKeyCollection; }
  TCoreKeyInputUnit* GetOwnerUnit();

  TObjectReferenceAttribute* MacroFunctionTemplate;
  TObjectReferenceAttribute* PrimaryGroup;
  TInputBlockReferenceCollection* BlockListNew;
  TEnumeratedTypeAttribute* ApplicationState;
  TObjectReferenceAttribute* Application;

private:
  void BlocksChanged();

  TInputBlockCollection* FBlockCollection = nullptr;
  TInputKeyCollection* FKeyCollection = nullptr;
  TLock FPrimaryGroupLock;
  bool FAllowMultipleKeyBlocks = true;
};

class TInputKeyCollection : public TFlashObjectCollection {
  QVA_CLASS(TInputKeyCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TInputKey* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TInputKey* GetItem(int Index) { return dynamic_cast<TInputKey*>(TFlashObjectCollection::GetItem(Index)); }
  // Adds keys or deletes the last ones until there are Count.
  void SetCount(int Count);
  void SetBlockCollection(TInputBlockCollection* Value);
  TInputBlockCollection* GetBlockCollection() const { return FBlockCollection; }
  TCoreKeyInputUnit* GetOwnerUnit();

private:
  TInputBlockCollection* FBlockCollection = nullptr;
};
