/*
 * Lays out a dialog with a flow chart that takes the spare height and, under it, a zoom slider
 * from 10 to 200 that starts at 100.
 */
#include "QVA_TfrmTopologyMap.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "QVA_TTopologyExpressFlowChart.h"

TfrmTopologyMap::TfrmTopologyMap(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmTopologyMap");
  setWindowTitle("Topology");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FlowChart1 = new TFlowChart(this);
  FlowChart1->setObjectName("FlowChart1");
  layout->addWidget(FlowChart1, 1);

  pnlZoom = new QWidget(this);
  pnlZoom->setObjectName("pnlZoom");
  auto* zoom = new QGridLayout(pnlZoom);
  trbZoom = new QSlider(Qt::Horizontal, pnlZoom);
  trbZoom->setObjectName("trbZoom");
  trbZoom->setRange(10, 200);
  trbZoom->setValue(100);
  trbZoom->setTickPosition(QSlider::TicksBelow);
  trbZoom->setTickInterval(10);
  // The labels stand under their values: 10 at the left end, 200 at the right.
  zoom->addWidget(trbZoom, 0, 0, 1, 39);
  // The slider spans 39 columns, so a column stands for 5 percent and a mark's column is (value -
  // 10) / 5: 50 gives 8, 100 gives 18 and 200 gives 38.
  const std::pair<const char*, int> marks[] = {{"10%", 0}, {"50%", 8}, {"100%", 18}, {"150%", 28}, {"200%", 38}};
  for (const auto& [text, column] : marks) {
    auto* label = new QLabel(text, pnlZoom);
    // The percent sign is cut off for the object name, so "50%" becomes lblZoom50.
    label->setObjectName(QString("lblZoom") + QString(text).chopped(1));
    zoom->addWidget(label, 1, column, 1, 1, column == 38 ? Qt::AlignRight : Qt::AlignLeft);
  }
  layout->addWidget(pnlZoom);
}
