// The "Key Functions" page on wireless input units read from the
// simulator: moving a key's Short Release function to Exclusive Release
// and back as Double Click comes and goes, scene functions clearing the
// others, the functions each key is offered, parameters reset and chosen,
// typed times, the key set being programmed and the key set settings.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <memory>
#include <string>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TOrvinMicroFunction.h"
#include "QVA_TcdOrvinKeyMicroFunctions.h"
#include "QVA_TfrmOrvinKeyMicroFunctions.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "WirelessPageTestSupport.h"

namespace {

// The function row of each press state.
constexpr int rowShortPress = 1, rowShortRelease = 4, rowLongPress = 7, rowLongRelease = 10, rowDoubleClick = 13;

// Swaps literal pieces of the fixture text, and the counts 8, 7 and 14 are the lengths of the
// strings searched for. Lines must contain them: find returns npos otherwise, and replace then
// throws std::out_of_range. Address 31 turns "unit 30" into "unit 31" and "UnitAddress=30" into
// "UnitAddress=31"; the default 30 leaves both alone.
std::string WithFirmware(std::string Lines, const std::string& Firmware, int Address = 30) {
  Lines.replace(Lines.find("fw=1.5.0"), 8, "fw=" + Firmware);
  if (Address != 30) {
    Lines.replace(Lines.find("unit 30"), 7, "unit " + std::to_string(Address));
    Lines.replace(Lines.find("UnitAddress=30"), 14, "UnitAddress=" + std::to_string(Address));
  }
  return Lines;
}

// Takes the description shown in the grid, such as "On Key", so tests name a function the same way
// in the model and in a cell.
TOrvinMicroFunction* Micro(const std::string& Name) { return OrvinMicroFunctionFactory().GetOrvinMicroFunction(Name); }

// Opening the unit and building the page are separate steps, so a test can put the unit in a
// chosen state before the page first reads it. A test that changes a key directly after MakePage
// refreshes the grid itself before it compares the key's function cells.
class WirelessKeyFunctionsPage : public WirelessPageTest {
protected:
  // The page was initialised on Host and the unit's keys, so it is destroyed before the base class
  // tears down.
  void TearDown() override {
    Page.reset();
    WirelessPageTest::TearDown();
  }
  // A failed ASSERT here returns from this helper only; the calling test would still run on with a
  // null Unit.
  void OpenPage(const std::string& Address, const std::string& Firmware = "1.5.0") {
    Unit = OpenInHost(Address, WithFirmware(WirelessUnitLines("AQM2D1", 2, 1, "56 57"), Firmware), 660, 460);
    ASSERT_NE(Unit, nullptr);
  }
  // The callbacks are attached before Initialise so that what the page reports while it
  // initialises is recorded too. The test on firmware 1.2.0 reads EnabledTold.back() straight
  // after this call and depends on that order.
  void MakePage(TKelvoWirelessInputUnit* For = nullptr) {
    Page = std::make_unique<TcdOrvinKeyMicroFunctions>();
    Page->OnKeySetChanged = [this](int Number) { KeySetsChosen.push_back(Number); };
    Page->OnEnableKeySetsChanged = [this](bool Enabled) { EnabledTold.push_back(Enabled); };
    Page->Initialise(Host, (For ? For : Unit)->InputKeys);
  }
  TAdvStringGrid* Grid() const { return Page->Form()->grdOrvinKeyMicroFunctions; }
  // Columns count from 1, as column 0 holds the row captions. Which key a column stands for
  // follows the selected key set, so the same column can give another key after a change of set.
  TWirelessInputKey* Key(int Column) const { return Page->KeyOfColumn(Column); }
  // Reads the key and not the cell, so a test can tell what is stored from what is shown. A state
  // without a function gives an empty string, which differs from "Idle".
  std::string Function(int Column, int State) const {
    TOrvinMicroFunction* micro = Key(Column)->GetOrvinMicroFunction(State);
    return micro ? micro->GetDescription() : "";
  }
  // The choices the cell's editor is given, in their order; a cell without choices gives an empty
  // list.
  QStringList Offered(int Column, int Row) const {
    return GridCell(Grid(), Column, Row).data(GridRole::EditorItems).toStringList();
  }

  TKelvoWirelessInputUnit* Unit = nullptr;
  std::unique_ptr<TcdOrvinKeyMicroFunctions> Page;
  // Key set numbers as the callback gives them, counted from 1, while the collection and the
  // drop-down count from 0.
  std::vector<int> KeySetsChosen;
  std::vector<bool> EnabledTold;
};

}  // namespace

// Two keys give 3 columns with the caption column, and five press states of three rows give 16
// rows with the heading row.
TEST_F(WirelessKeyFunctionsPage, TheGridHasAColumnPerKeyAndThreeRowsPerPressState) {
  OpenPage("127.0.23.150");
  MakePage();
  EXPECT_EQ(Grid()->GetColCount(), 3);
  EXPECT_EQ(Grid()->GetRowCount(), 16);
  EXPECT_EQ(Grid()->Cells(1, 0), "Key " + std::to_string(Key(1)->KeyNumber));
  const char* states[] = {" Short Press", " Short Release", " Long Press", " Long Release", " Double Click"};
  // State s starts at row 3 * s + 1: Long Press is state 2, so its function is in row 7 and its
  // parameters are in rows 8 and 9. All three rows must map back to the same state. Exclusive
  // Release has no row of its own.
  for (int s = 0; s < 5; ++s) {
    const int row = TcdOrvinKeyMicroFunctions::OrvinKeyPressStateToGridRow(s);
    EXPECT_EQ(Grid()->Cells(0, row), states[s]);
    EXPECT_EQ(Grid()->Cells(0, row + 1), "  Parameter 1");
    EXPECT_EQ(Grid()->Cells(0, row + 2), "  Parameter 2");
    EXPECT_TRUE(Grid()->IsNode(row));
    for (int r = row; r <= row + 2; ++r) EXPECT_EQ(Page->GridRowToOrvinKeyPressState(r), s);
  }
  // Rows 2 and 3 are the two parameters of Short Press; only the first of them counts as a first
  // parameter row.
  EXPECT_FALSE(Page->IsKeyFunctionRow(2));
  EXPECT_TRUE(Page->IsFirtsParameterRow(2));
  EXPECT_FALSE(Page->IsFirtsParameterRow(3));
}

// With a double click in use, the Short Release function is held under Exclusive Release. The test
// follows one function and its event data there and back.
TEST_F(WirelessKeyFunctionsPage, DoubleClickMovesTheShortReleaseFunctionToExclusiveReleaseAndBack) {
  OpenPage("127.0.23.151");
  MakePage();
  TWirelessInputKey* key = Key(1);
  key->SetOrvinMicroFunction(okpsShortPress, Micro("Recall 1"));
  key->SetOrvinMicroFunction(okpsShortRelease, Micro("On Key"));
  // Level 77 and 9 seconds mark the Short Release event, so the checks below can tell that its
  // data moved along with the function.
  key->GetSREvent()->SetDataLevel(77);
  key->GetSREvent()->SetDataTimeSeconds(9);
  Page->RefreshKeyMicroFunctionsGrid();
  ASSERT_EQ(Grid()->Cells(1, rowShortRelease), "On Key");

  // One choice changes four states: Double Click takes Toggle, On Key moves to Exclusive Release,
  // and both Short Release and Short Press become Idle.
  ChooseInGrid(Grid(), 1, rowDoubleClick, "Toggle");
  EXPECT_EQ(Function(1, okpsDoubleClick), "Toggle");
  EXPECT_EQ(Function(1, okpsExclusiveRelease), "On Key");
  EXPECT_EQ(Function(1, okpsShortRelease), "Idle");
  EXPECT_EQ(Function(1, okpsShortPress), "Idle");
  EXPECT_EQ(key->GetXREvent()->GetDataLevel(), 77);
  EXPECT_EQ(key->GetXREvent()->GetDataTimeSeconds(), 9);
  // The Short Release row shows the function whichever state holds it.
  EXPECT_EQ(Grid()->Cells(1, rowShortRelease), "On Key");
  EXPECT_EQ(Grid()->Cells(1, rowShortPress), "Idle");
  EXPECT_EQ(Grid()->Cells(1, rowDoubleClick), "Toggle");

  // Idle counts as removing the double click, so the function and its level return to the Short
  // Release event.
  ChooseInGrid(Grid(), 1, rowDoubleClick, "Idle");
  EXPECT_EQ(Function(1, okpsShortRelease), "On Key");
  EXPECT_EQ(Function(1, okpsExclusiveRelease), "Idle");
  EXPECT_EQ(key->GetSREvent()->GetDataLevel(), 77);
  EXPECT_EQ(Grid()->Cells(1, rowShortRelease), "On Key");

  // A short press and a double click are never both in use.
  ChooseInGrid(Grid(), 1, rowDoubleClick, "Toggle");
  // Choosing a short press function removes the double click as well, which again brings On Key
  // back from Exclusive Release.
  ChooseInGrid(Grid(), 1, rowShortPress, "Recall 2");
  EXPECT_EQ(Function(1, okpsDoubleClick), "Idle");
  EXPECT_EQ(Function(1, okpsShortRelease), "On Key");
  EXPECT_EQ(Function(1, okpsExclusiveRelease), "Idle");
}

// The key starts with two ordinary functions around a scene one, so choosing Scene Set has
// something to clear and something to keep.
TEST_F(WirelessKeyFunctionsPage, ASceneFunctionClearsTheOtherFunctionsButKeepsSceneOnes) {
  OpenPage("127.0.23.152");
  MakePage();
  TWirelessInputKey* key = Key(2);
  key->SetOrvinMicroFunction(okpsShortRelease, Micro("On Key"));
  key->SetOrvinMicroFunction(okpsLongPress, Micro("Scene Up"));
  key->SetOrvinMicroFunction(okpsLongRelease, Micro("Off Key"));
  Page->RefreshKeyMicroFunctionsGrid();
  ChooseInGrid(Grid(), 2, rowShortPress, "Scene Set");
  EXPECT_EQ(Function(2, okpsShortPress), "Scene Set");
  EXPECT_EQ(Function(2, okpsShortRelease), "Idle");
  EXPECT_EQ(Function(2, okpsLongPress), "Scene Up");
  EXPECT_EQ(Function(2, okpsLongRelease), "Idle");
  // The rows of the other states must be redrawn as well, not just the cell that was changed.
  EXPECT_EQ(Grid()->Cells(2, rowLongRelease), "Idle");
  EXPECT_EQ(Grid()->Cells(2, rowLongPress), "Scene Up");
}

TEST_F(WirelessKeyFunctionsPage, EachKeyIsOfferedTheFunctionsOfItsKindAndNeverMacro) {
  // Both units sit in one simulator network, so the second copy needs address 31. They differ
  // otherwise only in firmware, 1.5.0 against 1.4.60, and the older one is not offered Scene
  // Toggle.
  const std::string units = WithFirmware(WirelessUnitLines("AQM2D1", 2, 1, "56 57"), "1.5.0") +
                            WithFirmware(WirelessUnitLines("AQM2D1", 2, 1, "56 57"), "1.4.60", 31);
  Unit = OpenInHost("127.0.23.153", units, 660, 460);
  ASSERT_NE(Unit, nullptr);
  TKelvoWirelessInputUnit* older = Loaded(31);
  ASSERT_NE(older, nullptr);
  const QStringList sceneFunctions{"Idle",      "Scene Set", "Scene Down", "Scene Up",
                                   "Scene Stop", "Scene Off", "Scene Toggle"};
  struct TCase {
    TKelvoWirelessInputUnit* Unit;
    bool SceneKey;
    QStringList Expected;
  };
  QStringList allButMacro;
  // The expected list is built from the factory, so a function added there is expected here
  // without an edit. QStringList compares in order, so the offer must also keep the factory's
  // order.
  for (int i = 0; i < OrvinMicroFunctionFactory().GetCount(); ++i)
    allButMacro << QString::fromStdString(OrvinMicroFunctionFactory().GetItem(i)->GetDescription());
  allButMacro.removeAll("Macro");
  QStringList olderScene = sceneFunctions;
  olderScene.removeAll("Scene Toggle");
  for (const TCase& c : {TCase{Unit, false, allButMacro}, TCase{Unit, true, sceneFunctions},
                         TCase{older, true, olderScene}}) {
    // The trace is two digits, older unit and then scene key: "01" is the newer unit with a scene
    // key, "11" the older one.
    SCOPED_TRACE(std::to_string(c.Unit == older) + std::to_string(c.SceneKey));
    MakePage(c.Unit);
    // A key is a scene key because of the functions it holds. The function goes on Short Release
    // while the offers are read from the Short Press and Double Click rows, so the kind must apply
    // to the whole key.
    Key(1)->SetOrvinMicroFunction(okpsShortRelease, Micro(c.SceneKey ? "Scene Set" : "On Key"));
    ASSERT_EQ(Key(1)->GetIsSceneKey(), c.SceneKey);
    for (int row : {rowShortPress, rowDoubleClick}) EXPECT_EQ(Offered(1, row), c.Expected);
    // Without this the old page would still be alive on Host while the next one is being
    // constructed.
    Page.reset();
  }
}

TEST_F(WirelessKeyFunctionsPage, ANewFunctionStartsFromFreshParametersThatTheUserThenChooses) {
  OpenPage("127.0.23.154");
  MakePage();
  TKeyEvent* event = Key(1)->GetJPEvent();
  // Values other than zero, so the zeros expected after the choice show a reset and not an
  // untouched event.
  event->SetDataLevel(200);
  event->DataRampRate->SetAsInteger(5);
  ChooseInGrid(Grid(), 1, rowShortPress, "Ramp");
  EXPECT_EQ(event->GetDataLevel(), 0);
  EXPECT_EQ(event->DataRampRate->AsInteger(), 0);
  EXPECT_EQ(Grid()->Cells(1, rowShortPress + 1), "0%");
  const QStringList levels = Offered(1, rowShortPress + 1);
  // One choice for each whole percent from 0% to 100%.
  ASSERT_EQ(levels.size(), 101);
  EXPECT_EQ(levels.back(), "100%");
  // The drop-down is looked up as a child of the grid's viewport, so the cell's editor has to be
  // opened first.
  OpenGridEditor(Grid(), 1, rowShortPress + 1);
  auto* dropDown = Grid()->viewport()->findChild<QComboBox*>("cmbCell");
  ASSERT_NE(dropDown, nullptr);
  EXPECT_EQ(dropDown->maxVisibleItems(), 20);
  EXPECT_EQ(Offered(1, rowShortPress + 2).size(), 16);

  ChooseInGrid(Grid(), 1, rowShortPress + 1, "60%");
  EXPECT_EQ(event->GetDataLevel(), PercentToLevel(60));
  EXPECT_EQ(Grid()->Cells(1, rowShortPress + 1), "60%");
  const QStringList rates = Offered(1, rowShortPress + 2);
  ChooseInGrid(Grid(), 1, rowShortPress + 2, rates[3]);
  // The stored ramp rate is the position in the list: the item at index 3 of the 16 is stored as
  // 3.
  EXPECT_EQ(event->DataRampRate->AsInteger(), 3);
  EXPECT_EQ(Grid()->Cells(1, rowShortPress + 2), rates[3].toStdString());

  // A function without parameters clears what the event held.
  event->SetDataTimeSeconds(30);
  // The level goes from that of 60% back to 0, and the parameter cell loses both its choices and
  // its editor.
  ChooseInGrid(Grid(), 1, rowShortPress, "On Key");
  EXPECT_EQ(event->GetDataLevel(), 0);
  EXPECT_EQ(Offered(1, rowShortPress + 1), QStringList());
  EXPECT_EQ(GridCell(Grid(), 1, rowShortPress + 1).data(GridRole::EditorType).toInt(), edNone);
}

TEST_F(WirelessKeyFunctionsPage, ATypedTimeThatDoesNotReadStoresNoTime) {
  OpenPage("127.0.23.155");
  MakePage();
  ChooseInGrid(Grid(), 1, rowLongPress, "Start");
  TKeyEvent* event = Key(1)->GetLPEvent();
  EXPECT_EQ(GridCell(Grid(), 1, rowLongPress + 1).data(GridRole::EditorType).toInt(), edEditBtn);
  struct TCase {
    const char* Typed;
    int Seconds;
  };
  // Each text that does not read follows one that does, so the 0 must have been written: "soon"
  // comes after 65 and "30h", which would be 108000 seconds, after 90. A bare number counts as
  // seconds.
  for (const TCase& c : {TCase{"1m 5s", 65}, TCase{"soon", 0}, TCase{"90", 90}, TCase{"30h", 0}}) {
    TypeInGrid(Grid(), 1, rowLongPress + 1, c.Typed);
    EXPECT_EQ(event->GetDataTimeSeconds(), c.Seconds) << c.Typed;
  }
}

TEST_F(WirelessKeyFunctionsPage, ANameOfNoMicroFunctionIsRefusedAndThePageStaysUsable) {
  OpenPage("127.0.23.156");
  MakePage();
  Key(1)->SetOrvinMicroFunction(okpsShortRelease, Micro("On Key"));
  Page->RefreshKeyMicroFunctionsGrid();
  // Puts a text in the cell that the key does not hold, so the later check shows that the refusal
  // redraws the cell from the key.
  Grid()->SetCells(1, rowShortRelease, "typed over");
  try {
    // Calls the handler directly, since a name that belongs to no function cannot be picked from
    // the list. The catch is there to compare the message, which must quote the refused name.
    Page->HandleGridComboChange(1, rowShortRelease, 0, "Nonsense");
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidOrvinMicrofunction& e) {
    EXPECT_STREQ(e.what(), "'Nonsense' is an invalid key microfunction");
  }
  EXPECT_EQ(Function(1, okpsShortRelease), "On Key");
  EXPECT_EQ(Grid()->Cells(1, rowShortRelease), "On Key");
  ChooseInGrid(Grid(), 1, rowShortRelease, "Off Key");
  EXPECT_EQ(Function(1, okpsShortRelease), "Off Key");
}

TEST_F(WirelessKeyFunctionsPage, ChoosingAKeySetProgramsItsKeysAndTellsTheDirector) {
  OpenPage("127.0.23.157");
  MakePage();
  QComboBox* sets = Page->Form()->cmbSelectedKeySet;
  ASSERT_EQ(sets->count(), Unit->KeySets->GetCount());
  ASSERT_GE(sets->count(), 2);
  EXPECT_EQ(sets->currentIndex(), Unit->KeySets->IndexOf(Unit->GetSelectedKeySet()));
  // Index 1 in the list is key set 2, which is the number the callback gets. Picking it changes
  // the unit's selected set and the keys behind the columns.
  PickItem(sets, sets->itemText(1));
  EXPECT_EQ(Unit->GetSelectedKeySet(), Unit->KeySets->GetItem(1));
  EXPECT_EQ(KeySetsChosen, std::vector<int>{2});
  TWirelessInputKey* first = Unit->KeySets->GetItem(1)->AssociatedKeys->GetItem(0);
  EXPECT_EQ(Key(1), first);
  EXPECT_EQ(Grid()->Cells(1, 0), "Key " + std::to_string(first->KeyNumber));
  // The director's own change shows without being told back.
  Page->UpdateKeySetNo(1);
  // Number 1 shows as index 0, and the recorded list still holds only the user's choice.
  EXPECT_EQ(sets->currentIndex(), 0);
  EXPECT_EQ(KeySetsChosen, std::vector<int>{2});
}

TEST_F(WirelessKeyFunctionsPage, WithoutKeySetsEnableIsClearedAndDisabledAndPowerUpIsKeySetOne) {
  OpenPage("127.0.23.158", "1.2.0");
  ASSERT_FALSE(Unit->GetAllowKeySets());
  // The unit is given settings its firmware does not allow before the page exists, so that
  // building the page has something to clear.
  Unit->SetEnableKeySets(true);
  Unit->RestoreKeySetOnPowerup->SetAsBoolean(true);
  ASSERT_GE(Unit->KeySets->GetCount(), 2);
  Unit->KeySetOnPowerUp->SetFlashObject(Unit->KeySets->GetItem(1));
  MakePage();
  TfrmOrvinKeyMicroFunctions* form = Page->Form();
  EXPECT_FALSE(form->chkEnableKeySets->isChecked());
  EXPECT_FALSE(form->chkEnableKeySets->isEnabled());
  EXPECT_FALSE(form->lblCurrentKeySet->isEnabled());
  EXPECT_FALSE(Unit->GetEnableKeySets());
  EXPECT_FALSE(Unit->RestoreKeySetOnPowerup->AsBoolean());
  EXPECT_FALSE(form->chkRestoreKeySetOnPowerUp->isEnabled());
  EXPECT_EQ(Unit->KeySetOnPowerUp->GetFlashObject(), Unit->KeySets->GetItem(0));
  // Nothing was clicked, so this value can only come from the page's own initialisation.
  EXPECT_EQ(EnabledTold.back(), false);
}

TEST_F(WirelessKeyFunctionsPage, ClearingEnableKeySetsClearsRestoreAndOnlyUsedKeySetsAreOfferedForPowerUp) {
  OpenPage("127.0.23.159");
  Unit->SetEnableKeySets(true);
  Unit->RestoreKeySetOnPowerup->SetAsBoolean(true);
  MakePage();
  TfrmOrvinKeyMicroFunctions* form = Page->Form();
  EXPECT_TRUE(form->chkRestoreKeySetOnPowerUp->isEnabled());
  EXPECT_TRUE(form->cmbKeySetOnPowerUp->isEnabled());
  // Only key set 1 and sets with a selector of their own.
  std::string second;
  // Fetches the text that stands for the second key set, to look for it among the drop-down's
  // items.
  Unit->KeySets->GetItem(1)->GetDefaultRepresentation(second);
  EXPECT_FALSE(Items(form->cmbKeySetOnPowerUp).contains(QString::fromStdString(second)));
  // The placeholder level does not count as a selector, so after this the list still offers key
  // set 1 alone.
  Unit->KeySets->GetItem(1)->SetKeySetSelector(Unit->GetPlaceholderLevel());
  EXPECT_FALSE(Items(form->cmbKeySetOnPowerUp).contains(QString::fromStdString(second)));
  EXPECT_EQ(Items(form->cmbKeySetOnPowerUp).size(), 1);

  // One click has to clear the unit's settings and the controls together: restoring is switched
  // off and disabled, and the power-up set goes back to key set 1.
  form->chkEnableKeySets->click();
  EXPECT_FALSE(Unit->GetEnableKeySets());
  EXPECT_FALSE(Unit->RestoreKeySetOnPowerup->AsBoolean());
  EXPECT_FALSE(form->chkRestoreKeySetOnPowerUp->isChecked());
  EXPECT_FALSE(form->chkRestoreKeySetOnPowerUp->isEnabled());
  EXPECT_FALSE(form->cmbKeySetOnPowerUp->isEnabled());
  EXPECT_EQ(Unit->KeySetOnPowerUp->GetFlashObject(), Unit->KeySets->GetItem(0));
  EXPECT_EQ(EnabledTold.back(), false);
}

TEST_F(WirelessKeyFunctionsPage, AUnitReportingMoreKeysThanItsModelShowsTheModelsKeys) {
  // Opened without OpenPage because the unit has to report 8 installed keys, while its type has 2.
  Unit = OpenInHost("127.0.23.163", WirelessUnitLines("AQM2D1", 8, 1, "56 57"), 660, 460);
  ASSERT_NE(Unit, nullptr);
  ASSERT_EQ(Unit->GetInstalledKeys(), 8);
  MakePage();
  EXPECT_EQ(Page->GetKeyCount(), 2);
  EXPECT_EQ(Grid()->GetColCount(), 3);
  // The last column must work as well as be shown, so a function is chosen for the second key.
  ChooseInGrid(Grid(), 2, rowShortRelease, "Off Key");
  EXPECT_EQ(Function(2, okpsShortRelease), "Off Key");
}
