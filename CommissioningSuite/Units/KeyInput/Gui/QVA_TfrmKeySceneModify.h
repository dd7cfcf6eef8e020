// The detail dialog of a key that modifies the most recently used scene:
// the function the key applies to it, out of the fourteen plain key
// functions. The data object carries the function and the two preset levels
// of the key's block through the dialog; only the function is edited here.
#pragma once

#include <memory>

#include "QVA_FlashAttributeKinds.h"
#include "QVA_FlashComponent.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TFlashObject.h"
#include "QVA_TfrmWhiteBoxForm.h"

class QLabel;
class TFlashCollectionVariable;
class TFlashComboBox;
class TFlashObjectLink;
class TKeyMacroFunctionTemplate;

class TKeySceneModifyData : public TFlashObject {
  QVA_CLASS(TKeySceneModifyData, TFlashObject)
public:
  explicit TKeySceneModifyData(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKeySceneModifyData() override;

  TKeyMacroFunctionTemplate* GetMacrofunctionTemplate();
  void SetMacrofunctionTemplate(TKeyMacroFunctionTemplate* Value);
  int32_t GetLevel1() { return Level1->AsInteger(); }
  void SetLevel1(int32_t Value) { Level1->SetAsInteger(Value); }
  int32_t GetLevel2() { return Level2->AsInteger(); }
  void SetLevel2(int32_t Value) { Level2->SetAsInteger(Value); }

  TObjectReferenceAttribute* MacroFunctionTemplate;
  TIntegerAttribute* Level1;
  TIntegerAttribute* Level2;
  // The key has a primary block, whose stored levels Level1 and Level2 carry.
  bool HasBlock = false;
  // The templates of the function types "On" to "Preset 2", in type order.
  std::unique_ptr<TFlashCollectionVariable> Templates;
};

class TfrmKeySceneModify : public TfrmWhiteBoxForm {
  Q_OBJECT
public:
  explicit TfrmKeySceneModify(QWidget* Parent = nullptr);
  ~TfrmKeySceneModify() override;

  TKeySceneModifyData* Data() const { return FData; }
  // The note of the chosen function: presets and timers are set up on the
  // scene's blocks.
  void UpdateNotes();

  TFlashComboBox* cmbMacroFunction;
  QLabel* lblPresetNote;
  QLabel* lblTimerNote;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  TKeySceneModifyData* FData;
  TComponent FLinks;
  TFlashObjectLink* FDataLink;
};
