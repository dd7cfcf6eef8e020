// The 1/2/4-key dialog as an installer meets it: a unit of the project
// opened from the explorer's units list with a double click, its pages
// worked, and OK pressed; what the server then holds is what was chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>
#include <set>
#include <sstream>

#include "KeyInputGridTestSupport.h"
#include "KeyInputTabTestSupport.h"
#include "MainProgramTestSupport.h"
#include "UnitDialogTestSupport.h"
#include "QVA_BlockDialogSeam.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_KelvoConversions.h"
#include "QVA_MicroButtons.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TcdKeyInputBlocks4.h"
#include "QVA_TcdKeyMicroFunctions.h"
#include "QVA_TcdUnitGlobal.h"
#include "QVA_TddPad4.h"
#include "QVA_TfrmBlockTimer.h"
#include "QVA_TfrmKeyInputBlocks4.h"
#include "QVA_TfrmKeyMicroFunctions.h"
#include "QVA_TfrmLightLevelRestore8.h"
#include "QVA_TfrmPad4.h"
#include "QVA_TfrmSaveUnit.h"
#include "QVA_TfrmUnitGlobal.h"
#include "TComboBoxEx.h"
#include "TFlashComboBox.h"
#include "TFlashTrackBar.h"

namespace {

// Units of the project's database (and on the bus): a four-key unit, a
// one-key unit and the infra-red unit with four virtual keys.
std::string DialogFixture() {
  // The units differ in what they override. Unit 14 puts its only key on block 1 with group 10 and
  // leaves the next three blocks at 255, while units 12 and 15 take the default four-key
  // parameters. Application 202 is there for the test that moves a unit to trigger control.
  return std::string(R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 10 tag=Kitchen
group 11 tag=Hall
group 12 tag=Porch
group 13 tag=Stairs
group 20 tag=Indicators
group 255 tag="<Unused>"
application 202 tag="Trigger Control"
unit 12 type=PAD4 fw=1.3.0 serial=100.12 name=HALL tag=Hall
param Application=56
)") + FourKeyParameters() +
         "unit 14 type=PAD1 fw=1.3.0 serial=100.14 name=ONE tag=One\nparam Application=56\n" +
         FourKeyParameters("param GroupAddress=10 255 255 255 20\nparam BlockAllocation=1 0 0 0\n") +
         "unit 15 type=PADIR1 fw=1.3.0 serial=100.15 name=REMOTE tag=Remote\nparam Application=56\n" +
         FourKeyParameters();
}

class Pad4Dialog : public TUnitDialogTest {
protected:
  void SetUp() override {
    TUnitDialogTest::SetUp();
    // The preference is shared by the whole program, so its value is kept here and put back in
    // TearDown; otherwise a test that changes it would alter the ones after it.
    FAutoInvoke = SkerryPreferences().AutoInvokeMacroFunctionDialog->Value;
  }
  void TearDown() override {
    SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = FAutoInvoke;
    // A test may install a function that refers to its own local variables, so it must not stay in
    // place once the test has ended.
    BlockDialogRunner() = nullptr;
    TUnitDialogTest::TearDown();
  }
  // Hides the base Open, so that each test here names only an address and gets the same fixture.
  void Open(const std::string& Address) { TUnitDialogTest::Open(Address, DialogFixture()); }
  TddPad4* OpenUnit(int Address) { return TUnitDialogTest::OpenUnit<TddPad4>(Address); }

private:
  bool FAutoInvoke = false;
};

}  // namespace

TEST_F(Pad4Dialog, TheStatusReportIntervalChosenOnTheGlobalPageIsSentWithOK) {
  Open("127.0.14.180");
  TddPad4* dialog = OpenUnit(12);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPad4* form = dialog->Pad4Form();
  ShowPage(form, form->tsGlobal);
  EXPECT_EQ(form->pcMain->tabText(form->pcMain->indexOf(form->tsGlobal)), "&Global");
  TComboBoxEx* interval = dialog->GlobalForm->cmbStatusReportInterval;
  EXPECT_EQ(interval->currentText(), "30 secs");
  PickInCombo(interval, "15 secs");
  PressOK(form);
  // No director is left for the unit, which shows that OK closed the dialog and did not merely
  // save.
  EXPECT_EQ(amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(12)), nullptr);
  // The page shows "15 secs", but the parameter holds the bare number.
  EXPECT_EQ(Set("StatusReportInterval"), "15");
}

TEST_F(Pad4Dialog, EachUnitTypeShowsItsKeysUnderItsOwnNames) {
  Open("127.0.14.181");
  struct TCase {
    int Address;
    int Keys;
    const char* GroupLabel1;
    const char* FunctionsTab;
    const char* BlocksHeader;
    // One more than the number of keys, for the stage column.
    int GridColumns;
  };
  const TCase cases[] = {
      {14, 1, "Key 1 Group", "Key Functions", "Keys using Block", 2},                          // PAD1
      {15, 4, "Virtual Key 1 Group", "Virtual Key Functions", "Virt. Keys using Block", 5},  // PADIR1
      {12, 4, "Key 1 Group", "Key Functions", "Keys using Block", 5},                          // PAD4
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Address);
    TddPad4* dialog = OpenUnit(c.Address);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    TfrmPad4* form = dialog->Pad4Form();
    // The form has controls for four keys whatever the unit, so a one-key unit must hide those of
    // keys 2 to 4.
    for (int n = 1; n <= 4; ++n) {
      const bool shown = n <= c.Keys;
      EXPECT_EQ(form->GetGroupComboByKeyNumber(n)->isVisible(), shown) << n;
      EXPECT_EQ(form->GetFunctionComboByKeyNumber(n)->isVisible(), shown) << n;
      EXPECT_EQ(form->GetGroupLabelByKeyNumber(n)->isVisible(), shown) << n;
      EXPECT_EQ(form->lblKeyMacroFunction[n - 1]->isVisible(), shown) << n;
      EXPECT_EQ(dialog->GetGroupComboIconsByKeyNumber(n)->isVisible(), shown) << n;
    }
    EXPECT_EQ(form->GetGroupLabelByKeyNumber(1)->text().toStdString(), c.GroupLabel1);
    EXPECT_EQ(form->pcMain->tabText(form->pcMain->indexOf(form->tsKeyFunctions)).toStdString(), c.FunctionsTab);
    EXPECT_EQ(dialog->BlocksForm->HeaderSectionText(3), c.BlocksHeader);
    ShowPage(form, form->tsKeyFunctions);
    // Only the controller of the page in front counts as showing; the blocks page behind it must
    // not.
    EXPECT_TRUE(dialog->KeyFunctionsController->GetNowShowing());
    EXPECT_FALSE(dialog->BlocksController->GetNowShowing());
    EXPECT_EQ(dialog->KeyFunctionsForm->grdKeyMicroFunctions->GetColCount(), c.GridColumns);
    if (c.Keys == 1) {
      EXPECT_EQ(dialog->KeyFunctionsForm->grdKeyMicroFunctions->width(),
                95 + 80 + 2 * dialog->KeyFunctionsForm->grdKeyMicroFunctions->frameWidth());
    }
    // Cancel and the pending events finish this dialog before the next unit is opened.
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Three dialogs were opened and cancelled, and none may leave a session behind on the server.
  EXPECT_TRUE(sim->Sessions().empty());
}

TEST_F(Pad4Dialog, ThePowerFailPageSendsTheSynchronisedLevelsAndTheRestoreChoice) {
  Open("127.0.14.182");
  TddPad4* dialog = OpenUnit(12);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPad4* form = dialog->Pad4Form();
  ShowPage(form, form->tsPowerFail);
  TfrmLightLevelRestore8* page = dialog->PowerFailForm;
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(page->GetTrackBarByBlockNumber(n)->isVisible(), n <= 4) << n;

  QTest::mouseClick(page->chkSynchronise, Qt::LeftButton);
  TFlashTrackBar* third = page->GetTrackBarByBlockNumber(3);
  third->setFocus();
  // Starting from 0 makes the result independent of the level read: 40 steps to the right give
  // 40%.
  QTest::keyClick(third, Qt::Key_Home);
  for (int i = 0; i < 40; ++i) QTest::keyClick(third, Qt::Key_Right);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(page->GetTrackBarByBlockNumber(n)->GetPosition(), 40) << n;

  // The levels are set before this choice, because it disables the panel that holds the sliders.
  ClickRadio(page->rdbRestorePrevious);
  EXPECT_FALSE(page->pnlPresetLevels->isEnabled());
  PressOK(form);
  const std::string levels = Set("LightLevel");
  size_t stored = 0;
  // 40% of 255 is 102, or 0x66 in the stored text. The four blocks were moved together, so it must
  // occur four times; each search resumes one character past the last match.
  for (size_t at = levels.find("0x66"); at != std::string::npos; at = levels.find("0x66", at + 1)) ++stored;
  EXPECT_EQ(stored, 4u) << levels;
  EXPECT_EQ(Set("EEPROMLevelStore"), "1");
}

TEST_F(Pad4Dialog, AFunctionChosenForTheFirstKeyOfAPairOffersThePairAndOpensItsDetailsWhenAsked) {
  Open("127.0.14.183");
  TddPad4* dialog = OpenUnit(12);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPad4* form = dialog->Pad4Form();
  std::vector<std::string> shown;
  // Stands in for showing a details dialog: it notes which kind was asked for and returns at once,
  // so no window waits for the user. It holds shown by reference, and TearDown removes it.
  BlockDialogRunner() = [&](TfrmWhiteBoxForm* Dialog) {
    shown.push_back(dynamic_cast<TfrmBlockTimer*>(Dialog) ? "timer" : "another");
    return false;
  };

  // Without the preference: the second key of a pair offers nothing, the
  // first offers its partner the complement.
  SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = false;
  // Key 2 is the second of its pair, so the choice must raise no question.
  PickInCombo(form->GetFunctionComboByKeyNumber(2), "On");
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  // The answer is queued before the pick, because the question comes up while the pick is still
  // being handled.
  dialogs.AnswerNextErrorDialog(2);  // No
  PickInCombo(form->GetFunctionComboByKeyNumber(1), "On");
  // Message 2160 is the offer to give key 2 the matching function.
  EXPECT_EQ(Messages(), std::vector<int>{2160});
  PickInCombo(form->GetFunctionComboByKeyNumber(3), "Timer");
  EXPECT_TRUE(shown.empty());
  // The button that leads to the details shows for Timer but not for On. With the preference off,
  // it appears without the details having opened.
  EXPECT_TRUE(form->GetFunctionExtensionButtonByKeyNumber(3)->isVisible());
  EXPECT_FALSE(form->GetFunctionExtensionButtonByKeyNumber(1)->isVisible());

  // With it, the details open at once.
  SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = true;
  PickInCombo(form->GetFunctionComboByKeyNumber(1), "Timer");
  // Exactly one entry: the earlier Timer on key 3 added none, and this one opened its details
  // once.
  EXPECT_EQ(shown, std::vector<std::string>{"timer"});
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

TEST_F(Pad4Dialog, KeysThreeAndFourPairAsKeysOneAndTwoDo) {
  Open("127.0.28.80");
  TddPad4* dialog = OpenUnit(12);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPad4* form = dialog->Pad4Form();
  SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = false;
  // Key 4 is the second of its pair, as key 2 is of the first, and so offers nothing.
  PickInCombo(form->GetFunctionComboByKeyNumber(4), "On");
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  dialogs.AnswerNextErrorDialog(1);  // Yes
  PickInCombo(form->GetFunctionComboByKeyNumber(3), "On");
  // Must hold before going on, since the next line reads the last error dialog and needs one to
  // exist.
  ASSERT_EQ(Messages(), std::vector<int>{2160});
  const std::string offer = dialogs.ErrorDialogs().back().Text;
  EXPECT_NE(offer.find("3"), std::string::npos) << offer;
  EXPECT_NE(offer.find("4"), std::string::npos) << offer;
  // Items count from 0, so item 3 is key 4. It was set to On above; accepting the offer for key 3
  // replaces that with Off, the complement.
  EXPECT_EQ(dialog->KeyObject()->InputKeys->GetItem(3)->GetMacroFunction()->GetFunctionType(), kfOff);
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

TEST_F(Pad4Dialog, AKeyOnSeveralBlocksShowsMultipleUntilAGroupIsChosenForIt) {
  Open("127.0.14.184");
  TddPad4* dialog = OpenUnit(12);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPad4* form = dialog->Pad4Form();
  TInputKey* key = dialog->KeyObject()->InputKeys->GetItem(0);
  TFlashComboBox* group = form->GetGroupComboByKeyNumber(1);
  EXPECT_EQ(group->currentText(), "Kitchen");

  // The blocks page gives the key a second block.
  key->SetAllowMultipleKeyBlocks(true);
  // The block is added on the key itself, so the chooser has to follow the model without being
  // touched.
  key->AddBlockByNumber(2);
  ASSERT_TRUE(key->HasMultipleKeyBlocks());
  EXPECT_EQ(group->currentText(), "<Multiple>");

  PickInCombo(group, "Porch");
  // Choosing one group takes the key back to a single block, even though several are still
  // allowed.
  EXPECT_FALSE(key->HasMultipleKeyBlocks());
  EXPECT_EQ(group->currentText(), "Porch");
  // Porch is group 12 in the fixture.
  EXPECT_EQ(key->GetPrimaryGroup()->GetAddressAsInteger(), 12);
  PressOK(form);
  // Checks only that an allocation was sent, not which one.
  EXPECT_NE(Set("BlockAllocation"), "(not written)");
}

TEST_F(Pad4Dialog, TheFunctionChoosersOfferWhatTheUnitsApplicationAllows) {
  Open("127.0.14.185");
  TddPad4* dialog = OpenUnit(12);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPad4* form = dialog->Pad4Form();
  auto offered = [&](const char* Text) {
    TFlashComboBox* function = form->GetFunctionComboByKeyNumber(4);
    // The list is built again before the search, so that the answer reflects the unit's present
    // application and not an earlier list.
    function->RebuildList();
    return function->findText(Text) >= 0;
  };
  EXPECT_TRUE(offered("Timer"));
  EXPECT_FALSE(offered("Trigger 1"));

  // The unit moves to the trigger control application; its groups are not
  // made there.
  dialogs.AnswerNextErrorDialog(2);
  ShowPage(form, form->tsUnitIdentification);
  PickInCombo(form->IdentificationForm->cmbApplication, "Trigger Control");
  // The rest has meaning only if the unit really moved, so the test stops here otherwise.
  ASSERT_EQ(dialog->KeyObject()->GetApplicationObject()->GetAddressAsInteger(), 202);
  EXPECT_TRUE(offered("Trigger 1"));
  // The move adds the trigger functions and does not take Timer away.
  EXPECT_TRUE(offered("Timer"));
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

namespace {

// The sample installation, its door keys' first two blocks on group 7, which
// the installation lacks, and a group a user named as the choosers show that
// missing one.
std::string SampleWithAGroupNamedLikeAMissingOne() {
  std::ifstream in(SampleFixturePath());
  std::stringstream text;
  text << in.rdbuf();
  std::string fixture = text.str();
  // The later searches start from this network's line, so that a matching line in an earlier
  // network is not taken instead.
  const size_t network = fixture.find("network 250 ");
  const std::string corridor = "group 2 tag=\"Corridor\" level=128\n";
  const size_t groups = fixture.find(corridor, network);
  const std::string door = "param GroupAddress=1 2 255 255\n";
  const size_t keys = fixture.find(door, network);
  // An empty result tells the test that the sample no longer has one of these lines; the test
  // asserts on that before it opens anything.
  if (network == std::string::npos || groups == std::string::npos || keys == std::string::npos) return {};
  // Both texts have the same length, so this leaves the groups position valid. The insertion below
  // does shift what follows it, which is why it comes second.
  fixture.replace(keys, door.size(), "param GroupAddress=7 7 255 255\n");
  // Placed straight after the Corridor line, so the new group belongs to the same application of
  // network 250.
  fixture.insert(groups + corridor.size(), "group 40 tag=\"Group 7 (missing)\"\n");
  return fixture;
}

class Pad4SampleDialog : public TUnitDialogTest {};

}  // namespace

// Two entries of the blocks page's group chooser read "Group 7 (missing)":
// the missing group the block holds and the user's group of that name. Each
// entry gives the group it stands for, and OK sends the groups chosen.
TEST_F(Pad4SampleDialog, EachOfTwoGroupsReadingAlikeIsTheGroupItsEntryStandsFor) {
  const std::string fixture = SampleWithAGroupNamedLikeAMissingOne();
  ASSERT_FALSE(fixture.empty());
  TnmUnits* units = OpenUnitsNode("127.0.125.10", fixture, "Network (250)");
  ASSERT_NE(units, nullptr);
  Network = units->GetNetwork();
  auto* dialog = OpenUnit<TddPad4>(10);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmPad4* form = dialog->Pad4Form();
  ShowPage(form, form->tsBlocks);
  TAdvStringGrid* grid = dialog->BlocksForm->grdBlocks;
  const int col = TcdKeyInputBlocks4::colGroup;

  // The entries reading alike, in the order listed, and the group each
  // stands for.
  OpenGridEditor(grid, col, 1);
  auto* combo = grid->viewport()->findChild<QComboBox*>("cmbCell");
  ASSERT_NE(combo, nullptr);
  // The cell keeps one object for each entry, in the same order as the texts. The sizes are
  // compared first because the loop uses one index for both.
  const auto objects = GridCell(grid, col, 1).data(GridRole::EditorObjects).value<QList<quintptr>>();
  ASSERT_EQ(objects.size(), combo->count());
  std::vector<int> alike, addresses;
  for (int i = 0; i < combo->count(); ++i) {
    if (combo->itemText(i) != "Group 7 (missing)") continue;
    alike.push_back(i);
    // The grid holds plain integers, so the value is turned back into a TObject pointer before
    // dynamic_cast can tell whether it is a group.
    auto* group = dynamic_cast<TKelvoGroup*>(reinterpret_cast<TObject*>(objects[i]));
    ASSERT_NE(group, nullptr);
    addresses.push_back(group->GetAddressAsInteger());
  }
  ASSERT_EQ(alike.size(), 2u);
  // Compared as a set, because either of the two groups may be listed first.
  EXPECT_EQ(std::set<int>(addresses.begin(), addresses.end()), (std::set<int>{7, 40}));
  // The list opens on the block's own group, the missing one.
  EXPECT_EQ(addresses[size_t(std::find(alike.begin(), alike.end(), combo->currentIndex()) - alike.begin())], 7);
  // Closes the editor without a choice, so the block still holds group 7 when the loop below
  // starts.
  QTest::keyClick(combo, Qt::Key_Escape);

  // The first block takes the first of them, the second block the second.
  for (int row : {1, 2}) {
    // Each row gets an editor of its own, so the combo is looked up again after opening it.
    OpenGridEditor(grid, col, row);
    auto* chooser = grid->viewport()->findChild<QComboBox*>("cmbCell");
    ASSERT_NE(chooser, nullptr);
    // Row 1 takes the first of the two positions and row 2 the second. Choosing by position
    // matters, since a search by text could find only one of them.
    const int item = alike[size_t(row - 1)];
    ASSERT_EQ(chooser->itemText(item), "Group 7 (missing)");
    chooser->setCurrentIndex(item);
    // In Qt, setCurrentIndex does not emit activated, which reports a choice by the user, so it is
    // emitted by hand.
    emit chooser->activated(item);
  }
  PressOK(form);
  // What was sent is read only once the dialog has gone.
  ASSERT_TRUE(WaitUntil([&] { return amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(10)) == nullptr; }));
  // With group 7 listed first this is "7 40 255 255"; in the other order it is "40 7 255 255".
  const std::string sent =
      std::to_string(addresses[0]) + " " + std::to_string(addresses[1]) + " 255 255";
  // Only the beginning is compared, as the parameter can hold more values than these four.
  EXPECT_EQ(Set("GroupAddress").substr(0, sent.size()), sent) << Set("GroupAddress");
  // The unit itself must hold the same groups, not just the command that was sent.
  EXPECT_EQ(sim->UnitParameter("HOME", 250, 10, "GroupAddress").value_or("").substr(0, sent.size()), sent);
}

namespace {
class Pad4DirectorOnAnotherUnit : public TKeyGuiTest<TPADM4_A> {};
}  // namespace

TEST_F(Pad4DirectorOnAnotherUnit, RefusesTheUnitWithMessage2078BeforeOpeningIt) {
  TddPad4 director;
  director.FoundationObject = Unit;
  EXPECT_THROW(director.Initialise(), EDirectorFailed);
  EXPECT_EQ(Messages(), std::vector<int>{2078});
  EXPECT_EQ(director.Form, nullptr);
  // The refusal comes early enough that no form was made and no programming session was begun on
  // the unit.
  EXPECT_FALSE(Unit->GetIsInProgrammingSession());
}
