// Adding units to a network from the units node, against the simulator: the
// unit type and count chosen in the catalogue, each unit's identity asked in
// turn, a bridge made of its two units, a unit of the wrong kind refused,
// and the count bounded by the room left on the network.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "MainProgramTestSupport.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkGUIAgent.h"
#include "QVA_TfrmGetBridgeSerial.h"
#include "QVA_TfrmGetSerial.h"
#include "QVA_TfrmSelectUnitNew.h"
#include "QVA_TnmUnits.h"
#include "TCommonEdit.h"

namespace {

// 254 holds two wired units; 253 is empty; 252 is full but for five.
std::string Fixture() {
  // A unit line belongs to the network line above it, so the order of the text matters. Network
  // 252 must stay last, because the loop below appends its units to the end.
  std::string text =
      "catalogue PADM4 spec=padm4.spec min=1.4.92 max=1.4.99 groups=12 family=Wired category=Keys catalog=5034NL "
      "description=\"Four key pad\"\n"
      "catalogue AQM4 spec=aqm4.spec groups=12 family=Wireless category=Keys catalog=AQ4K "
      "description=\"Wireless four key pad\"\n"
      "catalogue LNKR1N spec=lnkr1n.spec min=1.0.0 max=9.9.9 family=Wired category=Bridges catalog=5100NB\n"
      "catalogue LNKR1F spec=lnkr1f.spec min=1.0.0 max=9.9.9 family=Wired category=Bridges catalog=5100FB\n"
      "project HOME status=loaded\n"
      "network 254 tag=\"Local Network\" state=ok interface=closed itype=Serial iaddr=COM1\n"
      "unit 12 type=PADM4 fw=1.4.92 serial=12345.6789 name=KITCHEN tag=Kitchen\n"
      "unit 13 type=PADM4 fw=1.4.92 serial=12345.6790 name=HALL tag=Hall\n"
      "network 253 tag=\"Garden Network\" state=ok interface=closed itype=Serial iaddr=COM3\n"
      "network 252 tag=\"Crowded\" state=ok interface=closed itype=Serial iaddr=COM4\n";
  // Addresses 1 to 250 get serials 1001.1 to 1250.1, so none repeats. With 250 units the network
  // has room for 5 more, the bound that the last test checks.
  for (int address = 1; address <= 250; ++address)
    text += "unit " + std::to_string(address) + " type=PADM4 fw=1.4.92 serial=" + std::to_string(1000 + address) +
            ".1 name=U" + std::to_string(address) + "\n";
  return text;
}

// Each test opens the site on a loopback address of its own and reaches the dialogs from there.
// Handlers given to WhenModal must be registered before the click that opens their dialog, since
// that click does not return until the dialog is closed.
class AddUnits : public TMainWindowSiteTest {
protected:
  void SetUp() override {
    TMainWindowSiteTest::SetUp();
    SkerryPreferences().AutoInvokeDatabaseUnitDialog->Value = false;
  }

  // The site on its own simulator, opened down to the units node of the
  // network, which is selected as a user selects it.
  TnmUnits* OpenUnits(const std::string& Address, const std::string& NetworkText) {
    TnmUnits* units = OpenUnitsNode(Address, Fixture(), NetworkText);
    // Stays null when the units node could not be opened, so a test asserts on the returned node
    // before it uses Network.
    Network = units ? units->GetNetwork() : nullptr;
    return units;
  }
  // As a user does: a row of the list is chosen, which puts the node's
  // "Add Unit" on the context toolbar, and the button is pressed.
  void ClickAdd() {
    QTreeWidget* list = director->MainForm()->lsvMain;
    // An empty network has no row to choose; the enabled check below then decides whether the
    // button can be pressed at all.
    if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
    QToolButton* add = director->Explorer->AddButton;
    ASSERT_TRUE(add->isEnabled());
    ASSERT_EQ(add->text(), "Add Unit");
    add->click();
  }
  // The commands the simulator received, in order, without the idle and version queries. Positions
  // found with IndexOf refer to this filtered list, so they can be compared with each other but
  // not with the raw log.
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& c : sim->ReceivedCommands())
      if (c != "noop" && c != "get marlo version") out.push_back(c);
    return out;
  }
  // The numbers of the error dialogs shown so far, oldest first. Comparing the whole vector checks
  // that nothing else was reported as well.
  std::vector<int> Messages() {
    std::vector<int> numbers;
    for (const auto& r : dialogs.ErrorDialogs()) numbers.push_back(r.Number);
    return numbers;
  }
  // Column 2 shows the address in three decimal digits and then in hexadecimal, so unit 40 reads
  // "040 (28)" and unit 253 reads "253 (FD)".
  std::vector<std::string> ListedAddresses() {
    std::vector<std::string> rows;
    QTreeWidget* list = director->MainForm()->lsvMain;
    for (int i = 0; i < list->topLevelItemCount(); ++i) rows.push_back(list->topLevelItem(i)->text(2).toStdString());
    return rows;
  }

  // Borrowed from the loaded project; OpenUnits sets it.
  TKelvoNetwork* Network = nullptr;
};

// Chooses the type by its code and the count, as a user does, and presses OK.
void Choose(TfrmSelectUnitNew* Form, const char* Code, const char* Count) {
  // Column 1 holds the type code. A code that is not listed leaves the selection as it was, so the
  // family must be right before this is called.
  for (int r = 0; r < Form->grdUnits->rowCount(); ++r)
    if (Form->grdUnits->item(r, 1)->text() == Code) Form->grdUnits->selectRow(r);
  Form->edtNumberToAdd->setText(Count);
  Form->btnOK->click();
  // OK leaves the form open when it refuses the input. Rejecting it then ends the modal loop, so a
  // failing test reports its failure instead of hanging.
  if (Form->isVisible()) Form->reject();
}

// The handlers are nested in the order the dialogs appear: the catalogue, the first identity, the
// second identity. Three units are asked for and the second is cancelled, so the network must end
// with its two units plus one, and the third identity is not asked.
TEST_F(AddUnits, EachUnitIsAskedInTurnAndCancellingTheSecondKeepsTheFirst) {
  TnmUnits* units = OpenUnits("127.0.8.1", "Network (254)");
  ASSERT_NE(units, nullptr);
  std::string caption1, caption2, firmware;
  int maximum = -1;
  bool sizeGrip = false;
  WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* form) {
    maximum = form->edtNumberToAdd->GetMaxValue();
    sizeGrip = form->findChild<QSizeGrip*>() != nullptr;
    EXPECT_EQ(form->cmbFamily->currentText(), "Wired");
    WhenModal<TfrmGetSerial>([&](TfrmGetSerial* first) {
      caption1 = first->windowTitle().toStdString();
      firmware = first->cmbFirmware->currentText().toStdString();
      EXPECT_TRUE(first->cmbFirmware->isVisible());
      // Address 1 is not offered although no unit holds it; the list begins at 2 and leaves out
      // taken addresses.
      EXPECT_EQ(first->cmbAddress->itemText(0), "2");
      EXPECT_EQ(first->cmbAddress->findText("12"), -1);  // taken
      first->edtSerialNumber->setText("77.12");
      first->edtTagName->setText("Porch Pad");
      first->cmbAddress->setCurrentIndex(first->cmbAddress->findText("40"));
      // Registered before the first OK, because that click leads straight on to the second unit's
      // dialog.
      WhenModal<TfrmGetSerial>([&](TfrmGetSerial* second) {
        caption2 = second->windowTitle().toStdString();
        second->btnCancel->click();
      });
      first->btnOK->click();
    });
    Choose(form, "PADM4", "3");
  });
  ClickAdd();
  // The bound is the smaller of 99 and the room left. Two units leave far more than 99 places
  // here, so 99 applies, while the crowded network's 5 applies in the last test.
  EXPECT_EQ(maximum, 99);
  EXPECT_TRUE(sizeGrip);
  EXPECT_EQ(caption1, "Unit Identity  (Unit 1 of 3)");
  EXPECT_EQ(caption2, "Unit Identity  (Unit 2 of 3)");
  EXPECT_EQ(firmware, "1.4.92");

  TKELVOUnit* added = Network->Units->UnitByAddress(40);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(Network->Units->GetCount(), 3);
  EXPECT_EQ(added->GetUnitType(), "PADM4");
  EXPECT_EQ(added->TagName->GetAsString(), "Porch Pad");
  EXPECT_EQ(added->GetSerialNumber(), "77.12");
  // No unit name is typed in the dialog, so this is the name a new unit starts with.
  EXPECT_EQ(added->GetUnitName(), "NEWUNIT");
  EXPECT_EQ(added->CatalogNumber->GetAsString(), "5034NL");
  EXPECT_EQ(sim->DbValue("//HOME/254/p/40", "UnitType"), "PADM4");
  const auto commands = Commands();
  const int created = IndexOf(commands, "^dbadd ");
  EXPECT_GE(created, 0) << Joined(commands);
  // The search starts at the position of the dbadd, so a save sent before the unit was created
  // does not satisfy the check.
  EXPECT_GT(IndexOf(commands, "^project save HOME$", created), created) << Joined(commands);
  // The node lists the new unit and selects it.
  const auto rows = ListedAddresses();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "040 (28)"), rows.end());
  ASSERT_NE(director->MainForm()->lsvMain->currentItem(), nullptr);
  EXPECT_EQ(director->MainForm()->lsvMain->currentItem()->text(2), "040 (28)");
  // Cancelling part way through is not an error and brings up no message.
  EXPECT_TRUE(Messages().empty());
}

// The near unit is created on network 254 at address 253, and the far unit on network 253 at
// address 254. Each address names the network on the other side, so both ends are looked up
// crosswise below.
TEST_F(AddUnits, ABridgeIsMadeOfItsTwoUnitsEachAtTheOtherNetworksNumber) {
  TnmUnits* units = OpenUnits("127.0.8.2", "Network (254)");
  ASSERT_NE(units, nullptr);
  // Fetched before the dialogs run, so the far unit can be checked on the same network object
  // afterwards.
  TKelvoNetwork* garden = Network->Project()->Networks->NetworkByNetworkNumber(253);
  ASSERT_NE(garden, nullptr);
  std::vector<std::string> adjacent;
  WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* form) {
    WhenModal<TfrmGetBridgeSerial>([&](TfrmGetBridgeSerial* bridge) {
      for (int i = 0; i < bridge->cmbFarNetwork->count(); ++i)
        adjacent.push_back(bridge->cmbFarNetwork->itemText(i).toStdString());
      bridge->cmbFarNetwork->setCurrentIndex(bridge->cmbFarNetwork->findText("Garden Network"));
      bridge->edtNearSerialNumber->setText("5550001");
      bridge->edtNearTag->setText("Garden Link");
      bridge->edtFarTag->setText("Garden Link Far");
      bridge->btnOK->click();
      if (bridge->isVisible()) bridge->reject();
    });
    Choose(form, "LNKR1N", "1");
  });
  ClickAdd();
  // The network the bridge starts from is not offered as its own far side. The others follow in
  // the fixture's order.
  EXPECT_EQ(adjacent, (std::vector<std::string>{"Garden Network", "Crowded"}));
  TKELVOUnit* nearUnit = Network->Units->UnitByAddress(253);
  ASSERT_NE(nearUnit, nullptr);
  EXPECT_EQ(nearUnit->GetUnitType(), "LNKR1N");
  EXPECT_EQ(nearUnit->TagName->GetAsString(), "Garden Link");
  TKELVOUnit* farUnit = garden->Units->UnitByAddress(254);
  ASSERT_NE(farUnit, nullptr);
  EXPECT_EQ(farUnit->GetUnitType(), "LNKR1F");
  EXPECT_EQ(farUnit->TagName->GetAsString(), "Garden Link Far");
  // The path runs project, network, then unit, so these two lines check both ends on the server as
  // well as in the local objects.
  EXPECT_EQ(sim->DbValue("//HOME/254/p/253", "UnitType"), "LNKR1N");
  EXPECT_EQ(sim->DbValue("//HOME/253/p/254", "UnitType"), "LNKR1F");
  // The near-side unit is the one the node shows on this network.
  const auto rows = ListedAddresses();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "253 (FD)"), rows.end());
}

TEST_F(AddUnits, AWirelessUnitOnAWiredNetworkWithUnitsIsRefusedBeforeAnythingIsMade) {
  TnmUnits* units = OpenUnits("127.0.8.3", "Network (254)");
  ASSERT_NE(units, nullptr);
  WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* form) {
    // The form opens on the Wired family, as the first test shows, so the family is switched
    // before Choose looks for the wireless code in the grid.
    form->cmbFamily->setCurrentIndex(form->cmbFamily->findText("Wireless"));
    Choose(form, "AQM4", "2");
  });
  ClickAdd();
  // Two units were asked for but there is a single message: the mismatch is reported once for the
  // request, not once for each unit.
  EXPECT_EQ(Messages(), std::vector<int>{32087});
  EXPECT_EQ(Network->Units->GetCount(), 2);
  EXPECT_EQ(IndexOf(Commands(), "^dbadd"), -1) << Joined(Commands());
}

TEST_F(AddUnits, TheCountIsBoundByTheRoomLeftOnTheNetwork) {
  TnmUnits* units = OpenUnits("127.0.8.4", "Network (252)");
  ASSERT_NE(units, nullptr);
  ASSERT_EQ(Network->Units->GetCount(), 250);
  int maximum = -1;
  bool stayedOpen = false;
  WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* form) {
    maximum = form->edtNumberToAdd->GetMaxValue();
    // One more than the 5 that fit, so this is the smallest count that must be refused.
    form->edtNumberToAdd->setText("6");
    form->btnOK->click();
    // Read between the two clicks, since Cancel closes the form whatever OK did before.
    stayedOpen = form->isVisible();
    form->btnCancel->click();
  });
  // The agent is called directly instead of through the toolbar, so that its result and the list
  // of added units can be checked too.
  TKelvoNetworkGUIAgent agent;
  agent.SetNetwork(Network);
  std::vector<TKELVOUnit*> added;
  EXPECT_FALSE(agent.AddUnits(added));
  EXPECT_EQ(maximum, 5);
  EXPECT_TRUE(stayedOpen);
  // An assertion and not an expectation, because the next line reads the first dialog and needs it
  // to exist.
  ASSERT_EQ(Messages(), std::vector<int>{2066});
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Text, "Cannot add more than 5 units to the network");
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(IndexOf(Commands(), "^dbadd"), -1) << Joined(Commands());
}

}  // namespace
