// The Key Functions, Scenes and Outputs pages in the wireless input unit
// dialog opened from the explorer's units list: what an installer sees and
// changes there, and what OK then writes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "KeyInputGridTestSupport.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TOrvinMicroFunction.h"
#include "QVA_TOrvinScene.h"
#include "QVA_TcdOrvinKeyMicroFunctions.h"
#include "QVA_TcdOrvinSceneGroups.h"
#include "QVA_TcdWirelessOutputs.h"
#include "QVA_TfrmOrvinKeyMicroFunctions.h"
#include "QVA_TfrmOrvinSceneGroups.h"
#include "QVA_TfrmSceneManager.h"
#include "QVA_TfrmWirelessOutputs.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "QVA_TcdWirelessIndicators.h"
#include "QVA_TfrmWirelessIndicators.h"
#include "WirelessGuiTestSupport.h"
#include "WirelessInputUnitDialogSupport.h"

namespace {

// Rows of the key functions grid, used for choosing and reading cells. The unit's own states are
// the okps values, and the two must not be mixed.
constexpr int rowShortPress = 1, rowShortRelease = 4, rowDoubleClick = 13;

class WirelessInputUnitPages : public TWirelessInputUnitDialogTest {
protected:
  // One test installs a runner that refers to its own local variable. Clearing it here, which also
  // happens after a failed assertion, keeps a later test from calling into a stack frame that is
  // gone.
  void TearDown() override {
    SceneManagerRunner() = nullptr;
    TWirelessInputUnitDialogTest::TearDown();
  }
  // Gives an empty text when the key has no micro function for the state, which stays distinct
  // from a function described as Idle.
  std::string Function(TWirelessInputKey* Key, int State) {
    TOrvinMicroFunction* micro = Key->GetOrvinMicroFunction(State);
    return micro ? micro->GetDescription() : "";
  }
};

}  // namespace

TEST_F(WirelessInputUnitPages, TheKeyFunctionsPageMovesShortReleaseAroundDoubleClickOnTheKeySetInUse) {
  TddKelvoWirelessInputUnit* dialog = OpenInputUnit("127.0.23.160", 20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
  TcdOrvinKeyMicroFunctions* page = dialog->KeyFunctionsPage();
  ASSERT_NE(page, nullptr);
  ShowPage(form, form->tsKeyFunctions);
  TKelvoWirelessInputUnit* unit = dialog->GetKelvoWirelessInputUnit();
  // The page programs the key set the director selected.
  EXPECT_EQ(page->Form()->cmbSelectedKeySet->currentIndex(), unit->KeySets->IndexOf(unit->GetSelectedKeySet()));
  TAdvStringGrid* grid = page->Form()->grdOrvinKeyMicroFunctions;
  // One heading column and four keys, so column 1 is the first key of the set.
  EXPECT_EQ(grid->GetColCount(), 5);
  TWirelessInputKey* key = page->KeyOfColumn(1);
  // Double click is made idle first, so that the release chosen next is stored as a plain short
  // release. The data level 40 marks that event and shows later whether it moved along with its
  // function.
  ChooseInGrid(grid, 1, rowDoubleClick, "Idle");
  ChooseInGrid(grid, 1, rowShortRelease, "On Key");
  key->GetSREvent()->SetDataLevel(40);
  ChooseInGrid(grid, 1, rowShortPress, "Recall 1");

  // With a double click in use, On Key moves from short release to exclusive release and takes its
  // level 40 with it. Short release becomes Idle, and so does the Recall 1 on short press.
  ChooseInGrid(grid, 1, rowDoubleClick, "Toggle");
  EXPECT_EQ(Function(key, okpsExclusiveRelease), "On Key");
  EXPECT_EQ(Function(key, okpsShortRelease), "Idle");
  EXPECT_EQ(Function(key, okpsShortPress), "Idle");
  EXPECT_EQ(key->GetXREvent()->GetDataLevel(), 40);
  // The same grid row now shows the exclusive release, so the installer sees no change there.
  EXPECT_EQ(grid->Cells(1, rowShortRelease), "On Key");
  // Taking the double click away moves On Key back to short release and leaves the exclusive
  // release idle.
  ChooseInGrid(grid, 1, rowDoubleClick, "Idle");
  EXPECT_EQ(Function(key, okpsShortRelease), "On Key");
  EXPECT_EQ(Function(key, okpsExclusiveRelease), "Idle");

  // Another key set chosen here is the one every page programs.
  QComboBox* sets = page->Form()->cmbSelectedKeySet;
  // Unit 20 starts on its second key set because of its offset 4, so picking the first item is a
  // real change. The LED heading on the Indicators page must follow it.
  PickItem(sets, sets->itemText(0));
  EXPECT_EQ(unit->GetSelectedKeySet(), unit->KeySets->GetItem(0));
  EXPECT_EQ(dialog->IndicatorsPage()->Form()->grdIndicators->Cells(1, 0),
            "LED " + std::to_string(unit->KeySets->GetItem(0)->AssociatedKeys->GetItem(0)->KeyNumber));
  Cancel(form);
}

TEST_F(WirelessInputUnitPages, TheScenesPageSummarisesTheScenesAndCancelMarksNothing) {
  TddKelvoWirelessInputUnit* dialog = OpenInputUnit("127.0.23.161", 20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
  TcdOrvinSceneGroups* page = dialog->ScenesPage();
  ASSERT_NE(page, nullptr);
  ShowPage(form, form->tsScenes);
  TAdvStringGrid* grid = page->Form()->grdSceneSummary;
  TKelvoWirelessInputUnit* unit = dialog->GetKelvoWirelessInputUnit();
  ASSERT_EQ(unit->GetSceneDirector()->Vectors->GetCount(), 0);
  // Even without scenes the grid keeps one scene column and one command row beside its headings.
  EXPECT_EQ(grid->GetColCount(), 2);
  EXPECT_EQ(grid->GetRowCount(), 2);
  EXPECT_EQ(grid->Cells(1, 0), "Scene 1");
  EXPECT_EQ(grid->Cells(0, 1), "Command 1");
  EXPECT_EQ(page->Form()->lblTotalSceneMemoryUsage->text().toStdString(), "Unit storage used: 0% in 0 scenes");

  bool shown = false;
  // Takes the place of the scene manager's own window, which would otherwise wait for a user.
  // Returning false stands for Cancel.
  SceneManagerRunner() = [&shown](TfrmSceneManager*) {
    shown = true;
    return false;
  };
  // The mark is compared with its state before the click, so the test does not depend on what
  // opening the dialog left there.
  const bool edited = unit->GetSceneDirector()->Scenes->Edited;
  Click(page->Form()->btnEditScenes);
  EXPECT_TRUE(shown);
  EXPECT_EQ(unit->GetSceneDirector()->Scenes->Edited, edited);

  // Scenes edited from a key's dialog show here through the director.
  TOrvinSceneVector* vector = unit->GetSceneDirector()->Vectors->Add();
  // The scene is added to the unit directly, so the page learns of it only through
  // RefreshScenesTab. Three commands and the heading make four rows.
  for (int c = 0; c < 3; ++c) vector->Commands->Add()->SetGroup(unit->GetApplicationObject()->Groups->GetItem(0));
  dialog->RefreshScenesTab(1, 1);
  EXPECT_EQ(grid->GetRowCount(), 4);
  EXPECT_EQ(page->Form()->lblTotalSceneMemoryUsage->text().toStdString(), "Unit storage used: 7% in 1 scene");
  Cancel(form);
}

TEST_F(WirelessInputUnitPages, TheOutputsPageKeepsLevelsInOrderAndOKWritesTheLevelSaving) {
  TddKelvoWirelessInputUnit* dialog = OpenInputUnit("127.0.23.162", 20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
  TcdWirelessOutputs* page = dialog->OutputsPage();
  ASSERT_NE(page, nullptr);
  ShowPage(form, form->tsOutputs);
  ASSERT_EQ(page->ChannelCount(), 1);
  TfrmWirelessChannel* channel = page->Channel(0)->Form();
  TWirelessChannel* model = dialog->GetKelvoWirelessInputUnit()->Channels->GetItem(0);
  EXPECT_TRUE(channel->cmbMinLevel->isVisible());
  EXPECT_FALSE(channel->cmbTurnOnThreshold->isVisible());
  // The minimum is set to 200 first, so a maximum of 100 would put the two out of order. The
  // minimum is pulled down and both end at 100.
  TypeAndLeave(channel->cmbMinLevel, "200");
  TypeAndLeave(channel->cmbMaxLevel, "100");
  EXPECT_EQ(model->GetMinimumLevel(), 100);
  EXPECT_EQ(model->GetMaximumLevel(), 100);

  TfrmWirelessOutputs* outputs = page->Form();
  // Clicked only if it is checked, so that restore is off whatever the unit reported. The click on
  // level saving below must then turn it on by itself.
  if (outputs->chkRestoreOnPowerUp->isChecked()) Click(outputs->chkRestoreOnPowerUp);
  EXPECT_FALSE(outputs->chkSaveLevel->isChecked());
  EXPECT_EQ(outputs->lblLevelSaveInfo->text().toStdString(),
            "No level changes are stored, on power up all output channels set to level 0");
  Click(outputs->chkSaveLevel);
  EXPECT_TRUE(outputs->chkRestoreOnPowerUp->isChecked());
  sim->ClearReceivedLines();
  PressOK(form);
  EXPECT_FALSE(StillOpen(20, dialog));
  EXPECT_EQ(Set("OutputLevelSave"), "1");
  EXPECT_EQ(Set("OutputLevelRestore"), "1");
  // Only the start of the value is compared, as the parameter may carry further values after the
  // first channel's.
  EXPECT_EQ(Set("OutputMinimumLevel").rfind("100", 0), 0u) << Set("OutputMinimumLevel");
}
