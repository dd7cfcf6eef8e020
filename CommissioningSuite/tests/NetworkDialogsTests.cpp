// Adding and editing networks, against the simulator: the number a new
// network gets, what the server is told, how an edited IP interface keeps
// its port, how a bridged network takes its number from its bridge unit; the
// network dialog's checks and key filters; and the bridge dialog that has no
// network to lead to.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <regex>

#include "MainProgramTestSupport.h"
#include "QVA_SkerryModules.h"
#include "QVA_UnitFamilies.h"
#include "ProjectWorkTestSupport.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoBridgeGUIAgent.h"
#include "QVA_TKelvoNetworkGUIAgent.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TddSkerry.h"
#include "QVA_TfrmAddNetwork.h"
#include "QVA_TfrmGetBridgeSerial.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_TnmInstallation.h"
#include "QVA_TnmNetwork.h"
#include "QVA_TnmProject.h"
#include "TIPEdit.h"

namespace {

// HOME: 254 on COM1 with a wired bridge unit at 100, 253 on a KNI without a
// port; GAPS: 254 and 252; EMPTY has no network.
std::string Fixture() {
  // A network line belongs to the project above it and a unit line to the network above it, so the
  // order of the lines matters. LNKR1N and LNKR1F are the two halves of a bridge; the tests expect
  // the first on the near side and the second on the far side.
  return "catalogue PADM4 spec=padm4.spec groups=12 family=Wired category=Keys catalog=5034NL\n"
         "catalogue LNKR1N spec=lnkr1n.spec min=1.0.0 max=9.9.9 family=Wired category=Bridges catalog=5100NB\n"
         "catalogue LNKR1F spec=lnkr1f.spec min=1.0.0 max=9.9.9 family=Wired category=Bridges catalog=5100FB\n"
         "serialport COM1 probe=hif\n"
         "serialport COM3 probe=none\n"
         "project HOME status=loaded\n"
         "network 254 tag=\"Local Network\" state=ok interface=closed itype=Serial iaddr=COM1\n"
         "unit 12 type=PADM4 fw=1.4.92 serial=12345.6789 name=KITCHEN tag=Kitchen\n"
         "unit 100 type=LNKR1N fw=1.0.0 serial=100.1 name=BRIDGE tag=Bridge\n"
         "network 253 tag=\"Garden Network\" state=ok interface=closed itype=KNI iaddr=192.168.1.20\n"
         "unit 5 type=PADM4 fw=1.4.92 serial=500.5 name=GARDEN tag=Garden\n"
         "project GAPS status=loaded\n"
         "network 254 tag=\"First\" state=ok interface=closed itype=Serial iaddr=COM1\n"
         "network 252 tag=\"Third\" state=ok interface=closed itype=Serial iaddr=COM3\n"
         "project EMPTY status=loaded\n";
}

// The match is exact and case-sensitive. A failed assertion leaves just this helper, and the
// caller's next steps still run. Changing the index fires the combo's signals, as a user's choice
// would, so callers choose the type before the fields that depend on it.
void ChooseText(QComboBox* Combo, const QString& Text) {
  const int at = Combo->findText(Text);
  ASSERT_GE(at, 0) << Text.toStdString();
  Combo->setCurrentIndex(at);
}

// A test calls Start with an address of its own, then LoadProject, and then arms a handler for a
// dialog before making the call that opens it. That call blocks until the handler has closed the
// dialog.
class NetworkDialogs : public TProjectWorkTest {
protected:
  // The received lines are cleared last, so the traffic of connecting and of loading the catalogue
  // does not show up in what a test later reads from Commands().
  void Start(const std::string& Address, const std::string& Text = Fixture()) {
    StartSim(Address, Text);
    UnitTypeFactory().SetWorkSpace(WorkSpace.get());
    Installation->GetUnitCatalog()->LoadFromMarlo();
    Sim->ClearReceivedLines();
  }
  // The factory is reached through a free function and not owned by the fixture, so its pointer to
  // the workspace is cleared before the base class tears down.
  void TearDown() override {
    UnitTypeFactory().SetWorkSpace(nullptr);
    TProjectWorkTest::TearDown();
  }
  // Forgets the lines caused by loading, so command checks start from the state with the project
  // already loaded.
  TProject* LoadProject(const std::string& Name) {
    TProject* project = AddProject(Name);
    project->StorageLoad({"Networks"});
    Sim->ClearReceivedLines();
    return project;
  }
  // Adds a network through the dialog, filled in by Fill before OK.
  TKelvoNetwork* AddThroughDialog(TProject* Project, std::function<void(TfrmAddNetwork*)> Fill) {
    // The handler must be armed before AddNetwork, which does not return while the dialog is open.
    // Fill is captured by value, so the handler does not depend on this function's parameter.
    WhenModal<TfrmAddNetwork>([Fill](TfrmAddNetwork* form) {
      Fill(form);
      form->btnOK->click();
      // A refused OK leaves the dialog open; the test must not hang on it.
      if (form->isVisible()) form->reject();
    });
    TKelvoNetworkGUIAgent agent;
    // The result is null when the dialog was not accepted, so callers assert on it before they use
    // the network.
    return agent.AddNetwork(Project);
  }
};

// Numbers are handed out downwards from 254. The empty project gives 254, and GAPS, which holds
// 254 and 252, gives 253.
TEST_F(NetworkDialogs, NewNetworksTakeTheHighestFreeNumberAndTheServerCreatesThem) {
  Start("127.0.0.4");
  TProject* empty = LoadProject("EMPTY");
  std::vector<std::string> serialPorts;
  TKelvoNetwork* first = AddThroughDialog(empty, [&](TfrmAddNetwork* form) {
    // Both ports of the fixture are offered, including COM3, whose probe finds nothing. The texts
    // are collected here and compared once the dialog has closed.
    for (int i = 0; i < form->cmbAddress->count(); ++i) serialPorts.push_back(form->cmbAddress->itemText(i).toStdString());
    EXPECT_EQ(form->cmbModemAddress->count(), form->cmbAddress->count());
    form->edtNetworkName->setText("Hall");
    ChooseText(form->cmbNetworkType, "Serial");
    ChooseText(form->cmbAddress, "COM3");
  });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(serialPorts, (std::vector<std::string>{"COM1", "COM3"}));
  EXPECT_EQ(first->GetNetworkNumber(), 254);
  EXPECT_EQ(first->TagName->GetAsString(), "Hall");
  EXPECT_EQ(first->GetInterfaceObject()->GetInterfaceType(), nitSerial);
  EXPECT_EQ(first->GetInterfaceObject()->InterfaceAddress->GetAsString(), "COM3");
  EXPECT_TRUE(first->MaintainState);
  EXPECT_FALSE(first->OIDIsBlank());

  // Created with its interface, the network database loaded, and told not
  // to synchronise on its next open, in that order.
  const auto commands = Commands();
  // The patterns are regular expressions, and each search is given the position of the hit before
  // it, so the chain tests the order as well as the presence of the commands.
  const int add = IndexOf(commands, "^dbadd .* Network$");
  const int itf = IndexOf(commands, "^dbadd .* Interface$", add);
  const int address = IndexOf(commands, "InterfaceAddress COM3$", itf);
  const int load = IndexOf(commands, "^net load db", address);
  const int noSync = IndexOf(commands, "^set .* autosync no$", load);
  // A miss yields -1. The first position must be at least 0 and each later one greater than the
  // one before, so a single missing command fails the whole condition.
  EXPECT_TRUE(add >= 0 && itf > add && address > itf && load > address && noSync > load) << Joined(commands);
  // Reads the simulator's database and not the local model, which shows that the name reached the
  // server.
  EXPECT_EQ(Sim->DbValue("//EMPTY/254", "TagName"), "Hall");

  TProject* gaps = LoadProject("GAPS");
  TKelvoNetwork* second = AddThroughDialog(gaps, [](TfrmAddNetwork* form) {
    form->edtNetworkName->setText("Second");
    ChooseText(form->cmbNetworkType, "KNI");
    form->edtIPAddress->SetIPAddress("10.0.0.7");
    form->edtPort->setText("10001");
  });
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetNetworkNumber(), 253);
  EXPECT_EQ(second->GetInterfaceObject()->InterfaceAddress->GetAsString(), "10.0.0.7:10001");

  // Cancelled: nothing joins the project and the server hears nothing.
  Sim->ClearReceivedLines();
  // Counted after the second network was added, so the comparison below covers the cancelled
  // dialog alone.
  const int before = gaps->Networks->GetCount();
  WhenModal<TfrmAddNetwork>([](TfrmAddNetwork* form) { form->btnCancel->click(); });
  TKelvoNetworkGUIAgent agent;
  EXPECT_EQ(agent.AddNetwork(gaps), nullptr);
  EXPECT_EQ(gaps->Networks->GetCount(), before);
  EXPECT_EQ(IndexOf(Commands(), "^dbadd"), -1) << Joined(Commands());
}

TEST_F(NetworkDialogs, EditingAnIPNetworkWithoutPortStoresThePortShown) {
  Start("127.0.0.5");
  TProject* home = LoadProject("HOME");
  TKelvoNetwork* garden = home->Networks->NetworkByNetworkNumber(253);
  ASSERT_NE(garden, nullptr);
  // The handler runs inside EditNetwork, so what the dialog showed is copied out here and checked
  // after the form has closed.
  std::string portShown, title, typeShown, ipShown;
  WhenModal<TfrmAddNetwork>([&](TfrmAddNetwork* form) {
    portShown = form->edtPort->text().toStdString();
    title = form->windowTitle().toStdString();
    typeShown = form->cmbNetworkType->currentText().toStdString();
    ipShown = form->edtIPAddress->GetIPAddress();
    // Its own name, in other letter case, is no clash.
    form->edtNetworkName->setText("GARDEN NETWORK");
    form->btnOK->click();
    if (form->isVisible()) form->reject();
  });
  TKelvoNetworkGUIAgent agent;
  agent.EditNetwork(garden);
  EXPECT_EQ(portShown, "14000");
  EXPECT_EQ(title, "Edit Network");
  EXPECT_EQ(typeShown, "KNI");
  EXPECT_EQ(ipShown, "192.168.1.20");
  EXPECT_EQ(garden->TagName->GetAsString(), "GARDEN NETWORK");
  EXPECT_EQ(garden->GetInterfaceObject()->InterfaceAddress->GetAsString(), "192.168.1.20:14000");
  EXPECT_EQ(home->Status, psLoaded);

  // Stored, then the project saved and reloaded by the server.
  const auto commands = Commands();
  // The dots are escaped because the text is a regular expression, where a bare dot would match
  // any character.
  const int stored = IndexOf(commands, "InterfaceAddress 192\\.168\\.1\\.20:14000$");
  const int save = IndexOf(commands, "^project save HOME$", stored);
  const int stop = IndexOf(commands, "^project stop HOME$", save);
  const int close = IndexOf(commands, "^project close HOME$", stop);
  const int load = IndexOf(commands, "^project load HOME$", close);
  EXPECT_TRUE(stored >= 0 && save > stored && stop > save && close > stop && load > close) << Joined(commands);
}

TEST_F(NetworkDialogs, BridgedNetworkTakesItsNumberFromTheBridgeUnit) {
  Start("127.0.0.6");
  TProject* home = LoadProject("HOME");
  TKelvoNetwork* local = home->Networks->NetworkByNetworkNumber(254);
  ASSERT_NE(local, nullptr);
  std::vector<std::string> bridges;
  std::string bridgeTypeChosen;
  TKelvoNetwork* viaUnit = AddThroughDialog(home, [&](TfrmAddNetwork* form) {
    form->edtNetworkName->setText("Annex");
    ChooseText(form->cmbNetworkType, "Bridge - Wired");
    ChooseText(form->cmbTransitNetwork, "Local Network");
    // Unit 100 is the one bridge unit in the project, so the list holds that unit and the entry
    // for a new one.
    for (int i = 0; i < form->cmbBridge->count(); ++i) bridges.push_back(form->cmbBridge->itemText(i).toStdString());
    bridgeTypeChosen = form->cmbBridgeType->currentText().toStdString();
  });
  ASSERT_NE(viaUnit, nullptr);
  EXPECT_EQ(bridges, (std::vector<std::string>{"Local Network - Bridge - 100", "<New Unit>"}));
  // Unit 100 is an LNKR1N, yet the type shown is 5100FB, the catalogue number of LNKR1F: the field
  // names the far half of the pair.
  EXPECT_EQ(bridgeTypeChosen, "5100FB");
  EXPECT_EQ(viaUnit->GetNetworkNumber(), 100);
  // The address reads as transit network, p, then the unit on it. Unit 100 on network 254 gives
  // 254/p/100, and the new network takes the 100 as its number.
  EXPECT_EQ(viaUnit->GetInterfaceObject()->InterfaceAddress->GetAsString(), "254/p/100");

  // With a new bridge unit the network takes the first free number, and
  // the two units of the bridge are made, each at the other's number.
  const int freeNumber = home->GetFirstAvailableNetworkNumber();
  // The bridge dialog opens while AddThroughDialog is still running, so its handler has to be
  // armed before that call. The two handlers wait for different form types and do not take each
  // other's dialog.
  WhenModal<TfrmGetBridgeSerial>([](TfrmGetBridgeSerial* form) {
    // The far network is the one being added, so it is preset by the name typed in the first
    // dialog and cannot be changed.
    EXPECT_FALSE(form->cmbFarNetwork->isEnabled());
    EXPECT_EQ(form->cmbFarNetwork->currentText(), "Porch");
    form->edtNearSerialNumber->setText("7770001");
    form->edtNearTag->setText("Porch Bridge");
    form->edtFarTag->setText("Porch Far");
    form->btnOK->click();
    if (form->isVisible()) form->reject();
  });
  TKelvoNetwork* viaNew = AddThroughDialog(home, [](TfrmAddNetwork* form) {
    form->edtNetworkName->setText("Porch");
    ChooseText(form->cmbNetworkType, "Bridge - Wired");
    ChooseText(form->cmbTransitNetwork, "Local Network");
    // Ticking this asks for the bridge units to be made along with the network. With the new unit
    // chosen as well, the bridge type becomes open to choice.
    form->chkAddBridge->setChecked(true);
    ChooseText(form->cmbBridge, "<New Unit>");
    EXPECT_TRUE(form->cmbBridgeType->isEnabled());
  });
  ASSERT_NE(viaNew, nullptr);
  EXPECT_EQ(viaNew->GetNetworkNumber(), freeNumber);
  // The free number was read before the dialog ran, because once the network exists that number is
  // taken and the project would offer another.
  EXPECT_EQ(viaNew->GetInterfaceObject()->InterfaceAddress->GetAsString(), "254/p/" + std::to_string(freeNumber));
  TKELVOUnit* nearUnit = local->Units->UnitByAddress(freeNumber);
  ASSERT_NE(nearUnit, nullptr);
  EXPECT_EQ(nearUnit->GetUnitType(), "LNKR1N");
  EXPECT_EQ(nearUnit->TagName->GetAsString(), "Porch Bridge");
  // The typed digits are split before the last four, and leading noughts are dropped from the
  // second part: 7770001 becomes 777 and 0001, which reads back as 777.1.
  EXPECT_EQ(nearUnit->GetSerialNumber(), "777.1");
  TKELVOUnit* farUnit = viaNew->Units->UnitByAddress(254);
  ASSERT_NE(farUnit, nullptr);
  EXPECT_EQ(farUnit->GetUnitType(), "LNKR1F");
  EXPECT_EQ(farUnit->TagName->GetAsString(), "Porch Far");
  // The database path is project, network, p, unit. The near unit is found under 254 at the new
  // number and the far unit under the new number at 254, so the two paths mirror each other.
  EXPECT_EQ(Sim->DbValue("//HOME/254/p/" + std::to_string(freeNumber), "UnitType"), "LNKR1N");
  EXPECT_EQ(Sim->DbValue("//HOME/" + std::to_string(freeNumber) + "/p/254", "UnitType"), "LNKR1F");
}

TEST_F(NetworkDialogs, BridgeDialogWithoutAdjacentNetworkCancels) {
  Start("127.0.0.7");
  TProject* empty = LoadProject("EMPTY");
  // This gives the project exactly one network. A bridge joins two, so there is nothing for its
  // far side to lead to.
  TKelvoNetwork* only = AddThroughDialog(empty, [](TfrmAddNetwork* form) {
    form->edtNetworkName->setText("Only");
    ChooseText(form->cmbNetworkType, "Serial");
    ChooseText(form->cmbAddress, "COM1");
  });
  ASSERT_NE(only, nullptr);
  // Adding the network above sent its own dbadd lines. Without this the check at the end would
  // find them.
  Sim->ClearReceivedLines();
  TKelvoBridgeGUIAgent bridge;
  bridge.Project = empty;
  bridge.NearNetwork = only;
  // Both start as null and are passed by name to the agent, the far unit first. They must still be
  // null after it gives up.
  TKELVOUnit* nearUnit = nullptr;
  TKELVOUnit* farUnit = nullptr;
  bridge.AddBridgeUnit("LNKR1N", "1.0.0", farUnit, nearUnit, "5100NB");
  EXPECT_EQ(farUnit, nullptr);
  EXPECT_EQ(nearUnit, nullptr);
  // Comparing the whole list demands this one message and no second one.
  EXPECT_EQ(Messages(), std::vector<int>{NoAdjacentNetworkMessage});
  EXPECT_EQ(only->Units->GetCount(), 0);
  EXPECT_EQ(IndexOf(Commands(), "^dbadd"), -1) << Joined(Commands());
}

TEST_F(NetworkDialogs, NoPortsAndABridgeTypeTheCatalogueLacksLeaveTheDialogsWorking) {
  // This fixture declares no serial ports and no bridge types, and its network uses an IP
  // interface, so the port, modem and bridge type lists all have nothing to show.
  Start("127.0.8.20", "catalogue PADM4 spec=padm4.spec groups=12 family=Wired category=Keys catalog=5034NL\n"
                      "project HOME status=loaded\n"
                      "network 254 tag=\"Local Network\" state=ok interface=closed itype=KNI iaddr=10.0.0.1\n");
  TProject* home = LoadProject("HOME");
  // The counts start at -1 so that a handler that did not run cannot pass for an empty list.
  int ports = -1, modems = -1, bridgeTypes = -1;
  TKelvoNetwork* annex = AddThroughDialog(home, [&](TfrmAddNetwork* form) {
    ports = form->cmbAddress->count();
    modems = form->cmbModemAddress->count();
    form->edtNetworkName->setText("Annex");
    ChooseText(form->cmbNetworkType, "Bridge - Wired");
    ChooseText(form->cmbTransitNetwork, "Local Network");
    form->chkAddBridge->setChecked(true);
    ChooseText(form->cmbBridge, "<New Unit>");
    bridgeTypes = form->cmbBridgeType->count();
  });
  EXPECT_EQ(ports, 0);
  EXPECT_EQ(modems, 0);
  EXPECT_EQ(bridgeTypes, 0);
  // The network stands; no bridge unit could be made for it.
  ASSERT_NE(annex, nullptr);
  // With no bridge unit to take a number from, the network gets the highest free one below 254.
  // The address is still composed from it as 254/p/253, though no unit stands there.
  EXPECT_EQ(annex->GetNetworkNumber(), 253);
  EXPECT_EQ(annex->GetInterfaceObject()->InterfaceAddress->GetAsString(), "254/p/253");
  EXPECT_EQ(home->Networks->NetworkByNetworkNumber(254)->Units->GetCount(), 0);
  EXPECT_EQ(annex->Units->GetCount(), 0);
}

TEST_F(NetworkDialogs, TheTelephonePassCodeIsTypedUnseenAndStoredAsTyped) {
  Start("127.0.8.21");
  TProject* gaps = LoadProject("GAPS");
  // Starts false, so the check below also fails if the handler did not get as far as reading the
  // echo mode.
  bool hidden = false;
  TKelvoNetwork* remote = AddThroughDialog(gaps, [&](TfrmAddNetwork* form) {
    form->edtNetworkName->setText("Remote");
    ChooseText(form->cmbNetworkType, "KVTI");
    hidden = form->edtPassCode->echoMode() == QLineEdit::Password;
    ChooseText(form->cmbModemAddress, "COM3");
    form->edtPhoneNumber->setText("0299551234");
    form->edtUserID->setText("42");
    form->edtPassCode->setText("0000");
  });
  EXPECT_TRUE(hidden);
  ASSERT_NE(remote, nullptr);
  TNetworkInterface* itf = remote->GetInterfaceObject();
  EXPECT_EQ(itf->InterfaceAddress->GetAsString(), "COM3");
  // The code is compared as text. Stored as a number, 0000 would come back as a single nought. The
  // interface address holds just the modem port, while the user and the code are kept as
  // properties.
  EXPECT_EQ(itf->Property->GetPropertyValue("password"), "0000");
  EXPECT_EQ(itf->Property->GetPropertyValue("username"), "42");
}

TEST_F(NetworkDialogs, AnExistingBridgeUnitPairedWithANewNetworkIsNoClashAtItsOwnAddress) {
  Start("127.0.8.22");
  TProject* home = LoadProject("HOME");
  TKelvoNetwork* local = home->Networks->NetworkByNetworkNumber(254);
  TKELVOUnit* existing = local->Units->UnitByAddress(100);
  ASSERT_NE(existing, nullptr);
  bool farChoiceLocked = false;
  // The near tag is already filled from the existing unit, so the handler accepts the dialog
  // without typing anything.
  WhenModal<TfrmGetBridgeSerial>([&](TfrmGetBridgeSerial* form) {
    farChoiceLocked = !form->cmbFarNetwork->isEnabled();
    EXPECT_EQ(form->edtNearTag->text(), "Bridge");
    form->btnOK->click();
    if (form->isVisible()) form->reject();
  });
  TKelvoNetwork* annex = AddThroughDialog(home, [](TfrmAddNetwork* form) {
    form->edtNetworkName->setText("Annex");
    ChooseText(form->cmbNetworkType, "Bridge - Wired");
    ChooseText(form->cmbTransitNetwork, "Local Network");
    // With this ticked, choosing an existing unit still opens the bridge dialog, because the far
    // half has to be made.
    form->chkAddBridge->setChecked(true);
    ChooseText(form->cmbBridge, "Local Network - Bridge - 100");
  });
  ASSERT_NE(annex, nullptr);
  EXPECT_EQ(annex->GetNetworkNumber(), 100);
  EXPECT_TRUE(farChoiceLocked);
  // The new network takes number 100, and the near side of the pair belongs at that address, where
  // the existing unit already stands. This must not be reported as an address in use.
  EXPECT_EQ(Messages(), std::vector<int>{});
  // The pair's near side is the unit that was there; the far side is new.
  EXPECT_EQ(local->Units->UnitByAddress(100), existing);
  TKELVOUnit* farUnit = annex->Units->UnitByAddress(254);
  ASSERT_NE(farUnit, nullptr);
  EXPECT_EQ(farUnit->GetUnitType(), "LNKR1F");
  EXPECT_EQ(Sim->DbValue("//HOME/100/p/254", "UnitType"), "LNKR1F");
}

// The explorer: the project node's "Add Network" and the network node's
// "Edit Network" run the dialogs and show the outcome.
class NetworkDialogNodes : public TMainWindowSiteTest {};

TEST_F(NetworkDialogNodes, AddedNetworkComesFirstUnderItsProjectAndEditingRenamesIt) {
  // This test runs the simulator and the director itself. The address set on the local site below
  // must be the one the simulator listens on.
  marlosim::Options o;
  o.Address = "127.0.0.8";
  sim = std::make_unique<marlosim::Server>(o);
  sim->LoadFixtureText(Fixture());
  sim->Start();
  director = std::make_unique<TddSkerry>();
  director->CommandLine = {"prjSkerry"};
  director->LocalSite->HostName->SetAsString("");
  director->LocalSite->IPAddress->SetAsString("127.0.0.8");
  QTreeWidgetItem* site = director->AddSiteToTree(director->LocalSite);
  ASSERT_NE(site, nullptr);
  TExplorerManager* explorer = director->Explorer.get();
  explorer->ExpandNode(site);
  QTreeWidgetItem* home = nullptr;
  // The fixture holds three projects, so the node is looked up by its caption and not by position.
  // The children are read after the site has been expanded.
  for (int i = 0; i < site->childCount(); ++i)
    if (site->child(i)->text(0) == "Project - HOME") home = site->child(i);
  ASSERT_NE(home, nullptr);
  explorer->ExpandNode(home);
  auto* projectNode = dynamic_cast<TnmProject*>(explorer->NodeManagerOf(home));
  ASSERT_NE(projectNode, nullptr);

  WhenModal<TfrmAddNetwork>([](TfrmAddNetwork* form) {
    form->edtNetworkName->setText("Porch");
    ChooseText(form->cmbNetworkType, "Serial");
    ChooseText(form->cmbAddress, "COM3");
    form->btnOK->click();
    if (form->isVisible()) form->reject();
  });
  projectNode->OnAddNetwork();
  ASSERT_GT(home->childCount(), 0);
  QTreeWidgetItem* added = home->child(0);
  auto* networkNode = dynamic_cast<TnmNetwork*>(explorer->NodeManagerOf(added));
  ASSERT_NE(networkNode, nullptr);
  ASSERT_NE(networkNode->GetNetwork(), nullptr);
  EXPECT_EQ(networkNode->GetNetwork()->TagName->GetAsString(), "Porch");
  // HOME already has 254 and 253, so the next number down is 252. The same number is used for the
  // database lookup at the end.
  EXPECT_EQ(networkNode->GetNetwork()->GetNetworkNumber(), 252);
  EXPECT_EQ(explorer->TreeView->currentItem(), added);

  // Armed anew for the second dialog. The first two checks show that the edit dialog starts from
  // the stored network and not from blank fields.
  WhenModal<TfrmAddNetwork>([](TfrmAddNetwork* form) {
    EXPECT_EQ(form->edtNetworkName->text(), "Porch");
    EXPECT_EQ(form->cmbAddress->currentText(), "COM3");
    form->edtNetworkName->setText("Veranda");
    form->btnOK->click();
    if (form->isVisible()) form->reject();
  });
  networkNode->OnModify(nullptr);
  EXPECT_EQ(networkNode->GetNetwork()->TagName->GetAsString(), "Veranda");
  // Found at the path for 252, so the rename changed the name on the server and left the number
  // alone.
  EXPECT_EQ(sim->DbValue("//HOME/252", "TagName"), "Veranda");
}

// The dialog's checks, without a server: a project with one network.
class NetworkDialogChecks : public TRegistryFolderTest {
protected:
  // Sets up two projects: one with network 254, for the checks on names and transit networks, and
  // one without any, for the case where a bridge has nothing to join.
  void SetUp() override {
    TRegistryFolderTest::SetUp();
    ProjectWorkApp();
    RegisterSkerryModules();
    RegisterUnitFamilies();
    Installation = dynamic_cast<TKelvoInstallation*>(WorkSpace.Installation);
    ASSERT_NE(Installation, nullptr);
    Project = Installation->Projects->Add();
    Local = Project->Networks->Add(254);
    Local->TagName->SetAsString("Local Network");
    Empty = Installation->Projects->Add();
    Ports.Add("COM1");
    Ports.Add("COM3");
  }
  // The form is given pointers to the fixture's ports and bridge list. The fixture outlives the
  // form, which each test holds in a local variable. The bridge list stays empty, so no existing
  // bridge unit is on offer.
  std::unique_ptr<TfrmAddNetwork> MakeForm(TProject* For) {
    auto form = std::make_unique<TfrmAddNetwork>();
    form->Project = For;
    form->AvailableBridges = &Bridges;
    form->SetComports(&Ports);
    return form;
  }

  TScriptedDialogService dialogs;
  // Must be declared after the service it refers to, so that it is built after it and destroyed
  // before it.
  TDialogServiceScope scope{dialogs};
  TMarloWorkSpace WorkSpace;
  TKelvoInstallation* Installation = nullptr;
  TProject* Project = nullptr;
  TProject* Empty = nullptr;
  TKelvoNetwork* Local = nullptr;
  TStringList Ports;
  std::vector<TKELVOUnit*> Bridges;
};

// One row of the table below. When Text is null the form must accept, and HelpContext and Focus
// are not looked at.
struct TCheckCase {
  const char* Title;
  std::function<void(TfrmAddNetwork*)> Fill;
  const char* Text;  // nullptr: accepted
  int HelpContext;
  std::function<QWidget*(TfrmAddNetwork*)> Focus;
  bool EmptyProject = false;
};

// Fills in every field a telephone network needs, so a row that passes one bad value, or clears
// one field afterwards, is refused for that field alone.
void Telephone(TfrmAddNetwork* F, const char* User, const char* Pass) {
  F->edtNetworkName->setText("Remote");
  ChooseText(F->cmbNetworkType, "KVTI");
  ChooseText(F->cmbModemAddress, "COM3");
  F->edtPhoneNumber->setText("0299551234");
  F->edtUserID->setText(User);
  F->edtPassCode->setText(Pass);
}

TEST_F(NetworkDialogChecks, OKRefusesTheFirstFailingCheckAndFocusesItsControl) {
  using F = TfrmAddNetwork*;
  // Some rows break more than one rule and so fix the order of the checks: a blank name with a
  // serial type also lacks a port, but the name is reported. The accepted rows sit on the limits,
  // with user IDs of one and four digits and pass codes of four and eight.
  const std::vector<TCheckCase> cases = {
      {"no type", [](F f) { f->edtNetworkName->setText("New"); }, "No Network Type has been selected", 1001,
       [](F f) -> QWidget* { return f->cmbNetworkType; }},
      {"blank name", [](F f) { f->edtNetworkName->setText("   "); ChooseText(f->cmbNetworkType, "Serial"); },
       "Invalid Network Name", 1002, [](F f) -> QWidget* { return f->edtNetworkName; }},
      {"name of another network in other case",
       [](F f) { f->edtNetworkName->setText("LOCAL network"); ChooseText(f->cmbNetworkType, "Serial"); },
       "Network with this name already exists", 1008, [](F f) -> QWidget* { return f->edtNetworkName; }},
      {"serial without port", [](F f) { f->edtNetworkName->setText("New"); ChooseText(f->cmbNetworkType, "Serial"); },
       "No Serial Port Selected", 1004, [](F f) -> QWidget* { return f->cmbAddress; }},
      {"IP without address", [](F f) { f->edtNetworkName->setText("New"); ChooseText(f->cmbNetworkType, "Socket"); },
       "Invalid IP Address", 1005, [](F f) -> QWidget* { return f->edtIPAddress; }},
      {"IP with a part over 255",
       [](F f) {
         f->edtNetworkName->setText("New");
         ChooseText(f->cmbNetworkType, "Etherlite");
         f->edtIPAddress->SetIPAddress("10.0.300.1");
       },
       "Invalid IP Address", 1005, [](F f) -> QWidget* { return f->edtIPAddress; }},
      {"IP with a port out of range",
       [](F f) {
         // The address itself is valid and 70000 is above 65535, the highest port there is. The
         // refusal still uses the message and the focus of the IP address field.
         f->edtNetworkName->setText("New");
         ChooseText(f->cmbNetworkType, "KNI");
         f->edtIPAddress->SetIPAddress("10.0.0.1");
         f->edtPort->setText("70000");
       },
       "Invalid IP Address", 1005, [](F f) -> QWidget* { return f->edtIPAddress; }},
      {"bridge in a project without networks",
       [](F f) { f->edtNetworkName->setText("New"); ChooseText(f->cmbNetworkType, "Bridge - Wired"); },
       "No network available to join bridge network to", 1006,
       [](F f) -> QWidget* { return f->cmbTransitNetwork; }, true},
      {"bridge without transit network",
       [](F f) { f->edtNetworkName->setText("New"); ChooseText(f->cmbNetworkType, "Bridge - Wired"); },
       "Transit Network must be selected", 1007, [](F f) -> QWidget* { return f->cmbTransitNetwork; }},
      {"telephone without modem port",
       [](F f) { f->edtNetworkName->setText("New"); ChooseText(f->cmbNetworkType, "KVTI"); },
       "No Serial Port Selected", 1004, [](F f) -> QWidget* { return f->cmbModemAddress; }},
      {"telephone without number",
       [](F f) { Telephone(f, "12", "1234"); f->edtPhoneNumber->clear(); }, "No Phone Number entered", 1009,
       [](F f) -> QWidget* { return f->edtPhoneNumber; }},
      {"telephone without user", [](F f) { Telephone(f, "", "1234"); }, "No User ID entered", 1010,
       [](F f) -> QWidget* { return f->edtUserID; }},
      {"user ID of five digits", [](F f) { Telephone(f, "12345", "1234"); }, "User ID must be a 1 to 4 digit number",
       1011, [](F f) -> QWidget* { return f->edtUserID; }},
      {"user ID with letters", [](F f) { Telephone(f, "12a", "1234"); }, "User ID must be a 1 to 4 digit number", 1011,
       [](F f) -> QWidget* { return f->edtUserID; }},
      {"pass code of three digits", [](F f) { Telephone(f, "9999", "123"); }, "Pass Code must be a 4 to 8 digit number",
       1012, [](F f) -> QWidget* { return f->edtPassCode; }},
      {"pass code of nine digits", [](F f) { Telephone(f, "9999", "123456789"); },
       "Pass Code must be a 4 to 8 digit number", 1012, [](F f) -> QWidget* { return f->edtPassCode; }},
      {"four-digit user and all-nought pass code", [](F f) { Telephone(f, "1234", "0000"); }, nullptr, 0, nullptr},
      {"eight-digit pass code", [](F f) { Telephone(f, "0", "99999999"); }, nullptr, 0, nullptr},
      {"serial with port",
       [](F f) {
         f->edtNetworkName->setText("New");
         ChooseText(f->cmbNetworkType, "Serial");
         ChooseText(f->cmbAddress, "COM1");
       },
       nullptr, 0, nullptr},
  };
  // Each row gets a fresh form, so nothing typed for one row carries over. The dialog service is
  // shared, so the boxes are counted from where the row began.
  for (const TCheckCase& c : cases) {
    SCOPED_TRACE(c.Title);
    const size_t shown = dialogs.MessageBoxes().size();
    auto form = MakeForm(c.EmptyProject ? Empty : Project);
    c.Fill(form.get());
    const bool accepted = form->ValidateNetwork();
    const auto boxes = dialogs.MessageBoxes();
    // Leaves before Focus is used, because the accepted rows hold an empty function there and
    // calling one throws.
    if (!c.Text) {
      EXPECT_TRUE(accepted);
      EXPECT_EQ(boxes.size(), shown);
      continue;
    }
    EXPECT_FALSE(accepted);
    // Exactly one new box means that checking stops at the first failure. It also guarantees that
    // back() below has an element to return.
    ASSERT_EQ(boxes.size(), shown + 1);
    EXPECT_EQ(boxes.back().Text, c.Text);
    EXPECT_EQ(boxes.back().HelpContext, c.HelpContext);
    QWidget* focus = c.Focus(form.get());
    // The form is not shown here, yet Qt remembers which child last asked for the focus. The check
    // accepts an inner widget of the expected control too, since a compound control may pass the
    // focus on.
    QWidget* focused = form->focusWidget();
    // A control that is switched off cannot take the focus; the refusal
    // still stands.
    EXPECT_TRUE(!focus->isEnabled() || focused == focus || focus->isAncestorOf(focused))
        << (focused ? focused->objectName().toStdString() : std::string("nothing"));
  }
  // Choosing a bridge in a project without networks says so at once.
  const auto errors = dialogs.ErrorDialogs();
  // Counted over the whole table: a single row chooses a bridge in the empty project, and the
  // bridge row with a network available must not add a second error.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Number, NoNetworkAvailableMessage);
}

TEST_F(NetworkDialogChecks, EditedNetworkMayKeepItsNameAndAnOKComposesTheAddress) {
  auto form = MakeForm(Project);
  // The form is told that it is editing before it is given the network. The same name in another
  // letter case is refused for a new network but accepted here, because it belongs to the network
  // being edited.
  form->SetIsEdit(true);
  form->InitialiseNetwork(Local);
  form->SetEditNetworkType(nitKNI);
  form->edtNetworkName->setText("local NETWORK");
  form->edtIPAddress->SetIPAddress("172.16.0.9");
  form->btnOK->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(form->ResultName, "local NETWORK");
  EXPECT_EQ(form->ResultType, nitKNI);
  // No port was typed, so the address is composed without a colon or a port.
  EXPECT_EQ(form->ResultAddress, "172.16.0.9");
  EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

TEST_F(NetworkDialogChecks, AnEditedNetworkBridgedThroughANewUnitKeepsItsNumberInTheAddress) {
  // This network serves as the transit side. Its number 10 differs from the edited 254, so a
  // mix-up of the two halves of the address would show.
  TKelvoNetwork* other = Project->Networks->Add(10);
  other->TagName->SetAsString("Other");
  auto form = MakeForm(Project);
  form->SetIsEdit(true);
  form->InitialiseNetwork(Local);
  form->SetEditNetworkType(nitSerial);
  ChooseText(form->cmbNetworkType, "Bridge - Wired");
  ChooseText(form->cmbTransitNetwork, "Other");
  form->chkAddBridge->setChecked(true);
  // With no bridge units on offer, ticking the box is enough to select a new unit. The address
  // check below rests on this, so the test stops here if it does not hold.
  ASSERT_TRUE(form->NewBridgeUnitSelected());
  form->btnOK->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  // The new near-side unit is placed at the edited network's own number.
  EXPECT_EQ(form->ResultAddress, "10/p/254");
}

TEST_F(NetworkDialogChecks, KeyFiltersDropWhatTheFieldsDoNotTake) {
  auto form = MakeForm(Project);
  // Keys are sent one by one to the shown form because the filters act on typing. Elsewhere
  // setText goes past them, which is how the blank name row can put spaces into the name field.
  form->show();
  ChooseText(form->cmbNetworkType, "KVTI");
  QTest::keyClicks(form->edtNetworkName, "Up stairs");
  EXPECT_EQ(form->edtNetworkName->text(), "Upstairs");
  QTest::keyClicks(form->edtPort, "1a4-0");
  // Letters and the dash are dropped and the digits kept, so 1a4-0 leaves 140.
  EXPECT_EQ(form->edtPort->text(), "140");
  QTest::keyClick(form->edtPort, Qt::Key_Backspace);
  // Backspace is not a digit but must get through the filter, or a typed port could not be
  // corrected.
  EXPECT_EQ(form->edtPort->text(), "14");
  QTest::keyClicks(form->edtPhoneNumber, "02 9955#1234,,@x");
  // The space and the hash are dropped, while the commas, the @ and the x stay along with the
  // digits.
  EXPECT_EQ(form->edtPhoneNumber->text(), "0299551234,,@x");
  QTest::keyClicks(form->edtPassCode, "12 34");
  EXPECT_EQ(form->edtPassCode->text(), "1234");
  form->hide();
}

}  // namespace
