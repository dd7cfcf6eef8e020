// The bridge dialog opened from the explorer's units list: where a bridge
// may send its messages, and the route OK writes for a remote network.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "UnitDialogTestSupport.h"
#include "QVA_TBridge.h"
#include "QVA_TddKelvoBridge.h"
#include "QVA_TfrmBridge.h"
#include "QVA_TfrmSaveUnit.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

namespace {

// Starting state for a bridge with no remote route: a count of 0 and seven address slots all at
// 255. A route seen later in a test therefore comes from the clicks made there.
std::string BridgeParameters() {
  return "param Application=56\n"
         "param Project=HOME\n"
         "param ApplicationConnectEnabled=0\n"
         "param BridgeCount=0\n"
         "param BridgeAddress=255 255 255 255 255 255 255\n"
         "param Burden=0\n"
         "param ClockGenEnable=0\n";
}

// Networks 254 - 253 - 252 - 251 in a line, and an older bridge from 254
// to network 100, which leads on to 253.
std::string BridgeFixture() {
  const std::string p = BridgeParameters();
  // Each unit's address names the network it leads to: unit 253 on network 254 leads to 253, whose
  // unit 254 leads back. Only the two units on network 254 carry parameters, and those are the two
  // the tests open.
  return R"(project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
unit 253 type=LNKR2N fw=1.0 serial=100.253 name=BRIDGE tag=Bridge
)" + p + "unit 100 type=LNKR1N fw=1.0 serial=100.100 name=OLDLINK tag=OldBridge\n" + p +
         R"(network 253 tag=Second state=ok
unit 254 type=LNKR2F fw=1.0 serial=200.254 name=BACK tag=Back
unit 252 type=LNKR2N fw=1.0 serial=200.252 name=ON tag=On
network 252 tag=Third state=ok
unit 253 type=LNKR2F fw=1.0 serial=300.253 name=BACK tag=Back
unit 251 type=LNKR2N fw=1.0 serial=300.251 name=ON tag=On
network 251 tag=Fourth state=ok
unit 252 type=LNKR2F fw=1.0 serial=400.252 name=BACK tag=Back
network 100 tag=Old state=ok
unit 254 type=LNKR1F fw=1.0 serial=500.254 name=BACK tag=Back
unit 253 type=LNKR1N fw=1.0 serial=500.253 name=ON tag=On
)";
}

class BridgeDialog : public TUnitDialogTest {
protected:
  void Open(const std::string& Address) { TUnitDialogTest::Open(Address, BridgeFixture()); }
  TddKelvoBridge* OpenUnit(int Address) { return TUnitDialogTest::OpenUnit<TddKelvoBridge>(Address); }
  // Pending events are run before returning, so the checks that follow see the form after any
  // queued updates.
  void Click(QWidget* Control) {
    QTest::mouseClick(Control, Qt::LeftButton);
    QApplication::processEvents();
  }
};

}  // namespace

TEST_F(BridgeDialog, AnOlderBridgeSendsEitherToItsAdjacentNetworkOrToARemoteOne) {
  Open("127.0.16.40");
  struct TCase {
    int Address;
    bool Old;
  };
  for (const TCase& c : {TCase{100, true}, TCase{253, false}}) {
    SCOPED_TRACE(c.Address);
    TddKelvoBridge* dialog = OpenUnit(c.Address);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    TfrmKelvoBridge* form = dialog->GetKelvoBridgeForm();
    EXPECT_EQ(form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsGlobal)), !c.Old);
    ShowPage(form, form->tsConnection);
    ASSERT_TRUE(form->chkRemoteNetwork->isEnabled());
    EXPECT_FALSE(form->cmbNetworks->isEnabled());

    Click(form->chkAdjacentNetwork);
    EXPECT_TRUE(form->chkAdjacentNetwork->isChecked());
    EXPECT_EQ(form->chkRemoteNetwork->isEnabled(), !c.Old);
    // With the adjacent box checked, the older bridge has its remote box disabled, so the adjacent
    // one must be cleared before the remote one can be clicked. The newer bridge skips this and
    // keeps both checked.
    if (c.Old) {
      Click(form->chkAdjacentNetwork);
      EXPECT_TRUE(form->chkRemoteNetwork->isEnabled());
    }
    Click(form->chkRemoteNetwork);
    EXPECT_TRUE(form->chkRemoteNetwork->isChecked());
    EXPECT_TRUE(form->cmbNetworks->isEnabled());
    EXPECT_EQ(form->chkAdjacentNetwork->isEnabled(), !c.Old);
    EXPECT_EQ(form->chkAdjacentNetwork->isChecked() && form->chkRemoteNetwork->isChecked(), !c.Old);
    // Checking the remote network chose the first one reachable.
    EXPECT_NE(dialog->GetKelvoBridgeUnit()->GetDestinationNetwork(), nullptr);
    // The first network reachable is the one directly behind the opened bridge: unit 100 gives
    // network 100, "Old", and unit 253 gives network 253, "Second".
    EXPECT_EQ(form->edtLinkedNetwork->text(), c.Old ? "Old" : "Second");
    // Cancelling closes this dialog before the next case opens its own.
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    QApplication::processEvents();
  }
}

TEST_F(BridgeDialog, OKWritesTheRouteToTheRemoteNetworkChosen) {
  Open("127.0.16.41");
  TddKelvoBridge* dialog = OpenUnit(253);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoBridge* form = dialog->GetKelvoBridgeForm();
  ShowPage(form, form->tsConnection);
  Click(form->chkRemoteNetwork);
  form->cmbNetworks->RebuildList();
  const int fourth = form->cmbNetworks->findText("Fourth");
  ASSERT_GE(fourth, 0);
  form->cmbNetworks->setCurrentIndex(fourth);
  // In Qt, setCurrentIndex does not emit activated, which stands for a choice by the user, so the
  // test emits it itself.
  emit form->cmbNetworks->activated(fourth);
  QApplication::processEvents();
  EXPECT_EQ(dialog->GetKelvoBridgeUnit()->GetBridgeAddress(1), 251);

  // Registered before OK is clicked, since the save dialog is modal and has to be answered while
  // that click is still being handled.
  WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) { QTest::mouseClick(save->btnOK, Qt::LeftButton); });
  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  // The opened unit 253 is the first hop and is not listed. The units crossed after it are 252 on
  // network 253 and 251 on network 252, so the route is 252 251, the count is 2 and the five
  // unused slots stay 255.
  EXPECT_EQ(Set("BridgeAddress"), "252 251 255 255 255 255 255 ") << Joined(sim->ReceivedCommands());
  EXPECT_EQ(Set("BridgeCount"), "2");
  EXPECT_EQ(Set("Application"), "56 255");
}
