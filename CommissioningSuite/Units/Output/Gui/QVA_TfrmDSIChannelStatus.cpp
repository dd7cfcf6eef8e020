/*
 * Shows the state of a unit's eight DSI channels and its DSI power as coloured lamps, beside a
 * legend for the colours. The constructor builds lamps and legend once, and SetData only stores
 * the unit, so the lamps change when UpdateStatus next runs. UpdateStatus fetches a status per
 * channel and lets UpdateDSIStatusLED pick the colour, then has the power lamp set the same way.
 */
#include "QVA_TfrmDSIChannelStatus.h"

#include <QGroupBox>

#include "QVA_OutputChannelStatus.h"
#include "QVA_OutputStatusLEDs.h"

using namespace OutputStatusColour;

TfrmDSIChannelStatus::TfrmDSIChannelStatus(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmDSIChannelStatus");
  setWindowFlags(Qt::Widget);
  resize(470, 110);
  gbDSIChannelStatus = new QGroupBox("DSI Channel Status", this);
  gbDSIChannelStatus->setObjectName("gbDSIChannelStatus");
  gbDSIChannelStatus->setGeometry(0, 0, 250, 108);
  for (int i = 0; i < ChannelCount; ++i)
    chkDSIChannelStatus[i] = new TStatusLED(gbDSIChannelStatus, "chkDSIChannelStatus" + QString::number(i + 1),
                                            QString::number(i + 1), 12 + i * 28, 22, true);
  chkDSIPower = new TStatusLED(gbDSIChannelStatus, "chkDSIPower", "DSI Power", 12, 72);

  gbLegend = new QGroupBox("Indicator Legend", this);
  gbLegend->setObjectName("gbLegend");
  gbLegend->setGeometry(258, 0, 210, 108);
  int y = 20;
  // A legend entry takes two colours; these lamps are steady, so the same colour is given twice.
  // The colours must agree with those chosen in UpdateDSIStatusLED.
  for (const auto& [text, colour] : {std::pair{"Normal Status", Green()}, std::pair{"Lamp Failure", Grey()},
                                     std::pair{"Short/Current Limit", Red()}, std::pair{"Unknown", ButtonFace()}}) {
    AddLegendEntry(gbLegend, text, colour, colour, 10, y);
    y += 20;
  }
}

void TfrmDSIChannelStatus::SetData(TKELVOUnit* Unit) { FUnit = Unit; }

void TfrmDSIChannelStatus::UpdateStatus() {
  if (!FUnit) return;
  // Lamps count from 0 and channels from 1: lamp 0 shows channel 1, lamp 7 channel 8.
  for (int i = 0; i < ChannelCount; ++i)
    UpdateDSIStatusLED(chkDSIChannelStatus[i], GetDSITerminalStatus(FUnit, i + 1));
  UpdateDSIPowerLED(chkDSIPower);
}

void TfrmDSIChannelStatus::UpdateDSIStatusLED(TStatusLED* LED, TDSIChannelStatus Status) {
  switch (Status) {
    case TDSIChannelStatus::OK:
      LED->Light(Green());
      break;
    case TDSIChannelStatus::LampFault:
      LED->Light(Grey());
      break;
    case TDSIChannelStatus::CurrentLimit:
      LED->Light(Red());
      break;
    // A status with no colour of its own turns the lamp off, so the colour of an earlier reading
    // does not stay on.
    default:
      LED->Unlight();
  }
}

void TfrmDSIChannelStatus::UpdateDSIPowerLED(TStatusLED* LED) {
  if (GetDSIUnitStatus(FUnit) == TDSIUnitStatus::OK)
    LED->Light(Green());
  else
    LED->Unlight();
}
