// The main window as an installer meets it, run through its own modal loop
// as the program runs it and worked with keys and the mouse: Escape, a
// server that goes away and comes back, a backup with nothing to back up,
// the site's first page, the window's place on the screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTabWidget>
#include <QLabel>
#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <map>
#include <thread>

#include "MainProgramTestSupport.h"
#include "MarloCommunicator.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TProjectBackup.h"
#include "QVA_RepositoryBackup.h"
#include "QVA_Files.h"
#include "QVA_UserFiles.h"
#include "QVA_Log.h"
#include "QVA_TRegistry.h"
#include "QVA_ZipArchive.h"
#include "QVA_Mail.h"
#include "QVA_TfrmAddNetwork.h"
#include "TQtDialogService.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Every port of the simulator.
constexpr marlosim::PortKind AllPorts[] = {marlosim::PortKind::Tls, marlosim::PortKind::Plain,
                                           marlosim::PortKind::Events, marlosim::PortKind::Levels,
                                           marlosim::PortKind::Config};

class InstallerWalk : public TMainWindowSiteTest {
protected:
  void StartSim(const std::string& Address, const std::string& FixtureText = std::string()) {
    StartSampleServer(Address, FixtureText);
  }

  // The tree's popup for Node as a right click opens it, with the entry
  // Caption triggered.
  void PopupCommand(QTreeWidget* Tree, QTreeWidgetItem* Node, const QString& Caption) {
    ClickNode(Tree, Node);
    QMenu* popup = director->MainForm()->PopupMenu2;
    QAction* wanted = nullptr;
    for (QAction* a : popup->actions())
      if (a->text() == Caption) wanted = a;
    ASSERT_NE(wanted, nullptr) << Caption.toStdString();
    wanted->trigger();
  }

  static std::map<std::string, std::string> Entries(const std::filesystem::path& Archive) {
    std::map<std::string, std::string> entries;
    TZipReader zip(Archive.string());
    for (size_t i = 0; i < zip.Entries().size(); ++i) entries[zip.Entries()[i].Name] = zip.ReadEntry(i);
    return entries;
  }

  int Shown(int Number) {
    const auto shown = dialogs.ErrorDialogs();
    return static_cast<int>(std::count_if(shown.begin(), shown.end(), [&](const auto& d) { return d.Number == Number; }));
  }

  // Runs Action; every modal dialog it opens (other than the main window)
  // is handed to Check and then closed as Cancel would close it.
  void WithEachDialog(const std::function<void()>& Action, const std::function<void(QDialog*)>& Check) {
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog == director->MainForm() || dialog->property("checkedByTest").toBool()) return;
      dialog->setProperty("checkedByTest", true);
      Check(dialog);
      dialog->reject();
    });
    poll.start();
    Action();
    poll.stop();
  }

  // Clicks the context toolbar's button for the command Caption; false
  // when the toolbar has no such button.
  bool ClickToolbar(const QString& Caption) {
    QToolBar* bar = director->MainForm()->tbContext;
    for (QAction* a : bar->actions()) {
      QWidget* w = bar->widgetForAction(a);
      auto* button = qobject_cast<QToolButton*>(w);
      const QString text = a->property("tag").toInt() == 99 && button ? button->text() : a->text();
      if (text != Caption || !a->isVisible() || !w) continue;
      QTest::mouseClick(w, Qt::LeftButton);
      return true;
    }
    return false;
  }

  // The node's command as the user reaches it: its entry in the node's
  // popup, else its toolbar button.
  void RunCommand(QTreeWidgetItem* Node, const QString& Caption) {
    QTreeWidget* tree = director->MainForm()->TreeView1;
    ClickNode(tree, Node);
    for (QAction* a : director->MainForm()->PopupMenu2->actions())
      if (a->text() == Caption && a->isEnabled()) {
        a->trigger();
        return;
      }
    EXPECT_TRUE(ClickToolbar(Caption)) << Caption.toStdString();
  }

  QTreeWidgetItem* ChildNode(QTreeWidgetItem* Parent, const QString& Prefix) {
    director->Explorer->ExpandNode(Parent);
    for (int i = 0; i < Parent->childCount(); ++i)
      if (Parent->child(i)->text(0).startsWith(Prefix)) return Parent->child(i);
    return nullptr;
  }

  QTreeWidgetItem* Site() const {
    QTreeWidget* tree = director->MainForm()->TreeView1;
    return tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
  }
  TMarloCommunicator* SiteCommunicator() const {
    auto* site = dynamic_cast<TnmInstallation*>(director->Explorer->NodeManagerOf(Site()));
    return site ? site->Communicator() : nullptr;
  }

  // The File menu opened from the menu bar and Item clicked in it.
  void FileMenuClick(TfrmSkerryMain* Form, QAction* Item) {
    QMenuBar* bar = Form->MenuToolbar;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(Form->mnuFile->menuAction()).center());
    ASSERT_TRUE(WaitUntil([&] { return Form->mnuFile->isVisible(); }, 2000ms));
    QTest::mouseClick(Form->mnuFile, Qt::LeftButton, {}, Form->mnuFile->actionGeometry(Item).center());
    WaitUntil([&] { return !Form->mnuFile->isVisible(); }, 2000ms);
  }

  // Every port of the server stops listening and drops what it holds, or
  // listens again.
  void ServerAway(bool Away) {
    for (marlosim::PortKind k : AllPorts) {
      sim->RefuseConnections(k, Away);
      if (Away) sim->CloseConnections(k);
    }
  }
};

// Escape belongs to dialogs: in the main window it neither closes the
// window nor skips the shutdown path, which File > Exit still takes.
TEST_F(InstallerWalk, EscapeLeavesTheMainWindowOpenAndExitSavesItsState) {
  bool visibleAfterEscape = false;
  const bool open = RunWindow("127.0.3.63", [&](TfrmSkerryMain* Form) {
    QTest::keyClick(Form->TreeView1, Qt::Key_Escape);
    QTest::keyClick(Form, Qt::Key_Escape);
    QApplication::processEvents();
    visibleAfterEscape = Form->isVisible();
  });
  EXPECT_TRUE(visibleAfterEscape);
  EXPECT_TRUE(open);
  TRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(TfrmSkerryMain::FormsRegistryKey() + "frmSkerryMain", false));
  EXPECT_TRUE(reg.ValueExists("PrjMgrWidth"));
  EXPECT_TRUE(reg.ValueExists("Left"));
}

// The window's frame, title bar included, lies on a screen that exists:
// with no stored place, and with one stored on a screen unplugged since.
// A stored place is the frame's: offscreen windows have a frame too, so a
// window whose inner area was put there shows the frame a little higher
// and further left.
TEST_F(InstallerWalk, TheWindowsFrameOpensOnAScreenThatExists) {
  struct TCase {
    int Left, Top;  // stored, or -1 for none
  } cases[] = {{-1, -1}, {5000, 4000}, {-3000, -2000}, {40, 30}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Left) + "," + std::to_string(c.Top));
    if (c.Left != -1) {
      TRegistry reg(HKEY_CURRENT_USER);
      ASSERT_TRUE(reg.OpenKey(TfrmSkerryMain::FormsRegistryKey() + "frmSkerryMain", true));
      reg.WriteInteger("Left", c.Left);
      reg.WriteInteger("Top", c.Top);
      reg.WriteInteger("Width", 700);
      reg.WriteInteger("Height", 500);
      reg.WriteInteger("WindowState", 1);
    }
    QRect frame, area;
    RunWindow("127.0.3.63", [&](TfrmSkerryMain* Form) {
      frame = Form->frameGeometry();
      area = Form->screen()->availableGeometry();
    });
    EXPECT_TRUE(area.contains(frame.topLeft())) << frame.x() << "," << frame.y();
    if (c.Left == 40) {
      EXPECT_EQ(frame.topLeft(), QPoint(40, 30));
    }
    director.reset();
  }
}

// A server that goes away greys only the site's pane: File and Help stay
// usable, Ctrl+L while it is away says so and leaves the window as it was,
// and Ctrl+L once it is back brings the site back, its projects read again.
TEST_F(InstallerWalk, ALostServerLeavesTheMenusUsableAndCtrlLReconnectsOnceItIsBack) {
  StartSim("127.0.3.2");
  RunWindow("127.0.3.2", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    TMarloCommunicator* communicator = SiteCommunicator();
    ASSERT_TRUE(communicator && communicator->GetConnected());
    ClickNode(Form->TreeView1, Site());

    for (marlosim::PortKind k : AllPorts) sim->RefuseConnections(k, true);
    for (marlosim::PortKind k : AllPorts) sim->CloseConnections(k);
    ASSERT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
    EXPECT_EQ(Shown(3029), 1);
    EXPECT_TRUE(Form->MenuToolbar->isEnabled());
    EXPECT_TRUE(Form->mnuFile->isEnabled());
    EXPECT_TRUE(Form->mnuHelp->isEnabled());
    EXPECT_TRUE(Form->tlbLoadLocalMarlo->isEnabled());
    EXPECT_TRUE(Form->TreeView1->isEnabled());
    EXPECT_FALSE(Form->pnlDetail->isEnabled());

    // Still away: the attempt fails with a message, nothing is locked more.
    const size_t before = dialogs.ErrorDialogs().size() + dialogs.MessageBoxes().size();
    QTest::keyClick(Form->TreeView1, Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(communicator->GetConnected());
    EXPECT_GT(dialogs.ErrorDialogs().size() + dialogs.MessageBoxes().size(), before);
    EXPECT_TRUE(Form->MenuToolbar->isEnabled());

    // Back: the same key connects the site again.
    for (marlosim::PortKind k : AllPorts) sim->RefuseConnections(k, false);
    sim->ClearReceivedLines();
    QTest::keyClick(Form->TreeView1, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(communicator->GetConnected());
    EXPECT_EQ(Shown(2116), 0);
    EXPECT_TRUE(Form->pnlDetail->isEnabled());
    EXPECT_EQ(Site()->text(0), "Kelvo Projects");
    const auto commands = sim->ReceivedCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "project dir"), commands.end()) << Joined(commands);
  });
}

// A server killed and started again: the site is shown disconnected with
// the way back named, and File > Connect to Local Project Repository, at
// once, reads the site again from its projects down, so the units list
// fills again and its rows are read from the new server.
TEST_F(InstallerWalk, AServerStartedAgainIsReadAgainWholeByConnect) {
  StartSim("127.0.45.20");
  RunWindow("127.0.45.20", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    TMarloCommunicator* communicator = SiteCommunicator();
    ASSERT_TRUE(communicator && communicator->GetConnected());
    const auto unitsNode = [&] {
      return ChildNode(ChildNode(ChildNode(Site(), "Project - HOME"), "Network (254)"), "Units (");
    };
    QTreeWidgetItem* units = unitsNode();
    ASSERT_NE(units, nullptr);
    ClickNode(Form->TreeView1, units);
    const int rows = Form->lsvMain->topLevelItemCount();
    ASSERT_GT(rows, 0);

    sim->Stop();
    ASSERT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
    ASSERT_EQ(Shown(3029), 1);
    const std::string lost = dialogs.ErrorDialogs().back().MessageText;
    EXPECT_NE(lost.find("File > Connect to Local Project Repository (Ctrl+L)"), std::string::npos) << lost;
    EXPECT_EQ(Site()->text(0), "Kelvo Projects (disconnected)");

    StartSim("127.0.45.20");
    FileMenuClick(Form, Form->tlbLoadLocalMarlo);
    ASSERT_TRUE(communicator->GetConnected());
    EXPECT_EQ(Shown(2116), 0);
    EXPECT_EQ(Site()->text(0), "Kelvo Projects");
    EXPECT_TRUE(Form->pnlDetail->isEnabled());
    auto commands = sim->ReceivedCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "project dir"), commands.end()) << Joined(commands);
    EXPECT_TRUE(Site()->isExpanded());
    EXPECT_NE(Child(Site(), "Project - HOME"), nullptr);

    units = unitsNode();
    ASSERT_NE(units, nullptr);
    sim->ClearReceivedLines();
    ClickNode(Form->TreeView1, units);
    EXPECT_EQ(Form->lsvMain->topLevelItemCount(), rows);
    commands = sim->ReceivedCommands();
    EXPECT_GT(std::count_if(commands.begin(), commands.end(),
                            [](const std::string& c) { return c != "noop" && c != "get marlo version"; }),
              0)
        << Joined(commands);
    EXPECT_TRUE(dialogs.ReportDialogs().empty());
  });
}

// A reply line the program cannot read while the site reads its projects
// at start closes the command connection, which is made again by itself:
// the site then reads its projects again, so it shows them and Connect is
// never needed.
TEST_F(InstallerWalk, AProjectListCutShortByARefusedLineIsReadAgain) {
  StartSim("127.0.45.21");
  sim->OverrideReply("^project dir", {"[x] 200 OK"}, 1);
  RunWindow("127.0.45.21", [&](TfrmSkerryMain*) {
    ASSERT_NE(Site(), nullptr);
    TMarloCommunicator* communicator = SiteCommunicator();
    ASSERT_NE(communicator, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Child(Site(), "Project - HOME") != nullptr; }));
    EXPECT_TRUE(communicator->GetConnected());
    EXPECT_EQ(Site()->text(0), "Kelvo Projects");
    const auto commands = sim->ReceivedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "project dir"), 2) << Joined(commands);
    EXPECT_TRUE(dialogs.ReportDialogs().empty());
  });
}

// File > Disconnect leaves the site disconnected and out of the tree
// whatever state its connection is in, and never connects it again behind
// the user's back; File > Connect to Local then opens the site as new: no
// 2116, its projects read again, its pane usable.
TEST_F(InstallerWalk, DisconnectThenConnectWorksWhateverStateTheSiteIsIn) {
  struct TCase {
    const char* Name;
    bool Lost;                  // the server went away
    bool ConnectTriedWhileAway;  // and Connect to Local was tried meanwhile
    bool BackBeforeDisconnect;   // the server listens again before Disconnect
  } cases[] = {
      {"connected", false, false, false},
      {"server lost and still away", true, false, false},
      {"server lost and back before Disconnect", true, false, true},
      {"a reconnect tried while the server was away", true, true, true},
  };
  StartSim("127.0.35.128");
  RunWindow("127.0.35.128", [&](TfrmSkerryMain* Form) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      ASSERT_NE(Site(), nullptr);
      TMarloCommunicator* communicator = SiteCommunicator();
      ASSERT_TRUE(communicator && communicator->GetConnected());
      ClickNode(Form->TreeView1, Site());
      if (c.Lost) {
        ServerAway(true);
        ASSERT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
      }
      if (c.ConnectTriedWhileAway) {
        FileMenuClick(Form, Form->tlbLoadLocalMarlo);
        ASSERT_FALSE(communicator->GetConnected());
      }
      if (c.BackBeforeDisconnect) ServerAway(false);
      sim->ClearReceivedLines();
      const int lostReports = Shown(3029), refusals = Shown(2116);

      FileMenuClick(Form, Form->btnDisconnect);
      WaitUntil([] { return false; }, 300ms);
      EXPECT_EQ(Site(), nullptr);
      EXPECT_FALSE(communicator->GetConnected());
      auto commands = sim->ReceivedCommands();
      EXPECT_EQ(std::count(commands.begin(), commands.end(), "get marlo version"), 0) << Joined(commands);
      EXPECT_EQ(Shown(3029), lostReports);

      ServerAway(false);
      FileMenuClick(Form, Form->tlbLoadLocalMarlo);
      ASSERT_NE(Site(), nullptr);
      ASSERT_NE(SiteCommunicator(), nullptr);
      EXPECT_TRUE(SiteCommunicator()->GetConnected());
      EXPECT_EQ(Shown(2116), refusals);
      EXPECT_TRUE(Form->pnlDetail->isEnabled());
      EXPECT_TRUE(Form->tlbArchiveProjects->isEnabled());
      EXPECT_EQ(Site()->text(0), "Kelvo Projects");
      commands = sim->ReceivedCommands();
      EXPECT_NE(std::find(commands.begin(), commands.end(), "project dir"), commands.end()) << Joined(commands);
      EXPECT_NE(ChildNode(Site(), "Project - HOME"), nullptr);
      EXPECT_TRUE(dialogs.ReportDialogs().empty());
    }
  });
}

// File > Disconnect leaves nothing of the site on the right: no page, no
// heading of it; the window reads as before the first connect.
TEST_F(InstallerWalk, DisconnectLeavesNoPageOrHeadingOfTheSiteBehind) {
  StartSim("127.0.52.30");
  RunWindow("127.0.52.30", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    ClickNode(Form->TreeView1, Site());
    ASSERT_TRUE(WaitUntil([&] { return Form->HTMLViewer1->toPlainText().contains("Kelvo Projects on this site"); }));
    ASSERT_TRUE(Form->pnlHTML->isVisible());

    FileMenuClick(Form, Form->btnDisconnect);
    ASSERT_TRUE(WaitUntil([&] { return Site() == nullptr; }));
    EXPECT_FALSE(Form->pnlHTML->isVisible());
    EXPECT_FALSE(Form->HTMLViewer1->toPlainText().contains("Kelvo Projects"));
    EXPECT_EQ(Form->lblHeading->text().toStdString(), SkerryProductName);
  });
}

// Going from one network's units to another's after its long read shows
// the physical units view of the network selected, alone: the view of the
// one before is not left beneath it with its heading showing through.
TEST_F(InstallerWalk, EachUnitsNodeShowsItsOwnPhysicalUnitsViewAlone) {
  StartSim("127.0.52.31");
  RunWindow("127.0.52.31", [&](TfrmSkerryMain* Form) {
    QTreeWidgetItem* home = ChildNode(Site(), "Project - HOME");
    ASSERT_NE(home, nullptr);
    QTreeWidgetItem* local = ChildNode(ChildNode(home, "Network (254)"), "Units (");
    QTreeWidgetItem* keys = ChildNode(ChildNode(home, "Network (250)"), "Units (");
    ASSERT_TRUE(local && keys);
    for (QTreeWidgetItem* node : {local, keys, local}) {
      ClickNode(Form->TreeView1, node);
      ASSERT_TRUE(WaitUntil([&] { return Form->TreeView1->currentItem() == node; }));
      auto* units = dynamic_cast<TnmUnits*>(director->Explorer->NodeManagerOf(node));
      ASSERT_NE(units, nullptr);
      const std::string expected =
          "Units on Network (" + std::to_string(units->GetNetwork()->PhysicalUnits->GetCount()) + ")";
      std::vector<std::string> shown;
      for (QLabel* heading : Form->pnlSecondPanel->findChildren<QLabel*>("lblHeading"))
        if (heading->isVisible()) shown.push_back(heading->text().toStdString());
      EXPECT_EQ(shown, std::vector<std::string>{expected}) << node->text(0).toStdString();
    }
  });
}

// The site's first page says what the site is: the server's details and
// projects the program read, and the default interface.
TEST_F(InstallerWalk, TheSitesPageShowsItsDetailsProjectsAndDefaultInterface) {
  StartSim("127.0.3.3");
  const TSkerryPreferences& p = SkerryPreferences();
  const std::string savedType = p.DefaultInterfaceType->GetValue(), savedPort = p.DefaultCOMPort->GetValue();
  p.DefaultInterfaceType->SetValue("serial");
  p.DefaultCOMPort->SetValue("COM1");
  std::string page;
  RunWindow("127.0.3.3", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    ClickNode(Form->TreeView1, Site());
    WaitUntil([&] { return !Form->HTMLViewer1->toPlainText().isEmpty(); }, 2000ms);
    EXPECT_TRUE(Form->pnlHTML->isVisible());
    page = Form->HTMLViewer1->toPlainText().toStdString();
  });
  p.DefaultInterfaceType->SetValue(savedType);
  p.DefaultCOMPort->SetValue(savedPort);
  for (const char* expected : {"Plant room", "marlo-sim", "HOME", "OFFICE", "HIF/COM1", "Test Installer"})
    EXPECT_NE(page.find(expected), std::string::npos) << expected << " in\n" << page;
  EXPECT_EQ(page.find("!"), std::string::npos) << page;
}

// A project backup that finds no file of the project writes nothing and
// says so; it never reports a backup that does not exist.
TEST_F(InstallerWalk, ABackupWithNoProjectFilesIsAFailureNeverASuccess) {
  StartSim("127.0.3.4", "catalogue PSU2 spec=psu2.spec groups=0 family=Power category=\"System Units\" "
                        "catalog=5500PS description=\"Network power supply\"\n"
                        "project OFFICE status=loaded\nnetwork 254 tag=\"Office Lan\" state=ok interface=running "
                        "itype=Serial iaddr=COM3\n");
  const std::filesystem::path target = FRoot / "OFFICE.kv3";
  auto previous = TBackupFileChooser::SaveAs();
  TBackupFileChooser::SaveAs() = [&](const std::string&, const std::string&) { return target.string(); };
  RunWindow("127.0.3.4", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    ClickNode(Form->TreeView1, Site());
    Form->TreeView1->expandItem(Site());
    QTreeWidgetItem* office = nullptr;
    for (int i = 0; i < Site()->childCount(); ++i)
      if (Site()->child(i)->text(0) == "Project - OFFICE") office = Site()->child(i);
    ASSERT_NE(office, nullptr);
    PopupCommand(Form->TreeView1, office, "Backup Project");
  });
  TBackupFileChooser::SaveAs() = previous;
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(Shown(2161), 0);
  const auto boxes = dialogs.MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().Text.find("OFFICE"), std::string::npos) << boxes.back().Text;
  EXPECT_NE(boxes.back().Text.find("has not been created"), std::string::npos) << boxes.back().Text;
}

// A restore over a project the server has loaded closes it there first.
TEST_F(InstallerWalk, ARestoreOverALoadedProjectClosesItOnTheServerFirst) {
  StartSim("127.0.3.5");
  const std::filesystem::path archive = FRoot / "HOME.kv3";
  ZipWriteArchive(archive.string(), {{"HOME.XML", "<Project/>"}}, 9);
  auto previous = TBackupFileChooser::OpenMany();
  TBackupFileChooser::OpenMany() = [&](const std::string&, const std::string&, std::vector<std::string>& Files) {
    Files = {archive.string()};
    return true;
  };
  RunWindow("127.0.3.5", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    // The user opens HOME: the program loads it.
    QTreeWidgetItem* home = ChildNode(Site(), "Project - HOME");
    ASSERT_NE(home, nullptr);
    ClickNode(Form->TreeView1, home);
    sim->ClearReceivedLines();
    dialogs.AnswerNextErrorDialog(1);  // 10349: overwrite
    PopupCommand(Form->TreeView1, Site(), "&Restore Project");
  });
  TBackupFileChooser::OpenMany() = previous;
  const auto commands = sim->ReceivedCommands();
  const int close = IndexOf(commands, "^project close HOME");
  const int upload = IndexOf(commands, "^file upload");
  ASSERT_GE(close, 0) << Joined(commands);
  ASSERT_GE(upload, 0) << Joined(commands);
  EXPECT_LT(close, upload) << Joined(commands);
  EXPECT_EQ(Shown(10346), 1);
}

// The README's server runs on this machine and no administrator set its
// tag folder: a project backup just made is restored through the server's
// file commands, as the backup was made, nothing is written at the root of
// the disk, and the project read back from the server is the one backed up.
TEST_F(InstallerWalk, ARestoreOnThisMachineWithoutATagFolderPutsTheBackupBackOnTheServer) {
  StartSim("127.0.46.1");
  sim->PutFile("tag\\HOME.XML", "<Project><TagName>HOME</TagName><Address>HOME</Address></Project>\r\n");
  const fs::path backup = FRoot / "HOME-backup.kv3", readBack = FRoot / "HOME-read-back.kv3";
  std::vector<fs::path> saveAs = {backup, readBack};
  auto previousSave = TBackupFileChooser::SaveAs();
  auto previousOpen = TBackupFileChooser::OpenMany();
  auto previousRepository = TRepositoryArchiveChooser::Open();
  TRepositoryArchiveChooser::Open() = [&](const std::string&, const std::string&) { return backup.string(); };
  TBackupFileChooser::SaveAs() = [&](const std::string&, const std::string&) {
    if (saveAs.empty()) return std::string();
    const fs::path next = saveAs.front();
    saveAs.erase(saveAs.begin());
    return next.string();
  };
  TBackupFileChooser::OpenMany() = [&](const std::string&, const std::string&, std::vector<std::string>& Files) {
    Files = {backup.string()};
    return true;
  };
  std::vector<std::string> restoreCommands;
  RunWindow("127.0.46.1", [&](TfrmSkerryMain*) {
    ASSERT_NE(Site(), nullptr);
    ASSERT_NE(SiteCommunicator(), nullptr);
    // As scripts/run.sh starts it: the server is this machine's.
    SiteCommunicator()->SetHost("localhost");
    QTreeWidgetItem* home = ChildNode(Site(), "Project - HOME");
    ASSERT_NE(home, nullptr);
    ClickNode(director->MainForm()->TreeView1, home);
    PopupCommand(director->MainForm()->TreeView1, home, "Backup Project");
    ASSERT_TRUE(fs::exists(backup));

    // The server's copy changes after the backup.
    sim->PutFile("tag\\HOME-QMXD-index.txt", "1,Changed,changed.bmp\r\n");
    sim->ClearReceivedLines();
    dialogs.AnswerNextErrorDialog(1);  // Overwrite: Yes
    PopupCommand(director->MainForm()->TreeView1, Site(), "&Restore Project");
    restoreCommands = sim->ReceivedCommands();

    home = ChildNode(Site(), "Project - HOME");
    ASSERT_NE(home, nullptr);
    PopupCommand(director->MainForm()->TreeView1, home, "Backup Project");

    // The whole repository has no file commands to go through: without
    // the folder it is not restored, and the user is told why.
    const size_t before = dialogs.ErrorDialogs().size();
    director->MainForm()->tblRestoreProjects->trigger();
    ASSERT_EQ(dialogs.ErrorDialogs().size(), before + 1);
    EXPECT_NE(dialogs.ErrorDialogs().back().Text.find("PathToMarlo"), std::string::npos)
        << dialogs.ErrorDialogs().back().Text;
  });
  TBackupFileChooser::SaveAs() = previousSave;
  TBackupFileChooser::OpenMany() = previousOpen;
  TRepositoryArchiveChooser::Open() = previousRepository;

  EXPECT_FALSE(fs::exists("/tag")) << "the restore wrote at the root of the disk";
  for (const char* file : {"HOME.XML", "HOME-QMXD-index.txt", "HOME-QMXD-logo.bmp"})
    EXPECT_GE(IndexOf(restoreCommands, std::string("^file upload tag\\\\") + file), 0) << file << "\n"
                                                                                       << Joined(restoreCommands);
  EXPECT_LT(IndexOf(restoreCommands, "^project close HOME"), IndexOf(restoreCommands, "^file upload"));
  EXPECT_EQ(Shown(ProjectRestoredMessage), 1);
  ASSERT_TRUE(fs::exists(readBack));
  const auto backedUp = Entries(backup);
  EXPECT_EQ(backedUp.size(), 3u);
  EXPECT_EQ(Entries(readBack), backedUp);
}

// What the README tells a new user holds in the program: the tree as the
// first start shows it, the folder of the feedback log, and the words
// shown for a unit of a type with no dialog.
TEST_F(InstallerWalk, TheReadmeSaysWhatTheProgramDoes) {
  std::string readme = ReadFile(std::string(MARLOSIM_FIXTURE_DIR) + "/../../../README.md");
  ASSERT_FALSE(readme.empty());
  // Lines are wrapped and indented as prose is: one blank between words.
  readme = std::regex_replace(readme, std::regex("\\s+"), " ");
  StartSim("127.0.46.5");
  bool treeShown = false;
  RunWindow("127.0.46.5", [&](TfrmSkerryMain* Form) { treeShown = Form->TreeView1->isVisible(); });
  EXPECT_TRUE(treeShown);
  EXPECT_NE(readme.find("The project tree is shown at first"), std::string::npos);
  EXPECT_EQ(readme.find("hidden at first"), std::string::npos);

  const std::filesystem::path log = LogManager().GetLog().GetFileName();
  const char* userDir = std::getenv("KELVO_REGISTRY_USER_DIR");
  ASSERT_NE(userDir, nullptr);
  EXPECT_EQ(log.parent_path(), std::filesystem::path(userDir));
  const size_t logSentence = readme.find("The feedback log");
  ASSERT_NE(logSentence, std::string::npos);
  EXPECT_NE(readme.substr(logSentence, 400).find("`KELVO_REGISTRY_USER_DIR` set, into that folder"), std::string::npos)
      << readme.substr(logSentence, 400);

  std::string noDialog;
  ErrorManager().GetErrorByNumber(20036, true)->ErrorMessage({}, noDialog);
  EXPECT_NE(readme.find("the program shows \"" + noDialog + "\""), std::string::npos) << noDialog;
  EXPECT_EQ(readme.find("not supported by this version"), std::string::npos);
}

// A project the server never makes active is the server not answering,
// said in words once: not a corrupt project (13046), not a class name.
TEST_F(InstallerWalk, AProjectTheServerDoesNotAnswerForIsReportedAsTheServerNotAnswering) {
  StartSim("127.0.4.150");
  RunWindow("127.0.4.150", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    QTreeWidgetItem* home = ChildNode(Site(), "Project - HOME");
    ASSERT_NE(home, nullptr);
    sim->DropReply("^project use HOME");
    ClickNode(Form->TreeView1, home);
    ASSERT_TRUE(WaitUntil([&] { return Shown(2081) > 0; }, 15000ms));
  });
  EXPECT_EQ(Shown(2081), 1);
  EXPECT_EQ(Shown(13046), 0);
  const auto shown = dialogs.ErrorDialogs();
  const auto it = std::find_if(shown.begin(), shown.end(), [](const auto& d) { return d.Number == 2081; });
  ASSERT_NE(it, shown.end());
  EXPECT_NE(it->MessageText.find("making the project the active one"), std::string::npos) << it->MessageText;
  for (const auto& box : dialogs.MessageBoxes()) EXPECT_EQ(box.Text.find("Tmrc"), std::string::npos) << box.Text;
}

// A server that takes the connection and then says nothing is told once,
// after one bounded wait for its version, as the server not answering; once
// it answers, Ctrl+L connects the site.
TEST_F(InstallerWalk, AServerSilentAtConnectIsToldOnceAndCtrlLConnectsOnceItAnswers) {
  StartSim("127.0.31.140");
  sim->DropReply("^get marlo version$");
  RunWindow("127.0.31.140", [&](TfrmSkerryMain* Form) {
    EXPECT_EQ(Shown(2081), 1);
    const auto shown = dialogs.ErrorDialogs();
    const auto it = std::find_if(shown.begin(), shown.end(), [](const auto& d) { return d.Number == 2081; });
    ASSERT_NE(it, shown.end());
    EXPECT_NE(it->MessageText.find("reading the server's version"), std::string::npos) << it->MessageText;
    EXPECT_TRUE(dialogs.ReportDialogs().empty());
    const auto commands = sim->ReceivedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "get marlo version"), 1) << Joined(commands);

    sim->ClearHooks();
    QTest::keyClick(Form->TreeView1, Qt::Key_L, Qt::ControlModifier);
    ASSERT_NE(Site(), nullptr);
    ASSERT_NE(SiteCommunicator(), nullptr);
    EXPECT_TRUE(SiteCommunicator()->GetConnected());
    EXPECT_EQ(Shown(2116), 0);
    EXPECT_EQ(Shown(2081), 1);
  });
}

// A push connection the server drops and will not take again takes the
// site down after the bounded tries: the user is told once, and Ctrl+L
// brings the site back once the server listens again.
TEST_F(InstallerWalk, APushConnectionThatCannotBeMadeAgainIsToldOnceAndCtrlLBringsTheSiteBack) {
  StartSim("127.0.31.141");
  RunWindow("127.0.31.141", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    TMarloCommunicator* communicator = SiteCommunicator();
    ASSERT_TRUE(communicator && communicator->GetConnected());
    ClickNode(Form->TreeView1, Site());

    sim->RefuseConnections(marlosim::PortKind::Events, true);
    sim->ResetConnections(marlosim::PortKind::Events);
    ASSERT_TRUE(WaitUntil([&] { return !communicator->GetConnected(); }));
    WaitUntil([] { return false; }, 300ms);
    EXPECT_EQ(Shown(3029), 1);
    EXPECT_FALSE(Form->pnlDetail->isEnabled());
    EXPECT_TRUE(dialogs.ReportDialogs().empty());

    sim->RefuseConnections(marlosim::PortKind::Events, false);
    QTest::keyClick(Form->TreeView1, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(communicator->GetConnected());
    EXPECT_TRUE(Form->pnlDetail->isEnabled());
    EXPECT_EQ(Shown(3029), 1);
  });
}

// A reply line the program refuses while the user opens a project is said
// in words, never as an exception report nor as a corrupt project; the
// connection is made again by itself, so the site stays connected and the
// project opens at the next click.
TEST_F(InstallerWalk, ARefusedReplyLineIsSaidInWordsAndTheSiteStaysConnected) {
  StartSim("127.0.31.142");
  RunWindow("127.0.31.142", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    TMarloCommunicator* communicator = SiteCommunicator();
    ASSERT_NE(communicator, nullptr);
    QTreeWidgetItem* home = ChildNode(Site(), "Project - HOME");
    ASSERT_NE(home, nullptr);
    sim->OverrideReply("^project use HOME", {"[x] 200 OK"}, 1);
    ClickNode(Form->TreeView1, home);
    ASSERT_TRUE(WaitUntil([&] { return !dialogs.MessageBoxes().empty(); }, 5000ms));
    const auto boxes = dialogs.MessageBoxes();
    EXPECT_NE(boxes.back().Text.find("cannot read"), std::string::npos) << boxes.back().Text;
    EXPECT_NE(boxes.back().Text.find("Bad Command ID"), std::string::npos) << boxes.back().Text;
    EXPECT_TRUE(dialogs.ReportDialogs().empty());
    EXPECT_EQ(Shown(13046), 0);
    EXPECT_EQ(Shown(3029), 0);
    EXPECT_TRUE(communicator->GetConnected());

    ClickNode(Form->TreeView1, Site());
    sim->ClearReceivedLines();
    ClickNode(Form->TreeView1, home);
    const auto commands = sim->ReceivedCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "project use HOME"), commands.end()) << Joined(commands);
    EXPECT_TRUE(dialogs.ReportDialogs().empty());
  });
}

}  // namespace

namespace {

// The texts of a form that do not fit where they stand at the default
// font, as "<object name>: <text>".
std::vector<std::string> CutTexts(QWidget* Form) {
  std::vector<std::string> cut;
  auto report = [&](QWidget* W, const QString& Text) {
    cut.push_back((W->objectName().isEmpty() ? QString(W->metaObject()->className()) : W->objectName()).toStdString() +
                  ": " + Text.toStdString());
  };
  for (QWidget* w : Form->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(Form) || w->window() != Form) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
      const bool fits = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                          : label->width() >= label->sizeHint().width();
      if (!fits) report(label, label->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (!button->text().isEmpty() && button->width() < button->sizeHint().width()) report(button, button->text());
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      if (!box->title().isEmpty() && box->width() < box->fontMetrics().horizontalAdvance(box->title()) + 16)
        report(box, box->title());
    }
  }
  return cut;
}

// Every page of every tab of the form, checked in turn.
std::vector<std::string> CutTextsOnEveryPage(QDialog* Form) {
  std::vector<std::string> cut = CutTexts(Form);
  for (QTabWidget* tabs : Form->findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      for (const std::string& c : CutTexts(Form))
        if (std::find(cut.begin(), cut.end(), c) == cut.end()) cut.push_back(c);
    }
  return cut;
}

QImage PictureOf(QToolBar* Bar, QAction* Action) {
  QIcon icon = Action->icon();
  if (auto* button = qobject_cast<QToolButton*>(Bar->widgetForAction(Action)); button && icon.isNull())
    icon = button->icon();
  return icon.isNull() ? QImage() : icon.pixmap(24, 24).toImage();
}

QString CaptionOf(QToolBar* Bar, QAction* Action) {
  if (auto* button = qobject_cast<QToolButton*>(Bar->widgetForAction(Action)); button && Action->text().isEmpty())
    return button->text();
  return Action->text().isEmpty() ? Action->toolTip() : Action->text();
}

// Each command on the context toolbar, for the node selected, has a
// picture, and no two of them share one.
std::vector<std::string> SharedOrMissingPictures(QToolBar* Bar) {
  std::vector<std::pair<QString, QImage>> seen;
  std::vector<std::string> faults;
  for (QAction* a : Bar->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QString caption = CaptionOf(Bar, a);
    const QImage picture = PictureOf(Bar, a);
    if (picture.isNull()) {
      faults.push_back("no picture: " + caption.toStdString());
      continue;
    }
    for (const auto& [other, otherPicture] : seen)
      if (otherPicture == picture) faults.push_back("same picture: " + caption.toStdString() + " / " + other.toStdString());
    seen.emplace_back(caption, picture);
  }
  return faults;
}

class TRecordingMail : public TMailLayer {
public:
  TRecordingMail() { SetMailLayer(this); }
  ~TRecordingMail() override { SetMailLayer(nullptr); }
  int SendMail(const TMapiMessage& Message, uint32_t) override {
    Messages.push_back(Message);
    return SUCCESS_SUCCESS;
  }
  std::vector<TMapiMessage> Messages;
};

// The site's, a project's and a network's toolbar: every command has a
// picture of its own; and the forms those commands and the File menu open
// show every text whole at the default font.
TEST_F(InstallerWalk, EveryToolbarCommandHasItsOwnPictureAndItsFormsCutNoText) {
  StartSim("127.0.3.6");
  std::vector<std::string> faults, cut, opened;
  auto check = [&](QDialog* D) {
    opened.push_back(D->objectName().toStdString());
    for (const std::string& c : CutTextsOnEveryPage(D)) cut.push_back(D->objectName().toStdString() + " " + c);
  };
  RunWindow("127.0.3.6", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    QTreeWidgetItem* home = ChildNode(Site(), "Project - HOME");
    ASSERT_NE(home, nullptr);
    QTreeWidgetItem* network = ChildNode(home, "Network (254)");
    ASSERT_NE(network, nullptr);
    struct TStop {
      QTreeWidgetItem* Node;
      std::vector<QString> Commands;  // toolbar commands whose forms are checked
    } stops[] = {
        {Site(), {"&Scan Network...", "Searc&h for Networks..."}},
        {home, {"Rename Project", "Copy Project"}},
        {network, {"Edit Network", "Readdress"}},
    };
    for (const TStop& stop : stops) {
      ClickNode(Form->TreeView1, stop.Node);
      for (const std::string& f : SharedOrMissingPictures(Form->tbContext))
        faults.push_back(stop.Node->text(0).toStdString() + ": " + f);
      for (const QString& command : stop.Commands)
        WithEachDialog([&] { RunCommand(stop.Node, command); }, check);
    }
    for (QAction* item : {Form->itmOptions, Form->btnSetDefaultInterface, Form->mnuOpenSite})
      WithEachDialog([&] { item->trigger(); }, check);
  });
  EXPECT_TRUE(faults.empty()) << Joined(faults);
  EXPECT_TRUE(cut.empty()) << Joined(cut);
  for (const char* form : {"frmScanDefaultInterface", "frmDiscoverProject", "frmProject", "frmAddNetwork",
                           "frmReaddressNetwork", "frmSkerryPreferences", "frmSetupDefaultInterface"})
    EXPECT_NE(std::find(opened.begin(), opened.end(), form), opened.end()) << form << " in\n" << Joined(opened);
}

// "Report a problem" is the report the user starts: their comment, the
// files that go with it, and Send through the mail layer, also when no
// address was configured.
TEST_F(InstallerWalk, ReportAProblemTakesTheUsersCommentAndSendsIt) {
  TRecordingMail mail;
  dialogs.AnswerNextReportDialog(true, "The tree stopped answering after a scan");
  RunWindow("127.0.3.63", [&](TfrmSkerryMain* Form) { Form->mnuReportProblem->trigger(); });
  const auto forms = dialogs.ReportDialogs();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].Caption, "Report a problem");
  EXPECT_TRUE(forms[0].ShowComment);
  EXPECT_FALSE(forms[0].ShowMessage);
  EXPECT_EQ(forms[0].CancelCaption, "Cancel");
  ASSERT_EQ(mail.Messages.size(), 1u);
  EXPECT_NE(mail.Messages[0].NoteText.find("The tree stopped answering after a scan"), std::string::npos);
  EXPECT_EQ(mail.Messages[0].Subject.rfind("[USER] ", 0), 0u) << mail.Messages[0].Subject;
}

// After a cancelled search for networks, which stops every project on the
// way in, the projects no longer read "(Open Networks)".
TEST_F(InstallerWalk, AProjectsStateTextFollowsTheServerAfterACancelledSearch) {
  StartSim("127.0.3.7");
  QString before, after;
  RunWindow("127.0.3.7", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    ClickNode(Form->TreeView1, Site());
    QTreeWidgetItem* home = ChildNode(Site(), "Project - HOME");
    ASSERT_NE(home, nullptr);
    // Opened, HOME shows its running network.
    director->Explorer->ExpandNode(home);
    before = home->text(0);
    // A server closes the networks of a project it stops; the simulator
    // leaves them running, so its answer is given here.
    sim->OverrideReply("^get //HOME/!\\S+ InterfaceState", {"[{id}] 300 //HOME/!net: InterfaceState=closed"});
    bool searched = false;
    WithEachDialog([&] { PopupCommand(Form->TreeView1, Site(), "Searc&h for Networks..."); },
                   [&](QDialog*) { searched = true; });
    EXPECT_TRUE(searched);
    home = ChildNode(Site(), "Project - HOME");
    ASSERT_NE(home, nullptr);
    after = home->text(0);
  });
  EXPECT_EQ(before, "Project - HOME (Open Networks)");
  EXPECT_EQ(after, "Project - HOME");
}

// A server whose certificate is not trusted is refused in those words, with
// none of its connections left open.
TEST_F(InstallerWalk, AServerWithAnUntrustedCertificateIsRefusedAndLeftWithNoConnection) {
  marlosim::Options o;
  o.Address = "127.0.3.8";
  o.CertFile = marlosim::CertDir() + "/otherserver.pem";
  o.KeyFile = marlosim::CertDir() + "/otherserver.key";
  sim = std::make_unique<marlosim::Server>(o);
  sim->SetVersion("2.5.3", "100");
  sim->Start();
  RunWindow("127.0.3.8", [&](TfrmSkerryMain*) {
    EXPECT_TRUE(WaitUntil([&] {
      return sim->ConnectionCount(marlosim::PortKind::Events) + sim->ConnectionCount(marlosim::PortKind::Levels) +
                 sim->ConnectionCount(marlosim::PortKind::Config) == 0;
    }));
  });
  EXPECT_EQ(Shown(2080), 0);
  EXPECT_TRUE(dialogs.ReportDialogs().empty());
  const auto boxes = dialogs.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find("certificate is not trusted"), std::string::npos) << boxes[0].Text;
  EXPECT_NE(boxes[0].Text.find("cacert.pem"), std::string::npos) << boxes[0].Text;
}

// A network identifier from the server that cannot stand as one argument
// is refused before sending, said once in a plain message that names it,
// and the project's other network is still listed.
TEST_F(InstallerWalk, ANetworkIdentifierThatCannotBeSentIsSaidOnceAndTheOthersAreListed) {
  StartSim("127.0.3.160", "catalogue PSU2 spec=psu2.spec groups=0 family=Power category=\"System Units\" "
                          "catalog=5500PS description=\"Network power supply\"\n"
                          "project HOME status=loaded\n"
                          "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1 oid=N;1\n"
                          "network 253 tag=\"Garden Network\" state=ok interface=closed itype=Serial iaddr=COM3\n");
  std::vector<std::string> listed;
  RunWindow("127.0.3.160", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    ClickNode(Form->TreeView1, Site());
    QTreeWidgetItem* home = ChildNode(Site(), "Project - HOME");
    ASSERT_NE(home, nullptr);
    ClickNode(Form->TreeView1, home);
    QTest::keyClick(Form->TreeView1, Qt::Key_Right);
    WaitUntil([&] { return home->childCount() == 3; });
    for (int i = 0; i < home->childCount(); ++i) listed.push_back(home->child(i)->text(0).toStdString());
  });
  // Both networks, and the project's topology.
  EXPECT_EQ(listed.size(), 3u) << Joined(listed);
  EXPECT_TRUE(dialogs.ReportDialogs().empty());
  EXPECT_TRUE(dialogs.ErrorDialogs().empty());
  const auto boxes = dialogs.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find("N;1"), std::string::npos) << boxes[0].Text;
  for (const std::string& c : sim->ReceivedCommands()) EXPECT_EQ(c.find("N;1"), std::string::npos) << c;
}

// A project name in the older platform's code page is shown as it was
// written, and a network of a project's document that carries no
// identifier is left out with one message naming it; the project's other
// network is listed.
TEST_F(InstallerWalk, AWindows1252ProjectNameIsShownAndANetworkWithoutAnIdentifierIsSaid) {
  StartSim("127.0.123.20");
  sim->OverrideReply("^project dir", {"[{id}] 123-project=HOME", "[{id}] 123 project=Caf\xE9"});
  const std::string oid = sim->Oid("//HOME/254");
  sim->OverrideReply("^dbgetxml //HOME/Installation/Project",
                     {"[{id}] 347 <Project><TagName>HOME</TagName><Network><OID>" + oid +
                      "</OID><TagName>Local Network</TagName><Address>254</Address><NetworkNumber>254</NetworkNumber>"
                      "</Network><Network><TagName>Garden</TagName><NetworkNumber>253</NetworkNumber></Network>"
                      "</Project>"});
  bool cafeShown = false;
  std::vector<std::string> listed;
  RunWindow("127.0.123.20", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    ClickNode(Form->TreeView1, Site());
    cafeShown = ChildNode(Site(), QString::fromUtf8("Project - Caf\xC3\xA9")) != nullptr;
    QTreeWidgetItem* home = ChildNode(Site(), "Project - HOME");
    ASSERT_NE(home, nullptr);
    ClickNode(Form->TreeView1, home);
    QTest::keyClick(Form->TreeView1, Qt::Key_Right);
    WaitUntil([&] { return home->childCount() == 2; });
    for (int i = 0; i < home->childCount(); ++i) listed.push_back(home->child(i)->text(0).toStdString());
  });
  EXPECT_TRUE(cafeShown);
  // The one network with an identifier, and the project's topology.
  EXPECT_EQ(listed.size(), 2u) << Joined(listed);
  EXPECT_TRUE(dialogs.ReportDialogs().empty());
  const auto boxes = dialogs.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find("\"Garden\" (number 253) of the project \"HOME\" is not shown"), std::string::npos)
      << boxes[0].Text;
}

// A client key that others can read is refused once, in a plain message
// that says how to mend it, and no connection is left open. The key is the
// user's own, so the one beside the program that other tests use stays
// as it is.
TEST_F(InstallerWalk, AClientKeyOthersCanReadIsRefusedOnceWithHowToMendIt) {
  const std::filesystem::path key = std::filesystem::path(RegistryHiveFolder(HKEY_CURRENT_USER)) / "publicclient.key";
  std::filesystem::create_directories(key.parent_path());
  std::filesystem::copy_file(GetAppPath() + "publicclient.key", key, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(key, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                        std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  StartSim("127.0.3.40");
  RunWindow("127.0.3.40", [&](TfrmSkerryMain*) {
    EXPECT_TRUE(WaitUntil([&] {
      return sim->ConnectionCount(marlosim::PortKind::Events) + sim->ConnectionCount(marlosim::PortKind::Levels) +
                 sim->ConnectionCount(marlosim::PortKind::Config) == 0;
    }));
  });
  EXPECT_EQ(Shown(2080), 0);
  EXPECT_TRUE(dialogs.ReportDialogs().empty());
  const auto boxes = dialogs.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find("chmod 600 \"" + key.string() + "\""), std::string::npos) << boxes[0].Text;
  const auto shared = std::filesystem::status(GetAppPath() + "publicclient.key").permissions();
  EXPECT_EQ(shared & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

// Edit Network whose OK meets a server that went away: the program says so
// in its own words, the network keeps its old name, and the dialog comes
// back with the user's entry for another try.
TEST_F(InstallerWalk, AnEditNetworkSaveThatCannotReachTheServerKeepsTheDialogAndItsEntries) {
  StartSim("127.0.3.9");
  QString secondTry;
  std::string oldName;
  RunWindow("127.0.3.9", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    QTreeWidgetItem* home = ChildNode(Site(), "Project - HOME");
    ASSERT_NE(home, nullptr);
    QTreeWidgetItem* network = ChildNode(home, "Network (254)");
    ASSERT_NE(network, nullptr);
    ClickNode(Form->TreeView1, network);
    auto* manager = director->Explorer->NodeManagerOf(network);
    auto* model = dynamic_cast<TKelvoNetwork*>(manager->GetExplorerObject());
    ASSERT_NE(model, nullptr);
    oldName = model->TagName->GetAsString();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* form = qobject_cast<TfrmAddNetwork*>(QApplication::activeModalWidget());
      if (!form || !form->isVisible() || form->property("busy").toBool()) return;
      form->setProperty("busy", true);
      if (!form->property("okPressed").toBool()) {
        form->edtNetworkName->selectAll();
        QTest::keyClicks(form->edtNetworkName, "Lounge");
        for (marlosim::PortKind k : AllPorts) sim->RefuseConnections(k, true);
        for (marlosim::PortKind k : AllPorts) sim->CloseConnections(k);
        WaitUntil([&] { return !SiteCommunicator()->GetConnected(); });
        form->setProperty("okPressed", true);
        form->setProperty("busy", false);
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
      } else if (form->result() == 0) {
        // Shown again after the failed save (a new showing clears the result).
        secondTry = form->edtNetworkName->text();
        form->reject();
      } else {
        form->setProperty("busy", false);
      }
    });
    poll.start();
    EXPECT_TRUE(ClickToolbar("Edit Network") || (PopupCommand(Form->TreeView1, network, "Edit Network"), true));
    poll.stop();
    EXPECT_EQ(model->TagName->GetAsString(), oldName);
  });
  EXPECT_EQ(secondTry, "Lounge");
  EXPECT_TRUE(dialogs.ReportDialogs().empty());
  const auto boxes = dialogs.MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().Text.find("could not be saved"), std::string::npos) << boxes.back().Text;
  EXPECT_EQ(boxes.back().Text.find("Exception"), std::string::npos) << boxes.back().Text;
}

// Edit Network whose save fails between the name and the connection: a
// server that refuses the connection gets its old name back, and one lost
// after it took the name leaves the network showing that name. Either way,
// after Cancel the network reads as the server holds it.
class NetworkEditBetweenWrites : public InstallerWalk {
protected:
  // Renames network 254 to "Lounge" through Edit Network, the server failing
  // the interface write (Lost: the connection closes there), then cancels
  // the dialog that comes back.
  void RenameFailingAtTheInterface(const std::string& Address, bool Lost) {
    StartSim(Address);
    const char* const interfaceWrite = R"(^dbset \S+/InterfaceType )";
    if (Lost)
      sim->DropReply(interfaceWrite, 1);
    else
      sim->OverrideReply(interfaceWrite, {"[{id}] 400 Syntax Error: dbset"}, 1);
    std::thread dropper;
    if (Lost)
      dropper = std::thread([this] {
        // Received lines start with the command's id.
        if (!sim->WaitForLine(R"(\]dbset \S+/InterfaceType )", 20s)) return;
        for (marlosim::PortKind k : AllPorts) sim->CloseConnections(k);
      });
    RunWindow(Address, [&](TfrmSkerryMain* Form) {
      ASSERT_NE(Site(), nullptr);
      QTreeWidgetItem* network = ChildNode(ChildNode(Site(), "Project - HOME"), "Network (254)");
      ASSERT_NE(network, nullptr);
      ClickNode(Form->TreeView1, network);
      auto* model = dynamic_cast<TKelvoNetwork*>(director->Explorer->NodeManagerOf(network)->GetExplorerObject());
      ASSERT_NE(model, nullptr);
      OldName = model->TagName->GetAsString();
      int showings = 0;
      QTimer poll;
      poll.setInterval(20);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TfrmAddNetwork*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible()) return;
        // A showing after the failed save starts with no result.
        if (showings > 1 || (showings == 1 && form->result() != 0)) return;
        if (++showings == 1) {
          form->edtNetworkName->selectAll();
          QTest::keyClicks(form->edtNetworkName, "Lounge");
          QTest::mouseClick(form->btnOK, Qt::LeftButton);
        } else {
          SecondTry = form->edtNetworkName->text().toStdString();
          QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        }
      });
      poll.start();
      PopupCommand(Form->TreeView1, network, "Edit Network");
      poll.stop();
      ShownName = model->TagName->GetAsString();
    });
    if (dropper.joinable()) dropper.join();
    ServerName = sim->DbValue("//HOME/254", "TagName").value_or("(none)");
    const auto boxes = dialogs.MessageBoxes();
    if (!boxes.empty()) Said = boxes.back().Text;
  }

  std::string OldName, ShownName, SecondTry, ServerName, Said;
};

TEST_F(NetworkEditBetweenWrites, ARefusedConnectionPutsTheOldNameBackOnTheServer) {
  RenameFailingAtTheInterface("127.0.29.40", false);
  EXPECT_EQ(SecondTry, "Lounge");
  ASSERT_NE(OldName, "Lounge");
  EXPECT_EQ(ShownName, OldName);
  EXPECT_EQ(ServerName, OldName);
  EXPECT_NE(Said.find("refused"), std::string::npos) << Said;
  EXPECT_TRUE(dialogs.ReportDialogs().empty());
}

TEST_F(NetworkEditBetweenWrites, AServerLostAfterTakingTheNameLeavesTheNetworkShowingIt) {
  RenameFailingAtTheInterface("127.0.29.41", true);
  EXPECT_EQ(SecondTry, "Lounge");
  EXPECT_EQ(ShownName, "Lounge");
  EXPECT_EQ(ServerName, "Lounge");
  EXPECT_NE(Said.find("already taken the new name"), std::string::npos) << Said;
  EXPECT_TRUE(dialogs.ReportDialogs().empty());
}

}  // namespace

namespace {

// What the program changes as it runs goes to the user's folders: the
// program's own folder and the machine's settings are only read, and the
// feedback log without a name of its own still has a file there.
TEST_F(InstallerWalk, ARunWritesOnlyIntoTheUsersFolders) {
  const std::string installedColumns = ReadFile(GetAppPath() + "Columns.ini");
  const std::filesystem::path machineHive = std::filesystem::path(RegistryHiveFolder(HKEY_LOCAL_MACHINE)) / "registry.txt";
  ASSERT_FALSE(std::filesystem::exists(machineHive));
  RunWindow("127.0.3.63", [&](TfrmSkerryMain* Form) {
    // Preferences saved as the user saves them.
    WithEachDialog([&] { Form->itmOptions->trigger(); },
                   [](QDialog* D) {
                     if (auto* ok = D->findChild<QPushButton*>("btnOK")) ok->click();
                   });
  });
  director.reset();
  EXPECT_EQ(ReadFile(GetAppPath() + "Columns.ini"), installedColumns);
  EXPECT_FALSE(std::filesystem::exists(machineHive));
  EXPECT_EQ(LogManager().GetLog().GetFileName(), GetUserDataFolder() + "feedback.log");
  EXPECT_EQ(GetUserConfigFolder().rfind(FRoot.string(), 0), 0u) << GetUserConfigFolder();
}

}  // namespace

namespace {

// A small message box is wide enough for its title bar to show the title
// whole beside the window's own buttons.
TEST_F(InstallerWalk, ASmallMessageBoxShowsItsTitleWhole) {
  StartSim("127.0.3.10");
  TQtDialogService real;
  TDialogServiceScope realScope{real};
  QString title;
  int width = 0, needed = 0;
  RunWindow("127.0.3.10", [&](TfrmSkerryMain* Form) {
    ASSERT_NE(Site(), nullptr);
    // Connecting once more to this machine's server: a one-line message.
    WithEachDialog([&] { QTest::keyClick(Form->TreeView1, Qt::Key_L, Qt::ControlModifier); },
                   [&](QDialog* D) {
                     title = D->windowTitle();
                     width = D->width();
                     QFont bold = D->font();
                     bold.setBold(true);
                     const QFontMetrics metrics(bold);
                     needed = metrics.horizontalAdvance(title) + 3 * metrics.height();
                   });
  });
  ASSERT_FALSE(title.isEmpty());
  EXPECT_GE(width, needed) << title.toStdString();
}

}  // namespace
