// The page of one port of a general input module: input type, units and
// scaling, the lookup table, broadcasting, the eight event thresholds as
// the bars of a graph with the selected event's page below, and the port's
// current reading on the graph, read every two seconds while asked for.
#pragma once

#include <QPointer>

#include "QVA_FlashComponent.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmPU_GIMEvent.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class TComboBoxEx;
class TFlashCheckBox;
class TFlashComboBox;
class TFlashEdit;
class TFlashListComboBox;
class TFlashObjectLink;
class TGraphicEdit;
class TPU_GIM;
class TPU_GIMPort;

inline constexpr const char* LibraryWarningText = "WARNING : Using a library may alter the event values on saving.";

class TfrmPU_GIMChannel : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmPU_GIMChannel(QWidget* Parent = nullptr);
  ~TfrmPU_GIMChannel() override;

  void Init(int Tag);
  void SetData(TPU_GIM* Unit);
  TPU_GIM* GetData() const { return FUnit; }
  TPU_GIMPort* GetPort() const;
  void RefreshChannel();
  int getColumn() const;
  void SetColumn(int Column);
  TfrmPU_GIMEvent* EventPage() const { return FEvent; }
  QTimer* MonitorTimer() const { return FTimer; }

  // The handlers, as the controls run them.
  void cbxInputTypeChange();
  // The user's choice of the input type in the list.
  void cbxInputTypeChosen();
  void cbxLibraryClick();
  void btnLibraryClick();
  void cbmMultiplierChange();
  void FillcbxMultiplier();
  void edtOffsetChange();
  void edtHysteresisChange();
  void chkBroadcastingClick();
  void chkEnableMessagingClick();
  void chkSingleLoadClick();
  void chkBankSwitchClick();
  void chkDirectLevelClick();
  void chkIncreasingClick();
  void btnStaggerClick();
  void chkMonitorClick();
  void GraphicEditColChange();
  void GraphicEditNewCol();
  void pcEventChange();
  void HandleMonitorTimer();
  void UpdateMonitorDisplay();

  QGroupBox* grpInput;
  TFlashEdit* edtDescription;
  TFlashListComboBox* cbxInputType;
  QLabel* lblUnits;
  TFlashListComboBox* cmbUnits;
  QLabel* lblPrefix;
  TFlashListComboBox* cmbPrefix;
  QGroupBox* grpScaling;
  // The editable list of common multipliers; its line is edtMultiplier.
  QComboBox* cbmMultiplier;
  TFlashEdit* edtMultiplier;
  TFlashEdit* edtOffset;
  QCheckBox* cbxLibrary;
  QPushButton* btnLibrary;
  QLabel* lblLibraryWarning;
  QGroupBox* grpHysteresis;
  TFlashEdit* edtHysteresis;
  TFlashCheckBox* chkHysteresisFilter;
  QGroupBox* grpBroadcast;
  TFlashCheckBox* chkBroadcasting;
  QLabel* lblRate;
  TFlashListComboBox* cbxRate;
  QLabel* lblBroadcastValue;
  TFlashEdit* edtBroadcastValue;
  QGroupBox* grpMessaging;
  TFlashCheckBox* chkEnableMessaging;
  TFlashComboBox* edtMessagingNetwork;
  TFlashCheckBox* chkSingleLoad;
  TFlashCheckBox* chkBankSwitch;
  TFlashCheckBox* chkDirectLevel;
  QCheckBox* chkIncreasing;
  QPushButton* btnStagger;
  QCheckBox* chkMonitor;
  QLabel* lblCurrentLevel;
  QLabel* lblConnectionCaption;
  QLabel* imgConnection;
  QLabel* lblConnectionUnit;
  // Holds the graph and the column of its controls at its right.
  QWidget* pnlGraphicEditRaft;
  TGraphicEdit* GraphicEdit;
  QTabWidget* pcEvent;

private:
  // The least room the graph's eight bars are usable in.
  static constexpr int RaftMinimumWidth = 300;
  static constexpr int RaftMinimumHeight = 150;

  bool IsDigital() const;
  void SetElementThreshold(int Column);
  void UpdateInputTypeGraphic();
  void UpdateUnitsEnabled();
  void UpdateLibraryEnabled();
  void UpdateBroadcastEnabled();
  void UpdateMonitorEnabled();
  void ShowPort();
  // The graph shaped for the input type: ByUser when the user chose it,
  // else as the port holds it.
  void ShowInputType(bool ByUser);
  // What "Use Library" shows, the port left as it is.
  void ShowLibraryUse();

  int FTag = 1;
  TPU_GIM* FUnit = nullptr;
  QPointer<TfrmPU_GIMEvent> FEvent;
  bool FRefreshed = false;
  bool FMonitorBusy = false;
  bool FShowingPort = false;
  QTimer* FTimer = nullptr;
  TComponent FLinks;
  TFlashObjectLink* PortLink;
  TFlashObjectLink* ProjectLink;
};
