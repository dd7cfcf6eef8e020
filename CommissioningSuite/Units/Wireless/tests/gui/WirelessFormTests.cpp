// The wireless input unit's form and its Global page on units read from
// the simulator: the unit's picture, the size the form keeps, the key-set
// control and learn mode as the installer meets them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSizeGrip>
#include <QTabWidget>
#include <memory>

#include "QVA_Exception.h"
#include "QVA_TcdWirelessUnitGlobal.h"
#include "QVA_TfrmWirelessInputUnit.h"
#include "QVA_TfrmWirelessInputUnitGlobal.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "WirelessFixture.h"
#include "WirelessGuiTestSupport.h"

namespace {

// Tests load a unit from the simulator, hand it to Open, then work the widgets and read the result
// back from the widgets or from the unit itself. Form, Global and KeySets are null until Open has
// run, so nothing may use Selector before it.
class WirelessForm : public TWirelessGuiTest {
protected:
  // The form with its Global page on the unit, as the unit's dialog makes them.
  void Open(TKelvoWirelessInputUnit* Unit) {
    // The form comes first because the Global page is built into its pnlGlobal panel.
    Form = std::make_unique<TfrmWirelessInputUnit>();
    Form->SetData(Unit);
    Global = std::make_unique<TcdWirelessInputUnitGlobal>();
    Global->Initialise(Form->pnlGlobal, Unit);
    // Borrowed from the page, so it is good only while Global lives.
    KeySets = Global->KeySet()->Form();
  }
  void TearDown() override {
    // The page before the form, as the dialog frees them.
    Global.reset();
    Form.reset();
    // The base goes last, since both the form and the page were given a unit that came from its
    // simulator.
    TWirelessGuiTest::TearDown();
  }
  // Number counts key sets from 1 while the array counts from 0, so Selector(4) is
  // cmbKeySetSelector[3].
  TFlashComboBox* Selector(int Number) { return KeySets->cmbKeySetSelector[Number - 1]; }

  std::unique_ptr<TfrmWirelessInputUnit> Form;
  std::unique_ptr<TcdWirelessInputUnitGlobal> Global;
  TfrmWirelessUnitGlobalKeySet* KeySets = nullptr;
};

}  // namespace

TEST(WirelessUnitGraphic, AFamilyOfTypesSharesItsFace) {
  // Each row pairs a unit type with the face expected for it. AQRTM4 and AQM4R2 both give AQM4D1,
  // while AQM2D1 and AQTXU are their own face.
  const std::pair<const char*, const char*> rows[] = {
      {"AQRTM4", "AQM4D1"}, {"AQM4R2", "AQM4D1"}, {"AQM2D1", "AQM2D1"}, {"AQRTB6", "AQB6D1"}, {"AQM8D2", "AQM8D1"},
      {"AIRGW5N", "AIRGWY"}, {"AIRGW5XF", "AIRGWY"}, {"AQP2D1", "AQPLG2"}, {"AQTXU", "AQTXU"}, {"", ""}};
  for (const auto& [type, face] : rows) EXPECT_EQ(WirelessUnitGraphicName(type), face) << type;
}

TEST_F(WirelessForm, TheFormShowsTheUnitsFaceAndKeepsTheSizeItWasShownWith) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.22.197", WirelessScreensFixture, 20);
  ASSERT_NE(unit, nullptr);
  Open(unit);
  EXPECT_EQ(Form->GraphicName, "AQM4D1");
  // The ampersand marks the shortcut letter, and tabText returns it with the rest of the text.
  EXPECT_EQ(Form->pcMain->tabText(Form->pcMain->indexOf(Form->tsStatus)).toStdString(), "Kelvo &Status");
  EXPECT_EQ(Form->pcMain->tabText(0).toStdString(), "&Global");
  EXPECT_EQ(Form->pcMain->currentWidget(), Form->tsOutputs);
  EXPECT_NE(Form->tsUnitIdentification->findChild<QWidget*>("pnlWirelessLogo"), nullptr);

  // The simple height is measured first, because switching to advanced changes the same minimum
  // height. The difference must be exactly the height of the page control.
  Form->SetAdvanced(false);
  const int simple = Form->minimumHeight();
  Form->SetAdvanced(true);
  EXPECT_EQ(Form->minimumHeight() - simple, Form->pcMain->height()) << "advanced adds the pages";

  Form->show();
  // The size settles only as events run after show, so the test waits for the minimum to equal the
  // shown size. From then on the form cannot be made smaller than it first appeared.
  ASSERT_TRUE(WaitFor([&] { return Form->minimumSize() == Form->size(); }));
  EXPECT_TRUE(Form->ImgSizeGrip->isVisible());
  Form->showMaximized();
  // The change of window state has to be delivered before the size grip can follow it.
  QApplication::processEvents();
  EXPECT_FALSE(Form->ImgSizeGrip->isVisible());
  Form->showNormal();
  QApplication::processEvents();
  EXPECT_TRUE(Form->ImgSizeGrip->isVisible());
  Form->hide();
}

// SetData accepts any TKELVOUnit at compile time, so the wrong kind of unit is turned away only at
// run time, by an exception. The fixture is still needed, because widgets cannot be made before
// its SetUp has the application running.
TEST_F(WirelessForm, OnlyAWirelessUnitMayOpenTheForm) {
  TfrmWirelessInputUnit form;
  auto* other = NewFlash<TKELVOUnit>();
  EXPECT_THROW(form.SetData(other), EAssertionFailed);
  other->Free();
}

// In the fixture unit 20 has control group 7, "Modes", and selector levels 1 2 0 0. Key set 1
// therefore holds Day, key set 2 holds Away, and sets 3 and 4 hold none of the named levels.
TEST_F(WirelessForm, ALevelSelectsOneKeySetOnlyAndUnusedIsOfferedToAll) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.22.198", WirelessScreensFixture, 20);
  ASSERT_NE(unit, nullptr);
  Open(unit);
  EXPECT_TRUE(Global->Form()->gbKeySetControl->isEnabled());
  EXPECT_EQ(Selector(2)->currentText().toStdString(), "Away");
  // The whole list is compared: key set 1 keeps its own Day, loses Away to key set 2, and may
  // still take Party, which no set holds.
  EXPECT_EQ(Items(Selector(1)), QStringList({"Day", "Party"}));
  const QStringList third = Items(Selector(3));
  EXPECT_FALSE(third.contains("Away"));
  EXPECT_FALSE(third.contains("Day"));
  EXPECT_TRUE(third.contains("Party"));
  EXPECT_TRUE(third.contains("<Unused>"));
  EXPECT_TRUE(Items(Selector(4)).contains("<Unused>"));
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Selector(i)->isEnabled()) << i;
}

// Unit 23 starts with control group 255 and eight keys, which gives it two key sets. The test
// picks a group, gives key set 1 a level, then takes the group away again, checking the selectors
// and the unit's own key sets at each step.
TEST_F(WirelessForm, ChoosingAControlGroupClearsTheSelectorsAndOpensKeySet1) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.22.199", WirelessScreensFixture, 23);
  ASSERT_NE(unit, nullptr);
  Open(unit);
  // The form is never shown here, so isVisible would be false for every widget. isVisibleTo asks
  // whether the selector would appear if KeySets were shown.
  EXPECT_TRUE(Selector(1)->isVisibleTo(KeySets));
  EXPECT_TRUE(Selector(2)->isVisibleTo(KeySets));
  EXPECT_FALSE(Selector(3)->isVisibleTo(KeySets));
  EXPECT_FALSE(KeySets->lblKeySetSelector[3]->isVisibleTo(KeySets));
  EXPECT_FALSE(Selector(1)->isEnabled()) << "no control group";
  EXPECT_FALSE(Selector(2)->isEnabled());

  PickItem(KeySets->cmbKeySetControlGroup, "Modes");
  EXPECT_EQ(unit->GetKeySetControlGroup(), FindGroup(203, 7));
  EXPECT_TRUE(Selector(1)->isEnabled());
  EXPECT_FALSE(Selector(2)->isEnabled()) << "until key set 1 has a selector";
  // GetItem counts from 0. After a group is picked, key set 1 has no selector at all, while key
  // set 2 holds the placeholder level, which is an object and not null.
  EXPECT_EQ(unit->KeySets->GetItem(0)->GetKeySetSelector(), nullptr);
  EXPECT_EQ(unit->KeySets->GetItem(1)->GetKeySetSelector(), unit->GetPlaceholderLevel());

  PickItem(Selector(1), "Day");
  EXPECT_TRUE(Selector(2)->isEnabled());
  EXPECT_FALSE(Items(Selector(2)).contains("Day"));

  // Back to the unused group: no key set keeps a selector.
  PickItem(KeySets->cmbKeySetControlGroup, "<Unused>");
  EXPECT_FALSE(Selector(1)->isEnabled());
  EXPECT_EQ(unit->KeySets->GetItem(0)->GetKeySetSelector(), nullptr);
  // The placeholder must go as well, so key set 2 returns to null.
  EXPECT_EQ(unit->KeySets->GetItem(1)->GetKeySetSelector(), nullptr);
}

// Unit 24 has the same type as unit 20 but firmware 1.4.0, where the other units of the fixture
// have 1.5.0.
TEST_F(WirelessForm, AUnitTooOldForKeySetsHasTheirBoxDisabled) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.22.200", WirelessScreensFixture, 24);
  ASSERT_NE(unit, nullptr);
  Open(unit);
  EXPECT_FALSE(Global->Form()->gbKeySetControl->isEnabled());
}

TEST_F(WirelessForm, UnitHasLearnedStaysDisabledUntilTheUnitHasLearned) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.22.201", WirelessScreensFixture, 23);
  ASSERT_NE(unit, nullptr);
  Open(unit);
  TfrmWirelessUnitGlobalLearn* learn = Global->Learn()->Form();
  EXPECT_FALSE(learn->chkResetLearnHistory->isEnabled());
  EXPECT_TRUE(learn->chkAllowLearnMode->isEnabled());
  // The flag is set on the unit and not through the page, so this also shows that the open page
  // follows a change in the model.
  unit->LearnedFlag->SetAsBoolean(true);
  QApplication::processEvents();
  EXPECT_TRUE(learn->chkResetLearnHistory->isEnabled());
  EXPECT_TRUE(learn->chkResetLearnHistory->isChecked());
  unit->LearnedFlag->SetAsBoolean(false);
  // Enabling goes one way: clearing the flag leaves the box open to the user.
  EXPECT_TRUE(learn->chkResetLearnHistory->isEnabled()) << "never disabled again";
}

TEST_F(WirelessForm, TheRadioSettingsAreShownAndOnlyRepeatTransmissionsChanges) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.22.202", WirelessScreensFixture, 20);
  ASSERT_NE(unit, nullptr);
  Open(unit);
  TfrmWirelessGlobalNetworking* radio = Global->Networking()->Form();
  EXPECT_EQ(radio->edtHouseCode->text().toStdString(), unit->GetHouseCode());
  EXPECT_FALSE(radio->chkSecurityAndEncryption->isEnabled());
  EXPECT_FALSE(radio->chkPropagateCollisions->isEnabled());
  EXPECT_TRUE(radio->chkRepeatTransmission->isEnabled());
  // Only a flip is expected, so the starting value is read from the unit and not assumed. A click
  // on a disabled box would do nothing, which is why its enabled state is checked first.
  const bool before = unit->GetRepeatSALTransmission();
  radio->chkRepeatTransmission->click();
  EXPECT_NE(unit->GetRepeatSALTransmission(), before);
  EXPECT_EQ(Global->Form()->edtLockFlagDisplay->text().toStdString(), unit->GetLockFlagDisplay());
}
