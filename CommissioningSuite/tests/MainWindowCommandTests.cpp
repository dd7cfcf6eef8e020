// The main window as a user works it: the context toolbar, the "&Projects"
// menu and F2 still do their work after the tree was clicked, focused and
// refilled, against the simulator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "MainProgramTestSupport.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TnmNetwork.h"
#include "QVA_TfrmDiscoverProject.h"
#include "QVA_TfrmScanDefaultInterface.h"

namespace {

QTreeWidgetItem* ChildStartingWith(QTreeWidgetItem* Node, const std::string& Text) {
  for (int i = 0; i < Node->childCount(); ++i)
    if (Node->child(i)->text(0).toStdString().rfind(Text, 0) == 0) return Node->child(i);
  return nullptr;
}

class MainWindowCommands : public TMainWindowSiteTest {
protected:
  // The program's main window shown on a server at Address: its first
  // activation opens the local site, as at start-up.
  void OpenMainWindow(const std::string& Address) {
    StartSampleServer(Address);
    director = std::make_unique<TddSkerry>();
    director->CommandLine = {"prjSkerry"};
    director->LocalSite->HostName->SetAsString("");
    director->LocalSite->IPAddress->SetAsString(Address);
    director->Mode = TDialogDirector::dmModeless;
    director->Direct();
    form = director->MainForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, 5000));
    tree = form->TreeView1;
    ASSERT_EQ(tree->topLevelItemCount(), 1) << "the site did not open";
    if (!form->pnltreeside->isVisible()) QTest::mouseClick(form->btnShowHideTree, Qt::LeftButton);
    ASSERT_TRUE(tree->isVisible());
  }
  void TearDown() override {
    if (form) form->hide();
    TMainWindowSiteTest::TearDown();
  }
  // A click on a node, once it selected the node, then a turn of the event
  // loop and the deletions it runs (where entries of a refilled popup are
  // freed).
  void Click(QTreeWidgetItem* Node) {
    tree->scrollToItem(Node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(Node).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->currentItem() == Node; }, 5000)) << Node->text(0).toStdString();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void ClickToolbar(const std::string& Caption) {
    QAction* action = director->Explorer->ToolbarButtonByCaption(Caption);
    ASSERT_NE(action, nullptr) << Caption;
    QWidget* button = form->tbContext->widgetForAction(action);
    ASSERT_NE(button, nullptr) << Caption;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void ClickProjectsMenu(const QString& Caption) {
    QMenu* projects = form->mnuBrowserActions;
    QTest::mouseClick(form->MenuToolbar, Qt::LeftButton, {},
                      form->MenuToolbar->actionGeometry(projects->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(projects, 2000));
    QAction* entry = nullptr;
    for (QAction* a : projects->actions())
      if (a->text() == Caption) entry = a;
    ASSERT_NE(entry, nullptr) << Caption.toStdString();
    QTest::mouseClick(projects, Qt::LeftButton, {}, projects->actionGeometry(entry).center());
  }
  int Count(const std::string& Command) {
    int n = 0;
    for (const std::string& c : sim->ReceivedCommands()) n += c.rfind(Command, 0) == 0;
    return n;
  }

  TfrmSkerryMain* form = nullptr;
  QTreeWidget* tree = nullptr;
};

TEST_F(MainWindowCommands, ToolbarMenuAndF2WorkAfterTheTreeWasUsed) {
  OpenMainWindow("127.0.3.64");
  // The network node without a label explorer plugged in.
  struct TKeepExplorer {
    std::function<void(TKelvoNetwork*)> Saved = TnmNetwork::LabelExplorer();
    TKeepExplorer() { TnmNetwork::LabelExplorer() = nullptr; }
    ~TKeepExplorer() { TnmNetwork::LabelExplorer() = Saved; }
  } keepExplorer;
  QTreeWidgetItem* site = tree->topLevelItem(0);
  director->Explorer->ExpandNode(site);
  QTreeWidgetItem* home = ChildStartingWith(site, "Project - HOME");
  ASSERT_NE(home, nullptr);
  Click(home);
  director->Explorer->ExpandNode(home);
  QTreeWidgetItem* local = ChildStartingWith(home, "Network (254)");
  ASSERT_NE(local, nullptr);
  // Clicked twice, with the focus going away and back in between: every
  // click and every focus refills the tree's popup.
  Click(local);
  form->lsvMain->setFocus();
  Click(local);

  // No label explorer is plugged in: the node offers no entry that does nothing.
  EXPECT_EQ(director->Explorer->ToolbarButtonByCaption("QMX Labels"), nullptr);
  for (QAction* entry : form->PopupMenu2->actions()) EXPECT_NE(entry->text(), "QMX Labels");

  ClickToolbar("Close Network");
  EXPECT_EQ(Count("net close"), 1) << Joined(sim->ReceivedCommands());

  // The menu copies the site's popup once, when the site opens; the tree
  // has been used a lot since.
  Click(site);
  Click(home);
  int discover = 0;
  WhenModal<TfrmDiscoverProject>([&](TfrmDiscoverProject* Wizard) {
    ++discover;
    Wizard->reject();
  });
  ClickProjectsMenu("Searc&h for Networks...");
  EXPECT_EQ(discover, 1);

  Click(local);
  int scans = 0;
  WhenModal<TfrmScanDefaultInterface>([&](TfrmScanDefaultInterface* Scan) {
    ++scans;
    Scan->reject();
  });
  QTest::keyClick(tree, Qt::Key_F2);
  EXPECT_EQ(scans, 1);
  EXPECT_GE(Count("net project_identify serial@COM1"), 1) << Joined(sim->ReceivedCommands());
}

}  // namespace
