// Binds the "Global" page of an input unit's dialog to the unit: which of
// the page's boxes a unit shows, and what each is bound to, follows from
// the unit's class and its capability questions. The status report
// interval and the indicator brightness source are kept by hand; every
// other control is bound to a unit attribute.
#pragma once

#include <QPointer>
#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_TfSkerryBaseGUI.h"

class QComboBox;
class TFlashExpressionLink;
class TFlashObjectLink;
class TKelvoInputUnit;
class TcdGroupComboMicroButtons;
class TcdUnitGlobalLearnMode;
class TfrmUnitGlobal;

class TcdUnitGlobal : public TcdBase {
  QVA_CLASS(TcdUnitGlobal, TcdBase)
public:
  TcdUnitGlobal();
  ~TcdUnitGlobal() override;
  TcdUnitGlobal(const TcdUnitGlobal&) = delete;
  TcdUnitGlobal& operator=(const TcdUnitGlobal&) = delete;

  void Initialise(TfrmUnitGlobal* AForm, TKelvoInputUnit* AUnit);

  TfrmUnitGlobal* Form() const;
  TKelvoInputUnit* Unit() const { return FUnit; }
  TcdUnitGlobalLearnMode* LearnModeController() const { return FLearnMode.get(); }
  TcdGroupComboMicroButtons* IndicatorBrightnessGroupButtons() const { return FIndicatorBrightnessGroupButtons; }
  TcdGroupComboMicroButtons* KeyDisableGroupButtons() const { return FKeyDisableGroupButtons; }

private:
  void SetupFormAsTab();
  void SetupFlashComponents();
  void SetupNonFlashComponents();
  void PopulateNonFlashComponents();
  void HandleStatusReportComboChange();
  void HandleIndicatorBrightnessRadioChange();
  void UpdateIndicatorBrightnessEnabled();
  void UpdateInfraredNorvaneBankEnabled();
  void HandleInfraredNorvaneChange();
  // The brightness controls are bound: the unit has a brightness to set.
  bool BrightnessGroupInUse() const;

  QPointer<TfrmUnitGlobal> FForm;
  TKelvoInputUnit* FUnit = nullptr;  // not owned
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashExpressionLink* FApplicationLink;
  TFlashObjectLink* FControlApplicationLink;
  std::unique_ptr<TcdUnitGlobalLearnMode> FLearnMode;
  QPointer<TcdGroupComboMicroButtons> FIndicatorBrightnessGroupButtons;
  QPointer<TcdGroupComboMicroButtons> FKeyDisableGroupButtons;
  // Set while the page shows the model's values, so that showing them is
  // not taken for the user's choice.
  bool FPopulating = false;
};

// The status report lists of the input units' global pages: "<Never>",
// then the texts for 3 to 255 seconds, in order.
void PopulateStatusReportCombo(QComboBox* Combo);
// Chooses the text of the interval; one the list lacks is shown as typed.
void ShowStatusReportInterval(QComboBox* Combo, int32_t Seconds);
