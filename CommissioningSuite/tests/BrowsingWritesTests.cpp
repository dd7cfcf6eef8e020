// What browsing a project sends to the server, on the program's own
// start-up registrations: expanding a network and selecting its units node
// read what they show and write only what the model must make, the project
// saved once; and the units list and the physical units view of a full
// network, filled at once, show every unit in order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "MainProgramTestSupport.h"
#include "UnchangedProgrammingSupport.h"
#include "ProgressWatcherSupport.h"
#include "QVA_ExplorerRefreshHook.h"
#include "QVA_TApplicationManager.h"
#include "RowClickSupport.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TddPhysicalUnitsDisplay.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_TnmKelvoUnit.h"
#include "QVA_TnmNetwork.h"
#include "QVA_TnmUnits.h"
#include "TfrmProgressBar.h"

namespace {

// Two running networks of Count key input units each, on the bus and in the
// database. The project holds only the lighting application with groups 1,
// 2 and 255; the units also name group 7, which it lacks.
std::string Networks(int Count, const std::string& Firmware = "1.0") {
  std::string text =
      "catalogue PADM4 spec=padm4.spec groups=12 family=KeyInput category=\"Input Units\" catalog=5000PM "
      "description=\"Key input unit\"\n"
      "project HOME status=loaded\n";
  for (int network : {254, 253}) {
    text += "network " + std::to_string(network) + " tag=\"Net " + std::to_string(network) +
            "\" state=ok interface=running itype=Serial iaddr=COM" + std::to_string(network - 250) + "\n"
            "application 56 tag=Lighting\n"
            "group 1 tag=Kitchen\n"
            "group 2 tag=Hall\n"
            "group 255 tag=\"<Unused>\"\n";
    // Listed from the highest address down, so the list's order is its own.
    for (int i = Count - 1; i >= 0; --i) {
      const std::string a = std::to_string(2 + i);
      text += "unit " + a + " type=PADM4 fw=" + Firmware + " serial=" + a + ".1 name=U" + a + " tag=Unit" + a + "\n" +
              "param Application=56 255\nparam GroupAddress=1 2 7\nparam Project=HOME\n";
    }
  }
  return text;
}

class BrowsingWrites : public TMainWindowSiteTest {
protected:
  QTreeWidget* List() { return director->MainForm()->lsvMain; }
  // The project's node, expanded, on the simulator at Address.
  QTreeWidgetItem* OpenProject(const std::string& Address, int Count, const std::string& Firmware = "1.0") {
    QTreeWidgetItem* site = OpenSite(Address, Networks(Count, Firmware));
    if (!site) return nullptr;
    Explorer()->ExpandNode(site);
    QTreeWidgetItem* home = Child(site, "Project - HOME");
    if (home) Explorer()->ExpandNode(home);
    return home;
  }
  // The units node of network 254, the network expanded; null when missing.
  QTreeWidgetItem* UnitsNode(const std::string& Address, int Count, const std::string& Firmware = "1.0") {
    QTreeWidgetItem* home = OpenProject(Address, Count, Firmware);
    NetworkNode = home ? Child(home, "Network (254)") : nullptr;
    if (!NetworkNode) return nullptr;
    Explorer()->ExpandNode(NetworkNode);
    return Child(NetworkNode, "Units (");
  }
  void Click(QTreeWidgetItem* Node) {
    ClickNode(Explorer()->TreeView, Node);
    QApplication::processEvents();
  }
  QTreeWidgetItem* NetworkNode = nullptr;
  // The key input unit at address 3 of network 254 and its row, the units
  // node selected; its firmware is one the unit's dialog takes.
  std::pair<TKELVOUnit*, QTreeWidgetItem*> KeyUnitListed(const std::string& Address) {
    QTreeWidgetItem* unitsNode = UnitsNode(Address, 3, "1.4.92");
    if (!unitsNode) return {};
    Click(unitsNode);
    auto* units = dynamic_cast<TnmUnits*>(Explorer()->NodeManagerOf(unitsNode));
    if (!units) return {};
    return {units->GetNetwork()->Units->UnitByAddress(3), UnitRow(List(), 3)};
  }
  // Opens the row's dialog as a user does: a click, then a double click.
  void OpenFromList(QTreeWidgetItem* Row) {
    const QPoint at = RowClickPoint(List(), Row);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
  }
  // Opens the row's dialog and presses the progress window's Cancel once the
  // unit's programming is asked for; the server's line count at the press,
  // and the progress window's title in Title.
  size_t OpenAndCancelAtTheProgrammingRead(QTreeWidgetItem* Row, std::string* Title = nullptr) {
    size_t commandsAtCancel = 0;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* progress = qobject_cast<TfrmProgressBar*>(QApplication::activeModalWidget());
      if (!progress || commandsAtCancel > 0 || IndexOf(sim->ReceivedCommands(), "^pp get ") < 0) return;
      if (Title) *Title = progress->windowTitle().toStdString();
      commandsAtCancel = sim->ReceivedCommands().size();
      QTest::mouseClick(progress->btnCancel, Qt::LeftButton);
    });
    user.start();
    OpenFromList(Row);
    WaitUntil([&] { return commandsAtCancel > 0 && !QApplication::activeModalWidget(); });
    return commandsAtCancel;
  }
  // An opening cancelled once the server had CommandsAtCancel lines: no
  // dialog of the unit, its sessions ended afterwards, nothing said.
  void ExpectNothingOpened(TKELVOUnit* Unit, size_t CommandsAtCancel) {
    ASSERT_GT(CommandsAtCancel, 0u) << Joined(sim->ReceivedCommands());
    EXPECT_EQ(amgSkerry()->DirectorByEntityObject(Unit), nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
      EXPECT_FALSE(window->isVisible() && qobject_cast<TfSkerryBaseGUI*>(window)) << window->objectName().toStdString();
    const std::vector<std::string> all = sim->ReceivedCommands();
    const std::vector<std::string> after(all.begin() + static_cast<long>(CommandsAtCancel), all.end());
    EXPECT_GE(IndexOf(after, "^pp unlock"), 0) << Joined(all);
    EXPECT_TRUE(dialogs.ErrorDialogs().empty());
  }
  // The commands that wrote to the server since the last look, and how many
  // of each read.
  std::vector<std::string> Writes() {
    static const std::regex write(R"(^(dbadd|dbset|dbdelete|dbcopy|project save|pp set|pp save)\b)",
                                  std::regex::icase);
    std::vector<std::string> out;
    for (const std::string& c : sim->ReceivedCommands())
      if (std::regex_search(c, write)) out.push_back(c);
    return out;
  }
  int Count(const std::vector<std::string>& Commands, const std::string& Start) {
    return static_cast<int>(std::count_if(Commands.begin(), Commands.end(), [&](const std::string& c) {
      return c.rfind(Start, 0) == 0;
    }));
  }
  int Sent(const std::string& Start) { return Count(sim->ReceivedCommands(), Start); }
  // Every write but the records and values of the applications and groups
  // the model made.
  std::vector<std::string> OtherWrites(const std::vector<std::string>& Writes) {
    std::vector<std::string> out;
    for (const std::string& w : Writes)
      if (w.rfind("DBAdd", 0) != 0 && w.rfind("dbset", 0) != 0 && w != "project save HOME") out.push_back(w);
    return out;
  }
};

TEST_F(BrowsingWrites, ExpandingNetworksMakesTheMissingStandardApplicationsAndSavesOnceEach) {
  QTreeWidgetItem* home = OpenProject("127.0.36.1", 3);
  ASSERT_NE(home, nullptr);
  for (const char* caption : {"Network (254)", "Network (253)"}) {
    SCOPED_TRACE(caption);
    QTreeWidgetItem* network = Child(home, caption);
    ASSERT_NE(network, nullptr);
    sim->ClearReceivedLines();
    Explorer()->ExpandNode(network);
    const std::vector<std::string> writes = Writes();
    // Five applications and the group 255 of each are made and stored.
    EXPECT_EQ(Count(writes, "DBAdd"), 10) << Joined(writes);
    EXPECT_EQ(Count(writes, "project save"), 1) << Joined(writes);
    EXPECT_EQ(Joined(OtherWrites(writes)), "");
    auto* manager = dynamic_cast<TnmNetwork*>(Explorer()->NodeManagerOf(network));
    ASSERT_NE(manager, nullptr);
    for (int number : {56, 224, 202, 203, 136, 255})
      EXPECT_NE(manager->GetNetwork()->Applications->FindApplicationByAddress(number), nullptr) << number;
  }
}

// The units read name group 7, which the project lacks: it is held in
// memory, shown as missing, and nothing is written.
TEST_F(BrowsingWrites, SelectingTheUnitsNodeReadsTheUnitsAndWritesNothing) {
  constexpr int Units = 40;
  QTreeWidgetItem* unitsNode = UnitsNode("127.0.36.2", Units);
  ASSERT_NE(unitsNode, nullptr);
  sim->ClearReceivedLines();
  Click(unitsNode);
  ASSERT_EQ(Explorer()->CurrentNode, unitsNode);

  EXPECT_EQ(Joined(Writes()), "");
  auto* units = dynamic_cast<TnmUnits*>(Explorer()->NodeManagerOf(unitsNode));
  ASSERT_NE(units, nullptr);
  TKELVOApplication* lighting = units->GetNetwork()->Applications->FindApplicationByAddress(56);
  ASSERT_NE(lighting, nullptr);
  TKelvoGroup* named = lighting->Groups->FindGroupByAddress(7, false);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->GetChooserText(), "Group 7 (missing)");
  EXPECT_EQ(sim->Oid("//HOME/254/56/7"), "");
  // Each database unit's groups are read once.
  EXPECT_LE(Sent("pp quickget"), 2 * Units);
  EXPECT_EQ(List()->topLevelItemCount(), Units);

  // Selected again, with nothing left to make, it writes nothing at all.
  Click(NetworkNode);
  sim->ClearReceivedLines();
  Click(unitsNode);
  EXPECT_EQ(Joined(Writes()), "");
  EXPECT_EQ(List()->topLevelItemCount(), Units);
}

// The units of a network are read with the window alive: a progress window,
// modal to the whole program, says which unit is read, and its Cancel lists
// the units not yet read without their groups; selecting the node again
// reads those.
TEST_F(BrowsingWrites, SelectingTheUnitsNodeShowsItsProgressAndCancelListsTheRestUnread) {
  constexpr int Units = 8;
  QTreeWidgetItem* unitsNode = UnitsNode("127.0.37.128", Units);
  ASSERT_NE(unitsNode, nullptr);
  // Slow enough reads that the window takes its events during each.
  sim->DelayReply("^pp quickget ", std::chrono::milliseconds(30), 0);
  sim->ClearReceivedLines();
  std::vector<std::string> shown;
  bool otherWindowsBlocked = false;
  bool cancelled = false;
  QTimer user;
  user.setInterval(5);
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* progress = qobject_cast<TfrmProgressBar*>(QApplication::activeModalWidget());
    if (!progress || cancelled) return;
    const std::string text = progress->lblDelay->text().toStdString();
    if (shown.empty() || shown.back() != text) shown.push_back(text);
    if (text.find("(3 of 8)") == std::string::npos) return;
    otherWindowsBlocked = progress->windowModality() == Qt::ApplicationModal;
    cancelled = true;
    QTest::mouseClick(progress->btnCancel, Qt::LeftButton);
  });
  user.start();
  Click(unitsNode);
  user.stop();
  ASSERT_TRUE(cancelled) << Joined(shown);
  EXPECT_TRUE(otherWindowsBlocked);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The records are listed from the highest address down: 9, 8 and 7 are read.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "PADM4 at 8 (2 of 8): Reading the unit's groups"), shown.end())
      << Joined(shown);
  const int readFirst = Sent("pp quickget");
  QTreeWidget* list = List();
  ASSERT_EQ(list->topLevelItemCount(), Units);
  std::vector<bool> withGroups;
  for (int i = 0; i < Units; ++i) withGroups.push_back(list->topLevelItem(i)->text(9) == "Kitchen");
  EXPECT_EQ(withGroups, (std::vector<bool>{false, false, false, false, false, true, true, true}));

  // Selected again, it reads the units it had left.
  Click(NetworkNode);
  sim->ClearReceivedLines();
  Click(unitsNode);
  ASSERT_EQ(List()->topLevelItemCount(), Units);
  for (int i = 0; i < Units; ++i) EXPECT_EQ(List()->topLevelItem(i)->text(9).toStdString(), "Kitchen") << i;
  // The unit under way when Cancel came was read to its end and none after
  // it: three units then, the five others now, with the same reads each.
  const int readSecond = Sent("pp quickget");
  EXPECT_GT(readSecond, 0);
  EXPECT_EQ(readFirst * 5, readSecond * 3) << readFirst << " " << readSecond;
}

// Expanding a project reads each network's state under the progress window;
// its Cancel lists every network, those not reached with no state read, and
// writes nothing; the next expansion reads them all.
TEST_F(BrowsingWrites, CancellingAProjectsExpansionListsEveryNetworkAndTheNextReadsAll) {
  constexpr int Count = 5;
  std::string fixture = "project HOME status=loaded\n";
  for (int i = 0; i < Count; ++i) {
    const std::string n = std::to_string(254 - i);
    fixture += "network " + n + " tag=\"Net " + n + "\" state=ok interface=running itype=Serial iaddr=COM" +
               std::to_string(i + 1) + "\n";
  }
  QTreeWidgetItem* site = OpenSite("127.0.39.202", fixture);
  ASSERT_NE(site, nullptr);
  Explorer()->ExpandNode(site);
  QTreeWidgetItem* home = Child(site, "Project - HOME");
  ASSERT_NE(home, nullptr);
  // Slow enough reads that the window takes its events during each.
  sim->DelayReply("^get //HOME/!\\S+ InterfaceState", std::chrono::milliseconds(30), 0);
  auto statesRead = [this] {
    const std::vector<std::string> sent = sim->ReceivedCommands();
    return std::count_if(sent.begin(), sent.end(), [](const std::string& c) {
      return c.rfind("get //HOME/!", 0) == 0 && c.find(" InterfaceState") != std::string::npos;
    });
  };
  // The networks listed, those whose state was read marked.
  auto listed = [home] {
    std::map<std::string, bool> out;
    for (int i = 0; i < home->childCount(); ++i) {
      const QString text = home->child(i)->text(0);
      if (text.startsWith("Network (")) out[text.mid(9, 3).toStdString()] = text.endsWith(": running");
    }
    return out;
  };
  sim->ClearReceivedLines();
  bool cancelled = false;
  TProgressWatcher user([&](TfrmProgressBar* Progress, const std::string& Text) {
    if (cancelled || Text.find("(2 of 5)") == std::string::npos) return;
    cancelled = true;
    QTest::mouseClick(Progress->btnCancel, Qt::LeftButton);
  });
  Explorer()->ExpandNode(home);
  user.Stop();
  ASSERT_TRUE(cancelled) << Joined(user.Shown);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The network under way when Cancel came was read to its end, none after.
  EXPECT_EQ(listed(), (std::map<std::string, bool>{
                          {"250", false}, {"251", false}, {"252", false}, {"253", true}, {"254", true}}));
  EXPECT_EQ(statesRead(), 2) << Joined(sim->ReceivedCommands());
  EXPECT_EQ(Joined(Writes()), "") << "a project's expansion writes nothing";

  // Read again (the main window's refresh of the project shown), it reads
  // every network's state.
  Click(home);
  sim->ClearReceivedLines();
  RequestExplorerRefresh();
  WaitUntil([&] { return statesRead() == Count; });
  EXPECT_EQ(listed(), (std::map<std::string, bool>{
                          {"250", true}, {"251", true}, {"252", true}, {"253", true}, {"254", true}}));
  EXPECT_EQ(Joined(Writes()), "");
}

// Opening a unit's dialog reads the unit under the progress window; its
// Cancel opens nothing and ends the sessions the opening began.
TEST_F(BrowsingWrites, CancellingAUnitDialogsOpeningOpensNothingAndEndsItsSessions) {
  auto [unit, row] = KeyUnitListed("127.0.37.129");
  ASSERT_TRUE(unit && row);
  sim->DelayReply("^pp get ", std::chrono::milliseconds(200), 0);
  sim->ClearReceivedLines();
  std::string title;
  const size_t commandsAtCancel = OpenAndCancelAtTheProgrammingRead(row, &title);
  EXPECT_EQ(title, "Opening PADM4 at 3");
  ExpectNothingOpened(unit, commandsAtCancel);
}

// A server that leaves the read of the unit's programming unanswered: the
// opening's Cancel ends that wait instead of the read's time-out, stops the
// command on the server, opens nothing, ends the sessions and tells the user
// the opening was stopped on the unanswered read, not that it failed.
TEST_F(BrowsingWrites, CancelEndsTheWaitForAReadTheServerLeavesUnanswered) {
  auto [unit, row] = KeyUnitListed("127.0.117.40");
  ASSERT_TRUE(unit && row);
  sim->DropReply("^pp get ", 1);
  sim->ClearReceivedLines();
  const size_t commandsAtCancel = OpenAndCancelAtTheProgrammingRead(row);
  // The notice comes once the opening has cleaned up.
  WaitUntil([&] { return !dialogs.MessageBoxes().empty(); });
  ExpectNothingOpened(unit, commandsAtCancel);
  EXPECT_TRUE(sim->WaitForLine(R"(^STOP \d+ # Cancelled)", std::chrono::milliseconds(3000)));
  const auto boxes = dialogs.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes.back().Caption, "Opening PADM4 at 3");
  EXPECT_NE(boxes.back().Text.find("was stopped"), std::string::npos) << boxes.back().Text;
  EXPECT_NE(boxes.back().Text.find("reading a unit's programming"), std::string::npos) << boxes.back().Text;
}

// The dialog's pages are built within the opening, the window alive between
// them: a Cancel pressed then opens nothing either, and the sessions the
// opening began are ended.
TEST_F(BrowsingWrites, CancellingWhileAUnitDialogsPagesAreBuiltOpensNothing) {
  auto [unit, row] = KeyUnitListed("127.0.39.151");
  ASSERT_TRUE(unit && row);
  sim->ClearReceivedLines();
  size_t commandsAtCancel = 0;
  bool formShownAtCancel = true;
  QTimer user;
  user.setInterval(5);
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* progress = qobject_cast<TfrmProgressBar*>(QApplication::activeModalWidget());
    TDialogDirector* opening = amgSkerry()->DirectorByEntityObject(unit);
    if (!progress || commandsAtCancel > 0 || !opening || !opening->Form) return;
    commandsAtCancel = sim->ReceivedCommands().size();
    formShownAtCancel = opening->Form->isVisible();
    QTest::mouseClick(progress->btnCancel, Qt::LeftButton);
  });
  user.start();
  OpenFromList(row);
  WaitUntil([&] { return commandsAtCancel > 0 && !QApplication::activeModalWidget(); });
  user.stop();
  EXPECT_FALSE(formShownAtCancel);
  ExpectNothingOpened(unit, commandsAtCancel);
}

// A full network: 253 units in the database and on the bus, the records
// listed from the highest address down. Both lists hold every unit once: the
// units list sorted by address, the physical view in the order of the
// server's tree.
TEST_F(BrowsingWrites, AFullNetworkFillsBothListsWholeAndInOrder) {
  constexpr int Units = 253;
  QTreeWidgetItem* unitsNode = UnitsNode("127.0.32.128", Units);
  ASSERT_NE(unitsNode, nullptr);
  Click(unitsNode);

  QTreeWidget* list = List();
  ASSERT_EQ(list->topLevelItemCount(), Units);
  for (int i = 0; i < Units; ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    const std::string a = std::to_string(2 + i);
    ASSERT_EQ(row->text(2).toStdString(), TnmKelvoUnit::AddressText(2 + i)) << i;
    EXPECT_EQ(row->text(4).toStdString(), "Unit" + a);
    // The first group column.
    EXPECT_EQ(row->text(9).toStdString(), "Kitchen") << i;
    EXPECT_EQ(Explorer()->NodeManagerOf(row)->Item, row);
  }

  auto* units = dynamic_cast<TnmUnits*>(Explorer()->NodeManagerOf(unitsNode));
  ASSERT_NE(units, nullptr);
  auto* view = dynamic_cast<TddPhysicalUnitsDisplay*>(units->GetPhysicalView());
  ASSERT_NE(view, nullptr);
  QTreeWidget* physical = view->GetForm()->lsvUnits;
  ASSERT_EQ(physical->topLevelItemCount(), Units);
  TKelvoNetwork* model = units->GetNetwork();
  for (int i = 0; i < Units; ++i) {
    QTreeWidgetItem* row = physical->topLevelItem(i);
    EXPECT_EQ(TfrmPhysicalUnitsDisplay::UnitOfRow(row), model->PhysicalUnits->GetItem(i)) << i;
  }
  EXPECT_EQ(view->GetForm()->lblHeading->text(), "Units on Network (253)");
}

}  // namespace

namespace {

struct TOpenedUnit {
  const char* Name;
  int Network, Address;
  const char* Server;
};

// Units of the sample site whose programming names groups or applications
// the project lacks.
const TOpenedUnit OpenedUnits[] = {{"key input unit", 254, 12, "127.0.112.201"},
                                   {"keys", 250, 10, "127.0.112.202"},
                                   {"wireless key unit", 252, 10, "127.0.112.203"},
                                   {"multisensor", 250, 20, "127.0.112.204"},
                                   {"input module", 250, 30, "127.0.112.205"}};

class OpeningWrites : public TUnchangedProgrammingTest, public ::testing::WithParamInterface<TOpenedUnit> {};

}  // namespace

// Opening such a unit and leaving it with Cancel writes nothing: the groups
// it names stay missing, on the server as in the dialog.
TEST_P(OpeningWrites, OpeningAndCancellingAUnitWritesNothing) {
  const TOpenedUnit& c = GetParam();
  OpenSample(c.Server, c.Network, c.Address, {});
  if (HasFatalFailure()) return;
  size_t records = 0;
  sim->WithState([&](marlosim::Installation& I) { records = I.Records.size(); });
  TfSkerryBaseGUI* form = OpenByDoubleClick(false);
  ASSERT_NE(form, nullptr) << ::testing::PrintToString(Messages());
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return Dialog() == nullptr; }, std::chrono::seconds(20)));
  EXPECT_EQ(WritingCommands(sim->ReceivedCommands()), std::vector<std::string>());
  sim->WithState([&](marlosim::Installation& I) { EXPECT_EQ(I.Records.size(), records); });
  EXPECT_EQ(sim->Oid("//HOME/" + std::to_string(c.Network) + "/56/0"), "");
  EXPECT_EQ(Messages(), std::vector<int>());
}

INSTANTIATE_TEST_SUITE_P(SampleSite, OpeningWrites, ::testing::ValuesIn(OpenedUnits),
                         [](const auto& Info) { return AsTestName(Info.param.Name); });
