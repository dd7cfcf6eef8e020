// What the program's modules register at start-up before its main window
// is made, with preferences and remembered answers kept under the
// program's registry key (the test's own registry folders).
#pragma once

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QMenu>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "QVA_UnitFamilies.h"
#include "MarloSim.h"
#include "QVA_SkerryModules.h"
#include "ProjectWorkTestSupport.h"
#include "QVA_DialogService.h"
#include "QVA_Dialogs.h"
#include "QVA_MainThread.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TddSkerry.h"
#include "QVA_TnmInstallation.h"
#include "QVA_TnmKelvoUnit.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TnmUnits.h"
#include "SuiteTestSupport.h"
#include "QVA_Preferences.h"
#include "QVA_Registry.h"
#include "QVA_TKelvoInstallationMarloAgent.h"
#include "QVA_TMarloSites.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TProjectMarloAgent.h"
#include "QVA_TSkerryErrors.h"
#include "QVA_TSkerryRenderers.h"
#include "QVA_TfrmSkerryMain.h"

// The index of the first command at or after From that matches Pattern
// (letter case ignored), or -1.
inline int IndexOf(const std::vector<std::string>& Commands, const std::string& Pattern, int From = 0) {
  const std::regex re(Pattern, std::regex::icase);
  for (int i = From; i < static_cast<int>(Commands.size()); ++i)
    if (std::regex_search(Commands[i], re)) return i;
  return -1;
}

// The commands one to a line, for failure messages.
inline std::string Joined(const std::vector<std::string>& Lines) {
  std::string out;
  for (const std::string& l : Lines) out += l + "\n";
  return out;
}

// The simulator's sample installation in the source tree. The compiler may
// write this file's name relative to where it ran, so the folders above the
// test's working folder are searched for it.
inline std::string SampleFixturePath() { return std::string(MARLOSIM_FIXTURE_DIR) + "/sample.fixture"; }

// The row of the unit at Address in the units list, or nil.
inline QTreeWidgetItem* UnitRow(QTreeWidget* List, int Address) {
  const QString address = QString::fromStdString(TnmKelvoUnit::AddressText(Address));
  for (int i = 0; i < List->topLevelItemCount(); ++i)
    if (List->topLevelItem(i)->text(2) == address) return List->topLevelItem(i);
  return nullptr;
}

inline void RegisterMainProgramModules() {
  RegisterSkerryModules();
  RegisterUnitFamilies();
  PreferenceManager().RegistryKey = KelvoRegistryRoot;
  ErrorManager().RegistryKey = KelvoRegistryRoot;
}

// The program's application manager with installation nodes for the sites,
// the dialog seam answering for the user, and room for a main-window
// director and a simulator that are freed in order afterwards.
class TMainWindowSiteTest : public TRegistryFolderTest {
protected:
  void SetUp() override {
    TRegistryFolderTest::SetUp();
    ProjectWorkApp();
    TMainThread::Instance().BindToCurrentThread();
    RegisterMainProgramModules();
    qva = std::make_unique<TQVA>();
    qva->ApplicationManager = std::make_unique<TamgSkerry>();
    TddSkerry::SiteNodeHooks() = InstallationSiteNodeHooks();
  }
  void TearDown() override {
    DropPendingModalActions();
    UnitTypeFactory().SetWorkSpace(nullptr);
    director.reset();
    qva.reset();
    if (sim) sim->Stop();
    TMainThread::Instance().ProcessMessages();
    // The forms the directors let go are freed within this test, not in the
    // middle of a later one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TRegistryFolderTest::TearDown();
  }

  TScriptedDialogService dialogs;
  TDialogServiceScope scope{dialogs};
  std::unique_ptr<TQVA> qva;
  std::unique_ptr<TddSkerry> director;
  // The simulator at Address, a 2.5 server holding the sample installation
  // or the fixture text given.
  void StartSampleServer(const std::string& Address, const std::string& FixtureText = std::string()) {
    marlosim::Options o;
    o.Address = Address;
    sim = std::make_unique<marlosim::Server>(o);
    sim->SetVersion("2.5.3", "100");
    if (FixtureText.empty())
      sim->LoadFixture(SampleFixturePath());
    else
      sim->LoadFixtureText(FixtureText);
    sim->Start();
  }

  // The main window shown on the site of the simulator at Address holding
  // FixtureText; answers the site's node, null when it cannot be reached.
  QTreeWidgetItem* OpenSite(const std::string& Address, const std::string& FixtureText) {
    StartSampleServer(Address, FixtureText);
    director = std::make_unique<TddSkerry>();
    director->CommandLine = {"prjSkerry"};
    director->SetEvents();
    director->LocalSite->HostName->SetAsString("");
    director->LocalSite->IPAddress->SetAsString(Address);
    director->MainForm()->resize(1000, 700);
    director->MainForm()->show();
    return director->AddSiteToTree(director->LocalSite);
  }

  // The site on the simulator at Address holding FixtureText, opened down to
  // the units node of the network whose caption starts with NetworkCaption,
  // which is selected as a user selects it; null when a node is missing.
  TnmUnits* OpenUnitsNode(const std::string& Address, const std::string& FixtureText,
                          const std::string& NetworkCaption = "Network (254)") {
    QTreeWidgetItem* node = OpenSite(Address, FixtureText);
    TExplorerManager* explorer = director->Explorer.get();
    for (const std::string& child : {std::string("Project - HOME"), NetworkCaption, std::string("Units (")}) {
      if (!node) return nullptr;
      explorer->ExpandNode(node);
      QTreeWidgetItem* found = nullptr;
      for (int i = 0; i < node->childCount() && !found; ++i)
        if (node->child(i)->text(0).toStdString().rfind(child, 0) == 0) found = node->child(i);
      node = found;
    }
    if (!node) return nullptr;
    explorer->SelectNode(node);
    auto* units = dynamic_cast<TnmUnits*>(explorer->NodeManagerOf(node));
    sim->ClearReceivedLines();
    return units;
  }

  // The units node of one of HOME's networks on the first site of the
  // tree, clicked as a user selects it; null when a node is missing.
  TnmUnits* ClickUnitsNode(int NetworkNumber) {
    QTreeWidget* tree = director->MainForm()->TreeView1;
    QTreeWidgetItem* node = tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr;
    const std::string network = "Network (" + std::to_string(NetworkNumber) + ")";
    for (const std::string& prefix : {std::string("Project - HOME"), network, std::string("Units (")}) {
      if (!node) return nullptr;
      Explorer()->ExpandNode(node);
      node = Child(node, prefix);
    }
    if (!node) return nullptr;
    ClickNode(tree, node);
    QApplication::processEvents();
    return dynamic_cast<TnmUnits*>(Manager(node));
  }

  TExplorerManager* Explorer() { return director->Explorer.get(); }
  TNodeManager* Manager(QTreeWidgetItem* Node) { return Explorer()->NodeManagerOf(Node); }
  // The first child whose caption starts with Prefix.
  static QTreeWidgetItem* Child(QTreeWidgetItem* Node, const std::string& Prefix) {
    if (!Node) return nullptr;
    for (int i = 0; i < Node->childCount(); ++i)
      if (Node->child(i)->text(0).toStdString().rfind(Prefix, 0) == 0) return Node->child(i);
    return nullptr;
  }
  // Selects the node as a user clicks it and answers its popup entry.
  QAction* PopupEntry(QTreeWidgetItem* Node, const std::string& Caption) {
    Explorer()->SelectNode(Node);
    QApplication::processEvents();
    for (QAction* a : Explorer()->TreePopup->actions())
      if (a->text().toStdString() == Caption) return a;
    return nullptr;
  }

  // Runs the main window's own modal loop, as the program does, against
  // the server at Address (an address where nothing listens is a server
  // that is away). Steps run once
  // the window is active; the window is then left by File > Exit unless it
  // is gone already. Returns whether the window was still open when Steps
  // ended.
  bool RunWindow(const std::string& Address, const std::function<void(TfrmSkerryMain*)>& Steps) {
    director = std::make_unique<TddSkerry>();
    director->CommandLine = {"prjSkerry"};
    director->LocalSite->HostName->SetAsString("");
    director->LocalSite->IPAddress->SetAsString(Address);
    TfrmSkerryMain* form = director->MainForm();
    bool openAfterSteps = false;
    // The steps start once the loop shows the window and its first show's
    // work (connecting to the site) is over.
    QTimer start;
    start.setInterval(20);
    QObject::connect(&start, &QTimer::timeout, form, [&] {
      if (!form->isVisible() || !director->StartupDone) return;
      start.stop();
      if (QTest::qWaitForWindowActive(form, 5000)) Steps(form);
      openAfterSteps = form->isVisible();
      if (openAfterSteps) form->FExit->trigger();
    });
    start.start();
    // Whatever a step left behind, the loop ends.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, form, [form] { form->done(QDialog::Rejected); });
    guard.start(40000);
    director->Direct();
    return openAfterSteps;
  }

  // A click on a tree node, as the user selects it.
  static void ClickNode(QTreeWidget* Tree, QTreeWidgetItem* Node) {
    Tree->scrollToItem(Node);
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, Tree->visualItemRect(Node).center());
  }

  static bool WaitUntil(const std::function<bool()>& Done, std::chrono::milliseconds Timeout = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + Timeout;
    while (!Done() && std::chrono::steady_clock::now() < end) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      TMainThread::Instance().ProcessMessages();
    }
    return Done();
  }

  // The form of the dialog Find gives once it is shown (a unit dialog opened
  // from its row), or null at the wait's bound.
  template <class TFind>
  static auto ShownDialogForm(TFind Find) -> decltype(Find()->BaseForm()) {
    decltype(Find()->BaseForm()) form = nullptr;
    WaitUntil([&] {
      auto* opened = Find();
      form = opened ? opened->BaseForm() : nullptr;
      return form && form->isVisible();
    });
    return form;
  }

  std::unique_ptr<marlosim::Server> sim;
};
