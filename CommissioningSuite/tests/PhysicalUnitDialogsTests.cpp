// The dialogs on the units of a network, against the simulator on the
// program's own start-up registrations: unravelling duplicated addresses,
// pinging the units on the bus, a unit's new address, identifying a unit,
// transferring the units' programming and the project name of a snapshot.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <regex>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainProgramTestSupport.h"
#include "RowClickSupport.h"
#include "QVA_Graphics.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_Registry.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TStringList.h"
#include "QVA_TfrmConfirmProject.h"
#include "QVA_TfrmGetNewAddress.h"
#include "QVA_TfrmIdentifyUnit.h"
#include "QVA_TfrmPingUnits.h"
#include "QVA_TfrmUnitsTransfer.h"
#include "QVA_TfrmUnravel.h"
#include "QVA_TnmKelvoUnit.h"
#include "QVA_TnmUnits.h"
#include "QVA_UnitViewSeams.h"

namespace {

// Units 2, 9, 12, 20 and 40 answer on the bus of network 254; the database
// holds 12, the dimmer 20 and 30, which is not on the bus.
std::string Fixture() {
  return "catalogue PADM4 spec=padm4.spec groups=12 family=KeyInput category=\"Input Units\" catalog=5000PM\n"
         "catalogue SWTDN12 spec=swtdn12.spec groups=12 family=Dimmers category=\"Output Units\" catalog=5512D\n"
         "project HOME status=loaded\n"
         "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1\n"
         "application 56 tag=Lighting\n"
         "unit 2 type=PADM4 fw=1.0 serial=2.2 name=TWO db=no\n"
         "live NetVoltage=24.5\n"
         "unit 9 type=PADM4 fw=1.0 serial=9.9 name=NINE db=no\n"
         "unit 12 type=PADM4 fw=1.0 serial=12.12 name=TWELVE tag=Twelve\n"
         "param Application=56 255\n"
         "live Application=56\n"
         "live SlotGroups=1,2,3\n"
         "unit 20 type=SWTDN12 fw=1.4 serial=20.20 name=DIMMER tag=Dimmer\n"
         "param Application=56 255\n"
         "live Application=56\n"
         "unit 30 type=PADM4 fw=1.0 serial=30.30 name=SPARE tag=Spare live=no\n"
         "unit 40 type=PADM4 fw=1.0 serial=40.40 name=FORTY db=no\n";
}

// The fixture with the dimmer holding every parameter its model saves, so
// that its transfer runs to the save.
std::string FixtureWithWholeDimmer() {
  std::string fixture = Fixture();
  const std::string dimmer = "unit 20 type=SWTDN12 fw=1.4 serial=20.20 name=DIMMER tag=Dimmer\n";
  const size_t at = fixture.find(dimmer);
  if (at == std::string::npos) return {};
  fixture.insert(at + dimmer.size(),
         "param CheckSum=0\n"
         "param Burden=0\n"
         "param LocalToggleEnable=0\n"
         "param ClockGenEnable=0\n"
         "param LearnMode=0\n"
         "param LearnAnyApplication=0\n"
         "param LearnedFlag=0\n"
         "param AreaGroupAddress=255\n"
         "param InterLockingChannel=0\n"
         "param RestrikeChannel=0 0 0 0 0 0 0 0 0 0 0 0\n"
         "param PowerUpDelay=0 0 0 0 0 0 0 0 0 0 0 0\n"
         "param RestrikeDelay=0\n"
         "param NetworkPriority=0\n"
         "param LightLevel=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
         "param LogicGA13Associations=0 0 0 0 0 0 0 0 0 0 0 0\n"
         "param LogicGA14Associations=0 0 0 0 0 0 0 0 0 0 0 0\n"
         "param LogicGA15Associations=0 0 0 0 0 0 0 0 0 0 0 0\n"
         "param LogicGA16Associations=0 0 0 0 0 0 0 0 0 0 0 0\n"
         "param LogicFunction=0 0 0 0 0 0 0 0 0 0 0 0\n"
         "param MinDimmingLevel=0 0 0 0 0 0 0 0 0 0 0 0\n"
         "param MaxDimmingLevel=0 0 0 0\n"
         "param LevelStoreEnable=0 0 0 0 0 0 0 0 0 0 0 0\n"
         "param LogicLevelStoreEnable=0 0 0 0\n");
  return fixture;
}

class PhysicalUnitDialogs : public TMainWindowSiteTest {
protected:
  void Open(const std::string& Address, const std::string& FixtureText = Fixture()) {
    ASSERT_FALSE(FixtureText.empty());
    TnmUnits* units = OpenUnitsNode(Address, FixtureText);
    ASSERT_NE(units, nullptr);
    Network = units->GetNetwork();
    ASSERT_NE(Network, nullptr);
    // The units node's view read the bus when it got the focus; each test
    // lays out the bus it needs.
    Network->PhysicalUnits->Clear();
  }
  // Runs Act on the modal dialog of class T once it is up; a dialog Act left
  // open is then dismissed.
  template <class T>
  void WhileModal(std::function<void(T*)> Act) {
    Poll = std::make_unique<QTimer>();
    Poll->setInterval(10);
    PollTries = 0;
    QObject::connect(Poll.get(), &QTimer::timeout, [this, Act] {
      auto* form = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!form || !form->isVisible()) {
        if (++PollTries > 500) Poll->stop();
        return;
      }
      Poll->stop();
      // What the form does once it is shown runs first.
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
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& c : sim->ReceivedCommands())
      if (c != "noop" && c != "get marlo version") out.push_back(c);
    return out;
  }
  std::vector<int> Messages() {
    std::vector<int> numbers;
    for (const auto& r : dialogs.ErrorDialogs()) numbers.push_back(r.Number);
    return numbers;
  }
  // The unit on the bus at Address, as a scan leaves it.
  TKELVOUnit* AddPhysicalUnit(int Address) {
    TKELVOUnit* unit = Network->PhysicalUnits->Add();
    unit->SetIsPhysicalUnit(true);
    unit->SetUnitType("PADM4");
    unit->SetFirmwareVersion("1.0");
    unit->SetAddressAsInteger(Address);
    unit->SetUnitAddress(Address);
    return unit;
  }
  // The units on the bus, read as a scan reads them.
  void Scan() {
    auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
    agent->AgentObject = Network;
    agent->BootstrapPhysicalModel();
    agent->Free();
    sim->ClearReceivedLines();
  }
  // The identification lines sent so far.
  std::vector<std::string> IdentifyLines() {
    std::vector<std::string> out;
    for (const std::string& c : Commands())
      if (c.rfind("identify ", 0) == 0 || c.rfind("NEW group", 0) == 0) out.push_back(c);
    return out;
  }
  // The row of the units list showing the database unit at Address.
  QTreeWidgetItem* UnitRow(int Address) {
    QTreeWidget* list = director->MainForm()->lsvMain;
    const QString text = QString::fromStdString(TnmKelvoUnit::AddressText(Address));
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(2) == text) return list->topLevelItem(i);
    return nullptr;
  }
  // The row's popup entry with this caption, after the row was clicked.
  QAction* RowPopupEntry(int Address, const QString& Caption) {
    QTreeWidgetItem* row = UnitRow(Address);
    if (!row) return nullptr;
    QTreeWidget* list = director->MainForm()->lsvMain;
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowClickPoint(list, row));
    for (QAction* a : director->Explorer->ListPopup->actions())
      if (a->text() == Caption) return a;
    return nullptr;
  }
  static std::string StoredCoupledChoice() {
    TStringList lines;
    lines.Add(std::string(EnableReaddressCoupledUnitValue) + "=");
    RegistryStringsLoad(std::string(KelvoRegistryRoot) + "Forms\\", GetNewAddressSection, lines);
    return lines.Values(EnableReaddressCoupledUnitValue);
  }
  static std::vector<std::string> Row(QTreeWidget* List, int Index) {
    std::vector<std::string> cells;
    QTreeWidgetItem* row = List->topLevelItem(Index);
    for (int c = 0; row && c < List->columnCount(); ++c) cells.push_back(row->text(c).toStdString());
    return cells;
  }
  static bool Ticked(QTreeWidget* List, int Index) { return List->topLevelItem(Index)->checkState(0) == Qt::Checked; }
  // A row's tick turned over, as the row's check box does when clicked.
  static void ToggleTick(QTreeWidget* List, int Index) {
    QTreeWidgetItem* row = List->topLevelItem(Index);
    List->setCurrentItem(row);
    row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }

  TKelvoNetwork* Network = nullptr;
  bool Acted = false;
  std::unique_ptr<QTimer> Poll;
  int PollTries = 0;
};

std::string Red(const char* Text) { return AddColourTag(Text, Qt::red); }

// ---------------------------------------------------------------------------
// Unravel

TEST_F(PhysicalUnitDialogs, UnravelSendsOnlyTickedAddressesAndKeepsANotFoundRowTicked) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.11.1"));
  std::vector<std::vector<std::string>> before, after;
  std::vector<bool> ticksBefore, ticksAfter;
  WhileModal<TfrmUnravel>([&](TfrmUnravel* form) {
    QTreeWidget* list = form->lsvUnits;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      before.push_back(Row(list, i));
      ticksBefore.push_back(Ticked(list, i));
    }
    EXPECT_TRUE(form->btnUnravel->hasFocus());
    ToggleTick(list, 1);
    form->btnUnravel->click();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      after.push_back(Row(list, i));
      ticksAfter.push_back(Ticked(list, i));
    }
    EXPECT_TRUE(form->btnClose->hasFocus());
    form->btnClose->click();
  });
  EXPECT_TRUE(ShowUnravelDialog(Network, " 12 , 40, 99", director->MainForm()));
  ASSERT_TRUE(Acted);

  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(before, (Rows{{"12", "Ready to Unravel"}, {"40", "Ready to Unravel"}, {"99", "Ready to Unravel"}}));
  EXPECT_EQ(ticksBefore, (std::vector<bool>{true, true, true}));
  // 12 is done and loses its tick; 99 has no unit and keeps it.
  EXPECT_EQ(after, (Rows{{"12", "Unravel Complete"}, {"40", "Ready to Unravel"}, {"99", "Unit Not Found"}}));
  EXPECT_EQ(ticksAfter, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(Commands(), (std::vector<std::string>{"DO 254 unravel 12", "DO 254 unravel 99"}));
  EXPECT_EQ(Messages(), (std::vector<int>{UnravelCompleteMessage}));
}

TEST_F(PhysicalUnitDialogs, UnravelWithNothingTickedIsDisabledAndClosingReportsNothingUnravelled) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.11.2"));
  bool enabledWithTicks = false, enabledWithout = true, enabledAgain = false;
  WhileModal<TfrmUnravel>([&](TfrmUnravel* form) {
    enabledWithTicks = form->btnUnravel->isEnabled();
    form->btnUncheckAll->click();
    enabledWithout = form->btnUnravel->isEnabled() || form->actUnravel->isEnabled();
    form->btnUnravel->click();
    ToggleTick(form->lsvUnits, 0);
    enabledAgain = form->btnUnravel->isEnabled();
    form->btnUncheckAll->click();
    form->btnClose->click();
  });
  EXPECT_FALSE(ShowUnravelDialog(Network, "12,40", director->MainForm()));
  ASSERT_TRUE(Acted);
  EXPECT_TRUE(enabledWithTicks);
  EXPECT_FALSE(enabledWithout);
  EXPECT_TRUE(enabledAgain);
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------------------
// Ping

TEST_F(PhysicalUnitDialogs, PingMarksAnsweringUnitsAddsUnknownOnesAndReadsVoltagesOnlyWhenAsked) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.11.4"));
  // The last scan found 2 and 5; the bus answers at 2, 9, 12, 20 and 40.
  AddPhysicalUnit(2);
  AddPhysicalUnit(5);
  using Rows = std::vector<std::vector<std::string>>;
  Rows shown, first, second;
  WhileModal<TfrmPingUnits>([&](TfrmPingUnits* form) {
    auto rows = [form] {
      Rows out;
      for (int i = 0; i < form->lsvUnits->topLevelItemCount(); ++i) out.push_back(Row(form->lsvUnits, i));
      return out;
    };
    shown = rows();
    form->chkVoltage->click();
    form->btnPing->click();
    first = rows();
    form->chkVoltage->click();
    form->btnPing->click();
    second = rows();
    form->btnClose->click();
  });
  ShowPingUnitsDialog(Network, director->MainForm());
  ASSERT_TRUE(Acted);

  EXPECT_EQ(shown, (Rows{{"PADM4", "2", "Ready to Ping", ""}, {"PADM4", "5", "Ready to Ping", ""}}));
  const Rows answered = {{"PADM4", "2", "Unit Present", "24.5V"},
                         {"PADM4", "5", Red("Not Found"), ""},
                         {"Unknown", "9", Red("Rescan Network"), ""},
                         {"Unknown", "12", Red("Rescan Network"), ""},
                         {"Unknown", "20", Red("Rescan Network"), ""},
                         {"Unknown", "40", Red("Rescan Network"), ""}};
  ASSERT_EQ(first.size(), answered.size());
  EXPECT_EQ(first[0], answered[0]);
  // Unit 5 is not on the bus: its voltage is what the server gives for it.
  EXPECT_EQ((std::vector<std::string>(first[1].begin(), first[1].begin() + 3)),
            (std::vector<std::string>(answered[1].begin(), answered[1].begin() + 3)));
  for (size_t i = 2; i < answered.size(); ++i) EXPECT_EQ(first[i], answered[i]);
  // The second ping starts from a fresh list and reads no voltages.
  Rows unticked = answered;
  unticked[0][3] = "";
  EXPECT_EQ(second, unticked);
  const std::vector<std::string> commands = Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "net pingu " + Network->GetOIDAsMarloID()), 2)
      << Joined(commands);
  EXPECT_EQ(IndexOf(commands, "NetVoltage"), IndexOf(commands, "NetVoltage", IndexOf(commands, "net pingu") + 1));
  EXPECT_EQ(IndexOf(commands, "NetVoltage", IndexOf(commands, "net pingu", IndexOf(commands, "net pingu") + 1)), -1)
      << Joined(commands);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PhysicalUnitDialogs, APingReplyThatIsNotAListOfAddressesShowsPingFailed) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.11.5"));
  AddPhysicalUnit(2);
  sim->OverrideReply("net pingu", {"[{id}] 200 OK Units=2,x"}, 1);
  WhileModal<TfrmPingUnits>([&](TfrmPingUnits* form) {
    form->btnPing->click();
    form->btnClose->click();
  });
  ShowPingUnitsDialog(Network, director->MainForm());
  ASSERT_TRUE(Acted);
  EXPECT_EQ(Messages(), (std::vector<int>{PingFailedMessage}));
}

// ---------------------------------------------------------------------------
// New address

TEST_F(PhysicalUnitDialogs, NewAddressOffersTheCoupledUnitOnlyWhenThereIsOneAndRemembersTheChoice) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.11.6"));
  Scan();
  TKELVOUnit* spare = Network->Units->UnitByAddress(30);
  TKELVOUnit* twelve = Network->Units->UnitByAddress(12);
  ASSERT_TRUE(spare && twelve);

  // 30 has no twin on the bus: the box is off and its choice is not stored.
  struct Shown {
    std::string Heading, Box, Address;
    bool Enabled = false, Ticked = false;
  };
  auto look = [](TfrmGetNewAddress* form) {
    return Shown{form->lblHeading2->text().toStdString(), form->chkEnableReaddressCoupledUnit->text().toStdString(),
                 form->cmbAddress->currentText().toStdString(), form->chkEnableReaddressCoupledUnit->isEnabled(),
                 form->chkEnableReaddressCoupledUnit->isChecked()};
  };
  Shown alone, coupled;
  WhileModal<TfrmGetNewAddress>([&](TfrmGetNewAddress* form) {
    alone = look(form);
    form->cmbAddress->setCurrentIndex(form->cmbAddress->findText("31"));
    form->btnOK->click();
  });
  QAction* readdress = RowPopupEntry(30, "Readdress");
  ASSERT_NE(readdress, nullptr);
  readdress->trigger();
  ASSERT_TRUE(Acted);
  EXPECT_EQ(alone.Heading, "This operation will readdress the Unit in Database");
  EXPECT_EQ(alone.Box, "Readdress matching Unit on Network");
  EXPECT_EQ(alone.Address, "2");  // the first address a unit can take
  EXPECT_FALSE(alone.Enabled);
  EXPECT_FALSE(alone.Ticked);
  EXPECT_EQ(spare->GetAddressAsInteger(), 31);
  EXPECT_EQ(StoredCoupledChoice(), "");
  EXPECT_EQ(IndexOf(Commands(), "^set 254/p/"), -1) << Joined(Commands());

  // 12 is on the bus: the box is offered, ticked by default, and readdresses
  // the unit on the bus as well.
  Acted = false;
  sim->ClearReceivedLines();
  WhileModal<TfrmGetNewAddress>([&](TfrmGetNewAddress* form) {
    coupled = look(form);
    form->cmbAddress->setCurrentIndex(form->cmbAddress->findText("14"));
    form->btnOK->click();
  });
  readdress = RowPopupEntry(12, "Readdress");
  ASSERT_NE(readdress, nullptr);
  readdress->trigger();
  ASSERT_TRUE(Acted);
  EXPECT_TRUE(coupled.Enabled);
  EXPECT_TRUE(coupled.Ticked);
  EXPECT_EQ(twelve->GetAddressAsInteger(), 14);
  EXPECT_GE(IndexOf(Commands(), "^set 254/p/12 address 14$"), 0) << Joined(Commands());
  EXPECT_EQ(StoredCoupledChoice(), "1");

  // Unticked and cancelled: nothing changes, nothing is stored.
  Acted = false;
  WhileModal<TfrmGetNewAddress>([&](TfrmGetNewAddress* form) {
    form->chkEnableReaddressCoupledUnit->click();
    form->btnCancel->click();
  });
  readdress = RowPopupEntry(14, "Readdress");
  ASSERT_NE(readdress, nullptr);
  readdress->trigger();
  ASSERT_TRUE(Acted);
  EXPECT_EQ(twelve->GetAddressAsInteger(), 14);
  EXPECT_EQ(StoredCoupledChoice(), "1");
}

// ---------------------------------------------------------------------------
// Identification

TEST_F(PhysicalUnitDialogs, IdentifyFlashesTheGroupsOfAUnitAndRestoresItsApplicationOnClose) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.11.7"));
  Scan();
  TKELVOUnit* unit = Network->PhysicalUnits->UnitByAddress(12);
  ASSERT_NE(unit, nullptr);
  ASSERT_FALSE(unit->IsOutputUnit());
  std::vector<std::string> flashed;
  bool identifying = false, stillIdentifying = true;
  WhileModal<TfrmIdentifyUnit>([&](TfrmIdentifyUnit* form) {
    EXPECT_TRUE(form->btnStop->isChecked());
    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    identifying = form->GetIdentifying() && form->pnlIdentifying->isVisible();
    // An on and an off phase.
    EXPECT_TRUE(QTest::qWaitFor([&] { return IdentifyLines().size() >= 9; }, 5000));
    flashed = IdentifyLines();
    sim->ClearReceivedLines();
    form->btnClose->click();
    stillIdentifying = form->GetIdentifying();
  });
  ShowIdentifyUnitDialog(unit, director->MainForm());
  ASSERT_TRUE(Acted);
  EXPECT_TRUE(identifying);
  EXPECT_FALSE(stillIdentifying);
  ASSERT_GE(flashed.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(flashed.begin(), flashed.begin() + 9),
            (std::vector<std::string>{"identify on 254/$FB/1", "identify on 254/$FB/2", "identify on 254/$FB/3",
                                      "identify on 254/$FB/$FF", "NEW group 254/$FB/$FF", "identify off 254/$FB/1",
                                      "identify off 254/$FB/2", "identify off 254/$FB/3", "identify off 254/$FB/$FF"}));
  // Closing ends the learn and puts the unit back into application 56.
  const std::vector<std::string> after = Commands();
  EXPECT_GE(IndexOf(after, "^net learn .* 251 128"), 0) << Joined(after);
  EXPECT_GE(IndexOf(after, "Application.*56"), 0) << Joined(after);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PhysicalUnitDialogs, IdentifyingAnOutputUnitAsksFirstAndFlashesThroughALearn) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.11.8"));
  Scan();
  TKELVOUnit* dimmer = Network->PhysicalUnits->UnitByAddress(20);
  ASSERT_NE(dimmer, nullptr);
  ASSERT_TRUE(dimmer->IsOutputUnit());
  std::vector<std::string> afterNo, whileFlashing;
  bool stopDownAfterNo = false;
  dialogs.AnswerNextErrorDialog(2);  // No
  dialogs.AnswerNextErrorDialog(1);  // Yes
  WhileModal<TfrmIdentifyUnit>([&](TfrmIdentifyUnit* form) {
    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    afterNo = Commands();
    stopDownAfterNo = form->btnStop->isChecked() && !form->GetIdentifying();
    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    // Both phases of the flashing, on and off, pass before what was sent
    // is looked at: neither sends identify lines to an output unit.
    QString phase = form->lblIdentifying->styleSheet();
    int phases = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          if (form->lblIdentifying->styleSheet() != phase) {
            phase = form->lblIdentifying->styleSheet();
            ++phases;
          }
          return phases >= 2;
        },
        5000));
    whileFlashing = Commands();
    sim->ClearReceivedLines();
    form->btnClose->click();
  });
  ShowIdentifyUnitDialog(dimmer, director->MainForm());
  ASSERT_TRUE(Acted);
  EXPECT_TRUE(afterNo.empty()) << Joined(afterNo);
  EXPECT_TRUE(stopDownAfterNo);
  EXPECT_EQ(Messages(), (std::vector<int>{IdentifyLoadsMayGoOffMessage, IdentifyLoadsMayGoOffMessage}));
  EXPECT_GE(IndexOf(whileFlashing, "^net learn .* 251 1 "), 0) << Joined(whileFlashing);
  EXPECT_EQ(IndexOf(whileFlashing, "^identify|^NEW group"), -1) << Joined(whileFlashing);
  EXPECT_GE(IndexOf(Commands(), "^net learn .* 251 128"), 0) << Joined(Commands());
}

// ---------------------------------------------------------------------------
// Units transfer

TEST_F(PhysicalUnitDialogs, DatabaseToNetworkAsksAboutTheBurdenAndTransfersNothingWhenToldNo) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.11.9"));
  Scan();
  std::vector<std::string> rowsShown;
  bool openAfterNo = false;
  std::vector<std::string> commandsAfterNo;
  dialogs.AnswerNextErrorDialog(2);  // 5032: No
  dialogs.AnswerNextErrorDialog(1);  // 5032: Yes
  dialogs.AnswerNextErrorDialog(1);  // 5033: Yes
  WhileModal<TfrmUnitsTransfer>([&](TfrmUnitsTransfer* form) {
    for (int i = 0; i < form->lsvUnits->topLevelItemCount(); ++i) {
      const std::vector<std::string> row = Row(form->lsvUnits, i);
      rowsShown.push_back(row[3] + " " + row[5] + (Ticked(form->lsvUnits, i) ? " ticked" : ""));
    }
    sim->ClearReceivedLines();
    form->btnTransfer->click();
    openAfterNo = form->isVisible();
    commandsAfterNo = Commands();
    form->btnUncheckAll->click();
    form->btnTransfer->click();
    form->btnClose->click();
  });
  QAction* all = nullptr;
  for (QAction* a : director->Explorer->TreePopup->actions())
    if (a->text() == "All -> Network") all = a;
  ASSERT_NE(all, nullptr);
  all->trigger();
  ASSERT_TRUE(Acted);
  EXPECT_EQ(rowsShown, (std::vector<std::string>{"12 Ready to Transfer ticked", "20 Ready to Transfer ticked",
                                                 "30 " + Red("No matching unit, cannot transfer")}));
  EXPECT_TRUE(openAfterNo);
  // Only the burden settings were read.
  for (const std::string& c : commandsAfterNo)
    EXPECT_TRUE(std::regex_search(c, std::regex("^pp quickget .* Burden$"))) << Joined(commandsAfterNo);
  EXPECT_EQ(Messages(), (std::vector<int>{TransferNoBurdenMessage, TransferNoBurdenMessage, TransferNoClockMessage,
                                          TransferNothingSelectedMessage}));
}

TEST_F(PhysicalUnitDialogs, NetworkToDatabaseAddsAUnitWithoutATwinAndTransfersTheTickedOnes) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.11.10"));
  Scan();
  std::vector<std::string> rowsShown, statusAfter;
  WhileModal<TfrmUnitsTransfer>([&](TfrmUnitsTransfer* form) {
    QTreeWidget* list = form->lsvUnits;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const std::vector<std::string> row = Row(list, i);
      rowsShown.push_back(row[3] + " " + row[5] + (Ticked(list, i) ? " ticked" : ""));
    }
    // Only 2 (not yet in the database) and 12 go.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (Row(list, i)[3] != "2" && Row(list, i)[3] != "12") ToggleTick(list, i);
    form->btnTransfer->click();
    for (int i = 0; i < list->topLevelItemCount(); ++i) statusAfter.push_back(Row(list, i)[3] + " " + Row(list, i)[5]);
    form->btnClose->click();
  });
  EXPECT_TRUE(ShowUnitsTransferDialog(Network, TUnitsTransferType::NetworkToDatabase));
  ASSERT_TRUE(Acted);
  const std::string added = AddColourTag("No matching unit, unit will be added", Qt::blue);
  EXPECT_EQ(rowsShown, (std::vector<std::string>{"2 " + added + " ticked", "9 " + added + " ticked",
                                                 "12 Ready to Transfer ticked", "20 Ready to Transfer ticked",
                                                 "40 " + added + " ticked"}));
  EXPECT_EQ(statusAfter, (std::vector<std::string>{"2 Transfer completed", "9 " + added, "12 Transfer completed",
                                                   "20 Ready to Transfer", "40 " + added}));
  EXPECT_EQ(Messages(), (std::vector<int>{TransferCompletedMessage})) << Joined(Commands());
  TKELVOUnit* two = Network->Units->UnitByAddress(2);
  ASSERT_NE(two, nullptr);
  EXPECT_FALSE(two->IsPhysicalUnit);
  EXPECT_EQ(sim->DbValue("//HOME/254/p/2", "SerialNumber").value_or(""), "2.2");
  EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 2, "UnitName").value_or(""), "TWO");
  EXPECT_EQ(Network->Units->UnitByAddress(9), nullptr);
}

// The units list shows what each transferred unit holds once the run is
// over, and the dialog's rows each unit's outcome, with the last one chosen.
TEST_F(PhysicalUnitDialogs, AfterATransferTheRowsShowEachUnitsFinalState) {
  // Unit 12 on the bus holds three groups its database record lacks.
  std::string fixture = Fixture();
  const std::string twelve12 = "unit 12 type=PADM4 fw=1.0 serial=12.12 name=TWELVE tag=Twelve\n";
  fixture.insert(fixture.find(twelve12) + twelve12.size(), "liveparam GroupAddress=1 2 3 255\n");
  TnmUnits* node = OpenUnitsNode("127.0.40.41", fixture);
  ASSERT_NE(node, nullptr);
  Network = node->GetNetwork();
  Network->PhysicalUnits->Clear();
  Scan();
  QTreeWidgetItem* twelve = UnitRow(12);
  ASSERT_NE(twelve, nullptr);
  std::vector<std::string> groupsBefore;
  for (int c = 9; c < 12; ++c) groupsBefore.push_back(twelve->text(c).toStdString());
  std::vector<std::string> statusAfter, selectedAfter;
  WhileModal<TfrmUnitsTransfer>([&](TfrmUnitsTransfer* form) {
    QTreeWidget* list = form->lsvUnits;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (Row(list, i)[3] != "12") ToggleTick(list, i);
    form->btnTransfer->click();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      statusAfter.push_back(Row(list, i)[3] + " " + Row(list, i)[5] + (Ticked(list, i) ? " ticked" : ""));
      if (list->topLevelItem(i)->isSelected()) selectedAfter.push_back(Row(list, i)[3]);
    }
    form->btnClose->click();
  });
  EXPECT_TRUE(ShowUnitsTransferDialog(Network, TUnitsTransferType::NetworkToDatabase));
  ASSERT_TRUE(Acted);
  const std::string added = AddColourTag("No matching unit, unit will be added", Qt::blue);
  EXPECT_EQ(statusAfter, (std::vector<std::string>{"2 " + added, "9 " + added, "12 Transfer completed",
                                                   "20 Ready to Transfer", "40 " + added}));
  EXPECT_EQ(selectedAfter, std::vector<std::string>{"12"});
  twelve = UnitRow(12);
  ASSERT_NE(twelve, nullptr);
  std::vector<std::string> groupsAfter;
  for (int c = 9; c < 12; ++c) groupsAfter.push_back(twelve->text(c).toStdString());
  EXPECT_EQ(groupsBefore, (std::vector<std::string>(3, AddColourTag("Unused", QColor(192, 192, 192)))));
  EXPECT_EQ(groupsAfter, (std::vector<std::string>{"Group 1", "Group 2", "Group 3"}));
}

TEST_F(PhysicalUnitDialogs, StoppingATransferReportsTheAbortOnceAndNoSummary) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.11.11"));
  Scan();
  std::vector<std::string> statusAfter;
  bool stopEnabledWhileBusy = false;
  WhileModal<TfrmUnitsTransfer>([&](TfrmUnitsTransfer* form) {
    // Stop is pressed once the first unit is on its way.
    QTimer stopper;
    stopper.setInterval(5);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
      if (form->lsvUnits->topLevelItem(0)->text(5).toStdString() != TransferNowText) return;
      stopEnabledWhileBusy = form->btnStop->isEnabled();
      stopper.stop();
      QTest::mouseClick(form->btnStop, Qt::LeftButton);
    });
    stopper.start();
    form->btnTransfer->click();
    for (int i = 0; i < form->lsvUnits->topLevelItemCount(); ++i) statusAfter.push_back(Row(form->lsvUnits, i)[5]);
    form->btnClose->click();
  });
  ShowUnitsTransferDialog(Network, TUnitsTransferType::NetworkToDatabase);
  ASSERT_TRUE(Acted);
  EXPECT_TRUE(stopEnabledWhileBusy);
  EXPECT_EQ(Messages(), (std::vector<int>{TransferAbortedMessage}));
  ASSERT_EQ(statusAfter.size(), 5u);
  EXPECT_EQ(statusAfter[0], TransferCompletedText);
  // Nothing after the stop was transferred.
  for (size_t i = 1; i < statusAfter.size(); ++i) EXPECT_NE(statusAfter[i], TransferCompletedText) << i;
}

// The server goes away in the middle of the dimmer's save to the database,
// once its record was written and the save had told part of its progress:
// each row says what became of its unit (the first saved whole, the dimmer's
// record written in part and why the rest was not), and the run ends in its
// own summary, not in messages of commands that could no longer be sent.
TEST_F(PhysicalUnitDialogs, AServerDroppingInATransferIsToldUnitByUnit) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.117.70", FixtureWithWholeDimmer()));
  Scan();
  // The dimmer on the bus holds a name its record does not, so the record
  // shows when its save was carried out.
  sim->WithState([](marlosim::Installation& I) {
    I.FindProject("HOME")->Networks.at(254).Units.at(20).Params.Set("UnitName", "DIMMER2");
  });
  const size_t boxesBefore = dialogs.MessageBoxes().size();
  std::vector<std::string> statusAfter;
  bool dropped = false;
  WhileModal<TfrmUnitsTransfer>([&](TfrmUnitsTransfer* form) {
    QTreeWidget* list = form->lsvUnits;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (Row(list, i)[3] != "12" && Row(list, i)[3] != "20") ToggleTick(list, i);
    // Each database save waits a moment before it is carried out; in the
    // dimmer's wait its progress is slowed, so that once its record is
    // written the save pauses after its first progress line.
    sim->DelayReply("^pp save \\S+_Db", std::chrono::milliseconds(500), 0);
    QTimer server;
    server.setInterval(5);
    QObject::connect(&server, &QTimer::timeout, [&] {
      int saves = 0;
      for (const std::string& c : sim->ReceivedCommands()) saves += std::regex_search(c, std::regex("^pp save \\S+_Db"));
      if (saves < 2) return;
      sim->SetProgressInterval(std::chrono::milliseconds(20000));
      if (sim->DbUnitParameter("HOME", 254, 20, "UnitName") != "DIMMER2") return;
      server.stop();
      dropped = true;
      for (marlosim::PortKind k : {marlosim::PortKind::Tls, marlosim::PortKind::Plain, marlosim::PortKind::Events,
                                   marlosim::PortKind::Levels, marlosim::PortKind::Config}) {
        sim->RefuseConnections(k, true);
        sim->CloseConnections(k);
      }
    });
    server.start();
    form->btnTransfer->click();
    server.stop();
    for (int i = 0; i < list->topLevelItemCount(); ++i) statusAfter.push_back(Row(list, i)[3] + " " + Row(list, i)[5]);
    form->btnClose->click();
  });
  ShowUnitsTransferDialog(Network, TUnitsTransferType::NetworkToDatabase);
  ASSERT_TRUE(Acted);
  std::string said;
  for (const std::string& c : Commands()) said += c + "\n";
  ASSERT_TRUE(dropped) << said;
  ASSERT_EQ(statusAfter.size(), 5u);
  EXPECT_EQ(statusAfter[2], std::string("12 ") + TransferCompletedText);
  EXPECT_EQ(statusAfter[3].rfind("20 ", 0), 0u) << statusAfter[3];
  // The dimmer's row says how far it got and why it failed; its record
  // holds what was written before the server went.
  EXPECT_NE(statusAfter[3].find("Transfer failed while saving to the database, which may hold part of it: the "
                                "connection to the server was lost"),
            std::string::npos)
      << statusAfter[3];
  EXPECT_EQ(sim->DbUnitParameter("HOME", 254, 20, "UnitName"), "DIMMER2");
  // The rows of units not ticked say nothing.
  for (size_t i : {0u, 1u, 4u}) EXPECT_EQ(statusAfter[i].find("Transfer"), std::string::npos) << statusAfter[i];
  // The loss is said once, as the site meets it, and the run ends in its
  // own summary.
  EXPECT_EQ(Messages(), (std::vector<int>{3029, TransferErrorsMessage}));
  const auto boxes = dialogs.MessageBoxes();
  for (size_t i = boxesBefore; i < boxes.size(); ++i)
    EXPECT_EQ(boxes[i].Text.find("nothing was sent"), std::string::npos) << boxes[i].Text;
}

TEST_F(PhysicalUnitDialogs, AWirelessNetworkIsNotAskedAboutBurdenOrClockAndNothingTickedSaysSo) {
  TnmUnits* units = OpenUnitsNode(
      "127.0.11.12", "catalogue AQKEY4 spec=aqkey4.spec groups=18 family=Wireless category=\"Input Units\"\n"
                     "project HOME status=loaded\n"
                     "network 254 tag=\"Air\" state=ok interface=running itype=Serial iaddr=COM1\n"
                     "unit 12 type=AQKEY4 fw=1.0 serial=12.12 name=KEYS tag=Keys live=no\n");
  ASSERT_NE(units, nullptr);
  Network = units->GetNetwork();
  ASSERT_TRUE(Network->GetIsWireless());
  WhileModal<TfrmUnitsTransfer>([&](TfrmUnitsTransfer* form) {
    form->btnTransfer->click();
    form->btnClose->click();
  });
  ShowUnitsTransferDialog(Network, TUnitsTransferType::DatabaseToNetwork);
  ASSERT_TRUE(Acted);
  EXPECT_EQ(Messages(), (std::vector<int>{TransferNothingSelectedMessage}));
  EXPECT_EQ(IndexOf(Commands(), "Burden|Clock"), -1) << Joined(Commands());
}

// ---------------------------------------------------------------------------
// Project name of a snapshot

TEST_F(PhysicalUnitDialogs, ProjectNameTakesANewNameAskingBeforeOverwritingOrTheProjectChosenInTheList) {
  TnmUnits* units = OpenUnitsNode("127.0.12.70", Fixture() + "project Office status=closed\n");
  ASSERT_NE(units, nullptr);
  Network = units->GetNetwork();
  struct Look {
    std::vector<std::string> Projects;
    std::string Offered;
    bool ListEnabled = false, EditEnabled = true, NewLabelEnabled = true;
  };
  auto look = [](TfrmConfirmProject* form) {
    Look l;
    for (int i = 0; i < form->cmbExisting->count(); ++i) l.Projects.push_back(form->cmbExisting->itemText(i).toStdString());
    l.Offered = form->edtProject->text().toStdString();
    l.ListEnabled = form->cmbExisting->isEnabled() && form->lblExisting->isEnabled();
    l.EditEnabled = form->edtProject->isEnabled();
    l.NewLabelEnabled = form->lblNew->isEnabled();
    return l;
  };
  Look shown, afterNew;
  bool openWhenEmpty = false, openAfterNo = false;
  std::vector<int> messagesWhenEmpty;
  dialogs.AnswerNextErrorDialog(2);  // 24000: do not overwrite
  dialogs.AnswerNextErrorDialog(1);  // 24000: overwrite
  WhileModal<TfrmConfirmProject>([&](TfrmConfirmProject* form) {
    shown = look(form);
    QTest::mouseClick(form->rdbNew, Qt::LeftButton);
    afterNew = look(form);
    form->edtProject->clear();
    QTest::keyClicks(form->edtProject, " ");
    form->btnOK->click();
    openWhenEmpty = form->isVisible();
    messagesWhenEmpty = Messages();
    QTest::keyClicks(form->edtProject, "office");
    form->btnOK->click();
    openAfterNo = form->isVisible();
    form->btnOK->click();
  });
  std::string name = "SITE ONE";
  EXPECT_TRUE(UnitViewSeams().ConfirmProjectName(Network, name));
  ASSERT_TRUE(Acted);
  // Every project of the installation, the server's own as well.
  EXPECT_EQ(shown.Projects, (std::vector<std::string>{"SYSTEM", "HOME", "OFFICE"}));
  // The name goes to the server as one word: the blank is not offered.
  EXPECT_EQ(shown.Offered, "SITEONE");
  EXPECT_TRUE(shown.ListEnabled);
  EXPECT_FALSE(shown.EditEnabled);
  EXPECT_FALSE(shown.NewLabelEnabled);
  EXPECT_FALSE(afterNew.ListEnabled);
  EXPECT_TRUE(afterNew.EditEnabled);
  EXPECT_TRUE(afterNew.NewLabelEnabled);
  EXPECT_TRUE(openWhenEmpty);
  EXPECT_TRUE(messagesWhenEmpty.empty());
  EXPECT_TRUE(openAfterNo);
  EXPECT_EQ(name, "office");
  EXPECT_EQ(Messages(), (std::vector<int>{24000, 24000}));

  // Overwriting takes the project chosen in the list, not the name offered.
  Acted = false;
  WhileModal<TfrmConfirmProject>([&](TfrmConfirmProject* form) {
    form->cmbExisting->setCurrentIndex(form->cmbExisting->findText("OFFICE"));
    form->btnOK->click();
  });
  name = "SITE";
  EXPECT_TRUE(UnitViewSeams().ConfirmProjectName(Network, name));
  ASSERT_TRUE(Acted);
  EXPECT_EQ(name, "OFFICE");
  EXPECT_EQ(Messages().size(), 2u);

  Acted = false;
  WhileModal<TfrmConfirmProject>([&](TfrmConfirmProject* form) { form->btnCancel->click(); });
  name = "SITE";
  EXPECT_FALSE(UnitViewSeams().ConfirmProjectName(Network, name));
  EXPECT_EQ(name, "SITE");
}

}  // namespace
