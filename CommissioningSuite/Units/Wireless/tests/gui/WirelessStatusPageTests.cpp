// The status page of the wireless unit dialogs against the simulator: the
// readings in their rows, red outside their safe range and normal again
// once back inside, the statistics, a unit that does not answer, and the
// reset that asks first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <memory>

#include "QVA_DialogService.h"
#include "QVA_TfrmWirelessUnitStatus.h"
#include "WirelessGuiModule.h"
#include "WirelessSimSupport.h"

using namespace wirelesssim;

namespace {

// Checks the status page by changing live values in the simulator and pressing the page's own
// buttons. Start brings up the application, the simulator, the unit and the page in that order,
// and RefreshData then does the first reading. Later readings come from Update Status, so a value
// changed with SetLive shows only after that click. Dialogs are answered by a scripted service,
// which also records their numbers for Messages. The application object is shared by the tests and
// kept in statics, because Qt allows one per process and refers to argc and argv for as long as it
// lives.
QApplication& TheApplication() {
  static int argc = 1;
  static char name[] = "kelvo_wireless_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qApp ? static_cast<QApplication*>(qApp) : new QApplication(argc, argv);
  return *app;
}

// Unit 3 has readings and statistics, unit 4 has neither. The temperature of unit 3 starts just
// out of range and its voltage just within it, so a small change moves each across its limit.
const std::string StatusUnits = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
unit 3 type=AIRGW5N fw=1.5.0 serial=100.3 name=GATEWAY
param Application=56 255
live UnitTemperature=76c
live UnitSupplyVoltage=3300mv
live LastPacketReceivedPower=-40dbm
live OpStats={PacketsReceived=12;TransmitAttempts=30}
unit 4 type=AIRGW5N fw=1.5.0 serial=100.4 name=QUIET
param Application=56 255
)";

class WirelessStatusPage : public WirelessSim {
protected:
  void Start(const std::string& Address, int32_t UnitAddress = 3) {
    // Qt needs the application object before the first widget is made.
    TheApplication();
    RegisterWirelessGui();
    StartWirelessSim(Address, StatusUnits);
    Unit = ReportedUnit<TKelvoWirelessGatewayUnit>(UnitAddress);
    ASSERT_NE(Unit, nullptr);
    Host = std::make_unique<QWidget>();
    Host->show();
    Page.Initialise(Host.get());
    Page.SetData(Unit);
  }
  std::string Cell(QTableWidget* Grid, int Row, int Column) {
    QTableWidgetItem* item = Grid->item(Row, Column);
    // A cell that was never filled has no item and reads as empty text.
    return item ? item->text().toStdString() : std::string();
  }
  // The row must already have a value cell in column 1, as the item is used without a check.
  bool Red(int Row) { return Page.StatusForm->grdParameters->item(Row, 1)->foreground().color() == QColor(Qt::red); }
  void SetLive(const std::string& Name, const std::string& Value, int32_t UnitAddress = 3) {
    // This changes the simulated unit only; the page keeps showing the old value until it reads
    // again.
    Sim->WithState([&](marlosim::Installation& i) {
      i.FindProject("HOME")->Networks.at(254).Units.at(UnitAddress).Live.Set(Name, Value);
    });
  }
  // The numbers build up over the whole test in the order shown, so comparing the full list also
  // proves that no other error dialog appeared.
  std::vector<int> Messages() {
    std::vector<int> numbers;
    for (const auto& r : Dialogs.ErrorDialogs()) numbers.push_back(r.Number);
    return numbers;
  }

  // Members are destroyed in reverse order: the page goes before its host, and the scope before
  // the dialog service it refers to.
  TScriptedDialogService Dialogs;
  TDialogServiceScope Scope{Dialogs};
  std::unique_ptr<QWidget> Host;
  TcdWirelessUnitStatus Page;
  TKelvoWirelessGatewayUnit* Unit = nullptr;
};

}  // namespace

TEST_F(WirelessStatusPage, ReadingsFillTheirRowsInRedOutsideTheirRangeAndTheStatisticsFollow) {
  Start("127.0.22.130");
  Page.RefreshData();
  QTableWidget* grid = Page.StatusForm->grdParameters;
  // The unit does not know its background signal power: no row for it.
  EXPECT_EQ(Cell(grid, 1, 0), "Processor Temperature");
  EXPECT_EQ(Cell(grid, 1, 1), "76C");
  EXPECT_EQ(Cell(grid, 2, 0), "Processor Supply Voltage");
  EXPECT_EQ(Cell(grid, 2, 1), "3300mV");
  EXPECT_EQ(Cell(grid, 3, 0), "Last Packet Received Power");
  // With the second reading below, this pins both limits: 76 is red and 75.9 is not, 3300 is
  // normal and 3301 is red.
  EXPECT_TRUE(Red(1));
  EXPECT_FALSE(Red(2));
  EXPECT_EQ(Cell(Page.StatusForm->grdOpStats, 1, 0), "Total packets received");
  EXPECT_EQ(Cell(Page.StatusForm->grdOpStats, 1, 1), "12");
  EXPECT_EQ(Page.StatusForm->Message(), "");
  // isVisibleTo asks whether the button itself is hidden within the form, whether or not the form
  // is on screen.
  EXPECT_TRUE(Page.StatusForm->btnUpdateStatus->isVisibleTo(Page.StatusForm));
  EXPECT_TRUE(Page.StatusForm->btnResetOpStats->isVisibleTo(Page.StatusForm));

  // Back in range, read again with the button: the normal colour returns.
  SetLive("UnitTemperature", "75.9c");
  SetLive("UnitSupplyVoltage", "3301mv");
  QTest::mouseClick(Page.StatusForm->btnUpdateStatus, Qt::LeftButton);
  EXPECT_EQ(Cell(grid, 1, 1), "75.9C");
  EXPECT_FALSE(Red(1));
  EXPECT_TRUE(Red(2));

  // Statistics that cannot be read: 3088, the grid keeps what it showed.
  Sim->OverrideReply("OpStats$", {"[{id}] 401 Bad object or device ID"});
  QTest::mouseClick(Page.StatusForm->btnUpdateStatus, Qt::LeftButton);
  EXPECT_EQ(Messages(), (std::vector<int>{WirelessUnitNotAccessibleMessage}));
  EXPECT_EQ(Cell(Page.StatusForm->grdOpStats, 1, 1), "12");
}

TEST_F(WirelessStatusPage, AUnitThatDoesNotAnswerOffersAnotherTry) {
  Start("127.0.22.131");
  // Set before the refresh, which has to wait this long because the reply to the sync command is
  // dropped.
  Page.PSyncTimeOut = 300;
  Sim->DropReply("^do .* [Pp]sync");
  Page.RefreshData();
  EXPECT_EQ(Page.StatusForm->Message(), "Failed to load status parameters from unit");
  EXPECT_TRUE(Page.StatusForm->btnUpdateStatus->isVisibleTo(Page.StatusForm));
  EXPECT_FALSE(Page.StatusForm->btnResetOpStats->isVisibleTo(Page.StatusForm));
  // With the hooks gone the unit answers again, and the same button serves as the retry.
  Sim->ClearHooks();
  QTest::mouseClick(Page.StatusForm->btnUpdateStatus, Qt::LeftButton);
  EXPECT_EQ(Page.StatusForm->Message(), "");
}

TEST_F(WirelessStatusPage, ResettingTheStatisticsAsksFirstAndNoSendsNothing) {
  Start("127.0.22.132");
  Page.RefreshData();
  // Forgets the commands of the first reading, so that those seen below come from the reset button
  // alone.
  Sim->ClearReceivedLines();
  // The answer is queued before the click, because the question is asked and answered while the
  // click is being handled.
  Dialogs.AnswerNextErrorDialog(2);  // No
  QTest::mouseClick(Page.StatusForm->btnResetOpStats, Qt::LeftButton);
  EXPECT_EQ(Messages(), (std::vector<int>{ResetOpStatsQuestion}));
  EXPECT_TRUE(Commands().empty()) << ::testing::PrintToString(Commands());
  Dialogs.AnswerNextErrorDialog(1);  // Yes
  QTest::mouseClick(Page.StatusForm->btnResetOpStats, Qt::LeftButton);
  const std::vector<std::string> sent = Commands();
  // Only the reset command is counted, so other commands sent after a Yes do not matter, but a
  // second reset would fail.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                          [](const std::string& c) { return c.find(" ResetOpStats") != std::string::npos; }),
            1)
      << ::testing::PrintToString(sent);
}

// A unit that answers but has no reading and no statistic says so, and
// Update Status reads again once it has some.
TEST_F(WirelessStatusPage, AUnitWithoutReadingsSaysSoAndUpdateStatusReadsAgain) {
  Start("127.0.41.1", 4);
  Page.RefreshData();
  EXPECT_EQ(Page.StatusForm->Message(), "Unit does not have status parameters");
  // A unit without readings is reported on the page itself, not through an error dialog.
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  ASSERT_TRUE(Page.StatusForm->btnUpdateStatus->isVisibleTo(Page.StatusForm));
  EXPECT_FALSE(Page.StatusForm->btnResetOpStats->isVisibleTo(Page.StatusForm));

  SetLive("UnitSupplyVoltage", "3000mv", 4);
  SetLive("OpStats", "{PacketsReceived=3}", 4);
  QTest::mouseClick(Page.StatusForm->btnUpdateStatus, Qt::LeftButton);
  EXPECT_EQ(Page.StatusForm->Message(), "");
  EXPECT_EQ(Cell(Page.StatusForm->grdParameters, 1, 1), "3000mV");
  EXPECT_EQ(Cell(Page.StatusForm->grdOpStats, 1, 1), "3");
  // The reset button appears only now that there are statistics to reset.
  EXPECT_TRUE(Page.StatusForm->btnResetOpStats->isVisibleTo(Page.StatusForm));
}
