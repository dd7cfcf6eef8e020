// The keys of a wireless input unit, their key sets and indicators. A key
// carries six press-state events whose commands follow its six micro
// functions, the key function (template) the user picked, the blocks it
// drives, its group and application, an optional scene and an indicator.
// Choosing a template sets the micro functions and event commands;
// changing a micro function finds the template again. The key's counters
// keep those two directions from undoing each other.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_Exception.h"
#include "QVA_TLock.h"
#include "QVA_TOrvinMacroFunction.h"
#include "QVA_TOrvinScene.h"
#include "QVA_TWirelessInputBlock.h"

class TLevel;
class TWirelessInputKeyCollection;

enum TOrvinIndicatorMode : uint8_t {
  imAlwaysOff = 0,
  imAlwaysOn,
  imStatusOfBlock,
  imStatusOfBlockInverse,
  imStatusOfBlockTimer,
  imStatusOfBlockTimerInverse,
  imLinkedToOutput
};
enum TOrvinIndicatorColor : uint8_t { oicNone = 0, oicOrange };
PTypeInfo OrvinIndicatorModeTypeInfo();
PTypeInfo OrvinIndicatorColorTypeInfo();
// The indicator modes' and colours' display texts; only the first call counts.
void RegisterWirelessIndicatorEnumerations();
// "Always Off" ... "Output".
std::string ConvertIndicatorModeToString(TOrvinIndicatorMode Mode);

QVA_DECLARE_EXCEPTION(EInvalidKeyPressState, Exception);
// Raised by the micro-functions page for a typed name that names none.
QVA_DECLARE_EXCEPTION(EInvalidOrvinMicrofunction, Exception);

class TWirelessInputIndicator : public TKELVONonPersistantObject {
  QVA_CLASS(TWirelessInputIndicator, TKELVONonPersistantObject)
public:
  explicit TWirelessInputIndicator(TFlashWorkSpace* AWorkSpace = nullptr);

  TOrvinIndicatorMode GetIndicatorMode() { return static_cast<TOrvinIndicatorMode>(IndicatorMode->AsInteger()); }
  void SetIndicatorMode(TOrvinIndicatorMode Value) { IndicatorMode->SetAsInteger(Value); }
  std::string GetIndicatorModeAsString() { return ConvertIndicatorModeToString(GetIndicatorMode()); }
  // For a key on blocks, the number (from 1) of the block whose state it
  // shows; for a scene key, the index of its scene.
  int32_t GetBlockNumber() { return BlockNumber->AsInteger(); }
  void SetBlockNumber(int32_t Value) { BlockNumber->SetAsInteger(Value); }
  TOrvinIndicatorColor GetColorOn() { return static_cast<TOrvinIndicatorColor>(ColorOn->AsInteger()); }
  void SetColorOn(TOrvinIndicatorColor Value) { ColorOn->SetAsInteger(Value); }
  TOrvinIndicatorColor GetColorOff() { return static_cast<TOrvinIndicatorColor>(ColorOff->AsInteger()); }
  void SetColorOff(TOrvinIndicatorColor Value) { ColorOff->SetAsInteger(Value); }
  int32_t GetLowerLimit() { return LowerLimit->AsInteger(); }
  void SetLowerLimit(int32_t Value) { LowerLimit->SetAsInteger(Value); }
  int32_t GetUpperLimit() { return UpperLimit->AsInteger(); }
  void SetUpperLimit(int32_t Value) { UpperLimit->SetAsInteger(Value); }

  TEnumeratedTypeAttribute* IndicatorMode;
  TIntegerAttribute* BlockNumber;
  TEnumeratedTypeAttribute* ColorOn;
  TEnumeratedTypeAttribute* ColorOff;
  TIntegerAttribute* LowerLimit;
  TIntegerAttribute* UpperLimit;
};

class TWirelessInputKey : public TKELVONonPersistantObject, public TWirelessListMember {
  QVA_CLASS(TWirelessInputKey, TKELVONonPersistantObject)
public:
  explicit TWirelessInputKey(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TWirelessInputKey() override;

  // "Key <position>".
  void GetDefaultRepresentation(std::string& Text) override;

  // Events, one per press state.
  void SetKeyEvents();
  void FreeKeyEvents();
  // The event of a state; raises EInvalidKeyPressState outside the six.
  TKeyEvent* GetEvent(int State);
  TKeyEvent* GetJPEvent() { return GetEvent(okpsShortPress); }
  TKeyEvent* GetSREvent() { return GetEvent(okpsShortRelease); }
  TKeyEvent* GetLPEvent() { return GetEvent(okpsLongPress); }
  TKeyEvent* GetLREvent() { return GetEvent(okpsLongRelease); }
  TKeyEvent* GetDCEvent() { return GetEvent(okpsDoubleClick); }
  TKeyEvent* GetXREvent() { return GetEvent(okpsExclusiveRelease); }

  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);
  TWirelessUnitApplicationType GetApplicationType() {
    return static_cast<TWirelessUnitApplicationType>(ApplicationType->AsInteger());
  }
  void SetApplicationType(TWirelessUnitApplicationType Value) { ApplicationType->SetAsInteger(Value); }
  bool GetKeyEnabled() { return KeyEnabled->AsBoolean(); }
  void SetKeyEnabled(bool Value) { KeyEnabled->SetAsBoolean(Value); }
  TOrvinScene* GetScene();
  void SetScene(TOrvinScene* Value);
  TWirelessInputIndicator* GetInputIndicator();

  // Key function and micro functions.
  TOrvinMacroFunction* GetOrvinMacroFunction() const { return FMacroFunction; }
  TOrvinMacroFunctionTemplate* GetOrvinMacroFunctionTemplate();
  // Reassigns the micro functions and event commands (unless the key is
  // finding its template from them).
  void SetOrvinMacroFunctionTemplate(TOrvinMacroFunctionTemplate* Value);
  TOrvinMicroFunctionGroup* GetOrvinMicroFunctionGroup();
  void SetOrvinMicroFunctionGroup(TOrvinMicroFunctionGroup* Group);
  TOrvinMicroFunction* GetOrvinMicroFunction(int State);
  // cmdIdle for a state without a micro function.
  int32_t GetOrvinMicroFunctionType(int State);
  void SetOrvinMicroFunction(int State, TOrvinMicroFunction* Value);
  void RefreshOrvinMacroFunctionFromTemplate();
  void RefreshTemplateFromOrvinMacroFunction();
  // Finds the template once all six micro functions are loaded.
  void OrvinMacroFunctionRefresh();
  void UpdateKeyEvents();
  void UpdateKeyEvent(int State);
  void UpdateKeyDataSceneBlock();

  // Held by the agent while it loads the key, so that the half-loaded six
  // micro functions are not taken for a template.
  void LockLoading() { FLoadingLock.Lock(); }
  void UnlockLoading() { FLoadingLock.Unlock(); }
  bool GetLoading() const { return FLoadingLock.Locked(); }

  bool GetIsSceneKey();
  bool GetIsMacroKey();
  bool GetIsEnableControlKey();
  // The data group (level) of the first event, JP to XR, that has one.
  TKelvoGroup* GetEnableControlGroup();
  TLevel* GetEnableControlLevel();

  // Blocks.
  TWirelessInputBlockReferenceCollection* GetAssociatedBlocks() const { return AssociatedBlocks; }
  bool HasBlock(TWirelessInputBlock* Block);
  bool HasAssociatedBlock(TWirelessInputBlock* Block) { return HasBlock(Block); }
  void AddBlock(TWirelessInputBlock* Block);
  void RemoveBlock(TWirelessInputBlock* Block);
  void CopyBlocks(TWirelessInputKey* Source);
  bool GetHasMultipleKeyBlocks() { return AssociatedBlocks->GetCount() > 1; }

  // What a template change may bring to blocks and paired keys; nothing yet.
  void RefreshBlocksFromTemplate() {}
  void RefreshPairKeys() {}

  // Its position in the key collection, from 1, set when appended.
  int32_t KeyNumber = 0;
  // Told when the key's scene changes; installed by the keys page.
  std::function<void(TWirelessInputKey* Key)> OnSceneChange;

  TObjectAttribute* JPEvent;
  TObjectAttribute* SREvent;
  TObjectAttribute* LPEvent;
  TObjectAttribute* LREvent;
  TObjectAttribute* DCEvent;
  TObjectAttribute* XREvent;
  TBooleanAttribute* KeyEnabled;
  TWirelessInputBlockReferenceCollection* AssociatedBlocks;
  TObjectReferenceAttribute* Group;
  TEnumeratedTypeAttribute* ApplicationType;
  TObjectReferenceAttribute* OrvinMacroFunctionTemplate;
  TObjectReferenceAttribute* OrvinMacroFunction;
  TObjectAttribute* InputIndicator;
  TObjectReferenceAttribute* Scene;

protected:
  void CreateComplete() override;

private:
  TObjectAttribute* EventAttribute(int State);
  // True when any event's command passes Test.
  template <class F>
  bool AnyEventCommand(F Test);
  void HandleOrvinMacroFunctionTemplateAfterChangeEvent();
  void HandleSceneAfterChange();

  TOrvinMacroFunction* FMacroFunction = nullptr;
  TLock FTemplateLock;
  TLock FLoadingLock;
};

class TWirelessInputKeyCollection : public TWirelessOwningList<TWirelessInputKey> {
  QVA_CLASS(TWirelessInputKeyCollection, TFlashObjectCollection)
public:
  TWirelessInputKeyCollection(TCollectionManager* AManager, const std::string& AName)
      : TWirelessOwningList(AManager, AName) {}

  virtual TWirelessInputKey* Add() { return AddItem(); }
  // Also numbers the key by its position.
  int Append(TCustomFlashObject* Object) override;
  // In one update bracket.
  virtual void SetCount(int Count);
  // 1 to the count; nullptr otherwise.
  TWirelessInputKey* ItemByKeyNumber(int Number);
  bool HasSceneKeys();
  // Gives Target the pair of Source's key function with Source's
  // application, blocks, indicator block and group. Always true.
  bool PairKeys(TWirelessInputKey* Source, TWirelessInputKey* Target);
  // Each event of Target takes the data of Source's event of that state.
  void CopyKeyParameters(TWirelessInputKey* Source, TWirelessInputKey* Target);
};

class TWirelessInputKeyReferenceCollection : public TWirelessList<TWirelessInputKey, TFlashObjectReferenceCollection> {
  QVA_CLASS(TWirelessInputKeyReferenceCollection, TFlashObjectReferenceCollection)
public:
  using TWirelessList::TWirelessList;

  virtual TWirelessInputKey* Add() { return NewItem(); }
  virtual void SetCount(int Count) { ResizeTo(Count); }
  // The key with that number, the last of several; nullptr for none.
  TWirelessInputKey* KeyByNumber(int Number);
};

class TWirelessKeySet : public TKELVONonPersistantObject, public TWirelessListMember {
  QVA_CLASS(TWirelessKeySet, TKELVONonPersistantObject)
public:
  explicit TWirelessKeySet(TFlashWorkSpace* AWorkSpace = nullptr);

  // "Key Set <position>".
  void GetDefaultRepresentation(std::string& Text) override;
  TLevel* GetKeySetSelector();
  void SetKeySetSelector(TLevel* Value);

  int32_t KeySetNumber = 0;
  // The keys of this set, in physical-key order.
  TWirelessInputKeyReferenceCollection* AssociatedKeys;
  // The level of the unit's key-set control group that selects this set.
  TObjectReferenceAttribute* KeySetSelector;
};

class TWirelessKeySetCollection : public TWirelessOwningList<TWirelessKeySet> {
  QVA_CLASS(TWirelessKeySetCollection, TFlashObjectCollection)
public:
  TWirelessKeySetCollection(TCollectionManager* AManager, const std::string& AName)
      : TWirelessOwningList(AManager, AName) {}

  virtual TWirelessKeySet* Add() { return AddItem(); }
  int Append(TCustomFlashObject* Object) override;
  virtual void SetCount(int Count) { ResizeTo(Count); }
  // The set after KeySet, the first after the last.
  TWirelessKeySet* GetNext(TWirelessKeySet* KeySet);
};
