// The "Blocks" page on wireless input units read from the simulator: a
// column per key of every key set and per key's indicator, ticking keys
// and indicators onto blocks, the cells a scene or enable control key
// cannot change, the application and group of a block, the recall levels
// and what a block's timer runs on expiry.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QVA_Exception.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_TcdWirelessKeyInputBlocks8.h"
#include "QVA_TfrmWirelessKeyInputBlocks8.h"
#include "WirelessPageTestSupport.h"

namespace {

// Two keys in four key sets; blocks 1 and 2 on one group.
const std::string TwoKeyUnit = WirelessUnitLines("AQM2D1", 2, 1, "56 57", "param BlockGroup=10 10 255 11\n");

class WirelessBlocksPage : public WirelessPageTest {
protected:
  void TearDown() override {
    Page.reset();
    WirelessPageTest::TearDown();
  }
  void OpenPage(const std::string& Address, const std::string& Units = TwoKeyUnit) {
    Unit = OpenInHost(Address, Units, 900, 500);
    ASSERT_NE(Unit, nullptr);
    Page = std::make_unique<TcdWirelessKeyInputBlocks8>();
    Page->OnBlockChanged = [this](TWirelessInputKey* Key) { Changed.push_back(Key); };
    Page->Initialise(Host, Unit);
  }
  TAdvStringGrid* Grid() const { return Page->Form()->grdBlocks; }
  QModelIndex Cell(int Col, int Row) const { return GridCell(Grid(), Col, Row); }
  QVariant Role(int Col, int Row, int R) const { return Cell(Col, Row).data(R); }
  QStringList Items(int Col, int Row) const { return Role(Col, Row, GridRole::EditorItems).toStringList(); }
  TWirelessInputBlock* Block(int Number) const { return Unit->InputBlocks->GetItem(Number - 1); }
  TWirelessInputKey* Key(int Number) const { return Unit->InputKeys->ItemByKeyNumber(Number); }
  int Row(int BlockNumber) const { return BlockNumber + 1; }
  bool Tick(int Col, int Row, bool On) {
    return Grid()->Model()->setData(Cell(Col, Row), On ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  }

  TKelvoWirelessInputUnit* Unit = nullptr;
  std::unique_ptr<TcdWirelessKeyInputBlocks8> Page;
  std::vector<TWirelessInputKey*> Changed;
};

}  // namespace

TEST_F(WirelessBlocksPage, ATwoKeyUnitWithFourKeySetsHasAColumnForEveryKeyAndIndicator) {
  OpenPage("127.0.23.1");
  EXPECT_EQ(Page->KeyCount(), 8);
  EXPECT_EQ(Page->LedCount(), 8);
  EXPECT_EQ(Grid()->GetColCount(), 8 + 8 + 8);
  EXPECT_EQ(Grid()->GetRowCount(), Unit->InputBlocks->GetCount() + 2);
  struct THeading {
    int Col, Span;
    std::string Text;
  };
  for (const THeading& h : {THeading{1, 2, "Block Assignments"}, THeading{3, 8, "Keys"},
                            THeading{11, 8, "LED Assignments"}, THeading{19, 2, "Recall Levels"},
                            THeading{21, 3, "Timer"}}) {
    EXPECT_EQ(Grid()->Cells(h.Col, 0), h.Text);
    EXPECT_EQ(Role(h.Col, 0, GridRole::ColumnSpan).toInt(), h.Span) << h.Text;
  }
  EXPECT_EQ(Grid()->Cells(3, 1), " 1");
  EXPECT_EQ(Grid()->Cells(10, 1), " 8");
  EXPECT_EQ(Grid()->Cells(11, 1), " 1");
  EXPECT_EQ(Grid()->Cells(Page->ExpiryColumn(), 1), "Expiry Command");
  // The selected key set's cells are tinted, the others are not.
  EXPECT_EQ(Role(3, Row(1), Qt::BackgroundRole).value<QColor>(), TcdWirelessKeyInputBlocks8::SelectedKeySetColour());
  EXPECT_NE(Role(9, Row(1), Qt::BackgroundRole).value<QColor>(), TcdWirelessKeyInputBlocks8::SelectedKeySetColour());
}

TEST_F(WirelessBlocksPage, TickingAKeysFirstBoxMakesItsIndicatorFollowThatBlock) {
  OpenPage("127.0.23.2");
  TWirelessInputKey* key = Key(1);
  while (key->GetAssociatedBlocks()->GetCount() > 0) key->RemoveBlock(key->GetAssociatedBlocks()->GetItem(0));
  Page->UpdateGroupsAppsKeysIndicators(true);

  ASSERT_TRUE(Tick(3, Row(3), true));
  EXPECT_TRUE(key->HasBlock(Block(3)));
  EXPECT_EQ(key->GetInputIndicator()->GetBlockNumber(), 3);
  const int led = Page->FirstLedColumn();
  for (int b = 1; b <= 4; ++b)
    EXPECT_EQ(Role(led, Row(b), Qt::CheckStateRole).toInt(), b == 3 ? int(Qt::Checked) : int(Qt::Unchecked)) << b;
  // A second block leaves the indicator on the key's first block.
  ASSERT_TRUE(Tick(3, Row(4), true));
  EXPECT_EQ(key->GetInputIndicator()->GetBlockNumber(), 3);
  EXPECT_EQ(Changed, (std::vector<TWirelessInputKey*>{key, key}));
  // Unticking takes the block away again.
  ASSERT_TRUE(Tick(3, Row(3), false));
  EXPECT_FALSE(key->HasBlock(Block(3)));
  EXPECT_EQ(key->GetInputIndicator()->GetBlockNumber(), 4);

  // A click on another indicator button moves the indicator there alone.
  ASSERT_TRUE(Grid()->Model()->setData(Cell(led, Row(2)), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(key->GetInputIndicator()->GetBlockNumber(), 2);
  EXPECT_EQ(Role(led, Row(4), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

TEST_F(WirelessBlocksPage, ASceneOrEnableControlKeysCellsCannotBeEdited) {
  OpenPage("127.0.23.3");
  struct TCase {
    TOrvinMacroFunctionType Function;
    bool Editable;
  };
  for (const TCase& c : {TCase{kfSceneSet, false}, TCase{kfControlEnable, false}, TCase{kfOn, true}}) {
    TOrvinMacroFunctionTemplate* function = OrvinMacroFunctionFactory().GetTemplate(c.Function);
    ASSERT_NE(function, nullptr) << c.Function;
    Key(2)->SetOrvinMacroFunctionTemplate(function);
    Page->UpdateGroupsAppsKeysIndicators(false);
    EXPECT_EQ(Role(4, Row(1), GridRole::CanEdit).toBool(), c.Editable) << c.Function;
    EXPECT_EQ(Role(Page->FirstLedColumn() + 1, Row(1), GridRole::CanEdit).toBool(), c.Editable) << c.Function;
    EXPECT_EQ(Tick(4, Row(5), true), c.Editable) << c.Function;
    EXPECT_EQ(Key(2)->HasBlock(Block(5)), c.Editable) << c.Function;
  }
  // Key 1's cells stay open throughout.
  EXPECT_TRUE(Role(3, Row(1), GridRole::CanEdit).toBool());
}

TEST_F(WirelessBlocksPage, SecondaryPutsTheBlockOnTheSecondApplicationsUnusedGroupAndIsOfferedOnlyWithOne) {
  OpenPage("127.0.23.4");
  EXPECT_EQ(Items(1, Row(1)), (QStringList{"Primary", "Secondary"}));
  ChooseInGrid(Grid(), 1, Row(1), "Secondary");
  EXPECT_EQ(Block(1)->GetApplicationType(), uapSecondary);
  EXPECT_EQ(Block(1)->GetGroup(), Group(57, 255));
  EXPECT_EQ(Grid()->Cells(1, Row(1)), "Secondary");
  EXPECT_EQ(Grid()->Cells(2, Row(1)), "<Unused>");
  ChooseInGrid(Grid(), 1, Row(1), "Primary");
  EXPECT_EQ(Block(1)->GetGroup(), Group(56, 255));

  // Without a second application only "Primary" is offered.
  Unit->SetApplication2Object(App(255));
  EXPECT_EQ(Items(1, Row(1)), (QStringList{"Primary"}));
}

TEST_F(WirelessBlocksPage, AGroupAnEarlierBlockHasIsRedAndTheListOffersOnlyFreeGroups) {
  OpenPage("127.0.23.5");
  ASSERT_EQ(Block(1)->GetGroup(), Group(56, 10));
  ASSERT_EQ(Block(2)->GetGroup(), Group(56, 10));
  EXPECT_EQ(Role(2, Row(2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_FALSE(Role(2, Row(1), Qt::ForegroundRole).isValid());
  // The unused group is never marked, however many blocks have it.
  Block(5)->SetGroup(Group(56, 255));
  EXPECT_FALSE(Role(2, Row(5), Qt::ForegroundRole).isValid());

  // Block 4 has Kitchen: its list has its own group and the unused one,
  // but not Hall, which blocks 1 and 2 have.
  const QStringList offered = Items(2, Row(4));
  EXPECT_TRUE(offered.contains("Kitchen"));
  EXPECT_TRUE(offered.contains("<Unused>"));
  EXPECT_TRUE(offered.contains("Porch"));
  EXPECT_FALSE(offered.contains("Hall"));
  ChooseInGrid(Grid(), 2, Row(4), "Porch");
  EXPECT_EQ(Block(4)->GetGroup(), Group(56, 12));
  EXPECT_EQ(Grid()->Cells(2, Row(4)), "Porch");
  // A typed name no entry of the list has is not taken.
  EXPECT_FALSE(Grid()->Model()->setData(Cell(2, Row(4)), "Nowhere", Qt::EditRole));
  EXPECT_EQ(Block(4)->GetGroup(), Group(56, 12));
  EXPECT_EQ(Grid()->Cells(2, Row(4)), "Porch");
}

TEST_F(WirelessBlocksPage, RecallLevelsShowInPercentAndAChoiceIsStoredAsALevel) {
  OpenPage("127.0.23.6");
  Block(1)->SetMemory1(94);
  Block(1)->SetMemory2(255);
  Page->UpdateMemoryParameters();
  EXPECT_EQ(Grid()->Cells(Page->Recall1Column(), Row(1)), "37");
  EXPECT_EQ(Role(Page->Recall1Column(), Row(1), Qt::DisplayRole).toString(), "37%");
  EXPECT_EQ(Role(Page->Recall2Column(), Row(1), Qt::DisplayRole).toString(), "100%");
  ChooseInGrid(Grid(), Page->Recall2Column(), Row(1), "50");
  EXPECT_EQ(Block(1)->GetMemory2(), 127);
  EXPECT_EQ(Block(1)->GetMemory1(), 94);
}

TEST_F(WirelessBlocksPage, AnExpiryCommandIsStoredAndAnUnknownOneChangesNothing) {
  OpenPage("127.0.23.7");
  const QStringList offered = Items(Page->ExpiryColumn(), Row(1));
  EXPECT_TRUE(offered.contains("Off Key"));
  EXPECT_TRUE(offered.contains("Idle"));
  ChooseInGrid(Grid(), Page->ExpiryColumn(), Row(1), "Ramp");
  TKeyEvent* expiry = Block(1)->GetExpiryEvent();
  EXPECT_EQ(expiry->GetKeyCommand()->GetDescription(), "Ramp");

  const std::string before = Grid()->Cells(Page->ExpiryColumn(), Row(1));
  try {
    Page->HandleGridComboChange(Page->ExpiryColumn(), Row(1), 0, "Nothing Like It");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Invalid KeyMicroFunction string value");
  }
  EXPECT_EQ(expiry->GetKeyCommand()->GetDescription(), "Ramp");
  EXPECT_EQ(Grid()->Cells(Page->ExpiryColumn(), Row(1)), before);
  // The grid is not left locked: a later write shows at once.
  Block(1)->SetMemory1(255);
  Page->UpdateMemoryParameters();
  EXPECT_EQ(Role(Page->Recall1Column(), Row(1), Qt::DisplayRole).toString(), "100%");
  ChooseInGrid(Grid(), Page->Recall1Column(), Row(1), "0");
  EXPECT_EQ(Block(1)->GetMemory1(), 0);
}
