#include "QVA_TfrmFDRDUChannelStatus.h"

TfrmFDRDUChannelStatus::TfrmFDRDUChannelStatus(QWidget* Parent) : TfrmHint(Parent) {
  setWindowFlags(Qt::Widget);
}

void TfrmFDRDUChannelStatus::SetData(TKELVOUnit* Unit) { FUnit = Unit; }

void TfrmFDRDUChannelStatus::UpdateStatus() {}
