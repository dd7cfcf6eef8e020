#include "QVA_TfrmDSIChannelStatus.h"

TfrmDSIChannelStatus::TfrmDSIChannelStatus(QWidget* Parent) : TfrmHint(Parent) {
  setWindowFlags(Qt::Widget);
}

void TfrmDSIChannelStatus::SetData(TKELVOUnit* Unit) { FUnit = Unit; }

void TfrmDSIChannelStatus::UpdateStatus() {}
