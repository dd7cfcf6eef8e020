// What the wireless pages need of the shared string grid: cells merged
// under one heading, rows folded away under a node, drop-down items that
// give back the model object they stand for, and cells that take no edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <memory>

#include "KeyInputGridTestSupport.h"
#include "QVA_Class.h"
#include "QVA_GUI_AdvGrid.h"
#include "WirelessPageTestSupport.h"

namespace {

class WirelessGrid : public testing::Test {
protected:
  void SetUp() override {
    WirelessGuiApp();
    Grid = std::make_unique<TAdvStringGrid>();
    Grid->SetColCount(6);
    Grid->SetRowCount(8);
    Grid->resize(400, 300);
    Grid->show();
  }
  QModelIndex Cell(int Col, int Row) { return GridCell(Grid.get(), Col, Row); }
  // Made once the application is there.
  std::unique_ptr<TAdvStringGrid> Grid;
};

class TThing : public TObject {};

}  // namespace

TEST_F(WirelessGrid, AMergedHeaderSpansItsColumnsAndSurvivesAResize) {
  Grid->SetCells(1, 0, "Recall Levels");
  Grid->MergeCells(1, 0, 2, 1);
  EXPECT_EQ(Grid->columnSpan(0, 1), 2);
  EXPECT_EQ(Cell(1, 0).data(GridRole::ColumnSpan).toInt(), 2);
  EXPECT_EQ(Cell(3, 0).data(GridRole::ColumnSpan).toInt(), 1);
  // Growing the grid keeps the merge; splitting it ends it.
  Grid->SetColCount(9);
  EXPECT_EQ(Grid->columnSpan(0, 1), 2);
  Grid->SplitCells(1, 0);
  EXPECT_EQ(Grid->columnSpan(0, 1), 1);
  EXPECT_EQ(Grid->CellColSpan(1, 0), 1);
}

TEST_F(WirelessGrid, AContractedNodeHidesItsRowsAndAClickOnItsHeadingShowsThemAgain) {
  std::vector<std::pair<int, bool>> heard;
  Grid->OnContractNode = [&](int Row) { heard.emplace_back(Row, true); };
  Grid->OnExpandNode = [&](int Row) { heard.emplace_back(Row, false); };
  Grid->AddNode(2, 3);  // rows 3 and 4 under row 2
  Grid->ContractNode(2);
  for (int row = 1; row < 8; ++row) EXPECT_EQ(Grid->isRowHidden(row), row == 3 || row == 4) << row;
  EXPECT_TRUE(Cell(0, 2).data(GridRole::NodeContracted).toBool());
  EXPECT_FALSE(Cell(0, 5).data(GridRole::NodeContracted).isValid());
  // A reset of the grid keeps the rows folded.
  Grid->SetRowCount(9);
  EXPECT_TRUE(Grid->isRowHidden(3));

  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->visualRect(Cell(0, 2)).center());
  EXPECT_FALSE(Grid->isRowHidden(3));
  EXPECT_FALSE(Grid->isRowHidden(4));
  EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}}));
}

TEST_F(WirelessGrid, ADropDownItemGivesBackItsObjectWhenChosen) {
  TThing first, second;
  TObject* chosen = nullptr;
  Grid->OnGetEditorType = [&](int, int, TGridEditorType& Editor) {
    Editor = edComboList;
    Grid->AddComboString("plain");
    Grid->AddComboStringObject("First", &first);
    Grid->AddComboStringObject("Second", &second);
    Grid->ComboDropWidth = 130;
  };
  Grid->OnComboChange = [&](int, int, int Item, const std::string&) { chosen = Grid->ComboObject(Item); };
  const QList<quintptr> objects = Cell(2, 2).data(GridRole::EditorObjects).value<QList<quintptr>>();
  EXPECT_EQ(objects, (QList<quintptr>{0, quintptr(&first), quintptr(&second)}));

  ChooseInGrid(Grid.get(), 2, 2, "Second");
  EXPECT_EQ(chosen, &second);
  auto* combo = Grid->viewport()->findChild<QComboBox*>("cmbCell");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->view()->minimumWidth(), 130);
  ChooseInGrid(Grid.get(), 2, 3, "plain");
  EXPECT_EQ(chosen, nullptr);
}

TEST_F(WirelessGrid, AReadOnlyCellTakesNoEditWhateverTheOwnerAllows) {
  Grid->OnCanEditCell = [](int, int, bool& CanEdit) { CanEdit = true; };
  Grid->SetCellReadOnly(2, 2, true);
  EXPECT_FALSE(Cell(2, 2).data(GridRole::CanEdit).toBool());
  EXPECT_FALSE(Grid->Model()->setData(Cell(2, 2), "typed", Qt::EditRole));
  EXPECT_EQ(Grid->Cells(2, 2), "");
  Grid->SetCellReadOnly(2, 2, false);
  EXPECT_TRUE(Cell(2, 2).data(GridRole::CanEdit).toBool());
}
