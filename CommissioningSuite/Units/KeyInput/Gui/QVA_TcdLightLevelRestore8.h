// Binds the "Power Fail" page to a key input unit: one row per block the
// unit has (the others hidden), each showing the block's group and its
// preset level, and the choice between restoring the previous levels and
// going to the presets, kept in step with the unit's "EEPROMLevelStore".
#pragma once

#include <QPointer>
#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_TfSkerryBaseGUI.h"

class QRadioButton;
class TCustomKeyInputUnit;
class TFlashObjectExpressionLink;
class TFlashObjectLink;
class TfrmLightLevelRestore8;

class TcdLightLevelRestore8 : public TcdBase {
  QVA_CLASS(TcdLightLevelRestore8, TcdBase)
public:
  TcdLightLevelRestore8();
  ~TcdLightLevelRestore8() override;
  TcdLightLevelRestore8(const TcdLightLevelRestore8&) = delete;
  TcdLightLevelRestore8& operator=(const TcdLightLevelRestore8&) = delete;

  void Initialise(TfrmLightLevelRestore8* AForm, TCustomKeyInputUnit* AUnit);

  TfrmLightLevelRestore8* Form() const;
  TCustomKeyInputUnit* Unit() const { return FUnit; }

private:
  void SetupFormAsTab();
  void SetupFlashHooks() {}
  void SetupFlashComponents();
  void SetupNonFlashComponents();
  void UpdateStoreRadio();
  void HandleStoreChange();
  void HandleStoreRadioChange(QRadioButton* Sender);

  QPointer<TfrmLightLevelRestore8> FForm;
  TCustomKeyInputUnit* FUnit = nullptr;  // not owned
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  std::unique_ptr<TFlashObjectExpressionLink> FStoreLink;
};
