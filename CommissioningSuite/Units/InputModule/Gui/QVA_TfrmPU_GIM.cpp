/*
 * Builds the dialog's tabs and creates the content of a channel tab when it is shown. Each tab
 * carries a tag: 1 to 4 name a channel, 0 means there is no channel page to make. On a tab change
 * the old channel page gives up its selected column, is deleted, and a new one is set up from the
 * unit. The Global page's form is laid out here without values; its controller fills and binds it.
 */
#include "QVA_TfrmPU_GIM.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "QVA_TPU_GIM.h"
#include "QVA_TfrmPU_GIMChannel.h"
#include "TComboBoxEx.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "QVA_Named.h"

namespace {

TComboBoxEx* EditableList(const QString& Name, QWidget* Parent) {
  auto* combo = Named(new TComboBoxEx(Parent), Name);
  combo->setEditable(true);
  // The width follows the font: with a height of 16 pixels the combo is at least 112 wide.
  combo->setMinimumWidth(7 * combo->fontMetrics().height());
  return combo;
}

// A group's captions in a column, the controls in the next.
QGridLayout* Rows(QGroupBox* Box) {
  auto* grid = new QGridLayout(Box);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(6);
  return grid;
}

}  // namespace

TfrmPU_GIM::TfrmPU_GIM(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmPU_GIM");
  setWindowTitle("General Input Module");
  // Inserting from index 0 puts the channels at 0 to 3, the monitoring page at 4 and Global at 5;
  // pages that the base already had move behind them.
  int index = 0;
  for (int c = 0; c < 4; ++c) {
    QWidget* page = Named(new QWidget(), QString("tsChannel%1").arg(c + 1));
    page->setProperty("tag", c + 1);
    // PageControlChanged adds the channel page through this layout, so a page with a channel tag
    // must have one.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pcMain->insertTab(index++, page, QString("Channel %1").arg(c + 1));
    tsChannel[static_cast<size_t>(c)] = page;
  }
  tsDeviceMonitoring = Named(new QWidget(), "tsDeviceMonitoring");
  tsDeviceMonitoring->setProperty("tag", 0);
  pcMain->insertTab(index, tsDeviceMonitoring, "Device Monitoring");
  // A hidden tab keeps its index, so the index still advances and Global lands behind it.
  pcMain->setTabVisible(index++, false);
  tsGlobal = Named(new QWidget(), "tsGlobal");
  tsGlobal->setProperty("tag", 0);
  pcMain->insertTab(index, tsGlobal, "Global");
  pnlAdvanced->setFixedHeight(560);
  resize(760, height());
}

int TfrmPU_GIM::RememberedColumn(int PageIndex) const {
  // An index outside the array, such as -1, gives the first column.
  return PageIndex >= 0 && PageIndex < static_cast<int>(FColumns.size()) ? FColumns[static_cast<size_t>(PageIndex)] : 0;
}

void TfrmPU_GIM::PageControlChanged(QObject* Sender) {
  // The page being left keeps its selected column for when it comes back.
  if (FChannel && FChannelPageIndex >= 0 && FChannelPageIndex < static_cast<int>(FColumns.size()))
    FColumns[static_cast<size_t>(FChannelPageIndex)] = FChannel->getColumn();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  pcMain->setUpdatesEnabled(false);
  // The destructor undoes both settings on each way out, including the early return for a page
  // without a channel and an exception.
  struct TRestore {
    QTabWidget* Pages;
    ~TRestore() {
      Pages->setUpdatesEnabled(true);
      QApplication::restoreOverrideCursor();
    }
  } restore{pcMain};
  TfSkerryBaseGUI::PageControlChanged(Sender);
  // The column was saved above because it can't be read after this. FChannel is a QPointer and
  // becomes null by itself.
  delete FChannel.data();
  // With -1 nothing is stored for a page that has no channel.
  FChannelPageIndex = -1;
  QWidget* page = pcMain->currentWidget();
  const int tag = page ? page->property("tag").toInt() : 0;
  auto* unit = dynamic_cast<TPU_GIM*>(Unit);
  if (tag == 0 || !unit) return;
  FChannelPageIndex = pcMain->currentIndex();
  FChannel = new TfrmPU_GIMChannel(page);
  page->layout()->addWidget(FChannel);
  // The order matters: RefreshChannel finds its port by the tag and the unit, and it selects the
  // first event, so the remembered column is restored after it.
  FChannel->Init(tag);
  FChannel->SetData(unit);
  FChannel->RefreshChannel();
  FChannel->SetColumn(RememberedColumn(FChannelPageIndex));
  FChannel->show();
  FitChannelPage();
}

void TfrmPU_GIM::FitChannelPage() {
  // A channel page is made when its tab is shown, after the dialog took its
  // size: in a larger font it may need more room, which the dialog keeps.
  layout()->activate();
  const int need = pnlAdvanced->minimumSizeHint().height();
  // The tag only grows here: if it holds 560, a need of 610 raises it and a need of 500 leaves it.
  if (need > pnlAdvanced->property("tag").toInt()) pnlAdvanced->setProperty("tag", need);
  // The view is set to the one it already has, so the user's choice of view stays.
  SetAdvanced(GetAdvanced());
}

TfrmPUGIMGlobal::TfrmPUGIMGlobal(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmPUGIMGlobal");
  grpTiming = Named(new QGroupBox(" Timing parameters", this), "grpTiming");
  auto* timing = Rows(grpTiming);
  timing->addWidget(new QLabel("Status report", grpTiming), 0, 0);
  cmbStatusReportInterval = EditableList("cmbStatusReportInterval", grpTiming);
  timing->addWidget(cmbStatusReportInterval, 0, 1);

  grpBroadcasting = Named(new QGroupBox("Broadcasting and sampling", this), "grpBroadcasting");
  auto* broadcasting = Rows(grpBroadcasting);
  broadcasting->addWidget(new QLabel("Trigger Group", grpBroadcasting), 0, 0);
  cmbTriggerGroup = Named(new TFlashComboBox(grpBroadcasting), "cmbTriggerGroup");
  cmbTriggerGroup->setMinimumWidth(10 * cmbTriggerGroup->fontMetrics().height());
  broadcasting->addWidget(cmbTriggerGroup, 0, 1);
  broadcasting->addWidget(new QLabel("Minimum time between broadcasts", grpBroadcasting), 1, 0);
  cmbBroadcastInterval = EditableList("cmbBroadcastInterval", grpBroadcasting);
  broadcasting->addWidget(cmbBroadcastInterval, 1, 1, Qt::AlignLeft);
  broadcasting->addWidget(new QLabel("Direct Level Sample Rate", grpBroadcasting), 2, 0);
  cmbBroadcastRate = EditableList("cmbBroadcastRate", grpBroadcasting);
  broadcasting->addWidget(cmbBroadcastRate, 2, 1, Qt::AlignLeft);
  // The trigger group's micro buttons stand right of it.
  broadcasting->setColumnMinimumWidth(2, 30);

  grpNetwork = Named(new QGroupBox("Network parameters", this), "grpNetwork");
  auto* network = Rows(grpNetwork);
  chkClock = Named(new TFlashCheckBox(grpNetwork), "chkClock");
  chkClock->setText("Clock Enabled");
  network->addWidget(chkClock, 0, 0, 1, 2);
  chkBurden = Named(new TFlashCheckBox(grpNetwork), "chkBurden");
  chkBurden->setText("Burden Enabled");
  network->addWidget(chkBurden, 1, 0, 1, 2);
  network->addWidget(new QLabel("Unit Identity on the", grpNetwork), 2, 0);
  network->addWidget(new QLabel("Measurement Application", grpNetwork), 3, 0);
  cmbMeasurementID = EditableList("cmbMeasurementID", grpNetwork);
  // The combo spans rows 2 and 3, which centres it beside the caption split over two labels.
  network->addWidget(cmbMeasurementID, 2, 1, 2, 1, Qt::AlignVCenter);

  auto* left = new QVBoxLayout();
  left->addWidget(grpTiming);
  left->addWidget(grpBroadcasting);
  // The stretches take the spare room, which keeps the groups at the top and, with the one on the
  // page, at the left.
  left->addStretch(1);
  auto* right = new QVBoxLayout();
  right->addWidget(grpNetwork);
  right->addStretch(1);
  auto* page = new QHBoxLayout(this);
  page->setContentsMargins(8, 8, 8, 8);
  page->setSpacing(8);
  page->addLayout(left);
  page->addLayout(right);
  page->addStretch(1);
}
