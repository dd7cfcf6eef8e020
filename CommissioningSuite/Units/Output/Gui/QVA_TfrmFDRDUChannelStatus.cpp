/*
 * Shows the state of a universal dimmer's four channels as lamps that are either steady or flash
 * between two colours, with one more lamp for communication errors. UpdateStatus reads each
 * channel's status, UpdateFDRDUStatusLED turns it into a pair of colours, and SetCheckLEDColours
 * either lights the lamp or enters it in the flashing collection, whose timer does the switching.
 * The same colour table fills the legend and, when the pointer is over a lamp, supplies the hint
 * for the colours it has at that moment.
 */
#include "QVA_TfrmFDRDUChannelStatus.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "QVA_OutputChannelStatus.h"
#include "QVA_OutputStatusLEDs.h"

using namespace OutputStatusColour;

// ---------------------------------------------------------------------------

TFlashingLEDsCollection::TFlashingLEDsCollection() : FTimer(std::make_unique<QTimer>()) {
  FTimer->setInterval(Interval);
  // The collection owns the timer, so the connection ends before the captured pointer goes stale.
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] { HandleTimer(); });
}

TFlashingLEDsCollection::~TFlashingLEDsCollection() { FTimer->stop(); }

// Does not check whether the lamp is already listed; SetCheckLEDColours calls FindItemByLED first.
// Items are held by pointer, so the one returned stays valid while the list grows, until Delete
// removes it. Starting a timer that is already running begins its interval afresh.
TFlashingLEDItem* TFlashingLEDsCollection::Add(TStatusLED* LED) {
  FItems.push_back(std::make_unique<TFlashingLEDItem>());
  FItems.back()->LED = LED;
  FTimer->start();
  return FItems.back().get();
}

TFlashingLEDItem* TFlashingLEDsCollection::FindItemByLED(const TStatusLED* LED) {
  for (auto& item : FItems)
    if (item->LED == LED) return item.get();
  return nullptr;
}

void TFlashingLEDsCollection::Delete(const TStatusLED* LED) {
  // A lamp that is not listed is no error. The timer is left running here: if the list is now
  // empty, the next HandleTimer stops it.
  std::erase_if(FItems, [LED](const auto& Item) { return Item->LED == LED; });
}

void TFlashingLEDsCollection::HandleTimer() {
  if (FItems.empty()) {
    FTimer->stop();
    return;
  }
  // A tick that arrives while an earlier one is still in the loop is dropped, or the lamps would
  // switch twice.
  if (FTicking) return;
  FTicking = true;
  for (auto& item : FItems) {
    // The QPointer becomes null when its lamp is destroyed; such an entry is passed over.
    if (!item->LED) continue;
    // A lamp whose present colour is neither of the two takes Colour1 first. For a green and grey
    // pair, green turns to grey, and grey or red turns to green.
    item->LED->Light(item->LED->ColorOn == item->Colour1 ? item->Colour2 : item->Colour1);
  }
  FTicking = false;
}

// ---------------------------------------------------------------------------

namespace {

struct TColourHint {
  QColor Colour1, Colour2;
  const char* Legend;
  const char* LampHint;   // %1: the lamp's caption
  const char* LegendHint;
};

// A steady colour has both colours the same.
const std::vector<TColourHint>& ColourHints() {
  // The order here is the order of the legend. UpdateHint looks for an exact pair, so the colours
  // set in UpdateFDRDUStatusLED must stand in the same order as here: green then grey is found as
  // No Load, grey then green is not found.
  static const std::vector<TColourHint> hints = {
      {Green(), Green(), "Normal (Leading Edge)",
       "%1 is operating in Leading Edge mode. This mode is expected for iron core\n"
       "loads such as magnetic LV lighting transformers and neon lighting transformers.",
       "Green : The channel is operating in Leading Edge mode. This mode is expected for iron core\n"
       "loads such as magnetic LV lighting transformers and neon lighting transformers."},
      {Orange(), Orange(), "Normal (Trailing Edge)",
       "%1 is operating in Trailing Edge mode. This mode is expected\n"
       "for incandescent and most electronic transformer loads.",
       "Orange : The channel is operating in Trailing Edge mode. This mode is expected\n"
       "for incandescent and most electronic transformer loads."},
      {Green(), Grey(), "No Load", "%1 has no power. This could be due to removal of the load or loss of the mains.",
       "Flashing Green : The channel has no power. This could be due to removal of the load or loss of the mains."},
      {Orange(), Grey(), "Over Temperature",
       "%1 has automatically reduced its brightness due to excessive operating temperature.\n"
       "This could be due to inadequate ventilation, excessive ambient temperature, or overloading.",
       "Flashing Orange : The channel has automatically reduced its brightness due to excessive operating "
       "temperature.\n"
       "This could be due to inadequate ventilation, excessive ambient temperature, or overloading."},
      {Green(), Orange(), "Over Current",
       "%1 has been automatically shut down due to an over-current condition. This could be due to a\n"
       "failed lamp, or a wiring fault. The channel will need to be turned off in order to clear this condition.",
       "Flashing Green and Orange : The channel has been automatically shut down due to an over-current "
       "condition. This could\n"
       "be due to a failed lamp, or a wiring fault. The channel will need to be turned off in order to clear this "
       "condition."},
      {ButtonFace(), ButtonFace(), "Unknown", "%1 status is unknown. This could be due to a communications error.",
       "The channel status is unknown. This could be due to a communications error."},
  };
  return hints;
}

}  // namespace

TfrmFDRDUChannelStatus::TfrmFDRDUChannelStatus(QWidget* Parent)
    : TfrmHint(Parent), FFlashingLEDs(std::make_unique<TFlashingLEDsCollection>()) {
  setObjectName("frmFDRDUChannelStatus");
  setWindowFlags(Qt::Widget);
  resize(470, 150);
  gbFDRDUChannelStatus = new QGroupBox("Universal Dimmer Channel Status", this);
  gbFDRDUChannelStatus->setObjectName("gbFDRDUChannelStatus");
  gbFDRDUChannelStatus->setGeometry(0, 0, 200, 148);
  lblStatus = new QLabel("Status", gbFDRDUChannelStatus);
  lblStatus->setObjectName("lblStatus");
  lblStatus->move(12, 20);
  for (int i = 0; i < ChannelCount; ++i) {
    const QString n = QString::number(i + 1);
    auto* led = new TStatusLED(gbFDRDUChannelStatus, "chkFDRDUChannelStatus" + n, "Channel " + n, 12, 40 + i * 20);
    // Without tracking, Qt reports mouse moves only while a button is held, and the event filter
    // would not see the pointer pass over the lamp.
    led->setMouseTracking(true);
    led->installEventFilter(this);
    chkFDRDUChannelStatus[i] = led;
  }
  chkCommError = new TStatusLED(gbFDRDUChannelStatus, "chkCommError", "Comm. Error", 110, 40);
  gbLegend = new QGroupBox("Status Indicator Legend", this);
  gbLegend->setObjectName("gbLegend");
  gbLegend->setGeometry(208, 0, 260, 148);
  FormCreate();
}

TfrmFDRDUChannelStatus::~TfrmFDRDUChannelStatus() {
  // The lamps go with the form: the timer must not tick on them.
  FFlashingLEDs.reset();
}

void TfrmFDRDUChannelStatus::FormCreate() {
  int y = 20;
  for (const TColourHint& h : ColourHints()) {
    AddLegendEntry(gbLegend, h.Legend, h.Colour1, h.Colour2, 10, y).SetHint(h.LegendHint);
    y += 20;
  }
}

void TfrmFDRDUChannelStatus::SetData(TKELVOUnit* Unit) { FUnit = Unit; }

void TfrmFDRDUChannelStatus::UpdateStatus() {
  if (!FUnit) return;
  for (int i = 0; i < ChannelCount; ++i)
    UpdateFDRDUStatusLED(chkFDRDUChannelStatus[i], i + 1, GetFDRDUTerminalStatus(FUnit, i + 1));
}

void TfrmFDRDUChannelStatus::UpdateFDRDUStatusLED(TStatusLED* LED, int Channel, TDimmerChannelStatus Status) {
  LED->SetChecked(true);
  switch (Status) {
    case TDimmerChannelStatus::OK: {
      // The mode is asked for only when the channel is well. Any mode other than trailing edge is
      // shown in the leading edge green.
      const bool trailing = GetFDRDUTerminalMode(FUnit, Channel) == TDimmerChannelMode::TrailingEdge;
      SetCheckLEDColours(LED, trailing ? Orange() : Green(), trailing ? Orange() : Green());
      SetCheckLEDColours(chkCommError, ButtonFace(), ButtonFace());
      chkCommError->Unlight();
      break;
    }
    case TDimmerChannelStatus::NoLoad:
      SetCheckLEDColours(LED, Green(), Grey());
      break;
    case TDimmerChannelStatus::OverTemp:
      SetCheckLEDColours(LED, Orange(), Grey());
      break;
    case TDimmerChannelStatus::OverCurrent:
      SetCheckLEDColours(LED, Green(), Orange());
      break;
    case TDimmerChannelStatus::ControlInterfaceCommError:
    case TDimmerChannelStatus::StatusInterfaceCommError:
      // Setting a steady colour first takes the lamp off the flashing list; otherwise the next
      // tick would light it again after Unlight.
      SetCheckLEDColours(LED, ButtonFace(), ButtonFace());
      LED->Unlight();
      SetCheckLEDColours(chkCommError, Red(), Red());
      break;
    case TDimmerChannelStatus::NoHardware:
      SetCheckLEDColours(LED, Yellow(), Yellow());
      break;
    default:
      SetCheckLEDColours(LED, ButtonFace(), ButtonFace());
  }
}

void TfrmFDRDUChannelStatus::SetCheckLEDColours(TStatusLED* LED, const QColor& Colour1, const QColor& Colour2) {
  if (Colour1 == Colour2) {
    FFlashingLEDs->Delete(LED);
    LED->Light(Colour1);
    return;
  }
  // An entry from an earlier refresh is reused. A second one for the same lamp would switch it
  // twice per tick, so that it would not seem to flash, and adding one would restart the timer.
  TFlashingLEDItem* item = FFlashingLEDs->FindItemByLED(LED);
  if (!item) item = FFlashingLEDs->Add(LED);
  item->Colour1 = Colour1;
  item->Colour2 = Colour2;
}

void TfrmFDRDUChannelStatus::UpdateHint(TStatusLED* LED) {
  QColor c1 = LED->ShownColour(), c2 = c1;
  // A flashing lamp is looked up by its pair, not by the colour it shows just now: a No Load lamp
  // in its green phase would otherwise get the hint for Leading Edge.
  if (TFlashingLEDItem* item = FFlashingLEDs->FindItemByLED(LED)) {
    c1 = item->Colour1;
    c2 = item->Colour2;
  }
  const QString caption = LED->accessibleName();
  for (const TColourHint& h : ColourHints())
    if (h.Colour1 == c1 && h.Colour2 == c2) {
      LED->setToolTip(QString(h.LampHint).arg(caption));
      return;
    }
}

// Renews the hint as the pointer enters or moves, so it fits the lamp's latest colours. The event
// is not consumed here but handed on to the base class.
bool TfrmFDRDUChannelStatus::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseMove || Event->type() == QEvent::Enter)
    for (TStatusLED* led : chkFDRDUChannelStatus)
      if (led == Watched) UpdateHint(led);
  return TfrmHint::eventFilter(Watched, Event);
}
