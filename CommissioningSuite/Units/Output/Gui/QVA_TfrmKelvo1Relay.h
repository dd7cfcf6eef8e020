// The programming dialog form of the first-generation relay, dimmer and
// analogue output units: the unit's picture, and pages built for the unit's
// channel count: the channels' logic groups and how each combines them, the
// channels' turn-on levels, and what happens when power returns.
#pragma once

#include <QPointer>
#include <vector>

#include "QVA_TfSkerryBaseGUI.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TKelvo1RelayUnit;
class TfrmKelvo1RelayLogic;
class TfrmKelvo1RelayLogicGroups;
class TfrmKelvo1RelayRecovery;
class TfrmKelvo1RelayTurnOn;

class TfrmKelvo1Relay : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  static constexpr int HintShowTime = 6000;

  explicit TfrmKelvo1Relay(QWidget* Parent = nullptr);
  ~TfrmKelvo1Relay() override;

  // Builds the columns and rows for the unit given to SetData.
  void init(int ChannelCount);
  void SetData(TKELVOUnit* AUnit) override;
  TKelvo1RelayUnit* Kelvo1RelayUnit() const;
  int GetChannelCount() const { return FChannelCount; }

  // Channel: 0-based.
  void OnLogicControlsChange(int Channel);
  void OnTurnOnMinChange(TfrmKelvo1RelayTurnOn* Moved);
  void BtnStaggerTurnOnClick();

  std::vector<TfrmKelvo1RelayTurnOn*> TurnOnForms;
  std::vector<TfrmKelvo1RelayRecovery*> RecoveryForms;
  std::vector<TfrmKelvo1RelayLogic*> LogicForms;
  std::vector<TfrmKelvo1RelayLogicGroups*> LogicGroupForms;
  bool UsesSwitchLogic = true;

  QWidget* pnlLeft;
  QWidget* pnlRight;
  QLabel* imgGraphic;
  QWidget* tsLogic;
  QWidget* pnlLogic;
  QLabel* lblChannels;
  QLabel* lblGroups;
  QLabel* lblMin;
  QLabel* lblMax;
  QWidget* pnlLogicGroups;
  QWidget* tsTurnOn;
  QCheckBox* chkSyncTurnOn;
  QLabel* lblStaggerBy;
  QComboBox* cbxTurnOnStagger;
  QPushButton* BtnStaggerTurnOn;
  QWidget* pnlTurnOn;
  QWidget* tsRecovery;
  QWidget* pnlRecovery;
  QWidget* tsLogicRecovery;
  QWidget* tsKelvoOutputUnitGlobals;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void InitialiseGraphic();
  void GenerateHint(int Channel);
  void ApplyHintShowTime();
  int FChannelCount = 0;
  bool FSynchronising = false;
};
