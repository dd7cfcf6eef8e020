/*
 * Fills and serves a page where grid columns stand for a unit's keys, with brightness and option
 * settings around them. Initialise first derives the range flags from the unit, and those flags
 * then decide which options are shown, bound and connected. Some controls store through links; the
 * grid, the brightness radio buttons and the key press duration go through handlers here that
 * write to the unit and refresh what depends on the change. FPopulating marks the time when the
 * page is being filled rather than edited. The destructor detaches the callbacks, because they
 * hold a pointer to this object.
 */
#include "QVA_TcdViraInputIndicators8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_SysUtils.h"
#include "QVA_TInputIndicator.h"
#include "QVA_TInputKey.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TfrmViraInputIndicators8.h"
#include "QVA_jcl.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TcdViraInputIndicators8);

namespace {

// The duration list runs from 1 to 15; a unit holding a longer one gets an extra item when it is
// shown.
constexpr int MaximumDuration = 15;
const char* const NoneText = "None";

using TForm = TfrmViraInputIndicators8;

// One link serves twice: Name + "->EnumValues" supplies the items and Name the value. The items
// are left unsorted, unlike the group list.
void BindIndicatorEnumCombo(TFlashComboBox* Combo, TFlashLink* Link, const std::string& Name) {
  PrepareFlashComboBox(Combo, Link, Name + "->EnumValues", Link, Name, false, umChange, "", false, umChange, fssNone);
}

std::string OtherColour(TViraIndicatorColor Colour) {
  return ViraIndicatorColorAsString(Colour == icOrange ? icBlue : icOrange);
}

}  // namespace

TcdViraInputIndicators8::TcdViraInputIndicators8()
    : FApplicationLink(new TFlashExpressionLink(&FLinks)),
      FUnitLink(new TFlashObjectLink(&FLinks)),
      FKeyLinks(std::make_unique<TFlashLinkManager>()) {}

// The form's callbacks and the key links go before the other members, since both call back into
// this object.
TcdViraInputIndicators8::~TcdViraInputIndicators8() {
  UnhookEventHandlers();
  // The QPointer reads null if the buttons are already destroyed, and deleting null does nothing.
  delete FGroupButtons.data();
  FKeyLinks.reset();
  FLinks.Destroying();
  FUnit = nullptr;
}

TfrmViraInputIndicators8* TcdViraInputIndicators8::Form() const { return FForm; }

// The order matters. The range flags need FUnit, the bindings need the flags, and the duration
// list must be filled before a value is selected in it. The group buttons must exist before
// PopulateNonFlashComponents_Other, which sets their enabled state.
void TcdViraInputIndicators8::Initialise(TfrmViraInputIndicators8* Form, TKelvoViraInputUnit* Unit) {
  FForm = Form;
  FUnit = Unit;
  FUnitLink->SetFlashObject(FUnit);
  FApplicationLink->GetFlashController()->SetRootLink(FUnitLink);
  FApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  FApplicationLink->Loaded();
  SetupFormAsTab();
  SetupFormForUnit();
  SetupFlashComponents();
  if (!FGroupButtons) FGroupButtons = new TcdGroupComboMicroButtons(FForm->cmbIndicatorGroup, false);
  // The combo was already bound in SetupFlashComponents, so the filter takes effect through the
  // RebuildList that follows.
  FForm->cmbIndicatorGroup->OnIncludeItem = [this](QObject*, TFlashElement* Item, TFlashHandle*, bool& Include) {
    Include = HandleIndicatorGroupComboIncludeItem(Item);
  };
  FForm->cmbIndicatorGroup->RebuildList();
  SetupNonFlashComponents();
  PopulateNonFlashComponents_Grid();
  PopulateNonFlashComponents_Other();
  SetupFlashHooks();
}

void TcdViraInputIndicators8::SetupFormAsTab() { InitialiseFormAsTab(FForm); }

// Turns the unit's range into flags that the rest of the class reads instead of asking the unit
// again. A Brisa unit that is not ProCore gets the options box, timer flash and four-state styles,
// but no night light; with ProCore it also gets the night light, its colour and the first key
// option.
void TcdViraInputIndicators8::SetupFormForUnit() {
  const bool standard = FUnit->IsViraStandard(), calder = FUnit->IsViraCalder(), brisa = FUnit->IsViraBrisa(),
             tamar = FUnit->IsViraTamar(), proCore = FUnit->IsViraProCore();
  FOptions = standard || calder || brisa || tamar;
  FNightLight = standard || calder || (brisa && proCore) || tamar;
  FFirstKey = FNightLight || tamar;
  FNightlightColour = brisa && proCore;
  FBacklight = standard;
  FTimerFlash = calder || standard || brisa || tamar;
  FFourState = standard || brisa;
  FThreeState = calder || tamar;
  FThreeStateOnColour = FThreeState;

  // The same flags guard the bindings in SetupFlashComponents, so a new option needs its flag in
  // both places.
  FForm->gbOptions->setVisible(FOptions);
  FForm->cbNightLightEnabled->setVisible(FNightLight);
  FForm->cbFirstKeyThrowaway->setVisible(FFirstKey);
  FForm->pnlNightlightColour->setVisible(FNightlightColour);
  FForm->cbIDBacklightEnabled->setVisible(FBacklight);
  FForm->cbTimerFlashEnabled->setVisible(FTimerFlash);
}

void TcdViraInputIndicators8::SetupFlashComponents() {
  BindIndicatorEnumCombo(FForm->cmbIndicatorFixedLevel, FUnitLink, "IndicatorBrightnessLevel");
  // Two sources meet here: the items are the application's groups, while the chosen value is the
  // unit's IndicatorBrightnessGroup.
  PrepareFlashComboBox(FForm->cmbIndicatorGroup, FApplicationLink, "Groups", FUnitLink, "IndicatorBrightnessGroup",
                       false, umChange, "", false, umChange, fssAscending);
  BindIndicatorEnumCombo(FForm->cmbKeyPressBrightnessLevel, FUnitLink, "KeyPressBrightnessLevel");
  if (FNightLight)
    PrepareFlashCheckbox(FForm->cbNightLightEnabled, FUnitLink, "NightLightEnabled", "", false, umChange);
  if (FFirstKey)
    PrepareFlashCheckbox(FForm->cbFirstKeyThrowaway, FUnitLink, "FirstKeyThrowaway", "", false, umChange);
  if (FNightlightColour)
    PrepareFlashRadioGroup(FForm->rgNightlightColour, FUnitLink, "NightlightColour->EnumValues", FUnitLink,
                           "NightlightColour", false, umChange, "", false, umChange);
  if (FBacklight) PrepareFlashCheckbox(FForm->cbIDBacklightEnabled, FUnitLink, "IDBacklightEnabled", "", false, umChange);
  if (FTimerFlash)
    PrepareFlashCheckbox(FForm->cbTimerFlashEnabled, FUnitLink, "TimerFlashEnabled", "", false, umChange);
}

void TcdViraInputIndicators8::SetupNonFlashComponents() {
  TAdvStringGrid* grid = FForm->grdIndicators;
  PrepareAdvStringGridAppearance(grid);
  grid->Editing = true;
  // The grid passes Row before Col to the first two callbacks and Col before Row to the last two.
  // All are ints, so the compiler will not notice a swap.
  grid->OnCanEditCell = [this](int Row, int Col, bool& CanEdit) { HandleGridCanEditCell(Row, Col, CanEdit); };
  grid->OnGetEditorType = [this](int Row, int Col, TGridEditorType& Editor) { HandleGridGetEditorType(Row, Col, Editor); };
  grid->OnComboChange = [this](int Col, int Row, int Item, const std::string&) { HandleGridComboChange(Col, Row, Item); };
  grid->OnGetDisplText = [this](int Col, int Row, std::string& Text) { HandleGridGetDisplText(Col, Row, Text); };

  QObject::connect(FForm->chkKeyPressBrightness, &QCheckBox::clicked, FForm,
                   [this] { HandleKeyPressBrightnessCheckboxChange(); });
  QComboBox* duration = FForm->cmbKeyPressBrightnessDuration;
  // The list is filled before the signal is connected. Adding the first item to an empty combo
  // makes it current and emits currentTextChanged, which would otherwise store a duration before
  // the unit's own was shown.
  duration->clear();
  for (int s = 1; s <= MaximumDuration; ++s) duration->addItem(QString::number(s));
  QObject::connect(duration, &QComboBox::currentTextChanged, FForm, [this] { HandleKeyPressBrightnessComboChange(); });
  for (QRadioButton* radio : {FForm->rdbIndicatorBrightnessLevel, FForm->rdbIndicatorBrightnessGroup,
                              FForm->rdbIndicatorBrightnessBlock1})
    QObject::connect(radio, &QRadioButton::clicked, FForm, [this] { HandleIndicatorBrightnessRadioChange(); });
  // Uses toggled, not clicked, so that a change made through the binding is followed as well as
  // one made by the user.
  if (FNightLight)
    QObject::connect(FForm->cbNightLightEnabled, &QCheckBox::toggled, FForm,
                     [this] { HandleNightlightEnableCheckboxChange(); });
}

// Needed because the form can outlive this object. If the form went first, FForm is null and its
// connections went with it.
void TcdViraInputIndicators8::UnhookEventHandlers() {
  if (!FForm) return;
  TAdvStringGrid* grid = FForm->grdIndicators;
  grid->OnCanEditCell = nullptr;
  grid->OnGetEditorType = nullptr;
  grid->OnComboChange = nullptr;
  grid->OnGetDisplText = nullptr;
  FForm->cmbIndicatorGroup->OnIncludeItem = nullptr;
  // The handlers were connected with the form as context, so naming it as receiver finds them.
  // This also drops other connections from these controls to the form.
  QObject::disconnect(FForm->cmbKeyPressBrightnessDuration, nullptr, FForm, nullptr);
  QObject::disconnect(FForm->chkKeyPressBrightness, nullptr, FForm, nullptr);
  QObject::disconnect(FForm->cbNightLightEnabled, nullptr, FForm, nullptr);
  for (QRadioButton* radio : {FForm->rdbIndicatorBrightnessLevel, FForm->rdbIndicatorBrightnessGroup,
                              FForm->rdbIndicatorBrightnessBlock1})
    QObject::disconnect(radio, nullptr, FForm, nullptr);
}

// Column 0 belongs to no key, so column 3 is item 2. A column outside the unit's keys gives null,
// which callers must test.
TInputKey* TcdViraInputIndicators8::KeyOfColumn(int Col) const {
  if (Col < 1 || Col > FUnit->InputKeys->GetCount()) return nullptr;
  return FUnit->InputKeys->GetItem(Col - 1);
}

// A unit may have more keys than indicators: with 8 keys and 4 indicators, column 5 has a key but
// is not an indicator column.
bool TcdViraInputIndicators8::IsIndicatorColumn(int Col) const {
  return KeyOfColumn(Col) != nullptr && Col <= FUnit->MaximumIndicatorCount();
}

// HandleGridComboChange converts the position in this list straight to a style, so the entries
// must stay in enum order with none left out or sorted.
std::vector<std::string> TcdViraInputIndicators8::StyleTexts() const {
  std::vector<std::string> texts;
  if (FFourState)
    for (int v = isN4AlwaysOff; v <= isN4DualStatusAndTimer; ++v)
      texts.push_back(Vira4IndicatorFunctionAsString(TVira4IndicatorFunction(v)));
  else if (FThreeState)
    for (int v = isN3AlwaysOff; v <= isN3StatusAndTimer; ++v)
      texts.push_back(Vira3IndicatorFunctionAsString(TVira3IndicatorFunction(v)));
  else
    for (int v = isAlwaysOff; v <= isAlwaysOn; ++v) texts.push_back(IndicatorFunctionAsString(TIndicatorFunction(v)));
  return texts;
}

std::string TcdViraInputIndicators8::StyleText(TInputKey* Key) const {
  if (FFourState) return Vira4IndicatorFunctionAsString(ViraIndicatorExtension(Key)->GetVira4IndicatorFunction());
  if (FThreeState) return Vira3IndicatorFunctionAsString(ViraIndicatorExtension(Key)->GetVira3IndicatorFunction());
  return IndicatorFunctionAsString(Key->GetInputIndicator()->GetIndicatorFunction());
}

// The off colour shown is worked out, not read: only the dual status and timer style has one, and
// it is the opposite of the on colour. With blue as on colour that style shows orange; other
// styles show "None".
std::string TcdViraInputIndicators8::OffColourText(TInputKey* Key) const {
  if (FThreeState) return NoneText;
  TInputIndicatorExtensionVira* extension = ViraIndicatorExtension(Key);
  const bool dual = FFourState ? extension->GetVira4IndicatorFunction() == isN4DualStatusAndTimer
                               : Key->GetInputIndicator()->GetIndicatorFunction() == isStatusAndTimer;
  return dual ? OtherColour(extension->GetOnColor()) : NoneText;
}

// Takes the focus to the grid before a column is rewritten, but not while a cell is being edited,
// as that would pull the focus out of the open editor.
void TcdViraInputIndicators8::DoComboFocusHack() {
  TAdvStringGrid* grid = FForm->grdIndicators;
  if (grid->isEnabled() && grid->isVisible() && !grid->IsEditing() && GetNowShowing())
    grid->setFocus();
}

void TcdViraInputIndicators8::PopulateNonFlashComponents_Grid() {
  TAdvStringGrid* grid = FForm->grdIndicators;
  for (int i = 0; i < 8; ++i) PopulateNonFlashComponents_GridCol(i);
  // Row numbers start at 0, hence the + 1. A Tamar grid ends at the style row, other ranges at the
  // off colour row.
  grid->SetRowCount(FUnit->IsViraTamar() ? TForm::rowStyle + 1 : TForm::rowOffColor + 1);
  // One more than the indicators, for column 0.
  grid->SetColCount(FUnit->MaximumIndicatorCount() + 1);
  FitGridToCells(grid);
}

// Rewrites one column from the unit. It serves the first fill, a style or colour pick and a change
// of the key's primary group, so it must be repeatable at any time.
void TcdViraInputIndicators8::PopulateNonFlashComponents_GridCol(int KeyIndex) {
  TAdvStringGrid* grid = FForm->grdIndicators;
  const int col = KeyIndex + 1;
  TInputKey* key = KeyOfColumn(col);
  if (!key) {
    grid->SetCells(col, 0, "");
    return;
  }
  DoComboFocusHack();
  grid->BeginUpdate();
  const bool shown = col <= FUnit->MaximumIndicatorCount();
  // Resets the whole column first; the read-only rows get their grey back below. A key beyond the
  // indicator count stays grey throughout.
  for (int row = TForm::rowStyle; row <= TForm::rowSceneFollow; ++row)
    grid->SetCellColor(col, row, shown ? QColor() : GridButtonFaceColour());
  if (shown) {
    TInputIndicatorExtensionVira* extension = ViraIndicatorExtension(key);
    grid->SetCells(col, TForm::rowStyle, StyleText(key));
    grid->SetCells(col, TForm::rowOnColor, ViraIndicatorColorAsString(extension->GetOnColor()));
    // This text is not what the user sees: HandleGridGetDisplText replaces it with OffColourText
    // when the cell is drawn.
    grid->SetCells(col, TForm::rowOffColor, ViraIndicatorColorAsString(extension->GetOffColor()));
    if (FThreeState) grid->SetCellColor(col, TForm::rowOnColor, GridButtonFaceColour());
    grid->SetCellColor(col, TForm::rowOffColor, GridButtonFaceColour());
    grid->SetCellColor(col, TForm::rowSceneFollow, GridButtonFaceColour());
  }
  grid->EndUpdate();
}

// Works on the drawn text only and leaves the stored cells alone. The style row, and the on colour
// outside the three-state range, keep the text the grid already holds.
void TcdViraInputIndicators8::HandleGridGetDisplText(int Col, int Row, std::string& Text) {
  if (Row < TForm::rowStyle || Col < 1) return;
  TInputKey* key = KeyOfColumn(Col);
  if (!key || !IsIndicatorColumn(Col)) {
    Text.clear();
    return;
  }
  if (Row == TForm::rowOnColor && FThreeState)
    Text = ViraIndicatorColorAsString(ViraIndicatorExtension(key)->GetOnColor());
  else if (Row == TForm::rowOffColor)
    Text = OffColourText(key);
  else if (Row == TForm::rowSceneFollow)
    Text.clear();
}

// Only ever refuses. Where an edit is allowed, CanEdit keeps the value the grid passed in.
void TcdViraInputIndicators8::HandleGridCanEditCell(int Row, int Col, bool& CanEdit) {
  if (Row == TForm::rowOffColor || Row == TForm::rowSceneFollow || (Row == TForm::rowOnColor && FThreeState) ||
      !IsIndicatorColumn(Col))
    CanEdit = false;
}

void TcdViraInputIndicators8::HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor) {
  if (!KeyOfColumn(Col)) return;
  TAdvStringGrid* grid = FForm->grdIndicators;
  if (Row == TForm::rowStyle) {
    Editor = edComboList;
    for (const std::string& text : StyleTexts()) grid->AddComboString(text);
    // The preselected entry is found by text, so the cell and the list must be worded by the same
    // functions, as StyleText and StyleTexts are.
    grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
  } else if (Row == TForm::rowOnColor && !FThreeState) {
    Editor = edComboList;
    // The position picked is later converted to a colour, so blue must stay ahead of orange.
    grid->AddComboString(ViraIndicatorColorAsString(icBlue));
    grid->AddComboString(ViraIndicatorColorAsString(icOrange));
    grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
  } else {
    // These cells only show what the others decide.
    Editor = edNone;
  }
}

// Stores the pick in the unit, then redraws from the unit rather than from the picked text. A
// negative index means nothing was picked.
void TcdViraInputIndicators8::HandleGridComboChange(int Col, int Row, int ItemIndex) {
  TInputKey* key = KeyOfColumn(Col);
  if (!key || ItemIndex < 0) return;
  TInputIndicatorExtensionVira* extension = ViraIndicatorExtension(key);
  if (Row == TForm::rowStyle) {
    if (FFourState)
      extension->SetVira4IndicatorFunction(IntegerAsVira4IndicatorFunction(ItemIndex));
    else if (FThreeState)
      extension->SetVira3IndicatorFunction(IntegerAsVira3IndicatorFunction(ItemIndex));
    else
      key->GetInputIndicator()->SetIndicatorFunction(IntegerAsIndicatorFunction(ItemIndex));
  } else if (Row == TForm::rowOnColor) {
    extension->SetOnColor(IntegerAsViraIndicatorColor(ItemIndex));
  }
  // The whole column is refreshed because the off colour depends on both style and on colour.
  // Column 3 is key index 2. The repaint that follows is needed for texts worked out at drawing
  // time.
  PopulateNonFlashComponents_GridCol(Col - 1);
  FForm->grdIndicators->viewport()->update();
}

void TcdViraInputIndicators8::PopulateNonFlashComponents_Other() {
  FPopulating = true;
  // Checking a radio button in code does not emit clicked, so nothing is written back, and the
  // dependent controls must be updated by the call below.
  switch (FUnit->GetIndicatorBrightnessSource()) {
    case ibsAsLevel:
      FForm->rdbIndicatorBrightnessLevel->setChecked(true);
      break;
    case ibsExtraBlock:
      FForm->rdbIndicatorBrightnessGroup->setChecked(true);
      break;
    case ibsFirstBlock:
      FForm->rdbIndicatorBrightnessBlock1->setChecked(true);
      break;
  }
  UpdateIndicatorBrightnessEnabled();
  UpdateIndicatorAssignmentsEnabled();
  const int32_t duration = FUnit->GetKeyPressBrightnessDuration();
  QComboBox* combo = FForm->cmbKeyPressBrightnessDuration;
  // A duration of 0 means the feature is off. The combo then shows 1 with the box unticked, so
  // ticking the box stores 1.
  const QString shown = QString::number(duration < 1 ? 1 : duration);
  // A duration the list lacks is shown, not lost to the first item.
  if (combo->findText(shown) < 0) combo->addItem(shown);
  // This emits currentTextChanged while the box still has its old state. Without FPopulating, a
  // unit holding 5 could be set to 0 here.
  combo->setCurrentText(shown);
  FForm->chkKeyPressBrightness->setChecked(duration > 0);
  // Called by hand, since setChecked does not emit clicked.
  HandleKeyPressBrightnessCheckboxChange();
  HandleNightlightEnableCheckboxChange();
  FPopulating = false;
}

// Level and group each open their own controls, and the first block closes both. With no button
// checked, the controls stay as they are.
void TcdViraInputIndicators8::UpdateIndicatorBrightnessEnabled() {
  bool level = false, group = false;
  if (FForm->rdbIndicatorBrightnessLevel->isChecked())
    level = true;
  else if (FForm->rdbIndicatorBrightnessGroup->isChecked())
    group = true;
  else if (!FForm->rdbIndicatorBrightnessBlock1->isChecked())
    return;
  FForm->cmbIndicatorFixedLevel->setEnabled(level);
  FForm->lblIndicatorFixedLevelPercent->setEnabled(level);
  FForm->cmbIndicatorGroup->setEnabled(group);
  if (FGroupButtons) FGroupButtons->SetEnabled(group);
}

void TcdViraInputIndicators8::UpdateIndicatorAssignmentsEnabled() { ComponentEnabled(FForm->gbIndicatorAssignments, true); }

// The reverse of the switch in PopulateNonFlashComponents_Other; a new source must be added to
// both.
void TcdViraInputIndicators8::HandleIndicatorBrightnessRadioChange() {
  if (!FUnit->IndicatorBrightnessPropertyEnabled()) return;
  if (FForm->rdbIndicatorBrightnessLevel->isChecked())
    FUnit->SetIndicatorBrightnessSource(ibsAsLevel);
  else if (FForm->rdbIndicatorBrightnessGroup->isChecked())
    FUnit->SetIndicatorBrightnessSource(ibsExtraBlock);
  else if (FForm->rdbIndicatorBrightnessBlock1->isChecked())
    FUnit->SetIndicatorBrightnessSource(ibsFirstBlock);
  UpdateIndicatorBrightnessEnabled();
}

// Unticking stores 0 but leaves the combo's number alone, so ticking again brings the same
// duration back.
void TcdViraInputIndicators8::HandleKeyPressBrightnessCheckboxChange() {
  ComponentEnabled(FForm->pnlKeyPressBrightness, FForm->chkKeyPressBrightness->isChecked());
  StoreKeyPressBrightness();
}

void TcdViraInputIndicators8::HandleKeyPressBrightnessComboChange() { StoreKeyPressBrightness(); }

void TcdViraInputIndicators8::StoreKeyPressBrightness() {
  // Showing the unit's values stores nothing back.
  if (FPopulating) return;
  // Text that is not a number also counts as 0, which is off.
  const int32_t duration = FForm->chkKeyPressBrightness->isChecked()
                               ? StrToIntDef(FForm->cmbKeyPressBrightnessDuration->currentText().toStdString(), 0)
                               : 0;
  FUnit->SetKeyPressBrightnessDuration(duration);
}

// Ignoring the first key press depends on the night light, so turning the night light off clears
// it too. Unlike the duration, this is written to the unit even while the page is being filled.
void TcdViraInputIndicators8::HandleNightlightEnableCheckboxChange() {
  if (!FUnit->NightlightPropertyEnabled()) return;
  // isVisibleTo asks whether the box would show once the form does; isVisible would be false as
  // long as the page is hidden.
  const bool shown = FForm->cbNightLightEnabled->isVisibleTo(FForm);
  const bool ticked = FForm->cbNightLightEnabled->isChecked();
  if (!ticked && FForm->cbFirstKeyThrowaway->isChecked()) {
    // Once set it stays set; a clear caused by the user's own untick does not set it.
    FFirstKeyClearedAsShown = FFirstKeyClearedAsShown || FPopulating;
    // Where the box is bound, the property is written and the link carries it to the box. An
    // unbound box has to be unticked directly.
    if (FFirstKey)
      FUnit->FirstKeyThrowAway->SetAsBoolean(false);
    else
      FForm->cbFirstKeyThrowaway->setChecked(false);
  }
  FForm->cbFirstKeyThrowaway->setEnabled(shown && ticked);
  ComponentEnabled(FForm->pnlNightlightColour, shown && ticked);
}

bool TcdViraInputIndicators8::HandleIndicatorGroupComboIncludeItem(TFlashElement* Item) {
  auto* group = dynamic_cast<TKelvoGroup*>(Item);
  // Entries that are not groups, and the unused address, stay in the list; other groups are left
  // out once one of the unit's blocks uses them.
  if (!group || group->GetAddressAsInteger() == UnusedGroupAddress) return true;
  return FUnit->Blocks->ItemByGroup(group) == nullptr;
}

void TcdViraInputIndicators8::SetupFlashHooks() {
  // The callback captures the key's index by value, and that index picks the column to redraw.
  for (int i = 0; i < FUnit->InputKeys->GetCount(); ++i)
    FKeyLinks->AddObjectExpression(FUnit->InputKeys->GetItem(i), "PrimaryGroup",
                                   [this, i](TObject*, TFlashElement*, const std::string&) { HandleKeyPrimaryGroupChange(i); });
}

void TcdViraInputIndicators8::HandleKeyPrimaryGroupChange(int KeyIndex) {
  // The key links can still report after the form is gone, so FForm is tested first.
  if (FForm) PopulateNonFlashComponents_GridCol(KeyIndex);
}
