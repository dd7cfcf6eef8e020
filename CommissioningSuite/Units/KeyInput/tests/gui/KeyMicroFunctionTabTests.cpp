// The "Key Functions" page: the grid's shape for the unit's keys, the micro
// function chosen in a cell as a user chooses it, scene keys that cannot be
// edited; and the level buttons beside a level chooser.
#include <memory>
#include <string>

#include <QPushButton>

#include "KeyInputGridTestSupport.h"
#include "KeyInputGuiTestSupport.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_TcdKeyMicroFunctions.h"
#include "QVA_TcdLevelComboMicroButtons.h"
#include "QVA_TfrmBlockTrigger.h"
#include "QVA_TfrmKeyMicroFunctions.h"
#include "TFlashComboBox.h"

namespace {

// Puts the key functions form over the keys of a unit and works it from both ends: a choice in the
// grid is read back from the key, and a function set on the key is read back from the grid. The
// controller ties the two together; it is initialised once the unit has application 56 and is
// released before the form. The level button test uses no such page. It loads one combo with
// several lists, then sets values on a trigger dialog, and asks after each which buttons are
// enabled.
template <class TUnit>
class TMicroFunctionTab : public TKeyGuiTest<TUnit> {
protected:
  void SetUp() override {
    TKeyGuiTest<TUnit>::SetUp();
    this->Unit->SetApplicationObject(this->App(56));
    Form = new TfrmKeyMicroFunctions();
    Controller = std::make_unique<TcdKeyMicroFunctions>();
    Controller->Initialise(Form, this->Unit->InputKeys);
    Form->resize(600, 300);
    Form->show();
  }
  void TearDown() override {
    // The controller was initialised with Form, so it is released while Form still exists; the
    // unit whose keys it holds goes last, with the base class.
    Controller.reset();
    delete Form;
    TKeyGuiTest<TUnit>::TearDown();
  }
  TAdvStringGrid* Grid() const { return Form->grdKeyMicroFunctions; }
  QModelIndex Cell(int Col, int Row) const { return GridCell(Grid(), Col, Row); }
  void Choose(int Col, int Row, const QString& Item) { ChooseInGrid(Grid(), Col, Row, Item); }

  TfrmKeyMicroFunctions* Form = nullptr;
  std::unique_ptr<TcdKeyMicroFunctions> Controller;
};

using OneKeyTab = TMicroFunctionTab<TPad1>;
using FourKeyTab = TMicroFunctionTab<TPad4>;

}  // namespace

TEST_F(OneKeyTab, AOneKeyUnitHasAStageColumnAndOneKeyColumn) {
  EXPECT_EQ(Grid()->GetColCount(), 2);
  EXPECT_EQ(Grid()->GetRowCount(), 5);
  // The stage column takes 95 and each key column 80, so one key gives 175 and four keys give 415,
  // plus the frame on both sides.
  EXPECT_EQ(Grid()->width(), 95 + 80 + 2 * Grid()->frameWidth());
  EXPECT_EQ(Grid()->Cells(1, 0), "Key 1");
  EXPECT_EQ(Grid()->Cells(0, 1), " Short Press");
  EXPECT_EQ(Grid()->Cells(0, 4), " Long Release");
  // Column 2 lies past the last one (the indexes are 0 and 1) and must be refused rather than
  // treated as a key.
  EXPECT_FALSE(Grid()->CanEditCell(2, 1));
  EXPECT_TRUE(Grid()->CanEditCell(1, 1));
}

TEST_F(FourKeyTab, ChoosingAMicroFunctionSetsItOnTheKeyForThatStage) {
  EXPECT_EQ(Grid()->width(), 95 + 4 * 80 + 2 * Grid()->frameWidth());
  Key(3)->SetMacroFunctionTemplate(Template(kfOnOff));
  // A function chosen elsewhere rewrites the column.
  TKeyMicroFunction* shortPress = Key(3)->GetMicroFunction(kpsShortPress);
  ASSERT_NE(shortPress, nullptr);
  EXPECT_EQ(Grid()->Cells(3, 1), shortPress->GetDescription());

  const QStringList offered = Cell(3, 3).data(GridRole::EditorItems).toStringList();
  // The cell offers one entry for each function the factory knows.
  EXPECT_EQ(offered.size(), KeyMicroFunctionFactory().GetCount());
  EXPECT_EQ(Cell(3, 3).data(GridRole::EditorType).toInt(), int(edComboList));

  // Column 3 is key 3 and row 3 the long press, since row 0 and column 0 hold the headings.
  Choose(3, 3, "Recall 2");
  ASSERT_NE(Key(3)->GetMicroFunction(kpsLongPress), nullptr);
  EXPECT_EQ(Key(3)->GetMicroFunction(kpsLongPress)->GetDescription(), "Recall 2");
  EXPECT_EQ(Grid()->Cells(3, 3), "Recall 2");
  // The same object as before: choosing for one stage must not rebuild the function of another.
  EXPECT_EQ(Key(3)->GetMicroFunction(kpsShortPress), shortPress);

  // The same function again leaves the key as it is.
  TKeyMacroFunctionTemplate* before = Key(3)->GetMacroFunctionTemplate();
  Choose(3, 3, "Recall 2");
  EXPECT_EQ(Key(3)->GetMacroFunctionTemplate(), before);

  try {
    // The text goes straight to the handler, because the cell's own list would not offer it.
    Controller->HandleGridComboChange(3, 3, "Warp Speed");
    FAIL() << "an unknown micro function was taken";
  } catch (const EInvalidKeyMicrofunction& e) {
    EXPECT_EQ(e.Message, "'Warp Speed' is an invalid key microfunction");
  }
  // The throw comes before any change, so the key still has its earlier function.
  EXPECT_EQ(Key(3)->GetMicroFunction(kpsLongPress)->GetDescription(), "Recall 2");
}

TEST_F(FourKeyTab, ASceneKeyShowsSceneInEveryStageAndCannotBeEdited) {
  Key(2)->SetMacroFunctionTemplate(Template(kfScene));
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(Grid()->Cells(2, row), "<Scene>");
    EXPECT_FALSE(Cell(2, row).data(GridRole::CanEdit).toBool());
    EXPECT_FALSE(Cell(2, row).flags() & Qt::ItemIsEditable);
  }
  // The lock belongs to the scene key's column alone; key 1 stays editable.
  EXPECT_TRUE(Cell(1, 1).flags() & Qt::ItemIsEditable);
}

TEST_F(FourKeyTab, KeyLabelsRenameTheKeyColumns) {
  // A single label is numbered for each key, while a list of labels is used as it stands, the
  // second entry for column 2.
  Form->SetKeyLabel("Virtual Key");
  EXPECT_EQ(Grid()->Cells(4, 0), "Virtual Key 4");
  Form->SetAllKeyLabels({"Day", "Night", "Dusk", "Dawn"});
  EXPECT_EQ(Grid()->Cells(2, 0), "Night");
  EXPECT_TRUE(Form->btnSetDefaults->isHidden());
}

// ---------------------------------------------------------------------------

using LevelButtons = TKeyGuiTest<TPad4>;

TEST_F(LevelButtons, AddNeedsAGroupsLevelsOtherThan255AndEditAChosenLevelOfSuchAGroup) {
  TKelvoGroup* group = Group(56, 4);
  TLevel* level = group->Levels->FindLevelByAddress(3, true);
  TKelvoGroup* unused = Group(56, 255);
  Block(1)->SetGroup(group);
  TFlashObjectLink link;
  TFlashComboBox combo;
  // The buttons are built once, before the combo has a list, so each row below checks that they
  // follow what the combo is given later.
  TcdLevelComboMicroButtons buttons(&combo, false);

  struct TRow {
    TCustomFlashObject* Root;
    const char* List;
    bool Add;
  };
  for (const TRow& row : {TRow{group, "Levels", true}, TRow{unused, "Levels", false}, TRow{Unit, "InputKeys", false}}) {
    SCOPED_TRACE(row.List);
    link.SetFlashObject(row.Root);
    PrepareFlashComboBox(&combo, &link, row.List, &link, "", false, umChange, "", false, umChange, fssNone);
    // Button 1 is the add button and button 2 the edit button.
    EXPECT_EQ(buttons.IsButtonEnabled(1), row.Add);
  }

  // Edit follows the chosen action selector of the trigger dialog.
  TfrmBlockTrigger trigger;
  trigger.SetValues(group, level);
  EXPECT_EQ(trigger.LevelButtons->ComboGetGroup(), group);
  EXPECT_EQ(trigger.LevelButtons->ComboGetLevel(), level);
  EXPECT_TRUE(trigger.LevelButtons->IsButtonEnabled(2));
  trigger.SetValues(group, nullptr);
  // Without a level there is nothing to edit, yet the group alone is enough for adding.
  EXPECT_FALSE(trigger.LevelButtons->IsButtonEnabled(2));
  EXPECT_TRUE(trigger.LevelButtons->IsButtonEnabled(1));
  // Here a level is chosen, so only the group's address 255 can be what disables both buttons.
  trigger.SetValues(unused, unused->Levels->FindLevelByAddress(1, true));
  EXPECT_FALSE(trigger.LevelButtons->IsButtonEnabled(1));
  EXPECT_FALSE(trigger.LevelButtons->IsButtonEnabled(2));
}
