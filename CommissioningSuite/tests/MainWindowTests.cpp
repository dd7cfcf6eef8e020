// The main window's director: the command line, opening a project and a
// network from it against a server, closing while unit dialogs are open,
// the tree panel's width, the sites file written by the site dialog, and the
// default-interface, web-address and report-a-problem commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MarloSim.h"
#include "QVA_Dialogs.h"
#include "QVA_Files.h"
#include "QVA_UserFiles.h"
#include "QVA_MainThread.h"
#include "QVA_Registry.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoInstallationMarloAgent.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloSites.h"
#include "QVA_TNodeManager.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TProjectMarloAgent.h"
#include "QVA_TRegistry.h"
#include "QVA_TSkerryErrors.h"
#include "QVA_TddSkerry.h"
#include "QVA_TfrmMarloSiteEdit.h"
#include "QVA_TfrmSetupDefaultInterface.h"
#include "QVA_TfrmSkerryMain.h"
#include "MainProgramTestSupport.h"
#include "ProjectWorkTestSupport.h"
#include "SuiteTestSupport.h"

using namespace std::chrono_literals;

namespace {

// Stand-ins for the installation, project and network nodes: each lists
// the model's children by tag name.
class TnmTestNetwork : public TnmBASE {
  QVA_CLASS(TnmTestNetwork, TnmBASE)
public:
  // Gives the node three fixed children that all carry the network's own object. Their order
  // matters: the test of the command-line switches expects the child at index 1, "Physical", to be
  // selected.
  void OnNodeExpand(bool& Allow) override {
    for (const char* child : {"Units", "Physical", "Applications"}) {
      QTreeWidgetItem* n = ExplorerManager->AddNode(Node, GetExplorerObject(), new TnmBASE());
      n->setText(0, child);
    }
    Allow = true;
  }
  // Takes the caption from the object's tag name, which is how the tests tell projects and
  // networks apart in the tree. An object of another type leaves the caption as it was.
  void UpdateNode() override {
    if (auto* o = dynamic_cast<TMarloObject*>(GetExplorerObject())) Node->setText(0, QString::fromStdString(o->TagName->GetAsString()));
  }
};

class TnmTestProject : public TnmTestNetwork {
  QVA_CLASS(TnmTestProject, TnmTestNetwork)
public:
  void OnNodeExpand(bool& Allow) override {
    // The cast is not checked, so this manager belongs only on nodes whose object is a TProject,
    // as TnmTestInstallation adds them.
    auto* project = dynamic_cast<TProject*>(GetExplorerObject());
    // The networks are loaded on expansion, before the count is read; the loop would otherwise see
    // only what the model already held.
    project->StorageLoad({"Networks"});
    for (int i = 0; i < project->Networks->GetCount(); ++i)
      ExplorerManager->AddNode(Node, project->Networks->GetItem(i), new TnmTestNetwork());
    Allow = true;
  }
};

class TnmTestInstallation : public TnmTestNetwork {
  QVA_CLASS(TnmTestInstallation, TnmTestNetwork)
public:
  void OnNodeExpand(bool& Allow) override {
    auto* installation = dynamic_cast<TKelvoInstallation*>(GetExplorerObject());
    // As with the networks below a project, the list is filled first and then walked.
    installation->LoadProjects();
    for (int i = 0; i < installation->Projects->GetCount(); ++i)
      ExplorerManager->AddNode(Node, installation->Projects->GetItem(i), new TnmTestProject());
    Allow = true;
  }
  // A fixed caption, in place of the inherited one that reads the object's tag name.
  void UpdateNode() override { Node->setText(0, "Site"); }
};

// A site node that counts how often the right-hand side was rebuilt for it.
class TnmFocusCountingInstallation : public TnmTestInstallation {
  QVA_CLASS(TnmFocusCountingInstallation, TnmTestInstallation)
public:
  // The count lives in a function's static, so all instances share it and it is not reset between
  // tests. Compare it with a value read earlier, not with zero.
  static int& Focused() {
    static int count = 0;
    return count;
  }
  void OnNodeFocus() override {
    TnmTestInstallation::OnNodeFocus();
    ++Focused();
  }
};

// Runs Answer on the modal dialog named Name once it is showing.
void AnswerModal(const char* Name, std::function<void(QDialog*)> Answer, bool& Shown) {
  // The timer fires once an event loop runs, which is the dialog's own loop when the next
  // statement opens it modally. So call this before opening the dialog, and again for each further
  // one. With another dialog in front, or none, Answer is not run and Shown stays false; Shown is
  // held by reference and must outlive the timer.
  QTimer::singleShot(0, [Name, Answer, &Shown] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog->objectName() != Name) return;
    Shown = true;
    Answer(dialog);
  });
}

// Holds one application manager per test, with the director and the simulator made only by the
// tests that need them. Unlike TMainWindowSiteTest it sets no site node hooks, so a test that
// opens a site plugs in its own node manager first.
class MainWindow : public TRegistryFolderTest {
protected:
  void SetUp() override {
    TRegistryFolderTest::SetUp();
    ProjectWorkApp();
    TMainThread::Instance().BindToCurrentThread();
    RegisterMainProgramModules();
    qva = std::make_unique<TQVA>();
    qva->ApplicationManager = std::make_unique<TamgSkerry>();
    // A borrowed pointer to the manager that qva owns; it is valid until TearDown resets qva.
    amg = amgSkerry();
  }
  // Takes things down from the user's side inwards: the director goes while the application
  // manager still exists, and the simulator stops once both are gone. Messages still queued for
  // the main thread are then run before the registry folders are given up.
  void TearDown() override {
    director.reset();
    // The hooks are static, so a node manager set by one test would otherwise still be in use in
    // the next.
    TddSkerry::SiteNodeHooks() = TSiteNodeHooks();
    qva.reset();
    if (sim) sim->Stop();
    TMainThread::Instance().ProcessMessages();
    TRegistryFolderTest::TearDown();
  }
  // Puts the program's name before the arguments, where a real command line has it, so tests pass
  // switches only. Switches are not acted on here; a test calls GetParam or
  // ProcessCommandLineParams for that.
  void MakeDirector(std::vector<std::string> Arguments) {
    director = std::make_unique<TddSkerry>();
    Arguments.insert(Arguments.begin(), "prjSkerry");
    director->CommandLine = Arguments;
  }

  // Declared before the scope that refers to it, so it is made first and destroyed last.
  TScriptedDialogService dialogs;
  TDialogServiceScope scope{dialogs};
  std::unique_ptr<TQVA> qva;
  TamgSkerry* amg = nullptr;
  std::unique_ptr<TddSkerry> director;
  std::unique_ptr<marlosim::Server> sim;
};

// The near misses in the fifth case must all give an empty value: "/PROJECTS=Office" has a longer
// name, "PROJECT=Office" has no slash and "/PROJECT" has no equals sign. In "/NETWORK=a=b" only
// the first equals sign divides, which leaves "a=b".
TEST_F(MainWindow, SwitchesMatchTheirNameWithoutCaseTheLastWinsAndValuesAreCut) {
  // Longer than the 255 characters that GetParam hands back, so the cut shows.
  const std::string longValue(300, 'x');
  struct Case {
    std::vector<std::string> Arguments;
    const char* Name;
    std::string Expected;
  } cases[] = {
      {{"/mode=BASIC"}, "MODE", "BASIC"},
      {{"/MODE=basic"}, "MODE", "basic"},
      {{"/PROJECT=Office", "/project=Home"}, "PROJECT", "Home"},
      {{"/PROJECT=" + longValue}, "PROJECT", longValue.substr(0, 255)},
      {{"/PROJECTS=Office", "PROJECT=Office", "/PROJECT"}, "PROJECT", ""},
      {{"/NETWORK=a=b"}, "NETWORK", "a=b"},
  };
  for (const Case& c : cases) {
    MakeDirector(c.Arguments);
    EXPECT_EQ(director->GetParam(c.Name), c.Expected) << c.Arguments[0];
  }
}

TEST_F(MainWindow, OnlyTheExactValueBASICSwitchesBasicModeOn) {
  for (const auto& [argument, basic] : {std::pair{"/mode=BASIC", true}, {"/MODE=basic", false}, {"/MODE=Basic", false}}) {
    // The manager is shared by the three turns; without this the true left by the first would
    // still stand in the second.
    amg->BasicMode = false;
    MakeDirector({argument});
    // No server on this machine's site here: the connection fails after the mode is set.
    director->LocalSite->HostName->SetAsString("");
    director->LocalSite->IPAddress->SetAsString("127.0.0.219");
    director->ProcessCommandLineParams();
    EXPECT_EQ(amg->BasicMode, basic) << argument;
    EXPECT_EQ(director->MainForm()->itmOptions->isEnabled(), !basic) << argument;
  }
}

// Both switches are written in another letter case than the fixture: "office" has to find OFFICE
// and "UPSTAIRS" the network "Upstairs". That network exists only under OFFICE, while number 254
// occurs in both projects.
TEST_F(MainWindow, ProjectAndNetworkSwitchesOpenThatProjectAndNetwork) {
  marlosim::Options o;
  o.Address = "127.0.0.206";
  sim = std::make_unique<marlosim::Server>(o);
  sim->SetVersion("2.5.3", "100");
  sim->LoadFixtureText(R"(
project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
project OFFICE status=loaded
network 254 tag="Office Lan" state=ok interface=running itype=Serial iaddr=COM3
network 253 tag="Upstairs" state=ok interface=running itype=Serial iaddr=COM4
)");
  sim->Start();
  // Set before the switches are processed, because that is when the site's node is made.
  TddSkerry::SiteNodeHooks().MakeNodeManager = [] { return new TnmTestInstallation(); };
  MakeDirector({"/PROJECT=office", "/NETWORK=UPSTAIRS"});
  director->LocalSite->HostName->SetAsString("");
  director->LocalSite->IPAddress->SetAsString("127.0.0.206");
  director->ProcessCommandLineParams();

  QTreeWidget* tree = director->MainForm()->TreeView1;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* selected = tree->currentItem();
  ASSERT_NE(selected, nullptr);
  ASSERT_NE(selected->parent(), nullptr);
  // The network's second child is selected, under the project asked for.
  EXPECT_EQ(selected->parent()->text(0), "Upstairs");
  // Index 1 is "Physical" in the list that TnmTestNetwork adds.
  EXPECT_EQ(selected->parent()->indexOfChild(selected), 1);
  EXPECT_EQ(selected->parent()->parent()->text(0), "OFFICE");
  EXPECT_TRUE(dialogs.ErrorDialogs().empty());
}

TEST_F(MainWindow, ClosingWhileAUnitDialogIsOpenIsRefusedWith8091) {
  MakeDirector({});
  auto* unitDialog = new TDialogDirector();
  unitDialog->Form = new QDialog();
  unitDialog->Form->show();
  amg->Directors.push_back(unitDialog);
  // Starts as true, so a false afterwards can only have been written by the query.
  bool canClose = true;
  director->OnCloseQuery(director->MainForm(), canClose);
  EXPECT_FALSE(canClose);
  ASSERT_EQ(dialogs.ErrorDialogs().size(), 1u);
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Number, 8091);

  // The director stays in the manager's list; hiding its form is enough for the close to be
  // allowed.
  unitDialog->Form->hide();
  canClose = true;
  director->OnCloseQuery(director->MainForm(), canClose);
  EXPECT_TRUE(canClose);
}

TEST_F(MainWindow, PreferencesOfTheFileMenuOpensThePreferencesDialog) {
  MakeDirector({});
  director->SetEvents();
  bool shown = false;
  // Queued before the menu entry is triggered, since the trigger comes back only after the modal
  // dialog has been left. The timer finds the dialog by its object name and rejects it.
  QTimer::singleShot(0, [&shown] {
    if (QWidget* w = QApplication::activeModalWidget(); w && w->objectName() == "frmSkerryPreferences") {
      shown = true;
      static_cast<QDialog*>(w)->reject();
    }
  });
  director->MainForm()->itmOptions->trigger();
  EXPECT_TRUE(shown);
}

// Numbers are held between 150 and 400, so "100" becomes 150 and "999" becomes 400, while "300"
// passes unchanged. A missing value and the text "wide" both give 240.
TEST_F(MainWindow, TheTreePanelWidthDefaultsTo240AndIsClamped) {
  const std::string key = TfrmSkerryMain::FormsRegistryKey() + "frmSkerryMain";
  for (const auto& [stored, expected] :
       {std::pair<const char*, int>{nullptr, 240}, {"100", 150}, {"999", 400}, {"300", 300}, {"wide", 240}}) {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(key, true));
    // A null entry stands for a missing value, so whatever is stored under the name is removed.
    if (stored)
      reg.WriteString("PrjMgrWidth", stored);
    else if (reg.ValueExists("PrjMgrWidth"))
      reg.DeleteValue("PrjMgrWidth");
    TfrmSkerryMain form;
    EXPECT_EQ(form.TreePanelWidth(), expected) << (stored ? stored : "missing");
  }
}

// Nothing saved yet: the explorer tree shows, as a newcomer needs it. Once
// the user hid it, the next start keeps it hidden.
TEST_F(MainWindow, TheFirstStartShowsTheExplorerTreeAndAHiddenTreeStaysHidden) {
  MakeDirector({});
  director->SetEvents();
  TfrmSkerryMain* form = director->MainForm();
  form->show();
  QApplication::processEvents();
  EXPECT_TRUE(form->pnltreeside->isVisible());
  // The list's left edge in window coordinates must be at or beyond the panel's width: with a
  // panel 240 wide, x has to be 240 or more. This shows that the tree sits beside the list and
  // does not cover it.
  EXPECT_GT(form->lsvMain->mapTo(form, QPoint(0, 0)).x(), form->pnltreeside->width() - 1);

  QTest::mouseClick(form->btnShowHideTree, Qt::LeftButton);
  EXPECT_FALSE(form->pnltreeside->isVisible());
  form->close();
  // MakeDirector builds the new director before its assignment deletes the old one. Freeing the
  // first here means the second start can know of the hidden tree only from what was stored.
  director.reset();
  MakeDirector({});
  director->SetEvents();
  director->MainForm()->show();
  QApplication::processEvents();
  EXPECT_FALSE(director->MainForm()->pnltreeside->isVisible());
}

TEST_F(MainWindow, AddingASiteWritesTheSitesFileByteForByteAndRefusesDuplicates) {
  TFileKeeper keep(UserFile("marlosites.xml"));
  TMarloSiteManager* sites = amg->SiteDetails->Sites;
  while (sites->GetCount() > 0) sites->Delete(0);

  // Fills in the site form without showing it and answers whether Save accepted the entry. The IP
  // address is left alone, which is why its element is empty in the expected file.
  auto add = [&](const char* Name, const char* Host) {
    TfrmMarloSiteEdit edit(nullptr, sites);
    edit.SetFormMode(TfrmMarloSiteEdit::sfmAdd);
    edit.edtSiteName->setText(Name);
    edit.edtHostName->setText(Host);
    return edit.Save();
  };
  ASSERT_TRUE(add("Office", "srv1"));
  // Every line ends in CR LF, and an empty field is still written as an opening and a closing tag.
  EXPECT_EQ(ReadFile(UserFile("marlosites.xml")),
            "<MarloSites>\r\n<Sites>\r\n<Site>\r\n<IPAddress></IPAddress>\r\n<HostName>srv1</HostName>\r\n"
            "<LastProject></LastProject>\r\n<SiteName>Office</SiteName>\r\n</Site>\r\n</Sites>\r\n</MarloSites>\r\n");

  // The first attempt clashes on the name alone and the second on the host alone, so each message
  // is tied to one rule. Their order here is the order of the boxes checked below.
  EXPECT_FALSE(add("Office", "srv2"));
  EXPECT_FALSE(add("Home", "srv1"));
  EXPECT_TRUE(add("office", "srv3"));  // names differ in case: allowed
  const auto boxes = dialogs.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].Text, "Site with this name already exists");
  EXPECT_EQ(boxes[1].Text, "Site with this Host name already exists");
  // Only Office on srv1 and office on srv3 are left; the two refused entries added nothing.
  EXPECT_EQ(sites->GetCount(), 2);

  // An ampersand is written as an entity and read back unchanged.
  sites->GetSite(0)->LastProject->SetAsString("R&D <1>");
  EXPECT_NE(MarloSitesXML(amg->SiteDetails).find("<LastProject>R&amp;D &lt;1&gt;</LastProject>"), std::string::npos);
  ASSERT_TRUE(SaveSitesListToXML());
  // A second manager has its own site list, filled from the file just saved, so the comparison
  // covers writing and reading together.
  TamgSkerry reread;
  ASSERT_EQ(reread.SiteDetails->Sites->GetCount(), 2);
  EXPECT_EQ(reread.SiteDetails->Sites->GetSite(0)->LastProject->GetAsString(), "R&D <1>");
}

TEST_F(MainWindow, SetDefaultInterfaceAsksTheSitesServerAndRefreshesTheSelectedNodeOnOK) {
  marlosim::Options o;
  o.Address = "127.0.0.207";
  sim = std::make_unique<marlosim::Server>(o);
  sim->SetVersion("2.5.3", "100");
  sim->LoadFixtureText(R"(
project HOME status=loaded
serialport COM5 probe=hif
serialport COM7 probe=inuse
)");
  sim->Start();
  TddSkerry::SiteNodeHooks().MakeNodeManager = [] { return new TnmFocusCountingInstallation(); };
  MakeDirector({});
  director->LocalSite->HostName->SetAsString("");
  director->LocalSite->IPAddress->SetAsString("127.0.0.207");
  director->SetEvents();
  director->OnSelectOpenLocalMarlo();
  QTreeWidget* tree = director->MainForm()->TreeView1;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  ASSERT_NE(tree->currentItem(), nullptr);

  const TSkerryPreferences& p = SkerryPreferences();
  // Read after the site was opened, as opening it may already have focused the node, and the count
  // also carries over from other tests.
  const int focused = TnmFocusCountingInstallation::Focused();
  QStringList ports;
  bool shown = false;
  AnswerModal(
      "frmSetupDefaultInterface",
      [&ports](QDialog* d) {
        // AnswerModal has already compared the object name, which is what this unchecked cast
        // relies on.
        auto* setup = static_cast<TfrmSetupDefaultInterface*>(d);
        for (int i = 0; i < setup->cmbPort->count(); ++i) ports << setup->cmbPort->itemText(i);
        // Index 1 is the entry stored as "IP Address (KNI)", for which the address and port fields
        // below are used.
        setup->cmbInterfaceType->setCurrentIndex(1);
        setup->edtIPAddress->setText("10.0.0.5");
        setup->edtIPPort->setText("10001");
        setup->btnOK->click();
      },
      shown);
  director->MainForm()->btnSetDefaultInterface->trigger();
  ASSERT_TRUE(shown);
  // The server's own port list replaced the fixed one.
  EXPECT_EQ(ports, QStringList({"COM5", "COM7"}));
  EXPECT_EQ(p.DefaultInterfaceType->GetValue(), "IP Address (KNI)");
  EXPECT_EQ(p.DefaultKNIAddress->GetValue(), "10.0.0.5:10001");
  // One more than before means that OK rebuilt the right-hand side exactly once; the single
  // top-level node then shows that no second site was added.
  EXPECT_EQ(TnmFocusCountingInstallation::Focused(), focused + 1);
  EXPECT_EQ(tree->topLevelItemCount(), 1);

  // Cancel stores nothing and leaves the display as it is.
  shown = false;
  AnswerModal(
      "frmSetupDefaultInterface",
      [](QDialog* d) {
        auto* setup = static_cast<TfrmSetupDefaultInterface*>(d);
        // Another type is chosen before cancelling, so a dialog that stored its fields anyway
        // would be noticed.
        setup->cmbInterfaceType->setCurrentIndex(0);
        setup->btnCancel->click();
      },
      shown);
  director->OnSetDefaultInterface();
  ASSERT_TRUE(shown);
  EXPECT_EQ(p.DefaultInterfaceType->GetValue(), "IP Address (KNI)");
  EXPECT_EQ(TnmFocusCountingInstallation::Focused(), focused + 1);
}

// No site is opened, so there is no server to ask and the list stays at its twelve built-in
// entries, COM1 to COM12.
TEST_F(MainWindow, SetDefaultInterfaceWithoutASiteOffersTheFixedPorts) {
  MakeDirector({});
  director->SetEvents();
  QStringList ports;
  bool shown = false;
  AnswerModal(
      "frmSetupDefaultInterface",
      [&ports](QDialog* d) {
        auto* setup = static_cast<TfrmSetupDefaultInterface*>(d);
        for (int i = 0; i < setup->cmbPort->count(); ++i) ports << setup->cmbPort->itemText(i);
        setup->cmbPort->setCurrentText("COM4");
        setup->btnOK->click();
      },
      shown);
  director->MainForm()->btnSetDefaultInterface->trigger();
  ASSERT_TRUE(shown);
  ASSERT_EQ(ports.size(), 12);
  EXPECT_EQ(ports.front(), "COM1");
  EXPECT_EQ(ports.back(), "COM12");
  EXPECT_EQ(SkerryPreferences().DefaultCOMPort->GetValue(), "COM4");
}

TEST_F(MainWindow, WebMenuItemsOpenOnlyWebAddressesFromThePreferences) {
  MakeDirector({});
  director->SetEvents();
  const TSkerryPreferences& p = SkerryPreferences();
  const std::string savedSite = p.NorvaneWebsiteURL->GetValue();
  const std::string savedDownloads = p.QVADownloadsURL->GetValue();
  std::vector<std::string> opened;
  auto savedOpener = TExplorerManager::LinkOpener();
  // The opener is shared by the whole process. This one only records the address, so no browser
  // starts during the test.
  TExplorerManager::LinkOpener() = [&opened](const QUrl& Link) { opened.push_back(Link.toString().toStdString()); };

  struct Case {
    bool Downloads;  // which item: "Check for new version..." or the website
    std::string Address;
    bool Opens;
  } cases[] = {
      {false, "https://www.norvane.example", true},
      {true, " http://downloads.example/kelvo?v=2 ", true},
      {false, "file:///usr/bin/xterm", false},
      {true, "/usr/bin/xterm", false},
      {false, "mailto:support@norvane.example", false},
      {true, "javascript:alert(1)", false},
      {false, "http://", false},
      {true, "", false},
  };
  for (const Case& c : cases) {
    opened.clear();
    // The dialog service keeps its boxes from case to case, so each case is measured against the
    // number before it.
    const size_t boxes = dialogs.MessageBoxes().size();
    (c.Downloads ? p.QVADownloadsURL : p.NorvaneWebsiteURL)->SetValue(c.Address);
    (c.Downloads ? director->MainForm()->mnuLaunchDownload : director->MainForm()->mnuLaunchNorvane)->trigger();
    if (c.Opens) {
      ASSERT_EQ(opened.size(), 1u) << c.Address;
      // The stored text has blanks around it in one case; the opener must get the address without
      // them.
      EXPECT_EQ(QUrl(QString::fromStdString(opened[0])), QUrl(QString::fromStdString(c.Address).trimmed()));
      EXPECT_EQ(dialogs.MessageBoxes().size(), boxes) << c.Address;
    } else {
      EXPECT_TRUE(opened.empty()) << c.Address;
      ASSERT_EQ(dialogs.MessageBoxes().size(), boxes + 1) << c.Address;
      // The message has to quote the address exactly as stored; for the empty one that is a pair
      // of quotation marks with nothing between them.
      EXPECT_NE(dialogs.MessageBoxes().back().Text.find("\"" + c.Address + "\""), std::string::npos)
          << dialogs.MessageBoxes().back().Text;
    }
  }
  TExplorerManager::LinkOpener() = savedOpener;
  p.NorvaneWebsiteURL->SetValue(savedSite);
  p.QVADownloadsURL->SetValue(savedDownloads);
}

TEST_F(MainWindow, ReportAProblemOpensTheExceptionManagersReportForm) {
  MakeDirector({});
  director->SetEvents();
  director->MainForm()->mnuReportProblem->trigger();
  // The scripted dialog service records the request for the form, so its title and settings can be
  // checked without a user.
  const auto forms = dialogs.ReportDialogs();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].Title, "Report a problem");
  EXPECT_FALSE(forms[0].ShowMessage);
}

}  // namespace
