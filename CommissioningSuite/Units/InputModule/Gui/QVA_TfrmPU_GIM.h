// The general input module's dialog form: a page per channel (one channel
// page lives at a time, made when its tab is shown), the Global page, and
// the form of the Global page.
#pragma once

#include <QPointer>
#include <array>

#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmPU_GIMChannel.h"

class QGroupBox;
class TComboBoxEx;
class TFlashCheckBox;
class TFlashComboBox;

class TfrmPU_GIM : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  explicit TfrmPU_GIM(QWidget* Parent = nullptr);

  void PageControlChanged(QObject* Sender) override;
  TfrmPU_GIMChannel* ChannelPage() const { return FChannel; }
  // The graph column each page showed last, by page index.
  int RememberedColumn(int PageIndex) const;

  std::array<QWidget*, 4> tsChannel{};
  QWidget* tsDeviceMonitoring;
  QWidget* tsGlobal;

private:
  QPointer<TfrmPU_GIMChannel> FChannel;
  int FChannelPageIndex = -1;

  void FitChannelPage();
  std::array<int, 11> FColumns{};
};

class TfrmPUGIMGlobal : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmPUGIMGlobal(QWidget* Parent = nullptr);

  QGroupBox* grpTiming;
  TComboBoxEx* cmbStatusReportInterval;
  QGroupBox* grpBroadcasting;
  TFlashComboBox* cmbTriggerGroup;
  TComboBoxEx* cmbBroadcastInterval;
  TComboBoxEx* cmbBroadcastRate;
  QGroupBox* grpNetwork;
  TFlashCheckBox* chkClock;
  TFlashCheckBox* chkBurden;
  TComboBoxEx* cmbMeasurementID;
};
