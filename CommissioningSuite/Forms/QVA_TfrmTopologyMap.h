// The topology map's form: the flow chart of the project's networks and the
// zoom track bar under it.
#pragma once

#include <QDialog>

class QLabel;
class QSlider;
class TFlowChart;

class TfrmTopologyMap : public QDialog {
  Q_OBJECT
public:
  explicit TfrmTopologyMap(QWidget* Parent = nullptr);

  TFlowChart* FlowChart1;
  QWidget* pnlZoom;
  QSlider* trbZoom;
};
