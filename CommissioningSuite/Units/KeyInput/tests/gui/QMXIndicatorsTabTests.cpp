// The "Indicators" page of the dynamic-label key dialog on a unit read from
// the simulator: the indicator grid, the page key indicator, the brightness
// source and the key press boxes that enable each other.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "KeyInputGridTestSupport.h"
#include "KeyInputTabTestSupport.h"
#include "QMXUnitTestSupport.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TcdQMXInputIndicators8.h"
#include "QVA_TfrmQMXInputIndicators8.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

namespace {

// Each test calls Start to put one unit at address 12 on a simulated network, opens the page on
// it, works the real widgets and then compares them with the unit's own getters. Most changes are
// checked on the unit straight after a click, so the page is expected to store a choice at once,
// without an OK step. Unit stays null until Start has run, and Start must come before OpenPage.
class QMXIndicatorsTab : public TKeyInputPageTest<TfrmQMXInputIndicators8, TcdQMXInputIndicators8> {
protected:
  TPADL5* Unit = nullptr;
  void Start(const std::string& Address, const std::string& Overrides = std::string()) {
    // The overrides end up after the fixture's own parameters, so a test can change single values
    // and keep the rest.
    StartPageSim(Address, QMXFixture("PADL5", Overrides));
    // The groups, levels and stored labels as the explorer reads them.
    Network->StorageLoad({"XMLReload"});
    Unit = LoadedUnit<TPADL5>(12);
    ASSERT_NE(Unit, nullptr);
  }
  // Aims six pixels in from the left edge at half height, where a left-to-right check box draws
  // its tick square. The centre of a wide box can fall on empty space beyond its text.
  void Click(QWidget* Box) { QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(6, Box->height() / 2)); }
  std::vector<std::string> GroupList() {
    TFlashComboBox* combo = Form->cmbIndicatorGroup;
    // The popup is opened before the items are counted, so a list that is filled on opening is
    // read as the user would see it.
    combo->showPopup();
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    combo->hidePopup();
    return items;
  }
  static bool Has(const std::vector<std::string>& List, const std::string& Item) {
    return std::find(List.begin(), List.end(), Item) != List.end();
  }
};

}  // namespace

TEST_F(QMXIndicatorsTab, TheGridShowsEachIndicatorAndChangesItsStyle) {
  Start("127.0.21.140");
  OpenPage(Unit);
  TAdvStringGrid* grid = Form->grdIndicators;
  for (int key = 1; key <= 8; ++key) {
    SCOPED_TRACE(key);
    // Columns are key numbers from 1. The expected texts are worked out from the unit's own
    // indicator, so the loop checks that grid and unit agree, not what a given style is called.
    TInputIndicatorExtensionVira* indicator = ViraIndicatorExtension(Unit->InputKeys->ItemByKeyNumber(key));
    EXPECT_EQ(grid->Cells(key, TfrmQMXInputIndicators8::StyleRow),
              Vira3IndicatorFunctionAsString(indicator->GetVira3IndicatorFunction()));
    EXPECT_EQ(grid->Cells(key, TfrmQMXInputIndicators8::OnColorRow), ViraIndicatorColorAsString(indicator->GetOnColor()));
    EXPECT_FALSE(grid->CanEditCell(key, TfrmQMXInputIndicators8::OnColorRow));
  }
  const std::string alwaysOn = Vira3IndicatorFunctionAsString(isN3AlwaysOn);
  // Key 6 is one of the fixture's free keys. The choice has to reach both the unit and the cell's
  // text.
  ChooseInGrid(grid, 6, TfrmQMXInputIndicators8::StyleRow, QString::fromStdString(alwaysOn));
  EXPECT_EQ(ViraIndicatorExtension(Unit->InputKeys->ItemByKeyNumber(6))->GetVira3IndicatorFunction(), isN3AlwaysOn);
  EXPECT_EQ(grid->Cells(6, TfrmQMXInputIndicators8::StyleRow), alwaysOn);
}

TEST_F(QMXIndicatorsTab, ThePageKeyIndicatorFollowsTheChosenButton) {
  Start("127.0.21.141");
  OpenPage(Unit);
  EXPECT_TRUE(Form->rdbIndicatorNormal->isChecked());
  // The page opens on Normal, so that button is clicked last. Clicked first, it would change
  // nothing and prove nothing.
  const std::pair<QRadioButton*, TKelvoDynamicIndicatorMode> cases[] = {
      {Form->rdbIndicatorAlwaysOn, dlmAlwaysOn}, {Form->rdbIndicatorAlwaysOff, dlmAlwaysOff},
      {Form->rdbIndicatorNormal, dlmNormal}};
  for (const auto& [button, mode] : cases) {
    ClickRadio(button);
    EXPECT_EQ(Unit->GetIndicatorMode(), mode) << button->objectName().toStdString();
  }
}

TEST_F(QMXIndicatorsTab, TheBrightnessSourceEnablesItsListAndLeavesOutTheBlocksGroups) {
  Start("127.0.21.142");
  OpenPage(Unit);
  const std::vector<std::string> groups = GroupList();
  // These are groups 10 to 13, the first four values of the fixture's GroupAddress. Garden is
  // group 20, its ninth and last value, and is still offered.
  for (const char* used : {"Kitchen", "Hall", "Porch", "Stairs"}) EXPECT_FALSE(Has(groups, used)) << used;
  // Group 255 is never left out for being on a block.
  EXPECT_TRUE(Has(groups, "Garden"));
  EXPECT_TRUE(Has(groups, "Unused"));

  struct TCase {
    QRadioButton* Button;
    TIndicatorBrightnessSource Source;
    bool Level, Group;
  };
  // The level list and its per cent label go with ibsAsLevel, the group list with ibsExtraBlock,
  // and the first block needs neither.
  const TCase cases[] = {{Form->rdbIndicatorBrightnessGroup, ibsExtraBlock, false, true},
                         {Form->rdbIndicatorBrightnessBlock1, ibsFirstBlock, false, false},
                         {Form->rdbIndicatorBrightnessLevel, ibsAsLevel, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Button->objectName().toStdString());
    ClickRadio(c.Button);
    EXPECT_EQ(Unit->GetIndicatorBrightnessSource(), c.Source);
    EXPECT_EQ(Form->cmbIndicatorFixedLevel->isEnabled(), c.Level);
    EXPECT_EQ(Form->lblIndicatorFixedLevelPercent->isEnabled(), c.Level);
    EXPECT_EQ(Form->cmbIndicatorGroup->isEnabled(), c.Group);
  }
}

// The boxes form a chain: key press brightness or page fallback allows the nightlight, and a
// ticked nightlight allows the first keypress box. The fixture starts with both of the first two
// on and a duration of 5.
TEST_F(QMXIndicatorsTab, WithoutBrightnessOrFallbackTheNightlightAndFirstKeypressGo) {
  Start("127.0.21.143");
  ASSERT_TRUE(Unit->GetEnableIndicatorPressed());
  ASSERT_TRUE(Unit->GetEnablePageFallback());
  OpenPage(Unit);
  EXPECT_EQ(Form->cmbKeyPressDuration->currentText(), "5");
  EXPECT_TRUE(Form->cbNightLightEnabled->isChecked());
  EXPECT_TRUE(Form->cbFirstKeyThrowaway->isChecked());

  // Fallback still ticked: the duration stays and is stored again.
  Click(Form->chkKeyPressBrightness);
  EXPECT_FALSE(Unit->GetEnableIndicatorPressed());
  EXPECT_FALSE(Form->cmbKeyPressBrightness->isEnabled());
  EXPECT_TRUE(Form->cmbKeyPressDuration->isEnabled());
  EXPECT_EQ(Unit->GetKeyPressBrightnessDuration(), 5);
  EXPECT_TRUE(Unit->GetEnableNightlightOnKeys());

  // With brightness already off, this removes the last reason for a duration, so everything that
  // depends on it is disabled.
  Click(Form->chkPageFallback);
  EXPECT_FALSE(Unit->GetEnablePageFallback());
  for (QWidget* control : std::initializer_list<QWidget*>{Form->cmbKeyPressDuration, Form->lblKeyPressDuration,
                                                          Form->cbNightLightEnabled, Form->chkToggleNightlightEnabled,
                                                          Form->cbFirstKeyThrowaway})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  // The key nightlight and the first keypress setting go from 1 to 0 in the unit, not just grey on
  // the page. The toggle nightlight was 0 from the start and has to stay so.
  EXPECT_FALSE(Unit->GetEnableNightlightOnKeys());
  EXPECT_FALSE(Unit->GetEnableNightlightOnToggle());
  EXPECT_FALSE(Unit->FirstKeyThrowAway->AsBoolean());
  // Only the duration list and the brightness box store the duration.
  EXPECT_EQ(Unit->GetKeyPressBrightnessDuration(), 5);

  // Ticking brightness again brings back the nightlight box but not its old tick, so the first
  // keypress box waits until the nightlight is clicked too.
  Click(Form->chkKeyPressBrightness);
  EXPECT_TRUE(Form->cbNightLightEnabled->isEnabled());
  EXPECT_FALSE(Form->cbFirstKeyThrowaway->isEnabled());
  Click(Form->cbNightLightEnabled);
  EXPECT_TRUE(Unit->GetEnableNightlightOnKeys());
  EXPECT_TRUE(Form->cbFirstKeyThrowaway->isEnabled());

  Form->cmbKeyPressDuration->setCurrentText("12");
  EXPECT_EQ(Unit->GetKeyPressBrightnessDuration(), 12);
}

TEST_F(QMXIndicatorsTab, AStoredDurationOfNoneShowsOneSecondAndOpeningChangesNothing) {
  // The later TimerDuration=0 has to win over the fixture's 5. EnableIndicatorPressedLevel and
  // EnablePageFallback keep their stored 1.
  Start("127.0.21.144", "param TimerDuration=0\nparam EnableNightlightOnUserKeys=0\n");
  OpenPage(Unit);
  EXPECT_EQ(Form->cmbKeyPressDuration->currentText(), "1");
  // With no duration the unit takes neither the brightness nor the fallback.
  EXPECT_FALSE(Form->chkKeyPressBrightness->isChecked());
  EXPECT_FALSE(Form->cmbKeyPressDuration->isEnabled());
  // The 1 in the list is display only. Opening the page must not write it back over the stored 0.
  EXPECT_EQ(Unit->GetKeyPressBrightnessDuration(), 0);
}
