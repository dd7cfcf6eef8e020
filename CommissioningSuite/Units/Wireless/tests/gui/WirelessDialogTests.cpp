// The wireless gateway and remote control dialogs as an installer opens
// them from the explorer's units list: what the gateway shows and keeps
// consistent, the radio limits OK refuses, and the remote's serial number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <optional>
#include <tuple>

#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoRemoteControl.h"
#include "QVA_TKelvoWirelessGatewayUnit.h"
#include "QVA_TddKelvoRemoteControl.h"
#include "QVA_TcdWirelessGatewayGlobal.h"
#include "QVA_TddKelvoWirelessGateway.h"
#include "QVA_TfrmRemoteControl.h"
#include "QVA_TfrmWirelessGateway.h"
#include "QVA_TfrmWirelessInputUnitGlobal.h"
#include "TFlashCheckBox.h"
#include "TFlashEdit.h"
#include "TFlashComboBox.h"
#include "UnitDialogTestSupport.h"

namespace {

// Gives a gateway whose radio values, 5, 5 and 10, lie within the limits of 12, 50 and 40 that the
// tests check. A save is then refused or remarked on only for what a test or a later parameter
// line changes.
std::string GatewayParameters(int Address) {
  return "param Application=56 202\n"
         "param Project=HOME\n"
         "param UnitAddress=" + std::to_string(Address) + "\n"
         "param HouseCode=0x01 0x02 0x03 0x04\n"
         "param PropagateCollisions=0\n"
         "param UseSecurity=0\n"
         "param RepeatSALTransmission=0\n"
         "param RepeaterKind=0\n"
         "param MaxTransmitAttempts=5\n"
         "param MaxAvoidanceCollisions=5\n"
         "param MaxPacketCollisions=10\n"
         "param LockFlag=0\n"
         "param ApplicationConnectEnabled=1\n"
         "param SynchroniseToWired=1\n"
         "param ForwardingMode=0\n"
         "param ForwardingRoute=255 255 255 255 255 255\n"
         "param StatusMonitorApplication=56\n";
}

// Gateway 3 reaches network 3 and, through its bridge at 7, network 7;
// gateway 4 reaches no network of the project.
std::string WirelessFixture() {
  // Order matters in this text: parameter lines belong to the unit above them and units to the
  // network above them, so each GatewayParameters block directly follows its gateway's line. Unit
  // 110 has no serial number, which the remote control test depends on.
  return R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
application 202 tag=Trigger
application 255 tag=All
unit 3 type=AIRGW5N fw=1.4.9 serial=100.3 name=GATE3 tag=Gate3
)" + GatewayParameters(3) +
         "unit 4 type=AIRGW5N fw=1.4.100 serial=100.4 name=GATE4 tag=Gate4\n" + GatewayParameters(4) +
         R"(unit 110 type=AQTXU fw=1.0 name=REMOTE tag=Remote
param Application=255
param Project=HOME
network 3 tag=Far state=ok
unit 7 type=LNKR2N fw=1.0 serial=300.7 name=ON tag=On
network 7 tag=Farther state=ok
unit 3 type=LNKR2F fw=1.0 serial=700.3 name=BACK tag=Back
)";
}

// Gateways whose radio settings the server holds at or beyond the limits:
// each of 5, 6 and 8 one value past its limit, 9 every value at its limit.
std::string RadioLimitsFixture() {
  // The text ends with a line break, so the loop below can append whole unit lines under network
  // 254.
  std::string fixture = R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
application 202 tag=Trigger
application 255 tag=All
)";
  // Each of another of the gateway's type codes.
  const std::tuple<int, const char*, const char*> units[] = {
      {5, "AIRGW5N", "param MaxTransmitAttempts=13\n"},
      {6, "AIRGW5XN", "param MaxAvoidanceCollisions=51\n"},
      {8, "AIRGW5XF", "param MaxPacketCollisions=41\n"},
      {9, "AIRGW5F", "param MaxTransmitAttempts=12\nparam MaxAvoidanceCollisions=50\nparam MaxPacketCollisions=40\n"}};
  for (const auto& [address, type, limits] : units) {
    const std::string a = std::to_string(address);
    // The limits come after the common parameters, which already give the same names, so the later
    // line has to win: unit 5 is first given MaxTransmitAttempts=5 and then 13, and 13 is what the
    // Global page must show.
    fixture += "unit " + a + " type=" + type + " fw=1.4.100 serial=100." + a + " name=GATE" + a + " tag=Gate" + a +
               "\n" + GatewayParameters(address) + limits;
  }
  return fixture;
}

// A test first calls Open to load the project text, then OpenUnit for a dialog on one of its
// units. The helpers run the event loop after each action, so that what the form does in response
// is finished before the next check.
class WirelessDialog : public TUnitDialogTest {
protected:
  void Open(const std::string& Address, const std::string& Fixture = WirelessFixture()) {
    TUnitDialogTest::Open(Address, Fixture);
  }
  void Click(QWidget* Control) {
    QTest::mouseClick(Control, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Chooses an entry as a user would. The list is rebuilt first so that the search sees the
  // current entries. Qt emits activated only for a user's choice and not for setCurrentIndex, so
  // the signal is sent by hand. A missing text fails the test but returns only from this helper.
  void Choose(TFlashComboBox* Combo, const std::string& Text) {
    Combo->RebuildList();
    const int index = Combo->findText(QString::fromStdString(Text));
    ASSERT_GE(index, 0) << Text;
    Combo->setCurrentIndex(index);
    emit Combo->activated(index);
    QApplication::processEvents();
  }
  // Tests that open several dialogs in a loop close each one with this before opening the next.
  void Cancel(TfSkerryBaseGUI* Form) {
    QTest::mouseClick(Form->btnCancel, Qt::LeftButton);
    QApplication::processEvents();
  }
};

}  // namespace

TEST_F(WirelessDialog, TheGatewayShowsItsLinkedNetworkAndKeepsItsChoicesConsistent) {
  Open("127.0.22.140");
  // Linked is the name expected for the linked network, empty where there is none. Synchronise
  // tells whether the gateway's firmware offers the synchronisation box.
  struct TCase {
    int Address;
    std::string Linked;
    bool Synchronise;
  };
  // Firmware 1.4.9 is before 1.4.92 part by part; 1.4.100 after it.
  for (const TCase& c : {TCase{3, "Far", false}, TCase{4, "", true}}) {
    SCOPED_TRACE(c.Address);
    auto* dialog = OpenUnit<TddKelvoWirelessGateway>(c.Address);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    TfrmWirelessGateway* form = dialog->GetWirelessGatewayForm();
    TKelvoWirelessGatewayUnit* unit = dialog->GetKelvoWirelessGatewayUnit();
    EXPECT_EQ(form->edtLinkedNetwork->text().toStdString(), c.Linked);
    EXPECT_FALSE(form->btnAdvanced->isVisible());
    // A control on a page that is not the current tab counts as not visible, so the page must be
    // shown before the next check can mean anything.
    ShowPage(form, form->tsConnection);
    EXPECT_EQ(form->chkSynchroniseToWired->isVisible(), c.Synchronise);
    // Only gateway 3 has a network beyond its linked one, so only there can a remote network be
    // chosen.
    EXPECT_EQ(form->chkRemoteNetwork->isEnabled(), c.Address == 3);
    ASSERT_TRUE(form->chkAdjacentNetwork->isChecked());
    // Both gateways start with SynchroniseToWired=1, even the one whose box is not shown, so the
    // click below has a value to clear.
    ASSERT_TRUE(unit->GetSynchroniseToWired());
    // Clearing the adjacent network clears the synchronisation only where it is offered.
    Click(form->chkAdjacentNetwork);
    // Gateway 4 must now hold false. Gateway 3 must still hold true, since the user has no box
    // there in which to see the change.
    EXPECT_EQ(unit->GetSynchroniseToWired(), !c.Synchronise);
    if (c.Synchronise) {
      EXPECT_FALSE(form->chkSynchroniseToWired->isEnabled());
    }

    EXPECT_TRUE(form->cmbApplication2->isEnabled());
    // The second application starts as 202. Choosing all applications as the first must set it to
    // 255 and lock its combo, as there is nothing left to add.
    Choose(form->cmbApplication1, "All Applications");
    ASSERT_NE(unit->GetApplication2(), nullptr);
    EXPECT_EQ(unit->GetApplication2()->GetAddressAsInteger(), 255);
    EXPECT_FALSE(form->cmbApplication2->isEnabled());
    Cancel(form);
  }
}

TEST_F(WirelessDialog, CheckingTheRemoteNetworkPicksTheFirstOneAndOKWritesItsRoute) {
  Open("127.0.22.141");
  auto* dialog = OpenUnit<TddKelvoWirelessGateway>(3);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmWirelessGateway* form = dialog->GetWirelessGatewayForm();
  ShowPage(form, form->tsConnection);
  EXPECT_FALSE(form->cmbNetworks->isEnabled());
  Click(form->chkRemoteNetwork);
  EXPECT_TRUE(form->cmbNetworks->isEnabled());
  ASSERT_NE(dialog->GetKelvoWirelessGatewayUnit()->GetDestinationNetwork(), nullptr);
  // No network was picked in the combo: checking the box alone must choose network 7, the one
  // behind the bridge.
  EXPECT_EQ(dialog->GetKelvoWirelessGatewayUnit()->GetDestinationNetwork()->GetNetworkNumber(), 7);
  PressOK(form);
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Set("ForwardingMode"), "1");
  // Compared as exact text, the trailing blank included, so a change in how the list is written
  // out also fails here. The unit was loaded with mode 0 and a route of nothing but 255.
  EXPECT_EQ(Set("ForwardingRoute"), "18 7 255 255 255 255 255 ");
}

TEST_F(WirelessDialog, RadioLimitsOutOfRangeAreRefusedAndNothingIsSaved) {
  Open("127.0.22.142");
  struct TCase {
    const char* Text;
    // The value goes straight into the unit through this setter and not through a control, so what
    // is tested is the check made on OK.
    void (TKelvoWirelessUnit::*Set)(int32_t);
    // One step outside the range each time: 41 and 13 are just above their limits, and -1 is just
    // below 0.
    int32_t Value;
  };
  for (const TCase& c : {TCase{"Value for Maximum Packet Collisions must be within range from 0 to 40",
                               &TKelvoWirelessUnit::SetMaxPacketCollisions, 41},
                         TCase{"Value for Maximum Transmit Attempts must be within range from 0 to 12",
                               &TKelvoWirelessUnit::SetMaxTransmitAttempts, 13},
                         TCase{"Value for Maximum Avoidance Collisions must be within range from 0 to 50",
                               &TKelvoWirelessUnit::SetMaxAvoidanceCollisions, -1}}) {
    SCOPED_TRACE(c.Text);
    auto* dialog = OpenUnit<TddKelvoWirelessGateway>(3);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    TKelvoWirelessGatewayUnit* unit = dialog->GetKelvoWirelessGatewayUnit();
    (unit->*c.Set)(c.Value);
    // Messages from earlier rows stay in the list, so each row checks that exactly one was added.
    const size_t before = dialogs.ErrorDialogs().size();
    QTest::mouseClick(dialog->BaseForm()->btnOk, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(dialogs.ErrorDialogs().size(), before + 1);
    EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 2066);
    EXPECT_NE(dialogs.ErrorDialogs().back().Text.find(c.Text), std::string::npos) << dialogs.ErrorDialogs().back().Text;
    // Checked in every row, whichever value was wrong: a refused OK must not write this parameter.
    EXPECT_EQ(Set("MaxPacketCollisions"), "(not written)");
    // The dialog stays open for the correction.
    ASSERT_EQ(amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(3)), dialog);
    // The refused OK left the dialog open, and the next row opens the same unit again.
    Cancel(dialog->BaseForm());
  }
}

// The Global page shows the radio settings read-only: a value the server
// holds out of range is said before the save and kept as it is, never a
// reason to refuse the save of what the user changed.
TEST_F(WirelessDialog, TheGatewayStandsOnTheWirelessFormAndItsGlobalPageNotesRadioValuesOutOfRange) {
  Open("127.0.33.1", RadioLimitsFixture());
  using TEdit = TFlashEdit* TfrmWirelessGlobalNetworking::*;
  // Edit picks the field of the networking form to look at. Shown serves twice, as the text in
  // that field and as the value the server must still hold after the save.
  struct TCase {
    int Address;
    TEdit Edit;
    const char* Parameter;
    const char* Shown;
    const char* Note;  // none: nothing is said before the save
  };
  for (const TCase& c :
       {TCase{5, &TfrmWirelessGlobalNetworking::edtMaxTransmitAttempts, "MaxTransmitAttempts", "13",
              "Maximum Transmit Attempts is 13, outside the range from 0 to 12."},
        TCase{6, &TfrmWirelessGlobalNetworking::edtMaxAvoidanceCollisions, "MaxAvoidanceCollisions", "51",
              "Maximum Avoidance Collisions is 51, outside the range from 0 to 50."},
        TCase{8, &TfrmWirelessGlobalNetworking::edtMaxPacketCollisions, "MaxPacketCollisions", "41",
              "Maximum Packet Collisions is 41, outside the range from 0 to 40."},
        TCase{9, &TfrmWirelessGlobalNetworking::edtMaxPacketCollisions, "MaxPacketCollisions", "40", nullptr}}) {
    SCOPED_TRACE(c.Address);
    auto* dialog = OpenUnit<TddKelvoWirelessGateway>(c.Address);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    TfrmWirelessGateway* form = dialog->GetWirelessGatewayForm();
    // Checks the base class and not the exact type: the gateway's form has to be built on the
    // common wireless form.
    ASSERT_NE(dynamic_cast<TfrmWirelessUnit*>(dialog->BaseForm()), nullptr);
    // Checked before another page is shown, since it is about the page the dialog opens with.
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsConnection);
    EXPECT_EQ(form->pcMain->tabText(form->pcMain->indexOf(form->tsStatus)).toStdString(), "Kelvo &Status");
    EXPECT_EQ(form->GraphicName, "AIRGWY");
    EXPECT_NE(form->tsUnitIdentification->findChild<QWidget*>("pnlWirelessLogo"), nullptr);

    ShowPage(form, form->tsGlobal);
    ASSERT_NE(dialog->GetGlobal(), nullptr);
    TfrmWirelessGlobalNetworking* networking = dialog->GetGlobal()->Networking()->Form();
    ASSERT_NE(networking, nullptr);
    ASSERT_TRUE(networking->isVisible());
    TFlashEdit* edit = networking->*c.Edit;
    EXPECT_EQ(edit->text().toStdString(), c.Shown);
    EXPECT_TRUE(edit->isReadOnly());
    // Gateways from firmware 1.4.92 on repeat their transmissions: the one
    // networking value the page lets the installer change.
    EXPECT_TRUE(networking->chkRepeatTransmission->isVisible());
    EXPECT_TRUE(networking->chkRepeatTransmission->isEnabled());

    const size_t before = dialogs.ErrorDialogs().size();
    // The answer has to be waiting before OK is pressed, because the note comes up during the
    // save. It is prepared only where a note is expected, so that none is left over for a later
    // dialog.
    if (c.Note) dialogs.AnswerNextErrorDialog(1);
    PressOK(form);
    // Gateway 9 has every value exactly at its limit and must save without a word, which shows
    // that the limits themselves are allowed.
    ASSERT_EQ(dialogs.ErrorDialogs().size(), before + (c.Note ? 1 : 0)) << ::testing::PrintToString(Messages());
    if (c.Note) {
      // The note has number 2067, unlike the 2066 with which a save is refused.
      EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 2067);
      EXPECT_NE(dialogs.ErrorDialogs().back().Text.find(c.Note), std::string::npos)
          << dialogs.ErrorDialogs().back().Text;
    }
    // No director is left for the unit, so the dialog has closed and the save went through in
    // spite of the value out of range.
    EXPECT_EQ(amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(c.Address)), nullptr);
    // The value is neither cut to the limit nor dropped: unit 5 must still hold 13, not 12. A
    // parameter that is absent would fail the comparison as well.
    EXPECT_EQ(sim->UnitParameter("HOME", 254, c.Address, c.Parameter), std::optional<std::string>(c.Shown));
  }
}

TEST_F(WirelessDialog, ARemoteWithoutSerialNumberIsRefusedAndShowsOnlyItsIdentity) {
  Open("127.0.22.143");
  auto* dialog = OpenUnit<TddKelvoRemoteControl>(110);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmRemoteControl* form = dialog->GetRemoteControlForm();
  EXPECT_FALSE(form->btnAdvanced->isVisible());
  EXPECT_FALSE(form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsStatus)));
  EXPECT_FALSE(form->IdentificationForm->edtUnitName->isVisible());
  // Nothing has been entered, so the missing serial number alone must stop this OK.
  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  // Must hold before the next lines, which read the last entry of the list.
  ASSERT_FALSE(dialogs.ErrorDialogs().empty());
  EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 2066);
  EXPECT_NE(dialogs.ErrorDialogs().back().Text.find("Serial Number must be entered"), std::string::npos)
      << dialogs.ErrorDialogs().back().Text;
  // Holds if the simulator received no command at all, or if the commands it did receive left the
  // unit's name unwritten.
  EXPECT_TRUE(sim->ReceivedCommands().empty() || Set("UnitName") == "(not written)");
  // The refusal leaves the dialog open, so it is closed here before the test ends.
  Cancel(form);
}
