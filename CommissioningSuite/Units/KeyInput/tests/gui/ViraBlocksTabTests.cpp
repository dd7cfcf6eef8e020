// The eight-block "Blocks" page on Vira and Vira-pro units read from the
// simulator: the columns of keys a unit lacks, the rows and column a scene
// key closes, a typed timer shown back by the fix-up, the indicators'
// radio cells, an expiry function another setting forces, and the blocks a
// dual-application unit puts on its secondary application.
#include <gtest/gtest.h>

#include <QPalette>

#include "KeyInputGridTestSupport.h"
#include "KeyInputTabTestSupport.h"
#include "QVA_TInputIndicator.h"
#include "QVA_TInputKey.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TKeyMicroFunction.h"
#include "QVA_TcdKeyInputBlocks8.h"
#include "QVA_TfrmKeyInputBlocks8.h"
#include "ViraTabTestSupport.h"

namespace {

// Three units cover the cases below: unit 20 carries applications 56 and 57, unit 21 is a
// three-key type on 56 alone, and unit 22 shares unit 20's type and firmware but has no second
// application. Each unit line follows straight after the previous unit's parameter text, so that
// text has to end with a newline.
const std::string BlocksFixture = std::string(ViraInstallation()) + R"(unit 20 type=PADM8 fw=1.5.03 serial=100.20 name=HALL
param Application=56 57
)" + ViraParameters() + R"(unit 21 type=PADA3 fw=1.5.03 serial=100.21 name=STAIRS
param Application=56
)" + ViraParameters() + R"(unit 22 type=PADM8 fw=1.5.03 serial=100.22 name=STUDY
param Application=56
)" + ViraParameters();

template <class TForm, class TController>
class TViraBlocksTest : public TKeyInputPageTest<TForm, TController> {
protected:
  // Form and Controller are members of a base class that depends on the template arguments, so
  // they are found here only through this->.
  TAdvStringGrid* Grid() const { return this->Form->grdBlocks; }
  QVariant Role(int Col, int Row, int R) const { return GridCell(Grid(), Col, Row).data(R); }
  bool Editable(int Col, int Row) const { return Role(Col, Row, GridRole::CanEdit).toBool(); }
  TController* C() const { return this->Controller.get(); }
};

using ViraBlocksTab = TViraBlocksTest<TfrmKeyInputBlocks8, TcdKeyInputBlocks8>;
using ViraProBlocksTab = TViraBlocksTest<TfrmViraProInputBlocks8, TcdViraProInputBlocks8>;

}  // namespace

// Only the model is changed in this test; the grid is then read back, so it also proves that a
// function change on a key reaches the page by itself.
TEST_F(ViraBlocksTab, ASceneKeyClosesItsColumnAndGreysTheGroupsOfItsBlocks) {
  StartPageSim("127.0.20.128", BlocksFixture);
  auto* unit = LoadedUnit<TKelvoViraProInputUnit>(20);
  ASSERT_NE(unit, nullptr);
  OpenPage(unit);
  TInputKey* key3 = unit->InputKeys->ItemByKeyNumber(3);
  // Key columns follow one another from colFirstKey, so key 3 stands two columns further on.
  const int keyCol = C()->colFirstKey + 2;
  // The cells have to be open at the start, or the closed cells found later would say nothing
  // about the scene key.
  for (int row = 1; row <= 8; ++row) ASSERT_TRUE(Editable(C()->colGroup, row)) << row;
  ASSERT_TRUE(Editable(keyCol, 1));

  key3->SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfScene));
  EXPECT_FALSE(C()->IsKeyColumnEnabled(3));
  const QColor grey = Grid()->palette().color(QPalette::PlaceholderText);
  int closedRows = 0;
  for (int row = 1; row <= 8; ++row) {
    SCOPED_TRACE(row);
    // The scene key's own column closes in each row, whether or not the block of that row belongs
    // to the scene key.
    EXPECT_FALSE(Editable(keyCol, row));
    // Grid rows count from 1 because row 0 is the header, while block items count from 0: row 1 is
    // item 0.
    const bool sceneBlock = key3->HasBlock(unit->Blocks->GetItem(row - 1));
    closedRows += sceneBlock;
    EXPECT_EQ(Editable(C()->colGroup, row), !sceneBlock);
    EXPECT_EQ(Role(C()->colGroup, row, Qt::ForegroundRole).value<QColor>() == grey, sceneBlock);
    // The other keys' and indicators' cells of a closed row are closed too.
    EXPECT_EQ(Editable(C()->colFirstKey, row), !sceneBlock);
    EXPECT_EQ(Editable(C()->colFirstIndicator, row), !sceneBlock);
  }
  // Without a single scene block the comparisons above would all expect open rows, and the test
  // would pass without having seen a closed one.
  EXPECT_GT(closedRows, 0);

  // Going back to an ordinary function has to reopen both the key's column and the group cells, so
  // the closing is not one-way.
  key3->SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfOnOff));
  EXPECT_TRUE(C()->IsKeyColumnEnabled(3));
  for (int row = 1; row <= 8; ++row) EXPECT_TRUE(Editable(C()->colGroup, row)) << row;
}

TEST_F(ViraBlocksTab, ATypedTimerIsStoredAtOnceAndShownAgainByTheNextFixup) {
  StartPageSim("127.0.20.129", BlocksFixture);
  auto* unit = LoadedUnit<TKelvoViraProInputUnit>(20);
  ASSERT_NE(unit, nullptr);
  OpenPage(unit);
  struct TRow {
    const char* Typed;
    int Stored;
    const char* Shown;
  };
  // "5m" is 5 * 60 = 300 seconds. Text that is no time counts as 0. "20h" would be 72000 seconds
  // and is held at 65535, which reads back as 18 * 3600 + 12 * 60 + 15.
  for (const TRow& row : {TRow{"5m", 300, "0h5m0s"}, TRow{"soon", 0, "0h0m0s"}, TRow{"20h", 65535, "18h12m15s"}}) {
    SCOPED_TRACE(row.Typed);
    TypeInGrid(Grid(), C()->colTimer, 4, row.Typed);
    EXPECT_EQ(unit->Blocks->GetItem(3)->GetTimer(), row.Stored);
    // The value is already in the block, but the cell keeps the typed text until the fix-up
    // rewrites it in its normal form.
    EXPECT_EQ(Grid()->Cells(C()->colTimer, 4), row.Typed);
    EXPECT_TRUE(C()->GetFixupRequested());
    // The handler is called directly, so the test neither waits for a timer nor depends on its
    // interval.
    C()->HandleFixupTimer();
    EXPECT_EQ(Grid()->Cells(C()->colTimer, 4), row.Shown);
    EXPECT_FALSE(C()->GetFixupRequested());
  }
}

TEST_F(ViraBlocksTab, AnIndicatorShowsTheBlockWhoseRadioIsOn) {
  StartPageSim("127.0.20.130", BlocksFixture);
  auto* unit = LoadedUnit<TKelvoViraProInputUnit>(20);
  ASSERT_NE(unit, nullptr);
  OpenPage(unit);
  TInputIndicator* indicator = unit->InputKeys->ItemByKeyNumber(2)->GetInputIndicator();
  const int col = C()->colFirstIndicator + 1;
  // Collects each row whose radio is on instead of stopping at the first, so two radios on at
  // once, or none, fail the comparisons below.
  auto checkedRows = [&] {
    std::vector<int> rows;
    for (int row = 1; row <= 8; ++row) {
      EXPECT_TRUE(Role(col, row, GridRole::Radio).toBool()) << row;
      if (Role(col, row, Qt::CheckStateRole).toInt() == Qt::Checked) rows.push_back(row);
    }
    return rows;
  };
  EXPECT_EQ(checkedRows(), std::vector<int>{indicator->GetBlockNumber()});

  // Switching row 5 on has to switch the former row off as well, which the one-element list then
  // shows.
  ASSERT_TRUE(Grid()->Model()->setData(GridCell(Grid(), col, 5), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(indicator->GetBlockNumber(), 5);
  EXPECT_EQ(checkedRows(), std::vector<int>{5});
  // A radio that is on is not turned off by a click.
  EXPECT_FALSE(Grid()->Model()->setData(GridCell(Grid(), col, 5), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(indicator->GetBlockNumber(), 5);
}

TEST_F(ViraBlocksTab, AnExpiryFunctionAnotherSettingForcesIsShownButNotOffered) {
  StartPageSim("127.0.20.131", BlocksFixture);
  auto* unit = LoadedUnit<TKelvoViraProInputUnit>(20);
  ASSERT_NE(unit, nullptr);
  TKeyMicroFunction* off = KeyMicroFunctionFactory().GetKeyMicroFunction("Off Key");
  ASSERT_NE(off, nullptr);
  // The override goes on item 1, which is row 2, before the page opens. Row 1 stays without one
  // and serves as the comparison.
  unit->Blocks->GetItem(1)->SetTimerExpiryCommandOverride(off);
  OpenPage(unit);
  EXPECT_EQ(Grid()->Cells(C()->colExpiry, 2), "Off Key");
  EXPECT_EQ(Role(C()->colExpiry, 2, GridRole::EditorType).toInt(), int(edNone));
  EXPECT_EQ(Role(C()->colExpiry, 1, GridRole::EditorType).toInt(), int(edComboList));
  ChooseInGrid(Grid(), C()->colExpiry, 1, "Recall 2");
  EXPECT_EQ(unit->Blocks->GetItem(0)->GetTimerExpiryCommand()->GetDescription(), "Recall 2");
}

TEST_F(ViraProBlocksTab, TheColumnsOfKeysAUnitLacksAreBlankGreyAndClosed) {
  StartPageSim("127.0.20.132", BlocksFixture);
  auto* unit = LoadedUnit<TKelvoViraProInputUnit>(21);
  ASSERT_NE(unit, nullptr);
  // The loop below takes keys 1 to 3 as present, so the unit's key count is settled first.
  ASSERT_EQ(unit->InputKeys->GetCount(), 3);
  OpenPage(unit);
  EXPECT_EQ(C()->colApplication, 1);
  EXPECT_EQ(Grid()->Cells(0, 1), "1");
  EXPECT_EQ(Grid()->Cells(C()->colApplication, 0), "Application");
  for (int key = 1; key <= 8; ++key) {
    SCOPED_TRACE(key);
    const bool present = key <= 3;
    // A key owns two columns, one for itself and one for its indicator: key 4 gives colFirstKey +
    // 3 and colFirstIndicator + 3.
    for (int col : {C()->colFirstKey + key - 1, C()->colFirstIndicator + key - 1}) {
      EXPECT_EQ(Grid()->Cells(col, 0), present ? std::to_string(key) : "");
      EXPECT_EQ(Editable(col, 2), present);
      EXPECT_EQ(Role(col, 2, Qt::BackgroundRole).value<QColor>() == GridButtonFaceColour(), !present);
    }
  }
}

// Bit n - 1 of the saved number stands for block n, so blocks 1 and 3 give 1 + 4 = 5.
TEST_F(ViraProBlocksTab, BlocksPutOnTheSecondaryApplicationAreSavedAsABitMask) {
  StartPageSim("127.0.20.133", BlocksFixture);
  auto* unit = LoadedUnit<TKelvoViraProInputUnit>(20);
  ASSERT_NE(unit, nullptr);
  OpenPage(unit);
  const int col = C()->colApplication;
  EXPECT_EQ(Grid()->Cells(col, 1), "Primary");
  EXPECT_EQ(Role(col, 1, GridRole::EditorItems).toStringList(), QStringList({"Primary", "Secondary"}));
  for (int row : {1, 3}) ChooseInGrid(Grid(), col, row, "Secondary");
  EXPECT_TRUE(unit->Blocks->GetItem(0)->GetSecondaryApplication());
  EXPECT_FALSE(unit->Blocks->GetItem(1)->GetSecondaryApplication());
  EXPECT_TRUE(unit->Blocks->GetItem(2)->GetSecondaryApplication());
  EXPECT_EQ(Grid()->Cells(col, 3), "Secondary");
  // The block's groups are now those of the secondary application. Neither
  // application holds the groups the blocks name: each chooser offers the
  // installation's groups and its own block's group, shown missing.
  EXPECT_EQ(unit->Blocks->GetItem(0)->GetApplicationForBlock(), unit->GetApplication2Object());
  // Both choosers are compared as whole lists, so an extra entry, a lost one or another order
  // fails too.
  EXPECT_EQ(Role(C()->colGroup, 1, GridRole::EditorItems).toStringList(), QStringList({"Group 10 (missing)"}));
  EXPECT_EQ(Role(C()->colGroup, 2, GridRole::EditorItems).toStringList(),
            QStringList({"<Unused>", "Group 11 (missing)"}));

  unit->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(Set("SecondApplicationBlocks"), "5");
}

// Unit 22 differs from unit 20 in its application line, which names 56 alone; the chooser's list
// has to shrink with it.
TEST_F(ViraProBlocksTab, WithoutASecondaryApplicationOnlyPrimaryIsOffered) {
  StartPageSim("127.0.20.134", BlocksFixture);
  auto* unit = LoadedUnit<TKelvoViraProInputUnit>(22);
  ASSERT_NE(unit, nullptr);
  OpenPage(unit);
  EXPECT_EQ(Role(C()->colApplication, 4, GridRole::EditorItems).toStringList(), QStringList({"Primary"}));
}
