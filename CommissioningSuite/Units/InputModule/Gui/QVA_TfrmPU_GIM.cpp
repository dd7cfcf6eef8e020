#include "QVA_TfrmPU_GIM.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "QVA_TPU_GIM.h"
#include "QVA_TfrmPU_GIMChannel.h"
#include "TComboBoxEx.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

namespace {

template <class T>
T* Named(T* Widget, const QString& Name) {
  Widget->setObjectName(Name);
  return Widget;
}

QLabel* Caption(const QString& Text, QWidget* Parent, int X, int Y, int W = 200) {
  auto* label = new QLabel(Text, Parent);
  label->setGeometry(X, Y, W, 18);
  return label;
}

TComboBoxEx* EditableList(const QString& Name, QWidget* Parent, int X, int Y) {
  auto* combo = Named(new TComboBoxEx(Parent), Name);
  combo->setEditable(true);
  combo->setGeometry(X, Y, 110, 21);
  return combo;
}

}  // namespace

TfrmPU_GIM::TfrmPU_GIM(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmPU_GIM");
  setWindowTitle("General Input Module");
  int index = 0;
  for (int c = 0; c < 4; ++c) {
    QWidget* page = Named(new QWidget(), QString("tsChannel%1").arg(c + 1));
    page->setProperty("tag", c + 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pcMain->insertTab(index++, page, QString("Channel %1").arg(c + 1));
    tsChannel[static_cast<size_t>(c)] = page;
  }
  tsDeviceMonitoring = Named(new QWidget(), "tsDeviceMonitoring");
  tsDeviceMonitoring->setProperty("tag", 0);
  pcMain->insertTab(index, tsDeviceMonitoring, "Device Monitoring");
  pcMain->setTabVisible(index++, false);
  tsGlobal = Named(new QWidget(), "tsGlobal");
  tsGlobal->setProperty("tag", 0);
  pcMain->insertTab(index, tsGlobal, "Global");
  pnlAdvanced->setFixedHeight(560);
  resize(760, height());
}

int TfrmPU_GIM::RememberedColumn(int PageIndex) const {
  return PageIndex >= 0 && PageIndex < static_cast<int>(FColumns.size()) ? FColumns[static_cast<size_t>(PageIndex)] : 0;
}

void TfrmPU_GIM::PageControlChanged(QObject* Sender) {
  // The page being left keeps its selected column for when it comes back.
  if (FChannel && FChannelPageIndex >= 0 && FChannelPageIndex < static_cast<int>(FColumns.size()))
    FColumns[static_cast<size_t>(FChannelPageIndex)] = FChannel->getColumn();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  pcMain->setUpdatesEnabled(false);
  struct TRestore {
    QTabWidget* Pages;
    ~TRestore() {
      Pages->setUpdatesEnabled(true);
      QApplication::restoreOverrideCursor();
    }
  } restore{pcMain};
  TfSkerryBaseGUI::PageControlChanged(Sender);
  delete FChannel.data();
  FChannelPageIndex = -1;
  QWidget* page = pcMain->currentWidget();
  const int tag = page ? page->property("tag").toInt() : 0;
  auto* unit = dynamic_cast<TPU_GIM*>(Unit);
  if (tag == 0 || !unit) return;
  FChannelPageIndex = pcMain->currentIndex();
  FChannel = new TfrmPU_GIMChannel(page);
  page->layout()->addWidget(FChannel);
  FChannel->Init(tag);
  FChannel->SetData(unit);
  FChannel->RefreshChannel();
  FChannel->SetColumn(RememberedColumn(FChannelPageIndex));
  FChannel->show();
}

TfrmPUGIMGlobal::TfrmPUGIMGlobal(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmPUGIMGlobal");
  resize(700, 330);
  grpTiming = Named(new QGroupBox(" Timing parameters", this), "grpTiming");
  grpTiming->setGeometry(8, 8, 330, 60);
  Caption("Status report", grpTiming, 8, 24);
  cmbStatusReportInterval = EditableList("cmbStatusReportInterval", grpTiming, 200, 22);

  grpBroadcasting = Named(new QGroupBox("Broadcasting and sampling", this), "grpBroadcasting");
  grpBroadcasting->setGeometry(8, 76, 330, 120);
  Caption("Trigger Group", grpBroadcasting, 8, 24);
  cmbTriggerGroup = Named(new TFlashComboBox(grpBroadcasting), "cmbTriggerGroup");
  cmbTriggerGroup->setGeometry(160, 22, 150, 21);
  Caption("Minimum time between broadcasts", grpBroadcasting, 8, 56);
  cmbBroadcastInterval = EditableList("cmbBroadcastInterval", grpBroadcasting, 200, 54);
  Caption("Direct Level Sample Rate", grpBroadcasting, 8, 88);
  cmbBroadcastRate = EditableList("cmbBroadcastRate", grpBroadcasting, 200, 86);

  grpNetwork = Named(new QGroupBox("Network parameters", this), "grpNetwork");
  grpNetwork->setGeometry(346, 8, 330, 120);
  chkClock = Named(new TFlashCheckBox(grpNetwork), "chkClock");
  chkClock->setText("Clock Enabled");
  chkClock->setGeometry(8, 22, 200, 18);
  chkBurden = Named(new TFlashCheckBox(grpNetwork), "chkBurden");
  chkBurden->setText("Burden Enabled");
  chkBurden->setGeometry(8, 46, 200, 18);
  Caption("Unit Identity on the", grpNetwork, 8, 70);
  Caption("Measurement Application", grpNetwork, 8, 88);
  cmbMeasurementID = EditableList("cmbMeasurementID", grpNetwork, 200, 78);
}
