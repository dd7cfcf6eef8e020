// The "Global" page on key input units read from the simulator: the status
// report interval chooser, the boxes each kind of unit shows, the Vira-pro
// infra-red banks, the indicator brightness source and the learn-mode box.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QRadioButton>
#include <algorithm>

#include "KeyInputTabTestSupport.h"
#include "QVA_MicroButtons.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TcdUnitGlobal.h"
#include "QVA_TfrmUnitGlobal.h"
#include "QVA_TcdUnitGlobalLearnMode.h"
#include "QVA_TfrmUnitGlobalLearnMode.h"
#include "TComboBoxEx.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"

namespace {

// Each unit here stands for one kind the tests tell apart, and the addresses are what the tests
// look up. Unit 12 gets its parameters with two overrides, an interval of 1 and LearnedFlag 0,
// while unit 20 takes the helper's defaults and serves as the pad that has not learned. The text
// after the first helper call starts directly with "unit 13", so the helper's text has to end with
// a line break.
const std::string GlobalFixture = std::string(R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 20 tag=Landing
unit 12 type=PAD4 fw=1.3.0 serial=100.12 name=HALL
param Application=56
)") + FourKeyParameters("param StatusReportInterval=1\nparam LearnedFlag=0\n") + R"(unit 13 type=PADAUX4 fw=1.3.0 serial=100.13 name=AUX
param Application=56
unit 14 type=PADBC4 fw=1.3.0 serial=100.14 name=BC
param Application=56
unit 15 type=PADIR4 fw=1.3.0 serial=100.15 name=IR
param Application=56
unit 16 type=TMK2 fw=1.3.0 serial=100.16 name=CLOCK
param Application=56
unit 17 type=PADM4 fw=1.3.0 serial=100.17 name=VIRA
param Application=56
unit 18 type=PADCIR4 fw=1.5.03 serial=100.18 name=VIRAPRO
param Application=56
param IRBank=1
param DisableIR=1
param DisableIRNEC=0
unit 19 type=PADL5 fw=2.0.00 serial=100.19 name=LABELS
param Application=56
unit 20 type=PAD4 fw=1.3.0 serial=100.20 name=PORCH
param Application=56
)" + FourKeyParameters();

class UnitGlobalTab : public TKeyInputPageTest<TfrmUnitGlobal, TcdUnitGlobal> {};

}  // namespace

// Entry 0 is "<Never>" and entry i above it reads i + 2 seconds: entry 1 is 3, entry 253 is 255,
// which makes 1 + 253 = 254 entries.
TEST_F(UnitGlobalTab, TheStatusReportIntervalListsNeverAndThreeTo255SecondsAndStoresTheChoice) {
  StartPageSim("127.0.14.128", GlobalFixture);
  auto* pad = LoadedUnit<TPad4>(12);
  ASSERT_NE(pad, nullptr);
  // The stored 1 lies below the shortest interval listed, so this unit can show whether merely
  // opening the page changes the value.
  ASSERT_EQ(pad->GetStatusReportInterval(), 1);
  TComboBoxEx* combo = OpenPage(pad)->cmbStatusReportInterval;
  ASSERT_EQ(combo->count(), 254);
  EXPECT_EQ(combo->itemText(0), "<Never>");
  EXPECT_EQ(combo->itemText(1), "3 secs");
  EXPECT_EQ(combo->itemText(253), "255 secs");
  // The unit keeps nothing shorter than 3 seconds.
  EXPECT_EQ(combo->currentText(), "3 secs");
  EXPECT_EQ(pad->GetStatusReportInterval(), 1) << "showing the value must not store it";

  PickInCombo(combo, "15 secs");
  EXPECT_EQ(pad->GetStatusReportInterval(), 15);
  // The pick has so far been checked on the unit object alone; the save has to come before the
  // check of what was written.
  pad->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(Set("StatusReportInterval"), "15");
  PickInCombo(combo, "<Never>");
  EXPECT_EQ(pad->GetStatusReportInterval(), 0);

  struct TCase {
    int Stored;
    const char* Shown;
  };
  // The values cover both ends of the list and the gap below it: 0 is shown as never, 2 is raised
  // to the 3-second entry, and 3 and 255 match their own entries. The page is opened anew for each
  // one, as the value is set on the unit and not through the combo.
  for (const TCase& c : {TCase{0, "<Never>"}, TCase{2, "3 secs"}, TCase{3, "3 secs"}, TCase{255, "255 secs"}}) {
    pad->SetStatusReportInterval(c.Stored);
    EXPECT_EQ(OpenPage(pad)->cmbStatusReportInterval->currentText(), c.Shown) << c.Stored;
  }
}

// One table row for each unit, with the visibility expected of every box. A new kind of unit needs
// both a fixture entry and a row here with the same address.
TEST_F(UnitGlobalTab, EachKindOfUnitShowsTheBoxesOfWhatItHas) {
  StartPageSim("127.0.14.129", GlobalFixture);
  struct TCase {
    int Address;
    bool Brightness, Broadcast, KeyDisable, QMX, Learn;
    const char* Infrared;  // the one infra-red box shown, or ""
  };
  const TCase cases[] = {
      {12, true, false, false, false, true, ""},                       // PAD4
      {13, false, false, false, false, true, ""},                      // PADAUX4
      {14, false, true, false, false, true, ""},                       // PADBC4
      {15, true, false, false, false, true, "grpInfraredBank"},        // PADIR4
      {16, false, false, false, false, false, ""},                     // TMK2: no learn settings
      {17, true, false, false, false, true, "grpViraInfraredBank"},    // Vira
      {18, true, false, true, false, true, "grpViraProInfraredBank"},  // Vira-pro with a receiver
      {19, true, false, true, true, true, ""},                         // dynamic labels
  };
  for (const TCase& c : cases) {
    // The rows are of different classes, so the unit is taken as the common input unit base; a
    // unit that is absent or of another class gives null and ends the test.
    TKelvoInputUnit* unit = dynamic_cast<TKelvoInputUnit*>(ReportedUnit(c.Address));
    ASSERT_NE(unit, nullptr) << c.Address;
    SCOPED_TRACE(unit->ClassName());
    TfrmUnitGlobal* page = OpenPage(unit);
    EXPECT_EQ(page->grpIndicatorBrightness->isVisible(), c.Brightness);
    EXPECT_EQ(page->grpGroupAddressBroadcast->isVisible(), c.Broadcast);
    EXPECT_EQ(page->grpKeyDisable->isVisible(), c.KeyDisable);
    EXPECT_EQ(page->grpQMXOptions->isVisible(), c.QMX);
    EXPECT_EQ(page->grpLearnMode->isVisible(), c.Learn);
    // Comparing the object name with the row's name checks all three boxes at once: for unit 17
    // the Vira box must be visible and the other two hidden, and a row that names none expects all
    // three hidden.
    for (QGroupBox* box : {page->grpInfraredBank, page->grpViraInfraredBank, page->grpViraProInfraredBank})
      EXPECT_EQ(box->isVisible(), box->objectName() == c.Infrared) << box->objectName().toStdString();
  }
}

TEST_F(UnitGlobalTab, AViraProUnitOffersTwoBanksUsableOnlyWithTheNorvaneRemote) {
  StartPageSim("127.0.14.130", GlobalFixture);
  auto* unit = LoadedUnit<TKelvoViraProInputUnit>(18);
  ASSERT_NE(unit, nullptr);
  ASSERT_FALSE(unit->GetInfraredNorvane());
  TfrmUnitGlobal* page = OpenPage(unit);
  TFlashRadioGroup* banks = page->rgViraProInfraredBank;
  ASSERT_EQ(banks->ButtonCount(), 2);
  EXPECT_EQ(banks->Button(0)->text(), "Bank AB");
  EXPECT_EQ(banks->Button(1)->text(), "Bank CD");
  // The fixture stores IRBank=1 for this unit, and the second button is the one checked. The
  // stored bank is shown even while the group is locked.
  EXPECT_TRUE(banks->Button(1)->isChecked());
  EXPECT_FALSE(banks->isEnabled());
  EXPECT_FALSE(banks->Button(0)->isEnabled());
  EXPECT_EQ(page->chkViraProInfraredNorvane->toolTip().toStdString(),
            "Remotes supported : 7481QZ, 7481QZ12, 7483QZ, 7436QZ, 7438QZ, 7476VKM");

  QTest::mouseClick(page->chkViraProInfraredNorvane, Qt::LeftButton);
  EXPECT_TRUE(unit->GetInfraredNorvane());
  EXPECT_TRUE(banks->isEnabled());
  ClickRadio(banks->Button(0));
  EXPECT_EQ(unit->GetInfraredBankP(), irPBankAB);

  // Taking the remote away again locks the banks; the choice stays.
  QTest::mouseClick(page->chkViraProInfraredNorvane, Qt::LeftButton);
  EXPECT_FALSE(banks->isEnabled());
  EXPECT_EQ(unit->GetInfraredBankP(), irPBankAB);
}

// The source radios and their choosers move together: the chooser of the source not selected is
// disabled, and the source on the unit changes with the click, without a save.
TEST_F(UnitGlobalTab, TheBrightnessRadiosChooseTheSourceAndEnableItsChooser) {
  StartPageSim("127.0.14.131", GlobalFixture);
  // The network's groups, as the explorer reads them.
  Network->StorageLoad({"XMLReload"});
  auto* pad = LoadedUnit<TPad4>(12);
  ASSERT_NE(pad, nullptr);
  ASSERT_EQ(pad->GetIndicatorBrightnessSource(), ibsAsLevel);
  TfrmUnitGlobal* page = OpenPage(pad);
  EXPECT_TRUE(page->rdbIndicatorBrightnessLevel->isChecked());
  EXPECT_TRUE(page->cmbIndicatorBrightnessLevel->isEnabled());
  EXPECT_FALSE(page->cmbIndicatorBrightnessGroup->isEnabled());

  ClickRadio(page->rdbIndicatorBrightnessGroup);
  EXPECT_EQ(pad->GetIndicatorBrightnessSource(), ibsExtraBlock);
  EXPECT_FALSE(page->cmbIndicatorBrightnessLevel->isEnabled());
  EXPECT_TRUE(page->cmbIndicatorBrightnessGroup->isEnabled());
  EXPECT_TRUE(Controller->IndicatorBrightnessGroupButtons()->isEnabled());
  // "Landing" is group 20 of the fixture; it can be picked by name because the network's groups
  // were loaded before the page was opened.
  PickInCombo(page->cmbIndicatorBrightnessGroup, "Landing");
  EXPECT_EQ(pad->GetIndicatorBrightnessGroup()->GetAddressAsInteger(), 20);

  ClickRadio(page->rdbIndicatorBrightnessLevel);
  EXPECT_EQ(pad->GetIndicatorBrightnessSource(), ibsAsLevel);
  EXPECT_FALSE(Controller->IndicatorBrightnessGroupButtons()->isEnabled());
  PickInCombo(page->cmbIndicatorBrightnessLevel, "50");
  EXPECT_EQ(pad->GetIndicatorBrightnessLevel(), ibl_50Percent);
}

// Unit 12 starts as learned and unit 20 as not learned, so the box is seen both ways before the
// server's event changes unit 20.
TEST_F(UnitGlobalTab, UnitHasLearnedCanOnlyBeClearedAndTheEndOfLearnModeReReadsIt) {
  StartPageSim("127.0.14.132", GlobalFixture);
  auto* learned = LoadedUnit<TPad4>(12);
  ASSERT_NE(learned, nullptr);
  ASSERT_TRUE(learned->GetLearnedFlag());
  OpenPage(learned);
  TFlashCheckBox* box = Controller->LearnModeController()->Form()->chkResetLearnHistory;
  EXPECT_TRUE(box->isChecked());
  ASSERT_TRUE(box->isEnabled());
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_FALSE(learned->GetLearnedFlag());
  EXPECT_TRUE(box->isEnabled()) << "a reset can be taken back while the page is open";

  auto* fresh = LoadedUnit<TPad4>(20);
  ASSERT_NE(fresh, nullptr);
  ASSERT_FALSE(fresh->GetLearnedFlag());
  OpenPage(fresh);
  // The box is fetched again after the second opening, so the checks below look at the page of
  // unit 20.
  box = Controller->LearnModeController()->Form()->chkResetLearnHistory;
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(box->isEnabled()) << "the user cannot claim the unit has learned";

  // The unit learns a group; the server holds the new flag (0 is learned),
  // in the open programming session too, and says that learning ended.
  Sim->WithState([](marlosim::Installation& I) {
    // The flag is stored inverted: "0" here makes GetLearnedFlag true, as it does for unit 12 in
    // the fixture.
    I.FindProject("HOME")->Networks[254].Units[20].Params.Set("LearnedFlag", "0");
    for (auto& [name, session] : I.Sessions)
      if (name.find("_Unit20") != std::string::npos) session.Params.Set("LearnedFlag", "0");
  });
  // Sent only after the state above has changed, so that a read set off by the event finds the new
  // flag.
  Sim->Push(marlosim::PortKind::Events, "E x master learn ended sourceunit=//HOME/254/p/20");
  // The event arrives asynchronously, so messages are processed until the box becomes enabled, for
  // at most five seconds. The box was disabled just before, which makes its enabling the sign that
  // the page has followed.
  ASSERT_TRUE(TMainThread::Instance().ProcessMessagesUntil([&] { return box->isEnabled(); },
                                                           std::chrono::milliseconds(5000), std::chrono::milliseconds(5)));
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(fresh->GetLearnedFlag());
  const std::vector<std::string> commands = Commands();
  // The unit's path between the command and the parameter is left open. The space before
  // LearnedFlag keeps out a longer parameter name that merely ends the same way.
  EXPECT_NE(std::find_if(commands.begin(), commands.end(),
                         [](const std::string& c) { return c.rfind("pp get ", 0) == 0 && c.ends_with(" LearnedFlag"); }),
            commands.end());
}
