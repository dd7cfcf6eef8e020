// The "&Audio Levels" page of the audio amplifier: its levels, shown in
// decibels, follow the bars at once on the running amplifier (one ramp per
// 100 ms burst of changes the user makes), and its master/slave choice tells
// the control page which mode the amplifier is in.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>

#include "QVA_FlashComponent.h"
#include "QVA_TPU_WHAA.h"
#include "QVA_TfSkerryBaseGUI.h"

class QLabel;
class TFlashObjectLink;
class TFlashTrackBar;
class TfrmPU_WHAAAudioLevels;

// Balance, bass and treble: 0 is -16 dB, 128 is 0 dB and 255 is 16 dB.
double KelvoToAudioDB(int32_t Value);
// Volume and mute level, in half decibels: 0 is -70 dB, 224 and above 18 dB.
double KelvoToVolumeDecibels(int32_t Value);
// "%-2.1f dB" with the locale's decimal separator.
std::string DecibelText(double Decibels);

class TcdPU_WHAAAudioLevels : public TcdBase {
  QVA_CLASS(TcdPU_WHAAAudioLevels, TcdBase)
public:
  TcdPU_WHAAAudioLevels();
  ~TcdPU_WHAAAudioLevels() override;
  TcdPU_WHAAAudioLevels(const TcdPU_WHAAAudioLevels&) = delete;
  TcdPU_WHAAAudioLevels& operator=(const TcdPU_WHAAAudioLevels&) = delete;

  void Initialise(QWidget* Panel, TPU_WHAA* Unit);
  TfrmPU_WHAAAudioLevels* Form() const { return FForm; }

  // Sends the pending ramp; the timer runs it 100 ms after the first change of a burst.
  void HandleChangeLevelTimer();
  // ByUser false: the page showing the unit, which only enables its
  // controls and leaves a slave's power-up mute and alternate control as
  // read.
  void HandleMasterSlaveClick(bool ByUser = true);
  void UpdateVolumeLabel();
  void UpdateBalanceLabel();
  void UpdateBassLabel();
  void UpdateTrebleLabel();
  void UnhookEvents();

  QTimer* ChangeLevelTimer() const { return FTimer; }
  int32_t PendingGroup() const { return FGroup; }
  int32_t PendingLevel() const { return FLevel; }
  // Set while the director changes the mode itself.
  bool InMasterSlaveClick = false;
  std::function<void(TMasterSlave Mode)> OnAmpModeChanged;

private:
  void SetupFlashComponents();
  void HandleLevelChange(TFlashTrackBar* Bar, int32_t Offset, void (TcdPU_WHAAAudioLevels::*Update)());
  void HandleMuteLevelChange();
  void HandleSubFormAfterShow();

  TPU_WHAA* FUnit = nullptr;
  QPointer<TfrmPU_WHAAAudioLevels> FForm;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FNetworkLink;
  QTimer* FTimer;
  int32_t FGroup = 0;
  int32_t FLevel = 0;
  bool FInitialising = false;
};
