// The "Power Fail" page on a four-block key unit read from the simulator:
// the rows of the blocks the unit has, the synchronised sliders, and the
// choice between the previous and the preset levels.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "KeyInputTabTestSupport.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_TcdLightLevelRestore8.h"
#include "QVA_TfrmLightLevelRestore8.h"
#include "TFlashEdit.h"
#include "TFlashTrackBar.h"

namespace {

// Reads a PAD4 from the simulator, opens the restore page on it and compares sliders, percent
// labels and radio buttons with the unit's blocks. Each test calls Start first, with an address of
// its own, to fill Pad, and then OpenPage. Blocks store levels from 0 to 255 while the sliders
// hold percentages, so the checks convert between the two. Changes are made from the page and from
// the model, as each has to follow the other.
const std::string PowerFailFixture = std::string(R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
unit 12 type=PAD4 fw=1.3.0 serial=100.12 name=HALL
param Application=56
)") + FourKeyParameters();

class LightLevelRestoreTab : public TKeyInputPageTest<TfrmLightLevelRestore8, TcdLightLevelRestore8> {
protected:
  TPad4* Pad = nullptr;
  // Returns void because the ASSERT macros can only be used in a function that does.
  void Start(const std::string& Address) {
    StartPageSim(Address, PowerFailFixture);
    Pad = LoadedUnit<TPad4>(12);
    ASSERT_NE(Pad, nullptr);
    ASSERT_EQ(Pad->Blocks->GetCount(), 4);
  }
  // Blocks are numbered from 1 here, as on the page, but the list counts from 0.
  int Level(int Block) { return Pad->Blocks->GetItem(Block - 1)->GetLightLevel(); }
};

}  // namespace

TEST_F(LightLevelRestoreTab, AFourBlockUnitShowsFourRowsWithItsGroupsAndLevels) {
  Start("127.0.14.160");
  Pad->Blocks->GetItem(0)->SetLightLevel(255);
  Pad->Blocks->GetItem(1)->SetLightLevel(0);
  Pad->Blocks->GetItem(2)->SetLightLevel(128);
  Pad->Blocks->GetItem(3)->SetLightLevel(1);
  TfrmLightLevelRestore8* page = OpenPage(Pad);
  struct TRow {
    const char* Group;
    int Percent;
  };
  // Level 255 reads 100% and 128 reads 50%. Level 1 is only about 0.4% but has to read 1%, so that
  // a block which is not off does not look off.
  const TRow rows[] = {{"Group 10", 100}, {"Group 11", 0}, {"Group 12", 50}, {"Group 13", 1}};
  // The page has eight rows whatever the unit; those past the fourth must be hidden.
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    TFlashTrackBar* bar = page->GetTrackBarByBlockNumber(n);
    EXPECT_EQ(bar->isVisible(), n <= 4);
    EXPECT_EQ(page->GetGroupDisplayByBlockNumber(n)->isVisible(), n <= 4);
    EXPECT_EQ(page->GetPercentLabelByBlockNumber(n)->isVisible(), n <= 4);
    if (n > 4) continue;
    EXPECT_EQ(page->GetGroupDisplayByBlockNumber(n)->text().toStdString(), rows[n - 1].Group);
    EXPECT_EQ(bar->GetPosition(), rows[n - 1].Percent);
    EXPECT_EQ(page->GetPercentLabelByBlockNumber(n)->text().toStdString(), std::to_string(rows[n - 1].Percent) + "%");
  }
  // Showing the levels writes none of them.
  EXPECT_EQ(Level(3), 128);
  // The sharper check of the two: 1% is about 2.55 on the scale to 255, so a level written back
  // from its slider could come out changed.
  EXPECT_EQ(Level(4), 1);
  EXPECT_THROW(page->GetTrackBarByBlockNumber(9), Exception);
  // The page itself is a widget but not one of its sliders.
  EXPECT_THROW(page->GetBlockNumberFromTrackBar(page), Exception);
}

TEST_F(LightLevelRestoreTab, WithSynchronisedSlidersMovingOneMovesAndStoresThemAll) {
  Start("127.0.14.161");
  TfrmLightLevelRestore8* page = OpenPage(Pad);
  TFlashTrackBar* third = page->GetTrackBarByBlockNumber(3);

  // Unsynchronised, a slider moves alone.
  third->setFocus();
  QTest::keyClick(third, Qt::Key_Left);
  // Slider 1 still agrees with its own block, which the key press did not touch.
  EXPECT_EQ(page->GetTrackBarByBlockNumber(1)->GetPosition(), LevelToPercent(Level(1)));
  EXPECT_EQ(Level(3), PercentToLevel(third->GetPosition()));

  QTest::mouseClick(page->chkSynchronise, Qt::LeftButton);
  third->setFocus();
  // Home takes the slider to 0 whatever level was read, so 40 single steps end at exactly 40.
  QTest::keyClick(third, Qt::Key_Home);
  for (int i = 0; i < 40; ++i) QTest::keyClick(third, Qt::Key_Right);
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(page->GetTrackBarByBlockNumber(n)->GetPosition(), 40);
    EXPECT_EQ(page->GetPercentLabelByBlockNumber(n)->text(), "40%");
    EXPECT_EQ(Level(n), PercentToLevel(40));
  }
  // The rows the unit does not have stay where they were.
  EXPECT_EQ(page->GetTrackBarByBlockNumber(5)->GetPosition(), 100);
}

TEST_F(LightLevelRestoreTab, RestoringPreviousLevelsLocksThePresetsAndFollowsTheModel) {
  Start("127.0.14.162");
  // The page has to open on the preset choice, which holds only while this flag is off.
  ASSERT_FALSE(Pad->GetEEPROMLevelStore());
  TfrmLightLevelRestore8* page = OpenPage(Pad);
  EXPECT_TRUE(page->rdbRestorePreset->isChecked());
  EXPECT_TRUE(page->pnlPresetLevels->isEnabled());

  ClickRadio(page->rdbRestorePrevious);
  EXPECT_TRUE(Pad->GetEEPROMLevelStore());
  EXPECT_FALSE(page->pnlPresetLevels->isEnabled());
  // The slider is disabled through its panel, as Qt disables the children of a disabled widget.
  EXPECT_FALSE(page->GetTrackBarByBlockNumber(1)->isEnabled());
  // So far only the model has changed; saving this parameter group is what writes the flag out.
  Pad->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(Set("EEPROMLevelStore"), "1");

  // A change made elsewhere shows on the page.
  Pad->SetEEPROMLevelStore(false);
  EXPECT_TRUE(page->rdbRestorePreset->isChecked());
  EXPECT_TRUE(page->pnlPresetLevels->isEnabled());
  Pad->SetEEPROMLevelStore(true);
  EXPECT_TRUE(page->rdbRestorePrevious->isChecked());
  EXPECT_FALSE(page->pnlPresetLevels->isEnabled());
}
