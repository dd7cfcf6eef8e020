// The wireless input unit's dialog opened from the explorer on what units
// report beyond what the program expects: more output channels than a unit
// holds, a key-set offset naming no key set, radio settings out of range,
// a remote of a type without a dialog; and a save the server refuses on
// the database side.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <algorithm>
#include <optional>

#include "QVA_MicroButtons.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TKelvoRemoteControl.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TOrvinMacroFunction.h"
#include "QVA_TWirelessInputKey.h"
#include "QVA_TcdWirelessOutputs.h"
#include "QVA_TcdWirelessRemotes.h"
#include "QVA_TddKelvoWirelessInputUnit.h"
#include "QVA_TfrmWirelessInputUnit.h"
#include "QVA_TfrmWirelessKeyGroups.h"
#include "QVA_TfrmWirelessOutputs.h"
#include "QVA_TfrmWirelessRemotes.h"
#include "TFlashEdit.h"
#include "UnitDialogTestSupport.h"
#include "WirelessInputUnitDialogSupport.h"

namespace {

// The dialog's units and: 40 reporting five output channels, 41 a
// channel count no unit has; 42, in the database only, and 43, on the bus
// too, using a key set at an offset that is none of their key sets; 44
// reporting more transmit attempts than the radio takes.
std::string ReportsFixture() {
  return WirelessInputUnitFixture() +
         wirelesssim::EveryUnitHoldsTheWirelessParameters(
             "unit 40 type=AQM4D1 fw=1.5.0 serial=100.40 name=FIVE tag=Five\n" +
             WirelessInputUnitParameters(40, 10, 0, "param InstalledChannels=5\n") +
             "unit 41 type=AQM4D1 fw=1.5.0 serial=100.41 name=MANY tag=Many\n" +
             WirelessInputUnitParameters(41, 10, 0, "param InstalledChannels=255\n") +
             "unit 42 type=AQM4D1 fw=1.5.0 serial=100.42 name=DBODD tag=DbOdd live=no\n" +
             WirelessInputUnitParameters(42, 10, 6) +
             "unit 43 type=AQM4D1 fw=1.5.0 serial=100.43 name=BUSODD tag=BusOdd\n" +
             WirelessInputUnitParameters(43, 10, 6) +
             "unit 44 type=AQM4D1 fw=1.5.0 serial=100.44 name=RADIO tag=Radio\n" +
             WirelessInputUnitParameters(44, 10, 0, "param MaxTransmitAttempts=13\n"));
}

class WirelessUnitReports : public TWirelessInputUnitDialogTest {
protected:
  void TearDown() override {
    SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = true;
    TWirelessInputUnitDialogTest::TearDown();
  }
  // The tag name typed over the identification page's field.
  TFlashEdit* TypeTagName(TfrmWirelessInputUnit* Form, const char* Text) {
    ShowPage(Form, Form->tsUnitIdentification);
    TFlashEdit* tag = Form->IdentificationForm->edtTagname;
    tag->setFocus();
    tag->selectAll();
    QTest::keyClicks(tag, Text);
    return tag;
  }
  size_t Count(int Message) {
    const std::vector<int> shown = Messages();
    return static_cast<size_t>(std::count(shown.begin(), shown.end(), Message));
  }
};

}  // namespace

// The unit's lists hold four channels: a unit that reports more opens on
// the model's own channels and says it is odd, as it does for keys.
TEST_F(WirelessUnitReports, AUnitReportingMoreChannelsThanItsListsHoldOpensAndSaysSo) {
  Open("127.0.43.10", ReportsFixture());
  for (int address : {40, 41}) {
    SCOPED_TRACE(address);
    const size_t before = dialogs.ErrorDialogs().size();
    TddKelvoWirelessInputUnit* dialog = DoubleClickUnit(address);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    const std::vector<int> all = Messages();
    EXPECT_EQ(std::vector<int>(all.begin() + static_cast<long>(before), all.end()), std::vector<int>{20048});
    ASSERT_EQ(dialogs.ErrorDialogs()[before].Text,
              "Your unit type is not consistent with the number of channels in the unit.\r\n"
              "Please contact QVA - your unit appears to have been programmed incorrectly in the factory.");
    EXPECT_TRUE(dialogs.ReportDialogs().empty());
    TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
    ShowPage(form, form->tsOutputs);
    auto* outputs = form->tsOutputs->findChild<TfrmWirelessOutputs*>();
    ASSERT_NE(outputs, nullptr);
    EXPECT_TRUE(outputs->gbChannel1->isVisible());
    EXPECT_FALSE(outputs->gbChannel2->isVisible());
    EXPECT_EQ(dialog->GetKelvoWirelessInputUnit()->GetInstalledChannels(), 1);
    Cancel(form);
  }
}

// Keys are shown and programmed through the key set selected: a unit whose
// key-set offset names none opens on the first, says so once, and takes a
// key function.
TEST_F(WirelessUnitReports, AKeySetOffsetNamingNoKeySetOpensOnTheFirstAndSaysSo) {
  SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = false;
  Open("127.0.43.11", ReportsFixture());
  for (int address : {42, 43}) {
    SCOPED_TRACE(address);
    const size_t boxes = dialogs.MessageBoxes().size();
    TddKelvoWirelessInputUnit* dialog = DoubleClickUnit(address);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    TKelvoWirelessInputUnit* unit = dialog->GetKelvoWirelessInputUnit();
    ASSERT_EQ(unit->GetSelectedKeySet(), unit->KeySets->GetItem(0));
    EXPECT_EQ(dialog->KeysPanelForm()->lblKeySetNo->text().toStdString(), "1");
    ASSERT_EQ(dialogs.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(dialogs.MessageBoxes().back().Text,
              "The key set offset 6 the unit holds is none of its key sets. Key Set 1 is shown.");
    Choose(dialog->KeysPanelForm()->KeyMacroFunctionCombo(1), "On/Off");
    EXPECT_EQ(unit->GetSelectedKeySet()->AssociatedKeys->GetItem(0)->GetOrvinMacroFunctionTemplate()->GetDescription(),
              "On/Off");
    EXPECT_TRUE(dialogs.ReportDialogs().empty());
    Cancel(dialog->GetWirelessInputUnitForm());
  }
}

// The Global page shows the radio settings read-only: one the unit reports
// out of range is said before the save and kept as the server holds it,
// and what the user changed is saved.
TEST_F(WirelessUnitReports, ARadioSettingReportedOutOfRangeDoesNotStopTheSave) {
  Open("127.0.43.12", ReportsFixture());
  TddKelvoWirelessInputUnit* dialog = OpenUnit<TddKelvoWirelessInputUnit>(44);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
  TypeTagName(form, "Changed");
  dialogs.AnswerNextErrorDialog(1);
  PressOK(form);
  EXPECT_EQ(Count(2066), 0u) << "no problem list";
  ASSERT_EQ(Count(2067), 1u) << ::testing::PrintToString(Messages());
  std::string notice;
  for (const auto& shown : dialogs.ErrorDialogs())
    if (shown.Number == 2067) notice = shown.Text;
  EXPECT_NE(notice.find("Maximum Transmit Attempts is 13, outside the range from 0 to 12. It cannot be changed "
                        "here and is kept as the server holds it."),
            std::string::npos)
      << notice;
  EXPECT_FALSE(StillOpen(44, dialog));
  EXPECT_EQ(sim->DbValue("//HOME/254/p/44", "TagName"), std::optional<std::string>("Changed"));
  EXPECT_EQ(sim->UnitParameter("HOME", 254, 44, "MaxTransmitAttempts"), std::optional<std::string>("13"));
}

// The database refuses the save: nothing of the database side is written,
// the unit's side is not tried, and the refusal is said once, in the
// save's one box.
TEST_F(WirelessUnitReports, ARefusedDatabaseSideStopsTheSave) {
  Open("127.0.43.13", ReportsFixture());
  TddKelvoWirelessInputUnit* dialog = OpenUnit<TddKelvoWirelessInputUnit>(20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
  TFlashEdit* tag = TypeTagName(form, "Lobby");
  sim->OverrideReply("^pp save", {"[{id}] 408 Operation failed: Unit save failed"});
  const size_t boxes = dialogs.MessageBoxes().size();
  PressOK(form);
  EXPECT_EQ(Count(20037), 0u) << ::testing::PrintToString(Messages());
  ASSERT_EQ(dialogs.MessageBoxes().size(), boxes + 1);
  const std::string summary = dialogs.MessageBoxes().back().Text;
  EXPECT_NE(summary.find("Not saved to the Database"), std::string::npos) << summary;
  EXPECT_NE(summary.find("the save stopped when the Database refused it"), std::string::npos) << summary;
  const auto commands = sim->ReceivedCommands();
  EXPECT_EQ(IndexOf(commands, "^dbset .*TagName"), -1) << Joined(commands);
  EXPECT_EQ(IndexOf(commands, "^pp (set|save) TheLockSession_Net"), -1) << Joined(commands);
  EXPECT_EQ(sim->DbValue("//HOME/254/p/20", "TagName"), std::optional<std::string>("Hall"));
  ASSERT_TRUE(StillOpen(20, dialog));
  EXPECT_EQ(tag->text().toStdString(), "Lobby");
  sim->ClearHooks();
  Cancel(form);
}

// A remote of a type the program has no dialog for says so and opens nothing.
TEST_F(WirelessUnitReports, ARemoteOfATypeWithoutADialogIsSaidToBeUnsupported) {
  Open("127.0.43.14", ReportsFixture());
  TddKelvoWirelessInputUnit* dialog = OpenUnit<TddKelvoWirelessInputUnit>(20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
  ShowPage(form, form->tsRemotes);
  TfrmWirelessRemoteKeys* panel = dialog->RemotesPage()->Remote(1)->Form();
  Choose(panel->cmbRemote, "RemoteA");
  TKelvoRemoteControl* remote = dialog->GetKelvoWirelessInputUnit()->GetRemote1();
  ASSERT_NE(remote, nullptr);
  const std::string type = remote->GetUnitType();
  remote->SetUnitType("AQTXQ");
  const size_t before = dialogs.ErrorDialogs().size();
  Click(panel->btnEditRemote);
  remote->SetUnitType(type);
  ASSERT_EQ(dialogs.ErrorDialogs().size(), before + 1);
  EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 2064);
  EXPECT_EQ(dialogs.ErrorDialogs().back().Text.rfind("The selected Kelvo Unit is not supported by this version", 0), 0u)
      << dialogs.ErrorDialogs().back().Text;
  Cancel(form);
}

// The program ends with the dialog still open: the dialog and its pages go
// before the site whose units they watch.
TEST_F(WirelessUnitReports, TheProgramEndingWithTheDialogOpenFreesTheDialogFirst) {
  Open("127.0.43.15", ReportsFixture());
  TddKelvoWirelessInputUnit* dialog = OpenUnit<TddKelvoWirelessInputUnit>(20);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessInputUnit* form = dialog->GetWirelessInputUnitForm();
  for (int page = 0; page < form->pcMain->count(); ++page) ShowPage(form, form->pcMain->widget(page));
  director.reset();
  qva.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(amgSkerry(), nullptr);
}
