// The DIN-rail output unit dialog as an installer meets it: a unit of the
// project opened from the explorer's units list with a double click, its
// pages worked, and OK pressed; what the server then received is what was
// chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "MainProgramTestSupport.h"
#include "OutputSimSupport.h"
#include "QVA_FlashGUI.h"
#include "QVA_TFDRDUX.h"
#include "QVA_TKelvoDimmerUnit.h"
#include "QVA_TddKelvoDimmer.h"
#include "QVA_TfrmDSIChannelStatus.h"
#include "QVA_TfrmFDRChannelStatus.h"
#include "QVA_TfrmFDRDUChannelStatus.h"
#include "QVA_TfrmKelvoDimmer.h"
#include "QVA_TfrmKelvoDimmerColumns.h"
#include "QVA_TfrmKelvoDimmerRestrikeDelay.h"
#include "QVA_TfrmKelvoOutputUnitGlobals.h"
#include "QVA_TfrmSaveUnit.h"
#include "UnitDialogTestSupport.h"
#include "QVA_TfrmStatus.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "TFlashTrackBar.h"
#include "TTrackBarEx.h"

namespace {

// The sixteen GroupAddress entries put the channels first and the four logic groups last, so
// entries 13 to 16 are logic groups 1 to 4. Unit 24 has 10 and 11 on logic groups 1 and 2, and its
// LogicGA14Associations "1 0 0 0" puts channel 1 in logic group 2. For the FDRDU4 units,
// InterLockingChannel carries the number of channels the unit reports: 2 for unit 26 and 0 for
// unit 25, though the type is built for four.
const char* const DimmerUnits = R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 10 tag=Kitchen
group 11 tag=Hall
group 255 tag="<Unused>"
unit 20 type=SWTDN4 fw=2.0 serial=100.20 name=RELAY4 tag=Relay4
param Application=56
param GroupAddress=10 11 10 11 255 255 255 255 255 255 255 255 255 255 255 255
unit 21 type=SWTDN12 fw=2.0 serial=100.21 name=RELAY12 tag=Relay12
param Application=56
unit 22 type=SWTDN8 fw=2.0 serial=100.22 name=RELAY8 tag=Relay8
param Application=56
unit 23 type=SWTQB8 fw=2.0 serial=100.23 name=QB8 tag=Qb8
param Application=56
unit 24 type=FDRDN4 fw=2.0 serial=100.24 name=LOGIC tag=Logic
param Application=56
param GroupAddress=10 11 10 11 255 255 255 255 255 255 255 255 10 11 255 255
param LogicGA14Associations=1 0 0 0
unit 26 type=FDRDU4 fw=2.0 serial=100.26 name=UNIVDIM tag=Univ
param Application=56
param InterLockingChannel=2
param RestrikeDelay=100
unit 25 type=FDRDU4 fw=2.0 serial=100.25 name=NOCHANS tag=NoChannels
param Application=56
param InterLockingChannel=0
param GroupAddress=255 255 255 255 255 255 255 255 255 255 255 255 11 255 255 255
unit 27 type=FDRDN4 fw=2.0 serial=100.27 name=DIMMER tag=Dimmer
param Application=56
param MaxDimmingLevel=255 255 255 255
param PowerUpDelay=5 5 5 5
unit 28 type=FDRDS8 fw=2.0 serial=100.28 name=DSI tag=Dsi
param Application=56
unit 29 type=FDRPR2 fw=2.0 serial=100.29 name=PR2 tag=Pr2
param Application=56
)";

// Fixture() passes these names to EveryUnitHolds along with the unit text, so the texts here spell
// out only the parameters whose values matter to a test. A parameter that the dialog starts to use
// belongs in this list too.
const std::vector<std::string> DimmerParameters = {
    "CheckSum", "Burden", "LocalToggleEnable", "ClockGenEnable", "LearnMode", "LearnAnyApplication", "LearnedFlag",
    "AreaGroupAddress", "InterLockingChannel", "RestrikeChannel", "PowerUpDelay", "RestrikeDelay", "NetworkPriority",
    "LightLevel", "LogicGA13Associations", "LogicGA14Associations", "LogicGA15Associations", "LogicGA16Associations",
    "LogicFunction", "GroupAddress", "MinDimmingLevel", "MaxDimmingLevel", "LevelStoreEnable",
    "LogicLevelStoreEnable", "ErrorMode", "ErrorRefreshTime", "EnableErrorGroup", "TriggerErrorGroup",
    "TriggerErrorAcSel", "TriggerErrorClearAcSel", "DimmingCurveBit1", "DimmingCurveBit2"};

std::string Fixture(const std::string& Units = DimmerUnits) { return EveryUnitHolds(Units, DimmerParameters); }

// Chooses an entry as a user would. ASSERT_GE returns from this helper alone, so with a missing
// text the failure is recorded, the combo keeps its old entry and the calling test runs on.
void Pick(QComboBox* Combo, const QString& Text) {
  // A bound combo gets its list rebuilt before the search, because findText sees only the items
  // present at that moment. A plain QComboBox is searched as it stands.
  if (auto* bound = dynamic_cast<TFlashComboBox*>(Combo)) bound->RebuildList();
  const int item = Combo->findText(Text);
  ASSERT_GE(item, 0) << Text.toStdString();
  Combo->setCurrentIndex(item);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
  // emitted by hand for handlers that listen to it.
  emit Combo->activated(item);
}

std::vector<std::string> Items(QComboBox* Combo) {
  std::vector<std::string> items;
  for (int i = 0; i < Combo->count(); ++i) items.push_back(Combo->itemText(i).toStdString());
  return items;
}

// Remembers whether the dialog was on the screen when a message came.
class TWatchingDialogs : public TScriptedDialogService {
public:
  // The visibility is noted before the base class handles the request, so it describes the screen
  // at the moment the message arrived.
  TErrorDialogResult ErrorDialog(const TErrorDialogRequest& Request) override {
    bool shown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TfrmKelvoDimmer*>(w) && w->isVisible()) shown = true;
    ShownWithForm.push_back(shown);
    return TScriptedDialogService::ErrorDialog(Request);
  }
  // One entry per ErrorDialog call, in the order of the calls.
  std::vector<bool> ShownWithForm;
};

// Adds to the shared unit dialog fixture the dimmer unit text, the dialog type and the lookups
// these tests have in common.
class DimmerDialog : public TUnitDialogTest {
protected:
  // Hides the base version so that a test's own unit text also passes through Fixture() and gets
  // the dimmer parameters. The address differs from test to test.
  void Open(const std::string& Address, const std::string& Units = DimmerUnits) {
    TUnitDialogTest::Open(Address, Fixture(Units));
  }
  TddKelvoDimmer* OpenUnit(int Address) { return TUnitDialogTest::OpenUnit<TddKelvoDimmer>(Address); }
  // The queued events are run after the click, so that what closing the form posted is done before
  // a test opens the next unit.
  void Cancel(TfrmKelvoDimmer* Form) {
    QTest::mouseClick(Form->btnCancel, Qt::LeftButton);
    QApplication::processEvents();
  }
  // A dialog counts as open while a director is registered for the unit object. After PressOK,
  // false therefore means that OK was accepted and the dialog has gone.
  bool IsOpen(int Address) {
    return amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(Address)) != nullptr;
  }
  // Builds the text a list parameter is sent as: levels with a space after each, the last one
  // included. A percent of 100 becomes "255 ". Without the trailing space the comparison with
  // Set() would fail.
  static std::string Levels(std::initializer_list<int> Percents) {
    std::string out;
    for (int p : Percents) out += std::to_string(FlashPercentToLevel(p)) + " ";
    return out;
  }

  void EachOpensInThisDialogAndSaves(const std::string& Address, const std::vector<std::string>& Types);
};

}  // namespace

// Channel 1 is not among the choices: a four-channel relay offers 0, 2, 3 and 4. Units 22 and 23
// have no interlock, so both the combo and its label stay hidden.
TEST_F(DimmerDialog, TheInterlockChoicesFollowTheRelaysChannelsAndTheChosenOneIsSent) {
  Open("127.0.15.1");
  struct TCase {
    int Address;
    std::vector<std::string> Choices;  // none: no interlock on this unit
  };
  const TCase cases[] = {
      {20, {"0", "2", "3", "4"}},
      {21, {"0", "2", "3", "4", "5", "6", "7", "8"}},
      {22, {}},
      {23, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Address);
    TddKelvoDimmer* dialog = OpenUnit(c.Address);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    TfrmKelvoDimmer* form = dialog->GetKelvoDimmerForm();
    // The page has to be brought forward first, since isVisible is false for a widget on a tab
    // that is not showing.
    ShowPage(form, form->tsTurnOn);
    EXPECT_EQ(form->cmbInterlockChannels->isVisible(), !c.Choices.empty());
    EXPECT_EQ(form->lblInterlockChannels->isVisible(), !c.Choices.empty());
    if (!c.Choices.empty()) {
      EXPECT_EQ(Items(form->cmbInterlockChannels), c.Choices);
    }
    Cancel(form);
  }

  // The loop has already opened unit 20 and cancelled it, so it comes up again with the interlock
  // still at "0".
  TfrmKelvoDimmer* form = OpenUnit(20)->GetKelvoDimmerForm();
  ShowPage(form, form->tsTurnOn);
  EXPECT_EQ(form->cmbInterlockChannels->currentText(), "0");
  Pick(form->cmbInterlockChannels, "3");
  PressOK(form);
  EXPECT_FALSE(IsOpen(20)) << ::testing::PrintToString(Messages());
  // The value sent is one less than the channel shown: "3" goes out as 2, which is also its place
  // in the list 0, 2, 3, 4.
  EXPECT_EQ(Set("InterLockingChannel"), "2");
}

TEST_F(DimmerDialog, AMarshallingBoxShowsEightChannelColumnsOnEveryPage) {
  Open("127.0.15.2");
  TddKelvoDimmer* dialog = OpenUnit(23);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoDimmer* form = dialog->GetKelvoDimmerForm();
  // The count includes the emergency lighting channel, while the column lists below hold the eight
  // ordinary channels. Code that loops over columns must therefore use the size of the list and
  // not ChannelCount().
  EXPECT_EQ(form->ChannelCount(), 9);
  EXPECT_EQ(form->TurnOnForms.size(), 8u);
  EXPECT_EQ(form->GroupForms.size(), 8u);
  EXPECT_EQ(form->RecoveryForms.size(), 8u);
  EXPECT_EQ(form->LogicForms.size(), 8u);
  ASSERT_NE(form->RestrikeDelayForm, nullptr);
  EXPECT_EQ(form->RestrikeDelayForm->ChannelForms.size(), 8u);
  // Its ninth channel is the emergency lighting group's.
  EXPECT_TRUE(form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsEmergencyLighting)));
  EXPECT_NE(form->EmergencyLightingForm, nullptr);
  // Hints stay up longer on this dialog, and only on it.
  EXPECT_EQ(form->TurnOnForms[0]->tbMin->toolTipDuration(), TfrmKelvoDimmer::HintDuration);
  // Qt's default of -1 derives the duration from the length of the hint, so this shows that the
  // main window was left alone.
  EXPECT_EQ(director->MainForm()->toolTipDuration(), -1);
  ShowPage(form, form->tsTurnOn);
  for (size_t i = 0; i < form->TurnOnForms.size(); ++i) {
    // Tag is the channel's index counted from zero and has to match the column's place in the
    // list.
    EXPECT_EQ(form->TurnOnForms[i]->Tag, static_cast<int>(i));
    EXPECT_TRUE(form->TurnOnForms[i]->isVisible()) << i;
  }
  Cancel(form);
}

TEST_F(DimmerDialog, TheGlobalPageShowsOnlyTheOptionsTheUnitHas) {
  Open("127.0.15.10");
  struct TCase {
    int Address;
    bool MarshallingBox;
  };
  // Unit 23 is the marshalling box and unit 27 an ordinary dimmer. The learn group, priority,
  // burden and local toggle are expected on the dimmer alone.
  for (const TCase& c : {TCase{23, true}, TCase{27, false}}) {
    SCOPED_TRACE(c.Address);
    TddKelvoDimmer* dialog = OpenUnit(c.Address);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    TfrmKelvoDimmer* form = dialog->GetKelvoDimmerForm();
    ShowPage(form, form->tsGlobal);
    TfrmKelvoOutputUnitGlobals* page = form->GlobalsForm;
    EXPECT_EQ(page->gbLearn->isVisible(), !c.MarshallingBox);
    EXPECT_EQ(page->chkKelvoPriority->isVisible(), !c.MarshallingBox);
    EXPECT_EQ(page->chkBurden->isVisible(), !c.MarshallingBox);
    EXPECT_EQ(page->chkLocalToggle->isVisible(), !c.MarshallingBox);
    // The burden goes with the clock of the unit at address 1 only.
    QTest::mouseClick(page->chkKelvoClock, Qt::LeftButton);
    EXPECT_TRUE(page->chkKelvoClock->isChecked());
    // Neither unit sits at address 1, so switching the clock on leaves the burden disabled. The
    // check also holds for the marshalling box, where the burden is hidden, because being enabled
    // does not depend on being visible.
    EXPECT_FALSE(page->chkBurden->isEnabled());
    Cancel(form);
  }
}

TEST_F(DimmerDialog, StaggeringSpreadsTheLevelsAcrossTheChannels) {
  Open("127.0.15.3");
  TddKelvoDimmer* dialog = OpenUnit(27);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoDimmer* form = dialog->GetKelvoDimmerForm();
  ShowPage(form, form->tsTurnOn);
  EXPECT_EQ(form->pcMain->tabText(form->pcMain->indexOf(form->tsTurnOn)), "&Min/Max");
  std::vector<std::string> steps;
  for (int i = 1; i <= 25; ++i) steps.push_back(std::to_string(i));
  // The three level lists offer steps of 1 to 25 percent.
  for (QComboBox* combo : {form->cbxStaggerMax, form->cbxStaggerMin, form->cbxRecoveryStaggerLevel})
    EXPECT_EQ(Items(combo), steps) << combo->objectName().toStdString();
  // The labels checked fit entry k being k percent of 255 seconds, rounded: 2.55, 5.1, 7.65 and
  // 10.2 give 3s, 5s, 8s and 10s, and entry 25 gives 63.75, shown as 64s. That is why the steps
  // between them are uneven.
  const std::vector<std::string> delays = Items(form->cbxRecoveryStaggerDelay);
  ASSERT_EQ(delays.size(), 25u);
  EXPECT_EQ(std::vector<std::string>(delays.begin(), delays.begin() + 4),
            (std::vector<std::string>{"3s", "5s", "8s", "10s"}));
  EXPECT_EQ(delays.back(), "64s");

  // Staggering gives the columns different values, which cannot stand together with synchronised
  // columns. Whatever this click leaves in the box, it must be unticked after the stagger button.
  QTest::mouseClick(form->chkSyncTurnOn, Qt::LeftButton);
  Pick(form->cbxStaggerMax, "5");
  QTest::mouseClick(form->BtnStaggerMax, Qt::LeftButton);
  std::vector<int> maxima;
  for (auto* column : form->TurnOnForms) maxima.push_back(column->getMax());
  // The last channel stays at 100 and each one before it is a step lower: with a step of 5 the
  // first of four gets 100 − 3 × 5 = 85.
  EXPECT_EQ(maxima, (std::vector<int>{85, 90, 95, 100}));
  EXPECT_FALSE(form->chkSyncTurnOn->isChecked());

  ShowPage(form, form->tsRecovery);
  // "5s" is the second entry, a step of two percent, which is where the factor 2 in the delays
  // sent below comes from.
  Pick(form->cbxRecoveryStaggerDelay, "5s");
  QTest::mouseClick(form->btnStaggerRecoveryDelay, Qt::LeftButton);
  PressOK(form);
  EXPECT_FALSE(IsOpen(27)) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Set("MaxDimmingLevel"), Levels({85, 90, 95, 100}));
  // Channel i waits (2 (i + 1) + 1) × 255 / 100 steps.
  EXPECT_EQ(Set("PowerUpDelay"), "8 13 18 23 ");
}

// On a relay the same stagger controls work on the minimum, which serves as the turn-on threshold.
// The page has another title, and the maximum bars and the second stagger list are hidden.
TEST_F(DimmerDialog, StaggeringARelaySetsTheTurnOnThresholds) {
  Open("127.0.15.4");
  TddKelvoDimmer* dialog = OpenUnit(20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoDimmer* form = dialog->GetKelvoDimmerForm();
  ShowPage(form, form->tsTurnOn);
  EXPECT_EQ(form->pcMain->tabText(form->pcMain->indexOf(form->tsTurnOn)), "&Turn On");
  EXPECT_FALSE(form->cbxStaggerMin->isVisible());
  EXPECT_EQ(form->lblStaggerMax->text(), "Stagger Level by");
  Pick(form->cbxStaggerMax, "5");
  QTest::mouseClick(form->BtnStaggerMax, Qt::LeftButton);
  std::vector<int> thresholds;
  for (auto* column : form->TurnOnForms) {
    thresholds.push_back(column->getMin());
    EXPECT_FALSE(column->tbMax->isVisible());
  }
  // Thresholds count up from the step itself, 5 × (i + 1), whereas a dimmer's maxima count down
  // from 100.
  EXPECT_EQ(thresholds, (std::vector<int>{5, 10, 15, 20}));
  PressOK(form);
  EXPECT_FALSE(IsOpen(20)) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Set("MinDimmingLevel"), Levels({5, 10, 15, 20}));
}

// A minimum above the maximum, as the unit may hold it, shows as it is and
// goes back as read; the user's move of a minimum past its maximum still
// takes the maximum along.
TEST_F(DimmerDialog, AMinimumAboveTheMaximumShowsAsHeldAndOnlyTheUsersMoveKeepsThemApart) {
  // Channel 1 starts with its minimum of 200 above its maximum of 100. Channel 2 is in order at 0
  // and 100, and channels 3 and 4 have the full range and are not touched.
  Open("127.0.15.13", R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 255 tag="<Unused>"
unit 30 type=FDRDN4 fw=2.0 serial=100.30 name=MINMAX tag=MinMax
param Application=56
param MinDimmingLevel=200 0 0 0
param MaxDimmingLevel=100 100 255 255
)");
  TddKelvoDimmer* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoDimmer* form = dialog->GetKelvoDimmerForm();
  ShowPage(form, form->tsTurnOn);
  TfrmKelvoDimmerTurnOn* first = form->TurnOnForms[0];
  TfrmKelvoDimmerTurnOn* second = form->TurnOnForms[1];
  // Both bars show the held values, roughly 78 and 39 percent. Loading must not push one bar along
  // with the other, or the unit's own setting would be lost by just opening the dialog.
  EXPECT_EQ(first->getMin(), FlashLevelToPercent(200));
  EXPECT_EQ(first->getMax(), FlashLevelToPercent(100));

  second->tbMin->setFocus();
  // Home takes a standing bar to its top.
  QTest::keyClick(second->tbMin, Qt::Key_Home);
  // The minimum goes from 0 to 100 percent, past a maximum of about 39, and the maximum has to
  // follow it up to 100.
  EXPECT_EQ(second->getMin(), 100);
  EXPECT_EQ(second->getMax(), 100);
  PressOK(form);

  EXPECT_FALSE(IsOpen(30)) << ::testing::PrintToString(Messages());
  // Channel 1 returns its exact levels, 200 here and 100 below, not values recomputed from the
  // percents shown. Channel 2 was moved to 100 percent, which is level 255 for both.
  EXPECT_EQ(Set("MinDimmingLevel"), "200 255 0 0 ");
  EXPECT_EQ(Set("MaxDimmingLevel"), "100 255 255 255 ");
}

TEST_F(DimmerDialog, TheUnusedGroupIsRefusedInLogicButNoGroupIsNot) {
  Open("127.0.15.5");
  TddKelvoDimmer* dialog = OpenUnit(24);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoDimmer* form = dialog->GetKelvoDimmerForm();
  ShowPage(form, form->tsLogic);
  // Channel 1 takes part in logic group 2, which the user puts on the unused group.
  EXPECT_TRUE(form->LogicForms[0]->chkLA2->isChecked());
  EXPECT_TRUE(form->LogicForms[0]->rgLogic->isEnabled());
  EXPECT_TRUE(form->LogicGroupForms[1]->isEnabled());
  // No channel takes part in logic group 3, so its group cannot be chosen.
  EXPECT_FALSE(form->LogicGroupForms[2]->isEnabled());
  Pick(form->LogicGroupForms[1]->GroupComboBox, "<Unused>");

  // This OK is to be refused and leave the dialog open, so the button is clicked directly and the
  // queued events are run before the messages are read.
  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_FALSE(dialogs.ErrorDialogs().empty());
  // Kept as a copy, since later messages may be added to the list it comes from.
  const TErrorDialogRequest refused = dialogs.ErrorDialogs().back();
  EXPECT_EQ(refused.Number, 2066);
  EXPECT_EQ(refused.Text,
            "Group <Unused> must not be used in logic operations.\r\nPlease verify settings on the Logic tab.");
  EXPECT_TRUE(IsOpen(24));
  // IndexOf gives -1 when no command matches. The refusal has to come before the first parameter
  // is written, so that the unit is not left half changed.
  EXPECT_EQ(IndexOf(sim->ReceivedCommands(), "^pp set "), -1);

  // With no group at all on logic group 2 the same channel saves.
  auto* unit = dynamic_cast<TKelvoDimmerUnit*>(dialog->GetKelvoUnit());
  // A null group and the group <Unused> are different states of the unit, though both go out as
  // address 255. The check on OK refuses the second and accepts the first.
  unit->LogicGroups->GetItem(1)->SetGroup(nullptr);
  // The refusal above is still in the list, so only messages that arrive from here on are searched
  // for 2066.
  const size_t before = dialogs.ErrorDialogs().size();
  PressOK(form);
  EXPECT_FALSE(IsOpen(24)) << ::testing::PrintToString(Messages());
  for (size_t i = before; i < dialogs.ErrorDialogs().size(); ++i) EXPECT_NE(dialogs.ErrorDialogs()[i].Number, 2066);
  EXPECT_PRED2(SameParameterValue, Set("LogicGA14Associations"), "1 0 0 0 ");
  // Entry 14, logic group 2, changes from 11 to 255. The 10 for logic group 1 and the channels'
  // groups go back as they were read.
  EXPECT_EQ(Set("GroupAddress"), "10 11 10 11 255 255 255 255 255 255 255 255 10 255 255 255 ");

  // Read back, the unit holds the unused group there, as OK would refuse:
  // the load refuses it with the format error and writes nothing.
  sim->ClearReceivedLines();
  // The received lines were cleared just before, because the "pp set" commands of the save above
  // would otherwise be found by the check that loading writes nothing.
  EXPECT_EQ(OpenUnit(24), nullptr);
  EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 20042) << dialogs.ErrorDialogs().back().Text;
  EXPECT_EQ(IndexOf(sim->ReceivedCommands(), "^pp set "), -1);
}

TEST_F(DimmerDialog, DelaysReadAsMinutesAndSeconds) {
  Open("127.0.15.6");
  TddKelvoDimmer* dialog = OpenUnit(27);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoDimmer* form = dialog->GetKelvoDimmerForm();
  ShowPage(form, form->tsRecovery);
  TfrmKelvoDimmerRecovery* recovery = form->RecoveryForms[0];
  struct TCase {
    int Position;
    const char* Text;
  };
  // The cases fit one second a step up to 60 and ten seconds a step beyond it: 255 gives 60 + 195
  // × 10 = 2010 seconds, which reads 33:30.
  for (const TCase& c : {TCase{5, "00:05"}, TCase{59, "00:59"}, TCase{60, "01:00"}, TCase{255, "33:30"}}) {
    recovery->tbRecoveryDelay->SetPosition(c.Position);
    EXPECT_EQ(recovery->lblDelay->text().toStdString(), c.Text) << c.Position;
  }
  // The level shows what the channel does after a power failure.
  for (const auto& [percent, text] : {std::pair{0, "OFF"}, {100, "ON"}, {40, "40%"}}) {
    recovery->tbRecoveryLevel->SetPosition(percent);
    EXPECT_EQ(recovery->lblLevelValue->text().toStdString(), text);
  }
  // Storing the level overrides the bar: the text changes although the bar still stands at 40, and
  // the bar can no longer be moved.
  QTest::mouseClick(recovery->chkLevelStoreEnable, Qt::LeftButton);
  EXPECT_EQ(recovery->lblLevelValue->text(), "N/C");
  EXPECT_FALSE(recovery->tbRecoveryLevel->isEnabled());
  Cancel(form);

  // A relay's restrike delay is ten seconds a step, and works only for channels marked for it.
  TfrmKelvoDimmer* relay = OpenUnit(20)->GetKelvoDimmerForm();
  ShowPage(relay, relay->tsRestrikeDelay);
  TfrmKelvoDimmerRestrikeDelay* restrike = relay->RestrikeDelayForm;
  ASSERT_NE(restrike, nullptr);
  EXPECT_FALSE(restrike->tbRestrikeDelay->isEnabled());
  QTest::mouseClick(restrike->ChannelForms[0]->chkRestrike, Qt::LeftButton);
  EXPECT_TRUE(restrike->tbRestrikeDelay->isEnabled());
  // Here the ten seconds apply from the first step, unlike the recovery delay: 5 gives 50 seconds,
  // and 255 gives 2550 seconds, or 42:30.
  for (const TCase& c : {TCase{5, "00:50"}, TCase{6, "01:00"}, TCase{255, "42:30"}}) {
    restrike->tbRestrikeDelay->SetPosition(c.Position);
    EXPECT_EQ(restrike->lblDelay->text().toStdString(), c.Text) << c.Position;
  }
  PressOK(relay);
  EXPECT_FALSE(IsOpen(20)) << ::testing::PrintToString(Messages());
  // The bar's position is sent as it is, not as seconds. The last case of the loop left it at 255.
  EXPECT_EQ(Set("RestrikeDelay"), "255");
  EXPECT_EQ(Set("RestrikeChannel"), "1 0 0 0 ");
}

TEST_F(DimmerDialog, AUniversalDimmerReportingTwoChannelsWarnsOnceShownAndShowsTwoColumns) {
  Open("127.0.15.7");
  TWatchingDialogs watching;
  // Installed before the unit is opened, because the warning comes while it opens. The messages go
  // to this service, so they are read from it below and not through Messages().
  SetDialogService(&watching);
  TddKelvoDimmer* dialog = OpenUnit(26);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dynamic_cast<TddFDRDUX*>(dialog), nullptr);
  std::vector<int> numbers;
  for (const auto& r : watching.ErrorDialogs()) numbers.push_back(r.Number);
  EXPECT_EQ(numbers, std::vector<int>{ChannelCountMismatchMessage});
  // Exactly one message came, and the form was already on the screen when it did.
  EXPECT_EQ(watching.ShownWithForm, std::vector<bool>{true});
  TfrmKelvoDimmer* form = dialog->GetKelvoDimmerForm();
  // The columns follow the two channels the unit reports, not the four its type suggests.
  EXPECT_EQ(form->TurnOnForms.size(), 2u);
  EXPECT_EQ(form->CurveForms.size(), 2u);
  EXPECT_EQ(form->RecoveryForms.size(), 2u);

  // The hard start: "KickstartTime" 100 is 1.6 s; the longest is 4.1 s, 255.
  ShowPage(form, form->tsHardStart);
  // The bar counts tenths of a second, with 41 standing for level 255: level 100 gives 100 × 41 /
  // 255 = 16.08, so 16.
  EXPECT_EQ(form->tbKickstartTime->GetPosition(), 16);
  EXPECT_EQ(form->lblKickstartTime->text(), "1.6 s");
  form->tbKickstartTime->SetPosition(41);
  EXPECT_EQ(form->lblKickstartTime->text(), "4.1 s");
  // The unit takes the new value as soon as the bar moves, before OK is pressed.
  EXPECT_EQ(dynamic_cast<TFDRDUX*>(dialog->GetKelvoUnit())->GetKickstartTime(), 255);
  PressOK(form);
  // The watching service lives only as long as this test body, so the fixture's own service is put
  // back once the dialog is done with it.
  SetDialogService(&dialogs);
  EXPECT_FALSE(IsOpen(26));
  // A universal dimmer keeps its kickstart time in the parameter that holds a relay's restrike
  // delay.
  EXPECT_EQ(Set("RestrikeDelay"), "255");
}

TEST_F(DimmerDialog, TheStatusPanelOfTheUnitsKindIsPlacedOnTheStatusPage) {
  Open("127.0.15.8");
  struct TCase {
    int Address;
    const char* Panel;  // nullptr: none
  };
  for (const TCase& c : {TCase{28, "DSI"}, TCase{29, "current"}, TCase{26, "universal"}, TCase{27, nullptr}}) {
    SCOPED_TRACE(c.Address);
    TddKelvoDimmer* dialog = OpenUnit(c.Address);
    ASSERT_NE(dialog, nullptr);
    TfrmKelvoDimmer* form = dialog->GetKelvoDimmerForm();
    QWidget* panel = nullptr;
    // A std::string must not be built from a null pointer, so the case without a panel becomes an
    // empty kind that matches none of the three.
    const std::string kind = c.Panel ? c.Panel : "";
    if (kind == "DSI") panel = form->DSIChannelStatus;
    if (kind == "current") panel = form->FDRChannelStatus;
    if (kind == "universal") panel = form->FDRDUChannelStatus;
    // Counting the panels made shows that no second one was created beside the expected one.
    const int made = (form->DSIChannelStatus ? 1 : 0) + (form->FDRChannelStatus ? 1 : 0) +
                     (form->FDRDUChannelStatus ? 1 : 0);
    EXPECT_EQ(made, c.Panel ? 1 : 0);
    auto* status = dynamic_cast<TcdKelvoUnitStatus*>(form->StatusController.get());
    ASSERT_NE(status, nullptr);
    if (panel) {
      EXPECT_EQ(panel->parentWidget(), status->GetAdvancedParametersPanel());
      // The status page is not brought forward here, so isVisible would be false. isVisibleTo asks
      // whether the widget would show if the status form did.
      EXPECT_TRUE(status->GetAdvancedParametersPanel()->isVisibleTo(status->StatusForm));
      EXPECT_TRUE(panel->isVisibleTo(status->StatusForm));
      // Without a handler on the status form the placed panel would not be told of new readings.
      EXPECT_TRUE(static_cast<bool>(status->StatusForm->OnUpdateStatus));
    }
    Cancel(form);
  }
}

// Each unit of the given types, opened from the explorer, saves with OK.
void DimmerDialog::EachOpensInThisDialogAndSaves(const std::string& Address, const std::vector<std::string>& Types) {
  std::string units = "project HOME status=loaded\nnetwork 254 tag=\"Local Network\" state=ok interface=running "
                      "itype=Serial iaddr=COM1\napplication 56 tag=Lighting\ngroup 10 tag=Kitchen\n";
  for (size_t i = 0; i < Types.size(); ++i) {
    const std::string address = std::to_string(40 + i);
    // An FDRDU4 gets InterLockingChannel=4 so that it reports as many channels as its type has.
    // With 0 its OK button would be disabled, and with 2 it would warn of the mismatch.
    units += "unit " + address + " type=" + Types[i] + " fw=2.0 serial=100." + address + " name=U" + address +
             " tag=U" + address + "\nparam Application=56\n" +
             (Types[i] == "FDRDU4" ? "param InterLockingChannel=4\n" : "");
  }
  Open(Address, units);
  for (size_t i = 0; i < Types.size(); ++i) {
    SCOPED_TRACE(Types[i]);
    const int address = 40 + static_cast<int>(i);
    TddKelvoDimmer* dialog = OpenUnit(address);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    // Among the given types only FDRDU4 opens in the derived dialog, and the others must not.
    EXPECT_EQ(dynamic_cast<TddFDRDUX*>(dialog) != nullptr, Types[i] == "FDRDU4");
    PressOK(dialog->GetKelvoDimmerForm());
    EXPECT_FALSE(IsOpen(address)) << ::testing::PrintToString(Messages());
    EXPECT_NE(IndexOf(sim->ReceivedCommands(), "^pp save "), -1);
  }
}

TEST_F(DimmerDialog, EveryDinRailDimmerOpensInThisDialogAndSaves) {
  EachOpensInThisDialogAndSaves("127.0.15.9",
                                {"FDRDN4", "FDRDN8", "FDRDS8", "FDRPR1", "FDRPR2", "FDRPR4", "FDRDU4", "VOQDN4"});
}

TEST_F(DimmerDialog, EveryDinRailRelayOpensInThisDialogAndSaves) {
  EachOpensInThisDialogAndSaves("127.0.15.11", {"SWTDC4", "SWTDN4", "SWTDN8", "SWTDN8SP", "SWTDN12"});
}

TEST_F(DimmerDialog, EveryMarshallingBoxOpensInThisDialogAndSaves) {
  EachOpensInThisDialogAndSaves("127.0.15.12", {"SWTQB8", "DSIQB8", "QBDS8", "VOQQB8", "QBAN8"});
}

// With no channels reported the dialog still opens so that the unit can be read, but nothing may
// be written back, since a save would come from a form without channel columns.
TEST_F(DimmerDialog, AUniversalDimmerReportingNoChannelsOpensToBeReadAndSendsNothing) {
  Open("127.0.28.30");
  TddKelvoDimmer* dialog = OpenUnit(25);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Messages(), std::vector<int>{ChannelCountMismatchMessage});
  TfrmKelvoDimmer* form = dialog->GetKelvoDimmerForm();
  EXPECT_EQ(form->TurnOnForms.size(), 0u);
  EXPECT_EQ(form->RecoveryForms.size(), 0u);
  auto* unit = dynamic_cast<TFDRDUX*>(dialog->GetKelvoUnit());
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->Channels->GetCount(), 0);
  ASSERT_NE(unit->LogicGroups->GetItem(0)->GetGroup(), nullptr);
  // Entry 13 of GroupAddress, logic group 1, is loaded even though there are no channels before
  // it.
  EXPECT_EQ(unit->LogicGroups->GetItem(0)->GetGroup()->GetAddressAsInteger(), 11);
  EXPECT_FALSE(form->btnOk->isEnabled());
  EXPECT_FALSE(form->btnApply->isEnabled());
  sim->ClearReceivedLines();
  // The keyboard is tried as well as the buttons, with the received lines cleared first so that
  // only what follows from here is judged.
  QTest::keyClick(form, Qt::Key_O, Qt::AltModifier);
  QApplication::processEvents();
  Cancel(form);
  EXPECT_FALSE(IsOpen(25));
  // Set() answers "(not written)" for a parameter that no command has set.
  EXPECT_EQ(Set("GroupAddress"), "(not written)");
  EXPECT_EQ(Set("InterLockingChannel"), "(not written)");
  // rfind with position 0 looks only at the start of the command, so a result of 0 means that it
  // begins with "pp save".
  for (const std::string& command : sim->ReceivedCommands()) EXPECT_NE(command.rfind("pp save", 0), 0u) << command;
}
