/*
 * Shows an amplifier's levels in decibels beside their track bars and sends the user's changes to
 * the unit as ramp commands. A bar's change refreshes its label at once; if the bar has focus, the
 * level and group address are also stored, and a timer sends the latest pair. A change of master
 * or slave mode comes back from the unit's attribute, adjusts the mute controls and is passed on
 * through OnAmpModeChanged. Initialise supplies the unit and the form that the handlers depend on.
 */
#include "QVA_TcdPU_WHAAAudioLevels.h"

#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <cmath>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TfrmPU_WHAA.h"
#include "TFlashCheckBox.h"
#include "TFlashRadioGroup.h"
#include "TFlashTrackBar.h"

QVA_REGISTER_CLASS(TcdPU_WHAAAudioLevels);

namespace {

constexpr int RampDelayMs = 100;
constexpr int32_t SlaveResetsGroupsMessage = 12101;

}  // namespace

// Each step is an eighth of a decibel: 128 gives 0 and 254 gives 15.75. Only 255 and 256 fall
// inside the rounding window, so 255 reads 16.0 while its neighbour 254 is left alone.
double KelvoToAudioDB(int32_t Value) {
  const double x = Value / 8.0 - 16.0;
  // The top step is shown as the full 16 dB rather than 15.875.
  return x >= 15.81 && x <= 16.11 ? 16.0 : x;
}

// The curve is made of straight pieces whose steps shrink from 2 dB to 1, 1/2, 1/4 and 1/8 dB as
// the value rises. The pieces meet at their limits: 16 gives -38, 32 gives -22, 58 gives -9, 108
// gives 3.5 and 224 gives 18. Changing one piece means adjusting its neighbours, or the label will
// jump.
double KelvoToVolumeDecibels(int32_t Value) {
  double x;
  if (Value < 16)
    x = 2.0 * Value - 70.0;
  else if (Value < 32)
    x = Value - 54.0;
  else if (Value < 58)
    x = (Value - 32) / 2.0 - 22.0;
  else if (Value < 108)
    x = (Value - 58) / 4.0 - 9.0;
  else if (Value < 224)
    x = (Value - 108) / 8.0 + 3.5;
  else
    x = 18.0;
  // Cuts towards zero to a half decibel, so negative values round up and positive ones down: 59
  // gives -8.75 and shows -8.5, while 109 gives 3.625 and shows 3.5.
  return std::trunc(2.0 * x) / 2.0;
}

std::string DecibelText(double Decibels) {
  return (QLocale().toString(Decibels, 'f', 1) + " dB").toStdString();
}

TcdPU_WHAAAudioLevels::TcdPU_WHAAAudioLevels()
    : FUnitLink(new TFlashObjectLink(&FLinks)), FNetworkLink(new TFlashObjectLink(&FLinks)), FTimer(new QTimer()) {
  // The timer has no parent, so the destructor has to delete it. Its connection captures this, and
  // deleting the timer ends that connection.
  FTimer->setInterval(RampDelayMs);
  FTimer->setSingleShot(false);
  QObject::connect(FTimer, &QTimer::timeout, [this] { HandleChangeLevelTimer(); });
}

TcdPU_WHAAAudioLevels::~TcdPU_WHAAAudioLevels() {
  FTimer->stop();
  delete FTimer;
  // UnhookEvents finds the unit through FUnitLink, so it has to run before the links are torn
  // down.
  UnhookEvents();
  FLinks.Destroying();
}

void TcdPU_WHAAAudioLevels::Initialise(QWidget* Panel, TPU_WHAA* Unit) {
  FInitialising = true;
  // Clears the flag on every way out, an exception included. Left set, it would make
  // HandleChangeLevelTimer drop every later level.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FInitialising};
  Panel->show();
  FUnit = Unit;
  FUnitLink->SetFlashObject(Unit);
  FNetworkLink->SetFlashObject(Unit->GetNetwork());
  if (!FForm) {
    FForm = new TfrmPU_WHAAAudioLevels(Panel);
    InitialiseFormAsTab(FForm);
    FForm->OnAfterShow = [this](QWidget*) { HandleSubFormAfterShow(); };
  }
  SetupFlashComponents();
}

void TcdPU_WHAAAudioLevels::SetupFlashComponents() {
  TfrmPU_WHAAAudioLevels* form = FForm;
  struct TBar {
    TFlashTrackBar* Bar;
    const char* Attribute;
  };
  for (const TBar& b : {TBar{form->tbVolume, "Volume"}, TBar{form->tbBalance, "Balance"}, TBar{form->tbBass, "Bass"},
                        TBar{form->tbTreble, "Treble"}, TBar{form->tbMuteLevel, "MuteLevel"}})
    PrepareFlashTrackBar(b.Bar, FUnitLink, b.Attribute, "0", false, umChange);
  // The number passed with each bar is its offset from the unit's base group address: volume 1,
  // balance 2, bass 3 and treble 4. The mute level has no offset and sends no ramp; its handler
  // only updates the label.
  form->tbVolume->OnChange = [this](QObject*) {
    HandleLevelChange(FForm->tbVolume, 1, &TcdPU_WHAAAudioLevels::UpdateVolumeLabel);
  };
  form->tbBalance->OnChange = [this](QObject*) {
    HandleLevelChange(FForm->tbBalance, 2, &TcdPU_WHAAAudioLevels::UpdateBalanceLabel);
  };
  form->tbBass->OnChange = [this](QObject*) {
    HandleLevelChange(FForm->tbBass, 3, &TcdPU_WHAAAudioLevels::UpdateBassLabel);
  };
  form->tbTreble->OnChange = [this](QObject*) {
    HandleLevelChange(FForm->tbTreble, 4, &TcdPU_WHAAAudioLevels::UpdateTrebleLabel);
  };
  form->tbMuteLevel->OnChange = [this](QObject*) { HandleMuteLevelChange(); };
  PrepareFlashCheckbox(form->chbPUPClearMute, FUnitLink, "PUPClearMute", "", false, umChange);
  PrepareFlashCheckbox(form->chbHighPriority, FUnitLink, "HighPriority", "", false, umChange);
  PrepareFlashCheckbox(form->chbSpeakersOn, FUnitLink, "SpeakersOn", "", false, umChange);
  PrepareFlashCheckbox(form->chbLEDControl, FUnitLink, "LEDControl", "", false, umChange);
  form->chbLEDControl->setVisible(!QVAIs<TPU_WHAR>(FUnit));
  PrepareFlashRadioGroupSimple(form->rgMasterSlave, FUnitLink, "MasterSlave", "", false, umChange);
  // The choice reaches the model through the group; the page follows the model.
  FUnit->MasterSlave->OnAttributeChange = [this](TObject*) { HandleMasterSlaveClick(); };
  // Passing false brings the controls in line with the stored mode without clearing the power-up
  // mute or notifying OnAmpModeChanged.
  HandleMasterSlaveClick(false);
  UpdateVolumeLabel();
  UpdateBalanceLabel();
  UpdateBassLabel();
  UpdateTrebleLabel();
  HandleMuteLevelChange();
}

void TcdPU_WHAAAudioLevels::UnhookEvents() {
  // The unit may be gone before the dialog: the link knows.
  if (auto* unit = dynamic_cast<TPU_WHAA*>(FUnitLink->GetFlashObject())) unit->MasterSlave->OnAttributeChange = nullptr;
  if (!FForm) return;
  for (TFlashTrackBar* bar : {FForm->tbVolume, FForm->tbBalance, FForm->tbBass, FForm->tbTreble, FForm->tbMuteLevel})
    bar->OnChange = nullptr;
}

void TcdPU_WHAAAudioLevels::HandleLevelChange(TFlashTrackBar* Bar, int32_t Offset,
                                              void (TcdPU_WHAAAudioLevels::*Update)()) {
  (this->*Update)();
  // Only what the user does goes to the running amplifier.
  if (!Bar->hasFocus()) return;
  // Later changes overwrite the pending level while the running timer is not restarted. Moves of
  // one bar at 0, 40 and 80 ms therefore send only the last position, about 100 ms after the
  // first. Restarting the timer each time would hold back all ramps until the bar came to rest.
  FLevel = Bar->GetPosition();
  FGroup = FUnit->GetBaseGroupAddress() + Offset;
  if (!FTimer->isActive()) FTimer->start();
}

void TcdPU_WHAAAudioLevels::HandleChangeLevelTimer() {
  // The timer repeats by itself, so stopping it first makes this one send per burst; the next
  // change starts it again.
  FTimer->stop();
  if (FInitialising || !FUnit) return;
  // The call comes from a timer event, so a failed send is reported here instead of being thrown
  // into Qt's event loop.
  try {
    FUnit->StorageSave(
        {"CommandRamp", "RampingGroupAddress=" + std::to_string(FGroup), "LevelValue=" + std::to_string(FLevel)});
  } catch (const std::exception&) {
    ReportCaughtException("Sending the amplifier's level");
  }
}

// The bars show the unit's levels, and a bar the user moves leads its level.
void TcdPU_WHAAAudioLevels::UpdateVolumeLabel() {
  if (FForm) FForm->lblVolume->setText(QString::fromStdString(DecibelText(KelvoToVolumeDecibels(FForm->tbVolume->GetPosition()))));
}

void TcdPU_WHAAAudioLevels::UpdateBalanceLabel() {
  if (FForm) FForm->lblBalance->setText(QString::fromStdString(DecibelText(KelvoToAudioDB(FForm->tbBalance->GetPosition()))));
}

void TcdPU_WHAAAudioLevels::UpdateBassLabel() {
  if (FForm) FForm->lblBass->setText(QString::fromStdString(DecibelText(KelvoToAudioDB(FForm->tbBass->GetPosition()))));
}

void TcdPU_WHAAAudioLevels::UpdateTrebleLabel() {
  if (FForm) FForm->lblTreble->setText(QString::fromStdString(DecibelText(KelvoToAudioDB(FForm->tbTreble->GetPosition()))));
}

void TcdPU_WHAAAudioLevels::HandleMuteLevelChange() {
  if (FForm)
    FForm->lblMuteLevel->setText(
        QString::fromStdString(DecibelText(KelvoToVolumeDecibels(FForm->tbMuteLevel->GetPosition()))));
}

void TcdPU_WHAAAudioLevels::HandleSubFormAfterShow() {
  UpdateVolumeLabel();
  UpdateBalanceLabel();
  UpdateBassLabel();
  UpdateTrebleLabel();
}

void TcdPU_WHAAAudioLevels::HandleMasterSlaveClick(bool ByUser) {
  // Setting the mode below can lead back here through OnAttributeChange. The flag turns that
  // nested call away, and TDone clears it on every way out.
  if (InMasterSlaveClick || !FForm || !FUnit) return;
  InMasterSlaveClick = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{InMasterSlaveClick};
  TKELVOApplication* alternate = FUnit->GetAlternateApplication();
  // The question appears only on a visible page, for a slave whose alternate application is set
  // and is not 255. The mode is read again after the dialog, so the unit returns to master only if
  // it is still a slave by then.
  if (FForm->isVisible() && FUnit->GetMasterSlave() == msSlave && alternate &&
      alternate->GetAddressAsInteger() != 255 && QVAError(SlaveResetsGroupsMessage) != 1 &&
      FUnit->GetMasterSlave() == msSlave) {
    FUnit->SetMasterSlave(msMaster);
    if (QRadioButton* master = FForm->rgMasterSlave->Button(0)) master->setFocus();
  }
  // Read after the possible return to master, so the controls and OnAmpModeChanged both work from
  // the final mode.
  const bool master = FUnit->GetMasterSlave() == msMaster;
  FForm->tbMuteLevel->setEnabled(master);
  FForm->tbMuteLevel->GutterColor = master ? QColor(Qt::black) : QPalette().color(QPalette::Disabled, QPalette::Text);
  FForm->tbMuteLevel->update();
  if (!master && ByUser) FUnit->SetPUPClearMute(false);
  FForm->chbPUPClearMute->setEnabled(master);
  // The alternate control page shows the unit's mode itself.
  if (OnAmpModeChanged && ByUser) OnAmpModeChanged(FUnit->GetMasterSlave());
}
