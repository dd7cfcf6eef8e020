// The controller of the dynamic-label key dialog's "Indicators" page. Most
// controls are bound to unit attributes and write them at once; the
// indicator grid, the page key indicator, the brightness source and the
// key press duration are kept by hand, and the key press boxes enable each
// other as the unit's firmware expects them to go together.
#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "QVA_FlashComponent.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmQMXInputIndicators8.h"

class QColor;
class TFlashElement;
class TFlashExpressionLink;
class TFlashHandle;
class TFlashLinkManager;
class TFlashObjectLink;
class TKELVOUnit;
class TKelvoDynamicLabelInputUnit;
class TcdGroupComboMicroButtons;

class TcdQMXInputIndicators8 : public TcdBase {
  QVA_CLASS(TcdQMXInputIndicators8, TcdBase)
public:
  TcdQMXInputIndicators8();
  ~TcdQMXInputIndicators8() override;
  TcdQMXInputIndicators8(const TcdQMXInputIndicators8&) = delete;
  TcdQMXInputIndicators8& operator=(const TcdQMXInputIndicators8&) = delete;

  // Raises "Unexpected unit object" for a unit without dynamic labels.
  void Initialise(TfrmQMXInputIndicators8* Form, TKELVOUnit* Unit);

  TfrmQMXInputIndicators8* GetForm() const { return FForm; }
  TcdGroupComboMicroButtons* IndicatorGroupButtons() const;

private:
  void SetupFormAsTab();
  void SetupFlashComponents();
  void SetupNonFlashComponents();
  void SetupFlashHooks();
  void PopulateNonFlashComponents_Grid();
  void PopulateNonFlashComponents_GridCol(int Index);
  void PopulateNonFlashComponents_Other();
  void DoComboFocusHack();
  int KeyCount() const;

  void HandleGridCanEditCell(int Row, int Col, bool& CanEdit);
  void HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor);
  void HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Selection);
  void HandleIndicatorGroupComboIncludeItem(TFlashElement* Item, bool& Include);
  void HandleIndicatorOverrideRadioChange();
  void HandleIndicatorBrightnessRadioChange();
  void HandleKeyPressBrightnessCheckboxChange();
  void HandleKeyPressBrightnessComboChange();
  void HandlePageFallbackCheckboxChange();
  void HandleNightlightEnableCheckboxChange();
  void UpdateIndicatorAssignmentsEnabled();
  void UpdateIndicatorBrightnessEnabled();
  void UpdateFallbackEnabled();
  void UpdateNightlightEnabled();
  void StoreKeyPressBrightness();

  QPointer<TfrmQMXInputIndicators8> FForm;
  TKelvoDynamicLabelInputUnit* FUnit = nullptr;  // not owned
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashExpressionLink* FApplicationLink;
  QPointer<TcdGroupComboMicroButtons> FIndicatorGroupButtons;
  std::unique_ptr<TFlashLinkManager> FKeyWatches;
  // The receiver of the form's signals: they stop with the controller, even
  // where the form outlives it.
  std::unique_ptr<QObject> FSignals;
  // Set while the page shows the model's values, so that showing them is
  // not taken for the user's choice.
  bool FPopulating = false;
};
