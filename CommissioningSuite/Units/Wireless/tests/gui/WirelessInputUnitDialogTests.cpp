// The wireless key input unit's dialog as an installer opens it from the
// explorer's units list: every type code opens it, the pages it places, the
// key set the unit on the bus is using, the units it refuses, and the
// checks OK makes before anything is saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>

#include "QVA_MicroButtons.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TWirelessInputKey.h"
#include "QVA_TcdWirelessInputUnitGroups.h"
#include "QVA_TcdWirelessRemotes.h"
#include "QVA_TcdWirelessOutputs.h"
#include "QVA_TcdWirelessUnitGlobal.h"
#include "QVA_TddKelvoWirelessInputUnit.h"
#include "QVA_TfrmWirelessInputUnit.h"
#include "QVA_TfrmWirelessInputUnitGlobal.h"
#include "QVA_TfrmWirelessKeyGroups.h"
#include "QVA_TfrmWirelessOutputs.h"
#include "QVA_TfrmWirelessRemotes.h"
#include "QVA_UnitFamilies.h"
#include "TFlashCheckBox.h"
#include "TfrmDelay.h"
#include "UnitDialogTestSupport.h"
#include "WirelessInputUnitDialogSupport.h"

namespace {

using TWirelessInputUnitDialog = TWirelessInputUnitDialogTest;

}  // namespace

// No dialog is opened here. Each type code is looked up in the unit node managers and must give
// exactly this director class, so a code registered for another class fails under its own name
// through the trace.
TEST_F(TWirelessInputUnitDialog, EveryWirelessKeyInputCodeOpensThisDialog) {
  for (const char* code : {"AQRTM2", "AQRTM4", "AQRTM8", "AQM2D1", "AQM2R1", "AQM4D1", "AQM4D2", "AQM4R1", "AQM4R2",
                           "AQM8D1", "AQM8D2", "AQM8R1", "AQM8R2", "AQRTB2", "AQRTB4", "AQRTB6", "AQB2D1", "AQB2R1",
                           "AQB4D1", "AQB4D2", "AQB4R1", "AQB4R2", "AQB6D1", "AQB6D2", "AQB6R1", "AQB6R2", "AQPLG2",
                           "AQP2D1", "AQP2R1"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(TUnitNodeManagers::GetDirectorClass(code), TddKelvoWirelessInputUnit::StaticClass());
  }
}

// The test opens unit 20 once and walks the tabs of the form in a table. It then checks that the
// director can hand out each page it placed, and ends with Cancel so that nothing is saved.
TEST_F(TWirelessInputUnitDialog, OpenedFromTheExplorerItPlacesEveryPage) {
  Open("127.0.23.192", WirelessInputUnitFixture());
  auto* dialog = OpenUnit<TddKelvoWirelessInputUnit>(20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->GetAdvanced());

  // The keys panel stands above the pages with a row per key.
  ASSERT_NE(dialog->KeysPanelForm(), nullptr);
  EXPECT_TRUE(dialog->KeysPanelForm()->isVisible());
  // Unit 20 reports InstalledKeys=4, so row 4 is the last one on screen. Row 5 still has its combo
  // box, only hidden, which is why it can be asked for its visibility.
  EXPECT_TRUE(dialog->KeysPanelForm()->KeyGroupCombo(4)->isVisible());
  EXPECT_FALSE(dialog->KeysPanelForm()->KeyGroupCombo(5)->isVisible());

  // Sheet is the tab in the page control and Panel the area on it that receives the page's own
  // form. Filled says whether that panel must hold any child widget after opening.
  struct TPage {
    QWidget* Sheet;
    QWidget* Panel;
    const char* Caption;
    bool Filled;
  };
  for (const TPage& page : {TPage{form->tsGlobal, form->pnlGlobal, "&Global", true},
                            TPage{form->tsOutputs, form->pnlOutputs, "Ou&tputs", true},
                            TPage{form->tsBlocks, form->pnlBlocks, "&Blocks", true},
                            TPage{form->tsKeyFunctions, form->pnlKeyFunctions, "&Key Functions", true},
                            TPage{form->tsIndicators, form->pnlIndicators, "In&dicators", true},
                            TPage{form->tsScenes, form->pnlScenes, "Sc&enes", true},
                            TPage{form->tsRemotes, form->pnlRemotes, "&Remotes", true}}) {
    SCOPED_TRACE(page.Caption);
    const int index = form->pcMain->indexOf(page.Sheet);
    // The checks below use this index, and a sheet missing from the page control gives -1, so the
    // test stops here in that case.
    ASSERT_GE(index, 0);
    EXPECT_TRUE(form->pcMain->isTabVisible(index));
    EXPECT_EQ(form->pcMain->tabText(index).toStdString(), page.Caption);
    // findChildren searches the whole tree below the panel, so one widget at any depth counts as
    // filled. An empty panel means the page's form was never placed on it.
    EXPECT_EQ(!page.Panel->findChildren<QWidget*>().isEmpty(), page.Filled);
  }
  EXPECT_NE(dialog->GlobalPage(), nullptr);
  EXPECT_NE(dialog->BlocksPage(), nullptr);
  EXPECT_NE(dialog->IndicatorsPage(), nullptr);
  EXPECT_NE(dialog->OutputsPage(), nullptr);
  EXPECT_NE(dialog->KeyFunctionsPage(), nullptr);
  EXPECT_NE(dialog->ScenesPage(), nullptr);
  ASSERT_NE(dialog->RemotesPage(), nullptr);
  // isHidden looks at the panel's own state. isVisible would also be false whenever another tab is
  // in front, which says nothing about the remote's panel.
  EXPECT_FALSE(dialog->RemotesPage()->Form()->pnlRemote1->isHidden());

  // Tooltips stay up six seconds, on the keys panel as on the pages.
  EXPECT_EQ(dialog->KeysPanelForm()->KeyMacroFunctionCombo(1)->toolTipDuration(), 6000);
  EXPECT_EQ(dialog->RemotesPage()->Remote(1)->Form()->btnAddRemote->toolTipDuration(), 6000);
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  QApplication::processEvents();
}

// With four keys to a set, the key set number is the offset divided by four, plus one. Unit 20
// reports 8 on the bus and shows set 3; unit 26 has only its record with 4 and shows set 2. Unit
// 27 also has 4 recorded, yet it must show set 1 without being asked.
TEST_F(TWirelessInputUnitDialog, TheKeySetInUseIsAskedOnlyOfAUnitOnTheBusThatDoesNotRestoreItsOwn) {
  Open("127.0.23.193", WirelessInputUnitFixture());
  // The unit on the bus moved to its third key set since the database saw it.
  sim->WithState([](marlosim::Installation& i) {
    // Only the unit on the bus changes; its record keeps the offset 4. A dialog that took the
    // offset from the record would show set 2 instead of 3, so the two sources can be told apart.
    i.FindProject("HOME")->Networks[254].Units[20].Params.Set("KeyCurrentOffset", "8");
  });
  struct TCase {
    int Unit;
    bool Asked;
    int KeySet;
  };
  // 26 has no twin on the bus; 27 restores its key set on power up.
  for (const TCase& c : {TCase{20, true, 3}, TCase{26, false, 2}, TCase{27, false, 1}}) {
    SCOPED_TRACE(c.Unit);
    // Cleared for each unit, before the double click, so that KeySetReads counts this opening
    // alone and not the read made for the unit before it.
    sim->ClearReceivedLines();
    TddKelvoWirelessInputUnit* dialog = DoubleClickUnit(c.Unit);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    // Only whether a read took place is compared, not how many commands it needed.
    EXPECT_EQ(KeySetReads() > 0, c.Asked);
    TKelvoWirelessInputUnit* unit = dialog->GetKelvoWirelessInputUnit();
    ASSERT_NE(unit->GetSelectedKeySet(), nullptr);
    EXPECT_EQ(unit->GetSelectedKeySet()->KeySetNumber, c.KeySet);
    EXPECT_EQ(dialog->KeysPanelForm()->lblKeySetNo->text().toStdString(), std::to_string(c.KeySet));
    // Whether or not a read was made, the delay window must be gone and the form must take input
    // again once the dialog is open.
    EXPECT_EQ(amgSkerry()->DelayForm, nullptr);
    EXPECT_TRUE(dialog->GetWirelessInputUnitForm()->isEnabled());
    Cancel(dialog->GetWirelessInputUnitForm());
  }
}

// Reading the key set in use is a whole session with the unit on the bus:
// meanwhile the windows keep their events with the delay window holding the
// input, and Escape in it stops the read, leaving no session or lock on the
// server and showing the first key set.
TEST_F(TWirelessInputUnitDialog, TheKeySetReadKeepsTheWindowsAliveAndEscapeStopsIt) {
  Open("127.0.23.208", WirelessInputUnitFixture());
  // The load of unit 20 is answered after 600 ms. The watch timer ticks every 10 ms and sends
  // Escape on its third sighting of the window, so there is ample time to stop the read before the
  // reply arrives.
  sim->DelayReply("^pp load .*p/254/20", std::chrono::milliseconds(600));
  int ticksWhileReading = 0;
  // Starts true and is combined with each tick, so a single tick on which the delay window is not
  // the modal one makes it false for good. With no ticks it would stay true, which is why
  // escapedAt is asserted first.
  bool heldInput = true;
  std::optional<size_t> escapedAt;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    TfrmDelay* delay = amgSkerry()->DelayForm.get();
    // Ticks before the delay window is on screen do not count, and once Escape has been sent the
    // rest do nothing, so the key goes out only once.
    if (escapedAt || !delay || !delay->isVisible()) return;
    heldInput = heldInput && QApplication::activeModalWidget() == delay;
    if (++ticksWhileReading < 3) return;
    // The count is taken before the key press because the press may itself cause commands to be
    // sent. Everything from this index on then belongs to the time after Escape.
    escapedAt = sim->ReceivedCommands().size();
    QTest::keyClick(delay, Qt::Key_Escape);
  });
  watch.start();
  // The timer can fire during this call only if the opening lets the event loop run while it waits
  // for the server. That is what the test measures.
  TddKelvoWirelessInputUnit* dialog = DoubleClickUnit(20);
  watch.stop();
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  ASSERT_TRUE(escapedAt.has_value()) << "the window got no events while the key set was read";
  EXPECT_TRUE(heldInput);
  // The read was stopped during the load, so the command that would fetch KeyCurrentOffset must
  // never have been sent.
  EXPECT_EQ(KeySetReads(), 0u);
  const auto commands = sim->ReceivedCommands();
  // The received lines are not cleared during this test, so the index noted at Escape still fits
  // the list fetched here.
  const std::vector<std::string> after(commands.begin() + std::ptrdiff_t(*escapedAt), commands.end());
  auto sent = [&](const std::string& Start) {
    return std::any_of(after.begin(), after.end(), [&](const std::string& c) { return c.rfind(Start, 0) == 0; });
  };
  // Both the session on unit 20 and the lock on network 254 have to be given back after Escape. A
  // lock left behind would stay on the server after the dialog has opened.
  EXPECT_TRUE(sent("pp end TheLockSession_Net254_Unit20")) << ::testing::PrintToString(after);
  EXPECT_TRUE(sent("pp unlock TheLock_Net254")) << ::testing::PrintToString(after);
  TKelvoWirelessInputUnit* unit = dialog->GetKelvoWirelessInputUnit();
  ASSERT_NE(unit->GetSelectedKeySet(), nullptr);
  // The unit and its record both hold offset 4, which would be set 2. Set 1 therefore shows that
  // the stopped read falls back to the first set and not to the recorded one.
  EXPECT_EQ(unit->GetSelectedKeySet()->KeySetNumber, 1);
  EXPECT_EQ(dialog->KeysPanelForm()->lblKeySetNo->text().toStdString(), "1");
  EXPECT_EQ(amgSkerry()->DelayForm, nullptr);
  EXPECT_TRUE(dialog->GetWirelessInputUnitForm()->isEnabled());
  // Stopping the read is the user's own choice, so no message may follow it.
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  Cancel(dialog->GetWirelessInputUnitForm());
}

TEST_F(TWirelessInputUnitDialog, UnitsItCannotShowAreRefusedAndOddReportsAreSaid) {
  Open("127.0.23.194", WirelessInputUnitFixture());
  // The unit on the bus behind unit 20 no longer answers the read of its key set.
  sim->WithState([](marlosim::Installation& i) { i.FindProject("HOME")->Networks[254].Units[20].LoadError = "Unit busy"; });
  // Messages holds the exact numbers of the error dialogs expected, in order. An empty list means
  // the opening must be silent.
  struct TCase {
    const char* Why;
    int Unit;
    bool Opens;
    std::vector<int> Messages;
  };
  // Units 30 and 31 get message 2078 and no dialog. Unit 32 gets 20047 but opens all the same, and
  // unit 20 opens without a word although its load fails on the bus.
  for (const TCase& c : {TCase{"a code without a model class", 30, false, {2078}},
                         TCase{"a firmware no model covers", 31, false, {2078}},
                         TCase{"eight keys reported on a four-key model", 32, true, {20047}},
                         TCase{"the key set read fails", 20, true, {}}}) {
    SCOPED_TRACE(c.Why);
    // The dialog service keeps its list from case to case, so the messages of this case are those
    // from this position on.
    const size_t before = dialogs.ErrorDialogs().size();
    sim->ClearReceivedLines();
    TddKelvoWirelessInputUnit* dialog = DoubleClickUnit(c.Unit);
    std::vector<int> shown;
    for (size_t i = before; i < dialogs.ErrorDialogs().size(); ++i) shown.push_back(dialogs.ErrorDialogs()[i].Number);
    EXPECT_EQ(shown, c.Messages);
    EXPECT_TRUE(dialogs.ReportDialogs().empty());
    EXPECT_EQ(dialog != nullptr, c.Opens);
    EXPECT_EQ(amgSkerry()->DelayForm, nullptr);
    // DoubleClickUnit returns null for a refused unit, so there is no form to check or cancel.
    // What remains to be shown is that no lock was requested.
    if (!dialog) {
      // Refused before anything was asked of the server.
      for (const std::string& command : sim->ReceivedCommands()) EXPECT_EQ(command.rfind("pp lock", 0), std::string::npos);
      continue;
    }
    EXPECT_TRUE(dialog->GetWirelessInputUnitForm()->isEnabled());
    Cancel(dialog->GetWirelessInputUnitForm());
  }
}

namespace {

// The radio settings as the unit reported them: the Global page shows them
// read-only.
void SetRadioSettings(TddKelvoWirelessInputUnit* Dialog, int Transmit, int Avoidance, int Packet) {
  // The values go straight into the unit object, since the page offers no way to type them. The
  // setters keep a value beyond its range, which leaves the range check to OK.
  TKelvoWirelessInputUnit* unit = Dialog->GetKelvoWirelessInputUnit();
  unit->SetMaxTransmitAttempts(Transmit);
  unit->SetMaxAvoidanceCollisions(Avoidance);
  unit->SetMaxPacketCollisions(Packet);
}

}  // namespace

TEST_F(TWirelessInputUnitDialog, WithoutAnOutputChannelOKAsksFirstAndNoStopsWithoutAProblemList) {
  auto* dialog = OpenInputUnit("127.0.23.195", 21);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
  // 13 is one above the limit of 12. It is put there so that a problem list must appear as soon as
  // OK gets past the question about the output channel.
  SetRadioSettings(dialog, 13, 5, 10);
  // Makes sure that the value was kept as it is. If the setter had cut it to 12, a missing problem
  // list after No would prove nothing.
  ASSERT_EQ(dialog->GetKelvoWirelessInputUnit()->GetMaxTransmitAttempts(), 13);

  size_t before = dialogs.ErrorDialogs().size();
  // The answer is queued before the click because the question is asked and answered while the
  // click is being handled. Here 2 answers No, and 1 further down lets OK go on.
  dialogs.AnswerNextErrorDialog(2);
  PressOKOnly(form);
  EXPECT_EQ(Messages(), (std::vector<int>{4672})) << "no problem list after No";
  EXPECT_TRUE(StillOpen(21, dialog));

  before = dialogs.ErrorDialogs().size();
  dialogs.AnswerNextErrorDialog(1);
  PressOKOnly(form);
  // Two dialogs must follow this time: question 4672 first, then the problem list with the planted
  // value.
  ASSERT_EQ(dialogs.ErrorDialogs().size(), before + 2);
  EXPECT_EQ(dialogs.ErrorDialogs()[before].Number, 4672);
  EXPECT_EQ(LastProblems(before), "Value for Maximum Transmit Attempts must be within range from 0 to 12");
  EXPECT_TRUE(StillOpen(21, dialog));
  // Going past the question does not lead to a save while a problem is listed.
  EXPECT_EQ(Set("MaxTransmitAttempts"), "(not written)");
  Cancel(form);
}

// Each failing case puts one setting one step above its limit: 13 over 12, 51 over 50, 41 over 40.
// The last case sets all three to their limits, 12, 50 and 40, which must still be accepted and
// written.
TEST_F(TWirelessInputUnitDialog, RadioSettingsBeyondTheirRangeAreListedAndNothingIsSaved) {
  Open("127.0.23.196", WirelessInputUnitFixture());
  struct TCase {
    int Transmit, Avoidance, Packet;
    std::string Problem;
  };
  // The saving case has to stay last. The cases before it expect that MaxTransmitAttempts was not
  // written, and that would no longer hold after a save in the same test.
  for (const TCase& c : {TCase{13, 5, 10, "Value for Maximum Transmit Attempts must be within range from 0 to 12"},
                         TCase{12, 51, 10, "Value for Maximum Avoidance Collisions must be within range from 0 to 50"},
                         TCase{12, 50, 41, "Value for Maximum Packet Collisions must be within range from 0 to 40"},
                         TCase{12, 50, 40, ""}}) {
    SCOPED_TRACE(c.Problem);
    // Opened anew for each case, as the case before ended by cancelling its dialog.
    auto* dialog = OpenUnit<TddKelvoWirelessInputUnit>(20);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
    SetRadioSettings(dialog, c.Transmit, c.Avoidance, c.Packet);
    const size_t before = dialogs.ErrorDialogs().size();
    if (!c.Problem.empty()) {
      PressOKOnly(form);
      // The whole text is compared, so a second problem in the list would fail the case too.
      EXPECT_EQ(LastProblems(before), c.Problem);
      EXPECT_TRUE(StillOpen(20, dialog));
      EXPECT_EQ(Set("MaxTransmitAttempts"), "(not written)");
      Cancel(form);
      continue;
    }
    PressOK(form);
    EXPECT_EQ(LastProblems(before), "");
    EXPECT_EQ(Set("MaxTransmitAttempts"), "12");
    EXPECT_EQ(Set("MaxAvoidanceCollisions"), "50");
    EXPECT_EQ(Set("MaxPacketCollisions"), "40");
  }
}

TEST_F(TWirelessInputUnitDialog, ASceneKeyWithoutSceneIsTheOnlyProblemListed) {
  // The preferences are reached through a global accessor, so this setting outlives the dialog. It
  // is put back to true before the final Cancel.
  SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = false;
  auto* dialog = OpenInputUnit("127.0.23.197", 20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
  // Choose emits activated itself, because changing a combo box's index from code does not. Rows
  // count from 1 and the key list from 0, so this row is item 0 of the selected key set.
  Choose(dialog->KeysPanelForm()->KeyMacroFunctionCombo(1), "Scene Set");
  TKelvoWirelessInputUnit* unit = dialog->GetKelvoWirelessInputUnit();
  TWirelessInputKey* key = unit->GetSelectedKeySet()->AssociatedKeys->GetItem(0);
  // Both conditions are needed for the problem expected below: the key now calls a scene, and no
  // scene has been assigned to it.
  ASSERT_TRUE(key->GetIsSceneKey());
  ASSERT_EQ(key->GetScene(), nullptr);
  // This value alone would be listed, as the radio settings test shows. Here it must stay out of
  // the list because the scene key's problem comes first.
  SetRadioSettings(dialog, 13, 5, 10);
  const size_t before = dialogs.ErrorDialogs().size();
  PressOKOnly(form);
  // The message counts the key within all input keys of the unit and not within its key set, so
  // the number can differ from the row it was chosen in.
  const int position = unit->InputKeys->IndexOf(key) + 1;
  EXPECT_EQ(LastProblems(before), "Scene Key " + std::to_string(position) + " must have Scene assigned");
  EXPECT_TRUE(StillOpen(20, dialog));
  SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = true;
  Cancel(form);
}

TEST_F(TWirelessInputUnitDialog, AUnitInStepWithItsRecordSavesOnlyWhatTheDialogChanged) {
  Open("127.0.23.204", WirelessInputUnitFixture());
  // The unit on the bus copied into its record, as the physical units view
  // does: unit and record are in step.
  TKELVOUnit* live = Network->PhysicalUnits->UnitByAddress(20);
  ASSERT_NE(live, nullptr);
  // The copy has to be made before the dialog opens, since the test depends on ProgrammingInSync
  // being true for the unit the dialog works on.
  live->TransferNetworkToDatabase();
  TddKelvoWirelessInputUnit* dialog = DoubleClickUnit(20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TKelvoWirelessInputUnit* unit = dialog->GetKelvoWirelessInputUnit();
  ASSERT_TRUE(unit->ProgrammingInSync);
  // Level saving must be off at first, because the click below toggles the check box and is meant
  // to turn it on.
  ASSERT_FALSE(unit->GetOutputLevelSave());
  TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
  ShowPage(form, form->tsOutputs);
  Click(dialog->OutputsPage()->Form()->chkSaveLevel);
  ASSERT_TRUE(unit->GetOutputLevelSave());
  // Drops the commands from opening the dialog, so that the names gathered below come from the
  // save alone.
  sim->ClearReceivedLines();
  PressOK(form);
  std::set<std::string> sent;
  for (const std::string& c : sim->ReceivedCommands()) {
    if (c.rfind("pp set ", 0) != 0) continue;
    // The prefix "pp set " is seven characters long, so the session name runs from position 7 to
    // the next space. For "pp set S1 OutputLevelSave 1" the session is S1, the rest is
    // "OutputLevelSave 1", and the name noted is OutputLevelSave.
    const std::string session = c.substr(7, c.find(' ', 7) - 7);
    // Sessions with _Db in their name write to the record. They are skipped because only what goes
    // to the unit itself is compared.
    if (session.find("_Db") != std::string::npos) continue;
    const std::string rest = c.substr(c.find(' ', 7) + 1);
    sent.insert(rest.substr(0, rest.find(' ')));
  }
  // The unit agent's own parameters go by its own rules.
  for (const char* own : {"Application", "FirmwareVersion", "Project", "SerialNo", "State", "UnitAddress", "UnitName",
                          "UnitType"})
    sent.erase(own);
  // One click leads to five parameters. Turning on level saving also turns on the restore, and the
  // other three go along although the test did not touch them. The sets must be equal, so any
  // further parameter sent to the unit fails the test.
  EXPECT_EQ(sent, (std::set<std::string>{"OutputLevelSave", "OutputLevelRestore", "InstallSWNumber", "KeyMaskAllowed",
                                         "KeyCurrentMask"}));
  EXPECT_EQ(sim->UnitParameter("HOME", 254, 20, "OutputLevelSave").value_or("(none)"), "1");
}

TEST_F(TWirelessInputUnitDialog, OKNotesWhatTheUnitWillDoAndNoSavesNothing) {
  Open("127.0.23.205", WirelessInputUnitFixture());
  struct TCase {
    const char* Why;
    int Unit;
    // Edits the unit object after the dialog has opened. It is empty for unit 22, whose fixture
    // already has learning switched off.
    std::function<void(TKelvoWirelessInputUnit*)> Change;
    std::string Note;
  };
  const std::vector<TCase> cases = {
      {"learning off", 22, nullptr, "Learn options are disabled. This will prevent the unit from entering Learn Mode."},
      {"key set 1 without selector", 23,
       [](TKelvoWirelessInputUnit* Unit) { Unit->KeySets->GetItem(0)->SetKeySetSelector(nullptr); },
       "Key Set 1 Selector on the Global tab is not assigned. The default Value 0 will be used."},
      {"power-up key set without selector", 23,
       [](TKelvoWirelessInputUnit* Unit) {
         // The second key set gets the placeholder level as its selector and is then chosen for
         // power up. The note concerns the two together: a power-up set that has no real selector.
         Unit->KeySets->GetItem(1)->SetKeySetSelector(Unit->GetPlaceholderLevel());
         Unit->KeySetOnPowerUp->SetFlashObject(Unit->KeySets->GetItem(1));
       },
       "Parameter Key Set On Power Up on the Key Functions tab will be reset to the default"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    auto* dialog = OpenUnit<TddKelvoWirelessInputUnit>(c.Unit);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    if (c.Change) c.Change(dialog->GetKelvoWirelessInputUnit());
    const size_t before = dialogs.ErrorDialogs().size();
    // Queued before OK is pressed. It answers No to message 2067, which must leave the dialog open
    // and nothing written.
    dialogs.AnswerNextErrorDialog(2);
    PressOKOnly(dialog->GetWirelessInputUnitForm());
    ASSERT_EQ(dialogs.ErrorDialogs().size(), before + 1);
    EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 2067);
    // Searched for as a part of the text, so other notes may stand in the same message.
    EXPECT_NE(dialogs.ErrorDialogs().back().Text.find(c.Note), std::string::npos) << dialogs.ErrorDialogs().back().Text;
    EXPECT_TRUE(StillOpen(c.Unit, dialog));
    // UnitName is among the parameters a save sends, so its absence shows that no save was begun.
    EXPECT_EQ(Set("UnitName"), "(not written)");
    Cancel(dialog->GetWirelessInputUnitForm());
  }
}

TEST_F(TWirelessInputUnitDialog, TheApplicationListsLeaveOutTheControlApplicationsAndTheOtherApplication) {
  auto* dialog = OpenInputUnit("127.0.23.206", 20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
  ShowPage(form, form->tsUnitIdentification);
  auto listed = [](TFlashComboBox* Combo) {
    // The list is rebuilt before it is read, as Choose does before it looks for an item.
    Combo->RebuildList();
    std::string items;
    for (int i = 0; i < Combo->count(); ++i) items += Combo->itemText(i).toStdString() + "|";
    return items;
  };
  const std::string first = listed(form->IdentificationForm->cmbApplication);
  const std::string second = listed(form->IdentificationForm->cmbApplication2);
  struct TCase {
    const char* Application;
    bool First, Second;
  };
  // The unit uses Lighting as its first application and Second as its other one, so each list
  // lacks the one chosen in the other. Trigger and Enable must appear in neither.
  for (const TCase& c : {TCase{"Lighting", true, false}, TCase{"Second", false, true}, TCase{"Trigger", false, false},
                         TCase{"Enable", false, false}}) {
    SCOPED_TRACE(c.Application);
    EXPECT_EQ(first.find(c.Application) != std::string::npos, c.First) << first;
    EXPECT_EQ(second.find(c.Application) != std::string::npos, c.Second) << second;
  }
  Cancel(form);
}

namespace {

// Notes how many key-set reads the server had seen when the key count was said.
class TKeyCountWitness : public TScriptedDialogService {
public:
  // Supplied by the test. While it is empty the witness only passes requests on.
  std::function<size_t()> Reads;
  std::optional<size_t> ReadsWhenSaid;
  TErrorDialogResult ErrorDialog(const TErrorDialogRequest& Request) override {
    // The count is taken before the request is passed on, so it shows what the server had received
    // at the moment of the message.
    if (Request.Number == 20047 && Reads) ReadsWhenSaid = Reads();
    return TScriptedDialogService::ErrorDialog(Request);
  }
};

}  // namespace

TEST_F(TWirelessInputUnitDialog, AKeyCountTheModelDoesNotHaveIsSaidBeforeTheKeySetIsRead) {
  Open("127.0.23.207", WirelessInputUnitFixture());
  TKeyCountWitness witness;
  // Evaluated when the message appears and not here, so it counts from the clearing of the
  // received lines below.
  witness.Reads = [this] { return KeySetReads(); };
  SetDialogService(&witness);
  sim->ClearReceivedLines();
  TddKelvoWirelessInputUnit* dialog = DoubleClickUnit(32);
  // The witness lives on this test's stack, so the usual service is put back before it goes out of
  // scope, and ahead of the assertions that may leave the test early.
  SetDialogService(&dialogs);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(witness.ReadsWhenSaid.has_value());
  // The two counts belong together: no read when the message was said, and at least one by now.
  // Without the second, a dialog that never read the key set would pass.
  EXPECT_EQ(*witness.ReadsWhenSaid, 0u);
  EXPECT_GT(KeySetReads(), 0u);
  // Only the model's four keys have rows.
  EXPECT_TRUE(dialog->KeysPanelForm()->KeyGroupCombo(4)->isVisible());
  EXPECT_FALSE(dialog->KeysPanelForm()->KeyGroupCombo(5)->isVisible());
  Cancel(dialog->GetWirelessInputUnitForm());
}

// The server holds the indicator lists empty: a unit saved with one key
// given another group writes only values its own load takes, to the
// database and to the unit, and opens again.
TEST_F(TWirelessInputUnitDialog, AKeysNewGroupOnEmptyIndicatorListsSavesWhatOpensAgain) {
  // All block groups of unit 20 are 10, which is Hall, so choosing Kitchen for the second key is a
  // real change.
  auto* dialog = OpenInputUnit("127.0.41.3", 20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  Choose(dialog->KeysPanelForm()->KeyGroupCombo(2), "Kitchen");
  PressOK(dialog->GetWirelessInputUnitForm());
  // The save may still be running when PressOK returns. The stored values are looked at only after
  // the dialog has gone.
  ASSERT_TRUE(WaitUntil([&] { return !StillOpen(20, dialog); })) << ::testing::PrintToString(Messages());
  for (const char* name : {"IndicatorInformationSource", "IndicatorLowerLimit", "IndicatorUpperLimit"}) {
    // A minus sign would mean that a negative number was written. It is looked for in the commands
    // sent, in the record and in the unit, so a wrong value shows in whichever place it reached.
    for (const std::string& value : Sets(name)) EXPECT_EQ(value.find('-'), std::string::npos) << name << " " << value;
    EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 20, name).value_or("").find('-'), std::string::npos) << name;
    EXPECT_EQ(sim->UnitParameter("HOME", 254, 20, name).value_or("").find('-'), std::string::npos) << name;
  }
  // Noted after the save, so that only a message from opening the unit again fails the check
  // below.
  const size_t shown = dialogs.ErrorDialogs().size();
  auto* reopened = DoubleClickUnit(20);
  ASSERT_NE(reopened, nullptr) << ::testing::PrintToString(Messages());
  EXPECT_EQ(dialogs.ErrorDialogs().size(), shown) << ::testing::PrintToString(Messages());
  Cancel(reopened->GetWirelessInputUnitForm());
}
