// One key of a key input unit and the unit's owning list of keys. A key
// joins its template, the macro function whose four micro functions are
// written to the unit, the blocks it acts on with their groups, its primary
// group, its indicator and the application(s) it works on. A change to any
// of them runs a handler that brings the others in line; the key's locks
// keep the handlers from undoing each other.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_Exception.h"
#include "QVA_TInputBlock.h"
#include "QVA_TInputIndicator.h"
#include "QVA_TKeyMicroFunction.h"
#include "QVA_TLock.h"
#include "QVA_TMarloObject.h"

class TKELVOApplication;
class TKelvoGroup;
class TKeyMacroFunction;
class TKeyMacroFunctionTemplate;
class TInputKeyCollection;
class TCoreKeyInputUnit;

enum TKeyApplicationState : uint8_t { kaPrimary = 0, kaSecondary = 1, kaBoth = 2 };
PTypeInfo KeyApplicationStateTypeInfo();

// Raised by the key dialogs for a micro function a key cannot take.
QVA_DECLARE_EXCEPTION(EInvalidKeyMicrofunction, Exception);

class TInputKey : public TKELVOObject {
  QVA_CLASS(TInputKey, TKELVOObject)
public:
  explicit TInputKey(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TInputKey() override;

  // "<number> : <macro function>"; the inherited text outside a collection.
  void GetDefaultRepresentation(std::string& Text) override;

  // Template, macro function and micro functions
  TKeyMacroFunctionTemplate* GetMacroFunctionTemplate();
  void SetMacroFunctionTemplate(TKeyMacroFunctionTemplate* Value);
  TKeyMacroFunction* GetMacroFunction() const { return FMacroFunction; }
  TKeyMicroFunctionGroup* GetMicroFunctionGroup();
  TKeyMicroFunction* GetMicroFunction(TKeyPressStage Stage);
  TKeyMicroFunctionType GetMicroFunctionType(TKeyPressStage Stage);
  // "0x0D" for On Key.
  std::string GetMicroFunctionAsHexString(TKeyPressStage Stage);
  void SetMicroFunction(TKeyPressStage Stage, TKeyMicroFunction* Value);
  void SetMicroFunctionGroup(TKeyMicroFunctionGroup* Group);
  void MacroFunctionRefresh();
  bool GetIsSceneKey();
  bool GetIsSceneInvokeKey();
  bool GetIsSceneModifyKey();
  void SetMacroFunctionDETPILLOverride(bool Value);
  void SetMacroFunctionDETPIROverride(bool Value);
  void SetMacroFunctionAUXOverride(bool Value);
  // Held by loaders while they set the four stages one by one.
  void LockMicroFunctions() { FMicroFunctionLock.Lock(); }
  void UnlockMicroFunctions() { FMicroFunctionLock.Unlock(); }

  void RefreshTemplateFromMacroFunction();
  void RefreshMacroFunctionFromTemplate();
  void RefreshSceneRampMacroFunctionFromTemplate();
  void RefreshMacroFunctionFromSceneRampTemplate();
  void RefreshQMXFlavourFromTemplate();

  // Groups and blocks
  TKelvoGroup* GetPrimaryGroup();
  // Setting none also announces a change of the attribute.
  void SetPrimaryGroup(TKelvoGroup* Value);
  TInputBlock* GetPrimaryBlock();
  TKelvoGroup* GetPrimaryQMXGroup();
  bool GetAllowMultipleKeyBlocks() const { return FAllowMultipleKeyBlocks; }
  void SetAllowMultipleKeyBlocks(bool Value) { FAllowMultipleKeyBlocks = Value; }
  bool GetAllowOtherKeysOnBlock() const { return FAllowOtherKeysOnBlock; }
  void SetAllowOtherKeysOnBlock(bool Value) { FAllowOtherKeysOnBlock = Value; }
  void AllowMultipleKeyBlocksRefresh();

  TInputBlockReferenceCollection* GetBlocks() const { return BlockListNew; }
  bool HasBlock(TInputBlock* Block);
  bool HasMultipleKeyBlocks() { return BlockListNew->GetCount() > 1; }
  bool HasApplicationBlocks(bool Secondary);
  void AddBlock(TInputBlock* Block);
  void RemoveBlock(TInputBlock* Block);
  void ClearBlocks();
  void CopyBlocks(TInputKey* Other);
  // 1-based numbers of the unit's blocks.
  void AddBlockByNumber(int Number);
  void RemoveBlockByNumber(int Number);
  // Both keys have, or both lack, every block of the unit.
  bool CompareBlocks(TInputKey* Other);
  int FindFirstBlockNumber(int Default);

  // The block at the key's own position in the unit's block collection.
  TInputBlock* CalcLinearBlock();
  TInputBlock* FindBlockUsedOnlyByThisKey(bool LinearFirst);
  TInputBlock* FindBlockUsedByThisKey(bool LinearFirst, TKeyApplicationState State);
  TInputBlock* FindBlockUsedByNoOtherKey(bool LinearFirst);

  // A key with exactly one block takes its group; otherwise none.
  void PrimaryGroupRefresh() { RefreshPrimaryGroupFromBlockGroups(); }
  void RefreshPrimaryGroupFromBlockGroups();
  void RefreshBlockGroupsFromPrimaryGroup();
  void RefreshBlocksFromTemplate();
  void RefreshBlocksFromTemplateScene();
  void RefreshBlockAllocationsExactlyOne();
  void RefreshPairKeys();

  // Application
  TKeyApplicationState GetApplicationState() {
    return static_cast<TKeyApplicationState>(ApplicationState->AsInteger());
  }
  void SetApplicationState(TKeyApplicationState Value) { ApplicationState->SetAsInteger(Value); }
  TKELVOApplication* GetApplicationForKey();
  void SetApplication(TKELVOApplication* Value);
  bool ApplicationStateMatchesSecondaryApplication(bool Secondary, bool ExcludeBoth);
  void RefreshKeyApplicationFromKeySecondary();
  void RefreshBlockSecondaryFromKeySecondary();
  void RefreshKeySecondaryFromBlockSecondary();
  void RefreshMacrofunctionFromKeySecondary();

  // Indicator and extensions
  TInputIndicator* GetInputIndicator();
  void CopyIndicators(TInputKey* Other);
  void RefreshIndicatorsFromBlocks();
  void RefreshIndicatorStateFromBlocks();
  void RefreshIndicatorStateFromPrimaryGroup();
  bool GetExtensionViraPropertyEnabled();
  // Asking while the extension is disabled or missing is a programming error.
  TCustomFlashObject* GetExtensionVira();
  void CreateExtensions();
  void DestroyExtensions();
  bool HasTriggerLevelZero();

  void SetBlockCollection(TInputBlockCollection* Value) { FBlockCollection = Value; }
  TInputBlockCollection* GetBlockCollection() const { return FBlockCollection; }
  void SetKeyCollection(TInputKeyCollection* Value) { FKeyCollection = Value; }
  TInputKeyCollection* GetKeyCollection() const { return FKeyCollection; }
  TCoreKeyInputUnit* GetOwnerUnit();

  TObjectReferenceAttribute* MacroFunctionTemplate;
  TObjectReferenceAttribute* MacroFunction;
  TObjectReferenceAttribute* PrimaryGroup;
  TObjectAttribute* ExtensionVira;
  TObjectAttribute* InputIndicator;
  TInputBlockReferenceCollection* BlockListNew;
  TEnumeratedTypeAttribute* ApplicationState;
  TObjectReferenceAttribute* Application;

protected:
  void CreateComplete() override;

private:
  void HandleMacroFunctionTemplateAfterChangeEvent();
  void HandlePrimaryGroupAfterChangeEvent();
  void HandleBlockListNewChange();
  void HandleApplicationStateAfterChange();
  void BlocksChanged(TInputBlock* Block);
  bool OtherKeyHasBlock(TInputBlock* Block);

  TInputBlockCollection* FBlockCollection = nullptr;
  TInputKeyCollection* FKeyCollection = nullptr;
  TLock FTemplateLock;
  TLock FMicroFunctionLock;
  TLock FPrimaryGroupLock;
  TKeyMacroFunction* FMacroFunction = nullptr;
  bool FAllowMultipleKeyBlocks = true;
  bool FAllowOtherKeysOnBlock = false;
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

  void CreateAllExtensions();
  // 1-based; nullptr outside 1 to the count.
  TInputKey* ItemByKeyNumber(int Number);
  // The first key other than Except that has the block.
  TInputKey* ItemByBlock(TInputBlock* Block, TInputKey* Except);
  bool HasSceneInvokeKeys();
  // Every key with exactly one of the two blocks takes the other instead;
  // true when any key changed.
  bool SwapBlockMappings(TInputBlock* A, TInputBlock* B);
  // One value per key, each followed by Separator (the last one too).
  std::string GetAllKeyPressStageCommandsAsHexString(TKeyPressStage Stage, const std::string& Separator);

private:
  TInputBlockCollection* FBlockCollection = nullptr;
};
