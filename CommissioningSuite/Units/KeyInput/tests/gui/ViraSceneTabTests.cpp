// The "Scenes" page of the Vira-family key dialogs and the two scene key
// detail dialogs, hosted as the key dialogs host them, on Vira and Vira-pro
// units read from the simulator.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "KeyInputTabTestSupport.h"
#include "QVA_GUI.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoViraInputUnitGUIAgent.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TcdViraSceneGroups.h"
#include "QVA_TfrmKeyScene.h"
#include "QVA_TfrmKeySceneModify.h"
#include "QVA_TCommandSwarmController.h"
#include "QVA_TScene.h"
#include "QVA_TfrmSceneManager.h"
#include "QVA_TfrmViraSceneGroups.h"
#include "TFlashComboBox.h"

namespace {

// The parameters of a four-key Vira unit after its "unit" line: keys 1 and
// 2 recall scenes 1 and 2 on action selectors 5 and 6 of trigger group 4.
std::string ViraParameters(const std::string& Overrides = std::string()) {
  // SceneTable holds pairs of group and level. The first two pointers lie four apart, so scene 1
  // owns the two pairs 10 128 and 11 255, and scene 2 starts at 12 0. The pointers of 255 belong
  // to scenes without commands. Overrides go last, so that they replace a line of the same name.
  return std::string(R"(param Application=56
param Project=HOME
param GroupAddress=10 11 12 13 255 255 255 255 20
param BlockAllocation=0 0 4 8
param JPCommand=14 14 0x0D 0x0D
param SRCommand=4 4 0x00 0x00
param LPCommand=0 0 0x00 0x00
param LRCommand=5 6 0x00 0x00
param SceneKeySelector=1 1 0 0
param IndicatorBlockAssignment=0 1 2 3
param ControlAppGroupAddress=4
param SceneTable=10 128 11 255 12 0 255 255
param SceneTablePointer=162 166 255 255 255 255 255 255
param PatchEnable=157 65
)") + Overrides;
}

// Three variants of one unit: 17 holds three scene commands, 18 has an emptied scene table, and 19
// differs in PatchEnable, 64 for 65, which leaves its scenes not enabled. No groups are declared,
// so names appear as plain numbers such as Group 10, and the trigger group shows as missing.
const std::string SceneFixture = std::string(R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
application 202 tag="Trigger Control"
unit 17 type=PADM4 fw=1.3.0 serial=100.17 name=VIRA
)") + ViraParameters() + "unit 18 type=PADM4 fw=1.5.03 serial=100.18 name=VIRAPRO\n" +
                                 ViraParameters("param SceneTable=255 255\n") +
                                 "unit 19 type=PADM4 fw=1.3.0 serial=100.19 name=NOSCENES\n" +
                                 ViraParameters("param PatchEnable=157 64\n");

class ViraSceneTab : public TKeyInputPageTest<TfrmViraSceneGroups, TcdViraSceneGroups> {
protected:
  // Scene Number of the unit holds Count commands on group 10 at full level.
  static void FillScene(TKelvoViraInputUnit* Unit, int Number, int Count) {
    // Clearing first makes Count the final number of commands, and a Count of 0 empties the scene.
    // The page is not told: a test has to call Populate, or go through the Scene Manager, to see
    // the change.
    TViraSceneCommandManager* commands = Unit->Scenes->ItemByNumber(Number)->Commands;
    TKelvoGroup* group = Unit->GetApplicationObject()->Groups->FindOrCreateGroupByAddress(10);
    commands->Clear();
    for (int i = 0; i < Count; ++i) {
      TViraSceneCommand* command = commands->Add();
      command->SetGroup(group);
      command->SetLevel(255);
    }
  }
  QColor TextColour(QLabel* Label) { return Label->palette().color(QPalette::WindowText); }
};

}  // namespace

TEST_F(ViraSceneTab, EachSceneIsAColumnOfGroupsWithTheirLevelsInPercent) {
  StartPageSim("127.0.18.140", SceneFixture);
  auto* vira = LoadedUnit<TKelvoViraInputUnit>(17);
  ASSERT_NE(vira, nullptr);
  TfrmViraSceneGroups* page = OpenPage(vira);
  TAdvStringGrid* grid = page->grdSceneSummary;

  // Nine columns are the heading and eight scenes; three rows are the heading and the two commands
  // of the longest scene.
  EXPECT_EQ(grid->GetColCount(), 9);
  EXPECT_EQ(grid->GetRowCount(), 3);
  EXPECT_EQ(grid->Cells(1, 0), "Scene 1");
  EXPECT_EQ(grid->Cells(8, 0), "Scene 8");
  EXPECT_EQ(grid->Cells(0, 2), "Command 2");
  struct TCase {
    int Col, Row;
    const char* Group;
    const char* Level;
  };
  // Level 128 of 255 shows as 50%. A command at level 0 still shows (0%), whereas a cell past the
  // end of its scene, such as column 2 row 2, is blank in both texts.
  for (const TCase& c : {TCase{1, 1, "Group 10", "(50%)"}, TCase{1, 2, "Group 11", "(100%)"},
                         TCase{2, 1, "Group 12", "(0%)"}, TCase{2, 2, "", ""}, TCase{3, 1, "", ""}}) {
    EXPECT_EQ(Controller->CellGroupText(c.Col, c.Row), c.Group) << c.Col << "," << c.Row;
    EXPECT_EQ(Controller->CellLevelText(c.Col, c.Row), c.Level) << c.Col << "," << c.Row;
  }
  // Three commands of two bytes are 6 of 80 bytes, 7.5%, shown as 8%.
  EXPECT_EQ(page->lblTotalSceneMemoryUsage->text(), "Unit storage used: 8% in 2 scenes");
  // The trigger group the unit names is not one the installation holds.
  EXPECT_EQ(page->cmbControlGroup->currentText(), "Group 4 (missing)");
  // While the scenes are in use the notice has not even been created, so callers must expect null
  // here.
  EXPECT_EQ(Controller->NoScenesPanel(), nullptr);
}

TEST_F(ViraSceneTab, EightScenesWithoutCommandsGiveNineColumnsAndTwoRows) {
  StartPageSim("127.0.18.141", SceneFixture);
  auto* viraPro = LoadedUnit<TKelvoViraProInputUnit>(18);
  ASSERT_NE(viraPro, nullptr);
  // The template argument is given so that the Vira-pro unit is opened through its base type, as
  // the plain Vira units are.
  TfrmViraSceneGroups* page = OpenPage<TKelvoViraInputUnit>(viraPro);
  EXPECT_EQ(page->grdSceneSummary->GetColCount(), 9);
  // One empty command row remains under the heading even when no scene has a command.
  EXPECT_EQ(page->grdSceneSummary->GetRowCount(), 2);
  EXPECT_EQ(page->grdSceneSummary->Cells(0, 1), "Command 1");
  EXPECT_EQ(Controller->CellGroupText(1, 1), "");
  EXPECT_EQ(page->lblTotalSceneMemoryUsage->text(), "Unit storage used: 0% in 0 scenes");
}

TEST_F(ViraSceneTab, AUnitWhoseSceneTableIsNotInUseShowsOnlyTheNotice) {
  StartPageSim("127.0.18.142", SceneFixture);
  auto* vira = LoadedUnit<TKelvoViraInputUnit>(19);
  ASSERT_NE(vira, nullptr);
  // PatchEnable=157 64 must really have switched the scenes off, or the notice would be tested on
  // the wrong state.
  ASSERT_FALSE(vira->GetScenesEnabled());
  TfrmViraSceneGroups* page = OpenPage(vira);
  ASSERT_NE(Controller->NoScenesPanel(), nullptr);
  EXPECT_TRUE(Controller->NoScenesPanel()->isVisible());
  EXPECT_EQ(Controller->NoScenesPanel()->text(), "Scenes are not available in this unit");
  for (QWidget* hidden : std::initializer_list<QWidget*>{page->grdSceneSummary, page->cmbControlGroup,
                                                         page->lblControlGroup, page->lblTotalSceneMemoryUsage})
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();

  // The table comes into use: the next fill shows the grid again.
  vira->SetScenesEnabled(true);
  // Populate chooses between notice and grid each time it runs, so the page can change over
  // without being reopened.
  Controller->Populate();
  // The panel still exists at this point; it is hidden and not deleted.
  EXPECT_FALSE(Controller->NoScenesPanel()->isVisible());
  EXPECT_TRUE(page->grdSceneSummary->isVisible());
}

TEST_F(ViraSceneTab, TheStorageLabelCountsTwoBytesACommandOfEightyAndTurnsRedOnlyAboveAHundred) {
  StartPageSim("127.0.18.143", SceneFixture);
  auto* vira = LoadedUnit<TKelvoViraInputUnit>(18);
  ASSERT_NE(vira, nullptr);
  TfrmViraSceneGroups* page = OpenPage(vira);
  struct TCase {
    std::vector<int> Commands;  // per scene from scene 1
    const char* Text;
    bool Red;
  };
  // An exact half goes to the even number: 2 of 80 bytes is 2.5% and shows 2, 10 bytes is 12.5%
  // and shows 12, but 6 bytes is 7.5% and shows 8. Forty commands fill the 80 bytes exactly and
  // are not yet red; the 41st gives 102.5%, shown as 102, and is.
  const TCase cases[] = {
      {{1}, "Unit storage used: 2% in 1 scene", false},
      {{2, 3}, "Unit storage used: 12% in 2 scenes", false},
      {{3}, "Unit storage used: 8% in 1 scene", false},
      {{40}, "Unit storage used: 100% in 1 scene", false},
      {{40, 1}, "Unit storage used: 102% in 2 scenes", true},
  };
  for (const TCase& c : cases) {
    // All eight scenes are written each time, those past the end of the list with 0, so nothing is
    // left over from the case before.
    for (int n = 1; n <= 8; ++n) FillScene(vira, n, n <= int(c.Commands.size()) ? c.Commands[size_t(n - 1)] : 0);
    Controller->Populate();
    EXPECT_EQ(page->lblTotalSceneMemoryUsage->text().toStdString(), c.Text);
    EXPECT_EQ(TextColour(page->lblTotalSceneMemoryUsage) == QColor(Qt::red), c.Red) << c.Text;
  }
  // Checks the state the last case left: 40 commands in scene 1 make 40 rows plus the heading.
  EXPECT_EQ(page->grdSceneSummary->GetRowCount(), 41);
  EXPECT_EQ(Controller->CellGroupText(1, 40), "Group 10");
}

TEST_F(ViraSceneTab, AnActionSelectorUsedByOneSceneKeyIsNotOfferedToAnother) {
  StartPageSim("127.0.18.144", SceneFixture);
  auto* vira = LoadedUnit<TKelvoViraInputUnit>(17);
  ASSERT_NE(vira, nullptr);
  // Builds a fresh dialog for the key and returns the addresses of the action selectors it offers.
  // Key numbers count from 1 and items from 0, hence the subtraction.
  auto offered = [vira](int KeyNumber) {
    TfrmKeyScene form;
    form.Initialise(vira, vira->InputKeys->GetItem(KeyNumber - 1));
    std::vector<int> addresses;
    for (int i = 0; i < form.ActionSelectors()->Count(); ++i)
      addresses.push_back(dynamic_cast<TLevel*>(form.ActionSelectors()->GetItems(i))->GetAddressAsInteger());
    EXPECT_EQ(form.grpKey->title().toStdString(), " Key " + std::to_string(KeyNumber) + " ");
    return addresses;
  };
  // Key 1 sits on selector 5 and key 2 on 6. Each is offered its own selector, so the current
  // choice can be kept, but not the one the other key uses.
  EXPECT_EQ(offered(1), std::vector<int>{5});
  EXPECT_EQ(offered(2), std::vector<int>{6});

  // Without a usable trigger group nothing is offered.
  TKelvoGroup* unused = vira->GetNetwork()->GetTriggerControlApplication()->Groups->FindOrCreateGroupByAddress(255);
  // Covers both forms of no trigger group, the unused group 255 and null. The cast is needed
  // because a braced list in a range-for must have elements of one type.
  for (TKelvoGroup* group : {unused, static_cast<TKelvoGroup*>(nullptr)}) {
    vira->SetControlAppGroup(group);
    TfrmKeyScene form;
    form.Initialise(vira, vira->InputKeys->GetItem(0));
    EXPECT_EQ(form.ActionSelectors()->Count(), 0);
  }
}

TEST_F(ViraSceneTab, TheSceneKeyDialogEditsTheKeysSceneAndTheSharedTriggerGroup) {
  StartPageSim("127.0.18.145", SceneFixture);
  auto* vira = LoadedUnit<TKelvoViraInputUnit>(17);
  ASSERT_NE(vira, nullptr);
  // Index 1 is key 2, which the fixture puts on scene 2.
  TInputKey* key = vira->InputKeys->GetItem(1);
  TfrmKeyScene form;
  form.Initialise(vira, key);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Define a Scene Key");
  EXPECT_EQ(form.cmbScene->currentText(), "Scene 2");
  // The pick reaches the key at once: its scene is checked while the dialog is still open, with no
  // OK in between.
  PickInCombo(form.cmbScene, "Scene 3");
  EXPECT_EQ(ViraKeyExtension(key)->GetScene(), vira->Scenes->ItemByNumber(3));
  EXPECT_EQ(form.cmbTriggerGroup->currentText(), "Group 4 (missing)");
}

TEST_F(ViraSceneTab, TheSceneModifyDialogShowsTheNoteOfThePresetAndTimerFunctions) {
  // This dialog needs no unit, so no simulator is started; the application and the registrations
  // are set up directly, before the form is built.
  KeyInputGuiApp();
  RegisterKeyInputGui();
  TfrmKeySceneModify form;
  ASSERT_EQ(form.Data()->Templates->Count(), 14);
  // The function is set before the form is shown, so the first check covers the note for a
  // starting value and the later ones the notes after a pick.
  form.Data()->SetMacrofunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfPreset2));
  form.show();
  EXPECT_TRUE(form.lblPresetNote->isVisible());
  EXPECT_FALSE(form.lblTimerNote->isVisible());
  PickInCombo(form.cmbMacroFunction, "Timer");
  EXPECT_EQ(form.Data()->GetMacrofunctionTemplate()->GetFunctionType(), kfTimer);
  EXPECT_FALSE(form.lblPresetNote->isVisible());
  EXPECT_TRUE(form.lblTimerNote->isVisible());
  // A function that is neither preset nor timer must take both notes away.
  PickInCombo(form.cmbMacroFunction, "On");
  EXPECT_FALSE(form.lblPresetNote->isVisible());
  EXPECT_FALSE(form.lblTimerNote->isVisible());
}

TEST_F(ViraSceneTab, ADoubleClickOnTheGridOrEditScenesFillsThePageAgainAfterwards) {
  StartPageSim("127.0.18.146", SceneFixture);
  auto* vira = LoadedUnit<TKelvoViraInputUnit>(17);
  ASSERT_NE(vira, nullptr);
  TfrmViraSceneGroups* page = OpenPage(vira);
  TAdvStringGrid* grid = page->grdSceneSummary;

  // The Scene Manager is answered with Cancel; what it showed selected is kept.
  int openings = 0, selectedScene = -1, selectedCommand = -1;
  // Stands in for the dialog and records what it was opened on. The scene is reset at each
  // opening, so a value from an earlier one cannot pass for a new one.
  SceneManagerRunner() = [&](TfrmSceneManager* Form) {
    ++openings;
    selectedScene = -1;
    // Turns the selected scene into its number by finding its place in the edited list, counted
    // from 1; -1 means that none was selected.
    if (TScene* scene = Form->GetSelectedScene())
      for (int i = 0; i < Form->GetEditScenes()->Count(); ++i)
        if (Form->GetEditScenes()->GetItem(i) == scene) selectedScene = i + 1;
    selectedCommand = Form->GetSwarm()->GetSelectedCommandIndex();
    return false;
  };
  // Clears the runner on every way out, including a failed ASSERT, because the handler captures
  // this test's locals by reference.
  struct TRunnerReset {
    ~TRunnerReset() { SceneManagerRunner() = nullptr; }
  } runnerReset;

  // Scene 3 had no commands, and this change goes to the unit behind the page's back. Only a
  // refill after the dialog can make it visible.
  FillScene(vira, 3, 2);
  // The model takes the row first: row 2, column 3 is the second command of scene 3.
  const QModelIndex cell = grid->model()->index(2, 3);
  const QPoint at = grid->visualRect(cell).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
  // The single click must not open the manager; only the double click does.
  EXPECT_EQ(openings, 1);
  EXPECT_EQ(selectedScene, 3);
  EXPECT_EQ(selectedCommand, 1);  // the second command, counted from 0
  // The dialog was answered with false, so the refill does not depend on the answer.
  EXPECT_EQ(Controller->CellGroupText(3, 2), "Group 10");

  FillScene(vira, 4, 2);
  QTest::mouseClick(page->btnEditScenes, Qt::LeftButton);
  EXPECT_EQ(openings, 2);
  EXPECT_EQ(Controller->CellGroupText(4, 2), "Group 10");
  // Scenes 1 to 4 now hold 2, 1, 2 and 2 commands: 7 x 2 = 14 of 80 bytes, 17.5%, shown as 18%.
  EXPECT_EQ(page->lblTotalSceneMemoryUsage->text(), "Unit storage used: 18% in 4 scenes");
}
