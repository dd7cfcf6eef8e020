// The applications branch of a network in the explorer, against the
// simulator: the applications node and its children, deleting applications,
// the application log with its pause and its rows, the groups and levels
// nodes, reached through the tree, its popups and its context toolbar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QToolBar>
#include <QTreeWidget>
#include <chrono>
#include <string>
#include <vector>

#include "Helpers/MarloLoadChangeReceiver.h"
#include "MainProgramTestSupport.h"
#include "QVA_LabelExplorerSeams.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TnmApplication.h"
#include "QVA_TnmGroup.h"
#include "QVA_TnmNetwork.h"
#include "QVA_TfrmApplication.h"

namespace {

using namespace std::chrono_literals;

// Builds the simulator's script. A group belongs to the application line before it and a level to
// the group before it, so the order of the lines matters: level Low falls under Hall, not Kitchen.
// More goes in after the last application and before the unit, so whole applications with their
// own groups can be added there.
std::string Fixture(const std::string& More = std::string()) {
  return "catalogue PADM4 spec=padm4.spec groups=12 family=KeyInput "
         "category=\"Input Units;HideInCatalog=true\" catalog=5000PM description=\"Key input unit\"\n"
         "project HOME status=loaded\n"
         "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1\n"
         "application 56 tag=Lighting\n"
         "group 1 tag=Kitchen level=128\n"
         "group 2 tag=Hall level=255\n"
         "level 1 tag=Low value=64\n"
         "group 255 tag=\"<Unused>\"\n"
         "application 255 tag=Unused\n"
         "group 255 tag=\"<Unused>\"\n" +
         More +
         "unit 12 type=PADM4 fw=1.0 serial=12.12 name=KITCHEN tag=Kitchen\n"
         "param Application=56 255\n"
         "param GroupAddress=1 2 255\n"
         "param Project=HOME\n";
}

// OpenApplications must run first in a test: it sets NetworkNode and Network, which AddUnitOnBus
// and Lighting use without a check. Helpers that open nodes answer nullptr when a step is not
// found, so tests assert on the result before using it.
class ApplicationNodes : public TMainWindowSiteTest {
protected:
  void TearDown() override {
    // The preference outlives the test's site, so a test that turned the log off would otherwise
    // change the caption and behaviour of the log in tests that run after it.
    SkerryPreferences().ApplicationLogDisable->Value = false;
    TMainWindowSiteTest::TearDown();
  }

  // The site on its own simulator opened down to the network, which is
  // expanded; answers the applications node.
  QTreeWidgetItem* OpenApplications(const std::string& Address, const std::string& Text = Fixture(),
                                    bool ExpandNetwork = true) {
    QTreeWidgetItem* node = OpenSite(Address, Text);
    // Each node is expanded before its child is looked up, because the children come with the
    // expansion. A caption that is not found ends the walk with nullptr.
    for (const char* caption : {"Project - HOME", "Network (254)"}) {
      if (!node) return nullptr;
      Explorer()->ExpandNode(node);
      node = Child(node, caption);
    }
    if (!node) return nullptr;
    NetworkNode = node;
    Network = dynamic_cast<TnmNetwork*>(Manager(node))->GetNetwork();
    // Without expansion the answer is the network node itself, not the applications node, and the
    // lines received so far are kept. Expanding adds the standard applications, so a test of the
    // bare fixture has to stop here.
    if (!ExpandNetwork) return node;
    Explorer()->ExpandNode(node);
    // Only the start of the caption is given, since the number in brackets depends on the fixture.
    QTreeWidgetItem* applications = Child(node, "Applications (");
    // Drops the traffic of opening the site, so that a later search of the received commands finds
    // only what the test itself caused.
    sim->ClearReceivedLines();
    return applications;
  }
  // The lighting application's node, expanded.
  QTreeWidgetItem* OpenLighting(const std::string& Address) {
    // Works on the plain fixture only; a test that needs more applications calls OpenApplications
    // with its own text.
    QTreeWidgetItem* applications = OpenApplications(Address);
    if (!applications) return nullptr;
    Explorer()->ExpandNode(applications);
    QTreeWidgetItem* lighting = Child(applications, "Lighting");
    if (lighting) Explorer()->ExpandNode(lighting);
    return lighting;
  }
  // Keeps the order of the tree, so comparing with a list checks the sorting as well as the
  // captions. Node must not be null.
  static std::vector<std::string> Texts(QTreeWidgetItem* Node) {
    std::vector<std::string> texts;
    for (int i = 0; i < Node->childCount(); ++i) texts.push_back(Node->child(i)->text(0).toStdString());
    return texts;
  }
  QTreeWidget* List() { return director->MainForm()->lsvMain; }
  // Gives one string per column, with empty cells as empty strings. An index outside the list
  // gives an empty vector, so check the row count before taking a cell by its index.
  std::vector<std::string> Row(int Index) {
    std::vector<std::string> cells;
    QTreeWidgetItem* row = List()->topLevelItem(Index);
    for (int c = 0; row && c < List()->columnCount(); ++c) cells.push_back(row->text(c).toStdString());
    return cells;
  }
  // Looks up the widget that the toolbar made for the action, so a test can check the visible
  // button apart from the popup's entry. Answers nullptr when no action has the caption.
  QWidget* ToolbarButton(const std::string& Caption) {
    QAction* action = Explorer()->ToolbarButtonByCaption(Caption);
    return action ? director->MainForm()->tbContext->widgetForAction(action) : nullptr;
  }
  // Level lines arrive through the simulator's connection and need the main thread to go on
  // working, so a plain sleep would not do. Qt's events are processed before Done is asked, which
  // lets the condition see their effect; it is polled every 5 ms for up to 5 seconds.
  bool WaitFor(const std::function<bool()>& Done) {
    return TMainThread::Instance().ProcessMessagesUntil(
        [&] {
          QApplication::processEvents();
          return Done();
        },
        5000ms, 5ms);
  }
  void PushLevel(const std::string& Line) {
    // Waits for the program to connect to the levels port before a line is pushed to it. On
    // failure the ASSERT leaves only this helper: the failure is recorded, but the calling test
    // goes on.
    ASSERT_TRUE(sim->WaitForConnections(marlosim::PortKind::Levels, 1, 5000ms));
    sim->Push(marlosim::PortKind::Levels, Line);
  }
  // Questions with an answer are counted among the error dialogs too. Answers 0 when none was
  // shown; otherwise the latest number stays until another dialog comes, even if the last action
  // showed nothing.
  int LastMessage() {
    const auto shown = dialogs.ErrorDialogs();
    return shown.empty() ? 0 : shown.back().Number;
  }
  // A unit on the bus, as a scan leaves it.
  void AddUnitOnBus(int Address) {
    // Goes into the physical units, which are held apart from the database units of the fixture.
    // The same address may therefore stand in both, as 12 does in the tests below.
    TKELVOUnit* unit = Network->PhysicalUnits->Add();
    unit->SetIsPhysicalUnit(true);
    unit->SetUnitType("PADM4");
    unit->SetAddressAsInteger(Address);
    unit->SetUnitAddress(Address);
  }
  TKELVOApplication* Lighting() { return Network->Applications->FindApplicationByAddress(56); }

  QTreeWidgetItem* NetworkNode = nullptr;
  TKelvoNetwork* Network = nullptr;
};

TEST_F(ApplicationNodes, TheUnusedApplicationAndGroupAreLeftOutOfTheBranch) {
  // Before the network node is expanded the network holds only the
  // applications of the fixture, lighting and the unused one.
  ASSERT_NE(OpenApplications("127.0.13.1", Fixture(), false), nullptr);
  // These are 56 and 255. The count is taken from the network, which holds the unused application
  // although the tree leaves it out.
  ASSERT_EQ(Network->Applications->GetCount(), 2);
  // A second applications node at the top level shows the branch for the bare fixture, 2
  // applications less the unused one, without expanding the network node and so bringing in the
  // standard ones.
  QTreeWidgetItem* only = Explorer()->AddNode(nullptr, Network, new TnmApplications());
  EXPECT_EQ(only->text(0), "Applications (1)");
  Explorer()->ExpandNode(only);
  EXPECT_EQ(Texts(only), std::vector<std::string>{"Lighting"});
  Explorer()->DeleteNode(only);

  // Expanded, the network gets the standard applications.
  Explorer()->ExpandNode(NetworkNode);
  QTreeWidgetItem* applications = Child(NetworkNode, "Applications (");
  ASSERT_NE(applications, nullptr);
  // Sorted by text: the applications node comes before the units node.
  ASSERT_EQ(NetworkNode->childCount(), 2);
  EXPECT_EQ(NetworkNode->child(0), applications);
  // Lighting from the fixture and four standard applications make 5; application 255 is still not
  // counted.
  EXPECT_EQ(applications->text(0), "Applications (5)");
  Explorer()->ExpandNode(applications);
  EXPECT_EQ(Texts(applications),
            (std::vector<std::string>{"Enable Control", "Heating", "Lighting", "Telephony", "Trigger Control"}));
  QTreeWidgetItem* lighting = Child(applications, "Lighting");
  EXPECT_EQ(Manager(lighting)->ClassName(), "TnmApplicationLighting");
  // The tree keeps a node's image index in this role. The expected index is looked up by name, so
  // the test does not depend on the order of the images.
  EXPECT_EQ(lighting->data(0, Qt::UserRole + 1).toInt(), ImageFactory().FindImageIndex("TreeNodes", "folders16"));
  QTreeWidgetItem* telephony = Child(applications, "Telephony");
  EXPECT_EQ(telephony->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
  Explorer()->ExpandNode(telephony);
  EXPECT_EQ(telephony->childCount(), 0);
  Explorer()->SelectNode(applications);
  ASSERT_EQ(List()->topLevelItemCount(), 5);

  Explorer()->ExpandNode(lighting);
  // The fixture gives lighting three groups, 1, 2 and 255; the caption counts the two that are
  // shown.
  EXPECT_EQ(Texts(lighting), (std::vector<std::string>{"Application Log", "Groups (2)"}));
  QTreeWidgetItem* groups = Child(lighting, "Groups");
  Explorer()->ExpandNode(groups);
  // Sorted by text and not by address: Hall is group 2 and Kitchen is group 1.
  EXPECT_EQ(Texts(groups), (std::vector<std::string>{"Hall", "Kitchen"}));
  Explorer()->SelectNode(groups);
  EXPECT_EQ(List()->topLevelItemCount(), 2);

  // The unused group, were it handed to the groups node, is a dead end.
  auto* groupsManager = dynamic_cast<TnmGroups*>(Manager(groups));
  // Calling AddGroupNode directly goes past the filling of the node, which leaves group 255 out,
  // and so shows how a node for that group would behave.
  groupsManager->AddGroupNode(Lighting()->Groups->FindGroupByAddress(255, false));
  QTreeWidgetItem* unused = Child(groups, "<Unused>");
  ASSERT_NE(unused, nullptr);
  EXPECT_EQ(unused->data(0, Qt::UserRole + 1).toInt(), ImageFactory().FindImageIndex("TreeNodes", "stop16"));
  EXPECT_EQ(unused->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
  Explorer()->ExpandNode(unused);
  EXPECT_EQ(unused->childCount(), 0);
  // A group of lighting has its levels below it.
  QTreeWidgetItem* hall = Child(groups, "Hall");
  Explorer()->ExpandNode(hall);
  // The one level is Low, which follows group 2 in the fixture.
  EXPECT_EQ(Texts(hall), std::vector<std::string>{"Levels (1)"});
}

TEST_F(ApplicationNodes, OnlyApplicationsOutsideTheStandardSetAreDeletedAndOnlyAfterYes) {
  QTreeWidgetItem* applications =
      OpenApplications("127.0.13.2", Fixture("application 57 tag=Blinds\ngroup 1 tag=Shade\n"));
  ASSERT_NE(applications, nullptr);
  // Blinds, application 57, is added to the five of the plain fixture.
  EXPECT_EQ(applications->text(0), "Applications (6)");
  Explorer()->ExpandNode(applications);

  QAction* del = PopupEntry(Child(applications, "Lighting"), "Delete Application");
  ASSERT_NE(del, nullptr);
  del->trigger();
  // Lighting is refused with a message of its own, 2045, in place of the question 2044 that Blinds
  // gets below. No delete command goes out and the node stays.
  EXPECT_EQ(LastMessage(), 2045);
  EXPECT_EQ(IndexOf(sim->ReceivedCommands(), "^dbdelete"), -1);
  EXPECT_NE(Child(applications, "Lighting"), nullptr);

  // Answer 2 keeps the application and 1 deletes it. The refusal has to come first: it leaves
  // Blinds for the second pass, and the received commands are not cleared between passes, so an
  // earlier delete would still be found.
  struct {
    int Answer;
    bool Deleted;
  } answers[] = {{2, false}, {1, true}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.Answer);
    del = PopupEntry(Child(applications, "Blinds"), "Delete Application");
    ASSERT_NE(del, nullptr);
    const std::string oid = sim->Oid("//HOME/254/57");
    // The answer is set before the trigger, because the question comes up while the action runs.
    dialogs.AnswerNextErrorDialog(a.Answer);
    del->trigger();
    QApplication::processEvents();
    EXPECT_EQ(LastMessage(), 2044);
    EXPECT_EQ(IndexOf(sim->ReceivedCommands(), "^dbdelete") >= 0, a.Deleted) << Joined(sim->ReceivedCommands());
    EXPECT_EQ(Child(applications, "Blinds") == nullptr, a.Deleted);
    EXPECT_EQ(Network->Applications->FindApplicationByAddress(57) == nullptr, a.Deleted);
  }
  EXPECT_EQ(applications->text(0), "Applications (5)");
}

TEST_F(ApplicationNodes, TheLogShowsEachLevelChangeAndStopsWhilePaused) {
  QTreeWidgetItem* lighting = OpenLighting("127.0.13.3");
  ASSERT_NE(lighting, nullptr);
  QTreeWidgetItem* log = Child(lighting, "Application Log");
  ASSERT_NE(log, nullptr);
  Explorer()->SelectNode(log);
  // The first focus reads the groups' levels from the bus.
  EXPECT_GE(IndexOf(sim->ReceivedCommands(), "CurrentLevel|Level"), 0) << Joined(sim->ReceivedCommands());
  // Reading the current levels is not a change and leaves no row in the log.
  EXPECT_EQ(List()->topLevelItemCount(), 0);

  // As a scan leaves them: the database unit 12 is on the bus, 16 only there.
  for (int address : {12, 16}) AddUnitOnBus(address);

  // The pushed lines must name the group by the OID that the simulator gave it, so it is asked for
  // and not written out.
  const std::string kitchen = sim->Oid("//HOME/254/56/1");
  PushLevel("lighting on //HOME/254/56/1 OID=" + kitchen + " #sourceunit=12");
  PushLevel("lighting off //HOME/254/56/1 OID=" + kitchen + " #sourceunit=-1");
  PushLevel("lighting ramp //HOME/254/56/1 128 4 OID=" + kitchen + " #sourceunit=16");
  ASSERT_TRUE(WaitFor([&] { return List()->topLevelItemCount() == 3; })) << List()->topLevelItemCount();
  // The expected rows without their first column, the time. A source unit of -1 gives an empty
  // last cell, 12 takes its name from the database unit, and 16, which is only on the bus, is
  // called Network Unit. The ramp to 128 of 255 shows as 50%.
  const std::vector<std::string> tails[] = {
      {"001 (01)", "Kitchen", "Group on", "12, Kitchen (PADM4)"},
      {"001 (01)", "Kitchen", "Group off", ""},
      {"001 (01)", "Kitchen", "Group ramped to 128 ( 50%) over 4 seconds", "16, Network Unit (PADM4)"}};
  for (int i = 0; i < 3; ++i) {
    std::vector<std::string> row = Row(i);
    // The time itself changes from run to run, so only its length is checked, 20 characters as in
    // the sample.
    EXPECT_EQ(row[0].size(), std::string("14 Dec 2026 08:10:42").size()) << row[0];
    EXPECT_EQ(std::vector<std::string>(row.begin() + 1, row.end()), tails[i]);
  }

  // The row of no unit has no unit to open.
  List()->setFocus();
  // Row 1 is the "Group off" line, whose source unit was -1.
  List()->setCurrentItem(List()->topLevelItem(1));
  QAction* modifyUnit = nullptr;
  for (QAction* a : Explorer()->ListPopup->actions())
    if (a->text() == "Modify Unit") modifyUnit = a;
  ASSERT_NE(modifyUnit, nullptr);
  modifyUnit->trigger();
  EXPECT_EQ(LastMessage(), 3790);
  // A unit its dialog cannot open is refused with one message.
  for (int i = 0; i < List()->topLevelItemCount(); ++i)
    if (Row(i).back() == "12, Kitchen (PADM4)") List()->setCurrentItem(List()->topLevelItem(i));
  // Makes sure that the loop above found its row. Otherwise the row without a unit would still be
  // current and the check below would see the wrong refusal.
  ASSERT_EQ(Row(List()->indexOfTopLevelItem(List()->currentItem())).back(), "12, Kitchen (PADM4)");
  // Marks where the dialogs of the next trigger begin, so that the 3790 from above is not counted
  // with them.
  const size_t shown = dialogs.ErrorDialogs().size();
  for (QAction* a : Explorer()->ListPopup->actions())
    if (a->text() == "Modify Unit") modifyUnit = a;
  modifyUnit->trigger();
  std::vector<int> refused;
  for (size_t i = shown; i < dialogs.ErrorDialogs().size(); ++i) refused.push_back(dialogs.ErrorDialogs()[i].Number);
  // The unit's dialog refused the unit and said so; nothing is added to that.
  ASSERT_EQ(refused.size(), 1u) << ::testing::PrintToString(refused);
  EXPECT_NE(refused[0], 2064);

  QAction* pause = PopupEntry(log, "&Pause");
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(pause->isEnabled());
  pause->trigger();
  QAction* resume = nullptr;
  // The resume entry is read from the popup that PopupEntry left filled, so pause and resume can
  // be checked side by side as the state changes.
  for (QAction* a : Explorer()->TreePopup->actions())
    if (a->text() == "&Resume") resume = a;
  ASSERT_NE(resume, nullptr);
  EXPECT_FALSE(pause->isEnabled());
  EXPECT_TRUE(resume->isEnabled());
  ASSERT_NE(ToolbarButton("&Pause"), nullptr);
  EXPECT_FALSE(ToolbarButton("&Pause")->isEnabled());
  EXPECT_TRUE(ToolbarButton("&Resume")->isEnabled());

  // While paused the group follows the bus, the log does not.
  PushLevel("lighting on //HOME/254/56/1 OID=" + kitchen + " #sourceunit=12");
  TKelvoGroup* group = Lighting()->Groups->FindGroupByAddress(1, false);
  // The group's change shows that the line has arrived. Without this wait the two counts below
  // could still be 3 merely because the line was on its way.
  ASSERT_TRUE(WaitFor([&] { return group->GetCurrentLevel()->GetValueAsType() == 1; }));
  EXPECT_EQ(List()->topLevelItemCount(), 3);
  // The paused line is missing from the log itself, not just from the list, so it cannot turn up
  // later.
  EXPECT_EQ(Lighting()->GetLog()->GetCount(), 3);

  resume->trigger();
  EXPECT_TRUE(pause->isEnabled());
  EXPECT_FALSE(ToolbarButton("&Resume")->isEnabled());
  PushLevel("lighting off //HOME/254/56/1 OID=" + kitchen + " #sourceunit=12");
  // One new line after resuming makes 3 + 1 = 4; a fifth row would mean that the line from the
  // pause had been made up for.
  ASSERT_TRUE(WaitFor([&] { return List()->topLevelItemCount() == 4; }));

  QAction* clear = PopupEntry(log, "&Clear Log");
  ASSERT_NE(clear, nullptr);
  clear->trigger();
  // Clearing has to empty the list, the log behind it and the count of items still waiting to be
  // displayed.
  EXPECT_EQ(List()->topLevelItemCount(), 0);
  EXPECT_EQ(Lighting()->GetLog()->GetCount(), 0);
  EXPECT_EQ(Lighting()->GetLog()->GetNotDisplayedItemsCount(), 0);
}

// A full log that nobody looked at shows its newest lines in order once its
// node is selected, and goes on dropping its oldest rows as lines come in.
TEST_F(ApplicationNodes, TheLogShowsTheNewestLinesOfAFullLogInOrder) {
  QTreeWidgetItem* lighting = OpenLighting("127.0.39.51");
  ASSERT_NE(lighting, nullptr);
  QTreeWidgetItem* log = Child(lighting, "Application Log");
  ASSERT_NE(log, nullptr);
  // Set before the first line is pushed, so that 25 lines overrun the log while its node is not
  // selected.
  Lighting()->GetLog()->MaxCount = 10;
  TKelvoGroup* kitchen = Lighting()->Groups->FindGroupByAddress(1, false);
  ASSERT_NE(kitchen, nullptr);
  const std::string oid = sim->Oid("//HOME/254/56/1");
  // Pushes one ramp for each level from From to To, both included, so the level serves as the
  // number of the line.
  const auto push = [&](int From, int To) {
    for (int level = From; level <= To; ++level)
      PushLevel("lighting ramp //HOME/254/56/1 " + std::to_string(level) + " 1 OID=" + oid + " #sourceunit=12");
  };
  // The levels ramped to, read from the rows' events ("Group ramped to 017 ...").
  const auto shownLevels = [&] {
    std::vector<int> levels;
    // Column 3 is the event. "Group ramped to " is 16 characters long and the level is padded to
    // three digits, so "017" is read as 17. Works only while each row in the list is a ramp.
    for (int i = 0; i < List()->topLevelItemCount(); ++i) levels.push_back(std::stoi(Row(i)[3].substr(16, 3)));
    return levels;
  };
  const auto range = [](int From, int To) {
    std::vector<int> levels;
    for (int level = From; level <= To; ++level) levels.push_back(level);
    return levels;
  };

  push(1, 25);
  // The list does not show the log yet, so the arrival of the last line is read from the group's
  // level instead.
  ASSERT_TRUE(WaitFor([&] { return kitchen->GetCurrentLevel()->GetValue() == 25; }));
  Explorer()->SelectNode(log);
  // Nine rows, 17 to 25, are shown at first, one fewer than MaxCount. After three more lines the
  // list holds ten, 19 to 28, so 17 and 18 have gone from the top.
  EXPECT_EQ(shownLevels(), range(17, 25));
  // 17 of 255 is 6.7%, shown rounded and padded as "  7%".
  EXPECT_EQ(Row(0)[3], "Group ramped to 017 (  7%) over 1 seconds");

  push(26, 28);
  ASSERT_TRUE(WaitFor([&] { return shownLevels().back() == 28; })) << ::testing::PrintToString(shownLevels());
  EXPECT_EQ(shownLevels(), range(19, 28));
  EXPECT_EQ(Lighting()->GetLog()->GetCount(), 10);
}

TEST_F(ApplicationNodes, TheLogNodeSaysWhenThePreferenceDisablesIt) {
  // Set before the site is opened, so that the log's node is created with the preference already
  // in force. TearDown sets it back.
  SkerryPreferences().ApplicationLogDisable->Value = true;
  QTreeWidgetItem* lighting = OpenLighting("127.0.13.4");
  ASSERT_NE(lighting, nullptr);
  EXPECT_NE(Child(lighting, "Application Log (disabled)"), nullptr) << Texts(lighting)[0];
}

TEST_F(ApplicationNodes, AGroupAddedThroughTheGroupsNodeAppearsOnceAndIsSaved) {
  QTreeWidgetItem* lighting = OpenLighting("127.0.13.5");
  ASSERT_NE(lighting, nullptr);
  QTreeWidgetItem* groups = Child(lighting, "Groups");
  Explorer()->ExpandNode(groups);
  Explorer()->SelectNode(groups);
  // A row chosen puts the node's command on the Add button.
  List()->setCurrentItem(List()->topLevelItem(0));
  ASSERT_EQ(Explorer()->AddButton->text(), "Add Group");
  bool shown = false;
  // Registered before the click, because the dialog is modal and the click would not return until
  // it closes.
  WhenModal<TfrmGroupAssign>([&](TfrmGroupAssign* form) {
    shown = true;
    form->btnOK->click();
    // If OK did not close the form, it is rejected here, so that the test fails at its checks and
    // does not hang in the modal dialog.
    if (form->isVisible()) form->reject();
  });
  ASSERT_TRUE(Explorer()->AddButton->isEnabled());
  Explorer()->AddButton->click();
  ASSERT_TRUE(WaitFor([&] { return shown; }));
  QApplication::processEvents();
  // The form is accepted with its defaults, which name the new group "Group 0". It appears once
  // and in its sorted place.
  EXPECT_EQ(Texts(groups), (std::vector<std::string>{"Group 0", "Hall", "Kitchen"}));
  EXPECT_EQ(groups->text(0), "Groups (3)");
  EXPECT_EQ(List()->topLevelItemCount(), 3);
  EXPECT_GE(IndexOf(sim->ReceivedCommands(), "^dbadd .* Group$"), 0) << Joined(sim->ReceivedCommands());
}

TEST_F(ApplicationNodes, AGroupListsItsLevelAndLastUnitAndTheUnitsThatUseIt) {
  QTreeWidgetItem* lighting = OpenLighting("127.0.13.6");
  ASSERT_NE(lighting, nullptr);
  QTreeWidgetItem* groups = Child(lighting, "Groups");
  TKelvoGroup* kitchen = Lighting()->Groups->FindGroupByAddress(1, false);
  TKelvoGroup* hall = Lighting()->Groups->FindGroupByAddress(2, false);
  // The source units are set directly, without level lines, and before the groups node is
  // selected, so the list is filled with them in place.
  kitchen->LastSourceUnit = 12;
  hall->LastSourceUnit = 40;
  AddUnitOnBus(12);
  Explorer()->SelectNode(groups);
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  std::vector<std::vector<std::string>> rows{Row(0), Row(1)};
  // Sorted by name, so that the checks do not rest on the order of the list: Hall comes first,
  // then Kitchen.
  std::sort(rows.begin(), rows.end());
  // No unit answers at 40; the database unit at 12 is on the bus as well.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Hall", "002", "02", "On", "Unit at Address : 40", "", ""}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"Kitchen", "001", "01", "Ramped to 128 (50%)", "Kitchen", "12",
                                               "PADM4"}));

  Explorer()->ExpandNode(groups);
  Explorer()->SelectNode(Child(groups, "Kitchen"));
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  // Unit 12 has group 1 among its GroupAddress values. It is listed once although a unit with that
  // address is also on the bus.
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Unit Programming", "Kitchen - PADM4"}));
}

TEST_F(ApplicationNodes, AnActionSelectorIsTriggeredLabelledAndDeletedFromItsPopup) {
  QTreeWidgetItem* applications = OpenApplications(
      "127.0.13.7", Fixture("application 202 tag=\"Trigger Control\"\ngroup 5 tag=Scenes\nlevel 3 tag=Evening\n"));
  ASSERT_NE(applications, nullptr);
  Explorer()->ExpandNode(applications);
  QTreeWidgetItem* trigger = Child(applications, "Trigger Control");
  Explorer()->ExpandNode(trigger);
  // The trigger application calls its groups Trigger Groups and their levels Action Selectors, so
  // the lighting captions would not be found here.
  QTreeWidgetItem* groups = Child(trigger, "Trigger Groups (1)");
  ASSERT_NE(groups, nullptr);
  Explorer()->ExpandNode(groups);
  QTreeWidgetItem* scenes = Child(groups, "Scenes");
  Explorer()->ExpandNode(scenes);
  QTreeWidgetItem* selectors = Child(scenes, "Action Selectors (1)");
  ASSERT_NE(selectors, nullptr);
  Explorer()->ExpandNode(selectors);
  QTreeWidgetItem* evening = Child(selectors, "Evening");
  ASSERT_NE(evening, nullptr);

  QAction* fire = PopupEntry(evening, "Trigger Action Selector");
  ASSERT_NE(fire, nullptr);
  fire->trigger();
  // The command ends with the number of the level Evening, 3 in the fixture.
  EXPECT_GE(IndexOf(sim->ReceivedCommands(), "^trigger event .* 3$"), 0) << Joined(sim->ReceivedCommands());
  // With the label explorer's seam emptied the entry says it has none.
  const TLabelExplorerSeams seams = LabelExplorerSeams();
  LabelExplorerSeams() = TLabelExplorerSeams();
  QAction* labels = PopupEntry(evening, "QMX Labels");
  ASSERT_NE(labels, nullptr);
  labels->trigger();
  // Put back before the next ASSERT, which would leave the test on failure and keep the seams
  // empty for the tests after it.
  LabelExplorerSeams() = seams;
  ASSERT_FALSE(dialogs.MessageBoxes().empty());
  EXPECT_NE(dialogs.MessageBoxes().back().Text.find("label explorer is not available"), std::string::npos);

  QAction* del = PopupEntry(evening, "Delete Action Selector");
  ASSERT_NE(del, nullptr);
  dialogs.AnswerNextErrorDialog(1);
  del->trigger();
  QApplication::processEvents();
  EXPECT_EQ(LastMessage(), 2034);
  EXPECT_EQ(Child(selectors, "Evening"), nullptr);
  EXPECT_GE(IndexOf(sim->ReceivedCommands(), "^dbdelete"), 0) << Joined(sim->ReceivedCommands());

  // A group goes the same way after its own question.
  sim->ClearReceivedLines();
  del = PopupEntry(scenes, "Delete Group");
  ASSERT_NE(del, nullptr);
  dialogs.AnswerNextErrorDialog(1);
  del->trigger();
  QApplication::processEvents();
  EXPECT_EQ(LastMessage(), 2043);
  EXPECT_EQ(Child(groups, "Scenes"), nullptr);
  // The groups node stays when its last group is gone, with its count down to 0.
  EXPECT_EQ(groups->text(0), "Trigger Groups (0)");
  EXPECT_GE(IndexOf(sim->ReceivedCommands(), "^dbdelete"), 0) << Joined(sim->ReceivedCommands());
}

TEST_F(ApplicationNodes, AnApplicationAddedThroughTheNodeGetsOneNodeAndOneRow) {
  QTreeWidgetItem* applications = OpenApplications("127.0.13.8");
  ASSERT_NE(applications, nullptr);
  Explorer()->ExpandNode(applications);
  Explorer()->SelectNode(applications);
  List()->setCurrentItem(List()->topLevelItem(0));
  ASSERT_EQ(Explorer()->AddButton->text(), "Add Application to Network");
  bool shown = false;
  WhenModal<TfrmApplication>([&](TfrmApplication* form) {
    shown = true;
    // The text must match an entry of the combo box exactly; findText answers -1 otherwise and
    // nothing would be selected.
    form->cmbApplication->setCurrentIndex(form->cmbApplication->findText("060"));
    form->edtName->setText("Shades");
    form->btnOK->click();
    if (form->isVisible()) form->reject();
  });
  Explorer()->AddButton->click();
  ASSERT_TRUE(WaitFor([&] { return shown; }));
  QApplication::processEvents();
  EXPECT_EQ(applications->text(0), "Applications (6)");
  int nodes = 0;
  // Each match adds 1, so a node added twice for the same application gives 2 and fails; the rows
  // of the list are counted the same way below.
  for (const std::string& text : Texts(applications)) nodes += text == "Shades";
  EXPECT_EQ(nodes, 1);
  int rows = 0;
  for (int i = 0; i < List()->topLevelItemCount(); ++i) rows += List()->topLevelItem(i)->text(0) == "Shades";
  EXPECT_EQ(rows, 1);
  EXPECT_GE(IndexOf(sim->ReceivedCommands(), "^dbadd .* Application$"), 0) << Joined(sim->ReceivedCommands());
}

}  // namespace
