// The first-generation relay, dimmer and analogue output units' dialog as an
// installer meets it: a unit of the project opened from the explorer's
// units list with a double click, its pages worked, and OK pressed; what the
// server then holds is what was chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "UnitDialogTestSupport.h"
#include "QVA_TKelvo1RelayUnit.h"
#include "QVA_TddKelvo1Relay.h"
#include "QVA_TfrmKelvo1Relay.h"
#include "QVA_TfrmKelvo1RelayLogic.h"
#include "QVA_TfrmKelvo1RelayLogicGroups.h"
#include "QVA_TfrmKelvo1RelayRecovery.h"
#include "QVA_TfrmKelvo1RelayRecoveryDelay.h"
#include "QVA_TfrmKelvo1RelayTurnOn.h"
#include "QVA_TfrmSaveUnit.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "TFlashRadioGroup.h"
#include "TFlashTrackBar.h"

namespace {

// The parameter lines for one unit, to be placed directly below its unit line. Groups are unused,
// preset levels are 128 and turn-on levels 255, so a test sees a change only where it made one.
// Only the restore flag varies.
std::string Relay1Parameters(bool RestoreToPreviousLevel = false) {
  std::string out = std::string("param RestoreToPreviousLevel=") + (RestoreToPreviousLevel ? "1" : "0") + "\n";
  for (const char* p :
       {"param EEPROMCheckSumActive=1", "param InputUnitsReissueLevel=0",
        "param AreaGroupAddress=255", "param LightLevel=128 128 128 128 128 128 128",
        "param LogicGA0Associations=0 0 0 0", "param LogicGA1Associations=0 0 0 0",
        "param LogicGA2Associations=0 0 0 0", "param LogicGA3Associations=0 0 0 0",
        "param LogicGA4Associations=0 0 0 0", "param LogicGA5Associations=0 0 0 0",
        "param LogicFunctionAndPowerUpDelay=0 0 0 0",
        "param GroupAddress=255 255 255 255 255 255 255 255 255 255 255 255 255 255 255 255",
        "param MinLevelTurnOn=255 255 255 255"})
    out += std::string(p) + "\n";
  return out;
}

// A one-channel switch, a four-channel switch and the four-channel dimmer,
// in the project's database and on the bus.
std::string DialogFixture() {
  // Units 20 to 22 differ in type and share the same parameters. Unit 23 is a second four-channel
  // switch that restores its previous level, for the test that opens such a unit and saves it
  // unedited. Each piece must end with a newline before the next unit line is appended.
  return std::string(R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 10 tag=Kitchen
group 11 tag=Hall
group 255 tag="<Unused>"
unit 20 type=SWTCH1 fw=1.0 serial=100.20 name=SWITCH tag=Switch
param Application=56
param Project=HOME
)") + Relay1Parameters() +
         "unit 21 type=SWTCH4 fw=1.0 serial=100.21 name=SWITCH4 tag=Switch4\nparam Application=56\nparam "
         "Project=HOME\n" +
         Relay1Parameters() +
         "unit 22 type=FADER4 fw=1.0 serial=100.22 name=FADER tag=Fader\nparam Application=56\nparam "
         "Project=HOME\n" +
         Relay1Parameters() +
         "unit 23 type=SWTCH4 fw=1.0 serial=100.23 name=PREVIOUS tag=Previous\nparam Application=56\nparam "
         "Project=HOME\n" +
         Relay1Parameters(true);
}

// The list is rebuilt before the search so that it holds the current groups. The activated signal
// is emitted by hand because Qt sends it for user action only. If the text is missing, the
// assertion ends this helper but not the test that called it.
void PickInCombo(QComboBox* Combo, const QString& Text) {
  if (auto* bound = dynamic_cast<TFlashComboBox*>(Combo)) bound->RebuildList();
  const int item = Combo->findText(Text);
  ASSERT_GE(item, 0) << Text.toStdString();
  Combo->setCurrentIndex(item);
  emit Combo->activated(item);
}

// Hits the widget 6 pixels from its left edge at mid height, where check boxes and radio buttons
// have their mark; the centre of a wide one may lie beyond the label and do nothing. The events
// are run so that the page has reacted before the next check.
void Click(QWidget* Widget) {
  QTest::mouseClick(Widget, Qt::LeftButton, {}, QPoint(6, Widget->height() / 2));
  QApplication::processEvents();
}

// A vertical slider moved with the keyboard: to the bottom, then up.
void SlideTo(TFlashTrackBar* Bar, int Position) {
  // End brings the bar to position 0 and each Up adds one, so the number of presses is the final
  // position: SlideTo(bar, 3) leaves GetPosition() at 3. Starting from the bottom makes the result
  // independent of where the bar stood.
  Bar->setFocus();
  QTest::keyClick(Bar, Qt::Key_End);
  for (int i = 0; i < Position; ++i) QTest::keyClick(Bar, Qt::Key_Up);
}

// Ties the shared dialog support to the relay's director and its fixture project. Open must come
// before OpenUnit, and a test asserts the returned director before asking it for the form.
class Kelvo1RelayDialog : public TUnitDialogTest {
protected:
  void Open(const std::string& Address) { TUnitDialogTest::Open(Address, DialogFixture()); }
  // The base version has to be named in full, because this method hides the template of the same
  // name.
  TddKelvo1Relay* OpenUnit(int Address) { return TUnitDialogTest::OpenUnit<TddKelvo1Relay>(Address); }
  // OK by its key, Alt+O, which leaves the focus where it is.
  void PressOKByKey(TfrmKelvo1Relay* Form, QWidget* Focused) {
    // The save prompt is modal, so its answer is arranged before the key that brings it up.
    WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) { QTest::mouseClick(save->btnOK, Qt::LeftButton); });
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    // The key is sent to the focused field and the window must be active, or the shortcut would
    // not be tested from inside an edit still in progress.
    ASSERT_TRUE(Focused->hasFocus());
    // The form may be deleted while it closes. QPointer turns null then, so the wait below can
    // tell a closed form from a live one without touching freed memory.
    QPointer<TfrmKelvo1Relay> form(Form);
    QTest::keyClick(Focused, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form || !form->isVisible(); }, 10000));
  }
  // The messages shown, as one line of numbers.
  std::string Messages() {
    std::string out;
    for (const auto& r : dialogs.ErrorDialogs()) out += std::to_string(r.Number) + " ";
    return out;
  }
  // Closed means that the application no longer has a director for the unit, which is stricter
  // than a hidden window.
  bool Closed(int Address) {
    return amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(Address)) == nullptr;
  }
};

// The page must be one of the form's tabs: for another widget indexOf gives -1, and Qt returns an
// empty text for that.
std::string TabText(TfrmKelvo1Relay* Form, QWidget* Page) {
  return Form->pcMain->tabText(Form->pcMain->indexOf(Page)).toStdString();
}

}  // namespace

// The box in the channel's column comes first and the group second: ticking association 2 enables
// row 2 alone, and its group then goes into the third entry of GroupAddress, where 10 is Kitchen.
TEST_F(Kelvo1RelayDialog, ASwitchsLogicGroupRowWaitsForItsBoxAndTheChosenGroupIsSavedWithOK) {
  Open("127.0.15.140");
  TddKelvo1Relay* dialog = OpenUnit(20);
  ASSERT_NE(dialog, nullptr) << Messages();
  TfrmKelvo1Relay* form = dialog->Kelvo1RelayForm();
  ASSERT_NE(form, nullptr);
  QTabWidget* pages = form->pcMain;
  EXPECT_EQ(TabText(form, form->tsLogic), "C&hannel Setup");
  EXPECT_EQ(TabText(form, form->tsTurnOn), "&Turn On");
  EXPECT_EQ(TabText(form, form->tsRecovery), "&Recovery");
  EXPECT_LT(pages->indexOf(form->tsLogic), pages->indexOf(form->tsTurnOn));
  EXPECT_LT(pages->indexOf(form->tsTurnOn), pages->indexOf(form->tsRecovery));
  // Pages that do not apply are hidden and not removed, so they still have an index that can be
  // asked about.
  EXPECT_FALSE(pages->isTabVisible(pages->indexOf(form->tsLogicRecovery)));
  EXPECT_FALSE(pages->isTabVisible(pages->indexOf(form->tsKelvoOutputUnitGlobals)));
  EXPECT_FALSE(form->btnAdvanced->isVisible());

  // One channel: one column on each page and nothing to stagger.
  EXPECT_EQ(form->LogicForms.size(), 1u);
  EXPECT_EQ(form->TurnOnForms.size(), 1u);
  ASSERT_EQ(form->RecoveryForms.size(), 1u);
  EXPECT_EQ(form->RecoveryForms[0]->DelayColumns.size(), 1u);
  for (QWidget* w : {static_cast<QWidget*>(form->chkSyncTurnOn), static_cast<QWidget*>(form->cbxTurnOnStagger),
                     static_cast<QWidget*>(form->BtnStaggerTurnOn), static_cast<QWidget*>(form->lblStaggerBy)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // A switch combines its groups as And or Or; the dimmer in a later test shows Min and Max in the
  // same two labels.
  EXPECT_EQ(form->lblMin->text(), "And");
  EXPECT_EQ(form->lblMax->text(), "Or");

  ShowPage(form, form->tsLogic);
  ASSERT_EQ(form->LogicGroupForms.size(), 6u);
  for (TfrmKelvo1RelayLogicGroups* row : form->LogicGroupForms)
    EXPECT_FALSE(row->GroupComboBox->isEnabled()) << row->Tag;
  TfrmKelvo1RelayLogic* column = form->LogicForms[0];
  Click(column->chkLA[2]);
  for (TfrmKelvo1RelayLogicGroups* row : form->LogicGroupForms)
    EXPECT_EQ(row->GroupComboBox->isEnabled(), row->Tag == 2) << row->Tag;
  EXPECT_EQ(column->chkLA[2]->toolTip(), "Select Logic Group");
  // With a single group there is nothing to combine, so the choice stays disabled. The dimmer test
  // shows it enabled once a second group is ticked.
  EXPECT_FALSE(column->rgLogic->isEnabled());

  PickInCombo(form->LogicGroupForms[2]->GroupComboBox, "Kitchen");
  EXPECT_EQ(column->rgLogic->toolTip(), "Load on Channel 1 will be turned on if group Kitchen is on");
  PressOK(form);
  EXPECT_TRUE(Closed(20)) << Messages();
  // The unit's list holds four entries: those past its one channel outlive
  // the edit, and an unedited list goes back as read.
  EXPECT_EQ(Set("LogicGA2Associations"), "1 0 0 0 ");
  EXPECT_TRUE(SameParameterValue(Set("LogicGA0Associations"), "0 0 0 0")) << Set("LogicGA0Associations");
  EXPECT_EQ(Set("GroupAddress"), "255 255 10 255 255 255 255 255 255 255 255 255 255 255 255 255 ");
}

// Stagger gives channel n a level of n times the chosen step. The step list ends at 25, which puts
// the fourth channel at exactly 100 %.
TEST_F(Kelvo1RelayDialog, StaggerSetsTheTurnOnLevelsStepByStepAndStopsSynchronising) {
  Open("127.0.15.141");
  TddKelvo1Relay* dialog = OpenUnit(21);
  ASSERT_NE(dialog, nullptr) << Messages();
  TfrmKelvo1Relay* form = dialog->Kelvo1RelayForm();
  ShowPage(form, form->tsTurnOn);
  ASSERT_EQ(form->TurnOnForms.size(), 4u);
  ASSERT_EQ(form->cbxTurnOnStagger->count(), 25);
  EXPECT_EQ(form->cbxTurnOnStagger->itemText(0), "1");
  EXPECT_EQ(form->cbxTurnOnStagger->itemText(24), "25");

  // Synchronised, one slider takes all with it.
  Click(form->chkSyncTurnOn);
  ASSERT_TRUE(form->chkSyncTurnOn->isChecked());
  // Moves the second column while the boxes are synchronised, which shows that the others follow a
  // slider other than the first.
  SlideTo(form->TurnOnForms[1]->tbMinLevelTurnOn, 3);
  for (TfrmKelvo1RelayTurnOn* column : form->TurnOnForms)
    EXPECT_EQ(column->tbMinLevelTurnOn->GetPosition(), 3) << column->Tag;

  PickInCombo(form->cbxTurnOnStagger, "5");
  Click(form->BtnStaggerTurnOn);
  // Four different levels cannot stay synchronised, so staggering also clears the box that was
  // ticked above.
  EXPECT_FALSE(form->chkSyncTurnOn->isChecked());
  const char* labels[] = {"5%", "10%", "15%", "20%"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(form->TurnOnForms[i]->tbMinLevelTurnOn->GetPosition(), 5 * (i + 1));
    EXPECT_EQ(form->TurnOnForms[i]->lblMinLevelTurnOn->text().toStdString(), labels[i]);
  }
  EXPECT_EQ(form->TurnOnForms[3]->tbMinLevelTurnOn->toolTip(), "Channel 4 turns on when level reaches 20%");
  PressOK(form);
  EXPECT_TRUE(Closed(21)) << Messages();
  // The percentages are turned into levels out of 255 and cut to whole numbers: 5 % is 12.75 and
  // gives 12, 10 % gives 25, 15 % gives 38 and 20 % gives 51.
  EXPECT_EQ(Set("MinLevelTurnOn"), "12 25 38 51 ");
}

TEST_F(Kelvo1RelayDialog, RecoveryDelaysReadInSixteenMillisecondStepsAndPreviousLevelClearsThePreset) {
  Open("127.0.15.142");
  TddKelvo1Relay* dialog = OpenUnit(21);
  ASSERT_NE(dialog, nullptr) << Messages();
  TfrmKelvo1Relay* form = dialog->Kelvo1RelayForm();
  ShowPage(form, form->tsRecovery);
  TfrmKelvo1RelayRecovery* recovery = form->RecoveryForms[0];
  ASSERT_EQ(recovery->DelayColumns.size(), 4u);
  // Preset levels are in use: 128 shows as 50%.
  EXPECT_TRUE(recovery->tbRecoveryLevel->isEnabled());
  EXPECT_EQ(recovery->lblPresetLevelValue->text(), "50%");

  struct TDelay {
    int Channel;
    int Position;
    const char* Text;
  };
  // Two positions make one 16 ms step, and an odd position counts as the even one below it. 125
  // halves to 62, and 62 * 16 is 992, the same as for 124; position 1 halves to 0. The saved
  // values are 124 for both of the first two channels for the same reason.
  for (const TDelay& d : {TDelay{1, 125, "992ms"}, TDelay{2, 124, "992ms"}, TDelay{3, 1, "0ms"}}) {
    TfrmKelvo1RelayRecoveryDelay* column = recovery->DelayColumns[d.Channel - 1];
    SlideTo(column->tbRecoveryDelay, d.Position);
    EXPECT_EQ(column->lblDelay->text().toStdString(), d.Text) << d.Position;
    EXPECT_EQ(column->tbRecoveryDelay->toolTip().toStdString(),
              "Channel " + std::to_string(d.Channel) + " turns on after a delay of " + d.Text);
  }

  // The first button restores the previous level. Clicking it disables the preset controls and
  // moves the slider to 0, and that zero is saved for all seven levels.
  Click(recovery->rgRestoreToLevel->Button(0));
  EXPECT_FALSE(recovery->tbRecoveryLevel->isEnabled());
  EXPECT_FALSE(recovery->chkReissueLevels->isEnabled());
  EXPECT_EQ(recovery->tbRecoveryLevel->GetPosition(), 0);
  PressOK(form);
  EXPECT_TRUE(Closed(21)) << Messages();
  EXPECT_EQ(Set("RestoreToPreviousLevel"), "1");
  EXPECT_EQ(Set("LightLevel"), "0 0 0 0 0 0 0 ");
  // The delay keeps bits 1 to 7; bit 0 is the logic function.
  EXPECT_EQ(Set("LogicFunctionAndPowerUpDelay"), "124 124 0 0 ");
}

TEST_F(Kelvo1RelayDialog, TheDimmerCombinesTwoGroupsByLevelAndTheNameTypedLastIsSaved) {
  Open("127.0.15.143");
  TddKelvo1Relay* dialog = OpenUnit(22);
  ASSERT_NE(dialog, nullptr) << Messages();
  TfrmKelvo1Relay* form = dialog->Kelvo1RelayForm();
  EXPECT_EQ(form->lblMin->text(), "Min");
  EXPECT_EQ(form->lblMax->text(), "Max");
  // The fixture's turn-on level of 255 reads as 100 %. The dimmer's hint adds the dimming limit,
  // which the switch's hint in the stagger test does not have.
  EXPECT_EQ(form->TurnOnForms[0]->tbMinLevelTurnOn->toolTip(),
            "Channel 1 turns on when level reaches 100% and will not dim down below this level");
  ShowPage(form, form->tsLogic);
  // Index 1 is channel 2, so the saved lists below have their 1 in the second place.
  TfrmKelvo1RelayLogic* column = form->LogicForms[1];
  Click(column->chkLA[0]);
  EXPECT_TRUE(form->LogicGroupForms[0]->GroupComboBox->isEnabled());
  PickInCombo(form->LogicGroupForms[0]->GroupComboBox, "Kitchen");
  Click(column->chkLA[1]);
  PickInCombo(form->LogicGroupForms[1]->GroupComboBox, "Hall");
  EXPECT_TRUE(column->rgLogic->isEnabled());
  EXPECT_EQ(column->rgLogic->toolTip(), "Set Channel 2 to the level\r\nLOWEST among selected groups");
  // Choosing the second button sets bit 0 of channel 2's entry in LogicFunctionAndPowerUpDelay.
  // Its delay is 0, so the whole value is 1.
  Click(column->rgLogic->Button(1));
  EXPECT_EQ(column->rgLogic->toolTip(), "Set Channel 2 to the level\r\nHIGHEST among selected groups");

  // A new part name typed and not left yet.
  ShowPage(form, form->tsUnitIdentification);
  TFlashEdit* name = form->IdentificationForm->edtUnitName;
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "FADER2");
  // The typed name has not been left by a focus change, so OK itself has to take it over. A mouse
  // click could move the focus first and hide a failure to do so.
  PressOKByKey(form, name);
  EXPECT_TRUE(Closed(22)) << Messages();
  EXPECT_EQ(Set("UnitName"), "FADER2");
  EXPECT_EQ(Set("LogicGA0Associations"), "0 1 0 0 ");
  EXPECT_EQ(Set("LogicGA1Associations"), "0 1 0 0 ");
  EXPECT_EQ(Set("LogicFunctionAndPowerUpDelay"), "0 1 0 0 ");
}

// Here the restore flag is loaded and not clicked. Only the click may clear the preset levels, as
// in the recovery test above; loading the flag must disable the slider yet leave it at 50, so that
// an unedited save keeps 128.
TEST_F(Kelvo1RelayDialog, OpeningAUnitThatRestoresItsPreviousLevelKeepsItsPresetLevels) {
  Open("127.0.28.20");
  TddKelvo1Relay* dialog = OpenUnit(23);
  ASSERT_NE(dialog, nullptr) << Messages();
  TfrmKelvo1Relay* form = dialog->Kelvo1RelayForm();
  ShowPage(form, form->tsRecovery);
  TfrmKelvo1RelayRecovery* recovery = form->RecoveryForms[0];
  EXPECT_FALSE(recovery->tbRecoveryLevel->isEnabled());
  EXPECT_EQ(recovery->tbRecoveryLevel->GetPosition(), 50);
  PressOK(form);
  EXPECT_TRUE(Closed(23)) << Messages();
  EXPECT_EQ(Set("RestoreToPreviousLevel"), "1");
  EXPECT_TRUE(SameParameterValue(Set("LightLevel"), "128 128 128 128 128 128 128")) << Set("LightLevel");
}

TEST_F(Kelvo1RelayDialog, OKAndApplyRefuseAnEmptyPartNameAndSendNothing) {
  Open("127.0.28.21");
  TddKelvo1Relay* dialog = OpenUnit(21);
  ASSERT_NE(dialog, nullptr) << Messages();
  TfrmKelvo1Relay* form = dialog->Kelvo1RelayForm();
  ShowPage(form, form->tsUnitIdentification);
  TFlashEdit* name = form->IdentificationForm->edtUnitName;
  name->setFocus();
  name->selectAll();
  QTest::keyClick(name, Qt::Key_Delete);
  // Drops what opening the unit sent, so that the final check sees only commands caused by the two
  // buttons.
  sim->ClearReceivedLines();
  for (QPushButton* button : {form->btnApply, form->btnOk}) {
    SCOPED_TRACE(button->objectName().toStdString());
    // Taken afresh for each button, so that both Apply and OK must add exactly one message of
    // their own, and the error left by Apply cannot stand in for the one from OK.
    const size_t shown = dialogs.ErrorDialogs().size();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(dialogs.ErrorDialogs().size(), shown + 1) << Messages();
    EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 2066);
    EXPECT_FALSE(Closed(21));
  }
  // Looks at the start of each command for both the set and the save form, so neither a changed
  // value nor a bare save may have gone out.
  for (const std::string& command : sim->ReceivedCommands()) {
    EXPECT_NE(command.rfind("pp set", 0), 0u) << command;
    EXPECT_NE(command.rfind("pp save", 0), 0u) << command;
  }
}
