// The recall level of a preset key: chosen as a percentage on the slider or
// as one of the block group's named levels; on the trigger-control
// application only the named level is offered.
#pragma once

#include "QVA_TKeyMacroFunction.h"
#include "QVA_FlashComponent.h"
#include "QVA_TLock.h"
#include "QVA_TMarloObject.h"
#include "QVA_TfrmWhiteBoxForm.h"

class QLabel;
class TFlashComboBox;
class TFlashObjectLink;
class TFlashTrackBarEdit;
class TInputBlock;
class TLevel;
class TcdLevelComboMicroButtons;

// What the preset dialog edits: the block, a named level and the level value,
// kept in step with each other.
class TBlockPresetData : public TKELVONonPersistantObject {
  QVA_CLASS(TBlockPresetData, TKELVONonPersistantObject)
public:
  explicit TBlockPresetData(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TBlockPresetData() override;

  TInputBlock* GetBlock();
  void SetBlock(TInputBlock* Value);
  TLevel* GetLevel();
  void SetLevel(TLevel* Value);
  int32_t GetLevelValue() { return LevelValue->AsInteger(); }
  void SetLevelValue(int32_t Value) { LevelValue->SetAsInteger(Value); }
  void HandleLevelAfterChange();
  void HandleLevelValueAfterChange();

  TObjectReferenceAttribute* Block;
  TObjectReferenceAttribute* Level;
  TIntegerAttribute* LevelValue;

private:
  TLock FLevelLock;
  TLock FLevelValueLock;
};

class TfrmBlockPreset : public TfrmWhiteBoxForm {
  Q_OBJECT
public:
  explicit TfrmBlockPreset(QWidget* Parent = nullptr);
  ~TfrmBlockPreset() override;

  // Type is kfPreset1 or kfPreset2: the block's first or second stored level.
  void InitialiseBlock(TKeyMacroFunctionType Type, TInputBlock* Block);
  void FinaliseBlock(TKeyMacroFunctionType Type, TInputBlock* Block);
  void SetupForTagOnly();
  void vrtLevelGetCustomText(int Position, std::string& Text);
  void vrtLevelSetCustomText(const std::string& Text, int& Position);

  TBlockPresetData* Data() const { return FData; }

  QLabel* lblSelect;
  QLabel* lblLevel;
  TFlashTrackBarEdit* vrtLevel;
  QLabel* lblPercent;
  QLabel* lblTag;
  TFlashComboBox* cmbLevel;
  TcdLevelComboMicroButtons* LevelButtons;

private:
  TBlockPresetData* FData;
  TFlashObjectLink* FDataLink;
  TComponent FLinks;
};
