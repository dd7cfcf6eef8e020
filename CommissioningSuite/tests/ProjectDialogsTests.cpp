// The project name dialog and the project GUI agent, the network dialogs of
// a project, and project discovery, against the simulator.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "MainProgramTestSupport.h"
#include "ProjectWorkTestSupport.h"
#include "QVA_SkerryModules.h"
#include "QVA_UnitFamilies.h"
#include "QVA_TProjectGUIAgent.h"
#include "QVA_TfrmDiscoverProject.h"
#include "QVA_TfrmOpenNetworks.h"
#include "QVA_TfrmProject.h"
#include "QVA_TfrmReaddressNetwork.h"
#include "QVA_TfrmSelectProjectAction.h"

using namespace std::chrono_literals;

namespace {

// Only HOME has a network here. A test decides with AddProject which of these the client's model
// knows too, so a name can be free in the model and still taken on the server, as OFFICE is where
// only the server has it.
const char* const TwoProjects = R"(
project HOME status=closed
network 254 tag="Local Network" itype=Serial iaddr=COM1
project OFFICE status=closed
)";

// Registers the Skerry modules and the unit families on top of the base fixture, which supplies
// the simulator, the workspace, the installation and the scripted dialogs that the tests below
// use.
class ProjectDialogs : public TProjectWorkTest {
protected:
  void SetUp() override {
    TProjectWorkTest::SetUp();
    RegisterSkerryModules();
    RegisterUnitFamilies();
  }
};

// Clears the field first because it may already hold text: the copy mode opens with the current
// name, and a refused name leaves the dialog open for another try. The name goes in as key presses
// so that the field's own filtering and upper-casing take part, which setting the text directly
// would bypass.
void TypeAndOK(TfrmProject* Form, const char* Name) {
  Form->edtProjectAddress->clear();
  QTest::keyClicks(Form->edtProjectAddress, Name);
  Form->btnOK->click();
}

}  // namespace

// ValidateProjectName returns the number of the message to show, or 0 for a name it accepts. Only
// names made wholly of digits count as numeric, so "0" gives 2123 while "12A" passes. The
// comparison with existing projects ignores case but takes the whole name: the stored "Office"
// blocks "OFFICE" and "office", not "OFFICE2".
TEST(ProjectName, RefusesBlankNumericAndExistingNames) {
  ProjectWorkApp();
  TMarloWorkSpace workspace;
  auto* installation = dynamic_cast<TKelvoInstallation*>(workspace.Installation);
  ASSERT_NE(installation, nullptr);
  installation->Projects->Add()->TagName->SetAsString("Office");
  struct {
    const char* Name;
    int Message;
  } cases[] = {{"", 2121}, {"1234", 2123}, {"0", 2123}, {"OFFICE", 2120}, {"office", 2120},
               {"12A", 0},  {"A_1", 0},     {"OFFICE2", 0}};
  for (const auto& c : cases) EXPECT_EQ(TfrmProject::ValidateProjectName(installation, c.Name), c.Message) << c.Name;
  for (char ch : std::string("AZaz09_")) EXPECT_TRUE(TfrmProject::AcceptsCharacter(ch));
  for (char ch : std::string(" -.&@")) EXPECT_FALSE(TfrmProject::AcceptsCharacter(ch));
}

TEST_F(ProjectDialogs, TheAddDialogKeepsRefusedNamesAndTheAgentCreatesTheProject) {
  StartSim("127.0.0.224", TwoProjects);
  AddProject("HOME");
  // The handler has to be in place before agent.AddProject, which returns only after the dialog
  // has closed. All three names are typed into one showing of the dialog: "1234" and "home" leave
  // it open, and the third drops its space and hyphen, so "ne w-1" ends as NEW1.
  WhenModal<TfrmProject>([&](TfrmProject* form) {
    EXPECT_EQ(form->windowTitle(), "Add Project");
    TypeAndOK(form, "1234");
    EXPECT_TRUE(form->isVisible());
    TypeAndOK(form, "home");
    EXPECT_TRUE(form->isVisible());
    // Letters are kept in upper case, other characters are not taken.
    TypeAndOK(form, "ne w-1");
  });
  TProjectGUIAgent agent;
  TProject* project = agent.AddProject(Installation);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->TagName->GetAsString(), "NEW1");
  // One message for each refused name, in the order typed: 2123 for the digits, then 2120 for
  // "home", which matches the model's HOME without regard to case.
  EXPECT_EQ(Messages(), (std::vector<int>{2123, 2120}));
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Text, "Project names cannot be numeric");
  EXPECT_EQ(dialogs.ErrorDialogs()[1].Text, "Project Name already exists");
  EXPECT_TRUE(Holds(Commands(), "project new NEW1"));
  EXPECT_EQ(Installation->Projects->GetCount(), 2);
}

// Covers three ways to end without a project: the server already has the name, the server fails
// for another reason, and the user cancels. In each the agent returns null and the model's project
// count must still be 0, so no half-made entry stays in the list.
TEST_F(ProjectDialogs, AProjectTheServerDidNotCreateLeavesNothingBehind) {
  StartSim("127.0.0.225", TwoProjects);
  // The server knows OFFICE; the model does not, so the dialog lets it pass.
  WhenModal<TfrmProject>([](TfrmProject* form) { TypeAndOK(form, "OFFICE"); });
  TProjectGUIAgent agent;
  EXPECT_EQ(agent.AddProject(Installation), nullptr);
  EXPECT_EQ(Installation->Projects->GetCount(), 0);
  EXPECT_EQ(Messages(), (std::vector<int>{2120}));

  // This name is new to both model and server, so only the forced reply can make the creation
  // fail.
  Sim->OverrideReply("^project new", {"[{id}] 408 Operation failed: disk full"});
  WhenModal<TfrmProject>([](TfrmProject* form) { TypeAndOK(form, "FRESH"); });
  EXPECT_EQ(agent.AddProject(Installation), nullptr);
  EXPECT_EQ(Installation->Projects->GetCount(), 0);
  // Adds up both kinds of dialog, so the test asks for one report per refused attempt without
  // fixing which kind the disk failure uses.
  EXPECT_EQ(dialogs.ErrorDialogs().size() + dialogs.MessageBoxes().size(), 2u);

  // Cancel adds nothing either.
  WhenModal<TfrmProject>([](TfrmProject* form) { form->btnCancel->click(); });
  EXPECT_EQ(agent.AddProject(Installation), nullptr);
  EXPECT_EQ(Installation->Projects->GetCount(), 0);
}

// CopyName carries the result of a copy: it holds the new name after a success and is empty after
// a failure, so a caller can't pick up the name from an earlier copy. The copies leave HOME itself
// alone, which is why the rename at the end still sends HOME as the old name.
TEST_F(ProjectDialogs, RenameAndCopyGoThroughTheDialogInTheirModes) {
  StartSim("127.0.0.226", TwoProjects);
  TProject* home = AddProject("HOME");
  AddProject("OFFICE");
  TProjectGUIAgent agent;

  WhenModal<TfrmProject>([](TfrmProject* form) {
    EXPECT_EQ(form->windowTitle(), "Copy Project");
    EXPECT_EQ(form->edtProjectAddress->text(), "HOME");
    TypeAndOK(form, "HOME2");
  });
  EXPECT_TRUE(agent.CopyProject(home));
  EXPECT_EQ(agent.CopyName, "HOME2");
  EXPECT_TRUE(Holds(Commands(), "project copy HOME HOME2"));

  // The pattern matches copy commands only, so the rename further down still gets the simulator's
  // normal answer.
  Sim->OverrideReply("^project copy", {"[{id}] 408 Operation failed: Project already exists"});
  WhenModal<TfrmProject>([](TfrmProject* form) { TypeAndOK(form, "HOME3"); });
  EXPECT_FALSE(agent.CopyProject(home));
  EXPECT_EQ(agent.CopyName, "");

  WhenModal<TfrmProject>([](TfrmProject* form) {
    EXPECT_EQ(form->windowTitle(), "Rename Project");
    TypeAndOK(form, "HOUSE");
  });
  EXPECT_TRUE(agent.RenameProject(home));
  EXPECT_EQ(home->TagName->GetAsString(), "HOUSE");
  EXPECT_TRUE(Holds(Commands(), "project rename HOME HOUSE"));
}

// ---------------------------------------------------------------------------
// Opening, selecting and readdressing networks

TEST(OpenNetworksOrder, LocalNetworksFromTheHighestNumberThenBridgedOnes) {
  ProjectWorkApp();
  TMarloWorkSpace workspace;
  auto* installation = dynamic_cast<TKelvoInstallation*>(workspace.Installation);
  TProject* project = installation->Projects->Add();
  // The interface type is set on the network's interface object, because the opening order depends
  // on it as well as on the number.
  auto add = [&](int Number, TNetworkInterfaceType Type) {
    TKelvoNetwork* n = project->Networks->Add(Number);
    n->GetInterfaceObject()->SetInterfaceType(Type);
    return n;
  };
  // Added in an order that matches no simple sort. By number alone the result would be 254, 200,
  // 100, 1; with local networks first it is 254, 100, 200, 1, so 100 has to overtake the bridged
  // 200.
  TKelvoNetwork* bridged1 = add(1, nitBridge);
  TKelvoNetwork* serial254 = add(254, nitSerial);
  TKelvoNetwork* bridged200 = add(200, nitBridgeWireless);
  TKelvoNetwork* kni100 = add(100, nitKNI);
  EXPECT_EQ(TfrmOpenNetworks::OpenOrder(project),
            (std::vector<TKelvoNetwork*>{serial254, kni100, bridged200, bridged1}));

  // 254 is missing because the project uses it, while 255 is missing although no network here has
  // it. That leaves 253 as the highest free number, and the form offers it as its first choice.
  const auto free = TfrmReaddressNetwork::FreeNetworkNumbers(project);
  EXPECT_EQ(free.back(), 253);
  EXPECT_EQ(std::count(free.begin(), free.end(), 254), 0);
  EXPECT_EQ(std::count(free.begin(), free.end(), 255), 0);
  TfrmReaddressNetwork form;
  form.SetProject(project);
  EXPECT_EQ(form.cmbAddress->currentText(), "253");
}

TEST(OpenNetworksOrder, ProgressTexts) {
  // A 200 reply becomes a fixed success text and a routing failure becomes the bridge text. Other
  // failures lose the status code and the "Operation failed: " prefix but keep the server's
  // reason, and a 120- progress line is shown unchanged.
  struct {
    const char* Reply;
    const char* Shown;
  } cases[] = {{"[12] 200 OK", "Opened successfully"},
               {"[12] 408 Open failed: routing to 254/p/5 failed", "Unable to communicate over required Bridge"},
               {"[12] 408 Operation failed: Open failed: no such port COM9", "Open failed: no such port COM9"},
               {"[12] 120-Opening interface COM1", "[12] 120-Opening interface COM1"}};
  for (const auto& c : cases) EXPECT_EQ(TfrmOpenNetworks::ProgressText(c.Reply), c.Shown) << c.Reply;
}

TEST_F(ProjectDialogs, OpenNetworksOpensTheSerialNetworkBeforeTheOneBridgedBehindIt) {
  // The bridged network is listed first on purpose: opening in script order would send its command
  // before that of 254, the network its route 254/p/5 leads through.
  StartSim("127.0.0.227", R"(
project HOME status=closed
network 1 tag="Upstairs" itype=Bridge iaddr=254/p/5
network 254 tag="Local Network" itype=Serial iaddr=COM1
)");
  TProject* home = AddProject("HOME");
  // The networks must be loaded first, since the reply pattern below is built from the OID of
  // network 1.
  home->StorageLoad({"Networks"});
  ASSERT_EQ(home->Networks->GetCount(), 2);
  // The server reports the route it could not take, and which bridge.
  Sim->OverrideReply("^net open !" + home->Networks->NetworkByNetworkNumber(1)->GetOID(),
                     {"[{id}] 408 Open failed: routing via 254/p/5; Open failed: Bridge unit not found"});
  TfrmOpenNetworks form;
  form.SetProject(home);
  bool stillOpen = false;
  QString progress, status, retryEnabled;
  // The test runs HandleAfterShow itself so that it can read the row and the buttons after the
  // walk has ended and before the form closes. Without the Close call, exec would not return.
  form.OnAfterShow = [&](QWidget*) {
    form.HandleAfterShow();
    stillOpen = form.isVisible();
    QTreeWidgetItem* row = form.RowOf(home->Networks->NetworkByNetworkNumber(1));
    progress = row->text(3);
    status = row->text(2);
    retryEnabled = form.btnRetry->isEnabled() ? "yes" : "no";
    form.Close(QDialog::Rejected);
  };
  form.exec();

  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(progress, "Unable to communicate over required Bridge");
  EXPECT_EQ(status, OpenNetworkFailedText);
  EXPECT_EQ(retryEnabled, "yes");
  const std::string opened254 = "net open !" + home->Networks->NetworkByNetworkNumber(254)->GetOID();
  const std::string opened1 = "net open !" + home->Networks->NetworkByNetworkNumber(1)->GetOID();
  // Both searches must run on this one copy, because iterators from separate Commands() results
  // could not be compared. The two ASSERT_NE checks come first because a missing command gives
  // end(), and a missing at1 would still satisfy the order check.
  const auto commands = Commands();
  const auto at254 = std::find(commands.begin(), commands.end(), opened254);
  const auto at1 = std::find(commands.begin(), commands.end(), opened1);
  ASSERT_NE(at254, commands.end());
  ASSERT_NE(at1, commands.end());
  EXPECT_LT(at254, at1);
}

TEST_F(ProjectDialogs, StopAsksWhetherToStopAndEndsTheWalkBeforeTheNextNetwork) {
  StartSim("127.0.3.65", R"(
project HOME status=closed
network 254 tag="Local Network" itype=Serial iaddr=COM1
network 253 tag="Garden" itype=Serial iaddr=COM2
)");
  TProject* home = AddProject("HOME");
  home->StorageLoad({"Networks"});
  ASSERT_EQ(home->Networks->GetCount(), 2);
  // The first network's progress line comes while the user can press Stop.
  Sim->DelayReply("^net open", 300ms, 1);
  // Answer 1 confirms the question that pressing Stop raises. It is queued before the form runs
  // because exec blocks until the walk is over.
  dialogs.AnswerNextErrorDialog(1);
  TfrmOpenNetworks form;
  form.SetProject(home);
  bool stopped = false, retry = false;
  // Presses Stop when a row becomes current. Changes that come before the button is enabled are
  // passed over, and the flag keeps later changes from pressing it a second time.
  QObject::connect(form.lsvNetworks, &QTreeWidget::currentItemChanged, &form, [&] {
    if (stopped || !form.btnStop->isEnabled()) return;
    stopped = true;
    QTest::mouseClick(form.btnStop, Qt::LeftButton);
  });
  form.OnAfterShow = [&](QWidget*) {
    form.HandleAfterShow();
    retry = form.btnRetry->isEnabled();
    form.Close(QDialog::Rejected);
  };
  form.exec();

  EXPECT_TRUE(stopped);
  EXPECT_EQ(Messages(), (std::vector<int>{StopOpeningNetworksMessage}));
  // Counts the commands that begin with "net open". The project has two networks, so a count of 1
  // shows that the walk ended before the second was sent.
  int opens = 0;
  for (const std::string& c : Commands()) opens += c.rfind("net open", 0) == 0;
  EXPECT_EQ(opens, 1) << Joined(Commands());
  EXPECT_TRUE(retry);
}

// ---------------------------------------------------------------------------
// Discovery

TEST(InterfaceDesignators, OnlyValidPortsAndAddressesReachACommand) {
  // An empty designator means the address was refused. The kind is matched without regard to case
  // but written back as given. A KNI address needs four parts and a port, each in range: 256 as a
  // part and 99999 as a port both fail. Extra text after a port name, such as a line break and a
  // further command, makes the whole address fail instead of being cut off.
  struct {
    const char* Kind;
    const char* Address;
    const char* Designator;
  } cases[] = {{"serial", "COM1", "serial@COM1"},
               {"serial", "/dev/ttyS0", "serial@/dev/ttyS0"},
               {"KNI", "192.168.1.20:10001", "KNI@192.168.1.20:10001"},
               {"kni", "10.0.0.5:1", "kni@10.0.0.5:1"},
               {"serial", "", ""},
               {"serial", "COM1 &4[9]shutdown", ""},
               {"serial", "COM1\r\nconfirm", ""},
               {"KNI", "192.168.1.20", ""},
               {"KNI", "192.168.1:80", ""},
               {"KNI", "192.168.1.256:80", ""},
               {"KNI", "192.168.1.2:99999", ""},
               {"KNI", "1.2.3.4:80 x", ""},
               {"telephone", "COM1", ""}};
  for (const auto& c : cases) EXPECT_EQ(InterfaceDesignator(c.Kind, c.Address), c.Designator) << c.Address;
}

TEST_F(ProjectDialogs, DiscoveryProbesPortsIdentifiesProjectsAndScansTheSubnet) {
  StartSim("127.0.0.228", R"(
project HOME status=closed
network 254 tag="Local Network" itype=Serial iaddr=COM1
network 253 tag="Garage" itype=KNI iaddr=10.0.0.5:10001
serialport COM1 probe=hif
serialport COM3 probe=inuse
kni 10.0.0.5 10001
)");
  TfrmDiscoverProject wizard;
  wizard.SetMarlo(WorkSpace->Communicator.get());
  wizard.chkScanKNI->setChecked(true);
  wizard.show();
  wizard.next();
  ASSERT_EQ(wizard.currentId(), TfrmDiscoverProject::pgSerial);
  ASSERT_EQ(wizard.grdSerial->rowCount(), 2);
  // Gives an empty string for a cell without an item, so a cell never filled and a cell with empty
  // text compare alike.
  auto cell = [](QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); };
  EXPECT_EQ(cell(wizard.grdSerial, 0, 2), "HIF Found");
  EXPECT_EQ(cell(wizard.grdSerial, 0, 3).trimmed(), "HOME");
  EXPECT_EQ(cell(wizard.grdSerial, 0, 4).toStdString(), "0");
  EXPECT_EQ(cell(wizard.grdSerial, 1, 2), "Port in use");
  EXPECT_EQ(cell(wizard.grdSerial, 1, 3), "");
  EXPECT_EQ(cell(wizard.grdSerial, 1, 1), "Scan Complete");

  // The port in use has no project to open.
  wizard.grdSerial->setCurrentCell(1, 0);
  wizard.btnSerialOpenProject->click();
  EXPECT_EQ(Messages(), (std::vector<int>{2022}));
  EXPECT_FALSE(wizard.ProjectSelected);

  wizard.next();
  ASSERT_EQ(wizard.currentId(), TfrmDiscoverProject::pgKNI);
  EXPECT_EQ(cell(wizard.grdKNI, 0, 0), "10.0.0.5");
  EXPECT_EQ(cell(wizard.grdKNI, 0, 2).trimmed(), "HOME");

  // Back and forward again does not probe again; Rescan does.
  Sim->ClearReceivedLines();
  wizard.back();
  wizard.next();
  EXPECT_TRUE(Commands().empty());
  wizard.back();
  wizard.btnSerialRescan->click();
  EXPECT_TRUE(Holds(Commands(), "port probe serial COM1"));

  // The rescan leaves COM1 in the first row. Opening from the serial page sets the project name
  // and the port, and the KNI address stays empty although the KNI scan found HOME as well.
  wizard.grdSerial->setCurrentCell(0, 0);
  wizard.btnSerialOpenProject->click();
  EXPECT_TRUE(wizard.ProjectSelected);
  EXPECT_EQ(wizard.ProjectName, "HOME");
  EXPECT_EQ(wizard.SerialPort, "COM1");
  EXPECT_TRUE(wizard.KNIAddress.empty());
}

TEST_F(ProjectDialogs, DiscoverySendsTheServersCommandTexts) {
  StartSim("127.0.0.229", R"(
project HOME status=closed
network 254 tag="Local Network" itype=Serial iaddr=COM1
serialport COM1 probe=hif
)");
  TfrmDiscoverProject wizard;
  wizard.SetMarlo(WorkSpace->Communicator.get());
  // The scans are called directly, without showing the wizard, so the list below holds just their
  // commands. COM1 is identified only after its probe, and the trailing space of the last command
  // is part of the expected text.
  wizard.ScanSerialPorts();
  wizard.ScanKNIs();
  const auto commands = Commands();
  EXPECT_EQ(commands, (std::vector<std::string>{"port list", "port probe serial COM1",
                                                "net project_identify serial@COM1", "port kniscan "}));
  // No interface answered the scan: one empty row and nothing to identify.
  EXPECT_EQ(wizard.grdKNI->rowCount(), 1);
  // Set although nothing was found: it records that the scan ran, not that it had a result.
  EXPECT_TRUE(wizard.KNIScanned);
}

TEST_F(ProjectDialogs, NoSerialPortIsToldAPortListThatFailedIsNot) {
  StartSim("127.0.3.66", "project HOME status=closed\n");
  {
    TfrmDiscoverProject wizard;
    wizard.SetMarlo(WorkSpace->Communicator.get());
    wizard.ScanSerialPorts();
    EXPECT_EQ(Messages(), (std::vector<int>{NoSerialPortsMessage}));
    EXPECT_EQ(wizard.grdSerial->rowCount(), 0);
  }
  // With the connection gone the port list fails instead of coming back empty. Messages() still
  // holds the entry from the first wizard, so an unchanged list of one shows that the second scan
  // raised nothing.
  Sim->CloseConnections(marlosim::PortKind::Tls);
  TfrmDiscoverProject wizard;
  wizard.SetMarlo(WorkSpace->Communicator.get());
  wizard.ScanSerialPorts();
  EXPECT_EQ(Messages(), (std::vector<int>{NoSerialPortsMessage})) << "no second message";
  EXPECT_EQ(wizard.grdSerial->rowCount(), 0);
}

TEST(ProjectPrompts, TheOpenProjectChoiceNamesTheProject) {
  ProjectWorkApp();
  TfrmSelectProjectAction form;
  form.SetProjectName("HOME");
  form.SetMode(true);
  form.CanSelectFromList = false;
  // The form must be shown before the check on rbSelectFromList, since a child of a hidden form is
  // never visible and the check would prove nothing.
  form.show();
  EXPECT_EQ(form.rbOpen->text(), "Create the HOME Project");
  EXPECT_TRUE(form.lblHeading->text().contains("You don't have a Project named HOME."));
  EXPECT_FALSE(form.rbSelectFromList->isVisible());
  form.rbCreateDifferent->setChecked(true);
  form.btnOK->click();
  EXPECT_EQ(form.ProjectAction, TfrmSelectProjectAction::paCreateDifferent);
}
