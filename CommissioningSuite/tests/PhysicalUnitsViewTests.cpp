// The physical units view under a network's units list, against the
// simulator on the program's own start-up registrations: scanning the
// network, the duplicate-address check and unravel, pinging, and the actions
// on the units found.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainProgramTestSupport.h"
#include "QVA_Graphics.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TddPhysicalUnitsDisplay.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"
#include "QVA_TfrmPingUnits.h"
#include "QVA_TfrmUnravel.h"
#include "QVA_TnmUnits.h"
#include "TfrmDelay.h"

namespace {

// Units 2 and 12 answer on the bus of network 254, and one that could not be
// read at 30; the database holds 12.
std::string Fixture(const std::string& More = std::string()) {
  return "catalogue PADM4 spec=padm4.spec groups=12 family=KeyInput category=\"Input Units\" catalog=5000PM "
         "description=\"Key input unit\"\n"
         "project HOME status=loaded\n"
         "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1\n"
         "application 56 tag=Lighting\n"
         "group 1 tag=Kitchen\n"
         "unit 2 type=PADM4 fw=1.0 serial=2.2 name=TWO db=no\n"
         "unit 12 type=PADM4 fw=1.0 serial=12.12 name=TWELVE tag=Twelve\n"
         "param Application=56 255\n"
         "unit 30 type=ERROR fw=1.0 serial=30.30 name=BROKEN db=no\n" +
         More;
}

std::string Red(const char* Text) { return AddColourTag(Text, Qt::red); }

// Every text the wait window shows while the program is busy, in order;
// Act runs on each new one.
class TDelayRecorder {
public:
  TDelayRecorder() {
    FTimer.setInterval(0);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      TamgSkerry* amg = amgSkerry();
      if (!amg || !amg->DelayForm) return;
      const std::string text = amg->DelayForm->lblDelay->text().toStdString();
      if (!Texts.empty() && Texts.back() == text) return;
      Texts.push_back(text);
      if (Act) Act(text);
    });
    FTimer.start();
  }
  std::vector<std::string> Texts;
  std::function<void(const std::string&)> Act;

private:
  QTimer FTimer;
};

class PhysicalUnitsView : public TMainWindowSiteTest {
protected:
  void Open(const std::string& Address, const std::string& Text = Fixture()) {
    Units = OpenUnitsNode(Address, Text);
    ASSERT_NE(Units, nullptr);
    Network = Units->GetNetwork();
    View = dynamic_cast<TddPhysicalUnitsDisplay*>(Units->GetPhysicalView());
    ASSERT_NE(View, nullptr);
    Form = View->GetForm();
    ASSERT_NE(Form, nullptr);
  }
  void Click(QAction* Action) {
    QWidget* button = Form->tbMain->widgetForAction(Action);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << Action->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void Scan() {
    Click(Form->btnRescanNetwork);
    ForgetMessages();
    sim->ClearReceivedLines();
  }
  // Selects the rows of these addresses as a user does, with Ctrl held for
  // every row after the first.
  void SelectRows(const std::vector<int>& Addresses) {
    QTreeWidget* list = Form->lsvUnits;
    list->clearSelection();
    bool first = true;
    for (int address : Addresses) {
      QTreeWidgetItem* row = Row(address);
      ASSERT_NE(row, nullptr) << address;
      list->scrollToItem(row);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                        list->visualItemRect(row).center());
      first = false;
    }
  }
  QTreeWidgetItem* Row(int Address) const {
    for (int i = 0; i < Form->lsvUnits->topLevelItemCount(); ++i)
      if (TKELVOUnit* unit = TfrmPhysicalUnitsDisplay::UnitOfRow(Form->lsvUnits->topLevelItem(i));
          unit && unit->GetAddressAsInteger() == Address)
        return Form->lsvUnits->topLevelItem(i);
    return nullptr;
  }
  std::vector<std::string> Cells(int Address) const {
    std::vector<std::string> cells;
    if (QTreeWidgetItem* row = Row(Address))
      for (int c = 0; c < Form->lsvUnits->columnCount(); ++c) cells.push_back(row->text(c).toStdString());
    return cells;
  }
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& c : sim->ReceivedCommands())
      if (c != "noop" && c != "get marlo version") out.push_back(c);
    return out;
  }
  // The numbered messages shown since the last ForgetMessages.
  std::vector<int> Messages() {
    std::vector<int> numbers;
    const auto shown = dialogs.ErrorDialogs();
    for (size_t i = FMessagesFrom; i < shown.size(); ++i) numbers.push_back(shown[i].Number);
    return numbers;
  }
  void ForgetMessages() { FMessagesFrom = dialogs.ErrorDialogs().size(); }
  bool MainWindowUnlocked() {
    for (QWidget* w : director->MainForm()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isEnabled()) return false;
    return true;
  }
  // Runs Act on the modal dialog of class T once it is up.
  template <class T>
  void WhileModal(std::function<void(T*)> Act) {
    Poll = std::make_unique<QTimer>();
    Poll->setInterval(10);
    QObject::connect(Poll.get(), &QTimer::timeout, [this, Act] {
      auto* form = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!form || !form->isVisible()) return;
      Poll->stop();
      QCoreApplication::sendPostedEvents();
      QApplication::processEvents();
      Acted = true;
      Act(form);
      if (form->isVisible()) form->reject();
    });
    Poll->start();
  }
  void TearDown() override {
    Poll.reset();
    TMainWindowSiteTest::TearDown();
  }

  TnmUnits* Units = nullptr;
  TKelvoNetwork* Network = nullptr;
  TddPhysicalUnitsDisplay* View = nullptr;
  TfrmPhysicalUnitsDisplay* Form = nullptr;
  std::unique_ptr<QTimer> Poll;
  bool Acted = false;
  size_t FMessagesFrom = 0;
};

// ---------------------------------------------------------------------------
// Scanning

TEST_F(PhysicalUnitsView, AScanListsEveryUnitFoundWithItsProgressAndLeavesTheWindowUnlocked) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.1"));
  TDelayRecorder delay;
  Click(Form->btnRescanNetwork);

  for (const char* text : {"Checking for duplicate units", "Unit Count : 3 - starting unit scan",
                           "Retrieving unit 1 of 3", "Retrieving unit 2 of 3", "Retrieving unit 3 of 3"})
    EXPECT_NE(std::find(delay.Texts.begin(), delay.Texts.end(), text), delay.Texts.end())
        << text << "\n" << Joined(delay.Texts);
  EXPECT_EQ(Form->lblHeading->text().toStdString(), "Units on Network (3)");
  ASSERT_EQ(Form->lsvUnits->topLevelItemCount(), 3);
  const std::vector<std::string> twelve = Cells(12);
  ASSERT_GE(twelve.size(), 21u);
  EXPECT_EQ(twelve[0], "PADM4 - Key input unit");
  EXPECT_EQ(twelve[1], "0000 0012 0012");
  EXPECT_EQ(twelve[2], "012 (0C)");
  EXPECT_EQ(twelve[6], "Yes");
  EXPECT_EQ(Cells(2)[6], Red("No"));
  EXPECT_EQ(Cells(30)[0], Red("Error - Failed to scan unit"));
  EXPECT_TRUE(MainWindowUnlocked());
  EXPECT_TRUE(Form->btnRescanNetwork->isEnabled());
  EXPECT_TRUE(Messages().empty());
  // The duplicate check names the network by its identifier and asks for
  // the preference's count of bus management responses.
  const std::vector<std::string> commands = Commands();
  const int check = IndexOf(commands, "^net check_unravel " + Network->GetOIDAsMarloID() + " 12 1$");
  EXPECT_GE(check, 0) << Joined(commands);
  EXPECT_GT(IndexOf(commands, "^NET SYNC "), check) << Joined(commands);
  // The part names and groups of the units found are read after the scan.
  EXPECT_GT(IndexOf(commands, "Partname"), IndexOf(commands, "^NET SYNC ")) << Joined(commands);
  EXPECT_EQ(twelve[3], "TWELVE");
}

TEST_F(PhysicalUnitsView, CancellingAfterTheThirdUnitKeepsThreeRowsAndUnlocksTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.2", Fixture("unit 40 type=PADM4 fw=1.0 serial=40.40 db=no\n"
                                                     "unit 50 type=PADM4 fw=1.0 serial=50.50 db=no\n")));
  TDelayRecorder delay;
  delay.Act = [](const std::string& Text) {
    if (Text == "Retrieving unit 3 of 5") QTest::keyClick(amgSkerry()->DelayForm.get(), Qt::Key_Escape);
  };
  Click(Form->btnRescanNetwork);
  EXPECT_EQ(Form->lsvUnits->topLevelItemCount(), 3);
  EXPECT_EQ(Network->PhysicalUnits->GetCount(), 3);
  EXPECT_EQ(delay.Texts.back(), "Retrieving unit 3 of 5") << Joined(delay.Texts);
  EXPECT_TRUE(MainWindowUnlocked());
  EXPECT_EQ(amgSkerry()->HourGlassCount, 0);
  EXPECT_TRUE(sim->WaitForLine("^STOP ", std::chrono::seconds(2)));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PhysicalUnitsView, ScanningWhileAUnitOnTheBusIsBeingEditedChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.3"));
  Scan();
  const int rows = Form->lsvUnits->topLevelItemCount();
  auto* open = new TddFoundationObject();
  open->FoundationObject = Network->PhysicalUnits->UnitByAddress(12);
  open->Form = new QDialog();
  amgSkerry()->Directors.push_back(open);
  Click(Form->btnRescanNetwork);
  EXPECT_EQ(Messages(), std::vector<int>{32090});
  EXPECT_TRUE(Commands().empty()) << Joined(Commands());
  EXPECT_EQ(Form->lsvUnits->topLevelItemCount(), rows);
  EXPECT_EQ(Network->PhysicalUnits->GetCount(), rows);
}

// ---------------------------------------------------------------------------
// Duplicate addresses

TEST(PhysicalUnitsViewText, DuplicateCheckLinesAreRewrittenAsTheInstallerReadsThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"120-completed MMI 3 of 12.", "Duplicate Unit Check 25% complete"},
      // The rewrites leave no "Completed Duplicate Check" in this one.
      {"120-MMI 3 of 12. completed", "Duplicate Check 3 of 12. Completed"},
      {"120-Completed MMI x of y.", "Duplicate Unit Check 50% complete"},
      {"120-Completed MMI 1 of 8.", "Duplicate Unit Check 12% complete"},  // 12.5 to the even neighbour
      {"120-Completed MMI 3 of 0.", "Duplicate Unit Check 19% complete"},  // no total: 3 of 16
      {"120-MMI failed - delaying for bridge recovery", "Waiting for Bridge..."},
      {"120-Collecting unit responses", "Collecting unit responses"},
      {"120-CheckUnravel started", ""},
      {"120-2 errors found", ""},
  };
  for (const auto& [line, shown] : cases) EXPECT_EQ(TddPhysicalUnitsDisplay::PartialUnravelText(line), shown) << line;
}

TEST_F(PhysicalUnitsView, TheDuplicateCheckShowsItsProgressAndOffersToUnravelWhatItFound) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.4"));
  sim->OverrideReply("net check_unravel", {"[{id}] 120-Completed MMI 3 of 12.", "[{id}] 120-Completed MMI x of y.",
                                           "[{id}] 200 OK: Unit errors at: 12, 40"},
                     1);
  std::vector<std::string> rows;
  std::vector<bool> ticks;
  WhileModal<TfrmUnravel>([&](TfrmUnravel* form) {
    for (int i = 0; i < form->lsvUnits->topLevelItemCount(); ++i) {
      rows.push_back(form->lsvUnits->topLevelItem(i)->text(0).toStdString());
      ticks.push_back(form->lsvUnits->topLevelItem(i)->checkState(0) == Qt::Checked);
    }
    QTreeWidgetItem* forty = form->lsvUnits->topLevelItem(1);
    form->lsvUnits->setCurrentItem(forty);
    forty->setCheckState(0, Qt::Unchecked);
    form->btnUnravel->click();
    form->btnClose->click();
  });
  TDelayRecorder delay;
  dialogs.AnswerNextErrorDialog(1);  // 7092: resolve the conflict
  Click(Form->btnRescanNetwork);
  ASSERT_TRUE(Acted);
  EXPECT_NE(std::find(delay.Texts.begin(), delay.Texts.end(), "Duplicate Unit Check 25% complete"), delay.Texts.end())
      << Joined(delay.Texts);
  EXPECT_NE(std::find(delay.Texts.begin(), delay.Texts.end(), "Duplicate Unit Check 50% complete"), delay.Texts.end())
      << Joined(delay.Texts);
  EXPECT_EQ(rows, (std::vector<std::string>{"12", "40"}));
  EXPECT_EQ(ticks, (std::vector<bool>{true, true}));
  const std::vector<std::string> commands = Commands();
  EXPECT_GE(IndexOf(commands, "^DO 254 unravel 12$"), 0) << Joined(commands);
  EXPECT_EQ(IndexOf(commands, "unravel 40"), -1) << Joined(commands);
  EXPECT_EQ(Messages(), (std::vector<int>{7092, UnravelCompleteMessage}));
  // The scan went on after the unravel.
  EXPECT_EQ(Form->lsvUnits->topLevelItemCount(), 3);
  EXPECT_TRUE(MainWindowUnlocked());
}

// ---------------------------------------------------------------------------
// Ping

TEST_F(PhysicalUnitsView, PingMarksTheUnitsFoundAndAsksForARescanForAnUnknownOne) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.5", "project HOME status=loaded\n"
                                              "network 254 tag=\"Local Network\" state=ok interface=running "
                                              "itype=Serial iaddr=COM1\n"
                                              "unit 2 type=PADM4 fw=1.0 serial=2.2 db=no\n"));
  Scan();
  ASSERT_EQ(Form->lsvUnits->topLevelItemCount(), 1);
  sim->OverrideReply("net pingu", {"[{id}] 200 OK Units=2,9"}, 1);
  std::vector<std::vector<std::string>> rows;
  WhileModal<TfrmPingUnits>([&](TfrmPingUnits* form) {
    form->btnPing->click();
    for (int i = 0; i < form->lsvUnits->topLevelItemCount(); ++i) {
      std::vector<std::string> cells;
      for (int c = 0; c < 3; ++c) cells.push_back(form->lsvUnits->topLevelItem(i)->text(c).toStdString());
      rows.push_back(cells);
    }
    form->btnClose->click();
  });
  Click(Form->btnPing);
  ASSERT_TRUE(Acted);
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"PADM4", "2", "Unit Present"},
                                                         {"Unknown", "9", Red("Rescan Network")}}));
}

// ---------------------------------------------------------------------------
// Adding units to the database

TEST_F(PhysicalUnitsView, AddingSelectedUnitsSkipsOneAlreadyInTheDatabaseAndAsksOnce) {
  ASSERT_NO_FATAL_FAILURE(
      Open("127.0.12.6", Fixture("unit 40 type=PADM4 fw=1.0 serial=40.40 name=\"\" db=no\n")));
  Scan();
  ASSERT_NO_FATAL_FAILURE(SelectRows({2, 12, 40}));
  dialogs.AnswerNextErrorDialog(2);  // 3073, asked for 2: no programming transfer
  Click(Form->btnAddUnitToDatabase);
  EXPECT_EQ(Messages(), (std::vector<int>{3073, 3056, 3052}));
  TKELVOUnit* two = Network->Units->UnitByAddress(2);
  TKELVOUnit* forty = Network->Units->UnitByAddress(40);
  ASSERT_TRUE(two && forty);
  EXPECT_EQ(two->TagName->GetAsString(), "TWO");
  EXPECT_EQ(forty->TagName->GetAsString(), "NEWUNIT");
  EXPECT_EQ(Network->Units->GetCount(), 3);
  // On the server as well, with the serial number of the unit on the bus.
  EXPECT_EQ(sim->DbValue("//HOME/254/p/40", "TagName").value_or(""), "NEWUNIT");
  EXPECT_EQ(sim->DbValue("//HOME/254/p/2", "SerialNumber").value_or(""), "2.2");
  EXPECT_EQ(Cells(40)[6], "Yes");
  EXPECT_TRUE(MainWindowUnlocked());
}

// ---------------------------------------------------------------------------
// Readdressing

TEST_F(PhysicalUnitsView, MovingAUnitAsideWithNoFreeAddressLeftStopsTheReaddress) {
  // The database unit at 30 has the serial number of the unit on the bus at 40.
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.7", "catalogue PADM4 spec=padm4.spec groups=12 family=KeyInput "
                                              "category=\"Input Units\" catalog=5000PM\n"
                                              "project HOME status=loaded\n"
                                              "network 254 tag=\"Local Network\" state=ok interface=running "
                                              "itype=Serial iaddr=COM1\n"
                                              "unit 30 type=PADM4 fw=1.0 serial=40.40 tag=Spare live=no\n"
                                              "unit 40 type=PADM4 fw=1.0 serial=40.40 db=no\n"));
  Scan();
  // Every other address from 2 to 255 is taken on the bus.
  for (int a = 2; a <= 255; ++a) {
    if (a == 40) continue;
    TKELVOUnit* unit = Network->PhysicalUnits->Add();
    unit->SetIsPhysicalUnit(true);
    unit->SetUnitType("PADM4");
    unit->SetFirmwareVersion("1.0");
    unit->SetAddressAsInteger(a);
    unit->SetUnitAddress(a);
  }
  View->DisplayUnits();
  TKELVOUnit* moving = Network->PhysicalUnits->UnitByAddress(40);
  ASSERT_NE(moving, nullptr);
  ASSERT_NO_FATAL_FAILURE(SelectRows({40}));
  dialogs.AnswerNextErrorDialog(1);  // 3055: move the unit at 30 aside
  Click(Form->btnReaddressToMatchDatabase);
  EXPECT_EQ(Messages(), (std::vector<int>{3055, 2271, 3069}));
  EXPECT_EQ(IndexOf(Commands(), "address"), -1) << Joined(Commands());
  EXPECT_EQ(moving->GetAddressAsInteger(), 40);
  EXPECT_EQ(amgSkerry()->HourGlassCount, 0);
}

TEST_F(PhysicalUnitsView, SetAddressToMatchTheDatabaseSendsNothingForAUnitThatAlreadyMatches) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.8"));
  Scan();
  ASSERT_NO_FATAL_FAILURE(SelectRows({12}));
  Click(Form->btnReaddressToMatchDatabase);
  EXPECT_EQ(Messages(), std::vector<int>{3057});
  EXPECT_TRUE(Commands().empty()) << Joined(Commands());
}

// ---------------------------------------------------------------------------
// A network behind a bridge

TEST_F(PhysicalUnitsView, MakeNetworkCreatesTheBridgedNetworkOnceAndRefusesANumberInUse) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.9", "catalogue LNKR2N spec=lnkr2n.spec groups=0 family=Gateways "
                                              "category=\"Bridges\" catalog=5500CN\n"
                                              "catalogue PADM4 spec=padm4.spec groups=12 family=KeyInput "
                                              "category=\"Input Units\" catalog=5000PM\n"
                                              "project HOME status=loaded\n"
                                              "network 20 tag=\"Twenty\" state=ok interface=closed\n"
                                              "network 254 tag=\"Local Network\" state=ok interface=running "
                                              "itype=Serial iaddr=COM1\n"
                                              "unit 12 type=LNKR2N fw=1.0 serial=12.12 name=BRIDGE db=no\n"
                                              "unit 20 type=LNKR2N fw=1.0 serial=20.20 name=BRIDGE2 db=no\n"));
  Scan();
  TProject* project = Network->Project();
  const int networks = project->Networks->GetCount();

  ASSERT_NO_FATAL_FAILURE(SelectRows({20}));
  ASSERT_TRUE(Form->btnMakeNetwork->isEnabled());
  Click(Form->btnMakeNetwork);
  EXPECT_EQ(Messages(), std::vector<int>{32922});
  EXPECT_EQ(project->Networks->GetCount(), networks);

  ForgetMessages();
  ASSERT_NO_FATAL_FAILURE(SelectRows({12}));
  dialogs.AnswerNextErrorDialog(2);  // 3073 does not come; a transfer failure may
  Click(Form->btnMakeNetwork);
  ASSERT_EQ(project->Networks->GetCount(), networks + 1);
  TKelvoNetwork* made = project->Networks->NetworkByNetworkNumber(12);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->TagName->GetAsString(), "Net.  12");
  EXPECT_EQ(made->GetInterfaceObject()->GetInterfaceType(), nitBridge);
  EXPECT_EQ(made->GetInterfaceObject()->InterfaceAddress->GetAsString(), "254/p/12");
  EXPECT_EQ(sim->DbValue("//HOME/12", "TagName").value_or(""), "Net.  12");
  // The bridge is in the database now, so a second try finds the entry point.
  EXPECT_NE(Network->Units->UnitByAddress(12), nullptr);
}

}  // namespace
