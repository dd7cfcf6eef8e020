// The "Indicators" page on Vira and Vira-pro units read from the simulator:
// the options and indicator vocabulary of each range, the off colour that
// follows the style and on colour, the night light and its first keypress,
// the key-press brightness duration and the indicator brightness source.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

#include "KeyInputGridTestSupport.h"
#include "KeyInputTabTestSupport.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TcdViraInputIndicators8.h"
#include "QVA_TfrmViraInputIndicators8.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "ViraTabTestSupport.h"

namespace {

// ViraParameters leaves the application out, so each unit names 56 itself. The four pairs of type
// and firmware each give a different set of visible options. Unit 20 starts with the night light
// and the first-keypress option on, which the unticking test relies on.
const std::string IndicatorsFixture = std::string(ViraInstallation()) + R"(unit 20 type=PADM8 fw=1.5.03 serial=100.20 name=HALL
param Application=56
)" + ViraParameters("param EnableNightlightOnPA6=1\nparam FirstKeyThrowAway=1\n") +
                                      R"(unit 21 type=PADC4 fw=1.5.03 serial=100.21 name=STAIRS
param Application=56
)" + ViraParameters() + R"(unit 22 type=PADB4 fw=1.3.0 serial=100.22 name=STUDY
param Application=56
)" + ViraParameters() + R"(unit 23 type=PADB4 fw=1.5.03 serial=100.23 name=LOUNGE
param Application=56
)" + ViraParameters();

using TForm = TfrmViraInputIndicators8;

class ViraIndicatorsTab : public TKeyInputPageTest<TfrmViraInputIndicators8, TcdViraInputIndicators8> {
protected:
  TAdvStringGrid* Grid() const { return Form->grdIndicators; }
  // Reads a cell through the grid's item data under one role, so text, editor choices, colour and
  // editability are checked as the grid delivers them and not as the unit stores them.
  QVariant Role(int Col, int Row, int R) const { return GridCell(Grid(), Col, Row).data(R); }
  QString Shown(int Col, int Row) const { return Role(Col, Row, Qt::DisplayRole).toString(); }
};

}  // namespace

TEST_F(ViraIndicatorsTab, EachRangeShowsItsOptionsAndItsIndicatorStyles) {
  StartPageSim("127.0.20.140", IndicatorsFixture);
  // What the page should show for one unit. NightLight stands for both the night light box and the
  // first-keypress box, which appear and disappear together.
  struct TCase {
    int32_t Address;
    int Rows;
    QStringList Styles;
    bool NightLight, NightlightColour, Backlight, TimerFlash;
  };
  const QStringList four = {"Always Off", "Always On", "Status (On)", "Status (Dual)"};
  const QStringList three = {"Always Off", "Always On", "Status (On)"};
  // Units 22 and 23 are the same type, so the difference between them comes from the firmware: at
  // 1.5.03 the night light and its colour choice are shown. Unit 21 has two rows instead of four
  // and is offered no dual status.
  for (const TCase& c : {TCase{20, 4, four, true, false, true, true},      // PADM8, Vira-pro standard
                         TCase{21, 2, three, true, false, false, true},    // PADC4, Tamar
                         TCase{22, 4, four, false, false, false, true},    // PADB4 before 1.5.03
                         TCase{23, 4, four, true, true, false, true}}) {   // PADB4, Vira-pro
    SCOPED_TRACE(c.Address);
    auto* unit = LoadedUnit<TKelvoViraInputUnit>(c.Address);
    ASSERT_NE(unit, nullptr);
    OpenPage(unit);
    EXPECT_EQ(Grid()->GetRowCount(), c.Rows);
    // One column for each indicator plus the heading column, which is why LED 1 sits in column 1.
    EXPECT_EQ(Grid()->GetColCount(), unit->MaximumIndicatorCount() + 1);
    EXPECT_EQ(Grid()->Cells(1, 0), "LED 1");
    EXPECT_EQ(Role(1, TForm::rowStyle, GridRole::EditorItems).toStringList(), c.Styles);
    EXPECT_TRUE(Form->gbOptions->isVisible());
    EXPECT_EQ(Form->cbNightLightEnabled->isVisible(), c.NightLight);
    EXPECT_EQ(Form->cbFirstKeyThrowaway->isVisible(), c.NightLight);
    EXPECT_EQ(Form->pnlNightlightColour->isVisible(), c.NightlightColour);
    EXPECT_EQ(Form->cbIDBacklightEnabled->isVisible(), c.Backlight);
    EXPECT_EQ(Form->cbTimerFlashEnabled->isVisible(), c.TimerFlash);
    if (c.NightlightColour) {
      // ASSERT and not EXPECT, because the lines below ask for buttons 0 and 1 and need both to
      // exist.
      ASSERT_EQ(Form->rgNightlightColour->ButtonCount(), 2);
      EXPECT_EQ(Form->rgNightlightColour->Button(0)->text(), "Orange");
      EXPECT_EQ(Form->rgNightlightColour->Button(1)->text(), "Blue");
    }
  }
}

TEST_F(ViraIndicatorsTab, TheOffColourIsTheOtherColourOnlyForTheDualStatus) {
  StartPageSim("127.0.20.141", IndicatorsFixture);
  auto* unit = LoadedUnit<TKelvoViraInputUnit>(20);
  ASSERT_NE(unit, nullptr);
  OpenPage(unit);
  // Grid column 2 edits key 2, since column 0 holds the headings; this extension is the object
  // those edits must reach.
  TInputIndicatorExtensionVira* extension = ViraIndicatorExtension(unit->InputKeys->ItemByKeyNumber(2));
  // Dual status uses one colour for on and the other for off. Only the on colour is chosen here:
  // Orange makes the off colour Blue with no edit of that row.
  ChooseInGrid(Grid(), 2, TForm::rowStyle, "Status (Dual)");
  ChooseInGrid(Grid(), 2, TForm::rowOnColor, "Orange");
  EXPECT_EQ(extension->GetVira4IndicatorFunction(), isN4DualStatusAndTimer);
  EXPECT_EQ(extension->GetOnColor(), icOrange);
  EXPECT_EQ(Shown(2, TForm::rowStyle), "Status (Dual)");
  EXPECT_EQ(Shown(2, TForm::rowOffColor), "Blue");

  // Without the dual status there is no off colour: the cell shows None, refuses editing and takes
  // the button face colour.
  ChooseInGrid(Grid(), 2, TForm::rowStyle, "Status (On)");
  EXPECT_EQ(Shown(2, TForm::rowOffColor), "None");
  EXPECT_FALSE(Role(2, TForm::rowOffColor, GridRole::CanEdit).toBool());
  EXPECT_EQ(Role(2, TForm::rowOffColor, Qt::BackgroundRole).value<QColor>(), GridButtonFaceColour());
  // The other keys keep theirs.
  EXPECT_EQ(Shown(1, TForm::rowStyle), "Status (On)");
}

TEST_F(ViraIndicatorsTab, OnATamarUnitTheOnColourIsShownButNotChosen) {
  StartPageSim("127.0.20.142", IndicatorsFixture);
  auto* unit = LoadedUnit<TKelvoViraInputUnit>(21);
  ASSERT_NE(unit, nullptr);
  OpenPage(unit);
  ChooseInGrid(Grid(), 1, TForm::rowStyle, "Always On");
  // On this unit the chosen style is read back through the Vira 3 function; unit 20 is checked
  // through the Vira 4 one.
  EXPECT_EQ(ViraIndicatorExtension(unit->InputKeys->ItemByKeyNumber(1))->GetVira3IndicatorFunction(), isN3AlwaysOn);
  EXPECT_FALSE(Role(1, TForm::rowOnColor, GridRole::CanEdit).toBool());
}

TEST_F(ViraIndicatorsTab, UntickingTheNightLightUnticksAndClosesIgnoreFirstKeypress) {
  StartPageSim("127.0.20.143", IndicatorsFixture);
  auto* unit = LoadedUnit<TKelvoViraInputUnit>(20);
  ASSERT_NE(unit, nullptr);
  OpenPage(unit);
  // Both ticks come from the overrides of unit 20; without them the unticking below would prove
  // nothing.
  ASSERT_TRUE(Form->cbNightLightEnabled->isChecked());
  ASSERT_TRUE(Form->cbFirstKeyThrowaway->isChecked());
  EXPECT_TRUE(Form->cbFirstKeyThrowaway->isEnabled());

  // Switching the night light off must clear the first-keypress option in the unit as well as on
  // the page, and then close its box.
  Form->cbNightLightEnabled->click();
  EXPECT_FALSE(unit->GetNightlightEnabled());
  EXPECT_FALSE(Form->cbFirstKeyThrowaway->isChecked());
  EXPECT_FALSE(unit->FirstKeyThrowAway->AsBoolean());
  EXPECT_FALSE(Form->cbFirstKeyThrowaway->isEnabled());

  // Ticking again reopens the first-keypress box but does not bring its old tick back, so it has
  // to be chosen anew.
  Form->cbNightLightEnabled->click();
  EXPECT_TRUE(Form->cbFirstKeyThrowaway->isEnabled());
  EXPECT_FALSE(Form->cbFirstKeyThrowaway->isChecked());
}

TEST_F(ViraIndicatorsTab, ANoughtDurationShowsOneUntickedAndTickingStoresOne) {
  StartPageSim("127.0.20.144", IndicatorsFixture);
  auto* unit = LoadedUnit<TKelvoViraInputUnit>(20);
  ASSERT_NE(unit, nullptr);
  // The nought comes from TimerDuration=0 in the shared parameters.
  ASSERT_EQ(unit->GetKeyPressBrightnessDuration(), 0);
  OpenPage(unit);
  // A stored 0 is displayed as 1 with the box unticked, so it is the tick and not the number that
  // tells whether the duration is in use.
  EXPECT_EQ(Form->cmbKeyPressBrightnessDuration->currentText(), "1");
  EXPECT_EQ(Form->cmbKeyPressBrightnessDuration->count(), 15);
  EXPECT_FALSE(Form->chkKeyPressBrightness->isChecked());
  EXPECT_FALSE(Form->pnlKeyPressBrightness->isEnabled());

  // Ticking stores the number already on show, here 1, without a pick in the list.
  Form->chkKeyPressBrightness->click();
  EXPECT_TRUE(Form->pnlKeyPressBrightness->isEnabled());
  EXPECT_EQ(unit->GetKeyPressBrightnessDuration(), 1);
  PickInCombo(Form->cmbKeyPressBrightnessDuration, "12");
  EXPECT_EQ(unit->GetKeyPressBrightnessDuration(), 12);
  // The pick has changed only the unit object so far; saving this group carries the value to the
  // TimerDuration parameter.
  unit->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(Set("TimerDuration"), "12");

  // Unticking stores 0 at once, so the 12 is not kept in the unit.
  Form->chkKeyPressBrightness->click();
  EXPECT_EQ(unit->GetKeyPressBrightnessDuration(), 0);
}

TEST_F(ViraIndicatorsTab, TheBrightnessGroupIsNoGroupABlockControlsAndTheSourceFollowsTheRadios) {
  StartPageSim("127.0.20.145", IndicatorsFixture);
  auto* unit = LoadedUnit<TKelvoViraInputUnit>(20);
  ASSERT_NE(unit, nullptr);
  OpenPage(unit);
  // Rebuilt before it is read, so the entries checked are those for the unit as it now stands.
  Form->cmbIndicatorGroup->RebuildList();
  QStringList offered;
  for (int i = 0; i < Form->cmbIndicatorGroup->count(); ++i) offered << Form->cmbIndicatorGroup->itemText(i);
  // Kitchen is group 10, which the unit's first block controls, so it must not be offered. The
  // unused entry is group 255, which none of the blocks is on, and stays available.
  EXPECT_FALSE(offered.contains("Kitchen")) << offered.join(",").toStdString();
  EXPECT_TRUE(offered.contains("<Unused>")) << offered.join(",").toStdString();

  // Level and Group say which of the two choosers the source opens.
  struct TCase {
    QRadioButton* Radio;
    TIndicatorBrightnessSource Source;
    bool Level, Group;
  };
  // The fixed level is open only for the level source and the group chooser only for the extra
  // block; the first block as source opens neither.
  for (const TCase& c : {TCase{Form->rdbIndicatorBrightnessGroup, ibsExtraBlock, false, true},
                         TCase{Form->rdbIndicatorBrightnessBlock1, ibsFirstBlock, false, false},
                         TCase{Form->rdbIndicatorBrightnessLevel, ibsAsLevel, true, false}}) {
    SCOPED_TRACE(c.Radio->text().toStdString());
    ClickRadio(c.Radio);
    EXPECT_EQ(unit->GetIndicatorBrightnessSource(), c.Source);
    EXPECT_EQ(Form->cmbIndicatorFixedLevel->isEnabled(), c.Level);
    EXPECT_EQ(Form->cmbIndicatorGroup->isEnabled(), c.Group);
  }
}
