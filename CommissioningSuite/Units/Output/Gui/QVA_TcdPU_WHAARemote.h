// The "&Remote" page of the audio amplifier: the infra-red remote's type
// and, for a remote of another make, its manufacturer code and the codes of
// its 16 keys (NEC protocol).
#pragma once

#include <QPointer>
#include <array>

#include "QVA_FlashComponent.h"
#include "QVA_TPU_WHAA.h"
#include "QVA_TfSkerryBaseGUI.h"

class TFlashComboBox;
class TFlashEdit;
class TFlashObjectLink;

class TfrmPU_WHAARemote : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmPU_WHAARemote(QWidget* Parent = nullptr);

  // Keys 1 to 16; any other index raises "<class> Key Code Index Error"
  // (or "Key Function Index Error").
  TFlashEdit* GetKeyCodeEdit(int Index) const;
  TFlashEdit* GetKeyFunctionEdit(int Index) const;

  TFlashComboBox* cmbRemoteControlType;
  TFlashEdit* edtIRManufacturerCode;
  std::array<TFlashEdit*, IRKeyCount> edtKeyFunction{};
  std::array<TFlashEdit*, IRKeyCount> edtKeyCode{};
};

class TcdPU_WHAARemote : public TcdBase {
  QVA_CLASS(TcdPU_WHAARemote, TcdBase)
public:
  TcdPU_WHAARemote();
  ~TcdPU_WHAARemote() override;
  TcdPU_WHAARemote(const TcdPU_WHAARemote&) = delete;
  TcdPU_WHAARemote& operator=(const TcdPU_WHAARemote&) = delete;

  void Initialise(QWidget* Panel, TPU_WHAA* Unit);
  TfrmPU_WHAARemote* Form() const { return FForm; }

  void HandleRemoteControlTypeChanged();
  // Key codes and manufacturer code are editable for a remote of another make only.
  void EnableKeyCodes();

private:
  void SetupFlashComponents();
  void EnableFlashEdit(TFlashEdit* Edit, bool Editable);

  TPU_WHAA* FUnit = nullptr;
  QPointer<TfrmPU_WHAARemote> FForm;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FNetworkLink;
};
