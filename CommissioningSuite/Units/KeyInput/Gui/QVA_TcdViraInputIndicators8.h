// Binds the "Indicators" page to a Vira unit. The unit's range decides the
// options shown and the indicator vocabulary: the four-state styles with an
// on colour (the off colour follows it), the three-state styles, or the
// base indicator functions of units outside both ranges.
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_MicroButtons.h"
#include "QVA_TfSkerryBaseGUI.h"

class TFlashElement;
class TFlashLinkManager;
class TFlashExpressionLink;
class TFlashObjectLink;
class TInputKey;
class TKelvoViraInputUnit;
class TfrmViraInputIndicators8;

class TcdViraInputIndicators8 : public TcdBase {
  QVA_CLASS(TcdViraInputIndicators8, TcdBase)
public:
  TcdViraInputIndicators8();
  ~TcdViraInputIndicators8() override;
  TcdViraInputIndicators8(const TcdViraInputIndicators8&) = delete;
  TcdViraInputIndicators8& operator=(const TcdViraInputIndicators8&) = delete;

  void Initialise(TfrmViraInputIndicators8* Form, TKelvoViraInputUnit* Unit);

  TfrmViraInputIndicators8* Form() const;
  TKelvoViraInputUnit* ViraUnit() const { return FUnit; }
  TcdGroupComboMicroButtons* IndicatorGroupButtons() const { return FGroupButtons; }

  // The range flags, computed once for the unit.
  bool FourStateFamily() const { return FFourState; }
  bool ThreeStateFamily() const { return FThreeState; }

  // Grid events.
  void HandleGridCanEditCell(int Row, int Col, bool& CanEdit);
  void HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor);
  void HandleGridComboChange(int Col, int Row, int ItemIndex);
  // What the owner-drawn cells show.
  void HandleGridGetDisplText(int Col, int Row, std::string& Text);
  // False leaves a group out of the brightness group list.
  bool HandleIndicatorGroupComboIncludeItem(TFlashElement* Item);
  // True once showing the unit unticked "Ignore first keypress" because
  // its night light is off: the save then writes a value the user did not
  // set, and says so first.
  bool FirstKeyClearedAsShown() const { return FFirstKeyClearedAsShown; }

private:
  void SetupFormAsTab();
  void SetupFormForUnit();
  void SetupFlashComponents();
  void SetupNonFlashComponents();
  void PopulateNonFlashComponents_Grid();
  void PopulateNonFlashComponents_GridCol(int KeyIndex);
  void PopulateNonFlashComponents_Other();
  void SetupFlashHooks();
  void UnhookEventHandlers();
  void DoComboFocusHack();
  void UpdateIndicatorBrightnessEnabled();
  void UpdateIndicatorAssignmentsEnabled();
  void HandleIndicatorBrightnessRadioChange();
  void HandleKeyPressBrightnessCheckboxChange();
  void HandleKeyPressBrightnessComboChange();
  void StoreKeyPressBrightness();
  void HandleNightlightEnableCheckboxChange();
  void HandleKeyPrimaryGroupChange(int KeyIndex);
  // A column of a key the unit has and whose indicator it has.
  bool IsIndicatorColumn(int Col) const;
  std::vector<std::string> StyleTexts() const;
  std::string StyleText(TInputKey* Key) const;
  std::string OffColourText(TInputKey* Key) const;
  TInputKey* KeyOfColumn(int Col) const;

  QPointer<TfrmViraInputIndicators8> FForm;
  TComponent FLinks;
  TFlashExpressionLink* FApplicationLink;
  TFlashObjectLink* FUnitLink;
  TKelvoViraInputUnit* FUnit = nullptr;  // not owned
  std::unique_ptr<TFlashLinkManager> FKeyLinks;
  bool FOptions = false, FNightLight = false, FFirstKey = false, FNightlightColour = false, FBacklight = false,
       FTimerFlash = false, FFourState = false, FThreeState = false, FThreeStateOnColour = false;
  QPointer<TcdGroupComboMicroButtons> FGroupButtons;
  bool FPopulating = false;
  bool FFirstKeyClearedAsShown = false;
};
