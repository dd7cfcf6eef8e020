// The "Blocks" page on four-key units built in the model: the grid's shape
// for the unit's keys and indicators, the edits a user makes in its cells
// and what they store in the blocks, keys and indicators, the hints and the
// red name of a group that an earlier block already controls.
#include <string>

#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>

#include "KeyInputGridTestSupport.h"
#include "KeyInputGuiTestSupport.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_TInputIndicator.h"
#include "QVA_TcdKeyInputBlocks4.h"
#include "QVA_TfrmBlockTimePeriod.h"
#include "QVA_TfrmKeyInputBlocks4.h"
#include "TTimeEdit.h"

namespace {

// Shared set-up for the page on different unit types. The base class depends on TUnit, so its
// members have to be reached through this->. The form exists from SetUp on, but the controller is
// made in Open, which lets a test prepare blocks, keys and indicators before the grid is filled.
template <class TUnit>
class TBlocksTab : public TKeyGuiTest<TUnit> {
protected:
  void SetUp() override {
    TKeyGuiTest<TUnit>::SetUp();
    this->Unit->SetApplicationObject(this->App(56));
    Form = new TfrmKeyInputBlocks4();
    Form->resize(800, 300);
    Form->show();
  }
  void TearDown() override {
    // The controller works on the form, so it goes first, then the form, and the base class's own
    // clean-up comes last.
    Controller.reset();
    delete Form;
    TKeyGuiTest<TUnit>::TearDown();
  }
  void Open() {
    Controller = std::make_unique<TcdKeyInputBlocks4>();
    Controller->Initialise(Form, this->Unit);
  }
  TAdvStringGrid* Grid() const { return Form->grdBlocks; }
  // Row 0 is the caption row, so row n stands for block n. Columns 1 to 5 are group, first and
  // second recall level, timer and expiry function; 6 to 9 are the keys and 10 to 13 their
  // indicators.
  QModelIndex Cell(int Col, int Row) const { return GridCell(Grid(), Col, Row); }
  QVariant Role(int Col, int Row, int R) const { return Cell(Col, Row).data(R); }
  void Choose(int Col, int Row, const QString& Item) { ChooseInGrid(Grid(), Col, Row, Item); }
  void Type(int Col, int Row, const QString& Text) { TypeInGrid(Grid(), Col, Row, Text); }
  // Runs the timer's handler directly, so tests need not wait for the real timer.
  void Tick() { Controller->HandleFixupTimer(); }

  TfrmKeyInputBlocks4* Form = nullptr;
  std::unique_ptr<TcdKeyInputBlocks4> Controller;
};

using FourKeyBlocks = TBlocksTab<TPad4>;
using OneKeyBlocks = TBlocksTab<TPad1>;
using InfraredBlocks = TBlocksTab<TPADIR1>;

}  // namespace

TEST_F(FourKeyBlocks, TypedTimesAreStoredAsTheBusReadsThemAndShownAgainAtTheNextFixup) {
  Open();
  struct TRow {
    const char* Typed;
    int Stored;
    const char* Shown;
  };
  // "20h" is 72000 seconds and is held at the bus limit of 65535; text without a time becomes 0; a
  // bare "90" counts as seconds.
  for (const TRow& row : {TRow{"1h2m3s", 3723, "1h2m3s"}, TRow{"20h", 65535, "18h12m15s"}, TRow{"soon", 0, "0h0m0s"},
                          TRow{"90", 90, "0h1m30s"}}) {
    SCOPED_TRACE(row.Typed);
    Type(4, 2, row.Typed);
    EXPECT_EQ(Block(2)->GetTimer(), row.Stored);
    // Storing the text leaves it in the cell until the row is filled again.
    EXPECT_EQ(Grid()->Cells(4, 2), row.Typed);
    // The request merely marks the page as due. The tick refills the row from the block and clears
    // the mark, which is when "90" turns into "0h1m30s".
    Controller->RequestFixup();
    Tick();
    EXPECT_EQ(Grid()->Cells(4, 2), row.Shown);
    EXPECT_FALSE(Controller->GetFixupRequested());
  }
  EXPECT_EQ(Role(4, 2, GridRole::EditorType).toInt(), int(edEditBtn));
}

TEST_F(FourKeyBlocks, TheEllipsisOpensTheTimePeriodOnTheBlocksTimer) {
  Block(1)->SetTimer(65535);
  Open();
  std::string shown;
  WhenBlockDialog<TfrmBlockTimePeriod>([&](TfrmBlockTimePeriod* form) {
    shown = (form->teExpiryTime->Hours()->currentText() + ":" + form->teExpiryTime->Minutes()->currentText() + ":" +
             form->teExpiryTime->Seconds()->currentText())
                .toStdString();
    form->teExpiryTime->Hours()->setEditText("0");
    form->teExpiryTime->Minutes()->setEditText("10");
    form->teExpiryTime->Seconds()->setEditText("0");
    form->btnOK->click();
  });
  // The ellipsis button is part of the cell's editor, so the cell has to be in editing before the
  // button can be found.
  Grid()->setCurrentIndex(Cell(4, 1));
  Grid()->edit(Cell(4, 1));
  auto* button = Grid()->viewport()->findChild<QToolButton*>("btnEllipsis");
  ASSERT_NE(button, nullptr);
  // The click returns after the registered steps have closed the dialog, so the stored time can be
  // checked straight away: 10 minutes are 600 seconds.
  button->click();
  EXPECT_EQ(shown, "18:12:15");
  EXPECT_EQ(Block(1)->GetTimer(), 600);
  EXPECT_EQ(Grid()->Cells(4, 1), "0h10m0s");
}

TEST_F(FourKeyBlocks, RecallLevelsShowAsPercentWithAHintInThreeBases) {
  Block(1)->SetLightStoredLevel1(128);
  Block(1)->SetLightStoredLevel2(255);
  Open();
  EXPECT_EQ(Role(2, 1, Qt::DisplayRole).toString(), "50%");
  // The hint gives the level in decimal, in hex and as a percentage, the last without its sign.
  EXPECT_EQ(Role(2, 1, Qt::ToolTipRole).toString(), "128 dec, 80 hex, 50");
  EXPECT_EQ(Role(3, 1, Qt::ToolTipRole).toString(), "255 dec, FF hex, 100");
  const QStringList offered = Role(2, 1, GridRole::EditorItems).toStringList();
  // The list runs from 0 to 100 inclusive, hence 101 entries. Its items have no percent sign
  // although the cell shows one.
  ASSERT_EQ(offered.size(), 101);
  EXPECT_EQ(offered.front(), "0");
  EXPECT_EQ(offered.back(), "100");
  EXPECT_EQ(Role(2, 1, GridRole::EditorSelected).toString(), "50");

  // The user picks a percentage but the block stores a level, so 20 is converted to 51 on the way
  // in and back to "20%" for display.
  Choose(3, 1, "20");
  EXPECT_EQ(Block(1)->GetLightStoredLevel2(), PercentToLevel(20));
  EXPECT_EQ(Role(3, 1, Qt::DisplayRole).toString(), "20%");
}

TEST_F(FourKeyBlocks, TheSecondBlockOnAGroupIsNamedInRedButNotOnGroup255) {
  TKelvoGroup* kitchen = Group(56, 1);
  kitchen->TagName->SetAsString("Kitchen");
  Group(56, 2)->TagName->SetAsString("Hall");
  TKelvoGroup* unused = Group(56, 255);
  Block(1)->SetGroup(kitchen);
  Block(2)->SetGroup(kitchen);
  Block(3)->SetGroup(unused);
  Block(4)->SetGroup(unused);
  Open();
  const QColor red(Qt::red);
  // The first block on a group keeps its normal colour; the mark goes to the later one. Blocks 3
  // and 4 also share a group, but address 255 is exempt.
  EXPECT_NE(Role(1, 1, Qt::ForegroundRole).value<QColor>(), red);
  EXPECT_EQ(Role(1, 2, Qt::ForegroundRole).value<QColor>(), red);
  EXPECT_NE(Role(1, 3, Qt::ForegroundRole).value<QColor>(), red);
  EXPECT_NE(Role(1, 4, Qt::ForegroundRole).value<QColor>(), red);

  // Moving the second block to another group takes the mark away.
  EXPECT_TRUE(Role(1, 2, GridRole::EditorItems).toStringList().contains("Hall"));
  // The choice has to change the block's group and also refresh the colour, or the old mark would
  // stay on a block that no longer shares its group.
  Choose(1, 2, "Hall");
  EXPECT_EQ(Block(2)->GetGroup()->TagName->GetAsString(), "Hall");
  EXPECT_EQ(Grid()->Cells(1, 2), "Hall");
  EXPECT_NE(Role(1, 2, Qt::ForegroundRole).value<QColor>(), red);
}

TEST_F(FourKeyBlocks, ChoosingAnIndicatorFunctionMovesTheIndicatorToThatBlock) {
  Key(1)->GetInputIndicator()->SetBlockNumber(1);
  Key(1)->GetInputIndicator()->SetIndicatorFunction(isAlwaysOn);
  Open();
  EXPECT_EQ(Grid()->Cells(10, 1), "Always On");

  // Entering the column empties it; the indicator is unchanged until a choice.
  Grid()->setCurrentIndex(Cell(10, 3));
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(Grid()->Cells(10, row), "") << row;
  EXPECT_EQ(Key(1)->GetInputIndicator()->GetBlockNumber(), 1);

  // Choosing in row 2 sets two things at once: the indicator's block becomes 2 and its function
  // Status.
  Choose(10, 2, "Status");
  EXPECT_EQ(Key(1)->GetInputIndicator()->GetBlockNumber(), 2);
  EXPECT_EQ(Key(1)->GetInputIndicator()->GetIndicatorFunction(), isIndicateStatus);
  const std::vector<std::string> column = {Grid()->Cells(10, 1), Grid()->Cells(10, 2), Grid()->Cells(10, 3),
                                           Grid()->Cells(10, 4)};
  // An indicator belongs to one block at a time, so its column may show text in one row at most.
  EXPECT_EQ(column, (std::vector<std::string>{"", "Status", "", ""}));
}

TEST_F(FourKeyBlocks, TickingKeysUsingABlockAddsItAndAllowsSeveralBlocks) {
  // Starts with several blocks forbidden, so the check below proves that the tick itself switches
  // the permission on.
  Key(2)->SetAllowMultipleKeyBlocks(false);
  Open();
  EXPECT_EQ(Role(7, 3, GridRole::EditorType).toInt(), int(edCheckBox));
  // Sets the check state through the model, the way an item view does for a click. Column 7 is the
  // second key and row 3 the third block.
  ASSERT_TRUE(Grid()->Model()->setData(Cell(7, 3), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(Key(2)->HasBlock(Block(3)));
  EXPECT_TRUE(Key(2)->GetAllowMultipleKeyBlocks());
  EXPECT_EQ(Role(7, 3, Qt::CheckStateRole).toInt(), int(Qt::Checked));

  ASSERT_TRUE(Grid()->Model()->setData(Cell(7, 3), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(Key(2)->HasBlock(Block(3)));

  // The sensor's night settings keep the second key's column from use.
  Controller->SetPad2ColumnEnabled(false);
  // The same row is checked in column 6 to show that the lock covers the second key's column and
  // not the whole row.
  EXPECT_FALSE(Role(7, 3, GridRole::CanEdit).toBool());
  EXPECT_TRUE(Role(6, 3, GridRole::CanEdit).toBool());
}

TEST_F(FourKeyBlocks, AnExpiryFunctionIsChosenFromTheTimerExpiryList) {
  Open();
  EXPECT_EQ(Role(5, 4, GridRole::EditorItems).toStringList(),
            QStringList({"Idle", "Off Key", "Down Key", "Ramp Off", "Recall 1", "Recall 2", "Ramp Recall 1"}));
  Choose(5, 4, "Ramp Recall 1");
  ASSERT_NE(Block(4)->GetTimerExpiryCommand(), nullptr);
  EXPECT_EQ(Block(4)->GetTimerExpiryCommand()->GetDescription(), "Ramp Recall 1");
  try {
    // Index -1 with a text outside the list stands for an entry that matches no item. It must
    // raise an exception and not store some other function.
    Controller->HandleGridComboChange(5, 4, -1, "Explode");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Invalid KeyMicroFunction string value");
  }
}

TEST_F(OneKeyBlocks, TheColumnsOfMissingKeysAreGreyBlankAndClosed) {
  Open();
  for (int key = 2; key <= 4; ++key)
    for (int col : {key + 5, key + 9}) {
      SCOPED_TRACE(col);
      EXPECT_EQ(Grid()->Cells(col, 0), "");
      for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(Role(col, row, Qt::BackgroundRole).value<QColor>(), GridButtonFaceColour());
        EXPECT_FALSE(Role(col, row, GridRole::CanEdit).toBool());
      }
    }
  EXPECT_EQ(Grid()->Cells(6, 0), "1");
  EXPECT_TRUE(Role(6, 1, GridRole::CanEdit).toBool());
  EXPECT_TRUE(Role(10, 1, GridRole::CanEdit).toBool());
  // An invalid value means the cell sets no background of its own, in contrast to the grey of the
  // missing keys.
  EXPECT_FALSE(Role(6, 1, Qt::BackgroundRole).isValid());
}

TEST_F(InfraredBlocks, AUnitWithoutIndicatorsShowsNoLEDAssignment) {
  Open();
  // The indicator columns are kept at width 0 and not removed, so the column numbers stay the same
  // for all units.
  for (int col = 10; col <= 13; ++col) EXPECT_EQ(Grid()->ColWidths(col), 0) << col;
  EXPECT_EQ(Form->Header->sectionSize(4), 0);
  // The header bar spans the shown cells, no more.
  EXPECT_EQ(Grid()->width(), Grid()->GridWidth() + 2 * Grid()->frameWidth());
  EXPECT_EQ(Form->Header->width(), Grid()->GridWidth());
  Form->SetKeyLabel("Virt. Key");
  // The caption is built from the label, with the plural "s" and the rest of the text added to it.
  EXPECT_EQ(Form->HeaderSectionText(3), "Virt. Keys using Block");
  // A longer caption widens its section and the columns under it alike.
  const int keys = Grid()->ColWidths(6) + Grid()->ColWidths(7) + Grid()->ColWidths(8) + Grid()->ColWidths(9);
  EXPECT_GE(Form->Header->sectionSize(3), 128);
  EXPECT_GE(Form->Header->sectionSize(3), Form->Header->fontMetrics().horizontalAdvance("Virt. Keys using Block"));
  EXPECT_EQ(Form->Header->sectionSize(3), keys);
  EXPECT_EQ(Form->Header->width(), Grid()->GridWidth());
}
