/*
 * Shows the average current of up to four dimmer channels, each in a panel with a label, a
 * whole-number display, a dot and a tenths display. The constructor makes the widgets and then
 * ties each set to a TVoltageEdit, which takes one value for the whole set. SetData stores the
 * unit and hides the panels it has no channel for; UpdateStatus then reads each shown channel's
 * value into its edit.
 */
#include "QVA_TfrmFDRChannelStatus.h"

#include <QGroupBox>
#include <QLabel>
#include <algorithm>

#include "QVA_Exception.h"
#include "QVA_OutputChannelStatus.h"
#include "QVA_TKelvoDimmerUnit.h"
#include "TVoltageEdit.h"
#include "TVrNum.h"

namespace {
const char* const InvalidChannel = "Invalid channel number.";
}

TfrmFDRChannelStatus::TfrmFDRChannelStatus(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmFDRChannelStatus");
  setWindowFlags(Qt::Widget);
  resize(470, 110);
  gbAverageChannelCurrent = new QGroupBox("Average Channel Current (Amps)", this);
  gbAverageChannelCurrent->setObjectName("gbAverageChannelCurrent");
  gbAverageChannelCurrent->setGeometry(0, 0, 468, 108);
  for (int i = 0; i < RowCount; ++i) {
    const QString n = QString::number(i + 1);
    auto* panel = new QWidget(gbAverageChannelCurrent);
    panel->setObjectName("pnlChannel" + n);
    panel->setGeometry(8 + i * 114, 20, 110, 80);
    FPanels[i] = panel;
    FLabels[i] = new QLabel("Channel " + n, panel);
    FLabels[i]->setObjectName("lblChannel" + n);
    FLabels[i]->setGeometry(0, 0, 110, 16);
    FWholeDisplays[i] = new TVrNum(panel, 2);
    FWholeDisplays[i]->setObjectName("edtAmps" + n);
    FWholeDisplays[i]->setGeometry(0, 20, 44, 34);
    FDots[i] = new QLabel(".", panel);
    FDots[i]->setObjectName("lblDot" + n);
    FDots[i]->move(46, 38);
    FTenthsDisplays[i] = new TVrNum(panel, 1);
    FTenthsDisplays[i]->setObjectName("edtAmpsTenths" + n);
    FTenthsDisplays[i]->setGeometry(54, 20, 24, 34);
  }
  // Comes after the loop, since every edit is given the displays and the dot that the loop makes.
  InitialiseAmpEdits();
}

// Defined here because the header only declares TVoltageEdit, and unique_ptr needs the complete
// type to delete the edits.
TfrmFDRChannelStatus::~TfrmFDRChannelStatus() = default;

void TfrmFDRChannelStatus::InitialiseAmpEdits() {
  for (int i = 0; i < RowCount; ++i) {
    FEdits[i] = std::make_unique<TVoltageEdit>();
    FEdits[i]->IntegerDisplay = FWholeDisplays[i];
    FEdits[i]->DecimalDisplay = FTenthsDisplays[i];
    FEdits[i]->Dot = FDots[i];
    FEdits[i]->MinVoltage = 0.0;
    FEdits[i]->MaxVoltage = 100.0;
    FEdits[i]->SetValue(0);
  }
}

int TfrmFDRChannelStatus::ShownChannels() const {
  auto* dimmer = dynamic_cast<TKelvoDimmerUnit*>(FUnit);
  // A null unit or one that is no dimmer counts as 0 channels. The clamp keeps the count within
  // the panels: 2 channels give 2, 12 give 4.
  return dimmer ? std::clamp(dimmer->Channels->GetCount(), 0, RowCount) : 0;
}

void TfrmFDRChannelStatus::SetData(TKELVOUnit* Unit) {
  FUnit = Unit;
  const int shown = ShownChannels();
  for (int i = 0; i < RowCount; ++i) FPanels[i]->setVisible(i < shown);
}

void TfrmFDRChannelStatus::UpdateStatus() {
  if (!FUnit) return;
  for (int channel = 1; channel <= ShownChannels(); ++channel) UpdateChannelPower(channel);
}

void TfrmFDRChannelStatus::UpdateChannelPower(int Channel) {
  GetAmpEditByChannelNo(Channel)->SetValue(GetTerminalPower(FUnit, Channel));
}

TVoltageEdit* TfrmFDRChannelStatus::GetAmpEditByChannelNo(int Channel) const {
  // Channel 1 is held at index 0, so 0 and 5 are refused before the array is read.
  if (Channel < 1 || Channel > RowCount) throw Exception(InvalidChannel);
  return FEdits[Channel - 1].get();
}

QWidget* TfrmFDRChannelStatus::GetAmpPanelByChannelNo(int Channel) const {
  if (Channel < 1 || Channel > RowCount) throw Exception(InvalidChannel);
  return FPanels[Channel - 1];
}

QLabel* TfrmFDRChannelStatus::GetAmpLabelByChannelNo(int Channel) const {
  if (Channel < 1 || Channel > RowCount) throw Exception(InvalidChannel);
  return FLabels[Channel - 1];
}
