#include "QVA_TfrmFDRChannelStatus.h"

TfrmFDRChannelStatus::TfrmFDRChannelStatus(QWidget* Parent) : TfrmHint(Parent) {
  setWindowFlags(Qt::Widget);
}

void TfrmFDRChannelStatus::SetData(TKELVOUnit* Unit) { FUnit = Unit; }

void TfrmFDRChannelStatus::UpdateStatus() {}
