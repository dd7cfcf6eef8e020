// The multisensor's dialog as an installer meets it: opened from the
// explorer's units list, its global, light-level, bank-switch, occupancy and
// environment pages worked, key functions chosen on the key panel, and the
// ambient light refresh kept off while the unit is saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "KeyInputGuiTestSupport.h"
#include "MainProgramTestSupport.h"
#include "QVA_BlockDialogSeam.h"
#include "QVA_FlashScheduler.h"
#include "QVA_TDETPILL.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TcdMultisensorPages.h"
#include "QVA_TcdUnitGlobal.h"
#include "QVA_TcdViraInputKeys.h"
#include "QVA_TddDETPILL.h"
#include "QVA_TfrmBlockTimer.h"
#include "QVA_TfrmDETPILL.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmStatus.h"
#include "QVA_TfrmUnitGlobal.h"
#include "QVA_TfrmViraEnvironment.h"
#include "SensorDialogTestSupport.h"
#include "SensorFixtureParameters.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "UnitDialogTestSupport.h"

namespace {

// Gives an object's default text as a QString, so a test can pick a block in a combo by the text
// it is listed under.
QString Representation(TCustomFlashObject* Object) {
  std::string text;
  Object->GetDefaultRepresentation(text);
  return QString::fromStdString(text);
}

// Looks the template up in the factory. The tests compare the result by pointer with what a key
// holds, so they rely on the factory handing out one and the same object for a type.
TKeyMacroFunctionTemplate* Template(TKeyMacroFunctionType Type) { return KeyMacroFunctionFactory().GetTemplate(Type); }

// Fixture for the tests below. A test calls OpenMultisensor for a single unit, or Open once and
// then OpenUnit for each row of a table, and ends by closing the dialog with Cancel or with the
// form's own OK button.
class MultisensorDialog : public TUnitDialogTest {
protected:
  // The block dialog runner is shared state outside the fixture, and the environment test puts a
  // lambda there that captures a local variable by reference. It is cleared here, not in the test,
  // so that a failed ASSERT, which returns early, cannot leave it behind for the next test.
  void TearDown() override {
    BlockDialogRunner() = nullptr;
    TUnitDialogTest::TearDown();
  }
  // Loads the multisensor project at the given address and opens one of its units. The result can
  // be null, so each caller asserts on it before using the director.
  TddDETPILL* OpenMultisensor(const std::string& Address, int Unit) {
    Open(Address, WithEveryParameter(MultisensorFixture()));
    return OpenUnit<TddDETPILL>(Unit);
  }
  // Closes the dialog through its Cancel button, then runs the events the click left queued, so
  // that a loop can go on to open the next unit.
  void Cancel(TddDETPILL* Director) {
    QTest::mouseClick(Director->DETPILLForm()->btnCancel, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Reads a label or a line edit through one call. A widget that is not a label is taken to be a
  // line edit without a check, so pass nothing else.
  static std::string Text(QWidget* Widget) {
    if (auto* label = qobject_cast<QLabel*>(Widget)) return label->text().toStdString();
    return qobject_cast<QLineEdit*>(Widget)->text().toStdString();
  }
};

}  // namespace

TEST_F(MultisensorDialog, OpensFromTheUnitsListWithItsOwnPagesAndFace) {
  TddDETPILL* director = OpenMultisensor("127.0.25.144", 20);
  ASSERT_NE(director, nullptr);
  TfrmDETPILL* form = director->DETPILLForm();
  EXPECT_EQ(director->GetModelKind(), 1);
  // The dialog opens in advanced mode already, and the button for it is not shown.
  EXPECT_TRUE(form->GetAdvanced());
  EXPECT_FALSE(form->btnAdvanced->isVisible());
  EXPECT_FALSE(form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsIndicators)));
  for (QWidget* page : {form->tsLightLevel, form->tsBankSwitch, form->tsOccupancy, form->tsEnvironment,
                        form->tsPowerFail, form->tsBlocks, form->tsScenes})
    EXPECT_TRUE(form->pcMain->isTabVisible(form->pcMain->indexOf(page))) << page->objectName().toStdString();
  // isHidden looks at the flag set on the combo itself. isVisible would also be false for a combo
  // on a tab that is not in front, whatever the dialog decided about it.
  for (int n = 1; n <= 8; ++n) EXPECT_FALSE(director->KeyPanel->GetFunctionComboByKeyNumber(n)->isHidden()) << n;
  // The face is the multisensor's picture, drawn on the key panel.
  QLabel* face = director->Faceplate->imgGraphic;
  ASSERT_FALSE(face->pixmap().isNull());
  // A non-null pixmap is not enough: a tiny placeholder would pass that check too, so the width
  // has to exceed 16 pixels.
  EXPECT_GT(face->pixmap().width(), 16);
  EXPECT_TRUE(face->isVisible());

  // The power-fail page offers the three states of each cell.
  ASSERT_NE(director->RestoreForm, nullptr);
  EXPECT_EQ(director->RestoreForm->rgPEC->ButtonCount(), 3);
  EXPECT_EQ(director->RestoreForm->rgPIR->ButtonCount(), 3);
  Cancel(director);
}

TEST_F(MultisensorDialog, IndicatorBrightnessShowsFromFirmware1_9_03PartByPart) {
  Open("127.0.25.145", WithEveryParameter(MultisensorFixture()));
  // The units run firmware 1.9.02, 1.9.03 and 1.10.0 in this order. Unit 22 is the telling case:
  // compared as text, "1.10.0" sorts before "1.9.03" and the group would stay hidden, while part
  // by part 10 is greater than 9 and it is shown.
  const struct {
    int Unit;
    bool Shown;
  } rows[] = {{21, false}, {20, true}, {22, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Unit);
    auto* director = OpenUnit<TddDETPILL>(r.Unit);
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(!director->MultisensorGlobalForm->rgIndicatorControl->isHidden(), r.Shown);
    if (r.Shown) {
      EXPECT_EQ(director->MultisensorGlobalForm->rgIndicatorControl->ButtonCount(), 3);
    }
    Cancel(director);
  }
}

TEST_F(MultisensorDialog, PotentiometersEnableTheirBlockAndRefreshBothReadings) {
  Open("127.0.25.146", WithEveryParameter(MultisensorFixture()));
  // The fixture gives unit 20 live readings of 12 and 34. It leaves those lines out for unit 23,
  // whose readings must then end as "Not Connected".
  const struct {
    int Unit;
    const char* A;
    const char* B;
  } rows[] = {{20, "12", "34"}, {23, "Not Connected", "Not Connected"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Unit);
    auto* director = OpenUnit<TddDETPILL>(r.Unit);
    ASSERT_NE(director, nullptr);
    ShowPage(director->DETPILLForm(), director->DETPILLForm()->tsGlobal);
    TfrmMultisensorGlobal* global = director->MultisensorGlobalForm;
    // Opening the page reads nothing by itself; the label stays at "Unknown" until a refresh
    // button is pressed.
    EXPECT_EQ(Text(global->lblPotALevel), "Unknown");
    EXPECT_FALSE(global->cmbPotABlock->isEnabled());
    // The block combo of a potentiometer depends on that potentiometer's own function. Choosing
    // one for A opens A's block and must leave B's disabled.
    PickInCombo(global->cmbPotAFunction, "Block Timer Adjust");
    EXPECT_TRUE(global->cmbPotABlock->isEnabled());
    EXPECT_FALSE(global->cmbPotBBlock->isEnabled());
    // Either button reads both.
    QTest::mouseClick(global->btnPotBRefresh, Qt::LeftButton);
    EXPECT_EQ(Text(global->lblPotALevel), r.A);
    EXPECT_EQ(Text(global->lblPotBLevel), r.B);
    Cancel(director);
  }
}

TEST_F(MultisensorDialog, LuxBarsStepByTheFormulaAndBankHintsFollowTheMargin) {
  TddDETPILL* director = OpenMultisensor("127.0.25.147", 20);
  ASSERT_NE(director, nullptr);
  TDETPILL* unit = director->MSObject();
  TfrmLightLevelSensor* light = director->LightLevelForm;
  // Formula 3: one step of the bar is ten lux; a typed 405 takes the nearest step.
  light->trkTargetLux.Track->setValue(30);
  // Step 30 times ten lux gives 300, and step 31 gives 310.
  EXPECT_EQ(unit->GetLightLevelTargetLux(), 300);
  light->trkTargetLux.Track->setValue(31);
  EXPECT_EQ(unit->GetLightLevelTargetLux(), 310);
  light->trkTargetLux.Edit->setText("405");
  // Setting the text from code does not emit editingFinished, so the test emits it to stand for
  // the installer leaving the field. 405 lies halfway between steps 40 and 41 and goes to 41,
  // which is 410 lux.
  emit light->trkTargetLux.Edit->editingFinished();
  EXPECT_EQ(light->trkTargetLux.Track->value(), 41);
  EXPECT_EQ(unit->GetLightLevelTargetLux(), 410);
  // Text that is no number is not taken.
  light->trkTargetLux.Edit->setText("lots");
  emit light->trkTargetLux.Edit->editingFinished();
  EXPECT_EQ(unit->GetLightLevelTargetLux(), 410);
  // The field is put back to the value the unit still holds, so the refused text does not stay on
  // screen.
  EXPECT_EQ(Text(light->trkTargetLux.Edit), "410");

  // The target is set on the unit and not on the bar. With 400 lux, margin position 10 comes to 40
  // lux, and the label shows 400 - 40 = 360 to 400 + 40 = 440.
  unit->SetLightLevelTargetLux(400);
  light->trkMargin->setValue(10);
  EXPECT_EQ(unit->GetLightLevelMarginAsLux(), 40);
  EXPECT_EQ(Text(light->lblTempRangeValue), "360 to 440 lux");

  ShowPage(director->DETPILLForm(), director->DETPILLForm()->tsBankSwitch);
  TfrmLightLevelBankSwitch* banks = director->BankSwitchForm;
  // The unit's lists count from 0, while the page's lookups go by block number from 1, so item 0
  // and number 1 are the same bank.
  TInputBlockBankSwitch* bank = unit->LightLevelBanks->GetItem(0);
  ASSERT_TRUE(banks->GetCheckboxByBlockNumber(1)->isEnabled());
  // Switching the bank off on the unit must clear the box with no click. That also gives the
  // following click a known start, so it ticks the box and switches the bank on.
  bank->SetSwitchActive(false);
  EXPECT_FALSE(banks->GetCheckboxByBlockNumber(1)->isChecked());
  QTest::mouseClick(banks->GetCheckboxByBlockNumber(1), Qt::LeftButton);
  ASSERT_TRUE(bank->GetSwitchActive());
  // The second button of the bank's radio group turns off the switching-off of the group.
  banks->GetRadioGroupByBlockNumber(1)->Button(1)->click();
  EXPECT_FALSE(bank->GetEnableGroupOff());
  // The margin is 40 lux here. The group goes on from low + 40 to high - 40, and off below low -
  // 40 and above high + 40. For 200 and 600 that is 240 to 560, 160 and 640. For 300 and 380 both
  // on limits are 340, so the hint names a single value. For 350 and 380 they would cross, 390
  // against 340, so the hint has no on part.
  const struct {
    int Low, High;
    const char* Hint;
  } rows[] = {
      {200, 600,
       "Group is switched ON between 240 and 560 lux. Group is switched OFF below 160 lux and above 640 lux."},
      {300, 380, "Group is switched ON at 340 lux. Group is switched OFF below 260 lux and above 420 lux."},
      {350, 380, "Group is switched OFF below 310 lux and above 420 lux."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Low);
    bank->SetLowLevelLux(r.Low);
    bank->SetHighLevelLux(r.High);
    EXPECT_EQ(Text(banks->GetBankHintLabelByBlockNumber(1)), r.Hint);
    // The panel's tool tip carries the same text as the label, so the two must change together.
    EXPECT_EQ(banks->GetBankPanelByBlockNumber(1)->toolTip().toStdString(), r.Hint);
  }
  // A wider margin moves every hint.
  unit->LightLevelBanks->GetItem(1)->SetSwitchActive(false);
  // Margin position 20 comes to 80 lux at the 400 lux target. Bank 1 still holds 350 and 380 from
  // the last row, which gives 350 - 80 = 270 and 380 + 80 = 460.
  light->trkMargin->setValue(20);
  EXPECT_EQ(Text(banks->GetBankHintLabelByBlockNumber(1)), "Group is switched OFF below 270 lux and above 460 lux.");
  // A bank that is switched off shows this sentence in place of its limits, even after the margin
  // has moved.
  EXPECT_EQ(Text(banks->GetBankHintLabelByBlockNumber(2)), "This bank is not enabled.");
  // Asking for bank 9 throws; it does not return null.
  EXPECT_THROW(banks->GetCheckboxByBlockNumber(9), Exception);
  Cancel(director);
}

TEST_F(MultisensorDialog, AnOccupancyKeysBlockIsNeitherBroadcastNorBankSwitched) {
  TddDETPILL* director = OpenMultisensor("127.0.25.148", 20);
  ASSERT_NE(director, nullptr);
  TDETPILL* unit = director->MSObject();
  TInputKey* key3 = unit->InputKeys->GetItem(2);
  // Key 3 is left with block 3 alone, so the occupancy function given next can affect no other
  // block.
  key3->ClearBlocks();
  key3->AddBlockByNumber(3);
  key3->SetMacroFunctionTemplate(Template(kfPIRSunset));
  // Queued events are run first, so that the list and the hints are read after the key's change
  // has been dealt with.
  QApplication::processEvents();
  TcdLightLevelSensor* light = director->LightLevelController;
  bool listed = false;
  for (int i = 0; i < light->BroadcastBlocks()->Count(); ++i)
    listed = listed || light->BroadcastBlocks()->GetItems(i) == unit->Blocks->GetItem(2);
  EXPECT_FALSE(listed);
  // One block fewer than the unit has: block 3 is missing and the others are still listed.
  EXPECT_EQ(light->BroadcastBlocks()->Count(), unit->Blocks->GetCount() - 1);
  EXPECT_FALSE(director->BankSwitchForm->GetCheckboxByBlockNumber(3)->isEnabled());
  EXPECT_EQ(Text(director->BankSwitchForm->GetBankHintLabelByBlockNumber(3)),
            "This bank cannot be enabled as the block is being used for occupancy functions.");
  Cancel(director);
}

TEST_F(MultisensorDialog, CustomCannotBeChosenAndLeavingAnOccupancyFunctionAsksFirst) {
  TddDETPILL* director = OpenMultisensor("127.0.25.149", 20);
  ASSERT_NE(director, nullptr);
  TDETPILL* unit = director->MSObject();
  TcdViraInputKeys* panel = director->KeyPanel;

  PickInCombo(panel->GetFunctionComboByKeyNumber(1), "On/Off");
  ASSERT_EQ(unit->InputKeys->GetItem(0)->GetMacroFunctionTemplate(), Template(kfOnOff));
  PickInCombo(panel->GetFunctionComboByKeyNumber(1), "<Custom>");
  // Messages is compared as a whole list, so this also shows that choosing "On/Off" before it
  // raised no message. The key keeps the function it had.
  EXPECT_EQ(Messages(), std::vector<int>{1075});
  EXPECT_EQ(dialogs.ErrorDialogs().back().MessageText, "The <Custom> function cannot be selected directly.");
  EXPECT_EQ(unit->InputKeys->GetItem(0)->GetMacroFunctionTemplate(), Template(kfOnOff));

  // Ticking an occupancy event gives the key its occupancy function at once.
  ShowPage(director->DETPILLForm(), director->DETPILLForm()->tsOccupancy);
  TfrmOccupancySensor* occupancy = director->OccupancyForm;
  QTest::mouseClick(occupancy->GetSSCheckboxByKeyNumber(2), Qt::LeftButton);
  EXPECT_EQ(unit->InputKeys->GetItem(1)->GetMacroFunctionTemplate(), Template(kfPIRSunset));
  // The events of a key are kept in a record apart from the key's function. That is why leaving
  // the function raises the question of what happens to the event.
  TInputKeyOccupancy* record = unit->OccupancyKeys->GetItem(1);

  // "No" keeps the event, "Yes" clears it.
  const struct {
    int Answer;
    bool Kept;
  } rows[] = {{2, true}, {1, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Answer);
    // Going through "On/Off" and back to "PIR Sunset" gives both rows the same start, with the
    // event set, whatever the previous row's answer left behind.
    PickInCombo(panel->GetFunctionComboByKeyNumber(2), "On/Off");
    PickInCombo(panel->GetFunctionComboByKeyNumber(2), "PIR Sunset");
    ASSERT_TRUE(record->GetSunset());
    // The picks just made may have asked questions of their own, so the count is taken only now
    // and the check below covers the one pick under test.
    const size_t asked = dialogs.ErrorDialogs().size();
    // The answer has to be in place before the pick, because the question comes up while the pick
    // is being handled.
    dialogs.AnswerNextErrorDialog(r.Answer);
    PickInCombo(panel->GetFunctionComboByKeyNumber(2), "On");
    ASSERT_EQ(dialogs.ErrorDialogs().size(), asked + 1);
    EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 12413);
    EXPECT_EQ(record->GetSunset(), r.Kept);
  }
  Cancel(director);
}

TEST_F(MultisensorDialog, AKeyGivenAnOccupancyFunctionByItsTickBoxIsAskedWhenItLeavesIt) {
  TddDETPILL* director = OpenMultisensor("127.0.33.1", 20);
  ASSERT_NE(director, nullptr);
  TDETPILL* unit = director->MSObject();
  ShowPage(director->DETPILLForm(), director->DETPILLForm()->tsOccupancy);
  // "No" keeps the event, "Yes" clears it; each on a key that never held
  // an occupancy function from its list.
  const struct {
    int Key;
    int Answer;
    bool Kept;
  } rows[] = {{2, 2, true}, {4, 1, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Key);
    // The tick box alone gives the key its function here, and each row uses a key of its own. The
    // test before this one chooses "PIR Sunset" from the list first, so it does not cover this
    // path.
    QTest::mouseClick(director->OccupancyForm->GetSSCheckboxByKeyNumber(r.Key), Qt::LeftButton);
    ASSERT_EQ(unit->InputKeys->GetItem(r.Key - 1)->GetMacroFunctionTemplate(), Template(kfPIRSunset));
    TInputKeyOccupancy* record = unit->OccupancyKeys->GetItem(r.Key - 1);
    ASSERT_TRUE(record->GetSunset());
    const size_t asked = dialogs.ErrorDialogs().size();
    dialogs.AnswerNextErrorDialog(r.Answer);
    PickInCombo(director->KeyPanel->GetFunctionComboByKeyNumber(r.Key), "On");
    // On failure the numbers of the messages that did appear are printed, which tells a missing
    // question from a different one.
    ASSERT_EQ(dialogs.ErrorDialogs().size(), asked + 1) << ::testing::PrintToString(Messages());
    EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 12413);
    EXPECT_EQ(record->GetSunset(), r.Kept);
    // The key gets its new function after either answer; the answer decides only about the event.
    EXPECT_EQ(unit->InputKeys->GetItem(r.Key - 1)->GetMacroFunctionTemplate(), Template(kfOn));
  }
  Cancel(director);
}

TEST_F(MultisensorDialog, KeysOnTheBroadcastBlockAreOfferedNoOccupancyFunctions) {
  TddDETPILL* director = OpenMultisensor("127.0.25.150", 20);
  ASSERT_NE(director, nullptr);
  TDETPILL* unit = director->MSObject();
  TcdViraInputKeys* panel = director->KeyPanel;
  TInputKey* key3 = unit->InputKeys->GetItem(2);
  key3->ClearBlocks();
  key3->AddBlockByNumber(3);
  // The list is rebuilt before the search, since its items depend on the state of the unit and
  // those of an earlier build could be out of date.
  auto offersSunset = [&](int Key) {
    auto* combo = panel->GetFunctionComboByKeyNumber(Key);
    combo->RebuildList();
    return combo->findText("PIR Sunset") >= 0;
  };
  // Checked before the broadcast is switched on, so that the later refusal can be put down to the
  // broadcast block and not to the key.
  EXPECT_TRUE(offersSunset(3));
  ShowPage(director->DETPILLForm(), director->DETPILLForm()->tsLightLevel);
  TfrmLightLevelSensor* light = director->LightLevelForm;
  QTest::mouseClick(light->chkBroadcast, Qt::LeftButton);
  ASSERT_TRUE(unit->GetLightLevelBroadcastActive());
  // Block 3 is the one block of key 3, so this choice puts that key on the broadcast block. Key 1
  // is not on it and keeps its offers.
  PickInCombo(light->cmbBroadcastBlock, Representation(unit->Blocks->GetItem(2)));
  ASSERT_EQ(unit->GetLightLevelBroadcastBlock(), unit->Blocks->GetItem(2));
  EXPECT_FALSE(offersSunset(3));
  EXPECT_TRUE(offersSunset(1));
  // Its occupancy events cannot be ticked either.
  EXPECT_FALSE(director->OccupancyForm->GetLAMCheckboxByKeyNumber(3)->isEnabled());
  EXPECT_TRUE(director->OccupancyForm->GetLAMCheckboxByKeyNumber(1)->isEnabled());
  Cancel(director);
}

TEST_F(MultisensorDialog, KeyChangesInABurstRefreshTheGroupTextsOnce) {
  TddDETPILL* director = OpenMultisensor("127.0.25.151", 20);
  ASSERT_NE(director, nullptr);
  TDETPILL* unit = director->MSObject();
  TcdOccupancySensor* occupancy = director->OccupancyController;
  TfrmOccupancySensor* form = director->OccupancyForm;
  TInputKey* key1 = unit->InputKeys->GetItem(0);
  key1->ClearBlocks();
  key1->AddBlockByNumber(1);
  // The timer's handler is called directly, so the test does not depend on real time passing. It
  // brings the text to a known state before the burst.
  occupancy->HandleRefreshKeyGroupsTimer();
  EXPECT_EQ(Text(form->GetGroupEditByKeyNumber(1)), "Kitchen");
  // Must come before the loop, which gives the key a second and a third block.
  key1->SetAllowMultipleKeyBlocks(true);
  for (int block : {2, 3}) key1->AddBlockByNumber(block);
  // The texts wait for the timer, which runs once for the burst.
  EXPECT_TRUE(occupancy->RefreshTimer()->isActive());
  EXPECT_EQ(Text(form->GetGroupEditByKeyNumber(1)), "Kitchen");
  occupancy->HandleRefreshKeyGroupsTimer();
  EXPECT_FALSE(occupancy->RefreshTimer()->isActive());
  // Blocks 1, 2 and 3 carry groups 10, 11 and 12, so one run of the handler yields all three
  // names, joined by semicolons.
  EXPECT_EQ(Text(form->GetGroupEditByKeyNumber(1)), "Kitchen;Hall;Porch");
  Cancel(director);
}

TEST_F(MultisensorDialog, EnvironmentPageBindsTheCorridorLinkAndOpensItsBlocksTimers) {
  TddDETPILL* director = OpenMultisensor("127.0.25.152", 20);
  ASSERT_NE(director, nullptr);
  TDETPILL* unit = director->MSObject();
  ShowPage(director->DETPILLForm(), director->DETPILLForm()->tsEnvironment);
  TfrmViraEnvironment* page = director->EnvironmentForm;
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->chkLinkEnabled, Qt::LeftButton);
  EXPECT_TRUE(unit->GetCorridorLinkActive());
  PickInCombo(page->cmbLinkEnableGroup, "Porch");
  // Porch is group 12 in the fixture.
  EXPECT_EQ(unit->GetCorridorLinkGroup()->GetAddressAsInteger(), 12);
  // Each row ties a combo to the timer button beside it. The blocks differ, 2 and 4, so a button
  // wired to the other combo's block would be noticed.
  const struct {
    TFlashComboBox* Combo;
    QToolButton* Timer;
    int Block;
  } rows[] = {{page->cmbLinkCorridorBlock, page->btnCorridorBlockTimer, 2},
              {page->cmbLinkOfficeBlock, page->btnOfficeBlockTimer, 4}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Block);
    TInputBlock* block = unit->Blocks->GetItem(r.Block - 1);
    PickInCombo(r.Combo, Representation(block));
    TInputBlock* shown = nullptr;
    // The runner receives the dialog the button opens and notes which block it was made for. If no
    // block timer dialog arrives, shown stays null and the comparison below fails. The lambda
    // refers to this round's variable, so each round installs a new one.
    BlockDialogRunner() = [&](TfrmWhiteBoxForm* Dialog) {
      if (auto* timer = dynamic_cast<TfrmBlockTimer*>(Dialog)) shown = timer->GetBlock();
      return false;
    };
    ASSERT_TRUE(r.Timer->isEnabled());
    r.Timer->click();
    EXPECT_EQ(shown, block);
  }
  EXPECT_EQ(unit->GetCorridorLinkCorridorBlock(), unit->Blocks->GetItem(1));
  EXPECT_EQ(unit->GetCorridorLinkOfficeBlock(), unit->Blocks->GetItem(3));
  Cancel(director);
}

TEST_F(MultisensorDialog, TheKeyUnitsGlobalPageShowsAMultisensorNoInfraredBox) {
  TddDETPILL* director = OpenMultisensor("127.0.25.153", 20);
  ASSERT_NE(director, nullptr);
  // The page is declared before the controller that works on it, so the controller is destroyed
  // first.
  TfrmUnitGlobal page;
  TcdUnitGlobal controller;
  controller.Initialise(&page, director->MSObject());
  // The page is never shown, so isVisible would be false for every box and prove nothing. isHidden
  // tells whether the controller hid it.
  for (QWidget* box : std::initializer_list<QWidget*>{page.grpViraProInfraredBank, page.grpViraInfraredBank,
                                                      page.grpInfraredBank})
    EXPECT_TRUE(box->isHidden()) << box->objectName().toStdString();
  Cancel(director);
}

TEST_F(MultisensorDialog, TheAmbientRefreshStopsForTheSaveAndResumesAfterApply) {
  TddDETPILL* director = OpenMultisensor("127.0.25.154", 20);
  ASSERT_NE(director, nullptr);
  TDETPILL* unit = director->MSObject();
  TfrmDETPILL* form = director->DETPILLForm();
  ShowPage(form, form->tsLightLevel);
  TfrmLightLevelSensor* light = director->LightLevelForm;
  // A unit on the bus is read at once and then by its task.
  EXPECT_TRUE(light->chkCurrentLux->isChecked());
  EXPECT_TRUE(unit->GetLightLevelAmbientLuxRefreshing());
  EXPECT_EQ(Text(light->lblCurrentLux), std::to_string(unit->GetLightLevelAmbientLux()) + " LUX");
  // Starts as true, so that the check below also fails if the save dialog never came up and the
  // value was never sampled.
  bool refreshingDuringSave = true;
  TFlashRefreshTask* task = unit->GetAmbientLightRefreshTask();
  ASSERT_NE(task, nullptr);
  sim->ClearReceivedLines();
  // The save's first command finds the refresh off.
  WhenModal<TfrmSaveUnit>([&](TfrmSaveUnit* save) {
    // Sampled while the save dialog is still waiting for its OK, so the refresh has to be off
    // before the installer confirms.
    refreshingDuringSave = unit->GetLightLevelAmbientLuxRefreshing();
    QTest::mouseClick(save->btnOK, Qt::LeftButton);
  });
  // The handler for the save dialog has to be registered before this click, because the click
  // brings that dialog up.
  QTest::mouseClick(form->btnApply, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(refreshingDuringSave);
  EXPECT_TRUE(light->chkCurrentLux->isChecked());
  EXPECT_TRUE(unit->GetLightLevelAmbientLuxRefreshing());

  // Unticked, the refresh stops and the reading greys.
  QTest::mouseClick(light->chkCurrentLux, Qt::LeftButton);
  EXPECT_FALSE(unit->GetLightLevelAmbientLuxRefreshing());
  EXPECT_EQ(light->lblCurrentLux->styleSheet().toStdString(), "color: grey");
  QTest::mouseClick(light->chkCurrentLux, Qt::LeftButton);
  EXPECT_TRUE(unit->GetLightLevelAmbientLuxRefreshing());
  // Set back to true; otherwise the result of the first save would let the second check pass.
  refreshingDuringSave = true;
  WhenModal<TfrmSaveUnit>([&](TfrmSaveUnit* save) {
    refreshingDuringSave = unit->GetLightLevelAmbientLuxRefreshing();
    QTest::mouseClick(save->btnOK, Qt::LeftButton);
  });
  // OK saves and closes the dialog, so this test needs no Cancel at its end.
  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(refreshingDuringSave);
  EXPECT_FALSE(Set("PECTargetLux").empty());
}

TEST_F(MultisensorDialog, TheAmbientRefreshStopsWhenTheStatusPageFindsTheUnitOffLine) {
  TddDETPILL* director = OpenMultisensor("127.0.33.2", 20);
  ASSERT_NE(director, nullptr);
  TDETPILL* unit = director->MSObject();
  TfrmDETPILL* form = director->DETPILLForm();
  auto* status = dynamic_cast<TcdKelvoUnitStatus*>(form->StatusController.get());
  ASSERT_NE(status, nullptr);
  TfrmLightLevelSensor* light = director->LightLevelForm;
  // The unit answers its status first, then has left the bus.
  for (const bool answers : {true, false}) {
    SCOPED_TRACE(answers);
    ShowPage(form, form->tsLightLevel);
    ASSERT_TRUE(light->chkCurrentLux->isChecked());
    ASSERT_TRUE(unit->GetLightLevelAmbientLuxRefreshing());
    // The reply is replaced before the status page is shown, because showing the page is what
    // makes it ask for the unit.
    if (!answers) sim->OverrideReply("[Pp]sync", {"[{id}] 408 Operation failed: no unit"}, 0);
    ShowPage(form, form->tsStatus);
    ASSERT_EQ(status->StatusForm->UnitOnline, answers);
    if (!answers) {
      EXPECT_EQ(status->StatusForm->Message(), "Unit not found at this address on network");
    }
    // The refresh and its tick box must agree in both rounds: both stay on for a unit that answers
    // and both go off for one that is gone. The answering round comes first because the second one
    // leaves the refresh stopped.
    EXPECT_EQ(unit->GetLightLevelAmbientLuxRefreshing(), answers);
    EXPECT_EQ(light->chkCurrentLux->isChecked(), answers);
  }
  // Removes the replaced reply, so that closing the dialog meets the usual answers again.
  sim->ClearHooks();
  Cancel(director);
}
