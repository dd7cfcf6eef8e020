// The programming dialog of the audio amplifier: its four pages, the checks
// before a save (one group per alternate function, one master per zone, the
// warning when the zone is not assigned by the switcher) and the reset of
// the amplifier from its status page.
#pragma once

#include <QPointer>
#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_TPU_WHAA.h"
#include "QVA_TddKelvoUnit.h"

class QPushButton;
class QTimer;
class TFlashObjectLink;
class TcdPU_WHAAAlternateControl;
class TcdPU_WHAAAudioLevels;
class TcdPU_WHAAPnP;
class TcdPU_WHAARemote;
class TfrmKelvoPU_WHAA;

inline constexpr const char* SameAlternateGroupText =
    "The same Kelvo group cannot be used for more than once on the Alternate Control tab";

class TddKelvoPU_WHAA : public TddKelvoUnit {
  QVA_CLASS(TddKelvoPU_WHAA, TddKelvoUnit)
public:
  // How long a reset amplifier needs before it may be programmed.
  static constexpr int ResetWaitMs = 2000;

  TddKelvoPU_WHAA();
  ~TddKelvoPU_WHAA() override;

  void Initialise() override;
  void SetEvents() override;
  void SetValues() override;
  bool ValidateProgramming() override;

  TPU_WHAA* GetKelvoPU_WHAAUnit() const;
  TfrmKelvoPU_WHAA* GetKelvoPU_WHAAForm() const;

  void InitialiseGraphic();
  // ByUser false: the dialog showing the unit, which leaves a burden the
  // unit holds as it is and only disables the box.
  void OnClockGenChange(bool ByUser = true);
  void EnableBurden(bool Allowed, bool ByUser = true);
  void AddResetButtonToStatusTab();
  void HandleResetAmplifierClick();
  // True when no two alternate functions use one group.
  bool AllAlternateGroupsUnique();
  bool MultipleMastersOnSingleZone();
  void HandleAmpModeChange(TMasterSlave Mode);

  TcdPU_WHAAAlternateControl* AlternateControl = nullptr;
  TcdPU_WHAAAudioLevels* AudioLevels = nullptr;
  TcdPU_WHAARemote* Remote = nullptr;
  TcdPU_WHAAPnP* PnP = nullptr;
  QPointer<QPushButton> btnResetAmplifier;
  // The wait after a reset; the button stays disabled until it ends.
  QTimer* ResetWait = nullptr;

private:
  void FinishReset();

  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
};

// Registers the dialog's messages and its node manager; later calls do nothing.
void RegisterPU_WHAADialog();
