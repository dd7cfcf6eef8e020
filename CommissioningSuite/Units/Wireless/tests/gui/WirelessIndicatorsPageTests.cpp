// The "Indicators" page on wireless input units read from the simulator:
// the modes and threshold cells of the selected key set's indicators, the
// lists a threshold is chosen from, an enable control key's single level,
// the activity timeout, the brightness groups after an application change
// and the hints of the threshold cells.
#include <gtest/gtest.h>

#include <QComboBox>
#include <memory>
#include <string>

#include <QLabel>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_KelvoConversions.h"
#include "TFlashTrackBar.h"
#include "QVA_TcdWirelessIndicators.h"
#include "QVA_TfrmWirelessIndicators.h"
#include "WirelessPageTestSupport.h"

namespace {

// Two keys give the grid columns 1 and 2, beside the heading column 0.
const std::string TwoKeyUnit = WirelessUnitLines("AQM2D1", 2, 1, "56 57", "param BlockGroup=10 11\n");

using TForm = TfrmWirelessIndicators;

// A test opens the page, sets up keys and indicators on the unit, calls RefreshTab so the grid
// takes them over, and then reads cells through the grid's model. Edits go the other way, from a
// cell chosen with ChooseInGrid to the indicator. OpenPage has to come first, as Unit and Page are
// null before it.
class WirelessIndicatorsPage : public WirelessPageTest {
protected:
  void TearDown() override {
    // The page sits in the base's Host, so it is freed before the base tears down.
    Page.reset();
    WirelessPageTest::TearDown();
  }
  void OpenPage(const std::string& Address) {
    Unit = OpenInHost(Address, TwoKeyUnit, 640, 360);
    ASSERT_NE(Unit, nullptr);
    Page = std::make_unique<TcdWirelessIndicators>();
    Page->Initialise(Host, Unit);
  }
  TAdvStringGrid* Grid() const { return Page->Form()->grdIndicators; }
  // R is either a Qt role or a GridRole. Asking the model directly gives what a cell would show or
  // allow without opening an editor.
  QVariant Role(int Col, int Row, int R) const { return GridCell(Grid(), Col, Row).data(R); }
  QStringList Items(int Col, int Row) const { return Role(Col, Row, GridRole::EditorItems).toStringList(); }
  // Key numbers start at 1 and match the grid columns, so Key(2) is shown in column 2.
  TWirelessInputKey* Key(int Number) const { return Unit->InputKeys->ItemByKeyNumber(Number); }
  // This changes only the key. The tests call RefreshTab afterwards, before they read the grid.
  void SetFunction(int KeyNumber, TOrvinMacroFunctionType Type) {
    Key(KeyNumber)->SetOrvinMacroFunctionTemplate(OrvinMacroFunctionFactory().GetTemplate(Type));
  }

  TKelvoWirelessInputUnit* Unit = nullptr;
  std::unique_ptr<TcdWirelessIndicators> Page;
};

}  // namespace

TEST_F(WirelessIndicatorsPage, AModeWithoutThresholdsGreysThemAndASceneKeysStayGrey) {
  OpenPage("127.0.23.20");
  SetFunction(1, kfOn);
  SetFunction(2, kfSceneSet);
  Page->RefreshTab();
  EXPECT_EQ(Grid()->GetColCount(), 3);
  EXPECT_EQ(Grid()->Cells(1, 0), "LED 1");
  EXPECT_EQ(Items(1, TForm::rowMode).size(), 7);
  struct TCase {
    const char* Mode;
    bool Editable;
  };
  for (const TCase& c : {TCase{"Always On", false}, TCase{"Status", true}, TCase{"Output", false},
                         TCase{"Status & Timer Inverse", true}}) {
    // Both keys get the same mode, so the scene key is also tried with "Status", the mode that
    // opens the thresholds of key 1.
    for (int col : {1, 2}) ChooseInGrid(Grid(), col, TForm::rowMode, c.Mode);
    EXPECT_EQ(Key(1)->GetInputIndicator()->GetIndicatorModeAsString(), c.Mode);
    for (int row : {TForm::rowUpper, TForm::rowLower}) {
      EXPECT_EQ(Role(1, row, GridRole::CanEdit).toBool(), c.Editable) << c.Mode;
      // Two truths are compared here: the cell is button grey exactly when it cannot be edited.
      EXPECT_EQ(Role(1, row, Qt::BackgroundRole).value<QColor>() == GridButtonFaceColour(), !c.Editable) << c.Mode;
      // The scene key's thresholds never open.
      EXPECT_FALSE(Role(2, row, GridRole::CanEdit).toBool()) << c.Mode;
    }
  }
}

TEST_F(WirelessIndicatorsPage, EachThresholdIsChosenOnTheOtherSideOfTheOther) {
  OpenPage("127.0.23.21");
  SetFunction(1, kfOn);
  Key(1)->SetGroup(Group(56, 10));
  TWirelessInputIndicator* indicator = Key(1)->GetInputIndicator();
  indicator->SetIndicatorMode(imStatusOfBlock);
  // Limits are stored as levels and shown as percentages, so the test converts on the way in and
  // again when it compares.
  indicator->SetLowerLimit(PercentToLevel(20));
  indicator->SetUpperLimit(PercentToLevel(80));
  Page->RefreshTab();
  EXPECT_EQ(Grid()->Cells(1, TForm::rowUpper), "80%");
  EXPECT_EQ(Grid()->Cells(1, TForm::rowLower), "20%");
  const QStringList upper = Items(1, TForm::rowUpper), lower = Items(1, TForm::rowLower);
  ASSERT_FALSE(upper.isEmpty());
  ASSERT_FALSE(lower.isEmpty());
  EXPECT_EQ(upper.front(), "20%");
  EXPECT_EQ(upper.back(), "100%");
  // The list runs in steps of one percent from the lower limit to the top: 20 to 100 is 81
  // entries.
  EXPECT_EQ(upper.size(), 81);
  EXPECT_EQ(lower.front(), "0%");
  EXPECT_EQ(lower.back(), "80%");

  ChooseInGrid(Grid(), 1, TForm::rowUpper, "90%");
  EXPECT_EQ(indicator->GetUpperLimit(), PercentToLevel(90));
  EXPECT_EQ(indicator->GetLowerLimit(), PercentToLevel(20));
  // Moving the upper limit from 80% to 90% stretches the lower limit's list at once, with no
  // RefreshTab between.
  EXPECT_EQ(Items(1, TForm::rowLower).back(), "90%");
  // The hints name the key, the group and the range.
  EXPECT_EQ(Role(1, TForm::rowUpper, Qt::ToolTipRole).toString().toStdString(),
            "LED 1 will be ON, if level of Group \"Hall\" is within 20% to 90%");
  // The mode is changed on the indicator alone, and the hint read next already says OFF in place
  // of ON, so hints follow the model without a refresh.
  indicator->SetIndicatorMode(imStatusOfBlockInverse);
  EXPECT_EQ(Role(1, TForm::rowLower, Qt::ToolTipRole).toString().toStdString(),
            "LED 1 will be OFF, if level of Group \"Hall\" is within 20% to 90%");
  indicator->SetIndicatorMode(imAlwaysOn);
  // A mode without thresholds has no range to describe, so the cell gives no hint.
  EXPECT_FALSE(Role(1, TForm::rowLower, Qt::ToolTipRole).isValid());
}

TEST_F(WirelessIndicatorsPage, AnEnableControlKeyHoldsOneLevelInBothLimits) {
  OpenPage("127.0.23.22");
  SetFunction(2, kfControlEnable);
  TWirelessInputIndicator* indicator = Key(2)->GetInputIndicator();
  indicator->SetIndicatorMode(imStatusOfBlock);
  Page->RefreshTab();
  const QStringList items = Items(2, TForm::rowUpper);
  // The levels 0 to 255 make 256 entries, and "<Default>" at the end is the 257th.
  ASSERT_EQ(items.size(), 257);
  EXPECT_EQ(items.front(), "0");
  EXPECT_EQ(items.back(), "<Default>");

  ChooseInGrid(Grid(), 2, TForm::rowLower, "17");
  // An edit in either threshold cell writes both limits, and the other cell shows the new value
  // too. The choice of 17 is made in the lower cell, the later one of "<Default>" in the upper.
  EXPECT_EQ(indicator->GetLowerLimit(), 17);
  EXPECT_EQ(indicator->GetUpperLimit(), 17);
  EXPECT_EQ(Grid()->Cells(2, TForm::rowUpper), "17");
  // Without an enable control level "<Default>" is the key's number - 1.
  ASSERT_EQ(Key(2)->GetEnableControlLevel(), nullptr);
  ChooseInGrid(Grid(), 2, TForm::rowUpper, "<Default>");
  EXPECT_EQ(indicator->GetUpperLimit(), 1);
  EXPECT_EQ(indicator->GetLowerLimit(), 1);
  // For key 2 the stored limit is 2 - 1 = 1, yet the cell shows "<Default>" and not "1".
  EXPECT_EQ(Grid()->Cells(2, TForm::rowLower), "<Default>");
}

TEST_F(WirelessIndicatorsPage, TheActivityTimeoutIsStoredAsItsIndexAndTheBarsShowTheirPercent) {
  OpenPage("127.0.23.23");
  QComboBox* timeout = Page->Form()->cmbIndicatorActivityTimeout;
  ASSERT_EQ(timeout->count(), 12);
  EXPECT_EQ(TcdWirelessIndicators::ActivityTimeoutTexts(),
            (std::vector<std::string>{"0", "0.2", "0.4", "0.6", "0.8", "1", "1.5", "2", "2.5", "3", "3.5", "4"}));
  const int item = timeout->findText("1.5");
  timeout->setCurrentIndex(item);
  // Setting the index from code does not emit activated, the signal a user's choice sends, so the
  // test emits it itself.
  emit timeout->activated(item);
  // Counting from 0, the entries 0 to 1 take indexes 0 to 5, so "1.5" is stored as 6 and not as a
  // time.
  EXPECT_EQ(Unit->IndicatorActivityTimeout->AsInteger(), 6);

  Page->Form()->tbIndicatorBackgroundLevel->SetPosition(35);
  EXPECT_EQ(Unit->IndicatorBackgroundLevel->AsInteger(), 35);
  EXPECT_EQ(Page->Form()->lblPercBackgroundBrightness->text(), "35%");
}

TEST_F(WirelessIndicatorsPage, OnlyAChangeOfTheFirstApplicationMovesTheBrightnessGroups) {
  OpenPage("127.0.23.24");
  Unit->IndicatorActivityGroup->SetFlashObject(Group(56, 10));
  Unit->IndicatorBackgroundGroup->SetFlashObject(Group(56, 11));
  Unit->IndicatorNightlightGroup->SetFlashObject(nullptr);
  // The groups are read afresh at each call, in the order activity, background, nightlight, and
  // compared as objects. Group 10 of application 56 is thus not equal to group 10 of application
  // 57.
  auto groups = [this] {
    return std::vector<TObject*>{Unit->IndicatorActivityGroup->GetFlashObject(),
                                 Unit->IndicatorBackgroundGroup->GetFlashObject(),
                                 Unit->IndicatorNightlightGroup->GetFlashObject()};
  };
  // Changing the second application must move nothing, even with both flags true, and the
  // nightlight group that was never set stays null.
  Unit->SetApplication2Object(App(58));
  Page->RefreshBrightnessGroups(true, true);
  EXPECT_EQ(groups(), (std::vector<TObject*>{Group(56, 10), Group(56, 11), nullptr}));

  // Application 57 gets a group 10 but no group 11, so one refresh covers both a group that can be
  // matched by address and one that cannot.
  App(57)->Groups->FindOrCreateGroupByAddress(10);
  Unit->SetApplicationObject(App(57));
  Page->RefreshBrightnessGroups(false, false);
  // Group 10 is there already; 11 is not made without the create flag, so
  // the unused group stands in, as it does for a group never set.
  EXPECT_EQ(groups(), (std::vector<TObject*>{Group(57, 10), Group(57, 255), Group(57, 255)}));
}
