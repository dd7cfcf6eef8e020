// The DMX dimmer's dialog as an installer meets it: the unit opened from the
// explorer's units list with a double click, its pages worked, and OK or
// the scene test buttons pressed; what the server then received is what was
// chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "FormLayoutSupport.h"
#include "OutputSimSupport.h"
#include "QVA_KelvoConversions.h"
#include "QVA_THaldenUnit.h"
#include "QVA_TddHaldenDimmer.h"
#include "QVA_TfrmApplication.h"
#include "QVA_TfrmHaldenFDR.h"
#include "QVA_TfrmHaldenFDRScenes.h"
#include "QVA_TfrmHaldenLogic.h"
#include "QVA_TfrmKelvoOutputUnitGlobals.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "UnitDialogPageWalk.h"
#include "UnitDialogTestSupport.h"

namespace {

// Channels 4 and 6 share group 7, channel 2 is on the unused group; scene 1
// holds channel 2 on at 200 and off at 100, channels 4 and 6 on at 10.
const char* const HaldenUnits = R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 7 tag=Stage
group 20 tag=Logic
group 255 tag="<Unused>"
application 202 tag="Trigger Control"
group 1 tag=Show
group 255 tag="<Unused>"
application 203 tag="Enable Control"
group 3 tag=Lock
unit 30 type=FDRPR12 fw=1.9.02 serial=100.30 name=DMX tag=Dmx
param Application=56
param GroupAddress=255 255 255 7 255 7 255 255 255 255 255 255
param ChannelMaxLevel=255 255 255 255 255 255 255 255 255 255 255 255
param PresetRec01=1 0 0 0 0 42 0 200 0 10 0 10 0 0 0 0 0 0 0 42 0 100 0 0 0 0 0 0 0 0 0 0
unit 31 type=FDRPR12 fw=1.9.03 serial=100.31 name=DMXL tag=DmxLogic
param Application=56
param LogicGroupAddress=255 0 0 0
unit 32 type=FDRPR12 fw=1.9.03 serial=100.32 name=DMXDB tag=DmxDb live=no
param Application=56
)";

// Filled once by a lambda called on the spot: 22 fixed names, then the 33 scene records. Fixture()
// hands the list to EveryUnitHolds, so a parameter the dialog starts to need belongs in it. The
// two bit arrays are left out because Fixture() writes them with explicit values.
const std::vector<std::string> HaldenParameters = [] {
  std::vector<std::string> names = {"CheckSum", "Burden", "LocalToggleEnable", "NetworkPriority", "ClockGenEnable",
                                    "AreaGroupAddress", "LearnMode", "LearnAnyApplication", "LearnedFlag",
                                    "LightLevelOnPowerUp", "GroupAddress", "DMXKelvoSwitchAddress",
                                    "KelvoDisableGroupAddress", "DMXPatchInfo", "ChannelMinLevel", "ChannelMaxLevel",
                                    "MaxChannelVoltage", "ChannelDimmerCurve", "DMXKelvoSwitchOverFadeTime",
                                    "KelvoDMXSwitchOverFadeTime", "LogicGroupAddress", "LogicAttributes"};
  // Runs from 0 to 32 inclusive: record 0 is the control-failure scene and 1 to 32 are the scenes
  // the user can choose. The format pads to two digits, so 5 becomes PresetRec05, which matches
  // the spelling used in HaldenUnits and in the expected values below.
  for (int s = 0; s <= 32; ++s) {
    char name[16];
    std::snprintf(name, sizeof name, "PresetRec%2.2d", s);
    names.push_back(name);
  }
  return names;
}();

// Every unit holds all its parameters; the two bit arrays as a new unit has them.
std::string Fixture() {
  // Walks the project text line by line and copies it, adding the two 16-entry bit arrays directly
  // below each unit line so that they sit among that unit's parameters.
  std::string units = HaldenUnits;
  const std::string bits = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ";
  std::string out;
  size_t from = 0;
  while (from < units.size()) {
    // The text must end with a newline. Without it find returns npos for the last line, npos + 1
    // wraps to 0, and the walk starts again from the top.
    const size_t end = units.find('\n', from);
    const std::string line = units.substr(from, end - from);
    out += line + "\n";
    // rfind with position 0 can match only at the start of the line, so this is a plain prefix
    // test. The blank in "unit " keeps longer words that start the same way out.
    if (line.rfind("unit ", 0) == 0)
      out += "param KelvoDisable=" + bits + "\nparam DMXKelvoSwitchOverActionAndRestoreMode=" + bits + "\n";
    from = end + 1;
  }
  return EveryUnitHolds(out, HaldenParameters);
}

// Chooses an entry as a user would. A TFlashComboBox has its list rebuilt first, so that the text
// is looked up among the current choices. Qt emits activated for user action only, not for
// setCurrentIndex, so it is emitted by hand; without it, handlers bound to that signal would not
// run. A missing text fails the test but returns only from this helper, and the calling test goes
// on.
void Pick(QComboBox* Combo, const QString& Text) {
  if (auto* bound = dynamic_cast<TFlashComboBox*>(Combo)) bound->RebuildList();
  const int item = Combo->findText(Text);
  ASSERT_GE(item, 0) << Text.toStdString();
  Combo->setCurrentIndex(item);
  emit Combo->activated(item);
}

std::vector<std::string> Items(QComboBox* Combo) {
  std::vector<std::string> items;
  for (int i = 0; i < Combo->count(); ++i) items.push_back(Combo->itemText(i).toStdString());
  return items;
}

// Both ends are included, so Numbers(20, 100) gives 81 entries. The result is text, to compare
// directly with what Items() reads from a combo box.
std::vector<std::string> Numbers(int From, int To) {
  std::vector<std::string> items;
  for (int i = From; i <= To; ++i) items.push_back(std::to_string(i));
  return items;
}

// Opens the dialog on the fixture project and offers two views of the outcome: the unit object
// behind the dialog, and the commands the simulated server received. Open and OpenForm come first
// in a test; Unit(), OnLevel() and OnIncluded() go through the director that the last OpenForm
// stored, so they need that call to have succeeded.
class HaldenDimmerDialog : public TUnitDialogTest {
protected:
  void Open(const std::string& Address) { TUnitDialogTest::Open(Address, Fixture()); }
  // Replaces Director on each call, also with null when the unit did not open. Tests therefore
  // assert the returned form before they use Unit(), and after a second OpenForm the helpers speak
  // of the second unit.
  TfrmHaldenFDR* OpenForm(int Address) {
    auto* dialog = OpenUnit<TddHaldenDimmer>(Address);
    Director = dialog;
    return dialog ? dialog->GetHaldenDimmerForm() : nullptr;
  }
  THaldenUnit* Unit() { return Director->GetHaldenDimmer(); }
  // A dialog counts as open while the application still has a director registered for the unit
  // object, so this looks at the registration and not at whether a window is visible.
  bool IsOpen(int Address) {
    return amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(Address)) != nullptr;
  }
  // Counts commands that begin with Prefix; a match further along the command does not count. The
  // trailing blank in a prefix such as "pp set " is part of the match.
  int Count(const std::string& Prefix) {
    int n = 0;
    for (const std::string& c : sim->ReceivedCommands()) n += c.rfind(Prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // The ramp commands in the order they were received. Call ClearReceivedLines before the action
  // under test, or earlier ramps are returned as well.
  std::vector<std::string> Ramps() {
    std::vector<std::string> ramps;
    for (const std::string& c : sim->ReceivedCommands())
      if (c.rfind("ramp ", 0) == 0) ramps.push_back(c);
    return ramps;
  }
  // Scene is the record number, with 0 for the control-failure scene, while Channel counts from
  // zero: OnLevel(2, 3) reads channel 4 of scene 2. The result is the raw level, where 50 % is 127
  // and 100 % is 255.
  int OnLevel(int Scene, int Channel) {
    return Unit()->Scenes->GetItem(Scene)->SceneOnOffChannels->GetItem(Channel)->GetPresetOnChannelLevel();
  }
  bool OnIncluded(int Scene, int Channel) {
    return Unit()->Scenes->GetItem(Scene)->SceneOnOffChannels->GetItem(Channel)->GetPresetOnChannel();
  }

  TddHaldenDimmer* Director = nullptr;
};

}  // namespace

// In the fixture text unit 31 differs from unit 30 both in its firmware, 1.9.03 against 1.9.02,
// and in having a LogicGroupAddress row. The test shows that the two together bring up the page,
// not which of them decides it.
TEST_F(HaldenDimmerDialog, OnlyTheUnitWithALogicGroupShowsTheLogicPage) {
  Open("127.0.19.128");
  struct TCase {
    int Address;
    bool Logic;
  };
  for (const TCase& c : {TCase{30, false}, TCase{31, true}}) {
    SCOPED_TRACE(c.Address);
    TfrmHaldenFDR* form = OpenForm(c.Address);
    ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
    // A hidden tab keeps its index in the tab widget, so indexOf works in both cases and only the
    // visibility differs.
    EXPECT_EQ(form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsLogic)), c.Logic);
    EXPECT_FALSE(form->btnAdvanced->isVisible());
    std::vector<std::string> pages;
    for (int i = 0; i < form->pcMain->count(); ++i)
      if (form->pcMain->isTabVisible(i)) pages.push_back(form->pcMain->tabText(i).toStdString());
    // Skips the first visible tab and compares the five that follow, so at least six tabs must be
    // visible. Without the Logic page, Global moves up into its place.
    EXPECT_EQ(std::vector<std::string>(pages.begin() + 1, pages.begin() + 6),
              (std::vector<std::string>{"C&hannels", "&DMX", "Control F&ail", "Sc&enes",
                                        c.Logic ? "&Logic" : "&Global"}));
    // The Global page shows the burden, which the unit's programming carries.
    ShowPage(form, form->tsGlobal);
    EXPECT_TRUE(form->GlobalsForm->chkBurden->isVisible());
    EXPECT_TRUE(form->GlobalsForm->gbLearn->isVisible());
    // Cancel leaves the unit unchanged, and running the pending events lets the dialog finish
    // closing before the loop opens the next unit.
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    QApplication::processEvents();
  }
}

// The Scenes page, built when its tab is clicked and its rows added after
// it shows, is given the room for all its rows: none covers another once
// the window's events have run, the first page turned to as well.
TEST_F(HaldenDimmerDialog, AClickOnTheScenesTabShowsItsChannelRowsApart) {
  Open("127.0.65.20");
  TfrmHaldenFDR* form = OpenForm(30);
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  ASSERT_TRUE(ClickTab(form->pcMain, form->pcMain->indexOf(form->tsScenes)));
  ASSERT_NE(form->ScenesForm, nullptr);
  QApplication::processEvents();
  // The faults come back as text, one entry for each, so a failure prints what is wrong along with
  // the count. The events must have run before this, because the rows get their final places only
  // then.
  const std::vector<std::string> faults = LayoutFaults(form);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << ::testing::PrintToString(faults);
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  QApplication::processEvents();
}

// The two level lists of a channel limit each other, so the minimum cannot be set above the
// maximum. The test narrows one list from each side on two channels, then checks that OK sends the
// values in channel order.
TEST_F(HaldenDimmerDialog, LevelRangesAndVoltageChosenOnTheChannelsPageAreSent) {
  Open("127.0.19.129");
  TfrmHaldenFDR* form = OpenForm(30);
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  ShowPage(form, form->tsChannels);
  ASSERT_EQ(form->ChannelForms.size(), 12u);
  TfrmHaldenFDRChannel* first = form->ChannelForms[0];
  EXPECT_EQ(first->lblChannel->text(), "Channel 1");
  EXPECT_EQ(first->cmbMaxVoltage->currentText(), "LINE");
  EXPECT_EQ(first->cmbMaxVoltage->count(), 172);

  // A minimum of 20 cuts the maximum list to 20 to 100 but leaves the chosen 100 in place. On the
  // second channel a maximum of 60 cuts the minimum list to 0 to 60 in the same way.
  Pick(first->cmbMinLevel, "20");
  EXPECT_EQ(Items(first->cmbMaxLevel), Numbers(20, 100));
  EXPECT_EQ(first->cmbMaxLevel->currentText(), "100");
  TfrmHaldenFDRChannel* second = form->ChannelForms[1];
  Pick(second->cmbMaxLevel, "60");
  EXPECT_EQ(Items(second->cmbMinLevel), Numbers(0, 60));
  Pick(first->cmbMaxVoltage, "50");
  // LINE is already the second channel's choice. Picking it again shows that the entry goes out as
  // 255, while the first channel's 50 is sent as the number itself.
  Pick(second->cmbMaxVoltage, "LINE");

  PressOK(form);
  EXPECT_FALSE(IsOpen(30)) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Set("MaxChannelVoltage"), "50 255 255 255 255 255 255 255 255 255 255 255 ");
  // The expected levels come from the same conversion header the units use, so the test checks
  // that the percentages reach the right channels and not how they are rounded.
  const std::string min20 = std::to_string(PercentToLevel(20));
  const std::string max60 = std::to_string(PercentToLevel(60));
  EXPECT_EQ(Set("ChannelMinLevel"), min20 + " 0 0 0 0 0 0 0 0 0 0 0 ");
  // Four characters for "255 " plus the digits of max60: only the values of channels 1 and 2 are
  // compared here.
  EXPECT_EQ(Set("ChannelMaxLevel").substr(0, 4 + max60.size()), "255 " + max60);
}

TEST_F(HaldenDimmerDialog, TheSceneListOffersTheUserScenesAndKeepsTheLastChosen) {
  Open("127.0.19.130");
  TfrmHaldenFDR* form = OpenForm(30);
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  ShowPage(form, form->tsScenes);
  ASSERT_NE(form->ScenesForm, nullptr);
  EXPECT_EQ(Items(form->ScenesForm->cmbCurScene), Numbers(1, 32));
  // Scene 1 is advanced and only channels 4 and 6 have a group.
  TfrmHaldenFDRScenes* page = form->ScenesForm;
  EXPECT_TRUE(page->SceneOffForms[3]->cmbScene->isEnabled());
  EXPECT_FALSE(page->SceneOffForms[1]->cmbScene->isEnabled());
  EXPECT_FALSE(page->SceneOnForms[1]->chkInclude->isEnabled());
  EXPECT_EQ(page->SceneOnForms[3]->lblGroup->text(), "Stage");
  // The two scene modes exclude each other's controls: an advanced scene such as this one has off
  // rows but no action selector, and a basic scene has it the other way round. Scene 5 below shows
  // the second case.
  EXPECT_FALSE(page->cmbKelvoRecallLevel->isEnabled());
  EXPECT_TRUE(page->cmbRampRateOff->isEnabled());

  Pick(page->cmbCurScene, "5");
  ShowPage(form, form->tsChannels);
  // The Scenes page is destroyed when another page is shown and built anew on return. The page
  // pointer taken earlier is stale from here on, which is why the form is asked for ScenesForm
  // again. The chosen scene number survives because it is restored into the new page.
  EXPECT_EQ(form->ScenesForm, nullptr);
  ShowPage(form, form->tsScenes);
  EXPECT_EQ(form->ScenesForm->cmbCurScene->currentText(), "5");
  // Scene 5 is basic: the off rows rest and the action selector works.
  EXPECT_FALSE(form->ScenesForm->SceneOffForms[3]->cmbScene->isEnabled());
  EXPECT_TRUE(form->ScenesForm->cmbKelvoRecallLevel->isEnabled());
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  QApplication::processEvents();

  // With every channel on the unused group nothing of a scene can be set.
  form = OpenForm(31);
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  ShowPage(form, form->tsScenes);
  page = form->ScenesForm;
  EXPECT_FALSE(page->cmbRampRateOn->isEnabled());
  EXPECT_FALSE(page->cmbRampRateOff->isEnabled());
  EXPECT_FALSE(page->cmbKelvoRecallLevel->isEnabled());
  for (TfrmHaldenFDRSceneOn* row : page->SceneOnForms) EXPECT_FALSE(row->cmbScene->isEnabled()) << row->Tag;
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

// Three settings that lie outside the user scenes: the two enable groups and scene 0. Picking
// "Lock" gives address 3, that group's number under application 203 in the fixture.
TEST_F(HaldenDimmerDialog, TheEnableGroupsAndTheControlFailureSceneAreSent) {
  Open("127.0.19.136");
  TfrmHaldenFDR* form = OpenForm(30);
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  ShowPage(form, form->tsChannels);
  // Renaming needs a real group, so the action is off while the combo stands on the unused group
  // and comes on as soon as "Lock" is picked. The DMX enable group's button follows the same rule
  // below.
  EXPECT_FALSE(form->actRenameControlAppGroup->isEnabled());
  Pick(form->cmbKelvoLockEnableGroup, "Lock");
  EXPECT_TRUE(form->actRenameControlAppGroup->isEnabled());
  ShowPage(form, form->tsDMX);
  EXPECT_EQ(form->cmbDMXEnableGroup->currentText(), "<Unused>");
  EXPECT_FALSE(form->btnRenameEnableControlAppGroup->isEnabled());
  ShowPage(form, form->tsControlFail);
  QTest::mouseClick(form->chkKelvoLock, Qt::LeftButton);
  Pick(form->cmbRampRateOn, "4 s");
  PressOK(form);
  EXPECT_FALSE(IsOpen(30)) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Set("KelvoDisableGroupAddress"), "3");
  // The DMX enable group stays on the unused group the load gave it.
  EXPECT_EQ(Set("DMXKelvoSwitchAddress"), "255");
  EXPECT_EQ(Set("DMXKelvoSwitchOverActionAndRestoreMode"), "0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 ");
  // Twelve characters cover the first six values. The chosen "4 s" appears as 16 in the fifth, and
  // the 0 after it shows that picking a rate has not included channels 1 to 8 in the scene.
  EXPECT_EQ(Set("PresetRec00").substr(0, 12), "0 0 0 0 16 0");
}

// Channels 4 and 6, at indexes 3 and 5, share group 7. A level chosen for one is copied to the
// other, but only the chosen channel becomes included; the include flag travels only when its own
// box is clicked. The saved records at the end show the difference.
TEST_F(HaldenDimmerDialog, ALevelOrIncludeChosenForAChannelGoesToItsGroupsChannels) {
  Open("127.0.19.131");
  TfrmHaldenFDR* form = OpenForm(30);
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  ShowPage(form, form->tsScenes);
  TfrmHaldenFDRScenes* page = form->ScenesForm;
  Pick(page->cmbCurScene, "2");
  Pick(page->SceneOnForms[3]->cmbScene, "50");
  // 50 % of 255 is 127.5, and the level kept is 127.
  EXPECT_EQ(OnLevel(2, 3), 127);
  EXPECT_TRUE(OnIncluded(2, 3));
  EXPECT_TRUE(page->SceneOnForms[3]->chkInclude->isChecked());
  EXPECT_EQ(OnLevel(2, 5), 127);
  EXPECT_EQ(page->SceneOnForms[5]->cmbScene->currentText(), "50");
  // Channel 2 is on the unused group, which does not tie channels together, so its level stays at
  // 0.
  EXPECT_EQ(OnLevel(2, 1), 0);
  // A click on the include box carries the flag to the group as well.
  QTest::mouseClick(page->SceneOnForms[5]->chkInclude, Qt::LeftButton);
  EXPECT_TRUE(OnIncluded(2, 5));
  // The first click turned channel 6 on, as the level pick on channel 4 had not included it. This
  // second click clears the flag for both channels and leaves their levels at 127.
  QTest::mouseClick(page->SceneOnForms[5]->chkInclude, Qt::LeftButton);
  EXPECT_FALSE(OnIncluded(2, 5));
  EXPECT_FALSE(OnIncluded(2, 3));
  EXPECT_FALSE(page->SceneOnForms[3]->chkInclude->isChecked());

  // The control-failure scene shares the behaviour.
  ShowPage(form, form->tsControlFail);
  ASSERT_EQ(form->ControlFailForms.size(), 12u);
  Pick(form->ControlFailForms[5]->cmbScene, "100");
  EXPECT_EQ(OnLevel(0, 5), 255);
  EXPECT_TRUE(OnIncluded(0, 5));
  EXPECT_EQ(OnLevel(0, 3), 255);
  EXPECT_EQ(form->ControlFailForms[3]->cmbScene->currentText(), "100");

  PressOK(form);
  EXPECT_FALSE(IsOpen(30)) << ::testing::PrintToString(Messages());
  // Positions 10 and 12 hold the on levels of channels 4 and 6. The include mask in position 6 is
  // 0 because the last click took both channels out.
  EXPECT_EQ(Set("PresetRec02"), "0 0 0 0 0 0 0 0 0 127 0 127 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
  // The mask 32 is bit 5, channel 6 alone, while both channels carry 255: choosing the level on
  // channel 6 shared the level with channel 4 but not the inclusion.
  EXPECT_EQ(Set("PresetRec00"), "0 0 0 0 0 32 0 0 0 255 0 255 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
}

// The moved channel wins over the group's present members. Channel 2 brings 200 on and 100 off
// into group 7, and channels 4 and 6 give up their own 10 and 0.
TEST_F(HaldenDimmerDialog, AChannelMovedIntoAGroupImposesItsScenesOnTheGroup) {
  Open("127.0.19.132");
  TfrmHaldenFDR* form = OpenForm(30);
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  ShowPage(form, form->tsChannels);
  Pick(form->ChannelForms[1]->cmbGroup, "Stage");
  ShowPage(form, form->tsScenes);
  TfrmHaldenFDRScenes* page = form->ScenesForm;
  const QString percent = QString::number(LevelToPercent(200));
  for (int channel : {1, 3, 5}) {
    SCOPED_TRACE(channel);
    EXPECT_EQ(page->SceneOnForms[channel]->cmbScene->currentText(), percent);
    EXPECT_TRUE(page->SceneOnForms[channel]->chkInclude->isChecked());
    EXPECT_TRUE(page->SceneOffForms[channel]->chkInclude->isChecked());
  }
  PressOK(form);
  EXPECT_FALSE(IsOpen(30)) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Set("GroupAddress"), "255 7 255 7 255 7 255 255 255 255 255 255 ");
  // A record has 32 values: four leading ones, the on mask in two, twelve on levels, the off mask
  // in two and twelve off levels. Mask 42 is 2 + 8 + 32, bits 1, 3 and 5 for channels 2, 4 and 6.
  // Both masks stay as loaded; only the levels of channels 4 and 6 change.
  EXPECT_EQ(Set("PresetRec01"), "1 0 0 0 0 42 0 200 0 200 0 200 0 0 0 0 0 0 0 42 0 100 0 100 0 100 0 0 0 0 0 0");
}

// A fade time takes half a byte, two channels to a byte, with the first of the pair in the low
// half. Channel 5 at "2 min" therefore gives $09 in the third byte, and channel 3 at "30 s" gives
// $05 in the second. With the rates locked, one choice fills both halves of all six bytes: $99 and
// $55.
TEST_F(HaldenDimmerDialog, LockedFadeRatesFollowTheOneChosen) {
  Open("127.0.19.133");
  struct TCase {
    int Address;
    bool Locked;
    const char* DMXToKelvo;
    const char* KelvoToDMX;
  };
  for (const TCase& c : {TCase{30, false, "$00 $00 $09 $00 $00 $00 ", "$00 $05 $00 $00 $00 $00 "},
                         TCase{31, true, "$99 $99 $99 $99 $99 $99 ", "$55 $55 $55 $55 $55 $55 "}}) {
    SCOPED_TRACE(c.Locked);
    TfrmHaldenFDR* form = OpenForm(c.Address);
    ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
    ShowPage(form, form->tsDMX);
    ASSERT_EQ(form->DMXForms.size(), 12u);
    EXPECT_FALSE(form->chkLockFadeRatesTogether->isChecked());
    if (c.Locked) QTest::mouseClick(form->chkLockFadeRatesTogether, Qt::LeftButton);
    Pick(form->DMXForms[4]->cmbDMXKelvoSwitchOverFadeTime, "2 min");
    // Chosen in the open list, the choice lands when the list closes.
    TFlashComboBox* open = form->DMXForms[2]->cmbKelvoDMXSwitchOverFadeTime;
    open->RebuildList();
    open->showPopup();
    const int item = open->findText("30 s");
    open->setCurrentIndex(item);
    emit open->activated(item);
    open->hidePopup();
    QApplication::processEvents();
    // The DMX address goes out as two bytes, high byte first: 300 is 1 * 256 + 44, hence "1 44" at
    // the start of DMXPatchInfo.
    Pick(form->DMXForms[0]->cmbDMX, "300");
    PressOK(form);
    EXPECT_FALSE(IsOpen(c.Address)) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Set("DMXKelvoSwitchOverFadeTime"), c.DMXToKelvo);
    EXPECT_EQ(Set("KelvoDMXSwitchOverFadeTime"), c.KelvoToDMX);
    EXPECT_EQ(Set("DMXPatchInfo").substr(0, 6), "1 44 0");
    // Drops the lines from this unit, so that the next round reads what the second unit sent and
    // not the first unit's values.
    sim->ClearReceivedLines();
  }
}

// OK must refuse the combination and send nothing, then accept it once a real group is chosen in
// the same open dialog. The unit starts with 255, the unused group, as its first logic group.
TEST_F(HaldenDimmerDialog, TheUnusedGroupIsRefusedForAChannelUsingLogic) {
  Open("127.0.19.134");
  TfrmHaldenFDR* form = OpenForm(31);
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  ShowPage(form, form->tsLogic);
  ASSERT_NE(form->LogicForm, nullptr);
  TfrmHaldenLogic* page = form->LogicForm;
  ASSERT_EQ(page->UseChannelLogicForms.size(), 12u);
  EXPECT_EQ(page->UseChannelLogicForms[11]->lblChannel->text(), "12");
  EXPECT_FALSE(page->cmbLogicGroup->isEnabled());
  QTest::mouseClick(page->UseChannelLogicForms[0]->chkUseLogic, Qt::LeftButton);
  EXPECT_TRUE(page->cmbLogicGroup->isEnabled());
  QRadioButton* max = page->MinMaxLogicForms[0]->rgMinMaxLogic->Button(1);
  // Clicks near the left edge, on the round mark. A radio button reacts only over its mark and
  // label, so the centre of a stretched one can miss.
  QTest::mouseClick(max, Qt::LeftButton, {}, QPoint(6, max->height() / 2));

  // Pressed directly and not through PressOK, because here the dialog is expected to stay open
  // with an error shown.
  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_FALSE(dialogs.ErrorDialogs().empty());
  EXPECT_EQ(dialogs.ErrorDialogs().back().Text,
            "Group <Unused> must not be used in logic operations.\r\nPlease verify settings on the Logic tab.");
  EXPECT_TRUE(IsOpen(31));
  EXPECT_EQ(Count("pp set "), 0);

  Pick(page->cmbLogicGroup, "Logic");
  PressOK(form);
  EXPECT_FALSE(IsOpen(31)) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Set("LogicGroupAddress"), "20 0 0 0 ");
  // 129 is 128 + 1: two separate bits in channel 1's entry, after its use-logic box and its second
  // min/max button were clicked. The other eleven channels stay at 0.
  EXPECT_EQ(Set("LogicAttributes"), "129 0 0 0 0 0 0 0 0 0 0 0 ");
}

// The test buttons send one ramp for each included channel that has a group. Channels 4 and 6
// share group 7, so the same command is expected twice, and channel 2 adds none although it is
// included.
TEST_F(HaldenDimmerDialog, TheSceneTestRampsTheIncludedGroupsOfAUnitOnTheBus) {
  Open("127.0.19.135");
  TfrmHaldenFDR* form = OpenForm(30);
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  ShowPage(form, form->tsScenes);
  TfrmHaldenFDRScenes* page = form->ScenesForm;
  Pick(page->cmbCurScene, "3");
  // A basic scene with channels 4 and 6 on 50 % at "12 s", and channel 2,
  // whose group is the unused one.
  Pick(page->SceneOnForms[3]->cmbScene, "50");
  QTest::mouseClick(page->SceneOnForms[5]->chkInclude, Qt::LeftButton);
  Pick(page->cmbRampRateOn, "12 s");
  // Set on the unit object directly, since the page offers no way to do it: channel 2's row is
  // disabled by its unused group, and the off rows are disabled in a basic scene.
  Unit()->Scenes->GetItem(3)->SceneOnOffChannels->GetItem(1)->SetPresetOnChannel(true);
  Unit()->Scenes->GetItem(3)->SceneOnOffChannels->GetItem(3)->SetPresetOffChannel(true);
  Unit()->Scenes->GetItem(3)->SceneOnOffChannels->GetItem(5)->SetPresetOffChannel(true);
  sim->ClearReceivedLines();
  ASSERT_TRUE(page->btnTestOn->isEnabled());
  QTest::mouseClick(page->btnTestOn, Qt::LeftButton);
  const std::vector<std::string> on = Ramps();
  ASSERT_EQ(on.size(), 2u) << ::testing::PrintToString(sim->ReceivedCommands());
  EXPECT_EQ(on[0], on[1]);
  // The command names application and group, then level and seconds: 50 % is 127 and "12 s" is 12.
  // The off test below sends 0 and 0, the off values this scene has.
  EXPECT_NE(on[0].find("/56/7 127 12"), std::string::npos) << on[0];

  sim->ClearReceivedLines();
  QTest::mouseClick(page->btnTestOff, Qt::LeftButton);
  const std::vector<std::string> off = Ramps();
  ASSERT_EQ(off.size(), 2u) << ::testing::PrintToString(sim->ReceivedCommands());
  EXPECT_NE(off[0].find("/56/7 0 0"), std::string::npos) << off[0];
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  QApplication::processEvents();

  // A unit only in the database is not tested.
  form = OpenForm(32);
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  ShowPage(form, form->tsScenes);
  EXPECT_FALSE(form->ScenesForm->btnTestOn->isEnabled());
  EXPECT_FALSE(form->ScenesForm->btnTestOff->isEnabled());
}

TEST_F(HaldenDimmerDialog, AnAddedTriggerGroupRecallsTheSceneWithoutAnActionSelector) {
  Open("127.0.19.137");
  TfrmHaldenFDR* form = OpenForm(30);
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  ShowPage(form, form->tsScenes);
  TfrmHaldenFDRScenes* page = form->ScenesForm;
  Pick(page->cmbCurScene, "2");
  // No trigger group yet: no action selector to add.
  EXPECT_FALSE(page->actNewRecallLevel->isEnabled());
  EXPECT_FALSE(page->actRenameRecallGroup->isEnabled());
  std::string heading;
  // Must be set up before the click on the new-group button: the modal dialog runs its own event
  // loop inside that click, so code after it would come too late. If OK does not close the dialog,
  // it is rejected, so that the test fails on its checks and does not hang.
  WhenModal<TfrmGroupAssign>([&](TfrmGroupAssign* dialog) {
    heading = dialog->lblHeading2->text().toStdString();
    dialog->edtGroupName->setText("Finale");
    dialog->btnOK->click();
    if (dialog->isVisible()) dialog->reject();
  });
  QTest::mouseClick(page->btnNewRecallGroup, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(heading, "Add a new Trigger Group");
  THaldenScene* scene = Unit()->Scenes->GetItem(2);
  ASSERT_NE(scene->GetKelvoRecallGroup(), nullptr);
  EXPECT_EQ(scene->GetKelvoRecallGroup()->TagName->GetAsString(), "Finale");
  // The new group has no action selector yet. The scene holds a group with a null level, and the
  // page now allows one to be added.
  EXPECT_EQ(scene->GetKelvoRecallLevel(), nullptr);
  EXPECT_EQ(page->cmbKelvoRecallGroup->currentText(), "Finale");
  EXPECT_TRUE(page->actNewRecallLevel->isEnabled());
  EXPECT_TRUE(page->actRenameRecallGroup->isEnabled());
  // An advanced scene has no action selector.
  QRadioButton* advanced = page->rgSceneMode->Button(1);
  QTest::mouseClick(advanced, Qt::LeftButton, {}, QPoint(6, advanced->height() / 2));
  EXPECT_TRUE(scene->GetScenePresetMode());
  EXPECT_FALSE(page->actNewRecallLevel->isEnabled());
  EXPECT_FALSE(page->cmbKelvoRecallLevel->isEnabled());
  EXPECT_TRUE(page->SceneOffForms[3]->cmbScene->isEnabled());

  // The test does not choose the new group's address, so it is read from the scene, and before OK,
  // while the dialog that holds the unit is still open.
  const std::string address = std::to_string(scene->GetKelvoRecallGroup()->GetAddressAsInteger());
  PressOK(form);
  EXPECT_FALSE(IsOpen(30)) << ::testing::PrintToString(Messages());
  // The first value is 1 for an advanced scene, and the second is the trigger group's address. The
  // length adds two characters before the address and two after it.
  EXPECT_EQ(Set("PresetRec02").substr(0, 4 + address.size()), "1 " + address + " 0");
}
