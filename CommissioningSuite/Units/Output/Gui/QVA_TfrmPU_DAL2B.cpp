/*
 * Lays out the dialog of a DALI unit on top of the base dialog's panel, tabs and status
 * controller. The constructor fills the normal panel and puts three pages in front of the tabs
 * already there, two of them holding an empty panel for a mapping. InitialiseDaliStatusTab later
 * places the ballast status form inside the unit's status page and ties it to the status updates.
 * The status page is laid out only once that form exists, because its height is needed.
 */
#include "QVA_TfrmPU_DAL2B.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include "QVA_TfrmDALIStatus.h"
#include "QVA_TfrmStatus.h"
#include "TFlashCheckBox.h"
#include "QVA_Named.h"

namespace {

// The page is made without a parent; insertTab hands it to the tab widget, which then owns it.
QWidget* AddPage(QTabWidget* Pages, int Index, const char* Name, const char* Caption) {
  auto* page = Named(new QWidget(), Name);
  Pages->insertTab(Index, page, Caption);
  return page;
}

// The layout gives the panel the whole page apart from a margin of 4, so whatever is put into the
// panel grows with the tab.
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
  // The unit's picture beside its clock and burden, in a panel as high as they need.
  imgGraphic = Named(new QLabel(pnlNormal), "imgGraphic");
  imgGraphic->setFixedSize(110, 80);
  imgGraphic->setAlignment(Qt::AlignCenter);
  chkClockGenEnable = Named(new TFlashCheckBox(pnlNormal), "chkClockGenEnable");
  chkClockGenEnable->setText("Enable Kelvo C&lock");
  chkBurden = Named(new TFlashCheckBox(pnlNormal), "chkBurden");
  chkBurden->setText("Enable &Burden");
  auto* normal = new QGridLayout(pnlNormal);
  normal->setContentsMargins(8, 8, 8, 8);
  normal->setHorizontalSpacing(22);
  // The picture spans three rows beside the two tick boxes. The empty third row takes the spare
  // height, so the boxes stay together at the top.
  normal->addWidget(imgGraphic, 0, 0, 3, 1, Qt::AlignTop);
  normal->addWidget(chkClockGenEnable, 0, 1);
  normal->addWidget(chkBurden, 1, 1);
  normal->setRowStretch(2, 1);
  normal->setColumnStretch(2, 1);
  // Read after the widgets are in the layout, since the minimum height comes from them.
  pnlNormal->setFixedHeight(normal->minimumSize().height());

  tsKelvoMapping = AddPage(pcMain, 0, "tsKelvoMapping", "&Kelvo to DALI Map");
  pnlKelvoMapping = FillingPanel(tsKelvoMapping, "pnlKelvoMapping");
  tsDaliMapping = AddPage(pcMain, 1, "tsDaliMapping", "&DALI to Kelvo Map");
  pnlDaliMapping = FillingPanel(tsDaliMapping, "pnlDaliMapping");
  tsErrorReportingControl = AddPage(pcMain, 2, "tsErrorReportingControl", "&Error Reporting Control");
  lblDaliMonitorRate = Named(new QLabel("Pause between DALI ballast queries", tsErrorReportingControl),
                             "lblDaliMonitorRate");
  cmbDaliMonitorRate = Named(new QComboBox(tsErrorReportingControl), "cmbDaliMonitorRate");
  cmbDaliMonitorRate->setMinimumWidth(120);
  pnlErrorReporting = Named(new QWidget(tsErrorReportingControl), "pnlErrorReporting");
  auto* errors = new QGridLayout(tsErrorReportingControl);
  errors->setContentsMargins(8, 8, 8, 8);
  errors->addWidget(lblDaliMonitorRate, 0, 0);
  errors->addWidget(cmbDaliMonitorRate, 0, 1);
  // The panel spans all three columns, while the empty third column takes the spare width and
  // keeps the rate combo next to its label.
  errors->addWidget(pnlErrorReporting, 1, 0, 1, 3);
  errors->setColumnStretch(2, 1);
  errors->setRowStretch(1, 1);
  resize(680, 560);
}

// The status page from its content: the unit's lamps in two columns, the
// ballast list below them taking the rest of the page, and room at the foot
// for the page's Update Status button, which stands over no ballast.
void TfrmPU_DAL2B::LayOutStatusPage(TfrmStatus* Page) {
  // A widget can hold only one layout, so a page that already has one is left alone.
  if (!Page || Page->layout()) return;
  auto* page = new QGridLayout(Page);
  page->setContentsMargins(8, 8, 8, 8);
  page->setHorizontalSpacing(12);
  page->setVerticalSpacing(6);
  // The lamps' boxes place their lamps themselves: each keeps the room it was made with.
  for (QGroupBox* box : {Page->gbVoltage, Page->gbGlobalStatus, Page->gbRemote, Page->gbLocalToggle})
    box->setMinimumSize(box->size());
  page->addWidget(Page->gbVoltage, 0, 0, Qt::AlignTop);
  page->addWidget(Page->gbRemote, 1, 0, Qt::AlignTop);
  // The global status box spans the two rows that hold voltage and remote, so the left boxes stack
  // beside it and local toggle comes below it.
  page->addWidget(Page->gbGlobalStatus, 0, 1, 2, 1, Qt::AlignTop);
  page->addWidget(Page->gbLocalToggle, 2, 1, Qt::AlignTop);
  page->setColumnStretch(2, 1);
  QWidget* panel = Page->pnlAdvancedParameters;
  // DALIStatusForm is used without a check, so it must be made before this method runs;
  // InitialiseDaliStatusTab keeps that order.
  panel->setMinimumHeight(DALIStatusForm->minimumSizeHint().height());
  page->addWidget(panel, 3, 0, 1, 3);
  page->setRowStretch(3, 1);
  page->addItem(new QSpacerItem(0, Page->btnUpdateStatus->height() + 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);
}

// Does nothing unless the controller is a TcdKelvoUnitStatus that supplies a panel. It can be
// called again: the form and the layouts are made the first time, and later calls only repeat the
// settings, the callback and the show.
void TfrmPU_DAL2B::InitialiseDaliStatusTab() {
  auto* status = dynamic_cast<TcdKelvoUnitStatus*>(StatusController.get());
  if (!status) return;
  status->SetPSyncTimeOut(20000);
  // The advanced parameters are switched on before their panel is asked for, and the panel may
  // still come back null.
  status->SetAdvancedParametersEnabled(true);
  QWidget* panel = status->GetAdvancedParametersPanel();
  if (!panel) return;
  if (!DALIStatusForm) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    DALIStatusForm = new TfrmDALIStatus(panel);
    layout->addWidget(DALIStatusForm);
    LayOutStatusPage(status->StatusForm);
  }
  // The callback keeps its own QPointer, which turns null when the form is deleted. An update that
  // arrives after that is skipped, and the callback does not depend on this dialog.
  QPointer<TfrmDALIStatus> form = DALIStatusForm;
  status->SetOnUpdateStatus([form](TKELVOUnit*) {
    if (form) form->UpdateStatus();
  });
  DALIStatusForm->show();
}
