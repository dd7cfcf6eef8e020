// The "Key Labels" page on a dynamic-label key unit read from the
// simulator: what each key controls, the label variant it shows with a
// preview in the network's default language, and the choice of variant.
#include <gtest/gtest.h>

#include <QHeaderView>

#include "KeyInputGridTestSupport.h"
#include "KeyInputTabTestSupport.h"
#include "QMXUnitTestSupport.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TcdKeyLabels.h"
#include "QVA_TfrmKeyLabels.h"

namespace {

class KeyLabelsTab : public TKeyInputPageTest<TfrmKeyLabels, TcdKeyLabels> {
protected:
  TPADL5* Unit = nullptr;
  void Start(const std::string& Address, const std::string& Overrides = std::string()) {
    StartPageSim(Address, QMXFixture("PADL5", Overrides));
    // The groups, levels and stored labels as the explorer reads them.
    Network->StorageLoad({"XMLReload"});
    Unit = LoadedUnit<TPADL5>(12);
    ASSERT_NE(Unit, nullptr);
  }
  TAdvStringGrid* Grid() { return Form->grdKeys; }
  std::string Cell(int Col, int Key) { return Grid()->Cells(Col, Key); }
  int Flavour(int Key) { return ViraKeyExtension(Unit->InputKeys->ItemByKeyNumber(Key))->GetLabelFlavour(); }
  QColor TextColour(int Col, int Row) {
    return GridCell(Grid(), Col, Row).data(Qt::ForegroundRole).value<QColor>();
  }
};

}  // namespace

TEST_F(KeyLabelsTab, EachKeyShowsWhatItControlsAndAPreviewOfItsLabel) {
  Start("127.0.21.128");
  OpenPage(Unit);
  EXPECT_EQ(Form->HeaderSectionText(0), "Blocks");
  EXPECT_EQ(Form->HeaderSectionText(1), "Labels");
  EXPECT_EQ(Form->Header->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_TRUE(Grid()->isColumnHidden(TcdKeyLabels::colHidden));

  struct TRow {
    int Key;
    const char* Group;
    const char* Variant;
    const char* Preview;
  };
  const TRow rows[] = {
      // A stored text label in the default language.
      {1, "Kitchen", "Variant 1", "[TEXT] Hello"},
      // The group has no second variant to preview.
      {2, "Hall", "Variant 2", ""},
      // Two blocks on two groups: no primary group; the label is that of
      // the first block's group, made from its name.
      {3, "<Multiple>", "Variant 1", "[TEXT] Porch"},
      {4, "<Unassigned>", "Variant 1", ""},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Key);
    EXPECT_EQ(Cell(TcdKeyLabels::colGroup, row.Key), row.Group);
    EXPECT_EQ(Cell(TcdKeyLabels::colVariant, row.Key), row.Variant);
    EXPECT_EQ(Cell(TcdKeyLabels::colPreview, row.Key), row.Preview);
  }
  EXPECT_EQ(Cell(TcdKeyLabels::colApplication, 1), Unit->GetApplicationObject()->GetAsString());
  EXPECT_NE(Cell(TcdKeyLabels::colFunction, 1), "<Unassigned>");
  EXPECT_EQ(Cell(0, 8), "8");
}

TEST_F(KeyLabelsTab, ChoosingAVariantStoresItAndPreviewsWhatThatVariantHolds) {
  Start("127.0.21.129");
  OpenPage(Unit);

  // Kitchen has only its first variant: the third shows nothing.
  ChooseInGrid(Grid(), TcdKeyLabels::colVariant, 1, "Variant 3");
  EXPECT_EQ(Flavour(1), 3);
  EXPECT_EQ(Cell(TcdKeyLabels::colVariant, 1), "Variant 3");
  EXPECT_EQ(Cell(TcdKeyLabels::colPreview, 1), "");

  ChooseInGrid(Grid(), TcdKeyLabels::colVariant, 2, "Variant 1");
  EXPECT_EQ(Flavour(2), 1);
  EXPECT_EQ(Cell(TcdKeyLabels::colPreview, 2), "[TEXT] Hall");

  // A change made elsewhere shows in the row too.
  ViraKeyExtension(Unit->InputKeys->ItemByKeyNumber(1))->SetLabelFlavour(1);
  EXPECT_EQ(Cell(TcdKeyLabels::colPreview, 1), "[TEXT] Hello");

  Unit->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(Set("LabelFlavourLSB").substr(0, 4), "0 0 ");
}

TEST_F(KeyLabelsTab, ASceneKeyKeepsItsVariantAndPreviewsItsTriggerLevel) {
  Start("127.0.21.130");
  TInputKey* scene = Unit->InputKeys->ItemByKeyNumber(5);
  ASSERT_TRUE(scene->GetIsSceneInvokeKey());
  TKELVOApplication* trigger = Network->Applications->FindApplicationByAddress(202);
  ASSERT_NE(trigger, nullptr);
  TLevel* evening = trigger->Groups->FindGroupByAddress(4, false)->Levels->GetItem(0);
  ViraKeyExtension(scene)->SetSceneTriggerLevel(evening);
  OpenPage(Unit);

  EXPECT_EQ(Cell(TcdKeyLabels::colPreview, 5), "[TEXT] Dusk");
  EXPECT_FALSE(Controller->IsKeyRowEnabled(5));
  EXPECT_FALSE(Grid()->CanEditCell(TcdKeyLabels::colVariant, 5));
  EXPECT_EQ(TextColour(TcdKeyLabels::colVariant, 5), QColor(Qt::gray));
  EXPECT_TRUE(Grid()->CanEditCell(TcdKeyLabels::colVariant, 1));
  EXPECT_EQ(TextColour(TcdKeyLabels::colVariant, 1), QColor(Qt::black));
  // Only the variant is ever edited.
  for (int col : {TcdKeyLabels::colApplication, TcdKeyLabels::colGroup, TcdKeyLabels::colFunction,
                  TcdKeyLabels::colPreview}) {
    EXPECT_FALSE(Grid()->CanEditCell(col, 1)) << col;
    EXPECT_EQ(TextColour(col, 1), QColor(Qt::gray)) << col;
  }
}

TEST(KeyLabelsVariantText, VariantTextsConvertBothWays) {
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(TcdKeyLabels::LabelFlavourAsComboString(n), "Variant " + std::to_string(n));
    EXPECT_EQ(TcdKeyLabels::ComboStringAsLabelFlavour(TcdKeyLabels::LabelFlavourAsComboString(n)), n);
  }
  for (const char* text : {"", "Variant 5", "variant 2", "Variant"})
    EXPECT_EQ(TcdKeyLabels::ComboStringAsLabelFlavour(text), 1) << text;
}

TEST_F(KeyLabelsTab, AUnitWithoutKeysOfThisKindIsRefused) {
  Start("127.0.21.131");
  Host = std::make_unique<QWidget>();
  Form = new TfrmKeyLabels(Host.get());
  Controller = std::make_unique<TcdKeyLabels>();
  try {
    Controller->Initialise(Form, nullptr);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Unexpected unit object");
  }
}
