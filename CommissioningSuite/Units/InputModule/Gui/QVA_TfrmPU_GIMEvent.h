// The page of one event element of a general input module port: its
// application, group, command, level or action selector, ramp rate and the
// threshold the channel page's graph sets.
#pragma once

#include <QPointer>
#include <string>

#include "QVA_FlashComponent.h"
#include "QVA_TfSkerryBaseGUI.h"

class QLabel;
class TFlashComboBox;
class TFlashEdit;
class TFlashListComboBox;
class TFlashObjectLink;
class TFlashTrackBarEdit;
class TPU_GIM;
class TPU_GIMPortElement;
class TcdGroupComboMicroButtons;
class TcdLevelComboMicroButtons;

class TFlashLink;

// Binds a list whose item number, less Offset, is the value of Expression.
void BindIndexList(TFlashListComboBox* Combo, TFlashLink* Link, const std::string& Expression, int Offset = 0);

inline constexpr const char* RampRateTexts = "Instant,4s,8s,12s,20s,30s,40s,1m,1.5m,2m,3m,5m,7m,10m,15m,17m";

class TfrmPU_GIMEvent : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmPU_GIMEvent(QWidget* Parent = nullptr);
  ~TfrmPU_GIMEvent() override;

  void SetData(TPU_GIM* Unit);
  void SetChannelIndex(int Index) { FChannelIndex = Index; }
  void SetEventIndex(int Index);
  TPU_GIMPortElement* GetEvent() const;
  void SetEnabled(bool Value);
  void SetThreshold(int Value);
  // The element has a group other than 255.
  bool GroupAddressUsed() const;
  void RefreshCommandSubFields();
  void SetCommandSubFields();
  // The action selector for a trigger-control element, else the level.
  void UpdateLevelDisplay();

  QLabel* lblEvent;
  TFlashComboBox* edtApplication;
  TFlashComboBox* edtGroupAddress;
  TFlashListComboBox* edtCommand;
  QLabel* lblLevel;
  QWidget* pnlLevel;
  TFlashTrackBarEdit* trkLevel;
  QLabel* lblActionSelector;
  TFlashComboBox* cmbActionSelector;
  QLabel* lblRate;
  TFlashListComboBox* edtRate;
  TFlashEdit* lblThreshold;
  QLabel* lblValue;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  TPU_GIM* FUnit = nullptr;
  int FChannelIndex = 0;
  int FEventIndex = 0;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FNetworkLink;
  TFlashObjectLink* flkEvent;
  QPointer<TcdGroupComboMicroButtons> FGroupButtons;
  QPointer<TcdLevelComboMicroButtons> FLevelButtons;
};
