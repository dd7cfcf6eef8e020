// The scene key and scene controller dialogs as an installer meets them:
// the unit opened from the explorer's units list, its scene pages worked,
// and OK pressed; what the server then holds is what was chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "KeyInputGuiTestSupport.h"
#include "QVA_EnumeratedAttribute.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TCustomSceneUnit.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_TcdSceneKeyTab.h"
#include "QVA_TddCUECT5.h"
#include "QVA_TddPADCUE.h"
#include "QVA_TfrmSceneControlTab.h"
#include "QVA_TfrmSceneControlUnit.h"
#include "QVA_TfrmSceneKeyTab.h"
#include "QVA_TfrmSceneKeyUnit.h"
#include "QVA_TfrmSceneUnitGlobal.h"
#include "TComboBoxEx.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "TTrackBarEdit.h"
#include "TTrackBarEx.h"
#include "QVA_TNodeManagerFactories.h"
#include "UnitDialogTestSupport.h"

namespace {

// A scene key unit whose first scene fills its 18-byte table with six
// ramped commands, and a scene controller recalled through group 4 of the
// trigger control application.
const char* const SceneFixture = R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 10 tag=Kitchen
group 11 tag=Hall
group 12 tag=Porch
group 13 tag=Stairs
group 255 tag="<Unused>"
application 202 tag="Trigger Control"
group 4 tag=Scenes
unit 20 type=PADCUE4 fw=1.0 serial=100.20 name=SCENES tag=Scenes
param Application=56
param Project=HOME
param SceneSize=18 0 0 0
param Scene1Table=10 10 128 10 11 64 10 12 255 10 13 0 10 10 30 10 11 40
param Scene2Table=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
param Scene3Table=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
param Scene4Table=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
param DebounceTime=3
param LongPressTime=20
param AreaGroupAddress=255
param StatusReportInterval=0
param LearnMode=1
param LearnAnyApp=1
param LearnedFlag=1
unit 30 type=CUECT5 fw=1.0 serial=100.30 name=CONTROL tag=Control
param Application=56 202
param Project=HOME
param AreaGroupAddress=255
param StatusReportInterval=0
param LearnMode=1
param LearnAnyApp=1
param LearnedFlag=1
param DebounceTime=3
param LongPressTime=20
param ControlAppGroupAddress=4
param SceneTriggerLevel=1 2 3 4 5
param MasterOffTriggerLevel=0
param MasterOffRampRate=5
param MasterOffCustomRampRate=2
param SceneRampRate=1 1 2 3 4
param SceneCustomRampRate=0
param PrimaryGroupAddress=10 11 12
param PrimaryGroupAddressLevel=255 255 255 0 0 0 128 128 128 1 2 3 4 5 6
param SecondaryMasterOffEnabled=1 1 1 1 1 1 0 0 0 0 0 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
param Scene1SecondaryGroupTable=26 13 100 2 255 0 2 255 0 2 255 0 2 255 0 2 255 0
param Scene2SecondaryGroupTable=2 255 0 2 255 0 2 255 0 2 255 0 2 255 0 2 255 0
param Scene3SecondaryGroupTable=2 255 0 2 255 0 2 255 0 2 255 0 2 255 0 2 255 0
param Scene4SecondaryGroupTable=2 255 0 2 255 0 2 255 0 2 255 0 2 255 0 2 255 0
param Scene5SecondaryGroupTable=2 255 0 2 255 0 2 255 0 2 255 0 2 255 0 2 255 0
param LongPressTimeStore=40
param ClockGenerationEnabled=0
param EEPROMLevelStoreEnabled=1
param LearnOptionEnabled=0
param SetupModeEnabled=0
param EEPROMChecksumAlarm=1
param IlluminationFallback=2
param NightlightEnabled=1
param InfraredEnabled=0
param ControlAppStatusReportInterval=60
)";

// Compares the window text colour with pure red exactly, so another shade of red counts as not
// red. Works for labels and combo boxes alike, since both take the colour from their palette.
bool IsRed(QWidget* Control) { return Control->palette().color(QPalette::WindowText) == QColor(Qt::red); }

// Turns a rate into the text listed for it in the type info, so a test can pick a combo entry by
// enum value without spelling out the caption.
QString BusRampRate(TKelvoRampRate Rate) {
  return QString::fromStdString(GetDescriptionFromEnumeratedValueOrdinalValue(KelvoRampRateTypeInfo(), Rate));
}

// The bar moved as a mouse drag moves it.
void Slide(TTrackBarEdit* Bar, int Position) {
  Bar->TrackBar()->SetPosition(Position);
  // Runs the events queued by the move, so that a caller can read the unit's level straight after
  // Slide returns.
  QApplication::processEvents();
}

// Hides the base class's Open with one that loads SceneFixture. Each test passes its own server
// address, and the fixture text is the same for all of them, so the expected values below can be
// read off it.
class SceneUnitDialog : public TUnitDialogTest {
protected:
  void Open(const std::string& Address) { TUnitDialogTest::Open(Address, SceneFixture); }
};

}  // namespace

// Works through the memory limit of a scene. A ramp takes three bytes and a turn two, so the same
// nine rows overflow on the first page and just fit on the second. The red rows show what lies
// past the limit; the warning also needs a real group among them.
TEST_F(SceneUnitDialog, SceneKeyRowsBeyondTheSceneTableTurnRedAndWarnOnlyForARealGroup) {
  Open("127.0.18.128");
  auto* dialog = OpenUnit<TddPADCUE>(20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmSceneKeyUnit* form = dialog->SceneForm();
  EXPECT_FALSE(form->btnAdvanced->isVisible());
  EXPECT_EQ(form->pcMain->tabText(form->pcMain->indexOf(form->tsScene[0])), "Key &1");
  TfrmSceneKeyTab* tab = dialog->TabForms[0];
  TcdSceneKeyTab* controller = dialog->TabControllers[0];

  // Six ramps fill the 18 bytes; the three turns after them do not fit.
  controller->HandleMemoryTimer();
  // Rows 1 to 6 end at byte 18. Row 7 would need bytes 19 and 20, so it and the rows after it are
  // red.
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(IsRed(tab->lblCommand[row - 1]), row >= 7) << row;
  EXPECT_FALSE(tab->lblWarning->isVisible());

  // A ramp on command 7 and the unused group on command 8: still nothing a
  // real group would lose.
  ShowPage(form, form->tsScene[0]);
  // Command 7 now asks for three bytes instead of two, which takes the total from 18 to 21. Its
  // group is still not a real one, so the warning stays hidden.
  PickInCombo(tab->cmbRampRate[6], BusRampRate(rr4Seconds));
  PickInCombo(tab->cmbGroup[7], "<Unused>");
  controller->HandleMemoryTimer();
  EXPECT_TRUE(IsRed(tab->cmbGroup[8]));
  EXPECT_FALSE(tab->lblWarning->isVisible());

  // Command 7 lies past the limit and now names a real group, which is the one change that brings
  // up the warning.
  PickInCombo(tab->cmbGroup[6], "Hall");
  // The memory check is called directly after each edit, so the test does not have to wait for the
  // timer to fire.
  controller->HandleMemoryTimer();
  EXPECT_TRUE(tab->lblWarning->isVisible());
  EXPECT_TRUE(tab->lblWarning->text().startsWith("WARNING : This Scene exceeds the memory limits of the unit."));

  // Nine turns use exactly the 18 bytes.
  dialog->TabControllers[1]->HandleMemoryTimer();
  for (int row = 1; row <= 9; ++row) EXPECT_FALSE(IsRed(dialog->TabForms[1]->lblCommand[row - 1])) << row;
  EXPECT_FALSE(dialog->TabForms[1]->lblWarning->isVisible());
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

// Follows a level from the stored byte to the percentage on the slider and back. The conversion
// loses precision, so only a slider that was moved may write its level.
TEST_F(SceneUnitDialog, SceneKeyLevelsShowInPercentAndTheMovedSliderIsSentWithOK) {
  Open("127.0.18.129");
  auto* dialog = OpenUnit<TddPADCUE>(20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmSceneKeyTab* tab = dialog->TabForms[0];
  // 128 × 100 / 255 = 50.2, 64 gives 25.1.
  EXPECT_EQ(tab->trkLevel[0]->GetPosition(), 50);
  EXPECT_EQ(tab->trkLevel[1]->GetPosition(), 25);
  EXPECT_EQ(tab->trkLevel[2]->GetPosition(), 100);

  // 50 % is 127.5, which goes to the even 128.
  Slide(tab->trkLevel[1], 50);
  // Indexes count from zero on both sides: slider 1 on the first page belongs to command 1 of
  // scene 0, the second triple of the table.
  EXPECT_EQ(dialog->KeyObject()->Scenes->GetItem(0)->Commands->GetItem(1)->GetLevel(), 128);
  PickInCombo(tab->cmbGroup[0], "Porch");
  PressOK(dialog->SceneForm());
  // Two bytes differ from the fixture: the first group, 10 to 12, and the second level, 64 to 128.
  // The last levels show that unmoved sliders write nothing: 30 shows as 12 %, which would come
  // back as 31, and 40 as 16 %, which would come back as 41.
  EXPECT_EQ(Set("Scene1Table"), "10 12 128 10 11 128 10 12 255 10 13 0 10 10 30 10 11 40");
  // Six ramps of three bytes still make 18; the unused turns on rows 7 to 9 add nothing to the
  // size.
  EXPECT_EQ(Set("SceneSize"), "18 0 0 0");
}

// Separates what the scene pages share from what belongs to one scene. The groups of the primary
// zones are common to all scenes, the controller rate is common to the zones of one scene, and the
// levels are separate for each scene and zone.
TEST_F(SceneUnitDialog, SceneControllerPrimaryZonesAreSharedAndTheZoneGroupIsSentWithOK) {
  Open("127.0.18.130");
  auto* dialog = OpenUnit<TddCUECT5>(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmSceneControlUnit* form = dialog->SceneForm();
  TCUECT5* unit = dialog->KeyObject();
  EXPECT_EQ(form->pcMain->tabText(form->pcMain->indexOf(form->tsScene[3])), "Scene &4");
  EXPECT_EQ(form->cmbControlGroup->currentText(), "Scenes");
  EXPECT_EQ(form->cmbControlApplication->text(), "Trigger Control");
  // Opening the pages rewrites no level: 1 shows as 0 %, yet stays 1.
  EXPECT_EQ(dialog->TabForms[3]->trkLevel[0]->GetPosition(), 0);
  // PrimaryGroupAddressLevel holds three levels per scene, so scene 4 starts at the tenth value,
  // which is 1. As 1 of 255 is 0.4 %, the slider shows 0, and writing that back would lose the
  // level.
  EXPECT_EQ(unit->Scenes->GetItem(3)->Commands->GetItem(0)->GetLevel(), 1);
  // What applies to every scene is purple.
  for (QWidget* shared : std::initializer_list<QWidget*>{dialog->TabForms[3]->lblApplyToAllScenes,
                                                         dialog->TabForms[3]->cmbGroup[0],
                                                         dialog->TabForms[3]->cmbSceneCustomRampRate})
    EXPECT_EQ(shared->palette().color(QPalette::WindowText), QColor(128, 0, 128))
        << shared->objectName().toStdString();
  // Index 3 is the first command after the three primary zones. Its group belongs to this scene
  // alone, so it must not carry the shared colour.
  EXPECT_NE(dialog->TabForms[3]->cmbGroup[3]->palette().color(QPalette::WindowText), QColor(128, 0, 128));

  // A zone 2 group chosen on the page of scene 4 is scene 1's, which every page shows.
  TfrmSceneControlTab* scene4 = dialog->TabForms[3];
  ShowPage(form, form->tsScene[3]);
  PickInCombo(scene4->cmbGroup[1], "Stairs");
  EXPECT_EQ(unit->Scenes->GetItem(0)->Commands->GetItem(1)->GetGroup()->GetAddressAsInteger(), 13);
  // The other pages are read only after the pending events have run; the unit itself was already
  // checked above without that.
  QApplication::processEvents();
  EXPECT_EQ(dialog->TabForms[0]->cmbGroup[1]->currentText(), "Stairs");

  // One controller rate for the three primary zones of a scene.
  TfrmSceneControlTab* scene3 = dialog->TabForms[2];
  ShowPage(form, form->tsScene[2]);
  PickInCombo(scene3->cmbRampRate[0], "600 secs");
  QApplication::processEvents();
  EXPECT_EQ(scene3->edtRampRate2->text(), "600 secs");
  EXPECT_EQ(scene3->edtRampRate3->text(), "600 secs");
  // Scene 2 keeps its own rate, so the choice made on scene 3 spreads across zones but not across
  // scenes.
  EXPECT_EQ(dialog->TabForms[1]->edtRampRate2->text(), "4 secs");

  // The primary master-off boxes stand for one permission and cannot be changed.
  TfrmSceneControlTab* scene2 = dialog->TabForms[1];
  ShowPage(form, form->tsScene[1]);
  for (int zone = 1; zone <= 3; ++zone) EXPECT_FALSE(scene2->chkMasterOff[zone - 1]->isEnabled()) << zone;
  // The state is read first and only a change is expected, so the check does not depend on how the
  // fixture's permission flags are laid out. Index 4 is past the primary zones, where the box can
  // be clicked.
  const bool before = unit->Scenes->GetItem(1)->Commands->GetItem(4)->GetMasterOffAllowed();
  QTest::mouseClick(scene2->chkMasterOff[4], Qt::LeftButton);
  EXPECT_NE(unit->Scenes->GetItem(1)->Commands->GetItem(4)->GetMasterOffAllowed(), before);

  // Levels in whole percent: 255 shows 100, 1 % stores 2.55 rounded to 3.
  EXPECT_EQ(dialog->TabForms[0]->trkLevel[0]->GetPosition(), 100);
  // Slider 3 is a secondary command, so these moves leave the primary levels checked after OK
  // untouched.
  Slide(scene2->trkLevel[3], 1);
  EXPECT_EQ(unit->Scenes->GetItem(1)->Commands->GetItem(3)->GetLevel(), 3);
  Slide(scene2->trkLevel[3], 100);
  EXPECT_EQ(unit->Scenes->GetItem(1)->Commands->GetItem(3)->GetLevel(), 255);

  PressOK(form);
  // Zone 2 is stored once for all scenes, so the pick on scene 4 changes a single value, 11 to 13.
  EXPECT_EQ(Set("PrimaryGroupAddress"), "10 13 12");
  // Only the third rate changes, 2 to 4, for the 600 secs picked on scene 3.
  EXPECT_EQ(Set("SceneRampRate"), "1 1 4 3 4");
  // The low levels 1 to 6 come back exactly, although as whole percentages they show only as 0, 1
  // or 2.
  EXPECT_EQ(Set("PrimaryGroupAddressLevel"), "255 255 255 0 0 0 128 128 128 1 2 3 4 5 6");
}

// Checks the settings that belong to the unit as a whole. The two report intervals have like lists
// but separate values in the unit, so both are tried with the same entries.
TEST_F(SceneUnitDialog, SceneControllerGlobalPageWritesTheIntervalsAndGreysTheLearnModeWithoutTheOption) {
  Open("127.0.18.131");
  auto* dialog = OpenUnit<TddCUECT5>(30);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmSceneControlUnit* form = dialog->SceneForm();
  TfrmSceneUnitGlobal* page = dialog->GlobalForm;
  ShowPage(form, form->tsGlobal);
  TCUECT5* unit = dialog->KeyObject();

  // The fixture has LearnMode=1 but LearnOptionEnabled=0; the option decides, so the group is grey
  // even though the mode is set.
  EXPECT_FALSE(page->grpLearnMode->isEnabled());
  EXPECT_FALSE(page->chkEEPROMChecksumAlarm->isVisible());
  // One entry for never and one for each second from 3 to 255: 1 + 253 = 254.
  EXPECT_EQ(page->cmbControlStatusReportInterval->count(), 254);
  EXPECT_EQ(page->cmbControlStatusReportInterval->currentText(), "60 secs");
  EXPECT_EQ(page->cmbIndicatorFallback->currentText(), "50%");

  struct TCase {
    const char* Text;
    int32_t Seconds;
  };
  // Covers the special entry, stored as 0, and both ends of the range. The text is turned into
  // seconds, not into the entry's position: "3 secs" gives 3 although it follows "<Never>"
  // directly.
  for (const TCase& c : {TCase{"<Never>", 0}, TCase{"3 secs", 3}, TCase{"255 secs", 255}}) {
    PickInCombo(page->cmbControlStatusReportInterval, c.Text);
    EXPECT_EQ(unit->GetControlAppStatusReportInterval(), c.Seconds) << c.Text;
    PickInCombo(page->cmbLightingStatusReportInterval, c.Text);
    EXPECT_EQ(unit->GetStatusReportInterval(), c.Seconds) << c.Text;
  }
  // 90 differs from both the loaded 60 and the 255 left by the loop, so the value sent can only
  // come from this pick.
  PickInCombo(page->cmbControlStatusReportInterval, "90 secs");
  PressOK(form);
  EXPECT_EQ(Set("ControlAppStatusReportInterval"), "90");
}

// Looks up each type code in upper and lower case. Both spellings must lead to the same director
// class, with editing allowed and inserting not.
TEST_F(SceneUnitDialog, EachSceneUnitTypeCodeFindsItsOwnNodeManagerInAnyLetterCase) {
  struct TCase {
    const char* Code;
    TClass Director;
  };
  for (const TCase& c : {TCase{"PADCUE4", TddPADCUE::StaticClass()}, TCase{"padcue4", TddPADCUE::StaticClass()},
                         TCase{"CUECT5", TddCUECT5::StaticClass()}, TCase{"cuect5", TddCUECT5::StaticClass()}}) {
    // The caller owns the manager it gets back, so the smart pointer frees it at the end of each
    // round.
    std::unique_ptr<TNodeManager> manager(TUnitNodeManagers::GetNodeManager(c.Code));
    EXPECT_TRUE(manager->InheritsFrom(TnmInputUnit::StaticClass())) << c.Code;
    EXPECT_EQ(manager->GetDirectorClass(), c.Director) << c.Code;
    EXPECT_TRUE(manager->AllowEdit);
    EXPECT_FALSE(manager->AllowInsert);
  }
}

namespace {
// Supplies a key unit of a type that neither scene director accepts, in place of the scene units
// of SceneFixture.
class SceneDirectorOnAnotherUnit : public TKeyGuiTest<TPad4> {};
}  // namespace

TEST_F(SceneDirectorOnAnotherUnit, RefusesTheUnitWithMessage2078BeforeOpeningIt) {
  {
    TddPADCUE director;
    // The unit has to be set before Initialise, which is where its type is checked and refused.
    director.FoundationObject = Unit;
    EXPECT_THROW(director.Initialise(), EDirectorFailed);
    // The refusal comes before any form is made, so there is no half-built dialog to close. The
    // block then destroys this director before the next one is tried.
    EXPECT_EQ(director.SceneForm(), nullptr);
  }
  {
    TddCUECT5 director;
    director.FoundationObject = Unit;
    EXPECT_THROW(director.Initialise(), EDirectorFailed);
    EXPECT_EQ(director.SceneForm(), nullptr);
  }
  // Comparing the whole list proves one message per refusal and no others.
  EXPECT_EQ(Messages(), (std::vector<int>{2078, 2078}));
}
