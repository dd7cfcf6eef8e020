// The audio amplifier's dialog as an installer meets it: the amplifier of the
// project opened from the explorer's units list with a double click, its
// pages worked, and OK pressed; what the server then holds is what was
// chosen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "MainProgramTestSupport.h"
#include "OutputSimSupport.h"
#include "ProjectWorkTestSupport.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TcdPU_WHAAAlternateControl.h"
#include "QVA_TcdPU_WHAAAudioLevels.h"
#include "QVA_TcdPU_WHAARemote.h"
#include "QVA_TddKelvoPU_WHAA.h"
#include "QVA_TfrmPU_WHAA.h"
#include "QVA_TfrmPU_WHAAAlternateControl.h"
#include "QVA_TfrmSaveUnit.h"
#include "UnitDialogTestSupport.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "TFlashRadioGroup.h"
#include "TFlashTrackBar.h"

namespace {

// DialogFixture passes these names to EveryUnitHolds, so the simulated amplifiers also hold
// parameters that the text leaves out, such as IRKeyCodes. A parameter added to the dialog's save
// belongs here too.
const std::vector<std::string> AmplifierParameters = {
    "ZoneNumber", "AudioSyncEnable", "LabelSyncEnable", "UsePnP", "MasterSlave", "LEDControl", "Volume", "Balance",
    "Bass", "Treble", "MuteLevel", "PUPMute", "HighPriority", "SpeakersOn", "IRKeyCodes", "IRManufacturerCode",
    "AlternateApplication", "AlternateVolumeControlGroup", "AlternateBassControlGroup",
    "AlternateTrebleControlGroup", "AlternateNextSourceGroup", "AlternatePrevSourceGroup", "AlternateButtonAGroup",
    "AlternateButtonBGroup", "AlternateLanguageGroup", "AlternateAbsoluteSourceGroup"};

// Amplifier 30 is the one opened; amplifier 31, a master on zone 1 of the
// first switcher, is on the bus only.
std::string DialogFixture(const std::string& UsePnP = "1", bool SecondMaster = false) {
  // The text is cut in two places: UsePnP is spliced into unit 30, and unit 31 is added at the end
  // on request with db=no. Group 11 starts with a single level, and the live zone of 13 decides
  // the address in the ramp test.
  return EveryUnitHolds(R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 255 tag="<Unused>"
application 48 tag=Audio
group 10 tag=Lounge
group 11 tag=Sources
level 2 tag="Own Input"
group 255 tag="<Unused>"
application 255 tag=Unused
group 255 tag="<Unused>"
unit 30 type=PU_WHAD fw=1.0 serial=100.30 name=AMP tag=Amp
param Application=56
param UsePnP=)" + UsePnP + R"(
param ZoneNumber=0
param MasterSlave=255
param LEDControl=255
param Volume=80
param Balance=128
param Bass=128
param Treble=128
param MuteLevel=80
param PUPMute=255
param AlternateApplication=48
param AlternateVolumeControlGroup=255
param AlternateBassControlGroup=255
param AlternateTrebleControlGroup=255
param AlternateNextSourceGroup=255
param AlternatePrevSourceGroup=255
param AlternateButtonAGroup=255
param AlternateButtonBGroup=255
param AlternateLanguageGroup=255
param AlternateAbsoluteSourceGroup=255
live Zone=13
)" + (SecondMaster ? "unit 31 type=PU_WHAD fw=1.0 serial=100.31 name=AMP2 db=no\nparam UsePnP=0\nparam ZoneNumber=0\nparam MasterSlave=255\n" : ""),
                        AmplifierParameters);
}

// On its box: a check box or radio button takes a click on its box or caption only.
void ClickBox(QAbstractButton* Button) {
  QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(6, Button->height() / 2));
}

void PickInCombo(QComboBox* Combo, const QString& Text) {
  // What opening the list does.
  if (auto* bound = dynamic_cast<TFlashComboBox*>(Combo)) bound->RebuildList();
  // Gives -1 if the text is not in the list. The ASSERT below then leaves just this helper and the
  // calling test runs on, so later failures may be a consequence of this one.
  const int item = Combo->findText(Text);
  ASSERT_GE(item, 0) << Text.toStdString();
  Combo->setCurrentIndex(item);
  // Setting the index from code does not emit activated, which Qt sends for a user's choice, so it
  // is emitted by hand for the handlers that wait for it.
  emit Combo->activated(item);
}

// Sets the scene for the dialog tests: a fixed locale, a default fixture and counters over what
// the simulator received and which messages were shown. The tests open the program, open unit 30,
// work the pages and then compare the commands and messages with what was chosen.
class AudioAmplifierDialog : public TUnitDialogTest {
protected:
  void SetUp() override {
    TUnitDialogTest::SetUp();
    // The decibel captions use the default locale's decimal separator, so a fixed one keeps "0.0
    // dB" the same on any machine. TearDown puts the system's back.
    QLocale::setDefault(QLocale::c());
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::system());
    TUnitDialogTest::TearDown();
  }
  void Open(const std::string& Address, const std::string& Fixture = DialogFixture()) {
    TUnitDialogTest::Open(Address, Fixture);
  }
  // Fixes the dialog class, so the tests get a null pointer to check if unit 30 does not open with
  // this one.
  TddKelvoPU_WHAA* OpenUnit(int Address) { return TUnitDialogTest::OpenUnit<TddKelvoPU_WHAA>(Address); }
  // OK where the checks stop the save: no save form follows.
  void PressOKRefused(TfrmKelvoPU_WHAA* Form) {
    // Events are processed once after the click so that pending work is done before the test looks
    // at messages and commands. PressOK would go on to the save form, which does not appear when a
    // check refuses.
    QTest::mouseClick(Form->btnOk, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Counts the commands received that begin with Prefix, so "pp save" counts saves of either kind.
  // A comparison that holds adds 1 and any other adds 0.
  int Count(const std::string& Prefix) {
    int n = 0;
    for (const std::string& c : sim->ReceivedCommands()) n += c.rfind(Prefix, 0) == 0;
    return n;
  }
  // Counts how often one message number was shown, which tells a question asked twice from one
  // whose answer was remembered.
  int CountOf(int Number) {
    const std::vector<int> m = Messages();
    return static_cast<int>(std::count(m.begin(), m.end(), Number));
  }
};

}  // namespace

TEST(AudioAmplifierDecibels, LevelsReadInDecibelsWithTheLocalesSeparator) {
  struct TCase {
    double Decibels;
    const char* Text;
  };
  QLocale::setDefault(QLocale::c());
  // The tone scale is centred on 128 for 0 dB. The volume scale is not a straight line: from 1 to
  // 16 it rises 2 dB a step, -68 + 15 * 2 = -38, between 57 and 59 half a decibel a step, and from
  // 223 to 248 just 0.5 dB in all. The values are taken from these different stretches.
  for (const TCase& c : {TCase{KelvoToAudioDB(255), "16.0 dB"}, TCase{KelvoToAudioDB(0), "-16.0 dB"},
                         TCase{KelvoToAudioDB(128), "0.0 dB"}, TCase{KelvoToAudioDB(254), "15.8 dB"},
                         TCase{KelvoToAudioDB(252), "15.5 dB"}, TCase{KelvoToVolumeDecibels(248), "18.0 dB"},
                         TCase{KelvoToVolumeDecibels(1), "-68.0 dB"}, TCase{KelvoToVolumeDecibels(15), "-40.0 dB"},
                         TCase{KelvoToVolumeDecibels(16), "-38.0 dB"}, TCase{KelvoToVolumeDecibels(57), "-9.5 dB"},
                         TCase{KelvoToVolumeDecibels(59), "-8.5 dB"}, TCase{KelvoToVolumeDecibels(107), "3.0 dB"},
                         TCase{KelvoToVolumeDecibels(223), "17.5 dB"}}) {
    EXPECT_EQ(DecibelText(c.Decibels), c.Text);
  }
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The same level as -9.5 dB above, now with a comma, so the text must be made with the default
  // locale at the time of the call.
  EXPECT_EQ(DecibelText(KelvoToVolumeDecibels(57)), "-9,5 dB");
  QLocale::setDefault(QLocale::system());
}

TEST_F(AudioAmplifierDialog, OKSendsWhatTheLevelsPageShows) {
  Open("127.0.17.20");
  TddKelvoPU_WHAA* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoPU_WHAA* form = dialog->GetKelvoPU_WHAAForm();
  EXPECT_EQ(form->pcMain->tabText(form->pcMain->indexOf(form->tsAudioLevels)), "&Audio Levels");
  EXPECT_TRUE(form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsRemote)));
  ShowPage(form, form->tsAudioLevels);
  TfrmPU_WHAAAudioLevels* levels = dialog->AudioLevels->Form();
  // The fixture's Bass=128 is the middle of the scale.
  EXPECT_EQ(levels->lblBass->text(), "0.0 dB");
  // The boxes start from the fixture's 255 for both parameters. They do not share an "off" value:
  // one click each must send 254 for LEDControl and 0 for PUPMute.
  ClickBox(levels->chbLEDControl);
  ClickBox(levels->chbPUPClearMute);
  PressOK(form);
  EXPECT_EQ(Set("LEDControl"), "254");
  EXPECT_EQ(Set("PUPMute"), "0");
  // This and the next two values were not touched on the page and must be sent as they were read.
  EXPECT_EQ(Set("MasterSlave"), "255");
  EXPECT_EQ(Set("Volume"), "80");
  EXPECT_EQ(Set("AlternateApplication"), "48");
  // A list is sent with a blank after each code, including the last.
  EXPECT_EQ(Set("IRKeyCodes").back(), ' ');
  // One save to the database, one to the unit.
  EXPECT_EQ(Count("pp save"), 2);
}

TEST_F(AudioAmplifierDialog, ABurstOfVolumeChangesSendsOneRampWithTheLastLevel) {
  Open("127.0.17.21");
  TddKelvoPU_WHAA* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoPU_WHAA* form = dialog->GetKelvoPU_WHAAForm();
  ShowPage(form, form->tsAudioLevels);
  TcdPU_WHAAAudioLevels* page = dialog->AudioLevels;
  TPU_WHAA* unit = dialog->GetKelvoPU_WHAAUnit();
  TFlashTrackBar* volume = page->Form()->tbVolume;

  // Set by the program: shown, not sent.
  unit->SetBass(255);
  unit->SetVolume(248);
  unit->SetMuteLevel(1);
  EXPECT_EQ(page->Form()->lblBass->text(), "16.0 dB");
  EXPECT_EQ(page->Form()->lblVolume->text(), "18.0 dB");
  EXPECT_EQ(page->Form()->lblMuteLevel->text(), "-68.0 dB");
  // The three setters have updated the captions, but no ramp may be waiting: levels set from code
  // must not be sent to the amplifier.
  EXPECT_FALSE(page->ChangeLevelTimer()->isActive());
  // Back to the fixture's level, so that forty single steps to the right end at 80 + 40 = 120.
  unit->SetVolume(80);

  volume->setFocus();
  ASSERT_TRUE(volume->hasFocus());
  for (int step = 0; step < 40; ++step) QTest::keyClick(volume, Qt::Key_Right);
  EXPECT_EQ(volume->GetPosition(), 120);
  EXPECT_EQ(unit->GetVolume(), 120);
  // The key presses have changed the unit at once but have merely started the timer; no ramp has
  // left yet, as the next check shows.
  EXPECT_TRUE(page->ChangeLevelTimer()->isActive());
  EXPECT_EQ(Count("ramp "), 0);
  // What the 100 ms timer does when it fires.
  page->HandleChangeLevelTimer();
  EXPECT_FALSE(page->ChangeLevelTimer()->isActive());
  // Zone 13 is amplifier 5 of the second switcher: its volume is group 64 + 40 + 1.
  EXPECT_EQ(sim->ReceivedCommands().back(), "ramp 254/205/105 120 0s force");
  // Forty changes must have been gathered into this one command, which carries the last level,
  // 120.
  EXPECT_EQ(Count("ramp "), 1);
  EXPECT_EQ(page->Form()->lblVolume->text(), QString::fromStdString(DecibelText(KelvoToVolumeDecibels(120))));
}

TEST_F(AudioAmplifierDialog, OneGroupForTwoAlternateFunctionsStopsTheSave) {
  Open("127.0.17.22");
  TddKelvoPU_WHAA* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoPU_WHAA* form = dialog->GetKelvoPU_WHAAForm();
  ShowPage(form, form->tsAlternateAudioControl);
  TfrmPU_WHAAAlternateControl* control = dialog->AlternateControl->Form();
  // Every function on "<Unused>" is no clash.
  EXPECT_TRUE(dialog->AllAlternateGroupsUnique());
  // Both functions now use group 10, which is what the check on OK has to refuse.
  PickInCombo(control->cmbAlternateVolumeControlGroup, "Lounge");
  PickInCombo(control->cmbAlternateTrebleControlGroup, "Lounge");
  PressOKRefused(form);
  ASSERT_EQ(CountOf(2066), 1) << ::testing::PrintToString(Messages());
  EXPECT_NE(dialogs.ErrorDialogs().back().Text.find(SameAlternateGroupText), std::string::npos);
  // The refusal must come before anything is saved, to the database or to the unit.
  EXPECT_EQ(Count("pp save"), 0);

  // "<Unused>" may be shared by any number of functions, so this clears the clash, and the same
  // open dialog can then be saved.
  PickInCombo(control->cmbAlternateTrebleControlGroup, "<Unused>");
  PressOK(form);
  EXPECT_EQ(Set("AlternateVolumeControlGroup"), "10");
  EXPECT_EQ(Set("AlternateTrebleControlGroup"), "255");
  // Counted from the start of the test: the refused attempt added nothing, and this save adds one
  // for the database and one for the unit.
  EXPECT_EQ(Count("pp save"), 2);
}

TEST_F(AudioAmplifierDialog, SwitchingToSlaveResetsAndLocksTheControlPage) {
  Open("127.0.17.23");
  TddKelvoPU_WHAA* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoPU_WHAA* form = dialog->GetKelvoPU_WHAAForm();
  TfrmPU_WHAAAlternateControl* control = dialog->AlternateControl->Form();
  ShowPage(form, form->tsAlternateAudioControl);
  // Gives the control page a setting that can be seen to survive the "No" and to be lost after the
  // switch to slave.
  PickInCombo(control->cmbAlternateVolumeControlGroup, "Lounge");
  EXPECT_TRUE(control->btnMore->isEnabled());
  EXPECT_FALSE(control->lblDisabledControls->isVisibleTo(control));

  ShowPage(form, form->tsAudioLevels);
  TfrmPU_WHAAAudioLevels* levels = dialog->AudioLevels->Form();
  // "No" to message 12101 keeps the master.
  dialogs.AnswerNextErrorDialog(2);
  ClickBox(levels->rgMasterSlave->Button(1));
  EXPECT_EQ(CountOf(12101), 1);
  // The click had already moved the selection, so after a "No" the page must set the radio button
  // back to master itself.
  EXPECT_TRUE(levels->rgMasterSlave->Button(0)->isChecked());
  TPU_WHAA* unit = dialog->GetKelvoPU_WHAAUnit();
  EXPECT_EQ(unit->GetMasterSlave(), msMaster);
  EXPECT_EQ(unit->GetAlternateVolumeControlGroup()->GetAddressAsInteger(), 10);

  // No answer is scripted this time, and the checks below expect the switch to go through, so the
  // test relies on what the dialog service answers by default.
  ClickBox(levels->rgMasterSlave->Button(1));
  EXPECT_EQ(CountOf(12101), 2);
  EXPECT_EQ(unit->GetMasterSlave(), msSlave);
  // A slave has neither the mute level nor the clear-mute option to set, so both controls are
  // locked on the levels page as well.
  EXPECT_FALSE(levels->tbMuteLevel->isEnabled());
  EXPECT_FALSE(levels->chbPUPClearMute->isEnabled());
  ShowPage(form, form->tsAlternateAudioControl);
  EXPECT_EQ(unit->GetAlternateApplication()->GetAddressAsInteger(), 255);
  for (int i = 0; i < TPU_WHAA::AlternateGroupCount; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(unit->GetAlternateGroup(i), nullptr);
    EXPECT_EQ(unit->GetAlternateGroup(i)->GetAddressAsInteger(), 255);
    // Address 255 alone is not enough, because application 48 has a group 255 too. Comparing the
    // application shows that the groups were moved to the reset application and do not point into
    // the old one.
    EXPECT_EQ(unit->GetAlternateGroup(i)->GetApplication(), unit->GetAlternateApplication());
  }
  // The reset comes with a lock: the lists and the button are disabled, and a label tells the user
  // why.
  EXPECT_FALSE(control->cmbAlternateAplication->isEnabled());
  EXPECT_FALSE(control->cmbAlternateAbsoluteSourceGroup->isEnabled());
  EXPECT_FALSE(control->btnMore->isEnabled());
  EXPECT_TRUE(control->lblDisabledControls->isVisibleTo(control));
  EXPECT_EQ(control->lblDisabledControls->text(), "Controls on this tab are disabled whilst the amplifier is in slave mode");
}

TEST_F(AudioAmplifierDialog, AnAbsoluteSourceGroupGetsExactlyItsMissingLevels) {
  Open("127.0.17.24");
  TddKelvoPU_WHAA* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoPU_WHAA* form = dialog->GetKelvoPU_WHAAForm();
  ShowPage(form, form->tsAlternateAudioControl);
  TfrmPU_WHAAAlternateControl* control = dialog->AlternateControl->Form();
  // There is no absolute source group yet, so there is nothing for the parameters button to open;
  // it must come on after the pick below.
  EXPECT_FALSE(control->btnParameters->isEnabled());
  TKelvoGroup* sources = Network->Applications->FindApplicationByAddress(48)->Groups->FindGroupByAddress(11, false);
  ASSERT_NE(sources, nullptr);
  // The group starts with the one level from the fixture, at address 2, so whatever else is found
  // later was made by the dialog.
  ASSERT_EQ(sources->Levels->GetCount(), 1);

  PickInCombo(control->cmbAlternateAbsoluteSourceGroup, "Sources");
  // Asked once for the whole group and not once per level. No answer is scripted, and the levels
  // below must still appear.
  EXPECT_EQ(CountOf(4450), 1);
  std::vector<std::pair<int, std::string>> made;
  for (int i = 0; i < sources->Levels->GetCount(); ++i)
    made.emplace_back(sources->Levels->GetItem(i)->GetAddressAsInteger(),
                      sources->Levels->GetItem(i)->TagName->GetAsString());
  // Sorted by address, so the comparison does not depend on the order in which the levels were
  // added.
  std::sort(made.begin(), made.end());
  // Address 2 keeps the name "Own Input": existing levels are left alone, and the six missing ones
  // are added around it.
  EXPECT_EQ(made, (std::vector<std::pair<int, std::string>>{{2, "Own Input"},
                                                              {5, "Analogue Source 1"},
                                                              {7, "Analogue Source 2"},
                                                              {10, "Analogue Source 3"},
                                                              {12, "Analogue Source 4"},
                                                              {15, "Digital"},
                                                              {17, "Optical"}}));
  // The six new levels are stored with a single save of the project.
  EXPECT_EQ(Count("project save"), 1);
  EXPECT_TRUE(control->btnParameters->isEnabled());
}

TEST_F(AudioAmplifierDialog, AMasterOnAZoneWithAnotherMasterIsAskedAndNoCancelsTheSave) {
  // With UsePnP off the amplifier uses its own zone, 0, and unit 31 is a master on the same zone.
  Open("127.0.17.25", DialogFixture("0", true));
  // The bus units as the physical view reads them.
  auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
  agent->AgentObject = Network;
  agent->BootstrapPhysicalModel();
  agent->Free();
  TddKelvoPU_WHAA* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoPU_WHAA* form = dialog->GetKelvoPU_WHAAForm();
  // Scripted before the click, because the question comes up while OK is being handled.
  dialogs.AnswerNextErrorDialog(2);
  PressOKRefused(form);
  EXPECT_EQ(CountOf(13862), 1) << ::testing::PrintToString(Messages());
  // The "No" to the first question ends the checks, so the question about the automatic zone is
  // not reached.
  EXPECT_EQ(CountOf(13864), 0);
  EXPECT_EQ(Count("pp save"), 0);
  EXPECT_EQ(dialog->GetKelvoPU_WHAAUnit()->GetMasterSlave(), msMaster);

  // "Use Matrix Switcher auto assigned zone" off is asked about at every save.
  dialog->GetKelvoPU_WHAAUnit()->SetMasterSlave(msSlave);
  dialogs.AnswerNextErrorDialog(2);
  // Apply leaves the dialog open after the refusal, so the save can be tried twice on the same
  // unit.
  QTest::mouseClick(form->btnApply, Qt::LeftButton);
  dialogs.AnswerNextErrorDialog(2);
  QTest::mouseClick(form->btnApply, Qt::LeftButton);
  // Two tries and two questions: the answer to this message is not remembered.
  EXPECT_EQ(CountOf(13864), 2);
  EXPECT_EQ(Count("pp save"), 0);
}

TEST_F(AudioAmplifierDialog, AResetKeepsItsButtonDisabledUntilTheAmplifierHadTimeToRestart) {
  Open("127.0.17.26");
  TddKelvoPU_WHAA* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoPU_WHAA* form = dialog->GetKelvoPU_WHAAForm();
  ShowPage(form, form->tsStatus);
  // Searches within the command, since the unit's address comes before the word, whereas Count
  // compares the beginning.
  auto resets = [this] {
    int n = 0;
    for (const std::string& c : sim->ReceivedCommands()) n += c.find(" ResetHardware") != std::string::npos;
    return n;
  };
  QPushButton* reset = dialog->btnResetAmplifier;
  ASSERT_NE(reset, nullptr);
  EXPECT_TRUE(reset->isVisibleTo(form));
  EXPECT_EQ(reset->text(), "Rese&t Amplifier");

  // "No" to message 13860 sends nothing.
  dialogs.AnswerNextErrorDialog(2);
  QTest::mouseClick(reset, Qt::LeftButton);
  EXPECT_EQ(resets(), 0);

  // No answer is scripted, and the reset must go out, so the default answer of the dialog service
  // confirms it.
  QTest::mouseClick(reset, Qt::LeftButton);
  EXPECT_EQ(CountOf(13860), 2);
  EXPECT_EQ(resets(), 1);
  // The wait runs in the event loop: the dialog answers meanwhile, the button stays off.
  EXPECT_FALSE(reset->isEnabled());
  // The message that ends the wait must not appear before the timer has run out.
  EXPECT_EQ(CountOf(13861), 0);
  ASSERT_NE(dialog->ResetWait, nullptr);
  EXPECT_TRUE(dialog->ResetWait->isActive());
  EXPECT_EQ(dialog->ResetWait->interval(), TddKelvoPU_WHAA::ResetWaitMs);
  // The loop below gives up after five seconds, so ResetWaitMs has to stay under that for the test
  // to pass. QTest::qWait keeps the event loop running, and without it the timer could not fire.
  QElapsedTimer waited;
  waited.start();
  while (dialog->ResetWait->isActive() && waited.elapsed() < 5000) QTest::qWait(50);
  // When the wait ends, the dialog shows its message once and gives the button back.
  EXPECT_EQ(CountOf(13861), 1);
  EXPECT_TRUE(reset->isEnabled());

  // A reset the server refuses says why, and the button is back at once.
  sim->OverrideReply("ResetHardware", {"[{id}] 408 Operation failed: no answer from unit"}, 1);
  // The overridden reply is meant for this one reset. The question before it is again answered by
  // default.
  QTest::mouseClick(reset, Qt::LeftButton);
  ASSERT_EQ(CountOf(13863), 1) << ::testing::PrintToString(Messages());
  EXPECT_NE(dialogs.ErrorDialogs().back().Text.find("Failed to reset Amplifier: "), std::string::npos);
  EXPECT_TRUE(reset->isEnabled());
  // After a failed reset the amplifier does not restart, so there is nothing to wait for and the
  // timer must not be running.
  EXPECT_FALSE(dialog->ResetWait->isActive());
}

TEST_F(AudioAmplifierDialog, KeyCodesAreEditableForARemoteOfAnotherMakeOnly) {
  Open("127.0.17.27");
  TddKelvoPU_WHAA* dialog = OpenUnit(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoPU_WHAA* form = dialog->GetKelvoPU_WHAAForm();
  ShowPage(form, form->tsRemote);
  TfrmPU_WHAARemote* remote = dialog->Remote->Form();
  TPU_WHAA* unit = dialog->GetKelvoPU_WHAAUnit();
  // The fixture's codes are no known remote's.
  EXPECT_EQ(unit->GetIRRemoteType(), rtOther);
  // Edit 16 is the last of the sixteen key codes; asking for 17 below must throw and not return a
  // null pointer.
  EXPECT_FALSE(remote->GetKeyCodeEdit(16)->isReadOnly());
  EXPECT_FALSE(remote->edtIRManufacturerCode->isReadOnly());
  // The function names are fixed captions and stay read-only even for a remote whose codes can be
  // edited.
  EXPECT_TRUE(remote->GetKeyFunctionEdit(1)->isReadOnly());
  EXPECT_EQ(remote->GetKeyFunctionEdit(1)->text(), "Volume Up");
  EXPECT_THROW(remote->GetKeyCodeEdit(17), Exception);

  remote->cmbRemoteControlType->setFocus();
  PickInCombo(remote->cmbRemoteControlType, "7480QZ");
  EXPECT_EQ(unit->GetIRRemoteType(), rt7480);
  // A known remote brings its own codes, so both the codes and the manufacturer code are locked
  // after the pick.
  EXPECT_TRUE(remote->GetKeyCodeEdit(1)->isReadOnly());
  EXPECT_TRUE(remote->edtIRManufacturerCode->isReadOnly());
  EXPECT_EQ(remote->GetKeyCodeEdit(1)->text(), "161");
  // The seventh code of this remote is 255, which the page shows as "<Unused>" and the save sends
  // as the number.
  EXPECT_EQ(remote->GetKeyCodeEdit(7)->text(), "<Unused>");
  PressOK(form);
  // Sixteen codes, one for each key edit, with 255 where this remote has no key for the function.
  // The page and the saved list must agree: the first is 161 in both.
  EXPECT_EQ(Set("IRKeyCodes"), "161 97 129 1 225 33 255 255 255 255 255 255 65 193 255 255 ");
  EXPECT_EQ(Set("IRManufacturerCode"), "0");
}
