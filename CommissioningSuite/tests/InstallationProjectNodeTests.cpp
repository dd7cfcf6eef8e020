// The installation and project nodes in the main window's explorer against
// the simulator: the site lists its projects, a project lists its networks,
// a project list that fails to load quietly leaves the site collapsed
// instead of loading over and over, a backup never replaces a file it may
// not overwrite, and level lines wait only while a project is read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Helpers/MarloLoadChangeReceiver.h"
#include "MarloCommunicator.h"
#include "MarloSim.h"
#include "QVA_Dialogs.h"
#include "QVA_MainThread.h"
#include "QVA_Preferences.h"
#include "QVA_Registry.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_FlashAgent.h"
#include "QVA_TKelvoInstallationMarloAgent.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TMarloSites.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TProjectBackup.h"
#include "QVA_TProjectMarloAgent.h"
#include "QVA_TRegistry.h"
#include "QVA_TSkerryErrors.h"
#include "QVA_TddSkerry.h"
#include "QVA_TfrmProject.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_ZipArchive.h"
#include "QVA_TnmInstallation.h"
#include "QVA_TnmProject.h"
#include "MainProgramTestSupport.h"
#include "ProjectWorkTestSupport.h"
#include "SuiteTestSupport.h"

namespace {

std::vector<std::string> ChildTexts(QTreeWidgetItem* Node) {
  std::vector<std::string> texts;
  for (int i = 0; i < Node->childCount(); ++i) texts.push_back(Node->child(i)->text(0).toStdString());
  std::sort(texts.begin(), texts.end());
  return texts;
}

void TypeAndOK(TfrmProject* Form, const char* Name) {
  Form->edtProjectAddress->clear();
  QTest::keyClicks(Form->edtProjectAddress, Name);
  Form->btnOK->click();
}

QTreeWidgetItem* ChildByText(QTreeWidgetItem* Node, const std::string& Text) {
  for (int i = 0; i < Node->childCount(); ++i)
    if (Node->child(i)->text(0).toStdString() == Text) return Node->child(i);
  return nullptr;
}

class InstallationProjectNodes : public TMainWindowSiteTest {
protected:
  void StartSim(const std::string& Address) { StartSampleServer(Address); }
  QTreeWidgetItem* OpenSite(const std::string& Address) {
    director = std::make_unique<TddSkerry>();
    director->CommandLine = {"prjSkerry"};
    director->LocalSite->HostName->SetAsString("");
    director->LocalSite->IPAddress->SetAsString(Address);
    return director->AddSiteToTree(director->LocalSite);
  }
  int ProjectDirCount() {
    int n = 0;
    for (const std::string& c : sim->ReceivedCommands()) n += c == "project dir";
    return n;
  }
};

TEST_F(InstallationProjectNodes, TheLocalSiteListsItsProjectsAndAProjectItsNetworks) {
  StartSim("127.0.0.236");
  QTreeWidgetItem* site = OpenSite("127.0.0.236");
  ASSERT_NE(site, nullptr);
  QTreeWidget* tree = director->MainForm()->TreeView1;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(site->text(0), "Kelvo Projects");
  EXPECT_NE(dynamic_cast<TnmInstallation*>(director->Explorer->NodeManagerOf(site)), nullptr);

  director->Explorer->ExpandNode(site);
  EXPECT_EQ(ChildTexts(site),
            (std::vector<std::string>{"Project - HOME", "Project - OFFICE", "Project - system"}));

  QTreeWidgetItem* home = ChildByText(site, "Project - HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_NE(dynamic_cast<TnmProject*>(director->Explorer->NodeManagerOf(home)), nullptr);
  director->Explorer->ExpandNode(home);
  EXPECT_EQ(ChildTexts(home), (std::vector<std::string>{"Network (250) - Keys and Sensors : running",
                                                         "Network (251) - Outputs and Interfaces : running",
                                                         "Network (252) - Wireless : running",
                                                         "Network (253) - Garden Network : closed",
                                                         "Network (254) - Local Network : running", "Topology"}));
  EXPECT_TRUE(dialogs.ErrorDialogs().empty());
}

// Stands in for a server whose project list ends without a list and
// without a failure: the projects-loaded mark stays clear.
class TSilentInstallationAgent : public TFlashAgent {
  QVA_CLASS(TSilentInstallationAgent, TFlashAgent)
public:
  using TFlashAgent::AgentLoad;
  void AgentLoad(const TVerbs& Verbs) override {
    for (const std::string& verb : Verbs)
      if (verb == "Projects") ++ProjectLoads;
  }
  static inline int ProjectLoads = 0;
};

TEST_F(InstallationProjectNodes, AProjectListThatFailsQuietlyLeavesTheSiteCollapsedWithoutLoadingAgain) {
  TMarloWorkSpace workspace;
  TFlashAgentFactory factory;
  factory.RegisterAgent(TKelvoInstallation::StaticClass(), TSilentInstallationAgent::StaticClass());
  workspace.AgentFactory = &factory;
  auto* installation = dynamic_cast<TKelvoInstallation*>(workspace.Installation);
  ASSERT_NE(installation, nullptr);
  director = std::make_unique<TddSkerry>();
  auto* manager = new TnmInstallation();
  QTreeWidgetItem* site = director->Explorer->AddNode(nullptr, installation, manager);
  ASSERT_NE(site, nullptr);
  TSilentInstallationAgent::ProjectLoads = 0;

  // Each focus asks once and gives up; before the mend it asked without end.
  manager->OnNodeFocus();
  EXPECT_EQ(TSilentInstallationAgent::ProjectLoads, 1);
  EXPECT_FALSE(installation->ProjectsLoaded);
  EXPECT_FALSE(manager->LoadInstallation());
  EXPECT_EQ(TSilentInstallationAgent::ProjectLoads, 2);
  EXPECT_FALSE(site->isExpanded());
  bool allow = true;
  manager->OnNodeExpand(allow);
  EXPECT_EQ(site->childCount(), 0);
  EXPECT_EQ(TSilentInstallationAgent::ProjectLoads, 2);
  director->Explorer->DeleteNode(site);
}

TEST_F(InstallationProjectNodes, AnUnansweredProjectListIsReportedAndLeavesTheSiteWithoutProjects) {
  StartSim("127.0.0.237");
  sim->DropReply("^project dir");
  QTreeWidgetItem* site = OpenSite("127.0.0.237");
  ASSERT_NE(site, nullptr);
  auto* manager = dynamic_cast<TnmInstallation*>(director->Explorer->NodeManagerOf(site));
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->Installation()->ProjectsLoaded);
  // Said as the server not answering, with what was asked in words, once;
  // never as the command class's name.
  const auto shown = dialogs.ErrorDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Number, 2081);
  EXPECT_NE(shown[0].MessageText.find("not answering"), std::string::npos) << shown[0].MessageText;
  EXPECT_NE(shown[0].MessageText.find("reading the list of projects"), std::string::npos) << shown[0].MessageText;
  EXPECT_TRUE(dialogs.MessageBoxes().empty());
  EXPECT_EQ(site->childCount(), 0);

  // Once the server answers, the next focus and expansion list the projects.
  sim->ClearHooks();
  manager->OnNodeFocus();
  EXPECT_TRUE(manager->Installation()->ProjectsLoaded);
  director->Explorer->ExpandNode(site);
  EXPECT_EQ(ChildTexts(site).size(), 3u);
}

TEST_F(InstallationProjectNodes, AddingAProjectAsks3028OnlyWhenTheSiteWasExpanded) {
  StartSim("127.0.0.239");
  QTreeWidgetItem* site = OpenSite("127.0.0.239");
  ASSERT_NE(site, nullptr);
  auto* manager = dynamic_cast<TnmInstallation*>(director->Explorer->NodeManagerOf(site));
  ASSERT_NE(manager, nullptr);

  // Collapsed: the expansion lists every project, the new one included.
  site->setExpanded(false);
  WhenModal<TfrmProject>([](TfrmProject* form) { TypeAndOK(form, "FIRST"); });
  manager->OnAddProject();
  EXPECT_TRUE(site->isExpanded());
  EXPECT_NE(ChildByText(site, "Project - FIRST"), nullptr);
  EXPECT_TRUE(dialogs.ErrorDialogs().empty());

  // Expanded: the new project's node is added and selected, and 3028 asked.
  dialogs.AnswerNextErrorDialog(2);  // "No"
  WhenModal<TfrmProject>([](TfrmProject* form) { TypeAndOK(form, "SECOND"); });
  manager->OnAddProject();
  ASSERT_EQ(dialogs.ErrorDialogs().size(), 1u);
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Number, 3028);
  QTreeWidgetItem* second = ChildByText(site, "Project - SECOND");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(director->MainForm()->TreeView1->currentItem(), second);
  EXPECT_EQ(ChildTexts(site).size(), 5u);
}

TEST_F(InstallationProjectNodes, ABackupOverAReadOnlyFileReports22941AndLeavesItUnchanged) {
  StartSim("127.0.0.238");
  QTreeWidgetItem* site = OpenSite("127.0.0.238");
  ASSERT_NE(site, nullptr);
  director->Explorer->ExpandNode(site);
  QTreeWidgetItem* office = ChildByText(site, "Project - OFFICE");
  ASSERT_NE(office, nullptr);
  auto* project = dynamic_cast<TnmProject*>(director->Explorer->NodeManagerOf(office));
  ASSERT_NE(project, nullptr);

  const std::filesystem::path target = FRoot / "OFFICE.kv3";
  std::ofstream(target) << "keep";
  std::filesystem::permissions(target, std::filesystem::perms::owner_read);
  auto previous = TBackupFileChooser::SaveAs();
  std::string proposed;
  TBackupFileChooser::SaveAs() = [&](const std::string& Default, const std::string&) {
    proposed = Default;
    return target.string();
  };
  dialogs.AnswerNextErrorDialog(1);  // 3159: overwrite
  project->OnBackupProject();
  TBackupFileChooser::SaveAs() = previous;

  const auto shown = dialogs.ErrorDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Number, 3159);
  EXPECT_EQ(shown[1].Number, 22941);
  EXPECT_NE(shown[1].MessageText.find("Cannot overwrite file " + target.string()), std::string::npos);
  std::ifstream in(target);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "keep");
  // The proposal: a server elsewhere gives "Remote_" and the tag name in front.
  EXPECT_NE(proposed.find("Remote_OFFICE"), std::string::npos) << proposed;
  EXPECT_NE(proposed.find(".kv3"), std::string::npos) << proposed;
  std::filesystem::permissions(target, std::filesystem::perms::owner_all);
}

// The old archive is replaced only by a complete new one: a backup that
// fails after the overwrite question leaves it as it was.
TEST_F(InstallationProjectNodes, ABackupOverAnOldArchiveReplacesItOnlyOnceTheNewOneIsComplete) {
  StartSim("127.0.29.30");
  QTreeWidgetItem* site = OpenSite("127.0.29.30");
  ASSERT_NE(site, nullptr);
  director->Explorer->ExpandNode(site);
  QTreeWidgetItem* office = ChildByText(site, "Project - OFFICE");
  ASSERT_NE(office, nullptr);
  auto* project = dynamic_cast<TnmProject*>(director->Explorer->NodeManagerOf(office));
  ASSERT_NE(project, nullptr);
  const std::filesystem::path target = FRoot / "OFFICE.kv3";
  auto previous = TBackupFileChooser::SaveAs();
  TBackupFileChooser::SaveAs() = [&](const std::string&, const std::string&) { return target.string(); };
  auto content = [&] {
    std::ifstream in(target, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };

  // The server holds no file of the project: the backup fails.
  std::ofstream(target) << "keep";
  dialogs.AnswerNextErrorDialog(1);  // 3159: overwrite
  project->OnBackupProject();
  EXPECT_EQ(content(), "keep");
  ASSERT_FALSE(dialogs.MessageBoxes().empty());
  EXPECT_NE(dialogs.MessageBoxes().back().Text.find("has not been created"), std::string::npos);

  // A download the server refuses half way.
  sim->PutFile("tag\\OFFICE.XML", "<Project/>");
  sim->PutFile("tag\\OFFICE-1.TXT", "one");
  sim->OverrideReply("^file download tag.OFFICE-1", {"[{id}] 408 Operation failed: file is locked"});
  dialogs.AnswerNextErrorDialog(1);
  EXPECT_ANY_THROW(project->OnBackupProject());
  EXPECT_EQ(content(), "keep");

  // Complete: the new archive takes the old one's place.
  sim->ClearHooks();
  dialogs.AnswerNextErrorDialog(1);
  project->OnBackupProject();
  TBackupFileChooser::SaveAs() = previous;
  EXPECT_EQ(ZipReadEntry(target.string(), "", "OFFICE.XML"), "<Project/>\r\n");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(FRoot))
    if (entry.path().filename().string().rfind("OFFICE.kv3", 0) == 0) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"OFFICE.kv3"});
}

}  // namespace

// Level lines are held back only while a focused project is read: a load
// that fails must not leave them switched off for the rest of the session.
TEST_F(InstallationProjectNodes, FocusingAProjectHoldsLevelLinesOnlyWhileItIsRead) {
  StartSim("127.0.0.235");
  QTreeWidgetItem* site = OpenSite("127.0.0.235");
  ASSERT_NE(site, nullptr);
  director->Explorer->ExpandNode(site);
  std::vector<std::string> applied;
  const TLoadChangeProcessor previous = LoadChangeProcessor();
  LoadChangeProcessor() = [&](const TLoadChangeLine& Change) { applied.push_back(Change.Target); };
  auto pushLevel = [&](const std::string& Target) {
    return sim->Push(marlosim::PortKind::Levels, "lighting on " + Target + " OID=x #sourceunit=12");
  };

  struct TCase {
    const char* Project;
    bool Fails;
  } cases[] = {{"HOME", false}, {"OFFICE", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Project);
    QTreeWidgetItem* node = ChildByText(site, std::string("Project - ") + c.Project);
    ASSERT_NE(node, nullptr);
    const std::string pattern = std::string("^dbgetxml //") + c.Project + "/";
    if (c.Fails)
      sim->OverrideReply(pattern, {"[{id}] 408 Operation failed: database unavailable"}, 1);
    sim->DelayReply(pattern, std::chrono::milliseconds(500), 1);
    applied.clear();
    // A line sent while the project is being read: once its reading was
    // asked for, however long the program took to get there.
    std::thread during([&] {
      sim->WaitForLine("\\]dbgetxml //" + std::string(c.Project) + "/", std::chrono::milliseconds(10000));
      pushLevel("//" + std::string(c.Project) + "/254/56/1");
    });
    auto reports = [&] {
      const auto shown = dialogs.ErrorDialogs();
      return std::count_if(shown.begin(), shown.end(), [](const auto& d) { return d.Number == 13046; });
    };
    const auto before = reports();
    director->MainForm()->TreeView1->setCurrentItem(node);
    during.join();
    TMainThread::Instance().ProcessMessagesUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(reports() - before, c.Fails ? 1 : 0);

    // Afterwards lines are applied again.
    pushLevel("//" + std::string(c.Project) + "/254/56/2");
    EXPECT_TRUE(TMainThread::Instance().ProcessMessagesUntil([&] { return !applied.empty(); },
                                                             std::chrono::milliseconds(3000), std::chrono::milliseconds(5)));
    sim->ClearHooks();
  }
  LoadChangeProcessor() = previous;
}

// Only a connection lost without anybody asking is reported: the server
// closing the command port shows 3029 once, clears the list and locks the
// site's pane; the user's own disconnect shows nothing.
TEST_F(InstallationProjectNodes, ALostServerIsReportedOnlyWhenNobodyAskedForTheDisconnect) {
  struct TCase {
    const char* Address;
    bool ServerCloses;
  } cases[] = {{"127.0.0.208", true}, {"127.0.0.209", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Address);
    StartSim(c.Address);
    QTreeWidgetItem* site = OpenSite(c.Address);
    ASSERT_NE(site, nullptr);
    auto* manager = dynamic_cast<TnmInstallation*>(director->Explorer->NodeManagerOf(site));
    ASSERT_NE(manager, nullptr);
    TMarloCommunicator* communicator = manager->Communicator();
    ASSERT_TRUE(communicator->GetConnected());
    auto lostReports = [&] {
      const auto shown = dialogs.ErrorDialogs();
      return std::count_if(shown.begin(), shown.end(), [](const auto& d) { return d.Number == 3029; });
    };
    const auto before = lostReports();
    if (c.ServerCloses) {
      sim->CloseConnections(marlosim::PortKind::Tls);
      EXPECT_TRUE(TMainThread::Instance().ProcessMessagesUntil([&] { return !communicator->GetConnected(); },
                                                               std::chrono::milliseconds(3000), std::chrono::milliseconds(5)));
      EXPECT_EQ(lostReports() - before, 1);
      EXPECT_EQ(director->MainForm()->lsvMain->topLevelItemCount(), 0);
      // The site's pane is locked; the tree and the menus stay usable.
      EXPECT_FALSE(director->MainForm()->pnlDetail->isEnabled());
      EXPECT_TRUE(director->MainForm()->TreeView1->isEnabled());
      EXPECT_FALSE(site->isExpanded());
    } else {
      manager->OnConnectionOption();
      EXPECT_FALSE(communicator->GetConnected());
      EXPECT_EQ(lostReports() - before, 0);
    }
    director.reset();
    sim->Stop();
    sim.reset();
  }
}
