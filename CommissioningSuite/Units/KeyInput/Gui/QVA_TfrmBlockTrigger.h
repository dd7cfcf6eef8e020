// The action selector a trigger key activates on its trigger group.
#pragma once

#include "QVA_FlashComponent.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TMarloObject.h"
#include "QVA_TfrmWhiteBoxForm.h"

class QLineEdit;
class TFlashComboBox;
class TFlashObjectLink;
class TKelvoGroup;
class TLevel;
class TcdLevelComboMicroButtons;

// The trigger group and the chosen action selector the combo is bound to.
class TBlockTriggerData : public TKELVONonPersistantObject {
  QVA_CLASS(TBlockTriggerData, TKELVONonPersistantObject)
public:
  explicit TBlockTriggerData(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TBlockTriggerData() override;
  TObjectReferenceAttribute* Group;
  TObjectReferenceAttribute* Level;
};

class TfrmBlockTrigger : public TfrmWhiteBoxForm {
  Q_OBJECT
public:
  explicit TfrmBlockTrigger(QWidget* Parent = nullptr);
  ~TfrmBlockTrigger() override;

  // Level may be nil: nothing is chosen.
  void SetValues(TKelvoGroup* Group, TLevel* Level);
  // The chosen action selector, or nil.
  TLevel* GetValueLevel() const;

  QLineEdit* edtTriggerGroup;
  TFlashComboBox* cmbLevel;
  TcdLevelComboMicroButtons* LevelButtons;

private:
  TBlockTriggerData* FData;
  TFlashObjectLink* FDataLink;
  TComponent FLinks;
};
