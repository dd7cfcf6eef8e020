// Opening the project of a network found on an interface from the site
// node, against the simulator: the choice between opening, picking and
// creating a project decides what the server is asked; a new project is
// made in the server's order; a project that must be upgraded first is not
// opened; the default-interface scan hands the right interface on and does
// not run twice at once; names and interfaces from the bus that cannot be
// used send nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <regex>
#include <thread>

#include "MarloSim.h"
#include "QVA_Dialogs.h"
#include "QVA_MainThread.h"
#include "QVA_Preferences.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoInstallationMarloAgent.h"
#include "QVA_TMarloSites.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TProjectMarloAgent.h"
#include "QVA_TRegistry.h"
#include "QVA_TSkerryErrors.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TddSkerry.h"
#include "QVA_TfrmConfirmTransformProject.h"
#include "QVA_TfrmDiscoverProject.h"
#include "QVA_TfrmProject.h"
#include "QVA_TfrmScanDefaultInterface.h"
#include "QVA_TfrmSelectProject.h"
#include "QVA_TfrmSelectProjectAction.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_TnmInstallation.h"
#include "QVA_TnmProject.h"
#include "MainProgramTestSupport.h"
#include "ProjectWorkTestSupport.h"
#include "SuiteTestSupport.h"

namespace {

// HOME: network 254 on COM1 and 253 on the KNI 192.168.1.20:10001;
// OFFICE: network 5 on COM2; OLD must be upgraded before it can be loaded.
std::string Fixture() {
  // Order carries meaning here: a network belongs to the project line above it and a unit to the
  // network above it. COM1 and COM3 are listed as ports with different probe results; COM2 and
  // COM4 appear only as the interfaces of networks.
  return "catalogue PADM4 spec=padm4.spec groups=12 family=Keys category=Keys catalog=5034NL\n"
         "serialport COM1 probe=hif\n"
         "serialport COM3 probe=inuse\n"
         "kni 192.168.1.20 10001\n"
         "project HOME status=loaded\n"
         "network 254 tag=\"Local Network\" state=ok interface=closed itype=Serial iaddr=COM1\n"
         "unit 12 type=PADM4 fw=1.4.92 serial=12345.6789 name=KITCHEN tag=Kitchen\n"
         "network 253 tag=\"Garden Network\" state=ok interface=closed itype=KNI iaddr=192.168.1.20:10001\n"
         "unit 5 type=PADM4 fw=1.4.92 serial=500.5 name=GARDEN tag=Garden\n"
         "project OFFICE status=closed\n"
         "network 5 tag=\"Office Network\" state=ok interface=closed itype=Serial iaddr=COM2\n"
         "unit 7 type=PADM4 fw=1.4.92 serial=700.7 name=DESKS tag=Desks\n"
         "project OLD status=closed transform=yes\n"
         "network 9 tag=\"Old Network\" state=ok interface=closed itype=Serial iaddr=COM4\n";
}

// Looks at direct children only and compares the start of the text, so "Project - FRESH" is found
// even if more text follows the name. The first match wins; null means none.
QTreeWidgetItem* ChildByText(QTreeWidgetItem* Node, const std::string& Text) {
  for (int i = 0; i < Node->childCount(); ++i)
    if (Node->child(i)->text(0).toStdString().rfind(Text, 0) == 0) return Node->child(i);
  return nullptr;
}

class InstallationOpenProject : public TMainWindowSiteTest {
protected:
  // The site on its own simulator, expanded so that its projects are listed.
  TnmInstallation* OpenSite(const std::string& Address) {
    // The server has to be running before the site is added to the tree, because the director's
    // local site is pointed at its address.
    marlosim::Options o;
    o.Address = Address;
    sim = std::make_unique<marlosim::Server>(o);
    sim->SetVersion("2.5.3", "100");
    sim->LoadFixtureText(Fixture());
    sim->Start();
    director = std::make_unique<TddSkerry>();
    director->CommandLine = {"prjSkerry"};
    director->LocalSite->HostName->SetAsString("");
    director->LocalSite->IPAddress->SetAsString(Address);
    site = director->AddSiteToTree(director->LocalSite);
    // Callers assert on the result, so a site that couldn't be added ends the test there instead
    // of failing later on a null manager.
    if (!site) return nullptr;
    auto* manager = dynamic_cast<TnmInstallation*>(director->Explorer->NodeManagerOf(site));
    if (!manager) return nullptr;
    // Opened networks read their units into the site's workspace.
    EXPECT_EQ(UnitTypeFactory().GetWorkSpace(), manager->Installation()->GetWorkSpace());
    director->Explorer->ExpandNode(site);
    // Expanding the site has already sent commands; they are forgotten so that Commands() holds
    // only what the test itself causes.
    sim->ClearReceivedLines();
    return manager;
  }
  // The commands the server received, in order, without the idle "noop" and the version query,
  // which would get in the way of checks that nothing was sent.
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& c : sim->ReceivedCommands())
      if (c != "noop" && c != "get marlo version") out.push_back(c);
    return out;
  }
  QTreeWidget* Tree() { return director->MainForm()->TreeView1; }

  QTreeWidgetItem* site = nullptr;
};

// Answers "Open Project" with one of its options, after checking what it
// was told.
void AnswerAction(int Action, bool ExpectNewProject, const std::string& ExpectName) {
  // The callback runs after AnswerAction has returned, when the dialog appears, so it captures its
  // arguments by value.
  WhenModal<TfrmSelectProjectAction>([=](TfrmSelectProjectAction* form) {
    EXPECT_EQ(form->Mode, ExpectNewProject);
    EXPECT_EQ(form->ProjectName, ExpectName);
    EXPECT_TRUE(form->CanSelectFromList);
    // The order gives Action its meaning: 0 opens, 1 picks from the list, 2 makes a project under
    // a different name.
    QRadioButton* options[] = {form->rbOpen, form->rbSelectFromList, form->rbCreateDifferent};
    options[Action]->setChecked(true);
    form->btnOK->click();
  });
}

// One run of OpenProject. In each case either Port or Address is filled and the other is empty;
// Picked is used with action 1 only and OtherName with action 2 only.
struct TOpenCase {
  const char* Title;
  const char* Name;
  const char* Port;
  const char* Address;
  int Action;
  bool NewProject;
  const char* Picked;      // the project chosen from the list
  const char* OtherName;   // the name given for a project under another name
  std::vector<const char*> Expected;  // patterns, in the order the server gets them
  std::vector<const char*> Absent;
};

TEST_F(InstallationOpenProject, TheChosenActionDecidesWhatTheServerIsAsked) {
  // "{P/N}" stands for the server's identifier of network N of project P.
  const std::vector<TOpenCase> cases = {
      {"known, open: the network on the same port is opened and named",
       "HOME", "COM1", "", 0, false, "", "",
       {"^net open !{HOME/254}$", "^net SET_PROJECT_IDENTIFY !{HOME/254} HOME$"},
       {"^project new", "^net delete"}},
      {"known, open on the KNI: the network behind that address",
       "home", "", "192.168.1.20:10001", 0, false, "", "",
       {"^net open !{HOME/253}$", "^net SET_PROJECT_IDENTIFY !{HOME/253} HOME$"},
       {"^project new", "^net open !{HOME/254}"}},
      {"known, pick: the picked project's local network moves to the port",
       "HOME", "COM3", "", 1, false, "OFFICE", "",
       {"InterfaceAddress COM3$", "^project save OFFICE$", "^net delete 5$", "^net open !{OFFICE/5}$",
        "^net SET_PROJECT_IDENTIFY !{OFFICE/5} OFFICE$"},
       {"^project new", "^net open !{HOME/254}"}},
      {"known, other name: a new project with a network on the port",
       "HOME", "COM1", "", 2, false, "", "SPARE",
       {"^project new SPARE$", "InterfaceAddress COM1$", "^net open !{SPARE/254}$",
        "^net SET_PROJECT_IDENTIFY !{SPARE/254} SPARE$"},
       {"^project new HOME"}},
      {"new, create: the named project is made and opened",
       "FRESH", "COM3", "", 0, true, "", "",
       {"^project new FRESH$", "InterfaceAddress COM3$", "^dbSave$", "^net open !{FRESH/254}$",
        "^net SET_PROJECT_IDENTIFY !{FRESH/254} FRESH$"},
       {"^net delete"}},
      {"new, pick: no project of that name is made",
       "FRESH", "COM3", "", 1, true, "OFFICE", "",
       {"^net delete 5$", "^net open !{OFFICE/5}$", "^net SET_PROJECT_IDENTIFY !{OFFICE/5} OFFICE$"},
       {"^project new"}},
      {"new, other name: the other name is made, not the found one",
       "FRESH", "", "192.168.1.20:10001", 2, true, "", "OTHER",
       {"^project new OTHER$", "InterfaceAddress 192.168.1.20:10001$", "^net open !{OTHER/254}$",
        "^net SET_PROJECT_IDENTIFY !{OTHER/254} OTHER$"},
       {"^project new FRESH"}},
  };
  // Turns "^net open !{HOME/254}$" into a pattern with the real identifier: the text between the
  // braces, HOME/254, is looked up as //HOME/254 and replaces them, braces included. It must run
  // after OpenProject, as projects such as SPARE have no identifier before. An unknown network
  // fails the check, and the filler keeps the pattern from shrinking to a bare "!".
  auto resolve = [&](std::string Pattern) {
    const size_t open = Pattern.find('{');
    if (open == std::string::npos) return Pattern;
    const size_t close = Pattern.find('}', open);
    const std::string oid = sim->Oid("//" + Pattern.substr(open + 1, close - open - 1));
    EXPECT_FALSE(oid.empty()) << Pattern;
    return Pattern.replace(open, close - open + 1, oid.empty() ? "(none)" : oid);
  };
  for (const TOpenCase& c : cases) {
    SCOPED_TRACE(c.Title);
    TnmInstallation* manager = OpenSite("127.0.0.211");
    ASSERT_NE(manager, nullptr);
    // The dialogs' answers are all set up before OpenProject is called, since that call stays
    // inside each modal dialog until it is answered.
    AnswerAction(c.Action, c.NewProject, c.Name);
    if (c.Action == 1)
      WhenModal<TfrmSelectProject>([&](TfrmSelectProject* form) {
        form->cmbProjects->setCurrentText(c.Picked);
        form->btnOK->click();
      });
    if (c.Action == 2)
      WhenModal<TfrmProject>([&](TfrmProject* form) {
        QTest::keyClicks(form->edtProjectAddress, c.OtherName);
        form->btnOK->click();
      });
    // The second case passes "home" in small letters: the dialog is expected to show it as given,
    // while the server is sent HOME, the project's own spelling.
    manager->OpenProject(c.Name, c.Port, c.Address);
    const auto commands = Commands();
    // The search for each pattern starts just past the last match, so the expected commands must
    // come in this order, though others may lie between them. A pattern that isn't found leaves
    // the position alone, and the rest are still checked.
    int at = 0;
    for (const char* pattern : c.Expected) {
      const int found = IndexOf(commands, resolve(pattern), at);
      EXPECT_GE(found, 0) << pattern << " in\n" << Joined(commands);
      if (found >= 0) at = found + 1;
    }
    // Unwanted commands are searched for from the start, wherever they might have been sent.
    for (const char* pattern : c.Absent) EXPECT_LT(IndexOf(commands, resolve(pattern)), 0) << pattern;
    // The opened network's node is where the user is taken.
    QTreeWidgetItem* current = Tree()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0).toStdString().rfind("Network (", 0), 0u) << current->text(0).toStdString();
    // Each case on a program, site and server of its own.
    UnitTypeFactory().SetWorkSpace(nullptr);
    // The director goes first, then the program object, and the server last, so the client side is
    // gone before its server stops. A new program object with its application manager must be
    // there before the next OpenSite makes a director.
    director.reset();
    qva.reset();
    sim->Stop();
    sim.reset();
    qva = std::make_unique<TQVA>();
    qva->ApplicationManager = std::make_unique<TamgSkerry>();
  }
}

TEST_F(InstallationOpenProject, ANewProjectIsMadeInTheServersOrder) {
  TnmInstallation* manager = OpenSite("127.0.0.212");
  ASSERT_NE(manager, nullptr);
  // The blanks around the name are cut off before the project is made, as the tag name and the
  // server's commands below show.
  TProject* project = manager->CreateProject(" FRESH ", "", "192.168.1.20:10001");
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->TagName->GetAsString(), "FRESH");
  const auto commands = Commands();
  // Several patterns occur more than once, such as "project use FRESH", which comes three times.
  // Each must match a command of its own, which works because the search moves past every match.
  const std::vector<const char*> order = {
      "^project new FRESH$",  "^project save FRESH$",  // ProjectCreate
      "^project use FRESH$",                           // SetActive
      "NetworkNumber",        "^net save",             // CreateNetwork
      "^project save FRESH$",                          // ProjectSave
      "^project load FRESH$", "^project use FRESH$", "^net load db",  // SetActive, ProjectLoad, NetLoadDB
      "autosync",                                      // NetworkNoSync
      "^project use FRESH$",  "^net load db",          // ProjectStart
      "^dbSave$"};                                     // NetworkSave
  int at = 0;
  for (const char* pattern : order) {
    const int found = IndexOf(commands, pattern, at);
    // Stops at the first missing step, because the positions of the later steps mean nothing
    // without it.
    ASSERT_GE(found, 0) << pattern << " after " << at << " in\n" << Joined(commands);
    at = found + 1;
  }
  // The interface record carries the KNI address, and the project node is
  // added, open and selected.
  EXPECT_GE(IndexOf(commands, "InterfaceAddress.*192\\.168\\.1\\.20:10001"), 0) << Joined(commands);
  QTreeWidgetItem* node = ChildByText(site, "Project - FRESH");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->isExpanded());
  EXPECT_EQ(Tree()->currentItem(), node);
  EXPECT_NE(ChildByText(node, "Network (254) - Local Network"), nullptr);
}

TEST_F(InstallationOpenProject, AProjectThatMustBeUpgradedIsSelectedButNotOpened) {
  TnmInstallation* manager = OpenSite("127.0.0.213");
  ASSERT_NE(manager, nullptr);
  QTreeWidgetItem* old = ChildByText(site, "Project - OLD");
  ASSERT_NE(old, nullptr);
  // As the project node marks it when the server asks for the upgrade.
  TProject* project = manager->Installation()->Projects->ItemByTagName("OLD");
  ASSERT_NE(project, nullptr);
  project->Status = static_cast<TProjectStatus>(5);
  // Collapsed beforehand, so that finding it still collapsed at the end shows that OpenProject
  // didn't open it.
  old->setExpanded(false);

  // Selecting the project may offer the upgrade; it is declined.
  auto* decline = new QTimer();
  // A repeating timer fits a dialog that may or may not appear: it ticks inside the dialog's own
  // event loop, rejects only that class of form and otherwise does nothing.
  decline->setInterval(10);
  QObject::connect(decline, &QTimer::timeout, [] {
    if (auto* form = dynamic_cast<TfrmConfirmTransformProject*>(QApplication::activeModalWidget())) form->reject();
  });
  decline->start();
  AnswerAction(0, false, "OLD");
  manager->OpenProject("OLD", "COM4", "");
  // Removed as soon as the call is over, so it can't reject a dialog that comes later.
  delete decline;
  EXPECT_EQ(Tree()->currentItem(), old);
  EXPECT_FALSE(old->isExpanded());
  const auto commands = Commands();
  // Opening was the chosen answer, yet neither the open command nor the project's name may reach
  // the server.
  EXPECT_LT(IndexOf(commands, "^net open"), 0) << Joined(commands);
  EXPECT_LT(IndexOf(commands, "SET_PROJECT_IDENTIFY"), 0) << Joined(commands);
}

TEST_F(InstallationOpenProject, TheDefaultInterfaceScanOpensWhatItFoundOnTheRightInterface) {
  TnmInstallation* manager = OpenSite("127.0.0.214");
  ASSERT_NE(manager, nullptr);
  // The accessor gives a const reference, and the test has to write the preferences that the scan
  // reads.
  TSkerryPreferences& preferences = const_cast<TSkerryPreferences&>(SkerryPreferences());

  // Serial: empty preferences fall back to COM1, where HOME's network is.
  preferences.DefaultInterfaceType->SetValue("");
  preferences.DefaultCOMPort->SetValue("");
  WhenModal<TfrmSelectProjectAction>([](TfrmSelectProjectAction* form) {
    EXPECT_EQ(form->ProjectName, "HOME");
    EXPECT_FALSE(form->Mode);
    // Cancelling here ends the first scan after the network was identified, which is why no "net
    // open" may follow.
    form->btnCancel->click();
  });
  manager->OnScanDefaultInterface();
  auto commands = Commands();
  for (const char* stopped : {"^project stop HOME$", "^project stop OFFICE$"})
    EXPECT_GE(IndexOf(commands, stopped), 0) << stopped << " in\n" << Joined(commands);
  // IndexOf gives a negative number for no match, so this also requires the identify command to be
  // there, after the first project was stopped.
  EXPECT_GT(IndexOf(commands, "^net project_identify serial@COM1$"), IndexOf(commands, "^project stop"));
  // The fallback is written back: both preferences were empty before the scan and now name the
  // interface that was used.
  EXPECT_EQ(preferences.DefaultInterfaceType->GetValue(), "serial");
  EXPECT_EQ(preferences.DefaultCOMPort->GetValue(), "COM1");
  EXPECT_LT(IndexOf(commands, "^net open"), 0);

  // KNI: the address goes on as the network interface, not as a port.
  sim->ClearReceivedLines();
  preferences.DefaultInterfaceType->SetValue("IP Address (KNI)");
  preferences.DefaultKNIAddress->SetValue("192.168.1.20:10001");
  AnswerAction(0, false, "HOME");
  manager->OnScanDefaultInterface();
  commands = Commands();
  EXPECT_GE(IndexOf(commands, "^net project_identify kni@192.168.1.20:10001$"), 0) << Joined(commands);
  // HOME has two networks, 253 on the KNI and 254 on COM1. Opening 253 and not 254 shows that the
  // address was used to find the network and not just the project's name.
  EXPECT_GE(IndexOf(commands, "^net open !" + sim->Oid("//HOME/253") + "$"), 0) << Joined(commands);
  EXPECT_LT(IndexOf(commands, "^net open !" + sim->Oid("//HOME/254")), 0) << Joined(commands);
  EXPECT_FALSE(manager->ScanRunning);
}

TEST_F(InstallationOpenProject, TheProjectChosenInTheDiscoveryIsOfferedWithItsPort) {
  TnmInstallation* manager = OpenSite("127.0.0.218");
  ASSERT_NE(manager, nullptr);
  WhenModal<TfrmDiscoverProject>([](TfrmDiscoverProject* form) {
    form->next();  // the serial page probes COM1 and COM3
    // The row is found by its port text, so the test doesn't depend on the order in which the
    // ports are listed.
    for (int r = 0; r < form->grdSerial->rowCount(); ++r)
      if (form->grdSerial->item(r, TfrmDiscoverProject::scPort)->text() == "COM1") form->grdSerial->selectRow(r);
    form->btnSerialOpenProject->click();
  });
  WhenModal<TfrmSelectProjectAction>([](TfrmSelectProjectAction* form) {
    EXPECT_EQ(form->ProjectName, "HOME");
    EXPECT_FALSE(form->Mode);
    // No option is set, so the dialog's own preselected choice is accepted, and it leads to
    // opening the network on COM1.
    form->btnOK->click();
  });
  manager->IdentifyByDiscover();
  const auto commands = Commands();
  EXPECT_LT(IndexOf(commands, "^project stop HOME$"), IndexOf(commands, "^port list"));
  EXPECT_GE(IndexOf(commands, "^net project_identify serial@COM1$"), 0) << Joined(commands);
  EXPECT_GE(IndexOf(commands, "^net open !" + sim->Oid("//HOME/254") + "$"), 0) << Joined(commands);
}

// The projects' states are read again as a scan ends; a connection lost
// in that read is a lost connection like any other, not the end of the
// program.
TEST_F(InstallationOpenProject, AConnectionLostWhileTheStatesAreReadAfterAScanEndsNothing) {
  TnmInstallation* manager = OpenSite("127.0.29.10");
  ASSERT_NE(manager, nullptr);
  // The server takes the command but holds back its answer, so the program is still waiting for
  // the reply when the connection is closed.
  sim->DropReply("^net list_all");
  // A second thread is needed because the main thread is busy inside the scan. It waits up to 10
  // seconds for the command to arrive, then closes both kinds of connection, so whichever one the
  // program uses is lost.
  std::thread loss([this] {
    if (sim->WaitForLine("net list_all", std::chrono::milliseconds(10000)))
      for (marlosim::PortKind k : {marlosim::PortKind::Tls, marlosim::PortKind::Plain})
        sim->CloseConnections(k);
  });
  // Cancelling the scan dialog is what ends the scan and leads to the project states being read
  // again.
  WhenModal<TfrmScanDefaultInterface>([](TfrmScanDefaultInterface* form) { form->btnCancel->click(); });
  QAction* scan = PopupEntry(site, "&Scan Network...");
  ASSERT_NE(scan, nullptr);
  scan->trigger();
  // The thread uses the simulator and the fixture, so it must have ended before the test goes on;
  // what is waiting for the main thread is then handled before the checks.
  loss.join();
  TMainThread::Instance().ProcessMessages();
  EXPECT_GE(IndexOf(Commands(), "^net list_all$"), 0) << Joined(Commands());
  EXPECT_FALSE(manager->ScanRunning);
  // No report dialog may have come up: the lost connection must not surface as an unexpected
  // error.
  EXPECT_TRUE(dialogs.ReportDialogs().empty());
}

TEST_F(InstallationOpenProject, ASecondScanWhileOneRunsDoesNothing) {
  TnmInstallation* manager = OpenSite("127.0.0.215");
  ASSERT_NE(manager, nullptr);
  TSkerryPreferences& preferences = const_cast<TSkerryPreferences&>(SkerryPreferences());
  preferences.DefaultInterfaceType->SetValue("serial");
  // No valid port: the dialog reports the failure at once and stays up.
  preferences.DefaultCOMPort->SetValue("BAD PORT");

  size_t before = 0, after = 0;
  bool nestedReturned = false;
  // Runs while the first scan is inside its dialog, and presses F2 again from there. The number of
  // commands before and after the nested call shows whether a second scan did anything.
  WhenModal<TfrmScanDefaultInterface>([&](TfrmScanDefaultInterface* form) {
    EXPECT_TRUE(manager->ScanRunning);
    before = Commands().size();
    int key = Qt::Key_F2;  // as the main window hands it on
    manager->OnKeyDown(nullptr, key, Qt::NoModifier);
    nestedReturned = true;
    after = Commands().size();
    form->btnCancel->click();
  });
  int key = Qt::Key_F2;
  manager->OnKeyDown(nullptr, key, Qt::NoModifier);
  // Proves that the callback ran to its end; otherwise both counts would still be 0 and the
  // comparison below would pass without a test.
  EXPECT_TRUE(nestedReturned);
  EXPECT_EQ(after, before) << Joined(Commands());
  EXPECT_FALSE(manager->ScanRunning);
  // The first one did its work once.
  const auto commands = Commands();
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                          [](const std::string& c) { return c == "project stop HOME"; }),
            1);
  // The port was not valid, so the scan stopped the projects but never asked the bus for a
  // project.
  EXPECT_LT(IndexOf(commands, "project_identify"), 0) << Joined(commands);

  // Once it is over, the next one runs.
  sim->ClearReceivedLines();
  // Also shows that the running mark was cleared: a scan still marked as running would send no
  // stop command.
  WhenModal<TfrmScanDefaultInterface>([](TfrmScanDefaultInterface* form) { form->btnCancel->click(); });
  manager->OnScanDefaultInterface();
  EXPECT_GE(IndexOf(Commands(), "^project stop HOME$"), 0);
}

TEST_F(InstallationOpenProject, NamesAndInterfacesFromTheBusThatCannotBeUsedSendNothing) {
  TnmInstallation* manager = OpenSite("127.0.0.216");
  ASSERT_NE(manager, nullptr);
  // In turn: a blank in the port, a second command after a semicolon, text after the address, a
  // number above 255 in the address, an address without its port, and no interface at all.
  const std::pair<const char*, const char*> interfaces[] = {
      {"COM1 x", ""}, {"COM1;reboot", ""}, {"", "192.168.1.20:10001 x"}, {"", "192.168.1.300:10001"},
      {"", "192.168.1.20"}, {"", ""}};
  for (const auto& [port, address] : interfaces) {
    SCOPED_TRACE(std::string(port) + "|" + address);
    const size_t shown = dialogs.MessageBoxes().size();
    manager->OpenProject("HOME", port, address);
    // Exactly one more message for each bad interface, so neither silence nor a repeated message
    // passes.
    ASSERT_EQ(dialogs.MessageBoxes().size(), shown + 1);
    EXPECT_NE(dialogs.MessageBoxes().back().Text.find("is not a valid serial port or KNI address"),
              std::string::npos);
  }
  EXPECT_TRUE(Commands().empty()) << Joined(Commands());

  // A project name with a blank would split the server's command.
  const int projects = manager->Installation()->Projects->GetCount();
  // Unusable names give null and leave the model's project count as it was, without a word to the
  // server.
  EXPECT_EQ(manager->CreateProject("TWO WORDS", "COM1", ""), nullptr);
  EXPECT_EQ(manager->CreateProject("", "COM1", ""), nullptr);
  EXPECT_EQ(manager->Installation()->Projects->GetCount(), projects);
  EXPECT_TRUE(Commands().empty()) << Joined(Commands());

  // A project the server refuses does not stay in the model.
  EXPECT_ANY_THROW(manager->CreateProject("HOME", "COM1", ""));
  // HOME already exists on the server, so creating it throws; the count shows that the project
  // added for the attempt was taken out again.
  EXPECT_EQ(manager->Installation()->Projects->GetCount(), projects);
}

TEST_F(InstallationOpenProject, ThePopupOffersTheSiteCommandsOnlyOutsideBasicMode) {
  TnmInstallation* manager = OpenSite("127.0.0.217");
  ASSERT_NE(manager, nullptr);
  // Builds a new menu on each call, because SetPopup fills the menu it is given and BasicMode may
  // have changed since. Separators are returned as "-".
  auto captions = [&] {
    QMenu menu;
    manager->SetPopup(&menu);
    std::vector<std::string> out;
    for (QAction* a : menu.actions()) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return out;
  };
  // Within this test the name hides the fixture's site node.
  const std::vector<std::string> site = {"&Scan Network...",     "Searc&h for Networks...", "&Import Projects...",
                                         "&Export Projects...",  "-",
                                         "&Close All Networks", "&Restore Project"};
  const auto shown = captions();
  // The site commands are compared as the last seven entries, so others may stand before them. The
  // size is asserted first because stepping back seven from the end of a shorter list would be
  // invalid.
  ASSERT_GE(shown.size(), site.size());
  EXPECT_EQ(std::vector<std::string>(shown.end() - site.size(), shown.end()), site);

  // Import and export say plainly that they are not there.
  const size_t before = dialogs.MessageBoxes().size();
  {
    QMenu menu;
    manager->SetPopup(&menu);
    for (QAction* a : menu.actions())
      if (a->text() == "&Import Projects..." || a->text() == "&Export Projects...") a->trigger();
    for (QAction* a : menu.actions()) {
      if (a->text() == "&Scan Network...") {
        // F2 is the same key that OnKeyDown takes for the scan.
        EXPECT_EQ(a->shortcut(), QKeySequence(Qt::Key_F2));
      }
    }
  }
  const auto boxes = dialogs.MessageBoxes();
  // One message for import and one for export; the assertion also keeps the two indexes below
  // within the list.
  ASSERT_EQ(boxes.size(), before + 2);
  EXPECT_NE(boxes[before].Text.find("not available in this version"), std::string::npos);
  EXPECT_NE(boxes[before + 1].Text.find("not available in this version"), std::string::npos);
  EXPECT_TRUE(Commands().empty());

  amgSkerry()->BasicMode = true;
  for (const std::string& caption : captions())
    for (const std::string& entry : site) {
      // Separators are skipped, since a basic menu may have some of its own.
      if (entry != "-") {
        EXPECT_NE(caption, entry);
      }
    }
  // Put back because the flag sits on the program's application manager and not on the menu.
  amgSkerry()->BasicMode = false;
}

}  // namespace
