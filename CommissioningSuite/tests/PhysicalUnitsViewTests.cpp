// The physical units view under a network's units list, against the
// simulator on the program's own start-up registrations: scanning the
// network, the duplicate-address check and unravel, pinging, the actions on
// the units found, the dialogs it opens on the whole network, and its
// column widths.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <algorithm>
#include <regex>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MainProgramTestSupport.h"
#include "QVA_Graphics.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TddPhysicalUnitsDisplay.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"
#include "QVA_TfrmChooseProgrammingTransfer.h"
#include "QVA_TfrmCompatibleUnits.h"
#include "QVA_TfrmConfirmProject.h"
#include "QVA_TfrmIdentifyUnit.h"
#include "QVA_TfrmPingUnits.h"
#include "QVA_TfrmSerialReaddress.h"
#include "QVA_TfrmUnitsTransfer.h"
#include "QVA_TfrmUnravel.h"
#include "QVA_TfrmVolts.h"
#include "QVA_TnmUnits.h"
#include "TfrmDelay.h"
#include "QVA_LongAction.h"
#include "TQtLongActionDisplay.h"
#include "TfrmProgressBar.h"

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

// Every text the wait window, or the progress window of a long action,
// shows while the program is busy, in order; Act runs on each new one. The
// long action's texts are taken as the program shows them, so none is
// missed however fast the server answers.
class TDelayRecorder : public TLongActionDisplay {
public:
  TDelayRecorder() : FInner(LongActionDisplay()) {
    SetLongActionDisplay(this);
    FTimer.setInterval(0);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      TamgSkerry* amg = amgSkerry();
      if (amg && amg->DelayForm) Note(amg->DelayForm->lblDelay->text().toStdString());
    });
    FTimer.start();
  }
  ~TDelayRecorder() override { SetLongActionDisplay(FInner); }
  // The long action's window while one runs.
  TfrmProgressBar* ProgressWindow() const {
    auto* display = dynamic_cast<TQtLongActionDisplay*>(FInner);
    return display ? display->Form() : nullptr;
  }

  void Begin(const std::string& Title) override {
    if (FInner) FInner->Begin(Title);
    Note(Title);
  }
  void Progress(const std::string& Text, int Percent) override {
    if (FInner) FInner->Progress(Text, Percent);
    Note(Text);
  }
  bool CancelRequested() override { return FInner && FInner->CancelRequested(); }
  void End() override {
    if (FInner) FInner->End();
  }
  void Pump() override {
    if (FInner) FInner->Pump();
  }

  std::vector<std::string> Texts;
  std::function<void(const std::string&)> Act;

private:
  void Note(const std::string& Text) {
    if (!Texts.empty() && Texts.back() == Text) return;
    Texts.push_back(Text);
    if (Act) Act(Text);
  }
  TLongActionDisplay* FInner;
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
  // Every address from 2 to 255 that no unit on the bus has gets one, in
  // the model only, as a scan of a full bus leaves it.
  void TakeEveryFreeAddress() {
    for (int a = 2; a <= 255; ++a) {
      if (Network->PhysicalUnits->UnitByAddress(a)) continue;
      TKELVOUnit* unit = Network->PhysicalUnits->Add();
      unit->SetIsPhysicalUnit(true);
      unit->SetUnitType("PADM4");
      unit->SetFirmwareVersion("1.0");
      unit->SetAddressAsInteger(a);
      unit->SetUnitAddress(a);
    }
    View->DisplayUnits();
  }
  // Runs Act on the next modal dialog of class T once it is up; dialogs
  // asked for one after the other are worked in that order.
  template <class T>
  void WhileModal(std::function<void(T*)> Act) {
    FModals.push_back({[](QWidget* W) { return qobject_cast<T*>(W) != nullptr; },
                       [this, Act](QWidget* W) {
                         auto* form = qobject_cast<T*>(W);
                         QCoreApplication::sendPostedEvents();
                         QApplication::processEvents();
                         Acted = true;
                         Act(form);
                         if (form->isVisible()) form->reject();
                       }});
    if (Poll) return;
    Poll = std::make_unique<QTimer>();
    Poll->setInterval(10);
    QObject::connect(Poll.get(), &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible() || FModals.empty() || !FModals.front().first(modal)) return;
      // Taken off first: Act may bring up the next dialog.
      const auto act = FModals.front().second;
      FModals.erase(FModals.begin());
      act(modal);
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
  std::vector<std::pair<std::function<bool(QWidget*)>, std::function<void(QWidget*)>>> FModals;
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

TEST_F(PhysicalUnitsView, CancellingAfterTheThirdUnitKeepsEveryRowAndUnlocksTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.2", Fixture("unit 40 type=PADM4 fw=1.0 serial=40.40 db=no\n"
                                                     "unit 50 type=PADM4 fw=1.0 serial=50.50 db=no\n")));
  TDelayRecorder delay;
  delay.Act = [&delay](const std::string& Text) {
    if (Text == "Retrieving unit 3 of 5") QTest::keyClick(delay.ProgressWindow(), Qt::Key_Escape);
  };
  Click(Form->btnRescanNetwork);
  EXPECT_EQ(Form->lsvUnits->topLevelItemCount(), 5);
  EXPECT_EQ(Network->PhysicalUnits->GetCount(), 5);
  EXPECT_EQ(delay.Texts.back(), "Retrieving unit 3 of 5") << Joined(delay.Texts);
  EXPECT_TRUE(MainWindowUnlocked());
  EXPECT_EQ(amgSkerry()->HourGlassCount, 0);
  EXPECT_TRUE(sim->WaitForLine("^STOP ", std::chrono::seconds(2)));
  EXPECT_TRUE(Messages().empty());
}

// Both scans are long actions: the window processes events while they run,
// the progress says what was found, the scan buttons and F2 start nothing
// meanwhile, and Cancel stops the scan at the next line the server sends:
// the units listed so far stay, the server is told to stop, and no session
// is left open.
struct TScanCancelCase {
  const char* Name;
  const char* Address;
  bool New;              // Scan New, else Scan Network
  const char* CancelAt;  // the progress text the user presses Cancel on
  int Listed;            // units in the view afterwards
  int MarkedNew;         // of them, those marked found by Scan New
};

class ScanCancel : public PhysicalUnitsView, public ::testing::WithParamInterface<TScanCancelCase> {};

TEST_P(ScanCancel, CancelStopsTheScanAtTheNextLineKeepingWhatWasFound) {
  const TScanCancelCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(c.Address, Fixture("unit 40 type=PADM4 fw=1.0 serial=40.40 db=no\n"
                                                 "unit 50 type=PADM4 fw=1.0 serial=50.50 db=no\n"
                                                 "unit 60 type=PADM4 fw=1.0 serial=60.60 db=no\n")));
  ForgetMessages();
  sim->ClearReceivedLines();
  sim->SetProgressInterval(std::chrono::milliseconds(60));
  int ticks = 0;
  bool cancelled = false;
  TDelayRecorder progress;
  progress.Act = [&](const std::string& Text) {
    if (cancelled || Text != c.CancelAt) return;
    cancelled = true;
    // A user who starts another scan meanwhile, by button and by key.
    QWidget* main = director->MainForm();
    for (QAction* a : {Form->btnRescanNetwork, Form->btnScanForNew}) {
      QWidget* button = Form->tbMain->widgetForAction(a);
      QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, button->mapTo(main, button->rect().center()));
    }
    QTest::keyClick(main->windowHandle(), Qt::Key_F2);
    if (TfrmProgressBar* window = progress.ProgressWindow()) QTest::mouseClick(window->btnCancel, Qt::LeftButton);
  };
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start();
  Click(c.New ? Form->btnScanForNew : Form->btnRescanNetwork);
  ticker.stop();
  ASSERT_TRUE(cancelled) << Joined(progress.Texts);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(Network->PhysicalUnits->GetCount(), c.Listed);
  EXPECT_EQ(Form->lsvUnits->topLevelItemCount(), c.Listed);
  int markedNew = 0;
  for (int i = 0; i < Network->PhysicalUnits->GetCount(); ++i) markedNew += Network->PhysicalUnits->GetItem(i)->NewlyAdded;
  EXPECT_EQ(markedNew, c.MarkedNew);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_TRUE(MainWindowUnlocked());
  EXPECT_EQ(amgSkerry()->HourGlassCount, 0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // One scan, and the server was told to stop it.
  const std::vector<std::string> commands = Commands();
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                          [](const std::string& Command) {
                            return std::regex_search(Command, std::regex("^(net syncnew|NET SYNC) "));
                          }),
            1)
      << Joined(commands);
  EXPECT_GE(IndexOf(commands, c.New ? "^net syncnew " : "^NET SYNC "), 0) << Joined(commands);
  EXPECT_TRUE(sim->WaitForLine("^STOP ", std::chrono::seconds(2)));
  EXPECT_TRUE(sim->Sessions().empty());
}

INSTANTIATE_TEST_SUITE_P(Scans, ScanCancel,
                         ::testing::Values(TScanCancelCase{"Network", "127.0.37.2", false, "Retrieving unit 2 of 6", 6, 0},
                                           TScanCancelCase{"New", "127.0.37.3", true, "New Unit Found at 40", 6, 3}),
                         [](const ::testing::TestParamInfo<TScanCancelCase>& Info) { return std::string(Info.param.Name); });

// A scan stopped before its end keeps every unit listed before it, with
// every value it did not read again (part name, applications, groups), and
// says how far it got: stopped among the units found, or among the reads
// of their applications and groups.
TEST_F(PhysicalUnitsView, AStoppedScanKeepsEveryUnitAndWhatItDidNotReadAgain) {
  std::string units = "group 1 tag=Kitchen\ngroup 2 tag=Lounge\n";
  for (int a = 40; a < 48; ++a)
    units += "unit " + std::to_string(a) + " type=PADM4 fw=1.0 serial=" + std::to_string(a) + ".1 name=PART" +
             std::to_string(a) + " db=no\nlive Application=56\nlive Application2=255\nlive SlotGroups=1,2,255,255\n";
  ASSERT_NO_FATAL_FAILURE(Open("127.0.45.10", Fixture(units)));
  Scan();
  // What each unit shows: part name, primary application, groups.
  const auto shown = [this] {
    std::map<int, std::string> out;
    for (int i = 0; i < Network->PhysicalUnits->GetCount(); ++i) {
      TKELVOUnit* unit = Network->PhysicalUnits->GetItem(i);
      TKELVOApplication* primary = unit->GetApplicationObject();
      out[unit->GetAddressAsInteger()] = unit->GetUnitName() + " " +
                                         (primary ? primary->TagName->GetAsString() : std::string("-")) + " " +
                                         std::to_string(unit->Groups->GetCount());
    }
    return out;
  };
  const std::map<int, std::string> before = shown();
  ASSERT_EQ(before.size(), 11u);
  ASSERT_EQ(before.at(43).substr(0, 16), "PART43 Lighting ");
  ASSERT_NE(before.at(43), "PART43 Lighting 0");
  struct TCase {
    const char* CancelAt;
    const char* Told;
  };
  for (const TCase& c :
       {TCase{"Retrieving unit 3 of 11", "stopped after 3 of 11 unit(s) were found"},
        TCase{"Retrieving Groups from Unit (ESC to Cancel): PADM4 at address 43",
              "stopped after the applications and groups of 6 of 11 unit(s) were read"}}) {
    SCOPED_TRACE(c.CancelAt);
    const size_t boxes = dialogs.MessageBoxes().size();
    TDelayRecorder delay;
    delay.Act = [&delay, &c](const std::string& Text) {
      if (Text == c.CancelAt) QTest::keyClick(delay.ProgressWindow(), Qt::Key_Escape);
    };
    Click(Form->btnRescanNetwork);
    ASSERT_NE(std::find(delay.Texts.begin(), delay.Texts.end(), c.CancelAt), delay.Texts.end()) << Joined(delay.Texts);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(Form->lsvUnits->topLevelItemCount(), 11);
    EXPECT_EQ(Form->lblHeading->text().toStdString(), "Units on Network (11)");
    EXPECT_EQ(Cells(43)[3], "PART43");
    ASSERT_NE(Units->Node, nullptr);
    EXPECT_EQ(Units->Node->text(0).toStdString(), "Units (1/11)");
    ASSERT_EQ(dialogs.MessageBoxes().size(), boxes + 1);
    EXPECT_NE(dialogs.MessageBoxes().back().Text.find(c.Told), std::string::npos) << dialogs.MessageBoxes().back().Text;
    EXPECT_TRUE(MainWindowUnlocked());
  }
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

// A scan the server will not start says why, once, sends no scan and leaves
// the window and the view as they were.
TEST_F(PhysicalUnitsView, AScanThatCannotStartSaysWhyAndLeavesTheWindowUnlocked) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.28.100"));
  const auto openError = [this](const std::string& Error) {
    sim->WithState([&](marlosim::Installation& I) {
      marlosim::LiveNetwork& network = I.FindProject("HOME")->Networks[254];
      network.OpenError = Error;
      network.InterfaceState = Error.empty() ? "running" : "closed";
    });
  };
  // Each case: what the server does, the message said, its argument, and
  // the commands that must not follow.
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
    int Message;
    std::string Argument;
    std::string NotSent;
  } cases[] = {
      {"no such port", [&] { openError("Open failed: no such port"); }, 3050, "COM1", "^NET SYNC "},
      {"bridged network not found",
       [&] {
         openError("Open failed: Network not found");
         Network->GetInterfaceObject()->SetInterfaceType(nitBridge);
       },
       3085, "", "^NET SYNC "},
      {"network not found", [&] { Network->GetInterfaceObject()->SetInterfaceType(nitSerial); }, 3086, "",
       "^NET SYNC "},
      {"flush during a scan",
       [&] {
         openError("");
         sim->OverrideReply("^net flush ", {"[{id}] 408 Operation failed: Flush failed, sync in progress"}, 1);
       },
       22920, "", "^(net open|NET SYNC) "},
      {"a scan already running",
       [&] {
         openError("");
         sim->OverrideReply("^NET SYNC ", {"[{id}] 120 Network sync already in progress"}, 1);
       },
       22920, "", "^pp "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Arrange();
    ForgetMessages();
    sim->ClearReceivedLines();
    Click(Form->btnRescanNetwork);
    ASSERT_EQ(Messages(), std::vector<int>{c.Message});
    if (!c.Argument.empty()) {
      EXPECT_NE(dialogs.ErrorDialogs().back().Text.find(c.Argument), std::string::npos)
          << dialogs.ErrorDialogs().back().Text;
    }
    EXPECT_EQ(IndexOf(Commands(), c.NotSent), -1) << Joined(Commands());
    EXPECT_TRUE(MainWindowUnlocked());
    EXPECT_TRUE(Form->btnRescanNetwork->isEnabled());
    EXPECT_EQ(amgSkerry()->HourGlassCount, 0);
    EXPECT_EQ(Form->lsvUnits->topLevelItemCount(), 0);
  }
}

// "Scan New" marks in bold only the units on the bus that the database does
// not hold, and says how many; a scan the server fails is said as such.
TEST_F(PhysicalUnitsView, ScanNewMarksOnlyTheUnitsTheDatabaseLacks) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.28.101"));
  Scan();
  Click(Form->btnScanForNew);
  EXPECT_GE(IndexOf(Commands(), "^net syncnew "), 0) << Joined(Commands());
  ASSERT_EQ(Messages(), std::vector<int>{41919});
  EXPECT_NE(dialogs.ErrorDialogs().back().Text.find(", 2 new units"), std::string::npos) << dialogs.ErrorDialogs().back().Text;
  for (const auto& [address, isNew] : {std::pair{2, true}, std::pair{30, true}, std::pair{12, false}}) {
    const std::vector<std::string> cells = Cells(address);
    ASSERT_FALSE(cells.empty()) << address;
    EXPECT_EQ(cells[2].find("<B>") != std::string::npos, isNew) << address << ": " << cells[2];
    EXPECT_EQ(Network->PhysicalUnits->UnitByAddress(address)->NewlyAdded, isNew) << address;
  }

  ForgetMessages();
  sim->OverrideReply("^net syncnew", {"[{id}] 408 Operation failed: Installation MMI failure"}, 1);
  Click(Form->btnScanForNew);
  EXPECT_EQ(Messages(), std::vector<int>{22945});
  EXPECT_EQ(amgSkerry()->DelayForm ? amgSkerry()->DelayForm->isVisible() : false, false);
}

// Two answers from one address in a scan are both listed as a conflict,
// also with the duplicate detection the program starts with.
TEST_F(PhysicalUnitsView, TwoUnitsAnsweringAtOneAddressAreBothListedAsAConflict) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.31.20"));
  ASSERT_TRUE(SkerryPreferences().LegacyDuplicateUnitsDetection->Value);
  sim->OverrideReply("^NET SYNC ",
                     {"[{id}] 120-Unit count: 3", "[{id}] 120-address=12 type=PADM4 version=1.0 serial=12.12",
                      "[{id}] 120-address=12 type=PADM4 version=1.0 serial=77.77",
                      "[{id}] 120-address=2 type=PADM4 version=1.0 serial=2.2", "[{id}] 200 OK"},
                     1);
  Scan();
  ASSERT_EQ(Form->lsvUnits->topLevelItemCount(), 3);
  int conflicts = 0;
  for (int i = 0; i < Form->lsvUnits->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = Form->lsvUnits->topLevelItem(i);
    TKELVOUnit* unit = TfrmPhysicalUnitsDisplay::UnitOfRow(row);
    ASSERT_NE(unit, nullptr);
    const std::string caption = row->text(0).toStdString();
    const bool conflict = caption.find("Unit Address Conflict - Unravel Required") != std::string::npos;
    EXPECT_EQ(conflict, unit->GetAddressAsInteger() == 12) << caption;
    conflicts += conflict;
  }
  EXPECT_EQ(conflicts, 2);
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

// Adding several units is a long action: its progress names each unit, n of
// m, and Cancel during one unit lets that unit be added with its programming
// and adds no other; no session is left open.
TEST_F(PhysicalUnitsView, CancelWhileAddingUnitsFinishesTheUnitUnderWayAndAddsNoMore) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.37.5", Fixture("unit 40 type=PADM4 fw=1.0 serial=40.40 db=no\n"
                                                     "unit 50 type=PADM4 fw=1.0 serial=50.50 db=no\n"
                                                     "unit 60 type=PADM4 fw=1.0 serial=60.60 db=no\n")));
  Scan();
  ASSERT_NO_FATAL_FAILURE(SelectRows({40, 50, 60}));
  dialogs.AnswerNextErrorDialog(1);  // 3073: with the programming
  // The second unit's read is slow enough to press Cancel during it.
  sim->DelayReply("^pp load \\S+ p/254/50", std::chrono::milliseconds(300), 1);
  bool cancelled = false;
  TDelayRecorder progress;
  progress.Act = [&](const std::string& Text) {
    if (cancelled || Text.rfind("PADM4 at 50 (2 of 3)", 0) != 0) return;
    cancelled = true;
    if (TfrmProgressBar* window = progress.ProgressWindow()) QTest::mouseClick(window->btnCancel, Qt::LeftButton);
  };
  Click(Form->btnAddUnitToDatabase);
  ASSERT_TRUE(cancelled) << Joined(progress.Texts);
  EXPECT_EQ(Messages(), (std::vector<int>{3073}));
  ASSERT_NE(Network->Units->UnitByAddress(50), nullptr);
  EXPECT_NE(Network->Units->UnitByAddress(40), nullptr);
  EXPECT_EQ(Network->Units->UnitByAddress(60), nullptr);
  EXPECT_TRUE(sim->DbValue("//HOME/254/p/50", "TagName").has_value());
  EXPECT_FALSE(sim->DbValue("//HOME/254/p/60", "TagName").has_value());
  EXPECT_LT(IndexOf(Commands(), "p/254/60"), 0) << Joined(Commands());
  EXPECT_TRUE(sim->Sessions().empty());
  EXPECT_TRUE(MainWindowUnlocked());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PhysicalUnitsView, UnitToDatabaseNeedsATwinAndNoOpenSessionThenCopiesTheProgramming) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.28.90"));
  Scan();
  // Unit 2 has no twin in the database.
  ASSERT_NO_FATAL_FAILURE(SelectRows({2}));
  Click(Form->btnSingleUnitProgrammingToDatabase);
  EXPECT_EQ(Messages(), std::vector<int>{7132});
  EXPECT_TRUE(Commands().empty()) << Joined(Commands());

  // Unit 12 open for programming is left alone.
  TKELVOUnit* twelve = Network->PhysicalUnits->UnitByAddress(12);
  ASSERT_NE(twelve, nullptr);
  twelve->StorageLoad({"ProgrammingParameters"});
  ASSERT_TRUE(twelve->GetIsInProgrammingSession());
  ForgetMessages();
  sim->ClearReceivedLines();
  ASSERT_NO_FATAL_FAILURE(SelectRows({12}));
  Click(Form->btnSingleUnitProgrammingToDatabase);
  EXPECT_EQ(Messages(), std::vector<int>{3083});
  EXPECT_TRUE(Commands().empty()) << Joined(Commands());
  twelve->StorageLoad({"ProgrammingUnlock"});

  // Closed again, its programming goes to the database.
  ForgetMessages();
  sim->ClearReceivedLines();
  Click(Form->btnSingleUnitProgrammingToDatabase);
  EXPECT_EQ(Messages(), std::vector<int>{3077});
  EXPECT_GE(IndexOf(Commands(), "^pp "), 0) << Joined(Commands());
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
  TakeEveryFreeAddress();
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

TEST_F(PhysicalUnitsView, SetAddressToMatchOffersTheCompatibleDatabaseUnitsAndThenTheTransferChoice) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.10", Fixture("unit 40 type=PADM4 fw=1.0 serial=40.40 name=SPARE tag=Spare live=no\n")));
  Scan();
  ASSERT_NO_FATAL_FAILURE(SelectRows({2}));
  std::vector<std::string> offered;
  bool choiceShown = false;
  WhileModal<TfrmCompatibleUnits>([&](TfrmCompatibleUnits* form) {
    // Unit 12 of the database is on the bus already: only 40 is offered.
    for (int i = 0; i < form->lsvUnits->topLevelItemCount(); ++i)
      offered.push_back(form->lsvUnits->topLevelItem(i)->text(2).toStdString());
    form->lsvUnits->setCurrentItem(form->lsvUnits->topLevelItem(0));
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
  });
  WhileModal<TfrmChooseProgrammingTransfer>([&](TfrmChooseProgrammingTransfer* form) {
    choiceShown = true;
    form->rdbNothing->setChecked(true);
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
  });
  Click(Form->btnReaddressToMatchDatabase);
  EXPECT_EQ(offered, std::vector<std::string>{"40"});
  EXPECT_TRUE(choiceShown);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NE(Network->PhysicalUnits->UnitByAddress(40), nullptr);
  EXPECT_EQ(Network->PhysicalUnits->UnitByAddress(2), nullptr);
  EXPECT_EQ(amgSkerry()->HourGlassCount, 0);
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

// ---------------------------------------------------------------------------
// Readdressing by serial number

// The database holds 30 and 70 (not on the bus) with the serial numbers of
// the units on the bus at 45 and 60, and 40, whose place on the bus a unit
// with another serial number holds; the unit at 50 has the serial number of
// the database's 40.
std::string SerialFixture() {
  return "catalogue PADM4 spec=padm4.spec groups=12 family=KeyInput category=\"Input Units\" catalog=5000PM\n"
         "project HOME status=loaded\n"
         "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1\n"
         "unit 12 type=PADM4 fw=1.0 serial=12.12 tag=Twelve\n"
         "unit 30 type=PADM4 fw=1.0 serial=45.45 tag=Spare live=no\n"
         "unit 40 type=PADM4 fw=1.0 serial=40.40 tag=Forty\n"
         "liveparam SerialNo=41.41\n"
         "unit 45 type=PADM4 fw=1.0 serial=45.45 db=no\n"
         "unit 50 type=PADM4 fw=1.0 serial=40.40 db=no\n"
         "unit 60 type=PADM4 fw=1.0 serial=70.70 db=no\n"
         "unit 70 type=PADM4 fw=1.0 serial=70.70 tag=Seventy live=no\n";
}

using Rows = std::vector<std::vector<std::string>>;

Rows ListRows(QTreeWidget* List) {
  Rows rows;
  for (int i = 0; i < List->topLevelItemCount(); ++i) {
    std::vector<std::string> cells;
    for (int c = 0; c < List->columnCount(); ++c) cells.push_back(List->topLevelItem(i)->text(c).toStdString());
    cells.push_back(List->topLevelItem(i)->checkState(0) == Qt::Checked ? "ticked" : "");
    rows.push_back(cells);
  }
  return rows;
}

std::vector<std::string> Matching(const std::vector<std::string>& Commands, const std::string& Pattern) {
  std::vector<std::string> out;
  for (const std::string& c : Commands)
    if (IndexOf({c}, Pattern) == 0) out.push_back(c);
  return out;
}

TEST_F(PhysicalUnitsView, MatchSerialsReaddressesEachTickedUnitToItsTwinMovingAnOccupantAside) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.64", SerialFixture()));
  Scan();
  Rows shown, done;
  WhileModal<TfrmSerialReaddress>([&](TfrmSerialReaddress* form) {
    shown = ListRows(form->lsvUnits);
    // 60 stays where it is.
    QTreeWidgetItem* sixty = form->lsvUnits->topLevelItem(2);
    form->lsvUnits->setCurrentItem(sixty);
    sixty->setCheckState(0, Qt::Unchecked);
    form->btnReaddress->click();
    done = ListRows(form->lsvUnits);
    form->btnClose->click();
  });
  Click(Form->btnMatchSerials);
  ASSERT_TRUE(Acted);

  const std::string ready = "Ready to Readdress";
  EXPECT_EQ(shown, (Rows{{"Readdress", "PADM4", "0000 0045 0045", "45", "30", ready, "ticked"},
                         {"Readdress", "PADM4", "0000 0040 0040", "50", "40", ready, "ticked"},
                         {"Readdress", "PADM4", "0000 0070 0070", "60", "70", ready, "ticked"}}));
  EXPECT_EQ(done, (Rows{{"Readdress", "PADM4", "0000 0045 0045", "30", "30", "Readdressed", ""},
                        {"Readdress", "PADM4", "0000 0040 0040", "40", "40", "Readdressed", ""},
                        {"Readdress", "PADM4", "0000 0070 0070", "60", "70", ready, ""}}));
  // The unit holding 40 goes to the lowest free address first.
  EXPECT_EQ(Matching(Commands(), "^set "), (std::vector<std::string>{"set 254/p/45 address 30", "set 254/p/40 address 2",
                                                                     "set 254/p/50 address 40"}));
  EXPECT_EQ(sim->UnitParameter("HOME", 254, 30, "SerialNo").value_or(""), "45.45");
  EXPECT_EQ(sim->UnitParameter("HOME", 254, 2, "SerialNo").value_or(""), "41.41");
  EXPECT_EQ(Messages(), std::vector<int>{ReaddressingCompleteMessage});
  // The view shows the units where they are now.
  EXPECT_EQ(Cells(30)[6], "Yes");
  EXPECT_EQ(Cells(40)[6], "Yes");
  EXPECT_EQ(Cells(2)[6], Red("No"));
  EXPECT_EQ(amgSkerry()->HourGlassCount, 0);
}

TEST_F(PhysicalUnitsView, TheRowsShowAPartialMatchAnAddressConflictAndTheBusVoltage) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.28.91", SerialFixture()));
  Scan();
  // 45 has the serial number of the database's unit at 30.
  EXPECT_EQ(Cells(45)[6], Red("Partial - Serial Only"));
  EXPECT_EQ(Cells(12)[6], "Yes");
  // The server reported a second answer from address 12.
  SkerryPreferences().LegacyDuplicateUnitsDetection->Value = false;
  Network->SuspectUnitAddresses.Add("12");
  Network->PhysicalUnits->UnitByAddress(12)->NetworkVoltage = 24.46;
  View->DisplayUnits();
  const std::vector<std::string> twelve = Cells(12);
  ASSERT_FALSE(twelve.empty());
  EXPECT_NE(twelve[0].find("Unit Address Conflict - Unravel Required"), std::string::npos) << twelve[0];
  const std::string redStart = Red("x").substr(0, Red("x").find("x"));
  EXPECT_EQ(twelve[0].rfind(redStart, 0), 0u) << twelve[0];
  EXPECT_EQ(twelve.back(), Red("Voltage=24.5V"));
  SkerryPreferences().LegacyDuplicateUnitsDetection->Value = true;
}

TEST_F(PhysicalUnitsView, MatchSerialsFailsTheRowWhenNoAddressIsFreeForTheUnitInTheWay) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.65", SerialFixture()));
  Scan();
  TakeEveryFreeAddress();
  Rows done;
  WhileModal<TfrmSerialReaddress>([&](TfrmSerialReaddress* form) {
    form->btnReaddress->click();
    done = ListRows(form->lsvUnits);
    form->btnClose->click();
  });
  Click(Form->btnMatchSerials);
  ASSERT_TRUE(Acted);
  // Each target is held and nothing can move aside: each row fails, still
  // ticked, and the run goes through them all.
  const std::string failed = Red("Failed");
  EXPECT_EQ(done, (Rows{{"Readdress", "PADM4", "0000 0045 0045", "45", "30", failed, "ticked"},
                        {"Readdress", "PADM4", "0000 0040 0040", "50", "40", failed, "ticked"},
                        {"Readdress", "PADM4", "0000 0070 0070", "60", "70", failed, "ticked"}}));
  EXPECT_TRUE(Matching(Commands(), "^set ").empty()) << Joined(Commands());
  EXPECT_EQ(Messages(), std::vector<int>{ReaddressingCompleteMessage});
  EXPECT_EQ(amgSkerry()->HourGlassCount, 0);
}

// ---------------------------------------------------------------------------
// Voltages

TEST_F(PhysicalUnitsView, VoltagesListsEveryUnitEachTimeTheWindowBecomesActive) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.66", "project HOME status=loaded\n"
                                               "network 254 tag=\"Local Network\" state=ok interface=running "
                                               "itype=Serial iaddr=COM1\n"
                                               "unit 2 type=PADM4 fw=1.0 serial=2.2 name=TWO db=no\n"
                                               "live NetVoltage=24.46\n"
                                               "unit 12 type=PADM4 fw=1.0 serial=12.12 name=TWELVE db=no\n"
                                               "live NetVoltage=0\n"));
  Scan();
  std::string first, second;
  int readsAfterFirst = 0;
  WhileModal<TfrmVolts>([&](TfrmVolts* form) {
    first = form->memVolts->toPlainText().toStdString();
    readsAfterFirst = static_cast<int>(Matching(Commands(), "NetVoltage$").size());
    // Another window comes up over it and goes, and the user comes back.
    {
      QDialog over(form);
      over.show();
      over.activateWindow();
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &over; }, 2000));
    }
    form->activateWindow();
    (void)QTest::qWaitFor([&] { return form->memVolts->blockCount() >= 4; }, 5000);
    second = form->memVolts->toPlainText().toStdString();
    form->btnOK->click();
  });
  // The toolbar keeps "Voltages" hidden: the view runs what the button
  // would.
  ASSERT_FALSE(Form->btnVolts->isVisible());
  View->OnVolts();
  ASSERT_TRUE(Acted);
  EXPECT_EQ(first, "002,TWO,PADM4,24.5V\n012,TWELVE,PADM4,N/A");
  EXPECT_EQ(readsAfterFirst, 2) << Joined(Commands());
  EXPECT_EQ(second, first + "\n" + first);
  EXPECT_EQ(amgSkerry()->HourGlassCount, 0);
}

// ---------------------------------------------------------------------------
// Identification

TEST_F(PhysicalUnitsView, IdentifyUnitFlashesTheSelectedUnitOneCommandALineWithoutWaitingForReplies) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.67",
                               "catalogue PADM4 spec=padm4.spec groups=12 family=KeyInput category=\"Input Units\"\n"
                               "project HOME status=loaded\n"
                               "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1\n"
                               "application 56 tag=Lighting\n"
                               "unit 20 type=PADM4 fw=1.0 serial=20.20 name=GROUPS tag=Groups\n"
                               "param Application=56 255\n"
                               "live Application=56\n"
                               "live Application2=255\n"
                               "live SlotGroups=1,2,3\n"));
  // The scan reads the unit's groups, and the dialog reads them again.
  Scan();
  ASSERT_NO_FATAL_FAILURE(SelectRows({20}));
  // No identify line is ever answered: a command that waited would give up
  // after its first line.
  sim->DropReply("^identify |^NEW group ");
  std::vector<std::string> flashed;
  TKELVOUnit* shown = nullptr;
  WhileModal<TfrmIdentifyUnit>([&](TfrmIdentifyUnit* form) {
    shown = form->GetUnit();
    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    auto lines = [this] { return Matching(Commands(), "^identify |^NEW group "); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return lines().size() >= 9; }, 5000)) << Joined(Commands());
    flashed = lines();
    form->btnClose->click();
  });
  // The toolbar keeps "Identify Unit" hidden: the view runs what the button
  // would for the selected row.
  ASSERT_FALSE(Form->btnIdentify->isVisible());
  View->OnIdentifyUnit();
  ASSERT_TRUE(Acted);
  EXPECT_EQ(shown, Network->PhysicalUnits->UnitByAddress(20));
  ASSERT_GE(flashed.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(flashed.begin(), flashed.begin() + 9),
            (std::vector<std::string>{"identify on 254/$FB/1", "identify on 254/$FB/2", "identify on 254/$FB/3",
                                      "identify on 254/$FB/$FF", "NEW group 254/$FB/$FF", "identify off 254/$FB/1",
                                      "identify off 254/$FB/2", "identify off 254/$FB/3", "identify off 254/$FB/$FF"}));
  EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------------------
// Column widths

// Drags the right edge of a column's header by Dx, as a user widens it.
void DragColumnEdge(QTreeWidget* List, int Column, int Dx) {
  QHeaderView* header = List->header();
  const int edge = header->sectionViewportPosition(Column) + header->sectionSize(Column) - 1;
  const QPoint from(edge, header->height() / 2);
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(header->viewport(), from + QPoint(Dx / 2, 0));
  QTest::mouseMove(header->viewport(), from + QPoint(Dx, 0));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(Dx, 0));
}

TEST_F(PhysicalUnitsView, ColumnWidthsTheUserSetsComeBackInTheNextViewUntilASaveFails) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.68"));
  const std::string file = TExplorerManager::ColumnSettingsFile();
  const int before = Form->lsvUnits->columnWidth(1);
  DragColumnEdge(Form->lsvUnits, 1, 40);
  const int widened = Form->lsvUnits->columnWidth(1);
  ASSERT_GT(widened, before);
  const std::string ini = ReadFile(file);
  EXPECT_NE(ini.find("[TddPhysicalUnits]\r\ncol1=" + std::to_string(widened) + "\r\n"), std::string::npos) << ini;
  {
    TfrmPhysicalUnitsDisplay next;
    EXPECT_EQ(next.lsvUnits->columnWidth(1), widened);
    EXPECT_EQ(next.lsvUnits->columnWidth(0), 70);
  }
  // A save that fails switches saving off for the rest of the run.
  std::filesystem::create_directory(file + ".tmp");
  DragColumnEdge(Form->lsvUnits, 0, 30);
  std::filesystem::remove(file + ".tmp");
  DragColumnEdge(Form->lsvUnits, 2, 30);
  EXPECT_EQ(ReadFile(file), ini);
}

// ---------------------------------------------------------------------------
// Snapshot (basic mode)

TEST_F(PhysicalUnitsView, SnapshotReplacesTheDatabaseByTheUnitsFoundAndSavesItAsTheProjectNamed) {
  amgSkerry()->BasicMode = true;
  ASSERT_NO_FATAL_FAILURE(Open("127.0.12.69", Fixture("unit 40 type=PADM4 fw=1.0 serial=40.40 tag=Forty live=no\n")));
  ASSERT_TRUE(Form->btnCreateDB->isVisible());
  // The columns basic mode hides are the program's doing, not the user's.
  EXPECT_EQ(Form->lsvUnits->columnWidth(Form->ColumnByCaption("Exists in Database")), 0);
  EXPECT_EQ(ReadFile(TExplorerManager::ColumnSettingsFile()).find("TddPhysicalUnits"), std::string::npos);
  // The node read the units on the bus when it got the focus.
  ASSERT_EQ(Network->PhysicalUnits->GetCount(), 3);
  sim->ClearReceivedLines();
  std::vector<std::string> projects;
  WhileModal<TfrmUnitsTransfer>([&](TfrmUnitsTransfer* form) {
    form->btnTransfer->click();
    form->btnClose->click();
  });
  WhileModal<TfrmConfirmProject>([&](TfrmConfirmProject* form) {
    for (int i = 0; i < form->cmbExisting->count(); ++i) projects.push_back(form->cmbExisting->itemText(i).toStdString());
    QTest::mouseClick(form->rdbNew, Qt::LeftButton);
    form->edtProject->clear();
    QTest::keyClicks(form->edtProject, "SNAP");
    form->btnOK->click();
  });
  Click(Form->btnCreateDB);
  ASSERT_TRUE(Acted);
  EXPECT_EQ(projects, (std::vector<std::string>{"SYSTEM", "HOME"}));
  // The database units are gone and the units on the bus took their place.
  EXPECT_EQ(Network->Units->UnitByAddress(40), nullptr);
  EXPECT_FALSE(sim->DbValue("//HOME/254/p/40", "TagName").has_value());
  EXPECT_NE(Network->Units->UnitByAddress(2), nullptr);
  EXPECT_GE(IndexOf(Commands(), "^project copy HOME SNAP$"), 0) << Joined(Commands());
  const std::vector<std::string> names = sim->ProjectNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "SNAP"), names.end());
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), 24001);
}

TEST_F(PhysicalUnitsView, SnapshotLeavesTheDatabaseWholeUntilTheUserStartsTheTransfer) {
  amgSkerry()->BasicMode = true;
  ASSERT_NO_FATAL_FAILURE(Open("127.0.28.1", Fixture("unit 40 type=PADM4 fw=1.0 serial=40.40 tag=Forty live=no\n")));
  struct TCase {
    const char* What;
    std::function<void(TfrmUnitsTransfer*)> Work;
  };
  const TCase cases[] = {
      {"closed", [](TfrmUnitsTransfer* form) { form->btnClose->click(); }},
      {"nothing ticked",
       [](TfrmUnitsTransfer* form) {
         form->btnUncheckAll->click();
         form->btnTransfer->click();
         form->btnClose->click();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    sim->ClearReceivedLines();
    Acted = false;
    WhileModal<TfrmUnitsTransfer>(c.Work);
    Click(Form->btnCreateDB);
    ASSERT_TRUE(Acted);
    EXPECT_NE(Network->Units->UnitByAddress(40), nullptr);
    EXPECT_NE(Network->Units->UnitByAddress(12), nullptr);
    EXPECT_EQ(sim->DbValue("//HOME/254/p/40", "TagName"), std::optional<std::string>("Forty"));
    EXPECT_LT(IndexOf(Commands(), "delete"), 0) << Joined(Commands());
    EXPECT_LT(IndexOf(Commands(), "^project copy"), 0) << Joined(Commands());
  }
}

// The sample installation's network 254 in basic mode: units 2, 12, 16, 20
// and 40 answer on the bus, the database holds 2, 12, 20, 30 and 40. A
// snapshot transfers every unit on the bus; Prepare sets the installation
// up before Snapshot is clicked. Answers the statuses the transfer list
// showed, by address.
class SampleSnapshot : public PhysicalUnitsView {
protected:
  std::map<int, std::string> Snapshot(const std::string& Address,
                                      const std::function<void(marlosim::Installation&)>& Prepare = {}) {
    amgSkerry()->BasicMode = true;
    Open(Address, std::string());
    if (HasFatalFailure()) return {};
    EXPECT_EQ(Network->PhysicalUnits->GetCount(), 5);
    if (Prepare) sim->WithState(Prepare);
    ForgetMessages();
    sim->ClearReceivedLines();
    std::map<int, std::string> statuses;
    WhileModal<TfrmUnitsTransfer>([&](TfrmUnitsTransfer* form) {
      form->btnTransfer->click();
      for (int i = 0; i < form->lsvUnits->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = form->lsvUnits->topLevelItem(i);
        statuses[row->text(3).toInt()] = row->text(5).toStdString();
      }
      form->btnClose->click();
    });
    WhileModal<TfrmConfirmProject>([&](TfrmConfirmProject* form) {
      QTest::mouseClick(form->rdbNew, Qt::LeftButton);
      form->edtProject->clear();
      QTest::keyClicks(form->edtProject, "SNAP");
      form->btnOK->click();
    });
    Click(Form->btnCreateDB);
    EXPECT_TRUE(Acted);
    return statuses;
  }
  bool Read(int Address) { return IndexOf(Commands(), "^pp get \\S*Unit" + std::to_string(Address) + " ") >= 0; }
  bool InDatabase(int Address) { return !sim->Oid("//HOME/254/p/" + std::to_string(Address)).empty(); }
};

TEST_F(SampleSnapshot, EveryUnitOnTheBusIsReadAndPutBackBeforeTheTransferIsCalledComplete) {
  const std::map<int, std::string> statuses = Snapshot("127.0.115.20");
  for (int address : {2, 12, 16, 20, 40}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(statuses.count(address) ? statuses.at(address) : "(no row)", "Transfer completed");
    EXPECT_TRUE(Read(address)) << Joined(Commands());
    EXPECT_TRUE(InDatabase(address));
    EXPECT_NE(Network->Units->UnitByAddress(address), nullptr);
  }
  // The unit that is in the database only is what a snapshot drops.
  EXPECT_FALSE(InDatabase(30));
  const std::vector<int> messages = Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), TransferCompletedMessage), messages.end())
      << ::testing::PrintToString(messages);
  EXPECT_EQ(std::find(messages.begin(), messages.end(), TransferErrorsMessage), messages.end());
}

TEST_F(SampleSnapshot, AUnitThatCannotBeReadKeepsItsRecordAndTheFailureIsToldForThatUnit) {
  const std::map<int, std::string> statuses = Snapshot("127.0.115.21", [](marlosim::Installation& I) {
    I.FindProject("HOME")->Networks.at(254).Units.at(20).LoadError = "Operation failed: unit did not answer";
  });
  // The row says the unit failed, at which step and why.
  const std::string failed = statuses.count(20) ? statuses.at(20) : "(no row)";
  EXPECT_EQ(failed.rfind("<FONT color =\"clRed\">Transfer failed while reading", 0), 0u) << failed;
  EXPECT_NE(failed.find("stopped answering"), std::string::npos) << failed;
  for (int address : {2, 12, 16, 40}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(statuses.count(address) ? statuses.at(address) : "(no row)", "Transfer completed");
    EXPECT_TRUE(InDatabase(address));
  }
  // Nothing is deleted that is not put back: the dimmer's record stays.
  EXPECT_TRUE(InDatabase(20));
  EXPECT_NE(Network->Units->UnitByAddress(20), nullptr);
  EXPECT_EQ(sim->DbValue("//HOME/254/p/20", "TagName"), std::optional<std::string>("Lounge dimmer"));
  const std::vector<int> messages = Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), TransferErrorsMessage), messages.end())
      << ::testing::PrintToString(messages);
  EXPECT_EQ(std::find(messages.begin(), messages.end(), TransferCompletedMessage), messages.end());
}

// ---------------------------------------------------------------------------
// All units to the database as one long action

// Ten key units on the bus, each with its database twin, whose names on the
// bus differ from the database's until a transfer copies them.
std::string TenUnitsOnTheBus() {
  std::string text =
      "catalogue PADM4 spec=padm4.spec groups=12 family=KeyInput category=\"Input Units\" catalog=5000PM\n"
      "project HOME status=loaded\n"
      "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1\n"
      "application 56 tag=Lighting\n";
  for (int a = 100; a < 110; ++a) {
    const std::string n = std::to_string(a);
    text += "unit " + n + " type=PADM4 fw=1.0 serial=" + n + "." + n + " name=DB" + n + " tag=Unit" + n + "\n" +
            "param Application=56 255\n" + "liveparam UnitName=BUS" + n + "\n";
  }
  return text;
}

class NetworkRead : public PhysicalUnitsView {
protected:
  void Open(const std::string& Address) {
    ASSERT_NO_FATAL_FAILURE(PhysicalUnitsView::Open(Address, TenUnitsOnTheBus()));
    ASSERT_EQ(Network->PhysicalUnits->GetCount(), 10);
    // Slow enough replies that a unit's read spans several passes of events.
    sim->DelayReply("^pp get ", std::chrono::milliseconds(40), 0);
    ForgetMessages();
    sim->ClearReceivedLines();
  }
  std::string DbName(int Address) { return sim->DbUnitParameter("HOME", 254, Address, "UnitName").value_or("?"); }
  static std::vector<std::string> Statuses(TfrmUnitsTransfer* Form) {
    std::vector<std::string> out;
    for (int i = 0; i < Form->lsvUnits->topLevelItemCount(); ++i)
      out.push_back(Form->lsvUnits->topLevelItem(i)->text(3).toStdString() + " " +
                    Form->lsvUnits->topLevelItem(i)->text(5).toStdString());
    return out;
  }
  // The commands that open or read a session or write a unit.
  static bool Opens(const std::string& Command) {
    static const std::regex writes("^(pp lock|pp start|pp load|pp get|pp set|pp save|DBAdd|dbset)");
    return std::regex_search(Command, writes);
  }
};

TEST_F(NetworkRead, AStopDuringAUnitsReadKeepsTheUnitsReadSoFarAndSendsNothingButTheSessionsEnd) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.34.1"));
  std::vector<std::string> progress, statuses;
  std::string progressAfter = "?";
  size_t commandsAtStop = 0;
  WhileModal<TfrmUnitsTransfer>([&](TfrmUnitsTransfer* form) {
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const std::string text = form->lblProgress->text().toStdString();
      if (progress.empty() || progress.back() != text) progress.push_back(text);
      // Stop while the fourth unit is being read from the bus.
      if (commandsAtStop == 0 && text == "PADM4 at 103 (4 of 10): Reading the unit's programming" &&
          IndexOf(sim->ReceivedCommands(), "^pp get \\S*Unit103 ") >= 0) {
        commandsAtStop = sim->ReceivedCommands().size();
        QTest::mouseClick(form->btnStop, Qt::LeftButton);
      }
    });
    watch.start();
    form->btnTransfer->click();
    watch.stop();
    statuses = Statuses(form);
    progressAfter = form->lblProgress->text().toStdString();
    form->btnClose->click();
  });
  Click(Form->btnTransferProgramming);
  ASSERT_TRUE(Acted);
  ASSERT_GT(commandsAtStop, 0u) << Joined(progress);
  EXPECT_EQ(Messages(), (std::vector<int>{TransferAbortedMessage}));
  // The three units read are saved; the one on its way is as it was, ready
  // to go again, and so are the rest.
  std::vector<std::string> expected;
  for (int a = 100; a < 110; ++a)
    expected.push_back(std::to_string(a) + " " + (a < 103 ? TransferCompletedText : TransferReadyText));
  EXPECT_EQ(statuses, expected);
  for (int a = 100; a < 110; ++a) EXPECT_EQ(DbName(a), (a < 103 ? "BUS" : "DB") + std::to_string(a)) << a;
  // After the stop only the open sessions were ended.
  const std::vector<std::string> all = sim->ReceivedCommands();
  std::vector<std::string> after(all.begin() + commandsAtStop, all.end());
  for (const std::string& c : after) EXPECT_FALSE(Opens(c)) << c;
  EXPECT_GE(IndexOf(after, "^pp unlock"), 0) << Joined(after);
  EXPECT_TRUE(std::find(progress.begin(), progress.end(), "PADM4 at 101 (2 of 10): Reading the unit's programming") !=
              progress.end())
      << Joined(progress);
  EXPECT_EQ(progressAfter, "");
}

TEST_F(NetworkRead, TheWindowProcessesEventsDuringEachUnitsReadAndTakesNoSecondAction) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.34.2"));
  int ticksWhileReading = 0;
  bool tried = false, transferEnabled = true;
  WhileModal<TfrmUnitsTransfer>([&](TfrmUnitsTransfer* form) {
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      if (form->lblProgress->text().endsWith("Reading the unit's programming")) ++ticksWhileReading;
      if (tried || ticksWhileReading == 0) return;
      tried = true;
      // A user who tries to start something else meanwhile: the transfer
      // again, a rescan from the main window and its F5.
      transferEnabled = form->btnTransfer->isEnabled();
      QTest::mouseClick(form->btnTransfer, Qt::LeftButton);
      // Through the window system, as a user's click and key arrive.
      QWidget* main = director->MainForm();
      QWidget* rescan = Form->tbMain->widgetForAction(Form->btnRescanNetwork);
      QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, rescan->mapTo(main, rescan->rect().center()));
      QTest::keyClick(main->windowHandle(), Qt::Key_F5);
    });
    ticker.start();
    form->btnTransfer->click();
    ticker.stop();
    form->btnClose->click();
  });
  Click(Form->btnTransferProgramming);
  ASSERT_TRUE(Acted);
  EXPECT_TRUE(tried);
  EXPECT_FALSE(transferEnabled);
  // Every unit's read took more than one pass of the timer.
  EXPECT_GE(ticksWhileReading, 10);
  EXPECT_EQ(Messages(), (std::vector<int>{TransferCompletedMessage}));
  // Each unit was read once, and no scan started.
  const std::vector<std::string> all = Commands();
  int physicalLoads = 0;
  for (const std::string& c : all) physicalLoads += std::regex_search(c, std::regex("^pp load \\S+ p/254/1\\d\\d all$"));
  EXPECT_EQ(physicalLoads, 10) << Joined(all);
  EXPECT_LT(IndexOf(all, "^net (flush|sync)|^NET SYNC", 0), 0) << Joined(all);
  for (int a = 100; a < 110; ++a) EXPECT_EQ(DbName(a), "BUS" + std::to_string(a)) << a;
}

}  // namespace
