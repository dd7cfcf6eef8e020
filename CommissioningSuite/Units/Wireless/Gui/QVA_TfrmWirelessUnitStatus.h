// The status page of the wireless unit dialogs: the unit's processor
// temperature and supply voltage, its signal powers and its radio's
// operational statistics, read live when the page is shown, readings out of
// their safe range in red; the installer can read them again and reset the
// statistics. Any wireless unit form makes it through its CreateStatusForm.
#pragma once

#include <cstdint>
#include <QPointer>

#include "QVA_TfrmHint.h"
#include "QVA_TfrmStatus.h"

class QLabel;
class QPushButton;
class QTableWidget;
class TKelvoWirelessUnit;

// Message numbers of the page.
inline constexpr int32_t ResetOpStatsQuestion = 3087;
inline constexpr int32_t WirelessUnitNotAccessibleMessage = 3088;

class TfrmWirelessUnitStatus : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmWirelessUnitStatus(QWidget* Parent = nullptr);

  // The message panel's text; empty when it is behind.
  std::string Message() const;

  QWidget* pnlMessage;
  QLabel* lblMessage;
  QWidget* pnlLabels;
  QLabel* lblParameters;
  QLabel* lblOpStats;
  // Row 0 holds the headings.
  QTableWidget* grdParameters;
  QTableWidget* grdOpStats;
  QPushButton* btnUpdateStatus;
  QPushButton* btnResetOpStats;
};

class TcdWirelessUnitStatus : public TcdStatus {
  QVA_CLASS(TcdWirelessUnitStatus, TcdStatus)
public:
  ~TcdWirelessUnitStatus() override;

  TKELVOUnit* GetData() override;
  void SetData(TKELVOUnit* Unit) override;
  void Initialise(QWidget* Parent) override;
  void RefreshData() override;

  void UpdateStatusClick();
  void ResetOpStatsClick();

  QPointer<TfrmWirelessUnitStatus> StatusForm;  // owned
  // How long the unit may take to answer the parameter sync.
  int32_t PSyncTimeOut = 15000;

private:
  void Refresh();
  void Resync();
  // Each answers how many rows it filled; -1 when the statistics could not be read.
  int FillParameters();
  int FillOpStats();
  void ShowMessage();
  void RunButtonAction(void (TcdWirelessUnitStatus::*Action)());
  void ResetOpStats();

  TKelvoWirelessUnit* FUnit = nullptr;
  bool FBusy = false;
  bool FButtonAction = false;
  bool FOnline = false;
  bool FLoadFailed = false;
  bool FRetryOffered = false;
  bool FKnown = false;
  // The unit answered, but with no reading and no statistic.
  bool FNoValues = false;
};

// Registers the page's messages; later calls do nothing.
void RegisterWirelessUnitStatusMessages();
