// The programming dialog of every DIN-rail output unit: dimmers, relays,
// the analogue output, DSI and current-sensing dimmers, the universal
// dimmer and the marshalling boxes. Its pages are built from the unit's
// channel count, logic group count and capability flags, one small form
// per channel or logic group on each page.
#pragma once

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "QVA_TfSkerryBaseGUI.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class TFlashListComboBox;
class TTrackBarEx;
class TKelvoDimmerUnit;
class TcdKelvoUnitStatus;
class TfrmDSIChannelStatus;
class TfrmFDRChannelStatus;
class TfrmFDRDUChannelStatus;
class TfrmKelvoDimmerCurve;
class TfrmKelvoDimmerGroups;
class TfrmKelvoDimmerLogic;
class TfrmKelvoDimmerLogicGroups;
class TfrmKelvoDimmerLogicRecovery;
class TfrmKelvoDimmerRecovery;
class TfrmKelvoDimmerRestrikeDelay;
class TfrmKelvoDimmerTurnOn;
class TfrmKelvoEmergencyLightingGroup;
class TfrmKelvoOutputUnitGlobals;

class TfrmKelvoDimmer : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  explicit TfrmKelvoDimmer(QWidget* Parent = nullptr);
  ~TfrmKelvoDimmer() override;

  void SetData(TKELVOUnit* AUnit) override;
  // Builds the pages for the unit SetData gave; runs once.
  void init();

  // How long a hint stays up on this dialog.
  static constexpr int HintDuration = 6000;

  int ChannelCount() const { return FChannelCount; }
  int LogicGroupCount() const { return FLogicGroupCount; }
  bool IsRelay() const { return FIsRelay; }
  bool IsMarshallingBox() const { return FIsMarshallingBox; }
  TKelvoDimmerUnit* DimmerUnit() const;
  TcdKelvoUnitStatus* StatusPage() const;

  void PopulateInterlockChannelsCombo();
  bool HasInterlock() const;
  void PopulateStaggerCombo();
  void EnableStaggerControls();
  void BtnStaggerMaxClick();
  void BtnStaggerMinClick();
  void btnStaggerRecoveryLevelClick();
  void btnStaggerRecoveryDelayClick();
  void OnTurnOnMinChange(QObject* Sender);
  void OnTurnOnMaxChange(QObject* Sender);
  void OnRecoveryLevelChange(QObject* Sender);
  void OnRecoveryDelayChange(QObject* Sender);
  void OnLevelStoreEnableChange(QObject* /*Sender*/) {}
  void OnLogicControlsChange(int Channel);
  void EnableLogicGroups();
  void GenerateHint(int Channel, int Group);
  void OnGroupComboBoxChange();
  void tbKickstartTimeChange();
  void InitialiseGraphic();

  // The page each group of sub-forms lives on.
  QWidget* tsEmergencyLighting;
  QWidget* tsLogic;
  QWidget* tsTurnOn;
  QWidget* tsRecovery;
  QWidget* tsHardStart;
  QWidget* tsErrorReporting;
  QWidget* tsRestrikeDelay;
  QWidget* tsGlobal;

  // Normal panel.
  QLabel* lblGroupLeft;
  QLabel* lblGroupRight;
  QWidget* pnlGroups;
  QLabel* imgUnit;

  // "&Logic".
  QLabel* lblLogicAssignments;
  QLabel* lblLogicRecovery;
  QWidget* pnlLogic;
  QLabel* lblMin;
  QLabel* lblMax;
  QLabel* lblChannels;
  QWidget* pnlLogicGroups;
  QLabel* lblLogicGroups;
  QWidget* pnlLogicRecoveryControls;
  QLabel* lblAutoLevelStoreLogic;
  QLabel* lblLogicGroupLevel;

  // "&Turn On".
  QLabel* lblStaggerMax;
  QComboBox* cbxStaggerMax;
  QPushButton* BtnStaggerMax;
  QLabel* lblStaggerMin;
  QComboBox* cbxStaggerMin;
  QPushButton* BtnStaggerMin;
  QCheckBox* chkSyncTurnOn;
  QWidget* pnlTurnOn;
  QLabel* lblInterlockChannels;
  TFlashListComboBox* cmbInterlockChannels;
  QLabel* lblOutput;

  // "&Recovery".
  QLabel* lblStaggerLevelBy2;
  QComboBox* cbxRecoveryStaggerLevel;
  QPushButton* btnStaggerRecoveryLevel;
  QLabel* lblStaggerDelayBy;
  QComboBox* cbxRecoveryStaggerDelay;
  QPushButton* btnStaggerRecoveryDelay;
  QCheckBox* chkSyncRecovery;
  QWidget* pnlRecovery;
  QLabel* lblAutoLevelStore;

  // "&Hard Start".
  QWidget* pnlDimmingCurve;
  QWidget* pnlRestrikeSlider;
  QLabel* lblFullPowerDuration;
  QLabel* lblKickstartTime;
  TTrackBarEx* tbKickstartTime;

  // "Restrike &Delay".
  QLabel* lblRestrikeExplanation1;
  QLabel* lblRestrikeExplanation2;

  TfrmKelvoOutputUnitGlobals* GlobalsForm = nullptr;
  TfrmKelvoDimmerRestrikeDelay* RestrikeDelayForm = nullptr;
  TfrmKelvoEmergencyLightingGroup* EmergencyLightingForm = nullptr;
  QPointer<TfrmDSIChannelStatus> DSIChannelStatus;
  QPointer<TfrmFDRChannelStatus> FDRChannelStatus;
  QPointer<TfrmFDRDUChannelStatus> FDRDUChannelStatus;

  std::vector<TfrmKelvoDimmerTurnOn*> TurnOnForms;
  std::vector<TfrmKelvoDimmerGroups*> GroupForms;
  std::vector<TfrmKelvoDimmerRecovery*> RecoveryForms;
  std::vector<TfrmKelvoDimmerLogic*> LogicForms;
  std::vector<TfrmKelvoDimmerLogicRecovery*> LogicRecoveryForms;
  std::vector<TfrmKelvoDimmerLogicGroups*> LogicGroupForms;
  std::vector<TfrmKelvoDimmerCurve*> CurveForms;

private:
  QWidget* AddPage(const char* Name, const char* Caption);
  void SetPageVisible(QWidget* Page, bool Visible);
  void BuildLayout();
  void BuildGlobalsForm();
  void BuildTurnOnForm(int Channel);
  void BuildGroupForm(int Channel);
  void BuildRecoveryForm(int Channel);
  void BuildLogicForm(int Channel);
  void BuildLogicGroupForm(int Group);
  void BuildLogicRecoveryForm(int Group);
  void BuildRestrikeDelayForm();
  void BuildEmergencyLightingGroupForm();
  void BuildDimmingCurveForm(int Channel);
  void BuildDSIChannelsStatus();
  void BuildFDRChannelsStatus();
  void BuildFDRDUChannelsStatus();
  // The hint pause is the dialog's own, not the program's.
  void ApplyHintDuration();
  // Status panels share where they go and how they are told to refresh.
  QWidget* StatusPanelParent();
  void ShowStatusPanel(QWidget* Panel, std::function<void()> Update);
  void ShowKickstartPosition(int Position);

  int FChannelCount = 0;
  int FLogicGroupCount = 0;
  bool FIsRelay = false;
  bool FIsMarshallingBox = false;
  bool FInitialised = false;
  bool FShowingKickstart = false;
  int FPages = 0;
  TFlashObjectLink* FUnitLink = nullptr;  // owned by Links
};
