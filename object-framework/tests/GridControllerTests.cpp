/*
 * These tests run a grid controller against a grid that only records what it is told, so rows,
 * cells and selections can be checked without a screen. The link to a unit and the expression
 * "Links" give the list controller its items; each item becomes a row below the header and each
 * column a cell bound to one attribute of that item. A changed attribute renders its own cell
 * again, while a changed list rebuilds the cells. The links and the columns are set up before the
 * destination grid is given.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FlashModelTestSupport.h"
#include "QVA_FlashGridController.h"

namespace {

// A grid that keeps its cells in a table and counts what it was asked.
class TTestGrid : public TFlashGridController {
  QVA_CLASS(TTestGrid, TFlashGridController)
public:
  explicit TTestGrid(TComponent* AOwner) : TFlashGridController(AOwner) { InitialiseColumns(); }

  int Rows = 0;
  int Columns = 0;
  int FixedRows = 0;
  // Keeps the whole history, so an empty list means that no row was ever selected.
  std::vector<int> Selections;
  std::map<std::pair<int, int>, std::string> Cells;  // (column, row)
  // Counts only rendered cells; header texts come through SetCellContents and are not in it.
  std::map<std::pair<int, int>, int> Renders;

protected:
  int GetRowCount() override { return Rows; }
  void SetRowCount(int Count) override { Rows = Count; }
  int GetColumnCount() override { return Columns; }
  void SetColumnCount(int Count) override { Columns = Count; }
  void SetCellContents(int Column, int Row, const std::string& Text) override { Cells[{Column, Row}] = Text; }
  void SetFixedColumnCount(int) override {}
  void SetFixedRowCount(int Count) override { FixedRows = Count; }
  void SetGridItemIndex(int Row) override { Selections.push_back(Row); }
  void RenderCell(TFlashCellController* Cell) override {
    Cells[{Cell->GetColumn(), Cell->GetRow()}] = Cell->GetText();
    ++Renders[{Cell->GetColumn(), Cell->GetRow()}];
  }
  void StartPopulate() override {}
  void EndPopulate() override {}
};

class GridControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    unit = NewFlash<TUnit>(&server);
    list = new TFlashObjectLink(&form);
    list->SetFlashObject(unit);
    grid = new TTestGrid(&form);
    grid->GetColumns()->Add("Name", "Name");
    grid->GetColumns()->Add("Level", "Level");
    TFlashElementController* c = grid->GetFlashListController();
    c->SetRootLink(list);
    c->SetExpression("Links");
  }
  // The grid and the link go before the units they show, so neither is left on a freed unit. The
  // form is a member and outlives this method, which is why both are deleted here by hand.
  void TearDown() override {
    form.Destroying();
    delete grid;
    delete list;
    for (TUnit* u : rooms) u->Free();
    unit->Free();
  }
  void AddRoom(const std::string& Name) {
    auto* u = NewFlash<TUnit>(&server);
    u->Name->SetAsString(Name);
    // The unit's Links only refers to the room, so the fixture keeps the pointer to free it later.
    rooms.push_back(u);
    unit->Links->Append(u);
  }
  std::vector<TUnit*> rooms;
  TTextIdWorkSpace server;
  TUnit* unit = nullptr;
  TComponent form;
  TFlashObjectLink* list = nullptr;
  TTestGrid* grid = nullptr;
  // Only its address is used, as a destination that is not null.
  int dummy = 0;
};

TEST_F(GridControllerTest, ThreeItemsAndTwoColumnsGiveFourRowsAndSixBoundCells) {
  for (const char* n : {"Hall", "Stairs", "Porch"}) AddRoom(n);
  // Three items and the header make 4 rows, and 3 items times 2 columns make 6 cells; header texts
  // are not counted as cells.
  grid->SetDestinationGrid(&dummy);
  EXPECT_EQ(grid->Rows, 4);
  EXPECT_EQ(grid->Columns, 2);
  EXPECT_EQ(grid->FixedRows, 1);
  ASSERT_EQ(grid->CellCount(), 6);
  EXPECT_EQ(grid->Cells[std::make_pair(0, 0)], "Name");
  EXPECT_EQ(grid->Cells[std::make_pair(1, 0)], "Level");
  for (int r = 1; r <= 3; ++r) {
    TUnit* item = rooms[static_cast<size_t>(r - 1)];
    EXPECT_EQ(grid->Cells[std::make_pair(0, r)], item->Name->GetAsString());
    // Cells are numbered row by row without the header: for row 2 the item is 1 and its cells are
    // 2 (Name) and 3 (Level).
    EXPECT_EQ(grid->GetCell((r - 1) * 2)->GetElement(), item->Name);
    EXPECT_EQ(grid->GetCell((r - 1) * 2 + 1)->GetElement(), item->Level);
  }
  EXPECT_EQ(grid->Selections.back(), 1);  // item 0 is row 1

  // A copy of the counts, so that the loop below can show that only the cell in column 0, row 2
  // was rendered again.
  auto before = grid->Renders;
  rooms[1]->Name->SetAsString("Landing");
  EXPECT_EQ(grid->Cells[std::make_pair(0, 2)], "Landing");
  for (auto& [cell, count] : grid->Renders) {
    if (cell != std::make_pair(0, 2)) {
      EXPECT_EQ(count, before[cell]) << cell.first << "," << cell.second;
    }
  }

  // Item 2 stands in row 3, because the header takes row 0.
  grid->GetFlashListController()->GetHandle()->SetItemIndex(2);
  EXPECT_EQ(grid->Selections.back(), 3);

  AddRoom("Attic");  // a list change rebuilds every cell
  EXPECT_EQ(grid->Rows, 5);
  EXPECT_EQ(grid->CellCount(), 8);
}

TEST_F(GridControllerTest, AnEmptyListGivesTheHeaderOnlyAndNoSelection) {
  grid->SetDestinationGrid(&dummy);
  EXPECT_EQ(grid->Rows, 1);
  EXPECT_EQ(grid->CellCount(), 0);
  // With no items there is no row to select, and the header row must not be chosen in its place.
  EXPECT_TRUE(grid->Selections.empty());
  // The destination is already set, so the new column must show without setting it again.
  grid->GetColumns()->Add("Ratio", "Ratio");  // at once
  EXPECT_EQ(grid->Columns, 3);
  EXPECT_EQ(grid->Cells[std::make_pair(2, 0)], "Ratio");
}

}  // namespace
