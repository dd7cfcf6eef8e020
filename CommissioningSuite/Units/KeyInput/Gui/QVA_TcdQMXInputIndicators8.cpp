/*
 * Runs a page of indicator settings for a dynamic-label input unit. Initialise binds the simple
 * controls to unit attributes, connects handlers to the rest, fills those from the unit and then
 * watches each key for a change of primary group. Handlers write the user's choice to the unit and
 * recompute which controls are enabled. The enabling runs as a chain: the key press and fallback
 * boxes govern the duration and night-light controls, and the night-light boxes govern the
 * first-key box.
 */
#include "QVA_TcdQMXInputIndicators8.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_SysUtils.h"
#include "QVA_TInputKey.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TcdQMXInputIndicators8);

namespace {

// These bounds fill the duration list, and the lower one also stands in for smaller stored values
// when the page is filled.
constexpr int MinimumDuration = 1;
constexpr int MaximumDuration = 15;

void BindCheck(TFlashCheckBox* Box, TFlashLink* Link, const std::string& Name) {
  PrepareFlashCheckbox(Box, Link, Name, "", false, umChange);
}

void BindEnumCombo(TFlashComboBox* Combo, TFlashLink* Link, const std::string& Name) {
  // The same link serves twice: with Name "InvertDisplay", for instance, the choices would come
  // from "InvertDisplay->EnumValues" and the chosen value would go to "InvertDisplay".
  PrepareFlashComboBox(Combo, Link, Name + "->EnumValues", Link, Name, false, umChange, "", false, umChange, fssNone);
}

}  // namespace

TcdQMXInputIndicators8::TcdQMXInputIndicators8()
    : FUnitLink(new TFlashObjectLink(&FLinks)),
      FApplicationLink(new TFlashExpressionLink(&FLinks)),
      FKeyWatches(std::make_unique<TFlashLinkManager>()),
      FSignals(std::make_unique<QObject>()) {}

TcdQMXInputIndicators8::~TcdQMXInputIndicators8() {
  // The buttons are held by a QPointer, so this does nothing if they have already gone. The
  // watches, grid handlers and include filter all capture this and have to be gone before the
  // members they use; the form is touched only if it still exists.
  delete FIndicatorGroupButtons.data();
  FKeyWatches.reset();
  if (FForm) {
    FForm->grdIndicators->ClearHandlers();
    FForm->cmbIndicatorGroup->OnIncludeItem = nullptr;
  }
  FSignals.reset();
  FLinks.Destroying();
  FUnit = nullptr;
}

void TcdQMXInputIndicators8::Initialise(TfrmQMXInputIndicators8* Form, TKELVOUnit* Unit) {
  auto* unit = dynamic_cast<TKelvoDynamicLabelInputUnit*>(Unit);
  // A null unit fails the cast as well and ends here, before any member has been changed.
  if (!unit) throw Exception("Unexpected unit object");
  FForm = Form;
  FUnit = unit;
  FUnitLink->SetFlashObject(FUnit);
  // The application is reached through the unit link, so that link is given its unit first.
  FApplicationLink->GetFlashController()->SetRootLink(FUnitLink);
  FApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  FApplicationLink->Loaded();

  SetupFormAsTab();
  SetupFlashComponents();
  SetupNonFlashComponents();
  // The buttons must exist before PopulateNonFlashComponents_Other runs, because that sets their
  // enabled state from the brightness radios. An existing set is kept.
  if (!FIndicatorGroupButtons) FIndicatorGroupButtons = new TcdGroupComboMicroButtons(FForm->cmbIndicatorGroup, false);
  FForm->cmbIndicatorGroup->OnIncludeItem = [this](QObject*, TFlashElement* Item, TFlashHandle*, bool& Include) {
    HandleIndicatorGroupComboIncludeItem(Item, Include);
  };
  PopulateNonFlashComponents_Grid();
  PopulateNonFlashComponents_Other();
  SetupFlashHooks();
}

int TcdQMXInputIndicators8::KeyCount() const { return FUnit ? FUnit->InputKeys->GetCount() : 0; }

void TcdQMXInputIndicators8::SetupFormAsTab() { InitialiseFormAsTab(FForm); }

void TcdQMXInputIndicators8::SetupFlashComponents() {
  BindEnumCombo(FForm->cmbIndicatorFixedLevel, FUnitLink, "IndicatorBrightnessLevel");
  PrepareFlashComboBox(FForm->cmbIndicatorGroup, FApplicationLink, "Groups", FUnitLink, "IndicatorBrightnessGroup",
                       false, umChange, "", false, umChange, fssAscending);
  BindCheck(FForm->cbEnableLCDSliders, FUnitLink, "EnableKeySliders");
  BindCheck(FForm->cbInvertLCDColors, FUnitLink, "InvertDisplay");
  BindCheck(FForm->cbShowLCDClock, FUnitLink, "ShowClock");
  BindCheck(FForm->chkKeyPressBrightness, FUnitLink, "EnableIndicatorPressed");
  BindEnumCombo(FForm->cmbKeyPressBrightness, FUnitLink, "KeyPressBrightnessLevel");
  BindCheck(FForm->chkPageFallback, FUnitLink, "EnablePageFallback");
  BindCheck(FForm->cbNightLightEnabled, FUnitLink, "EnableNightlightOnKeys");
  BindCheck(FForm->chkToggleNightlightEnabled, FUnitLink, "EnableNightlightOnToggle");
  BindCheck(FForm->cbFirstKeyThrowaway, FUnitLink, "FirstKeyThrowAway");
  BindCheck(FForm->chkTimerFlashEnabled, FUnitLink, "TimerFlashEnabled");
}

void TcdQMXInputIndicators8::SetupNonFlashComponents() {
  TAdvStringGrid* grid = FForm->grdIndicators;
  PrepareAdvStringGridAppearance(grid);
  grid->OnCanEditCell = [this](int Row, int Col, bool& CanEdit) { HandleGridCanEditCell(Row, Col, CanEdit); };
  grid->OnGetEditorType = [this](int Row, int Col, TGridEditorType& Editor) { HandleGridGetEditorType(Row, Col, Editor); };
  grid->OnComboChange = [this](int Col, int Row, int ItemIndex, const std::string& Selection) {
    HandleGridComboChange(Col, Row, ItemIndex, Selection);
  };

  // The bound boxes write the unit first; these handlers follow what they wrote.
  QObject::connect(FForm->chkKeyPressBrightness, &QCheckBox::toggled, FSignals.get(),
                   [this](bool) { HandleKeyPressBrightnessCheckboxChange(); });
  QComboBox* duration = FForm->cmbKeyPressDuration;
  duration->clear();
  // The list is filled before its signal is connected: adding the first entry to an empty combo
  // box changes the current text, which would otherwise be stored as a duration.
  for (int seconds = MinimumDuration; seconds <= MaximumDuration; ++seconds) duration->addItem(QString::number(seconds));
  QObject::connect(duration, &QComboBox::currentTextChanged, FSignals.get(),
                   [this](const QString&) { HandleKeyPressBrightnessComboChange(); });
  // The radio buttons use clicked, which setChecked does not emit, so filling the page from the
  // unit does not write back. The check boxes use toggled, which also fires when code changes
  // them.
  for (QRadioButton* button :
       {FForm->rdbIndicatorBrightnessLevel, FForm->rdbIndicatorBrightnessGroup, FForm->rdbIndicatorBrightnessBlock1})
    QObject::connect(button, &QRadioButton::clicked, FSignals.get(), [this] { HandleIndicatorBrightnessRadioChange(); });
  for (TFlashCheckBox* box : {FForm->cbNightLightEnabled, FForm->chkToggleNightlightEnabled})
    QObject::connect(box, &QCheckBox::toggled, FSignals.get(), [this](bool) { HandleNightlightEnableCheckboxChange(); });
  for (QRadioButton* button : {FForm->rdbIndicatorAlwaysOn, FForm->rdbIndicatorAlwaysOff, FForm->rdbIndicatorNormal})
    QObject::connect(button, &QRadioButton::clicked, FSignals.get(), [this] { HandleIndicatorOverrideRadioChange(); });
  QObject::connect(FForm->chkPageFallback, &QCheckBox::toggled, FSignals.get(),
                   [this](bool) { HandlePageFallbackCheckboxChange(); });
}

void TcdQMXInputIndicators8::SetupFlashHooks() {
  // Each watch keeps its own copy of the key index, so a change of one key's primary group redraws
  // that key's column alone.
  for (int i = 0; i < KeyCount(); ++i)
    FKeyWatches->AddObjectExpression(FUnit->InputKeys->GetItem(i), "PrimaryGroup",
                                     [this, i](TObject*, TFlashElement*, const std::string&) {
                                       PopulateNonFlashComponents_GridCol(i);
                                     });
}

void TcdQMXInputIndicators8::DoComboFocusHack() {
  TAdvStringGrid* grid = FForm->grdIndicators;
  // An open cell editor keeps the focus, so a redraw does not take it from a user who is in the
  // middle of a choice.
  if (GetNowShowing() && grid->isVisible() && grid->isEnabled() && !grid->IsEditing())
    grid->setFocus();
}

// ---------------------------------------------------------------------------
// Indicator grid

void TcdQMXInputIndicators8::PopulateNonFlashComponents_Grid() {
  for (int i = 0; i < KeyCount(); ++i) PopulateNonFlashComponents_GridCol(i);
  FForm->grdIndicators->SetRowCount(3);
}

void TcdQMXInputIndicators8::PopulateNonFlashComponents_GridCol(int Index) {
  // The grid takes at most eight keys. Key 0 goes to column 1 and key 7 to column 8; an index
  // outside the range is ignored, as is a call after the form has gone.
  if (!FForm || Index < 0 || Index >= KeyCount() || Index >= 8) return;
  DoComboFocusHack();
  TInputKey* key = FUnit->InputKeys->GetItem(Index);
  TInputIndicatorExtensionVira* indicator = ViraIndicatorExtension(key);
  TAdvStringGrid* grid = FForm->grdIndicators;
  const int col = Index + 1;
  grid->BeginUpdate();
  grid->SetCells(col, TfrmQMXInputIndicators8::StyleRow,
                 Vira3IndicatorFunctionAsString(indicator->GetVira3IndicatorFunction()));
  grid->SetCells(col, TfrmQMXInputIndicators8::OnColorRow, ViraIndicatorColorAsString(indicator->GetOnColor()));
  // Only columns within the unit's indicator count get the button face colour in the colour row;
  // with a count of 4, columns 1 to 4 are painted.
  if (col <= FUnit->MaximumIndicatorCount())
    grid->SetCellColor(col, TfrmQMXInputIndicators8::OnColorRow, GridButtonFaceColour());
  grid->EndUpdate();
}

void TcdQMXInputIndicators8::HandleGridCanEditCell(int Row, int /*Col*/, bool& CanEdit) {
  if (Row == TfrmQMXInputIndicators8::OnColorRow) CanEdit = false;
}

void TcdQMXInputIndicators8::HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor) {
  if (Col < 1 || Col > KeyCount()) return;
  TAdvStringGrid* grid = FForm->grdIndicators;
  if (Row == TfrmQMXInputIndicators8::StyleRow) {
    Editor = edComboList;
    // The position in this list comes back to HandleGridComboChange as the number of the function,
    // so the entries have to stay in the order of the enumeration.
    for (int32_t n = isN3AlwaysOff; n <= isN3StatusAndTimer; ++n)
      grid->AddComboString(Vira3IndicatorFunctionAsString(TVira3IndicatorFunction(n)));
    grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
  } else if (Row == TfrmQMXInputIndicators8::OnColorRow) {
    // The colour follows the key's block; the cell only shows it.
    Editor = edNone;
  }
}

// Column comes before row here, the reverse of the two handlers above. A negative ItemIndex means
// no entry is chosen and stores nothing. The column is redrawn from the model afterwards, so the
// cell shows what the indicator holds rather than the text picked.
void TcdQMXInputIndicators8::HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& /*Selection*/) {
  if (Col < 1 || Col > KeyCount() || ItemIndex < 0) return;
  TInputIndicatorExtensionVira* indicator = ViraIndicatorExtension(FUnit->InputKeys->GetItem(Col - 1));
  if (Row == TfrmQMXInputIndicators8::StyleRow)
    indicator->SetVira3IndicatorFunction(IntegerAsVira3IndicatorFunction(ItemIndex));
  else if (Row == TfrmQMXInputIndicators8::OnColorRow)
    indicator->SetOnColor(IntegerAsViraIndicatorColor(ItemIndex));
  PopulateNonFlashComponents_GridCol(Col - 1);
}

// ---------------------------------------------------------------------------
// Page key indicator, brightness and key press activity

void TcdQMXInputIndicators8::PopulateNonFlashComponents_Other() {
  // Setting the duration text fires its change handler, and this flag makes
  // StoreKeyPressBrightness return at once. A stored duration of 0 is therefore shown as 1 without
  // 1 being written to the unit.
  FPopulating = true;
  switch (FUnit->GetIndicatorMode()) {
    case dlmAlwaysOff: FForm->rdbIndicatorAlwaysOff->setChecked(true); break;
    case dlmAlwaysOn: FForm->rdbIndicatorAlwaysOn->setChecked(true); break;
    default: FForm->rdbIndicatorNormal->setChecked(true); break;
  }
  UpdateIndicatorAssignmentsEnabled();

  switch (FUnit->GetIndicatorBrightnessSource()) {
    case ibsAsLevel: FForm->rdbIndicatorBrightnessLevel->setChecked(true); break;
    case ibsExtraBlock: FForm->rdbIndicatorBrightnessGroup->setChecked(true); break;
    default: FForm->rdbIndicatorBrightnessBlock1->setChecked(true); break;
  }
  UpdateIndicatorBrightnessEnabled();

  const int32_t seconds = FUnit->GetKeyPressBrightnessDuration();
  FForm->cmbKeyPressDuration->setCurrentText(QString::number(seconds < MinimumDuration ? MinimumDuration : seconds));
  ComponentEnabled(FForm->cmbKeyPressBrightness, FForm->chkKeyPressBrightness->isChecked());
  ComponentEnabled(FForm->lblKeyPressBrightnessPercent, FForm->chkKeyPressBrightness->isChecked());
  FPopulating = false;
  // Called after the flag is cleared and the boxes are bound, since it works only from the ticks
  // of the key press and fallback boxes.
  UpdateFallbackEnabled();
}

void TcdQMXInputIndicators8::HandleIndicatorOverrideRadioChange() {
  if (FForm->rdbIndicatorAlwaysOn->isChecked())
    FUnit->SetIndicatorMode(dlmAlwaysOn);
  else if (FForm->rdbIndicatorAlwaysOff->isChecked())
    FUnit->SetIndicatorMode(dlmAlwaysOff);
  else
    FUnit->SetIndicatorMode(dlmNormal);
}

// The indicator mode has no influence here: the assignments stay enabled for always on and always
// off too.
void TcdQMXInputIndicators8::UpdateIndicatorAssignmentsEnabled() { FForm->grpIndicatorAssignments->setEnabled(true); }

void TcdQMXInputIndicators8::HandleIndicatorBrightnessRadioChange() {
  // Where the unit does not offer the brightness property, a click changes neither the unit nor
  // the enabled controls.
  if (!FUnit->IndicatorBrightnessPropertyEnabled()) return;
  if (FForm->rdbIndicatorBrightnessLevel->isChecked())
    FUnit->SetIndicatorBrightnessSource(ibsAsLevel);
  else if (FForm->rdbIndicatorBrightnessGroup->isChecked())
    FUnit->SetIndicatorBrightnessSource(ibsExtraBlock);
  else
    FUnit->SetIndicatorBrightnessSource(ibsFirstBlock);
  UpdateIndicatorBrightnessEnabled();
}

void TcdQMXInputIndicators8::UpdateIndicatorBrightnessEnabled() {
  // The state is read from the radio buttons, not from the unit, so they must be set before this
  // is called. With the first-block choice both flags are false and the fixed level and the group
  // are disabled together.
  const bool level = FForm->rdbIndicatorBrightnessLevel->isChecked();
  const bool group = FForm->rdbIndicatorBrightnessGroup->isChecked();
  FForm->cmbIndicatorFixedLevel->setEnabled(level);
  FForm->lblIndicatorFixedLevelPercent->setEnabled(level);
  FForm->cmbIndicatorGroup->setEnabled(group);
  if (FIndicatorGroupButtons) FIndicatorGroupButtons->SetEnabled(group);
}

void TcdQMXInputIndicators8::HandleIndicatorGroupComboIncludeItem(TFlashElement* Item, bool& Include) {
  auto* group = dynamic_cast<TKelvoGroup*>(Item);
  // Include is only ever turned off in this handler. Items that are not groups, and the unused
  // group address, keep whatever the caller passed in.
  if (!group || group->GetAddressAsInteger() == UnusedGroupAddress) return;
  // A group the unit's blocks control cannot also set its brightness.
  if (FUnit->Blocks->ItemByGroup(group)) Include = false;
}

void TcdQMXInputIndicators8::HandleKeyPressBrightnessCheckboxChange() {
  const bool on = FForm->chkKeyPressBrightness->isChecked();
  ComponentEnabled(FForm->cmbKeyPressBrightness, on);
  ComponentEnabled(FForm->lblKeyPressBrightnessPercent, on);
  // This has to precede the store, which looks at whether the duration list is enabled. With both
  // boxes unticked the list is disabled and 0 is stored; if page fallback is still ticked the list
  // stays enabled and its number, say 5, is stored.
  UpdateFallbackEnabled();
  StoreKeyPressBrightness();
}

void TcdQMXInputIndicators8::HandleKeyPressBrightnessComboChange() { StoreKeyPressBrightness(); }

void TcdQMXInputIndicators8::StoreKeyPressBrightness() {
  if (FPopulating || !FUnit) return;
  QComboBox* duration = FForm->cmbKeyPressDuration;
  // A disabled list stores 0, meaning its visible number is ignored; text that is not a number
  // gives 0 as well.
  FUnit->SetKeyPressBrightnessDuration(duration->isEnabled() ? StrToIntDef(duration->currentText().toStdString(), 0)
                                                             : 0);
}

// The duration stored changes only through the duration list or the
// brightness box, never through the fallback box.
void TcdQMXInputIndicators8::HandlePageFallbackCheckboxChange() { UpdateFallbackEnabled(); }

void TcdQMXInputIndicators8::UpdateFallbackEnabled() {
  // Either box is enough to keep the shared controls usable; unticking one leaves them alone while
  // the other is ticked.
  const bool active = FForm->chkKeyPressBrightness->isChecked() || FForm->chkPageFallback->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{FForm->lblKeyPressDuration, FForm->cmbKeyPressDuration,
                                                          FForm->lblKeyPressDurationSecs, FForm->lblNightlight})
    ComponentEnabled(control, active);
  if (!active) {
    // The night-light boxes are unticked as well as disabled, so no setting stays on behind a
    // control the user cannot reach.
    FForm->cbNightLightEnabled->setChecked(false);
    FForm->chkToggleNightlightEnabled->setChecked(false);
  }
  ComponentEnabled(FForm->cbNightLightEnabled, active);
  ComponentEnabled(FForm->chkToggleNightlightEnabled, active);
  // Called directly because the toggled signal does not fire for boxes that were already unticked,
  // and the first-key box must be settled in that case too.
  UpdateNightlightEnabled();
}

void TcdQMXInputIndicators8::HandleNightlightEnableCheckboxChange() { UpdateNightlightEnabled(); }

// A box counts when it is not hidden on purpose, whether or not the page
// is on screen now: the page is set up before it is first shown.
void TcdQMXInputIndicators8::UpdateNightlightEnabled() {
  // For a unit without the night-light property the first-key box is left exactly as it is.
  if (!FUnit->NightlightPropertyEnabled()) return;
  const bool on = (!FForm->cbNightLightEnabled->isHidden() && FForm->cbNightLightEnabled->isChecked()) ||
                  (!FForm->chkToggleNightlightEnabled->isHidden() && FForm->chkToggleNightlightEnabled->isChecked());
  // The last link of the chain: once neither visible night-light box is ticked, the first-key box
  // is cleared and disabled.
  if (!on) FForm->cbFirstKeyThrowaway->setChecked(false);
  ComponentEnabled(FForm->cbFirstKeyThrowaway, on);
}

TcdGroupComboMicroButtons* TcdQMXInputIndicators8::IndicatorGroupButtons() const { return FIndicatorGroupButtons; }
