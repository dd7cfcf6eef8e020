// The programming dialog's form of the DALI gateway: the unit picture, the
// clock and burden settings, a page for each direction of the translation
// tables and the ballasts' live state on the status page.
#pragma once

#include <QPointer>

#include "QVA_TfSkerryBaseGUI.h"

class QComboBox;
class QLabel;
class TFlashCheckBox;
class TfrmDALIStatus;
class TfrmStatus;

class TfrmPU_DAL2B : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  explicit TfrmPU_DAL2B(QWidget* Parent = nullptr);

  // Puts the ballast status below the status page's lamps; made once.
  void InitialiseDaliStatusTab();

  QLabel* imgGraphic;
  TFlashCheckBox* chkClockGenEnable;
  TFlashCheckBox* chkBurden;
  QWidget* tsKelvoMapping;
  QWidget* pnlKelvoMapping;
  QWidget* tsDaliMapping;
  QWidget* pnlDaliMapping;
  QWidget* tsErrorReportingControl;
  QLabel* lblDaliMonitorRate;
  QComboBox* cmbDaliMonitorRate;
  QWidget* pnlErrorReporting;
  QPointer<TfrmDALIStatus> DALIStatusForm;

private:
  void LayOutStatusPage(TfrmStatus* Page);
};
