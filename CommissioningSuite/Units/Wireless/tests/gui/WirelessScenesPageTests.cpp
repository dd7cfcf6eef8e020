// The "Scenes" page on a wireless input unit read from the simulator: the
// summary grid sized by the scene vectors, each command's group and level,
// the storage line, and the Scene Manager's answer deciding whether the
// scenes are marked for saving.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TOrvinScene.h"
#include "QVA_TcdOrvinSceneGroups.h"
#include "QVA_TfrmOrvinSceneGroups.h"
#include "QVA_TfrmSceneManager.h"
#include "WirelessPageTestSupport.h"

namespace {

// Tests build a unit's scene vectors in memory and check what the page makes of them. OpenUnit has
// to come first, since SetVectors and OpenPage both work on the Unit it stores. Vectors can be set
// before the page opens, or afterwards followed by RefreshScenesGrid, which the sizing test calls
// before it reads the grid. The Scene Manager is replaced by a function put into
// SceneManagerRunner, so its answer is chosen by the test.
const std::string TwoKeyUnit = WirelessUnitLines("AQM2D1", 2, 1, "56 57");

class WirelessScenesPage : public WirelessPageTest {
protected:
  void TearDown() override {
    // The runner set by a test captures that test's locals by reference, so it must not outlive
    // the test. The page goes next, before the base class takes down what the page was initialised
    // with.
    SceneManagerRunner() = nullptr;
    Page.reset();
    WirelessPageTest::TearDown();
  }
  void OpenUnit(const std::string& Address) {
    Unit = OpenInHost(Address, TwoKeyUnit, 660, 380);
    ASSERT_NE(Unit, nullptr);
  }
  void OpenPage() {
    Page = std::make_unique<TcdOrvinSceneGroups>();
    Page->Initialise(Host, Unit);
  }
  // Replaces the unit's vectors: one per entry, with that many commands
  // on the Hall group at 50 %.
  void SetVectors(const std::vector<int>& Commands) {
    TOrvinSceneVectorCollection* vectors = Unit->GetSceneDirector()->Vectors;
    // Emptying the collection first makes the result depend on the argument alone, so one test can
    // call this repeatedly.
    vectors->ResizeTo(0);
    for (int count : Commands) {
      TOrvinSceneVector* vector = vectors->Add();
      for (int c = 0; c < count; ++c) {
        TOrvinSceneCommand* command = vector->Commands->Add();
        command->SetGroup(Group(56, 10));
        command->SetLevel(PercentToLevel(50));
      }
    }
  }
  TAdvStringGrid* Grid() const { return Page->Form()->grdSceneSummary; }
  std::string Storage() const { return Page->Form()->lblTotalSceneMemoryUsage->text().toStdString(); }

  TKelvoWirelessInputUnit* Unit = nullptr;
  std::unique_ptr<TcdOrvinSceneGroups> Page;
};

}  // namespace

TEST_F(WirelessScenesPage, TheGridIsSizedByTheVectorsAndTheStorageCountsEveryVector) {
  OpenUnit("127.0.23.140");
  OpenPage();
  struct TCase {
    std::vector<int> Commands;
    int Cols, Rows;
    const char* Storage;
  };
  // Columns are the vectors plus a heading column, rows the longest vector plus a heading row, and
  // neither falls below 2. The last case has 8 vectors, the longest with 12 commands, giving 9 by
  // 13. Its empty vector takes a column but is not counted as a scene, hence 7.
  for (const TCase& c : {TCase{{}, 2, 2, "Unit storage used: 0% in 0 scenes"},
                         TCase{{3, 0}, 3, 4, "Unit storage used: 8% in 1 scene"},
                         TCase{{1, 2, 12, 4, 0, 5, 6, 7}, 9, 13, "Unit storage used: 82% in 7 scenes"}}) {
    SCOPED_TRACE(c.Cols);
    SetVectors(c.Commands);
    Page->RefreshScenesGrid();
    EXPECT_EQ(Grid()->GetColCount(), c.Cols);
    EXPECT_EQ(Grid()->GetRowCount(), c.Rows);
    EXPECT_EQ(Grid()->Cells(1, 0), "Scene 1");
    EXPECT_EQ(Grid()->Cells(0, 1), "Command 1");
    EXPECT_EQ(Grid()->Cells(c.Cols - 1, 0), "Scene " + std::to_string(c.Cols - 1));
    EXPECT_EQ(Grid()->Cells(0, c.Rows - 1), "Command " + std::to_string(c.Rows - 1));
    EXPECT_EQ(Storage(), c.Storage);
  }
}

TEST_F(WirelessScenesPage, ACommandCellShowsItsGroupAndLevelAndAnEmptyPlaceNothing) {
  OpenUnit("127.0.23.141");
  SetVectors({2, 0});
  // A different level on the second command shows that the row picks the command.
  Unit->GetSceneDirector()->Vectors->GetItem(0)->Commands->GetItem(1)->SetLevel(PercentToLevel(100));
  OpenPage();
  EXPECT_EQ(Page->GroupText(1, 1), "Hall");
  EXPECT_EQ(Page->LevelText(1, 1), "(50%)");
  EXPECT_EQ(Page->LevelText(1, 2), "(100%)");
  // Column 2 is the vector without commands; row 0 and column 0 are headings.
  for (auto [col, row] : {std::pair{2, 1}, std::pair{2, 2}, std::pair{0, 0}, std::pair{1, 0}}) {
    EXPECT_EQ(Page->GroupText(col, row), "") << col << "," << row;
    EXPECT_EQ(Page->LevelText(col, row), "") << col << "," << row;
  }
  // The cells keep no text of their own; nothing can be typed into them.
  EXPECT_EQ(Grid()->Cells(1, 1), "");
  EXPECT_FALSE(Grid()->Model()->flags(Grid()->Model()->index(1, 1)) & Qt::ItemIsEditable);
}

TEST_F(WirelessScenesPage, OnlyTheSceneManagerClosedWithOKMarksTheScenesEdited) {
  OpenUnit("127.0.23.142");
  SetVectors({1});
  OpenPage();
  TOrvinSceneCollection* scenes = Unit->GetSceneDirector()->Scenes;
  struct TCase {
    bool StartEdited, OK, Edited;
  };
  // The second case matters: cancelling must leave an earlier edit marked, so the page cannot
  // simply copy the answer into Edited.
  for (const TCase& c : {TCase{false, false, false}, TCase{true, false, true}, TCase{false, true, true}}) {
    SCOPED_TRACE(std::to_string(c.StartEdited) + std::to_string(c.OK));
    scenes->Edited = c.StartEdited;
    // Proves the runner was reached; otherwise the cancelled cases would also pass if the button
    // did nothing.
    bool shown = false;
    SceneManagerRunner() = [&](TfrmSceneManager*) {
      shown = true;
      return c.OK;
    };
    Page->Form()->btnEditScenes->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(scenes->Edited, c.Edited);
  }
}
