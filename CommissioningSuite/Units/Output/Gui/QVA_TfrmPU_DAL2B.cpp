#include "QVA_TfrmPU_DAL2B.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "QVA_TfrmDALIStatus.h"
#include "QVA_TfrmStatus.h"
#include "TFlashCheckBox.h"

namespace {

template <class W>
W* Named(W* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

QWidget* AddPage(QTabWidget* Pages, int Index, const char* Name, const char* Caption) {
  auto* page = Named(new QWidget(), Name);
  Pages->insertTab(Index, page, Caption);
  return page;
}

QWidget* FillingPanel(QWidget* Page, const char* Name) {
  auto* layout = new QVBoxLayout(Page);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* panel = Named(new QWidget(Page), Name);
  layout->addWidget(panel);
  return panel;
}

}  // namespace

TfrmPU_DAL2B::TfrmPU_DAL2B(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmPU_DAL2B");
  setWindowTitle("frmPU_DAL2B");
  imgGraphic = Named(new QLabel(pnlNormal), "imgGraphic");
  imgGraphic->setGeometry(8, 8, 110, 80);
  imgGraphic->setAlignment(Qt::AlignCenter);
  chkClockGenEnable = Named(new TFlashCheckBox(pnlNormal), "chkClockGenEnable");
  chkClockGenEnable->setText("Enable Kelvo &Clock");
  chkClockGenEnable->setGeometry(140, 16, 200, 21);
  chkBurden = Named(new TFlashCheckBox(pnlNormal), "chkBurden");
  chkBurden->setText("Enable &Burden");
  chkBurden->setGeometry(140, 44, 200, 21);

  tsKelvoMapping = AddPage(pcMain, 0, "tsKelvoMapping", "&Kelvo to DALI Map");
  pnlKelvoMapping = FillingPanel(tsKelvoMapping, "pnlKelvoMapping");
  tsDaliMapping = AddPage(pcMain, 1, "tsDaliMapping", "&DALI to Kelvo Map");
  pnlDaliMapping = FillingPanel(tsDaliMapping, "pnlDaliMapping");
  tsErrorReportingControl = AddPage(pcMain, 2, "tsErrorReportingControl", "&Error Reporting Control");
  lblDaliMonitorRate = Named(new QLabel("Pause between DALI ballast queries", tsErrorReportingControl),
                             "lblDaliMonitorRate");
  lblDaliMonitorRate->setGeometry(8, 12, 200, 18);
  cmbDaliMonitorRate = Named(new QComboBox(tsErrorReportingControl), "cmbDaliMonitorRate");
  cmbDaliMonitorRate->setGeometry(210, 8, 120, 21);
  pnlErrorReporting = Named(new QWidget(tsErrorReportingControl), "pnlErrorReporting");
  pnlErrorReporting->setGeometry(8, 40, 400, 200);
  resize(680, 560);
}

void TfrmPU_DAL2B::InitialiseDaliStatusTab() {
  auto* status = dynamic_cast<TcdKelvoUnitStatus*>(StatusController.get());
  if (!status) return;
  status->SetPSyncTimeOut(20000);
  status->SetAdvancedParametersEnabled(true);
  QWidget* panel = status->GetAdvancedParametersPanel();
  if (!panel) return;
  if (!DALIStatusForm) {
    // The ballast list needs more room than the lamps' panel was made with.
    panel->resize(panel->width(), 330);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    DALIStatusForm = new TfrmDALIStatus(panel);
    layout->addWidget(DALIStatusForm);
  }
  QPointer<TfrmDALIStatus> form = DALIStatusForm;
  status->SetOnUpdateStatus([form](TKELVOUnit*) {
    if (form) form->UpdateStatus();
  });
  DALIStatusForm->show();
}
