/*
 * Lets the installer set a wireless input unit's indicator brightness, activity timeout and, for
 * each key of the selected key set, the LED's mode and limits. The brightness bars and group
 * combos are bound to the unit through flash links, while the timeout combo and the grid write
 * their values from handlers here. Grid columns map to keys through KeyOfColumn, and a key's kind
 * decides whether its limits are percentages, raw numbers or blank. Initialise sets the unit, form
 * and links that the rest relies on, so it comes before any other call.
 */
#include "QVA_TcdWirelessIndicators.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_KelvoConversions.h"
#include "QVA_MicroButtons.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TfrmWirelessIndicators.h"
#include "TFlashComboBox.h"
#include "TFlashTrackBar.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TcdWirelessIndicators);

namespace {

using TForm = TfrmWirelessIndicators;
const char* const DefaultLimitText = "<Default>";

// The range test relies on the block status modes standing together in the enum, with these two as
// its ends. Only in these modes can the limits be edited.
bool ThresholdMode(int Mode) { return Mode >= imStatusOfBlock && Mode <= imStatusOfBlockTimerInverse; }

std::string PercentText(int32_t Level) { return std::to_string(LevelToPercent(Level)) + "%"; }

// "80%" -> 80; the cell's texts are always built with the sign.
int32_t PercentStrToInt(const std::string& Text) {
  // An empty text is passed on as it is, because size() - 1 would wrap round. Text that is not a
  // number gives 0.
  return StrToIntDef(Text.empty() ? Text : Text.substr(0, Text.size() - 1), 0);
}

// An empty reference, or one to an object that is not a group, counts as the unused group's
// address.
int32_t AddressOf(TObjectReferenceAttribute* Attribute) {
  auto* group = dynamic_cast<TKelvoGroup*>(Attribute->GetFlashObject());
  return group ? group->GetAddressAsInteger() : UnusedGroupAddress;
}

}  // namespace

TcdWirelessIndicators::TcdWirelessIndicators()
    : FUnitLink(new TFlashObjectLink(&FLinks)), FApplicationLink(new TFlashExpressionLink(&FLinks)) {}

TcdWirelessIndicators::~TcdWirelessIndicators() {
  // The grid's handlers hold a pointer to this object, so they are cleared first. The micro
  // buttons were made for the form's combos and are deleted before the form that holds them.
  if (FForm) FForm->grdIndicators->ClearHandlers();
  for (auto& buttons : FMicroButtons) delete buttons.data();
  delete FForm.data();
  FLinks.Destroying();
  FUnit = nullptr;
}

void TcdWirelessIndicators::Initialise(QWidget* Host, TKelvoWirelessInputUnit* Unit) {
  FUnit = Unit;
  FForm = new TfrmWirelessIndicators(Host);
  TcdBase::InitialiseFormAsTab(FForm);
  if (Host) Host->setVisible(true);
  FUnitLink->SetFlashObject(FUnit);
  // The application is found by an expression evaluated from the unit, so the root link is set
  // before the expression. SetupComponents needs both links ready, as it takes the group lists
  // from the application and the values from the unit.
  FApplicationLink->GetFlashController()->SetRootLink(FUnitLink);
  FApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  FApplicationLink->Loaded();
  InitComponents();
  SetupComponents();
  PopulateComponents();
}

void TcdWirelessIndicators::InitComponents() {
  InitIndicatorActivityTimeoutCombo();
  InitIndicatorsGrid();
}

// The position in this list is the value the unit stores, so the order must not change. Indexes 0
// to 4 give 0, 0.2, 0.4, 0.6 and 0.8, and indexes 5 to 11 give 1 to 4 in steps of a half. A stored
// 6, for example, shows as 1.5. Fractions use the locale's decimal sign.
std::vector<std::string> TcdWirelessIndicators::ActivityTimeoutTexts() {
  std::vector<std::string> texts;
  const QLocale locale;
  for (int i = 0; i <= 4; ++i) texts.push_back(locale.toString(i / 5.0, 'g', 6).toStdString());
  for (int j = 2; j <= 8; ++j)
    texts.push_back(j % 2 ? locale.toString(j / 2.0, 'g', 6).toStdString() : std::to_string(j / 2));
  return texts;
}

void TcdWirelessIndicators::InitIndicatorActivityTimeoutCombo() {
  QComboBox* combo = FForm->cmbIndicatorActivityTimeout;
  combo->clear();
  for (const std::string& text : ActivityTimeoutTexts()) combo->addItem(QString::fromStdString(text));
}

void TcdWirelessIndicators::InitIndicatorsGrid() {
  TAdvStringGrid* grid = FForm->grdIndicators;
  PrepareAdvStringGridAppearance(grid);
  grid->Editing = true;
  grid->OnGetEditorType = [this](int Row, int Col, TGridEditorType& Editor) { HandleGridGetEditorType(Row, Col, Editor); };
  grid->OnComboChange = [this](int Col, int Row, int Item, const std::string& Text) {
    HandleGridComboChange(Col, Row, Item, Text);
  };
  grid->OnGridHint = [this](int Row, int Col, std::string& Hint) { HandleGridHint(Row, Col, Hint); };
  grid->OnClickCell = [this](int Row, int Col) { HandleGridClick(Row, Col); };
  // One column per key of the set selected at this moment, after the heading column. Later
  // refreshes loop over the columns made here.
  const int keys = GetKeyCount();
  grid->SetColCount(keys + 1);
  for (int c = 0; c <= keys; ++c) grid->SetColWidths(c, TForm::DefaultColWidth);
  FitGridToCells(grid);
}

void TcdWirelessIndicators::SetupComponents() {
  // One entry per brightness setting: its bar, the form's change method for that bar, its group
  // combo, and the names of the unit's level and group attributes the two controls are bound to.
  struct TBrightness {
    TFlashTrackBar* Bar;
    void (TForm::*Change)();
    TFlashComboBox* Combo;
    const char* Level;
    const char* Group;
  };
  for (const TBrightness& b :
       {TBrightness{FForm->tbIndicatorActivityLevel, &TForm::tbIndicatorActivityLevelChange,
                    FForm->cmbIndicatorActivityGroup, "IndicatorActivityLevel", "IndicatorActivityGroup"},
        TBrightness{FForm->tbIndicatorBackgroundLevel, &TForm::tbIndicatorBackgroundLevelChange,
                    FForm->cmbIndicatorBackgroundGroup, "IndicatorBackgroundLevel", "IndicatorBackgroundGroup"},
        TBrightness{FForm->tbIndicatorNightlightLevel, &TForm::tbIndicatorNightlightLevelChange,
                    FForm->cmbIndicatorNightlightGroup, "IndicatorNightlightLevel", "IndicatorNightlightGroup"}}) {
    // The unit holds the brightness in percent, as the bar shows it.
    b.Bar->UseRawValues = true;
    PrepareFlashTrackBar(b.Bar, FUnitLink, b.Level, "", false, umChange);
    (FForm->*b.Change)();
    PrepareFlashComboBox(b.Combo, FApplicationLink, "Groups", FUnitLink, b.Group, false, umExit, "", false, umChange,
                         fssNone);
    FMicroButtons.emplace_back(new TcdGroupComboMicroButtons(b.Combo, false));
  }
  QComboBox* timeout = FForm->cmbIndicatorActivityTimeout;
  const int32_t stored = FUnit->IndicatorActivityTimeout->AsInteger();
  // A stored value outside the list selects nothing. The signal is connected only afterwards, so
  // showing the stored value does not write to the unit, and the handler ignores -1 so that
  // clearing the selection keeps the old value.
  timeout->setCurrentIndex(stored >= 0 && stored < timeout->count() ? stored : -1);
  QObject::connect(timeout, &QComboBox::currentIndexChanged, FForm, [this](int Index) {
    if (Index >= 0) FUnit->IndicatorActivityTimeout->SetAsInteger(Index);
  });
  SetupGridLayout();
}

int TcdWirelessIndicators::GetKeyCount() const {
  TWirelessKeySet* set = FUnit->GetSelectedKeySet();
  return set ? set->AssociatedKeys->GetCount() : 0;
}

// Column 0 holds the headings, so column c stands for item c - 1 of the selected set. Null means
// no set is selected or the column has no key, and callers must check for it.
TWirelessInputKey* TcdWirelessIndicators::KeyOfColumn(int Col) const {
  TWirelessKeySet* set = FUnit->GetSelectedKeySet();
  if (!set || Col < 1 || Col > set->AssociatedKeys->GetCount()) return nullptr;
  return set->AssociatedKeys->GetItem(Col - 1);
}

void TcdWirelessIndicators::SetupGridLayout() {
  TAdvStringGrid* grid = FForm->grdIndicators;
  for (int c = 1; c < grid->GetColCount(); ++c) {
    TWirelessInputKey* key = KeyOfColumn(c);
    // The LED number comes from the key itself, not from the column, so the two may differ.
    grid->SetCells(c, 0, key ? "LED " + std::to_string(key->KeyNumber) : "");
  }
}

void TcdWirelessIndicators::UpdateKeySetNo() {
  SetupGridLayout();
  PopulateIndicatorsGrid();
}

void TcdWirelessIndicators::PopulateIndicatorsGrid() {
  TAdvStringGrid* grid = FForm->grdIndicators;
  grid->setCurrentIndex(grid->Model()->index(0, 0));
  grid->BeginUpdate();
  for (int c = 1; c < grid->GetColCount(); ++c) {
    TWirelessInputKey* key = KeyOfColumn(c);
    if (!key) continue;
    TWirelessInputIndicator* indicator = key->GetInputIndicator();
    grid->SetCells(c, TForm::rowMode, indicator->GetIndicatorModeAsString());
    std::string upper, lower;
    // A scene key keeps both texts empty, since its limits are not used here. An enable control
    // key shows its limits as raw numbers, and other keys show percentages.
    if (key->GetIsSceneKey()) {
    } else if (key->GetIsEnableControlKey()) {
      upper = std::to_string(indicator->GetUpperLimit());
      lower = std::to_string(indicator->GetLowerLimit());
    } else {
      upper = PercentText(indicator->GetUpperLimit());
      lower = PercentText(indicator->GetLowerLimit());
    }
    grid->SetCells(c, TForm::rowUpper, upper);
    grid->SetCells(c, TForm::rowLower, lower);
    EnableLimitCells(c, indicator->GetIndicatorMode());
  }
  grid->EndUpdate();
  grid->SetRowCount(4);
}

// Greys and locks both limit cells for a scene key whatever the mode, and for other keys unless
// the mode is one of the block status modes. HandleGridClick later asks the grid whether a cell
// can be edited.
void TcdWirelessIndicators::EnableLimitCells(int Col, int Mode) {
  TWirelessInputKey* key = KeyOfColumn(Col);
  if (!key) return;
  const bool disabled = key->GetIsSceneKey() || !ThresholdMode(Mode);
  TAdvStringGrid* grid = FForm->grdIndicators;
  for (int row : {TForm::rowUpper, TForm::rowLower}) {
    grid->SetCellColor(Col, row, disabled ? GridButtonFaceColour() : QColor(Qt::white));
    grid->SetCellReadOnly(Col, row, disabled);
  }
}

void TcdWirelessIndicators::HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor) {
  TWirelessInputKey* key = KeyOfColumn(Col);
  if (!key) return;
  TAdvStringGrid* grid = FForm->grdIndicators;
  Editor = edComboList;
  if (Row == TForm::rowMode) {
    grid->ComboDropWidth = 115;
    // HandleGridComboChange casts the chosen item's index straight to a mode, so the items must
    // stay in enum order without gaps, counting from imAlwaysOff as 0.
    for (int m = imAlwaysOff; m <= imLinkedToOutput; ++m)
      grid->AddComboString(ConvertIndicatorModeToString(TOrvinIndicatorMode(m)));
  } else if (Row == TForm::rowUpper || Row == TForm::rowLower) {
    if (key->GetIsEnableControlKey()) {
      for (int v = 0; v <= 255; ++v) grid->AddComboString(std::to_string(v));
      grid->AddComboString(DefaultLimitText);
    } else {
      TWirelessInputIndicator* indicator = key->GetInputIndicator();
      const bool upper = Row == TForm::rowUpper;
      // Each limit's list stops at the other limit, so the two can meet but not cross. With limits
      // of 20% and 80%, the upper cell offers 20% to 100% and the lower cell 0% to 80%.
      const int from = upper ? LevelToPercent(indicator->GetLowerLimit()) : 0;
      const int to = upper ? 100 : LevelToPercent(indicator->GetUpperLimit());
      for (int v = from; v <= to; ++v) grid->AddComboString(std::to_string(v) + "%");
    }
  } else {
    Editor = edNone;
    return;
  }
  // The list items are built in the same text form as PopulateIndicatorsGrid writes, so the cell's
  // present text can be matched to one of them.
  grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
}

void TcdWirelessIndicators::HandleGridClick(int Row, int Col) {
  TAdvStringGrid* grid = FForm->grdIndicators;
  if (Row < 1 || !KeyOfColumn(Col) || !grid->CanEditCell(Col, Row)) return;
  grid->Editing = true;
}

void TcdWirelessIndicators::HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Text) {
  TWirelessInputKey* key = KeyOfColumn(Col);
  // A negative index means no item was chosen, and nothing is written.
  if (!key || ItemIndex < 0) return;
  TAdvStringGrid* grid = FForm->grdIndicators;
  TWirelessInputIndicator* indicator = key->GetInputIndicator();
  if (Row == TForm::rowMode) {
    indicator->SetIndicatorMode(TOrvinIndicatorMode(ItemIndex));
    grid->SetCells(Col, Row, Text);
    EnableLimitCells(Col, ItemIndex);
    grid->viewport()->update();
    return;
  }
  if (Row != TForm::rowUpper && Row != TForm::rowLower) return;
  const bool upper = Row == TForm::rowUpper;
  // An enable control key responds to a single value, so choosing in either row sets both limits
  // and shows the same text in both cells.
  if (key->GetIsEnableControlKey()) {
    const int32_t value = IndicatorLimitComboValueToKelvo(Text, key);
    indicator->SetUpperLimit(value);
    indicator->SetLowerLimit(value);
    grid->SetCells(Col, TForm::rowUpper, Text);
    grid->SetCells(Col, TForm::rowLower, Text);
    return;
  }
  // The chosen text goes from "80%" to 80 and then to the unit's level scale, the reverse of what
  // PercentText does for display.
  const int32_t level = PercentToLevel(PercentStrToInt(Text));
  if (upper)
    indicator->SetUpperLimit(level);
  else
    indicator->SetLowerLimit(level);
  grid->SetCells(Col, Row, Text);
}

// The default is the address of the key's enable control level when the key has both a group and a
// level, otherwise its number less one, so key 3 gives 2. Other texts are read as plain numbers,
// with 0 for one that cannot be read.
int32_t TcdWirelessIndicators::IndicatorLimitComboValueToKelvo(const std::string& Text, TWirelessInputKey* Key) {
  if (Text == DefaultLimitText) {
    TLevel* level = Key->GetEnableControlLevel();
    if (Key->GetEnableControlGroup() && level) return level->GetAddressAsInteger();
    return Key->KeyNumber - 1;
  }
  return StrToIntDef(Text, 0);
}

// Describes when the LED lights, for the limit rows only. In modes other than the four block
// status ones Hint is left as it came. With limits of 20% and 80%, key 3 reads "is within 20% to
// 80%".
void TcdWirelessIndicators::HandleGridHint(int Row, int Col, std::string& Hint) {
  if (Row != TForm::rowUpper && Row != TForm::rowLower) return;
  TWirelessInputKey* key = KeyOfColumn(Col);
  if (!key || !key->GetInputIndicator()) return;
  TWirelessInputIndicator* indicator = key->GetInputIndicator();
  const int mode = indicator->GetIndicatorMode();
  std::string state;
  if (mode == imStatusOfBlock || mode == imStatusOfBlockTimer)
    state = "ON";
  else if (mode == imStatusOfBlockInverse || mode == imStatusOfBlockTimerInverse)
    state = "OFF";
  else
    return;
  const std::string number = std::to_string(key->KeyNumber);
  // One number is enough here, because HandleGridComboChange gives both limits of such a key the
  // same value.
  if (key->GetIsEnableControlKey()) {
    TKelvoGroup* group = key->GetEnableControlGroup();
    Hint = "LED " + number + " will be " + state + ", if level of the Enable Control Group \"" +
           (group ? group->TagName->GetAsString() : "") + "\" is " + std::to_string(indicator->GetLowerLimit());
    return;
  }
  TKelvoGroup* group = key->GetGroup();
  Hint = "LED " + number + " will be " + state + ", if level of Group \"" + (group ? group->TagName->GetAsString() : "") +
         "\" is within " + std::to_string(LevelToPercent(indicator->GetLowerLimit())) + "% to " +
         std::to_string(LevelToPercent(indicator->GetUpperLimit())) + "%";
}

void TcdWirelessIndicators::RefreshBrightnessGroups(bool Create, bool Secondary) {
  if (Secondary) return;
  AssignBrightnessGroups(Create);
}

// Points each brightness slot at the application's group with the address the slot holds now.
// Create is passed to that first search. If it finds nothing, the slot takes the unused group,
// which is looked up without creating it. Without an application the slots stay as they are.
void TcdWirelessIndicators::AssignBrightnessGroups(bool Create) {
  TKELVOApplication* application = FUnit->GetApplicationObject();
  if (!application) return;
  for (TObjectReferenceAttribute* slot :
       {FUnit->IndicatorActivityGroup, FUnit->IndicatorBackgroundGroup, FUnit->IndicatorNightlightGroup}) {
    TKelvoGroup* group = application->Groups->FindGroupByAddress(AddressOf(slot), Create);
    if (!group) group = application->Groups->FindGroupByAddress(UnusedGroupAddress, false);
    slot->SetFlashObject(group);
  }
}
