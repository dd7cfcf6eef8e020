// The channel status panels of the output units' dialogs, each placed on the
// unit's status page as the dimmer dialog places it and refreshed as the page
// refreshes, on units the simulator reports: what each reading of the server
// lights, and the universal dimmer's flashing lamps and their hints.
#include "GuiTestApplication.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "OutputSimSupport.h"
#include "QVA_OutputStatusLEDs.h"
#include "QVA_TFDRDUX.h"
#include "QVA_TKelvoDimmerModels.h"
#include "QVA_TfrmDSIChannelStatus.h"
#include "QVA_TfrmFDRChannelStatus.h"
#include "QVA_TfrmFDRDUChannelStatus.h"
#include "QVA_TfrmStatus.h"
#include "SimState.h"
#include "TVoltageEdit.h"
#include "TVrNum.h"

using namespace OutputStatusColour;

namespace {

// A DSI dimmer (12), a four-channel and a two-channel current-sensing dimmer
// (13, 15) and a universal dimmer (14), with their live channel readings.
const char* const PanelFixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
unit 12 type=FDRDS8 fw=2.0 serial=100.12 name=DSI
param Application=56
live DSIUnitStatus=OK
live 1/DSIChannelStatus=OK
live 2/DSIChannelStatus=LampFault
live 3/DSIChannelStatus=CurrentLimit
live 4/DSIChannelStatus=currentlimit
live 5/DSIChannelStatus=CURRENTLIMIT
live 6/DSIChannelStatus=lampfault
live 7/DSIChannelStatus=Flickering
live 8/DSIChannelStatus=
unit 13 type=FDRPR4 fw=2.0 serial=100.13 name=AMPS
param Application=56
live 1/Current=8.5
live 2/Current=42.5
live 3/Current=212.5
live 4/Current=4292.5
unit 15 type=FDRPR2 fw=2.0 serial=100.15 name=AMPS2
param Application=56
live 1/Current=42.5
live 2/Current=85
unit 14 type=FDRDU4 fw=2.0 serial=100.14 name=UNIVERSAL
param Application=56
live 1/NoLoad=yes
live 2/NoLoad=no
live 2/OverTemp=no
live 2/OverCurrent=no
live 2/ControlInterfaceCommError=no
live 2/StatusInterfaceCommError=no
live 2/NoHardware=no
live 2/DimmerMode=TE
live 3/NoLoad=no
live 3/OverTemp=no
live 3/OverCurrent=no
live 3/ControlInterfaceCommError=no
live 3/StatusInterfaceCommError=no
live 3/NoHardware=no
live 3/DimmerMode=LE
live 4/NoLoad=NO
live 4/OverTemp=no
live 4/OverCurrent=no
live 4/ControlInterfaceCommError=YES
live 4/StatusInterfaceCommError=no
live 4/NoHardware=no
live 4/DimmerMode=LE
)";

// The unit's status page with the panel in its advanced-parameters area, the
// panel's reading run whenever the page refreshes.
template <class TPanel>
struct TStatusPageWithPanel {
  explicit TStatusPageWithPanel(TKELVOUnit* Unit) {
    page.resize(600, 400);
    status = new TfrmStatus(&page);
    status->resize(600, 400);
    status->SetData(Unit);
    status->pnlAdvancedParameters->setVisible(true);
    panel = new TPanel(status->pnlAdvancedParameters);
    panel->SetData(Unit);
    status->OnUpdateStatus = [this](TKELVOUnit*) { panel->UpdateStatus(); };
    panel->show();
    page.show();
  }
  // What showing the status tab does.
  void Refresh() {
    status->RefreshData();
    ASSERT_TRUE(status->UnitOnline) << status->Message();
  }
  QWidget page;
  TfrmStatus* status;
  TPanel* panel;
};

class OutputChannelStatusPanel : public TOutputSimTest {
protected:
  void Start(const std::string& Address) {
    GuiTestApplication();
    StartOutputSim(Address, PanelFixture);
  }
  void SetLive(int Unit, const std::string& Name, const std::string& Value) {
    Sim->WithState([&](marlosim::Installation& i) {
      i.FindProject("HOME")->Networks[254].Units[Unit].Live.Set(Name, Value);
    });
  }
  bool Received(const std::string& Command) {
    for (const std::string& c : Commands())
      if (c == Command) return true;
    return false;
  }
};

std::string Name(const QColor& Colour) {
  if (Colour == Green()) return "green";
  if (Colour == Orange()) return "orange";
  if (Colour == Grey()) return "grey";
  if (Colour == Red()) return "red";
  if (Colour == Yellow()) return "yellow";
  if (Colour == ButtonFace()) return "button face";
  return Colour.name().toStdString();
}

std::string Shown(const TStatusLED* LED) { return (LED->GetChecked() ? "lit " : "unlit ") + Name(LED->ShownColour()); }

}  // namespace

TEST_F(OutputChannelStatusPanel, DSILampsShowEachChannelsStateInAnyLetterCaseAndThePowerFollowsTheUnit) {
  Start("127.0.15.128");
  TKELVOUnit* unit = ReportedUnit<TFDRDS8>(12);
  ASSERT_NE(unit, nullptr);
  TStatusPageWithPanel<TfrmDSIChannelStatus> page(unit);
  page.Refresh();
  const char* expected[] = {"lit green", "lit grey",    "lit red",          "lit red",
                            "lit red",   "lit grey",    "unlit button face", "unlit button face"};
  for (int i = 0; i < TfrmDSIChannelStatus::ChannelCount; ++i)
    EXPECT_EQ(Shown(page.panel->chkDSIChannelStatus[i]), expected[i]) << "channel " << i + 1;
  EXPECT_EQ(Shown(page.panel->chkDSIPower), "lit green");
  EXPECT_TRUE(Received("get 254/p/12/3 DSIChannelStatus"));

  SetLive(12, "DSIUnitStatus", "CommError");
  SetLive(12, "1/DSIChannelStatus", "LampFault");
  page.Refresh();
  EXPECT_EQ(Shown(page.panel->chkDSIChannelStatus[0]), "lit grey");
  EXPECT_EQ(Shown(page.panel->chkDSIPower), "unlit button face");
}

TEST_F(OutputChannelStatusPanel, CurrentRowsFollowTheChannelCountAndShowTheLoadFromTheCurrentRead) {
  Start("127.0.15.129");
  struct TRow {
    int Channel;
    double Amps;
    bool InRange;
  };
  struct TCase {
    int Address;
    int Rows;
    std::vector<TRow> Readings;
  };
  // 8.5 / 42.5 is 0.2, too small to tell from none.
  const TCase cases[] = {
      {13, 4, {{1, 0.0, true}, {2, 1.0, true}, {3, 5.0, true}, {4, 101.0, false}}},
      {15, 2, {{1, 1.0, true}, {2, 2.0, true}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Address);
    TKELVOUnit* unit = ReportedUnit<TKELVOUnit>(c.Address);
    ASSERT_NE(unit, nullptr);
    TStatusPageWithPanel<TfrmFDRChannelStatus> page(unit);
    for (int n = 1; n <= TfrmFDRChannelStatus::RowCount; ++n)
      EXPECT_EQ(page.panel->GetAmpPanelByChannelNo(n)->isVisible(), n <= c.Rows) << n;
    Sim->ClearReceivedLines();
    page.Refresh();
    for (const TRow& r : c.Readings) {
      TVoltageEdit* edit = page.panel->GetAmpEditByChannelNo(r.Channel);
      EXPECT_DOUBLE_EQ(edit->GetValue(), r.Amps) << r.Channel;
      EXPECT_EQ(edit->IntegerDisplay->GetPaletteHigh(), r.InRange ? QColor(0, 255, 0) : QColor(255, 0, 0)) << r.Channel;
    }
    // Rows not shown are not read.
    EXPECT_FALSE(Received("get 254/p/" + std::to_string(c.Address) + "/" + std::to_string(c.Rows + 1) + " Current"));
  }
}

TEST_F(OutputChannelStatusPanel, UniversalDimmerLampsFlashForFaultsAndTheirHintsSayWhy) {
  Start("127.0.15.130");
  TKELVOUnit* unit = ReportedUnit<TFDRDU4>(14);
  ASSERT_NE(unit, nullptr);
  TStatusPageWithPanel<TfrmFDRDUChannelStatus> page(unit);
  TfrmFDRDUChannelStatus* panel = page.panel;
  TFlashingLEDsCollection* flashing = panel->FlashingLEDs();
  EXPECT_FALSE(flashing->Timer()->isActive());
  Sim->ClearReceivedLines();
  page.Refresh();

  // No load says it all: nothing more is asked of channel 1.
  EXPECT_TRUE(Received("get 254/p/14/1 NoLoad"));
  EXPECT_FALSE(Received("get 254/p/14/1 OverTemp"));
  EXPECT_FALSE(Received("get 254/p/14/1 DimmerMode"));
  EXPECT_TRUE(Received("get 254/p/14/2 NoHardware"));
  // Steady lamps: trailing edge orange, leading edge green; an interface
  // error puts the channel out and lights "Comm. Error" red.
  EXPECT_EQ(Shown(panel->chkFDRDUChannelStatus[1]), "lit orange");
  EXPECT_EQ(Shown(panel->chkFDRDUChannelStatus[2]), "lit green");
  EXPECT_EQ(Shown(panel->chkFDRDUChannelStatus[3]), "unlit button face");
  EXPECT_EQ(Shown(panel->chkCommError), "lit red");

  // Channel 1 flashes green and grey on the 500 ms timer.
  ASSERT_EQ(flashing->GetCount(), 1);
  EXPECT_TRUE(flashing->Timer()->isActive());
  EXPECT_EQ(flashing->Timer()->interval(), 500);
  TStatusLED* noLoad = panel->chkFDRDUChannelStatus[0];
  flashing->HandleTimer();
  EXPECT_EQ(Shown(noLoad), "lit green");
  flashing->HandleTimer();
  EXPECT_EQ(Shown(noLoad), "lit grey");
  flashing->HandleTimer();
  EXPECT_EQ(Shown(noLoad), "lit green");

  struct THint {
    int Channel;
    const char* Text;
  };
  for (const THint& h : {THint{1, "Channel 1 has no power. This could be due to removal of the load or loss of the "
                                  "mains."},
                         THint{2, "Channel 2 is operating in Trailing Edge mode. This mode is expected\nfor "
                                  "incandescent and most electronic transformer loads."},
                         THint{3, "Channel 3 is operating in Leading Edge mode. This mode is expected for iron "
                                  "core\nloads such as magnetic LV lighting transformers and neon lighting "
                                  "transformers."},
                         THint{4, "Channel 4 status is unknown. This could be due to a communications error."}}) {
    TStatusLED* led = panel->chkFDRDUChannelStatus[h.Channel - 1];
    QTest::mouseMove(led, QPoint(8, 8));
    QMouseEvent move(QEvent::MouseMove, QPointF(8, 8), led->mapToGlobal(QPointF(8, 8)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(led, &move);
    EXPECT_EQ(led->toolTip().toStdString(), h.Text);
  }

  // The next readings: channel 1 overheats, channel 4 is normal again and
  // "Comm. Error" goes out.
  SetLive(14, "1/NoLoad", "no");
  for (const char* p : {"1/OverCurrent", "1/ControlInterfaceCommError", "1/StatusInterfaceCommError", "1/NoHardware"})
    SetLive(14, p, "no");
  SetLive(14, "1/OverTemp", "yes");
  SetLive(14, "4/ControlInterfaceCommError", "no");
  page.Refresh();
  EXPECT_EQ(Shown(panel->chkFDRDUChannelStatus[3]), "lit green");
  EXPECT_EQ(Shown(panel->chkCommError), "unlit button face");
  ASSERT_EQ(flashing->GetCount(), 1);
  EXPECT_EQ(flashing->GetItem(0)->Colour1, Orange());
  EXPECT_EQ(flashing->GetItem(0)->Colour2, Grey());

  // Once nothing flashes, the next tick stops the timer.
  SetLive(14, "1/OverTemp", "no");
  SetLive(14, "1/DimmerMode", "TE");
  page.Refresh();
  EXPECT_EQ(Shown(noLoad), "lit orange");
  EXPECT_EQ(flashing->GetCount(), 0);
  flashing->HandleTimer();
  EXPECT_FALSE(flashing->Timer()->isActive());
}

TEST_F(OutputChannelStatusPanel, AUniversalDimmerChannelTheServerDoesNotAnswerForShowsUnknown) {
  Start("127.0.15.131");
  TKELVOUnit* unit = ReportedUnit<TFDRDU4>(14);
  ASSERT_NE(unit, nullptr);
  TStatusPageWithPanel<TfrmFDRDUChannelStatus> page(unit);
  Sim->DropReply("^get 254/p/14/2 OverCurrent", 1);
  page.Refresh();
  EXPECT_EQ(Shown(page.panel->chkFDRDUChannelStatus[1]), "lit button face");
  EXPECT_EQ(Shown(page.panel->chkFDRDUChannelStatus[2]), "lit green");
  EXPECT_EQ(page.panel->FlashingLEDs()->GetCount(), 1);
}
